#pragma once
// Etched lines and 3-D frames: the suite's separators and borders, drawn while a window
// paints, in its pixel coordinates with y growing upward.
#include <array>
#include <cstdint>

#include "platform/pm/pmtypes.h"

using HPS = std::uintptr_t;  // a presentation space of the window system (pmwin.h)

// One line of a drawing, in RGB.
struct DrawSegment {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint32_t colour = 0;
  bool operator==(const DrawSegment&) const = default;
};

inline constexpr std::uint32_t kDrawGrey = 0x808080;
inline constexpr std::uint32_t kDrawWhite = 0xFFFFFF;
inline constexpr std::uint32_t kDrawBlack = 0x000000;

// The two adjacent one-pixel lines of an etched line: horizontal from (x1, y1) to (x2, y1)
// and one pixel below (y2 unused), or vertical from (x1, y1) to (x1, y2) and one pixel to
// the right (x2 unused). Sunken: grey then white; raised: white then grey.
std::array<DrawSegment, 2> EtchedLineSegments(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                              std::int32_t y2, bool sunken, bool horizontal);
// The eight lines of a two-ring frame, outer ring first, each ring left, top, right, bottom;
// the inner ring lies 2 pixels inside the outer one.
std::array<DrawSegment, 8> FrameSegments(std::int32_t left, std::int32_t bottom, std::int32_t right,
                                         std::int32_t top, bool sunken);

// Draw into a presentation space (in RGB mode). DrawAFrame leaves the line width thick, as
// the windows that call it expect for what they draw next.
// The presentation space is the window system's handle, kept at its full width.
void DrawALine(HPS hps, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::int16_t sunken, std::int16_t horizontal);
void DrawAFrame(HPS hps, std::int32_t left, std::int32_t bottom, std::int32_t right,
                std::int32_t top, std::int16_t sunken);
