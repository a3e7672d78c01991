#include "common/Amounts.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/National.h"
#include "shared/amounts/Rounding.h"
#include "store/LanguageText.h"

namespace {

mpz_class PowerOfTen(int n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? 0 : n));
  return p;
}

}  // namespace

Scaled DollarToScaled(const String& text) {
  const NationalSettings& nat = CommonNational();
  const std::string& sep = nat.decimal.str();
  // A separator of other than one byte never matches: every separator is dropped then.
  const bool oneByteSeparator = sep.size() == 1;
  std::string kept;
  for (char c : text.str()) {
    if ((oneByteSeparator && c == sep[0]) || c == '-' || (c >= '0' && c <= '9')) kept += c;
  }
  if (kept.empty()) return Scaled();

  const int n = nat.digits;
  if (n >= 1) {
    const std::size_t p = oneByteSeparator ? kept.find(sep[0]) : std::string::npos;
    if (p == std::string::npos) {
      kept.append(static_cast<std::size_t>(n), '0');
    } else {
      std::string fraction = kept.substr(p + 1);
      fraction.resize(static_cast<std::size_t>(n), '0');  // pads, or cuts without rounding
      kept = kept.substr(0, p) + fraction;
    }
  }
  // Whole: a second separator left inside the digits, or the one of a 0-decimal setting,
  // must not smuggle a fraction of a smallest unit into a stored amount.
  return GuiVal(String(kept)).Whole();
}

namespace {

constexpr std::int32_t kTextCannotRead = 9061, kTextBadGroups = 9062, kTextOtherSeparator = 9063, kTextTwoPoints = 9064,
                       kTextTooManyDecimals = 9065, kTextWrittenAs = 9066;

// The digit runs of a typed amount between its separators: 'T' a thousands separator, 'D'
// the decimal one, 'X' a "." or "," of neither kind. Other characters (blanks, signs,
// brackets, currency signs) are passed over as DollarToScaled passes them.
struct TypedRuns {
  std::vector<std::string> runs{std::string()};
  std::string seps;
};
TypedRuns RunsOf(const std::string& t, const NationalSettings& nat) {
  TypedRuns r;
  const std::string& thousands = nat.thousands.str();
  const std::string& decimal = nat.decimal.str();
  for (std::size_t i = 0; i < t.size();) {
    char kind = 0;
    std::size_t width = 1;
    if (!decimal.empty() && t.compare(i, decimal.size(), decimal) == 0) kind = 'D', width = decimal.size();
    else if (!thousands.empty() && t.compare(i, thousands.size(), thousands) == 0) kind = 'T', width = thousands.size();
    else if (t[i] == '.' || t[i] == ',') kind = 'X';
    if (kind != 0) {
      r.seps += kind;
      r.runs.emplace_back();
    } else if (t[i] >= '0' && t[i] <= '9') {
      r.runs.back() += t[i];
    }
    i += width;
  }
  return r;
}

std::string_view UnsignedDigits(std::uint64_t size, char (&text)[24]) {
  return {text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, size).ptr - text)};
}

}  // namespace

void DollarDigitsAppend(std::string& out, bool negative, std::string_view digits, std::int16_t signMode,
                        const NationalSettings& nat) {
  if (negative && signMode == kAmountSigned) out += '-';
  const std::size_t n = nat.digits > 0 ? static_cast<std::size_t>(nat.digits) : 0;
  if (n > 0 && digits.size() <= n) {
    out += '0';
    out += nat.decimal.view();
    out.append(n - digits.size(), '0');
    out += digits;
    return;
  }
  // The integer part in groups of three from the right, the first of one to three digits.
  const std::size_t integer = digits.size() - n;
  std::size_t first = integer;
  while (first >= 4) first -= 3;
  out += digits.substr(0, first);
  for (std::size_t at = first; at < integer; at += 3) {
    out += nat.thousands.view();
    out += digits.substr(at, 3);
  }
  if (n > 0) {
    out += nat.decimal.view();
    out += digits.substr(integer, n);
  }
}

void UnitsToDollarAppend(std::string& out, std::int64_t units, std::int16_t signMode, const NationalSettings& nat) {
  const bool negative = units < 0;
  char text[24];
  const std::uint64_t size = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  DollarDigitsAppend(out, negative, UnsignedDigits(size, text), signMode, nat);
}

AmountTyped AmountTypedCheck(const String& text) {
  const NationalSettings& nat = CommonNational();
  // Blanks about the text are no thousands separator, even where a blank groups.
  const TypedRuns r = RunsOf(GuiStrTrim(text).str(), nat);
  if (r.seps.find('X') != std::string::npos) return AmountTyped::kOtherSeparator;
  const std::size_t point = r.seps.find('D');
  if (point != std::string::npos && r.seps.find('D', point + 1) != std::string::npos) return AmountTyped::kTwoPoints;
  const std::size_t wholeRuns = point == std::string::npos ? r.runs.size() : point + 1;
  // Thousands groups stand before the point only: one to three digits first, three after each.
  if (r.seps.find('T', point == std::string::npos ? r.seps.size() : point) != std::string::npos)
    return AmountTyped::kBadGroups;
  if (wholeRuns > 1) {
    if (r.runs[0].empty() || r.runs[0].size() > 3) return AmountTyped::kBadGroups;
    for (std::size_t k = 1; k < wholeRuns; ++k)
      if (r.runs[k].size() != 3) return AmountTyped::kBadGroups;
  }
  if (point != std::string::npos) {
    const std::string& fraction = r.runs[point + 1];
    const std::size_t kept = static_cast<std::size_t>(nat.digits > 0 ? nat.digits : 0);
    // A decimal cut off would be money lost without a word; trailing zeros lose nothing.
    if (fraction.size() > kept && fraction.find_first_not_of('0', kept) != std::string::npos)
      return AmountTyped::kTooManyDecimals;
  }
  return AmountTyped::kRead;
}

String AmountTypedRefusal(const String& text, AmountTyped why) {
  std::int32_t reason = kTextBadGroups;
  switch (why) {
    case AmountTyped::kOtherSeparator: reason = kTextOtherSeparator; break;
    case AmountTyped::kTwoPoints: reason = kTextTwoPoints; break;
    case AmountTyped::kTooManyDecimals: reason = kTextTooManyDecimals; break;
    default: break;
  }
  return StrFromTable(kTextCannotRead) + " \"" + GuiStrTrim(text) + "\"\n" + StrFromTable(reason) + "\n" +
         StrFromTable(kTextWrittenAs) + " " + ScaledToDollar(Scaled(123456789), kAmountSigned);
}

String ScaledToDollar(const Scaled& amount, std::int16_t signMode) {
  std::string out;
  ScaledToDollarAppend(out, amount, signMode);
  return String(std::move(out));
}

void ScaledToDollarAppend(std::string& out, const Scaled& amount, std::int16_t signMode) {
  const NationalSettings& nat = CommonNational();
  // The whole part in plain 64-bit numbers where the mantissa fits, which is every amount of
  // an account (reports make one of each record).
  const mpz_class& mantissa = amount.Mantissa();
  if (mpz_fits_slong_p(mantissa.get_mpz_t()) && amount.Scale() <= 18) {
    std::int64_t whole = mantissa.get_si();
    for (int i = 0; i < amount.Scale(); ++i) whole /= 10;  // toward zero, as Whole()
    UnitsToDollarAppend(out, whole, signMode, nat);
  } else {
    const Scaled whole = amount.Whole();
    DollarDigitsAppend(out, whole.Sign() < 0, whole.Abs().ToString(), signMode, nat);
  }
}

Scaled DecimalPointToScaled(const String& text, std::int16_t rounding, std::int16_t useNational) {
  // The national number is read, never changed: worker threads format amounts meanwhile.
  const int n = useNational ? CommonNational().digits : 2;
  // Only the first digit past the kept decimals is looked at ("12.3451" gives 1234).
  const Scaled kept = RoundDropped(GuiVal(text), n, rounding ? 1 : 0);
  return Scaled(kept.Mantissa(), 0);
}

Scaled DecimalPointToWhole(const Scaled& amount) {
  const Scaled whole = amount.Whole();
  const int n = CommonNational().digits;
  if (whole.IsZero() || n < 1) return whole;
  // With one to three decimals the remainder decides, more than half a main unit rounding
  // away from zero (1251 gives 1300, 1250 gives 1200); with more decimals it is cut.
  const Scaled mainUnits = RoundDropped(Scaled(whole.Mantissa(), n), 0, n <= 3 ? n : 0);
  return mainUnits * Scaled(PowerOfTen(n), 0);
}
