#include "common/Dates.h"

#include <string>

#include "common/National.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/Sound.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A typed year of fewer than four digits gets the current century's two digits: "99" read
// in 2026 is 2099. One digit is taken as the year of the decade ("5" is 2005) rather than
// the three-digit year 205 that plain prefixing would give.
std::string CompleteYear(std::string year) {
  if (year.size() >= 4) return year;
  const std::string century = std::to_string(GuiYear(GuiNow())).substr(0, 2);
  if (year.size() == 1) return century + "0" + year;
  return century + (year.size() > 2 ? year.substr(year.size() - 2) : year);
}

// The years a date is stepped within: those shown with four digits.
constexpr int kFirstYear = 1, kLastYear = 9999;
bool InDateRange(int year) { return year >= kFirstYear && year <= kLastYear; }

std::int16_t FieldValue(const std::string& field) { return GuiVal(String(field)).ToShort(); }

std::string Padded(int value, std::size_t width) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

}  // namespace

std::int16_t DateParse(const String& text, std::int16_t* year, std::int16_t* month, std::int16_t* day) {
  auto fail = [&] {
    *year = *month = *day = 0;
    return kDateUnreadable;
  };
  const std::string& t = text.str();
  if (t.empty()) return fail();
  std::size_t first = std::string::npos, second = std::string::npos;
  int separators = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (IsDigit(t[i])) continue;
    if (++separators == 3) return fail();
    (separators == 1 ? first : second) = i;
  }
  if (separators == 0) return fail();

  const String& order = CommonNational().dateOrder;
  std::string y, m, d;
  if (separators == 1) {
    const std::string before = t.substr(0, first), after = t.substr(first + 1);
    if (order == String("2")) { y = before; m = after; }
    else { m = before; y = after; }
  } else {
    const std::string a = t.substr(0, first), b = t.substr(first + 1, second - first - 1),
                      c = t.substr(second + 1);
    if (order == String("0")) { m = a; d = b; y = c; }
    else if (order == String("1")) { d = a; m = b; y = c; }
    else if (order == String("2")) { y = a; m = b; d = c; }
    else if (order == String("3")) { y = a; d = b; m = c; }
    // Another order takes no field: the year reads as the century alone.
  }
  *year = FieldValue(CompleteYear(y));
  *month = FieldValue(m);
  *day = FieldValue(d);
  return kDateRead;
}

String DateFormat(std::int16_t year, std::int16_t month, std::int16_t day) {
  const NationalSettings& nat = CommonNational();
  const std::int16_t last = GetMaxDay(year, month);
  if (day > last) day = last;
  const std::string y = Padded(year, 4), m = Padded(month, 2), d = Padded(day, 2);
  const std::string& sep = nat.dateSeparator.str();
  const String& order = nat.dateOrder;
  if (day <= 0) return String(order == String("2") ? y + sep + m : m + sep + y);
  if (order == String("0")) return String(m + sep + d + sep + y);
  if (order == String("1")) return String(d + sep + m + sep + y);
  if (order == String("2")) return String(y + sep + m + sep + d);
  if (order == String("3")) return String(y + sep + d + sep + m);
  return String("");
}

void DateErrorTones() {
  GuiSound(1300, 100);
  GuiSound(1100, 100);
}

String DateStep(const String& text, bool forward, bool byMonth) {
  auto refuse = [&] {
    DateErrorTones();
    return text;
  };
  std::int16_t year = 0, month = 0, day = 0;
  if (DateParse(text, &year, &month, &day) != kDateRead) return refuse();
  // A date the record and the four-digit year cannot hold is refused, not stepped: a field
  // beyond a short would be cut and the step would wrap ("99999/99999/99999" to a year
  // -29949).
  if (!InDateRange(year) || month < 1 || month > 12 || day < 0 || day > 31) return refuse();
  int y = year, m = month, d = day;
  if (day == 0 || byMonth) {
    // The day stays; DateFormat cuts it to the new month's length (31 January to 28 February).
    m += forward ? 1 : -1;
    if (m > 12) { m = 1; ++y; }
    if (m < 1) { m = 12; --y; }
  } else {
    const double value = GuiDateTime(year, month, day) + (forward ? 1.0 : -1.0);
    y = GuiYear(value), m = GuiMonth(value), d = GuiDay(value);
  }
  if (!InDateRange(y)) return refuse();
  return DateFormat(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d));
}

std::int16_t DateGetNumOfWeeks(std::int16_t year, std::int16_t month, std::int16_t weekday) {
  // No day of any month has such a weekday: the backward search would never stop.
  if (weekday < 0 || weekday > 6) {
    errorlog(String("DateGetNumOfWeeks : sWeekday = ") + GuiStr(weekday));
    return kDateBadWeekday;
  }
  const int last = GetMaxDay(year, month);
  for (int d = last; d > last - 7; --d) {
    if (GuiWeekday(GuiDateTime(year, month, d)) == weekday) return d >= 29 ? 5 : 4;
  }
  return 4;  // unreachable: seven days in a row hold every weekday
}
