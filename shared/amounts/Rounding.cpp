#include "shared/amounts/Rounding.h"

namespace {

mpz_class PowerOfTen(int n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? 0 : n));
  return p;
}

}  // namespace

Scaled RoundDropped(const Scaled& value, int decimals, int deciding) {
  if (decimals < 0) decimals = 0;
  Scaled kept = value.Truncate(decimals);
  if (deciding <= 0 || value.IsZero()) return kept;
  // The first `deciding` dropped digits as a whole number; the digits after them never count.
  const Scaled dropped = (value - kept).Abs() * Scaled(PowerOfTen(decimals + deciding), 0);
  const mpz_class digits = dropped.Whole().Mantissa();
  if (digits > 5 * PowerOfTen(deciding - 1)) {
    const Scaled unit(mpz_class(1), decimals);
    kept = value.Sign() < 0 ? kept - unit : kept + unit;
  }
  return kept.Truncate(decimals);
}
