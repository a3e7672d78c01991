/*
 * Stores national settings in the user profile of a temporary home, reads them back through
 * NationalSettingsFromProfile and compares the result with what each case expects. The first test
 * leaves keys out, the second stores values that cannot work and also checks which keys are
 * reported as refused. The profile keeps its keys from one case to the next, so every case first
 * empties the application and then writes its own. The temporary home has to exist before the
 * first write.
 */
#include "shared/amounts/National.h"

#include <gtest/gtest.h>

#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

namespace {

// The null key deletes all keys of the application, so a call replaces the whole set and an empty
// list leaves no settings at all.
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
  // The absent thousands separator falls back to ",", which now equals the decimal one, so it
  // gives way to ".".
  SetKeys({{"sDecimal", ","}});
  Expect({".", ",", 2}, "only a comma decimal separator");
  // Here the stored "." meets the fallback decimal "."; the thousands separator yields again, this
  // time to ",".
  SetKeys({{"sThousand", "."}});
  Expect({",", ".", 2}, "only a point thousands separator");
  SetKeys({{"iDigits", "3"}});
  Expect({",", ".", 3}, "only the digits");
  SetKeys({{"iDigits", "abc"}, {"sDecimal", "."}, {"sThousand", "'"}});
  Expect({"'", ".", 2}, "digits without a number");
  SetKeys({{"iDigits", "0"}, {"sDecimal", ","}, {"sThousand", " "}});
  Expect({" ", ",", 0}, "kept as stored");
  // Unlike "abc", "-1" counts as a number, so it is raised to 0 and does not fall back to 2.
  SetKeys({{"iDigits", "-1"}});
  Expect({",", ".", 0}, "negative digits");
  const NationalSettings n = NationalSettingsFromProfile();
  EXPECT_EQ(n.dateSeparator, String("/"));
  EXPECT_EQ(n.dateOrder, String("0"));
}

}  // namespace

namespace {

// A setting that cannot give a value that reads back as itself gives way to its fallback,
// and its key is told.
TEST(National, SettingsThatCannotWorkFallBackNamingTheirKey) {
  testing_support::TempHome home;
  // The refused keys stand in the order of the checks (decimal, thousands, date separator, date
  // order), not in the order written. A separator that yields only because both are equal is not
  // reported: with U+066B refused as decimal, the stored "." becomes "," and sDecimal alone is
  // named.
  const struct {
    std::initializer_list<std::pair<const char*, const char*>> keys;
    const char* thousands;
    const char* decimal;
    const char* dateSeparator;
    const char* dateOrder;
    std::vector<std::string> refused;
  } cases[] = {
      {{{"sDecimal", "\u066B"}, {"sThousand", "\u066C"}}, "\u066C", ".", "/", "0", {"sDecimal"}},
      {{{"sDecimal", "\u00B7"}}, ",", ".", "/", "0", {"sDecimal"}},
      {{{"sDecimal", ""}}, ",", ".", "/", "0", {"sDecimal"}},
      {{{"sDecimal", "5"}}, ",", ".", "/", "0", {"sDecimal"}},
      {{{"sDecimal", "-"}}, ",", ".", "/", "0", {"sDecimal"}},
      {{{"sDecimal", "\u066B"}, {"sThousand", "."}}, ",", ".", "/", "0", {"sDecimal"}},
      {{{"sThousand", "-"}}, ",", ".", "/", "0", {"sThousand"}},
      {{{"sThousand", "0"}}, ",", ".", "/", "0", {"sThousand"}},
      {{{"sThousand", ".,"}, {"sDecimal", ","}}, ".", ",", "/", "0", {"sThousand"}},
      {{{"sDate", ""}}, ",", ".", "/", "0", {"sDate"}},
      {{{"sDate", "\u5E74"}}, ",", ".", "/", "0", {"sDate"}},
      {{{"sDate", " - "}}, ",", ".", "/", "0", {"sDate"}},
      {{{"sDate", "7"}}, ",", ".", "/", "0", {"sDate"}},
      {{{"iDate", "4"}}, ",", ".", "/", "0", {"iDate"}},
      {{{"iDate", "-1"}}, ",", ".", "/", "0", {"iDate"}},
      {{{"iDate", "x"}, {"sDate", ""}}, ",", ".", "/", "0", {"sDate", "iDate"}},
      // What works is kept as it stands.
      {{{"sThousand", "\u202F"}, {"sDecimal", ","}, {"sDate", "."}, {"iDate", "3"}}, "\u202F", ",", ".", "3", {}},
      {{{"sThousand", ""}, {"sDate", " "}}, "", ".", " ", "0", {}},
  };
  for (const auto& c : cases) {
    PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
    std::string label;
    for (const auto& [key, text] : c.keys) {
      PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key, text);
      label += std::string(key) + "=\"" + text + "\" ";
    }
    // The reading only appends to the list, so each case needs a fresh one.
    std::vector<std::string> refused;
    const NationalSettings n = NationalSettingsFromProfile(&refused);
    EXPECT_EQ(n.thousands, String(c.thousands)) << label;
    EXPECT_EQ(n.decimal, String(c.decimal)) << label;
    EXPECT_EQ(n.dateSeparator, String(c.dateSeparator)) << label;
    EXPECT_EQ(n.dateOrder, String(c.dateOrder)) << label;
    EXPECT_EQ(refused, c.refused) << label;
  }
}

}  // namespace
