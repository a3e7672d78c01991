#pragma once
// The type of every amount: an exact signed decimal of any length, a GMP integer mantissa
// and a scale (the number of decimals), value = mantissa / 10^scale.
//   - addition and subtraction are exact, their scale the larger of the two; multiplication
//     is exact, its scale the sum of the two;
//   - division truncates toward zero (never rounds) to 11 + dividend's scale - divisor's scale
//     decimals (at least 0): 1 / 3 is 0.33333333333. Division by zero gives 0 at that scale
//     (and DivideChecked reports it) rather than ending the program;
//   - comparisons are by value: 1.50 == 1.5;
//   - the text form is an optional "-", the integer digits (or "0") and, when the scale is
//     above 0, "." and exactly scale decimals: 12.50 * 3 is "37.50", -0.5 is "-0.5";
//     there is never an exponent, a "+" or a thousands separator;
//   - conversions to short and long truncate toward zero and saturate at the type's limits;
//   - the conversion from a double keeps six significant digits (trailing zeros dropped), the
//     only place binary floating point meets an amount.
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <gmpxx.h>

#include "platform/gui/core/String.h"

class Scaled {
 public:
  // Decimals of a quotient beyond dividend's minus divisor's scale.
  static constexpr int kDivisionDecimals = 11;

  Scaled() = default;  // 0, scale 0
  template <std::integral T>
  Scaled(T v) {
    if constexpr (std::is_signed_v<T>) SetInteger(static_cast<long long>(v));
    else SetUnsigned(static_cast<unsigned long long>(v));
  }
  // Six significant digits; NaN and infinities give 0.
  explicit Scaled(double v);
  // mantissa / 10^scale; a negative scale is taken as 0.
  Scaled(mpz_class mantissa, int scale);

  // Strict reading of the whole text: optional "-" or "+", digits, optional "." and digits,
  // at least one digit; no blanks. nullopt for anything else. (GuiVal reads a prefix.)
  static std::optional<Scaled> Parse(std::string_view text);
  // The GuiVal reading: the numeric prefix, 0 when there is none (see String.h).
  static Scaled FromPrefix(std::string_view text);

  const mpz_class& Mantissa() const { return mantissa_; }
  int Scale() const { return scale_; }
  int Sign() const { return sgn(mantissa_); }  // -1, 0, 1
  bool IsZero() const { return sgn(mantissa_) == 0; }

  std::string ToString() const;        // the text form
  String Text() const { return String(ToString()); }
  std::int16_t ToShort() const;        // truncated toward zero, saturated
  std::int32_t ToLong() const;         // truncated toward zero, saturated
  long long ToInt64() const;           // truncated toward zero, saturated
  double ToDouble() const;             // for display and graphs only (nearest double)

  // The same value at the given number of decimals: extra decimals are dropped (truncation
  // toward zero), missing ones are zeros. Negative scales are taken as 0.
  Scaled Truncate(int scale) const;
  Scaled Rescale(int scale) const { return Truncate(scale); }
  // Rounded to scale decimals, half away from zero.
  Scaled Round(int scale) const;
  // Integer part (truncation toward zero), scale 0.
  Scaled Whole() const { return Truncate(0); }
  // The same value with trailing zero decimals removed (1.500 -> 1.5, 2.00 -> 2).
  Scaled Normalized() const;

  Scaled Abs() const;
  Scaled operator-() const;
  Scaled operator+() const { return *this; }

  Scaled& operator+=(const Scaled& b);
  Scaled& operator-=(const Scaled& b);
  Scaled& operator*=(const Scaled& b);
  Scaled& operator/=(const Scaled& b);
  friend Scaled operator+(Scaled a, const Scaled& b) { a += b; return a; }
  friend Scaled operator-(Scaled a, const Scaled& b) { a -= b; return a; }
  friend Scaled operator*(Scaled a, const Scaled& b) { a *= b; return a; }
  friend Scaled operator/(Scaled a, const Scaled& b) { a /= b; return a; }
  // Quotient as operator/; false (and 0) when the divisor is 0.
  static bool DivideChecked(const Scaled& a, const Scaled& b, Scaled& quotient);

  friend bool operator==(const Scaled& a, const Scaled& b) { return Compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const Scaled& a, const Scaled& b) { return Compare(a, b) <=> 0; }
  static int Compare(const Scaled& a, const Scaled& b);  // by value: < 0, 0, > 0

 private:
  void SetInteger(long long v);
  void SetUnsigned(unsigned long long v);
  mpz_class mantissa_;
  int scale_ = 0;
};

Scaled Abs(const Scaled& v);
