#include <gtest/gtest.h>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "platform/prf/National.h"
#include "platform/testing/TempHome.h"
#include "store/Exchange.h"
#include "store/Frame.h"

using common_test::SetNational;

namespace {

struct Expected {
  const char* thousands;
  const char* decimal;
  const char* dateSeparator;
  const char* dateOrder;
  int digits;
};

void ExpectSettings(const Expected& e, const char* label) {
  const NationalSettings& n = CommonNational();
  EXPECT_EQ(n.thousands, String(e.thousands)) << label;
  EXPECT_EQ(n.decimal, String(e.decimal)) << label;
  EXPECT_EQ(n.dateSeparator, String(e.dateSeparator)) << label;
  EXPECT_EQ(n.dateOrder, String(e.dateOrder)) << label;
  EXPECT_EQ(n.digits, e.digits) << label;
}

}  // namespace

TEST(NationalSettings, ReadFromTheUserProfileAsStored) {
  testing_support::TempHome home;
  SetNational({{"sThousand", "."}, {"sDecimal", ","}, {"sDate", "."}, {"iDate", "1"}, {"iDigits", "3"}});
  ExpectSettings({".", ",", ".", "1", 3}, "german-like");
  // Texts are kept as read, blanks included; the date order is a text, never a number.
  SetNational({{"sThousand", " "}, {"sDecimal", ","}, {"sDate", " "}, {"iDate", "3"}, {"iDigits", "0"}});
  ExpectSettings({" ", ",", " ", "3", 0}, "blanks kept");
  SetNational({{"sThousand", ""}, {"sDecimal", "."}, {"iDigits", "2"}});
  ExpectSettings({"", ".", "/", "0", 2}, "empty thousands separator");
}

// Missing settings must still give amounts that read back as themselves: the separators
// apart and two decimals, as the record store assumes.
TEST(NationalSettings, FallbacksKeepSeparatorsApartAndTwoDecimals) {
  testing_support::TempHome home;
  SetNational({});
  ExpectSettings({",", ".", "/", "0", 2}, "no PM_National at all");
  SetNational({{"iDigits", "abc"}});
  ExpectSettings({",", ".", "/", "0", 2}, "iDigits without a number");
  SetNational({{"sDecimal", ","}});
  ExpectSettings({".", ",", "/", "0", 2}, "only a comma decimal separator");
  SetNational({{"sThousand", "."}, {"sDecimal", "."}});
  ExpectSettings({",", ".", "/", "0", 2}, "equal separators");
  SetNational({{"iDigits", "-3"}});
  ExpectSettings({",", ".", "/", "0", 0}, "negative digits");
  // Settings that cannot work: every date would be shown as "" or not read back.
  SetNational({{"sDate", " - "}, {"iDate", "x"}});
  ExpectSettings({",", ".", "/", "0", 2}, "a date separator of three bytes and an unknown order");
  SetNational({{"sDate", ""}, {"iDate", "4"}, {"sDecimal", "\u066B"}, {"sThousand", "\u066C"}});
  ExpectSettings({"\u066C", ".", "/", "0", 2}, "an empty date separator and a two-byte decimal separator");
  EXPECT_EQ(DateFormat(2024, 1, 15), String("01/15/2024"));

  SetNational({});
  for (long long v : {0LL, 5LL, -5LL, 123450LL, -123456789012LL}) {
    const Scaled amount(v);
    EXPECT_EQ(DollarToScaled(ScaledToDollar(amount, kAmountSigned)), amount) << v;
  }
}

// A program that uses the amount functions before any start-up read the settings still
// gets the profile's, not the fallbacks.
TEST(NationalSettings, FirstUseReadsTheProfile) {
  testing_support::TempHome home;
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", ",");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", ".");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDigits", "3");
  EXPECT_EQ(ScaledToDollar(Scaled(1234567), kAmountSigned), String("1.234,567"));
}

// The record store and the common services read the settings one way: an amount converted by
// the store is shown with the decimals it was converted with, whatever keys are missing.
TEST(NationalSettings, RecordStoreReadsTheSameSettings) {
  testing_support::TempHome home;
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> keys;
    const char* shown;  // 12.34 (1234 units at two decimals) times 1.5
  };
  const Case cases[] = {
      {{}, "18.51"},
      {{{"sDecimal", ","}}, "18,51"},
      {{{"sThousand", "."}, {"sDecimal", ","}}, "18,51"},
      {{{"iDigits", "abc"}}, "18.51"},
      {{{"iDigits", "3"}}, "1.851"},
      {{{"iDigits", "0"}}, "1,851"},
  };
  for (const Case& c : cases) {
    SetNational(c.keys);
    StoreStart();
    EXPECT_EQ(StoreModule().decimalDigits, CommonNational().digits) << c.shown;
    EXPECT_EQ(StoreModule().decimalSeparator, CommonNational().decimal) << c.shown;
    Scaled amount(1234);
    ExchangeForeign(&amount, "1.5", 1);
    EXPECT_EQ(ScaledToDollar(amount, kAmountSigned), String(c.shown));
  }
}

// Settings filled from a locale whose separators are of several bytes (Arabic "\u066B" and
// "\u066C") show amounts that read back as themselves, as every other locale's do.
TEST(NationalSettings, FilledSettingsShowAmountsThatReadBack) {
  testing_support::TempHome home;
  const prf::LocaleFacts locales[] = {
      {"\xd9\xab", "\xd9\xac", "KD", 3, "%d/%m/%Y", "965"},
      {"\xd9\xab", "", "", 2, "%d/%m/%Y", ""},
      {",", "\xe2\x80\xaf", "", 2, "%d/%m/%Y", "33"},
      {",", ".", "", 0, "%d.%m.%Y", "49"},
      {".", ",", "$", 2, "%m/%d/%y", "1"},
  };
  for (const prf::LocaleFacts& facts : locales) {
    PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
    for (const auto& [key, text] : prf::NationalSettings(facts))
      PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key.c_str(), text.c_str());
    NationalSettingsRead();
    EXPECT_EQ(CommonNational().decimal.str().size(), 1u) << facts.decimalPoint;
    for (long long v : {0LL, 5LL, -5LL, 1234LL, 123450LL, -123456789012LL}) {
      const String shown = ScaledToDollar(Scaled(v), kAmountSigned);
      EXPECT_EQ(DollarToScaled(shown), Scaled(v)) << shown.str() << " (" << facts.decimalPoint << ")";
    }
  }
}
