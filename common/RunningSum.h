#pragma once
// A sum of amounts that a pass adds to at every record: in a plain 64-bit number while the
// amounts and the sum fit and share one scale, in a Scaled (GMP) from the first that does not.
// Either way its value is exactly the Scaled sum of the same amounts, scale included.
#include <cstdint>

#include "platform/gui/core/Scaled.h"

class RunningSum {
 public:
  void Add(const Scaled& amount) {
    if (!big_) {
      const mpz_srcptr m = amount.Mantissa().get_mpz_t();
      if (mpz_fits_slong_p(m) != 0) {
        const long long units = mpz_get_si(m);
        // A sum of 0 takes the amount's larger scale as Scaled's addition does.
        if (amount.Scale() == scale_ || (units_ == 0 && amount.Scale() > scale_)) {
          if (long long sum = 0; !__builtin_add_overflow(units_, units, &sum)) {
            units_ = sum;
            if (amount.Scale() > scale_) scale_ = amount.Scale();
            return;
          }
        }
      }
      value_ = Scaled(mpz_class(static_cast<long>(units_)), scale_);
      big_ = true;
    }
    value_ += amount;
  }
  Scaled Value() const { return big_ ? value_ : Scaled(mpz_class(static_cast<long>(units_)), scale_); }
  // Back to 0 at scale 0, as a fresh Scaled.
  void Clear() { *this = RunningSum(); }

 private:
  long long units_ = 0;
  int scale_ = 0;
  bool big_ = false;
  Scaled value_;
};
