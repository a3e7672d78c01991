#include <gtest/gtest.h>

#include "common/Amounts.h"
#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "platform/testing/TempHome.h"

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
  SetNational({{"sThousand", " "}, {"sDecimal", ","}, {"sDate", " - "}, {"iDate", "x"}, {"iDigits", "0"}});
  ExpectSettings({" ", ",", " - ", "x", 0}, "blanks kept");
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
