// Statement amounts: a number with at most one decimal point and well-placed groups, or
// nothing. A text that would read as another amount than the one written ("5,,00",
// "1.2.3", "5 5", "-12.345" with two decimals) is refused, so that the reader can name its
// line.
#include <gmpxx.h>

#include <string_view>
#include <vector>

#include "posting/settings/Imports.h"

namespace {

// No amount the record can hold, grouped and with any decimals a statement gives, comes
// near this; a longer field is refused before any of it is looked at.
constexpr std::size_t kLongestAmount = 64;
constexpr char kGroup = 'G';  // a national group separator other than "." and ","
constexpr std::int32_t kBadAmountText = 2783, kTooLargeText = 2785, kManyDecimalsText = 2792;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The amount's digit runs and the separator between each two (kGroup, "." or ","), in one
// pass. false for any other character.
bool Runs(std::string_view t, const std::string& group, std::vector<std::string>* runs, std::string* seps) {
  const bool otherGroup = !group.empty() && group != "." && group != ",";
  runs->assign(1, std::string());
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (IsDigit(c)) {
      runs->back() += c, ++i;
    } else if (otherGroup && t.compare(i, group.size(), group) == 0) {
      *seps += kGroup, runs->emplace_back(), i += group.size();
    } else if (c == '.' || c == ',') {
      *seps += c, runs->emplace_back(), ++i;
    } else {
      return false;
    }
  }
  return true;
}

// Which separator is the decimal point (its index in seps, npos for none), or false when
// none can be. The later of two kinds; of one kind, a repeated one groups, a lone one is
// the point unless it is not the national point and stands before exactly three digits.
bool DecimalPoint(const std::vector<std::string>& runs, const std::string& seps, const NationalSettings& national,
                  bool ofx, std::size_t* point) {
  *point = std::string::npos;
  if (seps.empty()) return true;
  const char last = seps.back();
  const bool once = seps.find(last) == seps.size() - 1;
  const bool mixed = seps.find_first_not_of(last) != std::string::npos;
  if (ofx) {
    if (seps.size() > 1) return false;
    *point = 0;
  } else if (mixed) {
    if (!once || last == kGroup) return false;
    *point = seps.size() - 1;
  } else if (last != kGroup && once) {
    const bool nationalPoint = national.decimal.str() == std::string(1, last);
    if (nationalPoint || runs.back().size() != 3) *point = seps.size() - 1;
  }
  return true;
}

// The groups before the point: one kind of separator, one to three digits before the
// first (not led by a zero) and exactly three after each.
bool WellGrouped(const std::vector<std::string>& runs, const std::string& seps, std::size_t wholeRuns) {
  if (wholeRuns < 2) return true;
  for (std::size_t k = 1; k + 1 < wholeRuns; ++k)
    if (seps[k] != seps[0]) return false;
  if (runs[0].empty() || runs[0].size() > 3 || runs[0][0] == '0') return false;
  for (std::size_t k = 1; k < wholeRuns; ++k)
    if (runs[k].size() != 3) return false;
  return true;
}

}  // namespace

AmountRead ImportAmount(const std::string& text, const NationalSettings& national, bool ofx, std::string* units) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (e - b > kLongestAmount) return AmountRead::kTooLarge;
  std::string_view t(text.data() + b, e - b);
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
    while (!t.empty() && IsBlank(t[0])) t.remove_prefix(1);
  }

  std::vector<std::string> runs;
  std::string seps;
  std::size_t point = std::string::npos;
  if (!Runs(t, ofx ? std::string() : national.thousands.str(), &runs, &seps) ||
      !DecimalPoint(runs, seps, national, ofx, &point))
    return AmountRead::kNotAnAmount;
  const std::size_t wholeRuns = point == std::string::npos ? runs.size() : point + 1;
  if (!WellGrouped(runs, seps, wholeRuns)) return AmountRead::kNotAnAmount;

  std::string whole;
  for (std::size_t k = 0; k < wholeRuns; ++k) whole += runs[k];
  std::string fraction = point == std::string::npos ? std::string() : runs[point + 1];
  if (whole.empty() && fraction.empty()) return AmountRead::kNotAnAmount;

  const std::size_t places = static_cast<std::size_t>(std::max<int>(0, national.digits));
  // A decimal the record cannot keep would book another amount than the statement's: never
  // rounded. Zeros beyond the national decimals lose nothing.
  if (fraction.size() > places) {
    if (fraction.find_first_not_of('0', places) != std::string::npos) return AmountRead::kTooManyDecimals;
    fraction.resize(places);
  }
  fraction.append(places - fraction.size(), '0');
  mpz_class value((whole.empty() ? std::string("0") : whole) + fraction, 10);
  if (negative) value = -value;
  *units = value.get_str();
  return AmountRead::kRead;
}

std::int32_t ImportAmountRefused(AmountRead read, const std::string& units) {
  switch (read) {
    case AmountRead::kNotAnAmount: return kBadAmountText;
    case AmountRead::kTooManyDecimals: return kManyDecimalsText;
    case AmountRead::kTooLarge: return kTooLargeText;
    case AmountRead::kRead: break;
  }
  return units.size() > sizeof _REC::szAmount ? kTooLargeText : 0;
}
