#include "common/Amounts.h"

#include <string>

#include "common/National.h"
#include "shared/amounts/Rounding.h"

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
