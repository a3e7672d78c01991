/*
 * Turns an etched line or a two-ring frame into coloured segments without drawing, so DrawALine
 * and DrawAFrame only stroke them in the order returned.
 */
#include "common/Draw.h"

std::array<DrawSegment, 2> EtchedLineSegments(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                              std::int32_t y2, bool sunken, bool horizontal) {
  const std::uint32_t first = sunken ? kDrawGrey : kDrawWhite;
  const std::uint32_t second = sunken ? kDrawWhite : kDrawGrey;
  std::array<DrawSegment, 2> out;
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t colour = i == 0 ? first : second;
    // With y growing upward, y1 - i puts the second line below the first: a sunken horizontal line
    // at y 50 is grey at 50 and white at 49.
    out[static_cast<std::size_t>(i)] = horizontal ? DrawSegment{x1, y1 - i, x2, y1 - i, colour}
                                                  : DrawSegment{x1 + i, y1, x1 + i, y2, colour};
  }
  return out;
}

std::array<DrawSegment, 8> FrameSegments(std::int32_t left, std::int32_t bottom, std::int32_t right,
                                         std::int32_t top, bool sunken) {
  // (left and top, right and bottom) colours of the outer and the inner ring.
  const std::uint32_t rings[2][2] = {
      {sunken ? kDrawGrey : kDrawWhite, sunken ? kDrawWhite : kDrawGrey},
      {sunken ? kDrawBlack : kDrawGrey, sunken ? kDrawGrey : kDrawWhite},
  };
  std::array<DrawSegment, 8> out;
  for (int ring = 0; ring < 2; ++ring) {
    // The inner ring reuses the shifted bounds: a frame from (0, 0) to (100, 60) gets one from (2,
    // 2) to (98, 58).
    if (ring == 1) {
      left += 2;
      bottom += 2;
      right -= 2;
      top -= 2;
    }
    const std::uint32_t lt = rings[ring][0], rb = rings[ring][1];
    const std::size_t at = static_cast<std::size_t>(ring) * 4;
    // The four sides run head to tail from the lower left corner, the first two in the left and
    // top colour.
    out[at + 0] = {left, bottom, left, top, lt};
    out[at + 1] = {left, top, right, top, lt};
    out[at + 2] = {right, top, right, bottom, rb};
    out[at + 3] = {right, bottom, left, bottom, rb};
  }
  return out;
}
