#pragma once
// Rounding of amounts, the one way the suite rounds them: the dropped digits decide, read as
// digits of an exact decimal, never through binary floating point. The currency conversion,
// the amount texts of the common services and the calculator all round here, so they cannot
// drift apart.
#include "platform/gui/core/Scaled.h"

// value cut to `decimals` decimals (0 or more). The first `deciding` dropped digits, read as
// one number, decide: above half of it (5 followed by zeros) the kept value moves one unit of
// its last decimal away from zero, carrying into the higher digits; half or less drops the
// rest. `deciding` 1 is the rounding of amounts, by the first dropped digit alone
// (0.1259 gives 0.12, 185.0560 gives 185.06, 2.996 gives 3.00, 0.005 gives 0.00); 0 cuts
// toward zero. The result has exactly `decimals` decimals.
Scaled RoundDropped(const Scaled& value, int decimals, int deciding);

// The rounding of amounts: by the first dropped digit alone.
inline Scaled RoundByFirstDroppedDigit(const Scaled& value, int decimals) {
  return RoundDropped(value, decimals, 1);
}
