#include "shared/amounts/National.h"

#include <gtest/gtest.h>

#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

namespace {

void SetKeys(std::initializer_list<std::pair<const char*, const char*>> keys) {
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
  for (const auto& [key, text] : keys) PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key, text);
}

struct Expected {
  const char* thousands;
  const char* decimal;
  int digits;
};

void Expect(const Expected& e, const char* label) {
  const NationalSettings n = NationalSettingsFromProfile();
  EXPECT_EQ(n.thousands, String(e.thousands)) << label;
  EXPECT_EQ(n.decimal, String(e.decimal)) << label;
  EXPECT_EQ(n.digits, e.digits) << label;
}

// Whatever keys are missing, one fallback: two decimals, "." and ",", never one character
// for both separators.
TEST(National, OneFallbackForEveryMissingKey) {
  testing_support::TempHome home;
  SetKeys({});
  Expect({",", ".", 2}, "no settings at all");
  SetKeys({{"sDecimal", ","}});
  Expect({".", ",", 2}, "only a comma decimal separator");
  SetKeys({{"sThousand", "."}});
  Expect({",", ".", 2}, "only a point thousands separator");
  SetKeys({{"iDigits", "3"}});
  Expect({",", ".", 3}, "only the digits");
  SetKeys({{"iDigits", "abc"}, {"sDecimal", "."}, {"sThousand", "'"}});
  Expect({"'", ".", 2}, "digits without a number");
  SetKeys({{"iDigits", "0"}, {"sDecimal", ","}, {"sThousand", " "}});
  Expect({" ", ",", 0}, "kept as stored");
  SetKeys({{"iDigits", "-1"}});
  Expect({",", ".", 0}, "negative digits");
  const NationalSettings n = NationalSettingsFromProfile();
  EXPECT_EQ(n.dateSeparator, String("/"));
  EXPECT_EQ(n.dateOrder, String("0"));
}

}  // namespace
