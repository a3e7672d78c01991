#include "platform/gui/core/Scaled.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

mpz_class PowerOfTen(int n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? 0 : n));
  return p;
}

// The mantissa of v brought to a larger scale (exact).
mpz_class Widen(const Scaled& v, int scale) { return v.Mantissa() * PowerOfTen(scale - v.Scale()); }

template <typename T>
T Saturate(const mpz_class& whole) {
  static_assert(sizeof(long) >= sizeof(T), "a long holds every T");
  if (!mpz_fits_slong_p(whole.get_mpz_t())) return sgn(whole) < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  const long v = mpz_get_si(whole.get_mpz_t());
  if (v < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (v > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [sign] digits [. digits] from the front of text; stops at the first byte that cannot
// continue the number. consumed is the count of bytes read, digits whether any digit was seen.
Scaled ReadNumber(std::string_view text, std::size_t& consumed, bool& digits) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t wholeFrom = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string_view whole = text.substr(wholeFrom, i - wholeFrom);
  std::string_view decimals;
  digits = !whole.empty();
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // A "." counts only when a digit stands on one side of it ("12." and ".5" are numbers).
    if (digits || j > i + 1) {
      decimals = text.substr(i + 1, j - i - 1);
      digits = true;
      i = j;
    }
  }
  consumed = i;
  if (!digits) return Scaled();
  // Amounts of up to 18 digits (all stored ones) are read without a string for GMP.
  static_assert(sizeof(unsigned long) >= 8, "18 digits fit an unsigned long");
  mpz_class m;
  if (whole.size() + decimals.size() <= 18) {
    unsigned long v = 0;
    for (char c : whole) v = v * 10 + static_cast<unsigned long>(c - '0');
    for (char c : decimals) v = v * 10 + static_cast<unsigned long>(c - '0');
    m = v;
  } else {
    m = mpz_class(std::string(whole) + std::string(decimals), 10);
  }
  if (negative) m = -m;
  return Scaled(std::move(m), static_cast<int>(decimals.size()));
}

}  // namespace

Scaled::Scaled(double v) {
  if (!std::isfinite(v) || v == 0.0) return;
  // The decimal form of v to six significant digits, read back exactly: "d.ddddde±x".
  // to_chars, not printf: the decimal point must not follow the process locale (Qt sets it).
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 5);
  std::string_view text(buf, static_cast<std::size_t>(written.ptr - buf));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (IsDigit(c)) digits += c;
  int exponent = 0;
  const std::string_view exponentText = text.substr(e + 1);
  std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                  exponentText.data() + exponentText.size(), exponent);
  // value = digits * 10^(exponent - 5)
  int scale = 5 - exponent;
  mpz_class m(digits, 10);
  if (scale < 0) {
    m *= PowerOfTen(-scale);
    scale = 0;
  }
  if (v < 0) m = -m;
  *this = Scaled(std::move(m), scale).Normalized();
}

Scaled::Scaled(mpz_class mantissa, int scale) : mantissa_(std::move(mantissa)), scale_(scale < 0 ? 0 : scale) {}

void Scaled::SetInteger(long long v) {
  mantissa_ = mpz_class(std::to_string(v), 10);
  scale_ = 0;
}

void Scaled::SetUnsigned(unsigned long long v) {
  mantissa_ = mpz_class(std::to_string(v), 10);
  scale_ = 0;
}

std::optional<Scaled> Scaled::Parse(std::string_view text) {
  std::size_t consumed = 0;
  bool digits = false;
  Scaled v = ReadNumber(text, consumed, digits);
  if (!digits || consumed != text.size()) return std::nullopt;
  return v;
}

Scaled Scaled::FromPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;  // right-aligned fields
  std::size_t consumed = 0;
  bool digits = false;
  return ReadNumber(text.substr(i), consumed, digits);
}

std::string Scaled::ToString() const {
  std::string digits = mpz_class(abs(mantissa_)).get_str();
  if (scale_ > 0) {
    if (digits.size() <= static_cast<std::size_t>(scale_))
      digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
  }
  if (sgn(mantissa_) < 0) digits.insert(0, 1, '-');
  return digits;
}

std::int16_t Scaled::ToShort() const { return Saturate<std::int16_t>(Whole().mantissa_); }
std::int32_t Scaled::ToLong() const { return Saturate<std::int32_t>(Whole().mantissa_); }
long long Scaled::ToInt64() const { return Saturate<long long>(Whole().mantissa_); }

double Scaled::ToDouble() const {
  // from_chars, not strtod: the decimal point must not follow the process locale.
  const std::string text = ToString();
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

Scaled Scaled::Truncate(int scale) const {
  if (scale < 0) scale = 0;
  if (scale == scale_) return *this;
  if (scale > scale_) return Scaled(Widen(*this, scale), scale);
  mpz_class q;
  mpz_tdiv_q(q.get_mpz_t(), mantissa_.get_mpz_t(), PowerOfTen(scale_ - scale).get_mpz_t());
  return Scaled(std::move(q), scale);
}

Scaled Scaled::Round(int scale) const {
  if (scale < 0) scale = 0;
  if (scale >= scale_) return Truncate(scale);
  const mpz_class divisor = PowerOfTen(scale_ - scale);
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), mantissa_.get_mpz_t(), divisor.get_mpz_t());
  if (abs(r) * 2 >= divisor) q += sgn(mantissa_);
  return Scaled(std::move(q), scale);
}

Scaled Scaled::Normalized() const {
  Scaled v = *this;
  while (v.scale_ > 0 && mpz_divisible_ui_p(v.mantissa_.get_mpz_t(), 10)) {
    v.mantissa_ /= 10;
    --v.scale_;
  }
  return v;
}

Scaled Scaled::Abs() const { return Scaled(abs(mantissa_), scale_); }
Scaled Scaled::operator-() const { return Scaled(-mantissa_, scale_); }
Scaled Abs(const Scaled& v) { return v.Abs(); }

// Sums run per record in the reports: at the same scale (the usual case) the mantissas are
// added in place, with no power of ten and no temporary.
Scaled& Scaled::operator+=(const Scaled& b) {
  if (scale_ < b.scale_) {
    mantissa_ *= PowerOfTen(b.scale_ - scale_);
    scale_ = b.scale_;
  }
  if (b.scale_ == scale_) mantissa_ += b.mantissa_;
  else mantissa_ += Widen(b, scale_);
  return *this;
}

Scaled& Scaled::operator-=(const Scaled& b) {
  if (scale_ < b.scale_) {
    mantissa_ *= PowerOfTen(b.scale_ - scale_);
    scale_ = b.scale_;
  }
  if (b.scale_ == scale_) mantissa_ -= b.mantissa_;
  else mantissa_ -= Widen(b, scale_);
  return *this;
}

Scaled& Scaled::operator*=(const Scaled& b) {
  mantissa_ *= b.mantissa_;
  scale_ += b.scale_;
  return *this;
}

bool Scaled::DivideChecked(const Scaled& a, const Scaled& b, Scaled& quotient) {
  int scale = kDivisionDecimals + a.scale_ - b.scale_;
  if (scale < 0) scale = 0;
  if (b.IsZero()) {
    quotient = Scaled(mpz_class(0), scale);
    return false;
  }
  // a/b at scale s: trunc(a.m * 10^(s - a.s + b.s) / b.m); the exponent is never negative.
  mpz_class q;
  const mpz_class numerator = a.mantissa_ * PowerOfTen(scale - a.scale_ + b.scale_);
  mpz_tdiv_q(q.get_mpz_t(), numerator.get_mpz_t(), b.mantissa_.get_mpz_t());
  quotient = Scaled(std::move(q), scale);
  return true;
}

Scaled& Scaled::operator/=(const Scaled& b) {
  Scaled q;
  DivideChecked(*this, b, q);
  *this = std::move(q);
  return *this;
}

int Scaled::Compare(const Scaled& a, const Scaled& b) {
  const int scale = std::max(a.scale_, b.scale_);
  const int c = a.scale_ == b.scale_ ? cmp(a.mantissa_, b.mantissa_) : cmp(Widen(a, scale), Widen(b, scale));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- The String helpers that read and write numbers.

Scaled GuiVal(const String& s) { return Scaled::FromPrefix(s.view()); }
String GuiStr(long long v) { return String(std::to_string(v)); }
String GuiStr(const Scaled& v) { return v.Text(); }
String GuiStr(double v) { return Scaled(v).Text(); }
