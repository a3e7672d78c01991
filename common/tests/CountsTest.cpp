// A count and its words: one thing takes the words for one, every other count those for
// several, the same rule for each window that counts.
#include <gtest/gtest.h>

#include "common/Counts.h"
#include "common/tests/LanguageFixture.h"
#include "platform/testing/TempHome.h"

TEST(Counts, OneTakesTheWordsForOneEveryOtherCountThoseForSeveral) {
  testing_support::TempHome home;
  common_test::WriteLanguageModule(home, {{900, "account loaded."}, {901, "accounts loaded."}});
  const struct {
    long long count;
    const char* text;
  } cases[] = {
      {0, "0 accounts loaded."},   {1, "1 account loaded."},  {2, "2 accounts loaded."},
      {-1, "-1 accounts loaded."}, {11, "11 accounts loaded."}, {21, "21 accounts loaded."},
      {101, "101 accounts loaded."}, {32768, "32768 accounts loaded."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountText(c.count, 900, 901), String(c.text)) << c.count;
    EXPECT_EQ(CountWords(c.count, 900, 901), String(c.count == 1 ? "account loaded." : "accounts loaded.")) << c.count;
  }
}
