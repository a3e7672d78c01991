// The pictures of the tool bar's buttons, drawn once and registered as icons of the program's
// own module under the buttons' ids.
#include <functional>

#include "platform/pm/pmpicture.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmwin.h"

namespace {

// Each picture is a function that draws on a fresh 20 by 20 canvas; Picture runs it and returns
// the finished bytes, which ToolBarPicturesRegister registers under the id paired with it. The ids
// are those ToolBarClick and ButtonHint switch on, so a new button needs an entry in all three.
// Coordinates start at the top left with y growing downward, and later shapes cover earlier ones,
// so the order of calls within a picture matters.
std::string Picture(const std::function<void(WinPicture&)>& draw) {
  WinPicture p(20, 20, true);
  draw(p);
  return p.Bytes();
}

constexpr PicColour kInk{40, 40, 60}, kPaper{255, 255, 250}, kBlue{30, 90, 180}, kRed{200, 30, 30}, kGreen{30, 140, 60};

void Page(WinPicture& p) {
  p.Pen(kInk, 1.2);
  p.Brush(kPaper);
  p.Rect(PicRect{4.5, 2.5, 11, 15});
}

}  // namespace

void ToolBarPicturesRegister() {
  // Kept for the life of the process: a second call returns without drawing or registering again.
  static bool done = false;
  if (done) return;
  done = true;
  const std::pair<USHORT, std::function<void(WinPicture&)>> pictures[] = {
      {3008, [](WinPicture& p) {  // Create: a page with a plus
         Page(p);
         p.Pen(kGreen, 2.2);
         // Both strokes cross at 10,10, the middle of the sheet.
         p.Line(PicPoint{10, 6}, PicPoint{10, 14});
         p.Line(PicPoint{6, 10}, PicPoint{14, 10});
       }},
      {3009, [](WinPicture& p) {  // Shred: a page cut into strips
         p.Pen(kInk, 1.2);
         p.Brush(kPaper);
         p.Rect(PicRect{4.5, 2.5, 11, 7});
         p.Brush(PicColour{90, 90, 90});
         p.Rect(PicRect{2.5, 9.5, 15, 3});
         p.Pen(kInk, 1.4);
         // The strips start just under the bar, which ends at 12.5, and lean left: x = 6 gives a
         // line from 5.5,13 to 5,18.
         for (double x : {6.0, 9.0, 12.0, 15.0}) p.Line(PicPoint{x - 0.5, 13}, PicPoint{x - 1, 18});
       }},
      {3010, [](WinPicture& p) {  // Set flag: a pennant
         p.Pen(kInk, 1.6);
         p.Line(PicPoint{5, 2}, PicPoint{5, 18});
         p.NoPen();
         p.Brush(kRed);
         // The pennant starts at 5.8, the right edge of the pole: centre 5 plus half its 1.6 pen.
         p.Polygon({PicPoint{5.8, 2.5}, PicPoint{16, 6}, PicPoint{5.8, 10}});
       }},
      {3011, [](WinPicture& p) {  // Reconcile: a tick on a page
         Page(p);
         p.Pen(kGreen, 2.4, PicStroke::kSolid, PicCap::kRound);
         p.Polyline({PicPoint{6.5, 10}, PicPoint{9, 13.5}, PicPoint{14, 6}});
       }},
      {3012, [](WinPicture& p) {  // Search: a magnifier
         p.Pen(kInk, 2);
         p.Brush(PicColour{200, 225, 255});
         p.Ellipse(PicRect{3, 3, 10, 10});
         p.Pen(kInk, 3, PicStroke::kSolid, PicCap::kRound);
         // The lens has its centre at 8,8 and radius 5, so the handle begins just beyond its rim.
         p.Line(PicPoint{12, 12}, PicPoint{17, 17});
       }},
      {3013, [](WinPicture& p) {  // Forecast: a line going on upward
         p.Pen(kInk, 1);
         p.Line(PicPoint{2.5, 17.5}, PicPoint{17.5, 17.5});
         p.Line(PicPoint{2.5, 2.5}, PicPoint{2.5, 17.5});
         p.Pen(kBlue, 2);
         p.Polyline({PicPoint{4, 14}, PicPoint{8, 11}, PicPoint{11, 12}});
         p.Pen(kBlue, 2, PicStroke::kDotted);
         // Starts at 11,12, where the solid line ended, so the two read as one curve.
         p.Line(PicPoint{11, 12}, PicPoint{17, 5});
       }},
      {3014, [](WinPicture& p) {  // Print cheques: a printer with a slip
         p.Pen(kInk, 1.2);
         p.Brush(kPaper);
         p.Rect(PicRect{5.5, 2.5, 9, 6});
         p.Brush(PicColour{150, 150, 160});
         p.RoundedRect(PicRect{2.5, 8.5, 15, 6}, 1.5, 1.5);
         p.Brush(PicColour{210, 240, 210});
         // Drawn after the body, which reaches down to 14.5, so that the slip seems to come out of
         // it.
         p.Rect(PicRect{5.5, 12.5, 9, 5});
       }},
      {3015, [](WinPicture& p) {  // Reports: a page of lines
         Page(p);
         p.Pen(kBlue, 1.2);
         for (double y : {6.0, 9.0, 12.0, 15.0}) p.Line(PicPoint{6.5, y}, PicPoint{13.5, y});
       }},
      {3016, [](WinPicture& p) {  // Graphs: bars
         p.Pen(kInk, 1);
         const PicColour bars[] = {kBlue, kGreen, kRed};
         const double tops[] = {9, 4, 12};
         for (int i = 0; i < 3; ++i) {
           p.Brush(bars[i]);
           // The height is worked out from the top so that each bar stands on 17.5: the second has
           // top 4 and height 13.5. Steps of 5 with a width of 4 leave a gap of 1.
           p.Rect(PicRect{3.5 + i * 5, tops[i], 4, 17.5 - tops[i]});
         }
       }},
      {3017, [](WinPicture& p) {  // Colours: a palette
         p.Pen(kInk, 1);
         p.Brush(PicColour{235, 210, 160});
         p.Ellipse(PicRect{2, 3, 16, 14});
         const PicColour dots[] = {kRed, kGreen, kBlue, PicColour{240, 200, 0}};
         const PicPoint at[] = {PicPoint{6, 7}, PicPoint{10, 5.5}, PicPoint{14, 7.5}, PicPoint{13, 12}};
         // Colours and centres are paired by index, so both arrays must keep the same length as
         // the loop.
         for (int i = 0; i < 4; ++i) {
           p.Brush(dots[i]);
           p.Ellipse(at[i], 1.8, 1.8);
         }
       }},
      {3018, [](WinPicture& p) {  // Calculator: keys under a display
         p.Pen(kInk, 1.2);
         p.Brush(PicColour{220, 220, 225});
         p.RoundedRect(PicRect{4.5, 1.5, 11, 17}, 1.5, 1.5);
         p.Brush(PicColour{190, 220, 190});
         p.Rect(PicRect{6, 3, 8, 3.5});
         p.NoPen();
         p.Brush(kInk);
         // The last key spans 11.8 to 13.8 across and 14.5 to 16.5 down, inside the body.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 3; ++c) p.Rect(PicRect{6.2 + c * 2.8, 8.5 + r * 3, 2, 2});
       }},
      {3019, [](WinPicture& p) {  // Calendar: a month sheet
         p.Pen(kInk, 1.2);
         p.Brush(kPaper);
         p.Rect(PicRect{2.5, 3.5, 15, 14});
         p.Brush(kRed);
         p.Rect(PicRect{2.5, 3.5, 15, 4});
         p.Pen(kInk, 0.8);
         // Day marks begin at y = 10, below the red band that ends at 7.5.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 4; ++c) p.Point(PicPoint{5 + c * 3.3, 10 + r * 2.6});
       }},
  };
  for (const auto& [id, draw] : pictures) WinRegisterIcon(0, id, Picture(draw));
}
