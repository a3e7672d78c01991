#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "common/Amounts.h"
#include "common/tests/NationalFixture.h"
#include "platform/testing/TempHome.h"

using common_test::SetAmounts;

namespace {

Scaled Units(long long v) { return Scaled(v); }

std::string Label(const char* thousands, const char* decimal, int digits, const char* text) {
  return std::string("thousands \"") + thousands + "\" decimal \"" + decimal + "\" digits " +
         std::to_string(digits) + " text \"" + text + "\"";
}

}  // namespace

// Typed amounts under both separator conventions and 0, 2 and 3 decimals; the same texts go
// through DecimalPointToScaled, whose point is "." whatever the national separator.
TEST(Amounts, TypedTextUnderEachNationalSetting) {
  testing_support::TempHome home;
  struct Case {
    const char* thousands;
    const char* decimal;
    int digits;
    const char* text;
    long long dollar;     // DollarToScaled
    long long rounded;    // DecimalPointToScaled(text, 1, 1)
    long long truncated;  // DecimalPointToScaled(text, 0, 1)
  };
  const Case cases[] = {
      {",", ".", 0, "$ 1,234.567", 1234, 0, 0},
      {",", ".", 0, "(12.00)", 12, 0, 0},
      {",", ".", 0, "12-", 12, 12, 12},
      {",", ".", 0, "12.345", 12, 12, 12},
      {",", ".", 0, "12.996", 12, 13, 12},
      {",", ".", 2, "$ 1,234.567", 123456, 0, 0},
      {",", ".", 2, "(12.00)", 1200, 0, 0},
      {",", ".", 2, "12-", 12, 1200, 1200},
      {",", ".", 2, "12.345", 1234, 1234, 1234},
      {",", ".", 2, "12.996", 1299, 1300, 1299},
      {",", ".", 3, "$ 1,234.567", 1234567, 0, 0},
      {",", ".", 3, "(12.00)", 12000, 0, 0},
      {",", ".", 3, "12-", 12, 12000, 12000},
      {",", ".", 3, "12.345", 12345, 12345, 12345},
      {",", ".", 3, "12.996", 12996, 12996, 12996},
      // The same texts where "," is the decimal separator: the "." is dropped like any
      // grouping character.
      {".", ",", 0, "$ 1,234.567", 1, 0, 0},
      {".", ",", 0, "(12.00)", 1200, 0, 0},
      {".", ",", 0, "12-", 12, 12, 12},
      {".", ",", 0, "12.345", 12345, 12, 12},
      {".", ",", 0, "12.996", 12996, 13, 12},
      {".", ",", 2, "$ 1,234.567", 123, 0, 0},
      {".", ",", 2, "(12.00)", 120000, 0, 0},
      {".", ",", 2, "12-", 12, 1200, 1200},
      {".", ",", 2, "12.345", 1234500, 1234, 1234},
      {".", ",", 2, "12.996", 1299600, 1300, 1299},
      {".", ",", 3, "$ 1,234.567", 1234, 0, 0},
      {".", ",", 3, "(12.00)", 1200000, 0, 0},
      {".", ",", 3, "12-", 12, 12000, 12000},
      {".", ",", 3, "12.345", 12345000, 12345, 12345},
      {".", ",", 3, "12.996", 12996000, 12996, 12996},
      // ... and written as such a user types them.
      {".", ",", 0, "$ 1.234,567", 1234, 0, 0},
      {".", ",", 2, "$ 1.234,567", 123456, 0, 0},
      {".", ",", 3, "$ 1.234,567", 1234567, 0, 0},
      {".", ",", 2, "(12,00)", 1200, 0, 0},
      {".", ",", 2, "12,345", 1234, 1200, 1200},
      {".", ",", 2, "12,996", 1299, 1200, 1200},
  };
  for (const Case& c : cases) {
    SetAmounts(c.thousands, c.decimal, c.digits);
    const std::string label = Label(c.thousands, c.decimal, c.digits, c.text);
    const Scaled dollar = DollarToScaled(c.text);
    EXPECT_EQ(dollar, Units(c.dollar)) << label;
    EXPECT_EQ(dollar.Scale(), 0) << label << ": a whole number of smallest units";
    EXPECT_EQ(DecimalPointToScaled(c.text, 1, 1), Units(c.rounded)) << label << " rounded";
    EXPECT_EQ(DecimalPointToScaled(c.text, 0, 1), Units(c.truncated)) << label << " truncated";
  }
}

TEST(Amounts, DollarToScaledFiltersAndCutsDecimals) {
  testing_support::TempHome home;
  SetAmounts(",", ".", 2);
  const std::pair<const char*, long long> cases[] = {
      {"1,234.5", 123450}, {"$ 1,234.567", 123456}, {"12", 1200}, {".5", 50},
      {"-0.05", -5},       {"(12.00)", 1200},       {"12-", 12},  {"abc", 0},
      {"", 0},             {"+7", 700},             {"1.2.3", 12},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DollarToScaled(text), Units(expected)) << text;
  EXPECT_EQ(DollarToScaled(String()), Units(0)) << "null text";

  SetAmounts(".", ",", 2);
  EXPECT_EQ(DollarToScaled("1.234,5"), Units(123450));
  EXPECT_EQ(DollarToScaled("12.50"), Units(125000));

  // A separator of more than one byte never matches: every separator is dropped.
  SetAmounts(",", "::", 2);
  EXPECT_EQ(DollarToScaled("12::5"), Units(12500));
}

TEST(Amounts, ScaledToDollarGroupsAndPads) {
  testing_support::TempHome home;
  SetAmounts(",", ".", 2);
  struct Case {
    long long amount;
    short mode;
    const char* shown;
  };
  const Case cases[] = {
      {123450, 1, "1,234.50"}, {100000, 1, "1,000.00"}, {0, 1, "0.00"},
      {5, 1, "0.05"},          {-5, 1, "-0.05"},        {-5, 0, "0.05"},
      {-5, 7, "0.05"},         {123456789012LL, 1, "1,234,567,890.12"},
      {99999, 1, "999.99"},    {-123450, 0, "1,234.50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledToDollar(Units(c.amount), c.mode), String(c.shown)) << c.amount << " mode " << c.mode;

  SetAmounts(",", ".", 0);
  EXPECT_EQ(ScaledToDollar(Units(1234), 1), String("1,234"));
  EXPECT_EQ(ScaledToDollar(Units(0), 1), String("0"));
  EXPECT_EQ(DollarToScaled("1,234"), Units(1234));
  SetAmounts(",", ".", 3);
  EXPECT_EQ(ScaledToDollar(Units(1234567), 1), String("1,234.567"));
  EXPECT_EQ(ScaledToDollar(Units(7), 1), String("0.007"));
  SetAmounts(".", ",", 2);
  EXPECT_EQ(ScaledToDollar(Units(123450), 1), String("1.234,50"));
  SetAmounts("", ".", 2);
  EXPECT_EQ(ScaledToDollar(Units(123456789), 1), String("1234567.89"));
  // A fraction of a smallest unit is not shown (callers pass whole units).
  SetAmounts(",", ".", 2);
  EXPECT_EQ(ScaledToDollar(Scaled(mpz_class(123459), 1), 1), String("123.45"));
}

// Amounts at the edge of plain 64-bit numbers and of the decimals shown read the same on
// either side of it.
TEST(Amounts, ScaledToDollarAtTheEdgeOf64Bits) {
  testing_support::TempHome home;
  SetAmounts(",", ".", 2);
  const struct {
    const char* mantissa;
    int scale;
    const char* shown;
  } cases[] = {
      {"9223372036854775807", 0, "92,233,720,368,547,758.07"},
      {"-9223372036854775808", 0, "-92,233,720,368,547,758.08"},
      {"9223372036854775808", 0, "92,233,720,368,547,758.08"},
      {"-9223372036854775809", 0, "-92,233,720,368,547,758.09"},
      {"-5", 1, "0.00"},
      {"-123459", 1, "-123.45"},
      {"-1234567", 18, "0.00"},
      {"-12345670000000000000", 19, "-0.01"},
      {"12345", 19, "0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaledToDollar(Scaled(mpz_class(c.mantissa), c.scale), kAmountSigned), String(c.shown))
        << c.mantissa << " scale " << c.scale;
}

TEST(Amounts, ShownAmountsReadBack) {
  testing_support::TempHome home;
  const char* separators[][2] = {{",", "."}, {".", ","}, {" ", ","}, {"'", "."}};
  for (const auto& sep : separators) {
    for (int digits : {0, 2, 3}) {
      SetAmounts(sep[0], sep[1], digits);
      for (long long v : {0LL, 1LL, -1LL, 999LL, 1000LL, -1234567LL, 123456789012345LL}) {
        const String shown = ScaledToDollar(Units(v), kAmountSigned);
        EXPECT_EQ(DollarToScaled(shown), Units(v)) << shown.str() << " digits " << digits;
      }
    }
  }
}

// Whatever separators the national settings name, an amount shown reads back as itself: a
// setting that cannot work (a decimal separator of two bytes) is not used. Many random
// amounts of up to 21 digits, from a fixed seed.
TEST(Amounts, AnyAmountReadsBackUnderAnyNationalSeparators) {
  testing_support::TempHome home;
  const char* separators[][2] = {{"\u066C", "\u066B"}, {"\u066C", "."}, {",", "\u066B"}, {",", "."},  {".", ","},
                                 {"\u202F", ","},       {"", "."},        {"'", "."},        {"-", ","}, {"5", "\u00B7"}};
  std::mt19937_64 random(20240115);
  for (const auto& sep : separators) {
    for (int digits : {0, 2, 3}) {
      SetAmounts(sep[0], sep[1], digits);
      int wrong = 0;
      for (int i = 0; i < 2000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int length = static_cast<int>(random() % 21) + 1;
        text += static_cast<char>('1' + random() % 9);
        for (int k = 1; k < length; ++k) text += static_cast<char>('0' + random() % 10);
        const Scaled amount = GuiVal(String(text));
        const String shown = ScaledToDollar(amount, kAmountSigned);
        if (DollarToScaled(shown) != amount && wrong++ < 3)
          ADD_FAILURE() << text << " shown as " << shown.str() << " reads back as " << DollarToScaled(shown).ToString()
                        << " (thousands \"" << sep[0] << "\" decimal \"" << sep[1] << "\" digits " << digits << ")";
      }
      EXPECT_EQ(wrong, 0) << "thousands \"" << sep[0] << "\" decimal \"" << sep[1] << "\" digits " << digits;
    }
  }
}

// Rounding looks at the first dropped digit alone: above 5 away from zero, 5 or less drops
// the rest, whatever follows it.
TEST(Amounts, DecimalPointToScaledRoundsByTheFirstDroppedDigit) {
  testing_support::TempHome home;
  SetAmounts(",", ".", 3);  // use national decimals 0 ignores these three
  struct Case {
    const char* text;
    short rounding;
    long long expected;
  };
  const Case cases[] = {
      {"12.346", 1, 1235},  {"12.346", 0, 1234},     {"12.345", 1, 1234},
      {"12.3451", 1, 1234}, {"12.34500001", 1, 1234}, {"12.3459", 1, 1234},
      {"12", 0, 1200},      {"12.3", 0, 1230},       {"12.996", 1, 1300},
      {"-12.996", 1, -1300}, {"-12.346", 1, -1235},  {"-12.3451", 1, -1234},
      {"0.004", 1, 0},      {"0.006", 1, 1},         {"-0.006", 1, -1},
      {"0.005", 1, 0},      {"abc", 1, 0},           {"99.995", 1, 9999},
      {"99.9951", 1, 9999}, {"99.996", 1, 10000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecimalPointToScaled(c.text, c.rounding, 0), Units(c.expected))
        << c.text << " rounding " << c.rounding;

  // Any number of decimals, taken from the national settings when asked.
  SetAmounts(",", ".", 5);
  EXPECT_EQ(DecimalPointToScaled("1.234565", 1, 1), Units(123456));
  EXPECT_EQ(DecimalPointToScaled("1.2345651", 1, 1), Units(123456));
  EXPECT_EQ(DecimalPointToScaled("1.2345661", 1, 1), Units(123457));
  EXPECT_EQ(DecimalPointToScaled("1.234565", 1, 0), Units(123));
  EXPECT_EQ(DecimalPointToScaled("1.2345650", 0, 1), Units(123456));
  SetAmounts(",", ".", 0);
  EXPECT_EQ(DecimalPointToScaled("2.5", 1, 1), Units(2));
  EXPECT_EQ(DecimalPointToScaled("2.51", 1, 1), Units(2));
  EXPECT_EQ(DecimalPointToScaled("2.6", 1, 1), Units(3));
}

TEST(Amounts, DecimalPointToWholeRoundsToMainUnits) {
  testing_support::TempHome home;
  struct Case {
    int digits;
    long long amount;
    long long expected;
  };
  const Case cases[] = {
      {2, 123456, 123500}, {2, 123450, 123400}, {2, 123451, 123500}, {2, 56, 100},
      {2, 50, 0},          {2, -123456, -123500}, {2, -56, -100},    {2, -50, 0},
      {2, 0, 0},           {0, 1234, 1234},     {1, 15, 10},         {1, 16, 20},
      {3, 1500, 1000},     {3, 1501, 2000},     {3, -1501, -2000},   {3, 1499, 1000},
      // Beyond three decimals the rest is cut.
      {4, 12345678, 12340000}, {4, 12349999, 12340000}, {4, -12345678, -12340000},
      {6, 2500001, 2000000}, {6, -2900001, -2000000}, {6, 2500000, 2000000},
  };
  for (const char* decimal : {".", ","}) {
    for (const Case& c : cases) {
      SetAmounts(decimal[0] == '.' ? "," : ".", decimal, c.digits);
      EXPECT_EQ(DecimalPointToWhole(Units(c.amount)), Units(c.expected))
          << c.amount << " with " << c.digits << " decimals, \"" << decimal << "\"";
    }
  }
  SetAmounts(",", ".", 2);
  EXPECT_EQ(DecimalPointToWhole(Scaled(mpz_class(123456789), 3)), Units(123500))
      << "a fraction of a unit is dropped first";
}

// What the user types into an amount field, read or refused as the national settings say
// before DollarToScaled takes it (which would drop a separator it does not know: "3.20"
// typed under de_DE became 320,00). Groups of thousands hold three digits and stand before
// the point; a "." or "," of neither national kind, a second point and a decimal beyond the
// national digits that is not 0 are refused.
TEST(Amounts, TypedAmountsAreReadOrRefusedByTheNationalSettings) {
  testing_support::TempHome home(true);
  struct Case {
    const char *thousands, *decimal;
    int digits;
    const char* text;
    AmountTyped read;
    long long units;  // DollarToScaled of a text that reads
  };
  constexpr AmountTyped kRead = AmountTyped::kRead, kGroups = AmountTyped::kBadGroups,
                        kOther = AmountTyped::kOtherSeparator, kTwo = AmountTyped::kTwoPoints,
                        kDecimals = AmountTyped::kTooManyDecimals;
  const Case cases[] = {
      // en_US
      {",", ".", 2, "3.20", kRead, 320},         {",", ".", 2, "3,20", kGroups, 0},
      {",", ".", 2, "1.234,56", kGroups, 0},     {",", ".", 2, "1,234.56", kRead, 123456},
      {",", ".", 2, "1.2.3", kTwo, 0},           {",", ".", 2, "12,3456", kGroups, 0},
      // de_DE
      {".", ",", 2, "3.20", kGroups, 0},         {".", ",", 2, "3,20", kRead, 320},
      {".", ",", 2, "1.234,56", kRead, 123456},  {".", ",", 2, "1,234.56", kGroups, 0},
      {".", ",", 2, "1.2.3", kGroups, 0},        {".", ",", 2, "12,3456", kDecimals, 0},
      // The groups' edges: one to three digits first, three after each, none after the point.
      {",", ".", 2, "", kRead, 0},               {",", ".", 2, "1,234", kRead, 123400},
      {",", ".", 2, "123,456,789.01", kRead, 12345678901},
      {",", ".", 2, "1234,567", kGroups, 0},     {",", ".", 2, ",123", kGroups, 0},
      {",", ".", 2, "1,23,456", kGroups, 0},     {",", ".", 2, "1,2345", kGroups, 0},
      {",", ".", 2, "1.5,000", kGroups, 0},      {",", ".", 2, "-1,234.56", kRead, -123456},
      {",", ".", 2, "$ 1,234.56", kRead, 123456}, {",", ".", 2, "  12.50 ", kRead, 1250},
      // Decimals beyond the national ones: zeros lose nothing, any other digit would be cut.
      {",", ".", 2, "12.500", kRead, 1250},      {",", ".", 2, "12.505", kDecimals, 0},
      {",", ".", 0, "12.00", kRead, 12},         {",", ".", 0, "12.5", kDecimals, 0},
      {",", ".", 3, "1.234", kRead, 1234},       {",", ".", 3, "1.2345", kDecimals, 0},
      // A thousands separator of neither kind: the "." and "," of another country are refused.
      {" ", ",", 2, "1 234,56", kRead, 123456},  {" ", ",", 2, "1.234,56", kOther, 0},
      {"'", ".", 2, "1'234.56", kRead, 123456},  {"'", ".", 2, "1,234.56", kOther, 0},
  };
  for (const Case& c : cases) {
    SetAmounts(c.thousands, c.decimal, c.digits);
    const std::string label = Label(c.thousands, c.decimal, c.digits, c.text);
    EXPECT_EQ(AmountTypedCheck(c.text), c.read) << label;
    if (c.read == AmountTyped::kRead) {
      EXPECT_EQ(DollarToScaled(c.text), Units(c.units)) << label;
      continue;
    }
    // The refusal names the text, why, and how an amount is written here.
    const std::string said = AmountTypedRefusal(c.text, c.read).str();
    EXPECT_NE(said.find("\"" + GuiStrTrim(String(c.text)).str() + "\""), std::string::npos) << label << said;
    EXPECT_NE(said.find(ScaledToDollar(Scaled(123456789), kAmountSigned).str()), std::string::npos) << label << said;
  }
  // Each reason its own sentence.
  SetAmounts(",", ".", 2);
  std::set<std::string> reasons;
  for (AmountTyped why : {kGroups, kOther, kTwo, kDecimals}) reasons.insert(AmountTypedRefusal("1", why).str());
  EXPECT_EQ(reasons.size(), 4u);
}
