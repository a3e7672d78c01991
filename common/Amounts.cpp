#include "common/Amounts.h"

#include <string>

#include "common/National.h"

namespace {

mpz_class PowerOfTen(int n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? 0 : n));
  return p;
}

// value rounded to a whole number: by the whole remainder, more than a half away from zero,
// an exact half (or less) toward it.
mpz_class RoundHalfTowardZero(const Scaled& value) {
  const Scaled whole = value.Whole();
  mpz_class q = whole.Mantissa();
  const Scaled rest = (value - whole).Abs();
  if (rest > Scaled(mpz_class(5), 1)) q += (value.Sign() < 0) ? -1 : 1;
  return q;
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

String ScaledToDollar(const Scaled& amount, std::int16_t signMode) {
  const NationalSettings& nat = CommonNational();
  const Scaled whole = amount.Whole();
  std::string prefix;
  if (whole.Sign() < 0 && signMode == kAmountSigned) prefix = "-";
  const std::string digits = whole.Abs().ToString();

  const std::size_t n = nat.digits > 0 ? static_cast<std::size_t>(nat.digits) : 0;
  if (n > 0 && digits.size() <= n)
    return String(prefix + "0" + nat.decimal.str() + std::string(n - digits.size(), '0') + digits);

  std::string integer = digits.substr(0, digits.size() - n);
  const std::string fraction = digits.substr(digits.size() - n);
  std::string grouped;
  while (integer.size() >= 4) {
    grouped = nat.thousands.str() + integer.substr(integer.size() - 3) + grouped;
    integer.resize(integer.size() - 3);
  }
  std::string out = prefix + integer + grouped;
  if (n > 0) out += nat.decimal.str() + fraction;
  return String(out);
}

Scaled DecimalPointToScaled(const String& text, std::int16_t rounding, std::int16_t useNational) {
  // The national number is read, never changed: worker threads format amounts meanwhile.
  const int n = useNational ? CommonNational().digits : 2;
  const Scaled units = GuiVal(text) * Scaled(PowerOfTen(n), 0);
  if (!rounding) return units.Whole();
  return Scaled(RoundHalfTowardZero(units), 0);
}

Scaled DecimalPointToWhole(const Scaled& amount) {
  const Scaled whole = amount.Whole();
  const int n = CommonNational().digits;
  if (whole.IsZero() || n < 1) return whole;
  const Scaled unit(PowerOfTen(n), 0);
  const Scaled mainUnits = Scaled(whole.Mantissa(), n);  // the amount in main units
  return Scaled(RoundHalfTowardZero(mainUnits), 0) * unit;
}
