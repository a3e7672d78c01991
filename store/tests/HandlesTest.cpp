#include "store/Handles.h"

#include <gtest/gtest.h>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"

namespace {

using testing_support::TempHome;

struct Clock {
  explicit Clock(int y, int m, int d) {
    const double at = GuiDateTime(y, m, d, 10, 30, 0);
    GuiSetClock([at] { return at; });
  }
  ~Clock() { GuiResetClock(); }
};

TEST(Handles, CandidatesFromTheDateAndTheSequence) {
  TempHome home;
  struct Case {
    int y, m, d;
    std::int32_t in;
    short seqIn;
    std::int32_t out;
    short seqOut;
  } cases[] = {
      {2024, 12, 19, 0, 0, 1219240, 0},        // first call keeps sequence 0
      {2024, 12, 19, 1219240, 0, 1219241, 1},  // second call
      {2024, 12, 19, 1219249, 9, 12192410, 10},
      {2024, 3, 5, 0, 0, 35240, 0},            // no leading zeros
      {2024, 1, 12, 0, 0, 112240, 0},          // 12 January and 2 November share a prefix
      {2024, 11, 2, 0, 0, 112240, 0},
      {2024, 12, 19, -5, 0, 1219241, 1},       // a negative handle is a previous candidate
  };
  for (const Case& c : cases) {
    Clock clock(c.y, c.m, c.d);
    std::int32_t h = c.in;
    short seq = c.seqIn;
    EXPECT_EQ(HandleGenerateLong(&h, &seq), kHandleOk) << c.in;
    EXPECT_EQ(h, c.out) << c.y << "-" << c.m << "-" << c.d << " from " << c.in;
    EXPECT_EQ(seq, c.seqOut) << c.in;
  }
}

TEST(Handles, WrapMovesToTheNextDayAndStaysThere) {
  TempHome home;
  Clock clock(2024, 12, 19);
  std::int32_t h = 1219249998;  // sequence 9998 of 19 December
  short seq = 9998;
  ASSERT_EQ(HandleGenerateLong(&h, &seq), kHandleOk);
  EXPECT_EQ(h, 1220240);
  EXPECT_EQ(seq, 0);
  // The search goes on from the stepped day, not from today's first candidates again.
  ASSERT_EQ(HandleGenerateLong(&h, &seq), kHandleOk);
  EXPECT_EQ(h, 1220241);
  EXPECT_EQ(seq, 1);
}

TEST(Handles, ExhaustedSearchEnds) {
  TempHome home;
  Clock clock(2024, 12, 31);
  std::int32_t h = 0;
  short seq = 0;
  int calls = 0;
  short r = 0;
  // Every candidate taken: the search must end, and its candidates stay in range.
  while ((r = HandleGenerateLong(&h, &seq)) == kHandleOk) {
    ASSERT_LE(h, 1300000000);
    ASSERT_GT(h, 0);
    ++calls;
    ASSERT_LT(calls, 100 * 10000) << "the search does not end";
  }
  EXPECT_EQ(r, kHandleExhausted);
  EXPECT_EQ(calls, (99 - 31) * 9999);
}

}  // namespace
