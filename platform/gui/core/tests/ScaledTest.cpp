/*
 * Checks Scaled, an exact decimal number that keeps a scale, the count of digits after its point.
 * Values are made from text, integers, doubles or a big integer with a scale, then go through
 * arithmetic, comparison, rounding and conversion. Results are mostly compared as text, because
 * equality goes by value and would not notice a wrong scale: 1.50 equals 1.5.
 */
#include "platform/gui/core/Scaled.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Text that does not parse marks the test as failed but still yields zero, so a table being built
// with this helper is completed and its other rows are checked too.
Scaled S(const char* text) {
  auto v = Scaled::Parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(Scaled());
}

TEST(ScaledValue, TextForm) {
  struct Case {
    Scaled value;
    const char* want;
    int scale;
  };
  // Trailing zeros count towards the scale and are kept, while leading zeros and a plus sign are
  // dropped. The pair of 123450 and scale 2 reads as 1234.50. The last two rows are the ends of
  // the 64-bit types, which would change sign or value if a constructor went through a narrower or
  // differently signed type.
  const std::vector<Case> cases = {
      {Scaled(0), "0", 0},
      {Scaled(-5), "-5", 0},
      {S("-0.5"), "-0.5", 1},
      {S("0.05"), "0.05", 2},
      {S("-0.05"), "-0.05", 2},
      {S("12.50"), "12.50", 2},
      {S("0.00"), "0.00", 2},
      {S("-0.00"), "0.00", 2},  // there is no negative zero
      {S("+3"), "3", 0},
      {S("007"), "7", 0},
      {Scaled(mpz_class(123450), 2), "1234.50", 2},
      {Scaled(mpz_class(-1), 5), "-0.00001", 5},
      {S("123456789012345678901234567890"), "123456789012345678901234567890", 0},
      // Eighteen digits and nineteen, on both sides of the point: the two ways of reading.
      {S("999999999999999999"), "999999999999999999", 0},
      {S("-9999999999999999999"), "-9999999999999999999", 0},
      {S("12345678.9012345678"), "12345678.9012345678", 10},
      {S("-1234567890.123456789"), "-1234567890.123456789", 9},
      {S(".5"), "0.5", 1},
      {S("12."), "12", 0},
      {Scaled(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", 0},
      {Scaled(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.value.ToString(), c.want);
    EXPECT_EQ(c.value.Scale(), c.scale);
    EXPECT_EQ(GuiStr(c.value), c.want);
  }
}

// The whole text must be a number: blanks at either end, exponents and commas are refused. GuiVal
// is the lenient reader, which takes the number at the front and ignores the rest.
TEST(ScaledValue, ParseRejectsWhatIsNoNumber) {
  for (const char* bad : {"", "-", ".", "1e5", " 1", "1 ", "1,5", "abc", "--1", "1.2.3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Scaled::Parse(bad).has_value());
  }
}

TEST(ScaledValue, ArithmeticIsExact) {
  struct Case {
    const char* what;
    Scaled got;
    const char* want;
  };
  // A sum takes the wider scale and a product adds the two, so -2.5 * 4 keeps one digit: -10.0. A
  // quotient has 11 digits plus the left scale minus the right one, but never fewer than 0:
  // dividing 1 by a number with 12 decimals would give -1 and is held at 0. Further digits are
  // cut, not rounded, so 2/3 ends in 6.
  const std::vector<Case> cases = {
      {"12.50 * 3", S("12.50") * Scaled(3), "37.50"},
      {"0.1 + 0.2", S("0.1") + S("0.2"), "0.3"},
      {"1.5 + 0.25", S("1.5") + S("0.25"), "1.75"},
      {"1 - 0.01", Scaled(1) - S("0.01"), "0.99"},
      {"0.1 * 0.1", S("0.1") * S("0.1"), "0.01"},
      {"-2.5 * 4", S("-2.5") * Scaled(4), "-10.0"},
      {"big * big", S("99999999999999999999") * S("99999999999999999999"),
       "9999999999999999999800000000000000000001"},
      {"1/3", Scaled(1) / Scaled(3), "0.33333333333"},
      {"2/3 truncates", Scaled(2) / Scaled(3), "0.66666666666"},
      {"-2/3 toward zero", Scaled(-2) / Scaled(3), "-0.66666666666"},
      {"1.00/3: 11 + 2 - 0", S("1.00") / Scaled(3), "0.3333333333333"},
      {"1/0.3: 11 + 0 - 1", Scaled(1) / S("0.3"), "3.3333333333"},
      {"10.5/2.5", S("10.5") / S("2.5"), "4.20000000000"},
      {"1234/100", Scaled(1234) / Scaled(100), "12.34000000000"},
      {"1/0.000000000003: scale 0", Scaled(1) / S("0.000000000003"), "333333333333"},
      {"1/0 is 0", Scaled(1) / Scaled(0), "0.00000000000"},
      {"-x", -S("1.25"), "-1.25"},
      {"abs", S("-1.25").Abs(), "1.25"},
      {"1.25 + 0.5: wider on the left", S("1.25") + S("0.5"), "1.75"},
      {"1.25 - 0.5", S("1.25") - S("0.5"), "0.75"},
      {"0.5 - 1.25: wider on the right", S("0.5") - S("1.25"), "-0.75"},
      {"-12.50 + 12.50", S("-12.50") + S("12.50"), "0.00"},
      {"19 digits + 1", S("9999999999999999999") + Scaled(1), "10000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got.ToString(), c.want);
  }
  // Starting at 7 shows that a division by zero writes zero to the result as well as returning
  // false.
  Scaled q(7);
  EXPECT_FALSE(Scaled::DivideChecked(Scaled(5), S("0.00"), q));
  EXPECT_TRUE(q.IsZero());
  EXPECT_TRUE(Scaled::DivideChecked(Scaled(5), Scaled(2), q));
  EXPECT_EQ(q.ToString(), "2.50000000000");
  Scaled sum;
  // The steps are 0.01, then -0.99, then -1.98.
  sum += S("0.01");
  sum -= S("1");
  sum *= Scaled(2);
  EXPECT_EQ(sum.ToString(), "-1.98");
  // A value added to and taken from itself.
  Scaled self = S("-2.25");
  // The operand is the object being changed, so the operators must not alter it before they have
  // finished reading it.
  self += self;
  EXPECT_EQ(self.ToString(), "-4.50");
  self -= self;
  EXPECT_EQ(self.ToString(), "0.00");
}

TEST(ScaledValue, ComparesByValue) {
  EXPECT_EQ(S("1.50"), S("1.5"));
  EXPECT_EQ(S("0.00"), Scaled(0));
  EXPECT_LT(S("-0.01"), Scaled(0));
  // The scales have to be brought together first: 1499 against 1500 thousandths. The bare digits,
  // 1499 against 15, would give the opposite answer.
  EXPECT_LT(S("1.499"), S("1.5"));
  EXPECT_GT(S("10"), S("9.999"));
  EXPECT_LT(S("-10"), S("-9.999"));
  EXPECT_EQ(S("-1").Sign(), -1);
  EXPECT_EQ(S("0.000").Sign(), 0);
  EXPECT_EQ(S("0.001").Sign(), 1);
  EXPECT_LT(S("1.25"), S("1.50"));
  EXPECT_GT(S("-1.25"), S("-1.50"));
  EXPECT_EQ(S("-12.50"), S("-12.50"));
}

TEST(ScaledValue, ToShortAndLongTruncateTowardZero) {
  struct Case {
    const char* text;
    std::int16_t shortValue;
    std::int32_t longValue;
  };
  // The fraction is dropped first, so -1.99 gives -1 and not -2. Each type then has its own
  // limits: 40000 is held at 32767 as a short but fits a long.
  const std::vector<Case> cases = {
      {"0", 0, 0},
      {"1.99", 1, 1},
      {"-1.99", -1, -1},
      {"-0.5", 0, 0},
      {"32767.9", 32767, 32767},
      {"40000", 32767, 40000},  // beyond a short: held at its limit
      {"-40000", -32768, -40000},
      {"1300000000", 32767, 1300000000},
      {"99999999999", 32767, 2147483647},
      {"-99999999999", -32768, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(S(c.text).ToShort(), c.shortValue);
    EXPECT_EQ(S(c.text).ToLong(), c.longValue);
  }
  // Beyond 64 bits: held at the limits too.
  EXPECT_EQ(S("99999999999999999999.5").ToInt64(), std::numeric_limits<long long>::max());
  EXPECT_EQ(S("-99999999999999999999").ToInt64(), std::numeric_limits<long long>::min());
  // This value is the lowest limit itself and fits, so it must come through exactly.
  EXPECT_EQ(S("-9223372036854775808").ToInt64(), std::numeric_limits<long long>::min());
  EXPECT_EQ(S("-99999999999999999999").ToShort(), -32768);
}

TEST(ScaledValue, FromDoubleKeepsSixSignificantDigits) {
  struct Case {
    double value;
    const char* want;
  };
  // Six digits are counted from the first that is not zero, so 0.000123456789 rounds to
  // 0.000123457. Before the point the places stay, filled with zeros: 1234567 becomes 1234570. No
  // exponent appears, even for 1e20.
  const std::vector<Case> cases = {
      {3.22, "3.22"},           {0.0, "0"},           {-0.5, "-0.5"},       {1.0 / 3.0, "0.333333"},
      {2.0 / 3.0, "0.666667"},  {1234567.0, "1234570"}, {123.4564, "123.456"}, {0.000123456789, "0.000123457"},
      {-98765.4321, "-98765.4"}, {100.0, "100"},       {1e20, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Scaled(c.value).ToString(), c.want);
  }
  EXPECT_TRUE(Scaled(std::numeric_limits<double>::quiet_NaN()).IsZero());
  EXPECT_TRUE(Scaled(std::numeric_limits<double>::infinity()).IsZero());
  // The stored data version is compared this way.
  EXPECT_EQ(Scaled(3.22), S("3.22"));
  EXPECT_DOUBLE_EQ(S("12.5").ToDouble(), 12.5);
}

TEST(ScaledValue, ScaleHelpers) {
  struct Case {
    const char* what;
    Scaled got;
    const char* want;
  };
  // Truncate cuts toward zero and also widens, adding zeros when asked for more digits than there
  // are. Round takes a half away from zero on both sides: 12.345 gives 12.35 and -12.345 gives
  // -12.35. Normalized drops trailing zeros from the fraction and changes no value.
  const std::vector<Case> cases = {
      {"truncate", S("12.3456").Truncate(2), "12.34"},
      {"truncate negative", S("-12.3456").Truncate(2), "-12.34"},
      {"truncate widens", S("1.5").Truncate(3), "1.500"},
      {"truncate to whole", S("-7.9").Whole(), "-7"},
      {"round up", S("12.345").Round(2), "12.35"},
      {"round down", S("12.344").Round(2), "12.34"},
      {"round negative", S("-12.345").Round(2), "-12.35"},
      {"round to whole", S("2.5").Round(0), "3"},
      {"normalized", S("1.500").Normalized(), "1.5"},
      {"normalized whole", S("2.00").Normalized(), "2"},
      {"normalized zero", S("0.000").Normalized(), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got.ToString(), c.want);
  }
}

}  // namespace
