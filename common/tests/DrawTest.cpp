#include <gtest/gtest.h>

#include "common/Draw.h"

TEST(Draw, EtchedLines) {
  using A = std::array<DrawSegment, 2>;
  // Horizontal: both lines between x1 and x2 whatever y2 holds, the second one pixel lower.
  EXPECT_EQ(EtchedLineSegments(5, 50, 95, 999, true, true),
            (A{DrawSegment{5, 50, 95, 50, 0x808080}, DrawSegment{5, 49, 95, 49, 0xFFFFFF}}));
  EXPECT_EQ(EtchedLineSegments(5, 50, 95, -7, false, true),
            (A{DrawSegment{5, 50, 95, 50, 0xFFFFFF}, DrawSegment{5, 49, 95, 49, 0x808080}}));
  // Vertical: both between y1 and y2 whatever x2 holds, the second one pixel to the right.
  EXPECT_EQ(EtchedLineSegments(10, 5, 777, 60, true, false),
            (A{DrawSegment{10, 5, 10, 60, 0x808080}, DrawSegment{11, 5, 11, 60, 0xFFFFFF}}));
  EXPECT_EQ(EtchedLineSegments(10, 5, 0, 60, false, false),
            (A{DrawSegment{10, 5, 10, 60, 0xFFFFFF}, DrawSegment{11, 5, 11, 60, 0x808080}}));
}

TEST(Draw, FramesOfTwoRings) {
  using A = std::array<DrawSegment, 8>;
  // A sunken frame from (10, 10) to (50, 30): the inner ring from (12, 12) to (48, 28).
  EXPECT_EQ(FrameSegments(10, 10, 50, 30, true),
            (A{DrawSegment{10, 10, 10, 30, 0x808080}, DrawSegment{10, 30, 50, 30, 0x808080},
               DrawSegment{50, 30, 50, 10, 0xFFFFFF}, DrawSegment{50, 10, 10, 10, 0xFFFFFF},
               DrawSegment{12, 12, 12, 28, 0x000000}, DrawSegment{12, 28, 48, 28, 0x000000},
               DrawSegment{48, 28, 48, 12, 0x808080}, DrawSegment{48, 12, 12, 12, 0x808080}}));
  const A raised = FrameSegments(0, 0, 20, 20, false);
  EXPECT_EQ(raised[0].colour, 0xFFFFFFu);
  EXPECT_EQ(raised[2].colour, 0x808080u);
  EXPECT_EQ(raised[4].colour, 0x808080u);
  EXPECT_EQ(raised[6].colour, 0xFFFFFFu);
}
