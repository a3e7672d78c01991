// The library's icons: 1000 on the off key (a power sign) and 3000 of the frame (a small
// adding machine). The library has no resource file of its own, so it draws them once and
// registers them as icons of its module.
#include <string>

#include "platform/pm/pmpicture.h"
#include "calculator/Window.h"

namespace {

constexpr int kSide = 32;

std::string PowerPng() {
  WinPicture p(kSide, kSide, true);
  p.Pen(PicColour{176, 0, 0}, 3.5, PicStroke::kSolid, PicCap::kRound);
  p.Arc(PicRect{6, 7, 20, 20}, 120 * 16, 300 * 16);
  p.Line(PicPoint{16, 4}, PicPoint{16, 15});
  return p.Bytes();
}

std::string FramePng() {
  WinPicture p(kSide, kSide, false);
  p.Pen(PicColour{64, 64, 64});
  p.Brush(PicColour{205, 205, 205});
  p.RoundedRect(PicCells{4, 2, 24, 28}, 3, 3);
  p.Brush(kPicWhite);
  p.Rect(PicCells{7, 5, 18, 7});  // the tape
  p.Brush(PicColour{80, 80, 200});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) p.Rect(PicCells{7 + col * 6, 15 + row * 5, 4, 3});
  return p.Bytes();
}

}  // namespace

void CalcIconsRegister(HMODULE module) {
  WinRegisterIcon(module, kOffIcon, PowerPng());
  WinRegisterIcon(module, kCalcFrame, FramePng());
}
