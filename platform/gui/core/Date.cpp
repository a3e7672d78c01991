/*
 * Converts between calendar dates and a date value, a double whose whole part counts days from 31
 * December 1900 and whose fraction is the time of day. GuiDateTime builds values and carries parts
 * that are out of range. The getters and text functions read them back through Split, so they
 * agree on rounding to the millisecond. GuiNow asks an injected clock first, then the environment
 * variable, then the system's local time. The injected clock is shared between threads and guarded
 * by a mutex.
 */
#include "platform/gui/core/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last in its
  // year.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down. Year -1
  // gives era -1 and yoe 399, keeping yoe in 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days before the month, counted from March: 0 for March, 31 for April, 61 for May.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month, day;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. Day 1460, a 29 February, gives 1459 / 365 = 3
  // and stays in its own year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2), m, d};
}

// Day 0 of the date value, 31 December 1900, in days since 1970.
const std::int64_t kEpoch = DaysFromCivil(1900, 12, 31);

struct Moment {
  std::int64_t day;  // the date value's day number
  std::int64_t ms;   // 0 .. kMsPerDay - 1
};

// Splits a value into its day and the time of day to the nearest millisecond (a time that
// rounds up to midnight belongs to the next day).
Moment Split(double date) {
  // NaN and infinity have no integer form, so they read as day 0 at midnight.
  if (!std::isfinite(date)) return {0, 0};
  // Rounding down keeps the time of day positive before day 0: -0.25 is day -1 at 18:00.
  double day = std::floor(date);
  std::int64_t ms = std::llround((date - day) * static_cast<double>(kMsPerDay));
  std::int64_t d = static_cast<std::int64_t>(day);
  if (ms >= kMsPerDay) {
    ++d;
    ms -= kMsPerDay;
  }
  return {d, ms};
}

Civil CivilOf(double date) { return CivilFromDays(Split(date).day + kEpoch); }

// Rounds down where plain division truncates: -1 by 12 gives -1, not 0. The remainder worked out
// from it is then never negative for a positive b.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::mutex clockMutex;
std::function<double()> injectedClock;

// "YYYY-MM-DD[THH:MM[:SS[.mmm]]]"
bool ParseClock(const char* text, double& value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
  // %n stores how many characters were read and is not counted in the result, hence the 3.
  if (std::sscanf(text, "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3) return false;
  const char* rest = text + used;
  if (*rest == 'T' || *rest == ' ') {
    int n = 0;
    if (std::sscanf(rest + 1, "%2d:%2d%n", &h, &mi, &n) != 2) return false;
    rest += 1 + n;
    if (*rest == ':') {
      if (std::sscanf(rest + 1, "%2d%n", &s, &n) != 1) return false;
      rest += 1 + n;
      if (*rest == '.') {
        if (std::sscanf(rest + 1, "%3d%n", &ms, &n) != 1) return false;
        rest += 1 + n;
      }
    }
  }
  // Leftover text fails the whole parse, and value stays untouched on failure.
  if (*rest != '\0' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
  value = GuiDateTime(y, mo, d, h, mi, s, ms);
  return true;
}

double SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Rounding down keeps the milliseconds in 0 to 999 before 1970 too: -1 ms is second -1 plus 999
  // ms.
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm local{};
  localtime_r(&seconds, &local);
  return GuiDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec, static_cast<int>(ms - static_cast<std::int64_t>(seconds) * 1000));
}

String TwoDigits(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return String(buf);
}

}  // namespace

double GuiNow() {
  std::function<double()> clock;
  {
    std::lock_guard lock(clockMutex);
    clock = injectedClock;  // called outside the lock: a clock may itself ask the time
  }
  if (clock) return clock();
  // A variable that is empty or does not parse is passed over, and the system clock answers.
  if (const char* fixed = std::getenv(kClockVariable); fixed != nullptr && *fixed != '\0') {
    double value = 0;
    if (ParseClock(fixed, value)) return value;
  }
  return SystemNow();
}

void GuiSetClock(std::function<double()> clock) {
  std::lock_guard lock(clockMutex);
  injectedClock = std::move(clock);
}

void GuiResetClock() { GuiSetClock(nullptr); }

double GuiDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Carry months into years first, then everything else is a count of days or milliseconds.
  std::int64_t y = year + FloorDiv(month - 1, 12);
  // Month 0 becomes December of the year before, and month 13 January of the next.
  const int m = static_cast<int>(month - 1 - FloorDiv(month - 1, 12) * 12) + 1;
  // The day is an offset from the first of the month, so day 0 is the last day of the month
  // before.
  std::int64_t days = DaysFromCivil(y, m, 1) - kEpoch + (day - 1);
  std::int64_t ms = ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  // Hour -1 is -3600000 ms, which takes one day off and leaves 82800000 ms, or 23:00.
  days += FloorDiv(ms, kMsPerDay);
  ms -= FloorDiv(ms, kMsPerDay) * kMsPerDay;
  return static_cast<double>(days) + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

bool GuiDateValid(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // A day past the month's end comes back from the calendar in the next month.
  const Civil back = CivilFromDays(DaysFromCivil(year, month, day));
  // 30 February 2023 comes back as 2 March and is refused.
  return back.month == month && back.day == day;
}

int GuiYear(double date) { return static_cast<int>(CivilOf(date).year); }
int GuiMonth(double date) { return CivilOf(date).month; }
int GuiDay(double date) { return CivilOf(date).day; }

int GuiWeekday(double date) {
  // Day 1 (1 January 1901) was a Tuesday.
  const std::int64_t d = Split(date).day;
  // Sunday is 0: day 1 gives 2, a Tuesday. The added 7 keeps days before the epoch in 0 to 6.
  return static_cast<int>(((d + 1) % 7 + 7) % 7);
}

int GuiDayOfYear(double date) {
  const std::int64_t d = Split(date).day + kEpoch;
  return static_cast<int>(d - DaysFromCivil(CivilFromDays(d).year, 1, 1) + 1);
}

int GuiHour(double date) { return static_cast<int>(Split(date).ms / 3600000); }
int GuiMinute(double date) { return static_cast<int>(Split(date).ms / 60000 % 60); }
int GuiSecond(double date) { return static_cast<int>(Split(date).ms / 1000 % 60); }
int GuiMillisecond(double date) { return static_cast<int>(Split(date).ms % 1000); }

namespace {
// Days with the given weekday among the first n days of a run starting on weekday first.
int CountWeekday(int weekday, int first, int n) {
  const int offset = ((weekday - first) % 7 + 7) % 7;  // 0-based index of the first such day
  // With weekday 1, a run starting on 3 and n = 20, the offset is 5 and the count (19 - 5) / 7 + 1
  // = 3, for indexes 5, 12 and 19.
  const int count = n - 1 >= offset ? (n - 1 - offset) / 7 + 1 : 0;
  // Days before the first such weekday belong to week 1 as well.
  return count < 1 ? 1 : count;
}
}  // namespace

int GuiWeekOfYear(int weekday, double date) {
  const int n = GuiDayOfYear(date);
  // Going back n - 1 days reaches 1 January, whose weekday starts the run.
  const int first = GuiWeekday(std::floor(date) - (n - 1));
  return CountWeekday(weekday, first, n);
}

int GuiWeekOfMonth(int weekday, double date) {
  const int n = GuiDay(date);
  const int first = GuiWeekday(std::floor(date) - (n - 1));
  return CountWeekday(weekday, first, n);
}

String GuiMonthName(int month) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  if (month < 1 || month > 12) return String("");
  return String(kNames[month - 1]);
}

String GuiDate(double date) {
  const Civil c = CivilOf(date);
  // The second modulo keeps negative years in 0 to 99 too.
  return TwoDigits(c.day) + "/" + TwoDigits(c.month) + "/" + TwoDigits(((c.year % 100) + 100) % 100);
}

String GuiLongTime(double date) {
  const std::int64_t ms = Split(date).ms;
  return TwoDigits(ms / 3600000) + ":" + TwoDigits(ms / 60000 % 60) + ":" + TwoDigits(ms / 1000 % 60);
}

String GuiTime(double date) {
  const std::int64_t ms = Split(date).ms;
  return TwoDigits(ms / 3600000) + ":" + TwoDigits(ms / 60000 % 60);
}

String GuiMediumTime(double date) {
  const std::int64_t ms = Split(date).ms;
  const std::int64_t hour = ms / 3600000;
  // Hours 0 and 12 both show as 12, told apart by "am" and "pm"; 13 shows as 1.
  const std::int64_t shown = hour % 12 == 0 ? 12 : hour % 12;
  return String(std::to_string(shown)) + ":" + TwoDigits(ms / 60000 % 60) + (hour < 12 ? "am" : "pm");
}
