// Progress shown at a pace: the first step at once, then at most one step a period, and the
// latest step at the end of the run; on a clock of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/gui/window/Progress.h"

namespace {

using namespace std::chrono_literals;

struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  GuiProgressPace::Clock Fn() {
    return [this] { return now; };
  }
};

TEST(GuiProgress, AStepIsShownFirstThenOncePerPeriodAndTheLatestAtTheEnd) {
  struct Step {
    std::chrono::milliseconds at;
    long value;
    bool shown;
  } steps[] = {{0ms, 1, true},    // the first step at once
               {10ms, 2, false},  // within the period of the last shown
               {39ms, 3, false},  // one short of it
               {40ms, 4, true},   // the period run out
               {41ms, 5, false},  {79ms, 6, false}, {200ms, 7, true},
               {201ms, 8, false}};
  FakeClock clock;
  std::vector<long> shown;
  GuiProgressValue value([&](long v) { shown.push_back(v); }, 40ms, clock.Fn());
  std::vector<long> expected;
  for (const Step& s : steps) {
    clock.now = std::chrono::steady_clock::time_point{} + s.at;
    value.Set(s.value);
    if (s.shown) expected.push_back(s.value);
    EXPECT_EQ(shown, expected) << "step " << s.value << " at " << s.at.count() << " ms";
  }
  EXPECT_EQ(value.Value(), 8);
  value.Show();
  expected.push_back(8);
  EXPECT_EQ(shown, expected) << "the end shows the last step";
  value.Show();
  EXPECT_EQ(shown, expected) << "shown once";
}

TEST(GuiProgress, TheEndShowsNothingTheWindowHasAndARestartShowsAtOnce) {
  FakeClock clock;
  std::vector<long> shown;
  GuiProgressValue value([&](long v) { shown.push_back(v); }, 40ms, clock.Fn());
  value.Show();
  EXPECT_TRUE(shown.empty()) << "no step: nothing to show";
  value.Set(3);
  value.Show();
  EXPECT_EQ(shown, (std::vector<long>{3})) << "the last step was shown already";

  GuiProgressPace pace(40ms, clock.Fn());
  EXPECT_TRUE(pace.Due());
  EXPECT_FALSE(pace.Due());
  pace.Restart();
  EXPECT_TRUE(pace.Due()) << "a new run's first step";
  clock.now += 40ms;
  EXPECT_TRUE(pace.Due());
}

// A million steps of a run cost a million looks at the clock, not a million windows shown.
TEST(GuiProgress, ARunOfManyStepsShowsFewOfThem) {
  FakeClock clock;
  long shows = 0;
  GuiProgressValue value([&](long) { ++shows; }, 40ms, clock.Fn());
  for (long i = 0; i < 1000000; ++i) {
    if (i % 10000 == 0) clock.now += 1ms;  // 100 ms in all
    value.Set(i);
  }
  value.Show();
  EXPECT_EQ(shows, 1 + 2 + 1) << "at 0, 40 and 80 ms, and the last";
}

}  // namespace
