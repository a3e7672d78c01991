/*
 * Checks currency conversion on two levels. The first test runs a table of amounts, rates and
 * directions straight through ExchangeForeign. The fixture tests store accounts and rates in a
 * temporary home and call ExchangeOnDragged, which rewrites a record's amount text for a move from
 * one account to another, passing through the base currency. Decimal separator and digit count
 * live in module data shared by the whole program, so they have to be set before a conversion
 * runs.
 */
#include "store/Exchange.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/testing/TempHome.h"
#include "store/Accounts.h"

namespace {

using testing_support::TempHome;

// The national settings the conversion reads, set for one test.
void National(const char* separator, short digits) {
  // StoreModule() hands out the shared module data by reference, so what is set here stays until
  // something sets it again. A test that converts must therefore call National first and not count
  // on the values left by another.
  StoreModuleData& m = StoreModule();
  m.decimalSeparator = separator;
  m.decimalDigits = digits;
}

long long Convert(long long amount, const char* rate, short multiply) {
  // The amount counts the smallest unit of the national setting: with 2 digits 1234 means 12.34,
  // with 0 digits 7 means 7. A nonzero multiply multiplies by the rate and 0 divides: 12.34 / 1.5
  // = 8.2266.., which comes back as 823.
  Scaled value(amount);
  ExchangeForeign(&value, rate, multiply);
  return value.ToInt64();
}

// The first dropped digit alone decides: above 5 away from zero, 5 or less drops the rest.
TEST(Exchange, ForeignAmountsRoundByTheFirstDroppedDigit) {
  TempHome home;
  struct Case {
    const char* separator;
    short digits;
    long long amount;
    const char* rate;
    short multiply;
    long long expected;
    const char* why;
  } cases[] = {
      {".", 2, 1234, "1.5", 1, 1851, "12.34 x 1.5 = 18.51"},
      {".", 2, 1234, "1.5", 0, 823, "8.2266.. rounds up: the third decimal is 6"},
      {".", 2, 1000, "0.125", 1, 125, "1.25 exactly"},
      {".", 2, 1, "0.5", 1, 0, "0.005: a first dropped digit of 5 rounds down"},
      {".", 2, -1234, "1.5005", 1, -1852, "-18.516.. away from zero"},
      {".", 2, 1000, "0.1259", 1, 126, "1.259 rounds up"},
      {".", 2, 100, "0.1259", 1, 12, "0.1259: only the 5 is looked at"},
      {".", 2, 100, "0.125", 1, 12, "0.125 gives 0.12"},
      {".", 2, -100, "0.1259", 1, -12, "-0.1259 gives -0.12"},
      {".", 2, -100, "0.1261", 1, -13, "-0.1261: a 6 goes away from zero"},
      {".", 2, 3701120, "0.005", 1, 18506, "185.0560 gives 185.06"},
      {".", 2, 1498, "0.2", 1, 300, "2.996 gives 3.00 with the carry"},
      {".", 2, 2996, "1", 1, 2996, "unchanged at rate 1"},
      {".", 2, 1234, "0", 1, 1234, "rate 0 leaves the amount"},
      {".", 2, 1234, "", 0, 1234, "empty rate leaves the amount"},
      {".", 2, 1234, "abc", 1, 1234, "non-numeric rate reads as 0"},
      {".", 2, 0, "1.5", 1, 0, "0 stays 0"},
      {".", 2, 1000, "2.5x", 1, 2500, "read up to the first non-number"},
      // The national comma: rates are read with it and with the point.
      {",", 2, 1234, "1,5", 1, 1851, "national separator"},
      {",", 2, 1234, "1.5", 1, 1851, "the point is read under ',' too"},
      {",", 2, 100, "0,1259", 1, 12, "0.1259 under ','"},
      {",", 2, 3701120, "0,005", 1, 18506, "185.0560 under ','"},
      {",", 2, 1, "0,5", 1, 0, "0.005 under ','"},
      // A rate typed under ',' and read after the settings followed a locale of '.'.
      {".", 2, 1234, "1,5", 1, 1851, "the comma is read under '.' too"},
      {".", 2, 100, "0,1259", 1, 12, "0,1259 under '.'"},
      {".", 0, 7, "1,58", 1, 11, "11.06, the comma under '.'"},
      // No decimals: the amount is a whole value, rounded to units by its first decimal.
      {".", 0, 7, "1.5", 1, 10, "10.5: a 5 rounds down"},
      {".", 0, 7, "1.51", 1, 10, "10.57: only the 5 is looked at"},
      {".", 0, 7, "1.58", 1, 11, "11.06"},
      {".", 0, 5, "0.5", 0, 10, "divided"},
      {",", 0, 7, "1,58", 1, 11, "11.06 under ','"},
      {",", 0, -7, "1,51", 1, -10, "-10.57 under ','"},
      // Three decimals.
      {".", 3, 1000, "0.3333", 1, 333, "0.3333 gives 0.333"},
      {".", 3, 1000, "3", 0, 333, "1/3"},
      {".", 3, 2000, "3", 0, 667, "2/3 rounds up"},
      {".", 3, 1000, "0.12359", 1, 123, "0.12359: only the 5 is looked at"},
      {",", 3, 1000, "0,12369", 1, 124, "0.12369 under ','"},
      {",", 3, 1, "0,5", 1, 0, "0.0005 under ','"},
  };
  for (const Case& c : cases) {
    // Set again for each row, because neighbouring rows differ in separator and digits, and the
    // digit count decides which decimal is the first one dropped.
    National(c.separator, c.digits);
    EXPECT_EQ(Convert(c.amount, c.rate, c.multiply), c.expected)
        << c.amount << (c.multiply ? " x " : " / ") << c.rate << " (" << c.digits
        << " digits, '" << c.separator << "'): " << c.why;
  }
}

class ExchangeAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The accounts of card 1 are kept in this directory, which has to exist before the first
    // AccountWrite opens the profile in it.
    std::filesystem::create_directory(home_.file("folio.1"));
    National(".", 2);
  }
  void TearDown() override {
    // The cache stays 0 in a test that never opened the card's profile, and then there is nothing
    // to close.
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
  }
  short MakeAccount(const char* name, short currency) {
    _ACCOUNT a;
    a.szAccount = name;
    a.sCurrency = currency;
    // AccountWrite fills in hAccount, the number the tests later pass as source or target. The
    // check is an EXPECT because ASSERT macros work only in functions that return void.
    EXPECT_EQ(AccountWrite(&cache_, 1, &a), kStoreOk);
    return a.hAccount;
  }
  // Stores a rate as text under the currency's number, through a handle of its own that is closed
  // again before the conversion runs. The tests store none for currency 0, the base.
  void Rate(short currency, const char* rate) {
    HINI h = PrfOpen(kSettingsProfile);
    String text[1] = {rate};
    PrfPutString(h, kCurrencyRatesApp, GuiStr(currency), text, 1);
    PrfClose(h);
  }
  // The record's amount is text padded with blanks to a fixed width, so it is trimmed before it is
  // compared with a plain number.
  static String Amount(const _REC& r) { return GuiStrTrim(RecText(r.szAmount)); }

  TempHome home_;
  ProfileCache cache_ = 0;
};

TEST_F(ExchangeAccounts, ConvertsBetweenTheCurrenciesOfTwoAccounts) {
  const short base = MakeAccount("Base", 0);
  const short base2 = MakeAccount("Base two", 0);
  const short two = MakeAccount("Two", 2);
  const short two2 = MakeAccount("Two again", 2);
  const short three = MakeAccount("Three", 3);
  const short five = MakeAccount("Five", 5);  // no rate stored: "1.00"
  Rate(2, "2.00");
  Rate(3, "4.00");

  struct Case {
    short from, to;
    const char* amount;
    const char* expected;
    const char* why;
  } cases[] = {
      {two, three, "1000", "500", "2000 in the base currency, then 500 of currency 3"},
      {two, base, "1000", "2000", "foreign into base multiplies"},
      {base, two, "1000", "500", "base into foreign divides"},
      {base, base2, "1234", "1234", "same base currency: untouched"},
      {two, two2, "-77", "-77", "same foreign currency: untouched"},
      {five, base, "1000", "1000", "missing rate counts as 1.00"},
      {base, three, "-1001", "-250", "-2.5025: the first dropped digit is 2"},
      {base, three, "-1003", "-251", "-2.5075: a first dropped digit of 7 goes away from zero"},
  };
  // Each row goes through the base currency: 1000 of currency 2 x 2.00 = 2000, then / 4.00 = 500
  // of currency 3. For -1003 the sum is -10.03 / 4 = -2.5075; the dropped 7 takes it to -2.51,
  // stored as -251.
  for (const Case& c : cases) {
    _REC rec;
    RecSetText(rec.szAmount, c.amount);
    EXPECT_EQ(ExchangeOnDragged(&cache_, 1, c.from, c.to, &rec), kStoreOk) << c.why;
    EXPECT_EQ(Amount(rec), String(c.expected)) << c.why;
  }
}

TEST_F(ExchangeAccounts, SameCurrencyLeavesTheTextExactlyAsItWas) {
  const short a = MakeAccount("A", 2);
  const short b = MakeAccount("B", 2);
  _REC rec;
  RecSetText(rec.szAmount, "  12");  // leading blanks kept when nothing is converted
  // A conversion would write the amount anew and lose the leading blanks, so the untrimmed
  // comparison below proves that the text was not touched at all.
  ASSERT_EQ(ExchangeOnDragged(&cache_, 1, a, b, &rec), kStoreOk);
  EXPECT_EQ(RecText(rec.szAmount), String("  12                 "));
}

TEST_F(ExchangeAccounts, UnreadableAccountsAndCardsLeaveTheAmount) {
  const short a = MakeAccount("A", 2);
  _REC rec;
  RecSetText(rec.szAmount, "1000");
  // Account 77 does not exist on card 1. It is tried as target and as source, since the call needs
  // the currency of both before it may change the amount.
  EXPECT_EQ(ExchangeOnDragged(&cache_, 1, a, 77, &rec), kStoreRefused);
  EXPECT_EQ(ExchangeOnDragged(&cache_, 1, 77, a, &rec), kStoreRefused);
  ProfileCache none = 0;
  EXPECT_EQ(ExchangeOnDragged(&none, 9, 1, 2, &rec), kStoreRefused) << "no card directory";
  EXPECT_EQ(none, 0);
  EXPECT_EQ(Amount(rec), String("1000"));
}

// Uses a second cache that starts at 0, so the call has to open the profile itself, while cache_
// already holds the handle used to make the accounts. 1000 / 4.00 gives 250.
TEST_F(ExchangeAccounts, OpensTheCardProfileIntoAnEmptyCache) {
  const short a = MakeAccount("A", 0);
  const short b = MakeAccount("B", 3);
  Rate(3, "4.00");
  ProfileCache mine = 0;
  _REC rec;
  RecSetText(rec.szAmount, "1000");
  ASSERT_EQ(ExchangeOnDragged(&mine, 1, a, b, &rec), kStoreOk);
  EXPECT_NE(mine, 0) << "the handle is left for the caller";
  EXPECT_EQ(Amount(rec), String("250"));
  // TearDown closes only cache_, so the handle opened into the local cache is closed here.
  PrfClose(static_cast<HINI>(mine));
}

}  // namespace
