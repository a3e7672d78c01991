// The runtime's random numbers: a seed gives the same numbers in every run and on every
// machine (colours that a user sees depend on it), and every number stays in its range.
#include "platform/gui/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(unsigned seed, int count, int low, int high) {
  GuiSeed(seed);
  std::vector<int> got;
  for (int i = 0; i < count; ++i) got.push_back(GuiRandom(low, high));
  return got;
}

TEST(GuiRandomNumbers, SeedTwoGivesTheSameNumbersEveryRun) {
  // Pinned: changing the generator changes the colours of every item graph.
  EXPECT_EQ(Draw(2, 6, 0, 255), (std::vector<int>{161, 192, 95, 237, 141, 2}));
  EXPECT_EQ(Draw(2, 50, 0, 255), Draw(2, 50, 0, 255));
  EXPECT_NE(Draw(2, 50, 0, 255), Draw(3, 50, 0, 255));
}

TEST(GuiRandomNumbers, StayInTheirRange) {
  struct Case {
    const char* name;
    int low, high;
  } cases[] = {{"bytes", 0, 255}, {"negative", -5, 5}, {"one value", 7, 7}, {"reversed", 9, 3},
               {"wide", -2000000000, 2000000000}};
  GuiSeed(5);
  bool farHalf = false;
  for (int i = 0; i < 200; ++i) farHalf |= GuiRandom(-2000000000, 2000000000) > 1000000000;
  EXPECT_TRUE(farHalf) << "a wide range is drawn across, not from its low end alone";
  for (const auto& c : cases) {
    GuiSeed(11);
    bool low = false, high = false;
    for (int i = 0; i < 5000; ++i) {
      const int v = GuiRandom(c.low, c.high);
      const int top = c.high < c.low ? c.low : c.high;
      ASSERT_GE(v, c.low) << c.name;
      ASSERT_LE(v, top) << c.name;
      low |= v == c.low;
      high |= v == top;
    }
    if (static_cast<long long>(c.high) - c.low < 1000) {
      EXPECT_TRUE(low) << c.name << ": the low end is drawn";
      EXPECT_TRUE(high) << c.name << ": the high end is drawn";
    }
  }
}

}  // namespace
