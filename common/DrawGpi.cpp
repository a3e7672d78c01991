// Drawing the etched lines and frames into a presentation space.
#include "common/Draw.h"
#include "platform/pm/pmgpi.h"

namespace {

void DrawSegments(HPS hps, std::span<const DrawSegment> segments) {
  for (const DrawSegment& s : segments) {
    GpiSetColor(hps, static_cast<LONG>(s.colour));
    const POINTL from{s.x1, s.y1}, to{s.x2, s.y2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
}

}  // namespace

void DrawALine(HPS hps, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::int16_t sunken, std::int16_t horizontal) {
  const auto segments = EtchedLineSegments(x1, y1, x2, y2, sunken != 0, horizontal != 0);
  DrawSegments(hps, segments);
}

void DrawAFrame(HPS hps, std::int32_t left, std::int32_t bottom, std::int32_t right,
                std::int32_t top, std::int16_t sunken) {
  // Not restored afterwards: the windows that frame their contents draw on in thick lines.
  GpiSetLineWidth(hps, LINEWIDTH_THICK);
  const auto segments = FrameSegments(left, bottom, right, top, sunken != 0);
  DrawSegments(hps, segments);
}
