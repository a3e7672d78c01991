/*
 * Checks two decimal rounding functions against tables of parsed texts, comparing the printed
 * results so that sign, digits and trailing zeros all count.
 */
#include "shared/amounts/Rounding.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The result of Parse is dereferenced unchecked, so each table text must be a valid number.
Scaled Dec(const char* text) { return *Scaled::Parse(text); }

// The first dropped digit alone decides; the digits after it never count.
TEST(Rounding, ByTheFirstDroppedDigitAlone) {
  struct Case {
    const char* value;
    int decimals;
    const char* expected;
  } cases[] = {
      {"12.3451", 2, "12.34"},  {"12.346", 2, "12.35"},   {"12.345", 2, "12.34"},
      {"185.0560", 2, "185.06"}, {"2.996", 2, "3.00"},    {"0.005", 2, "0.00"},
      {"0.125", 2, "0.12"},     {"0.1259", 2, "0.12"},    {"0.1269", 2, "0.13"},
      {"-18.516", 2, "-18.52"}, {"-2.996", 2, "-3.00"},   {"-12.3459", 2, "-12.34"},
      {"99.996", 2, "100.00"},  {"10.57", 0, "10"},       {"10.61", 0, "11"},
      {"-0.6", 0, "-1"},        {"0.3336", 3, "0.334"},   {"0.33359", 3, "0.333"},
      {"7", 2, "7.00"},         {"0", 2, "0.00"},         {"1.2", 3, "1.200"},
  };
  for (const Case& c : cases) {
    // 12.3451 to 2 decimals drops 51: the 5 alone cuts to 12.34, while 12.346 drops 6 and goes up.
    const Scaled r = RoundByFirstDroppedDigit(Dec(c.value), c.decimals);
    EXPECT_EQ(r.ToString(), c.expected) << c.value << " to " << c.decimals;
    EXPECT_EQ(r.Scale(), c.decimals) << c.value;
  }
}

// More deciding digits compare the dropped part with a half; none cuts toward zero.
TEST(Rounding, DecidingDigitsAndTruncation) {
  // With two deciding digits, 1234.509 is judged by 50 alone, exactly a half, and is cut to 1234;
  // 1234.51 has 51 and goes up to 1235.
  struct Case {
    const char* value;
    int decimals, deciding;
    const char* expected;
  } cases[] = {
      {"1234.51", 0, 2, "1235"}, {"1234.50", 0, 2, "1234"}, {"-1234.51", 0, 2, "-1235"},
      {"1234.509", 0, 2, "1234"}, {"2.501", 0, 3, "3"},     {"2.500", 0, 3, "2"},
      {"12.999", 2, 0, "12.99"}, {"-12.999", 2, 0, "-12.99"}, {"5", 0, 0, "5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundDropped(Dec(c.value), c.decimals, c.deciding).ToString(), c.expected)
        << c.value << " to " << c.decimals << " by " << c.deciding;
}

}  // namespace
