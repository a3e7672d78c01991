// The library's own icon 1000, the calendar that the forecast and range dialogs show on their
// date buttons. The library has no resource file of its own, so it draws the picture once
// and registers it as an icon of its module.
#include <string>

#include "platform/pm/pmpicture.h"
#include "balances/Windows.h"

namespace {

std::string CalendarPng() {
  constexpr int kSide = 16;
  WinPicture p(kSide, kSide, false);
  p.Pen(PicColour{64, 64, 64});
  p.Brush(kPicWhite);
  p.Rect(PicCells{1, 2, kSide - 3, kSide - 4});  // the page
  p.Fill(PicCells{2, 3, kSide - 4, 3}, PicColour{192, 0, 0});  // its top band
  p.Pen(PicColour{96, 96, 96});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) p.Point(PicPixel{3 + col * 3, 8 + row * 2});  // the days
  return p.Bytes();
}

}  // namespace

void IconsRegister(HMODULE module) { WinRegisterIcon(module, kCalendarIcon, CalendarPng()); }

void CalendarButtonImage(HWND dlg, USHORT id) {
  WinSendDlgItemMsg(dlg, id, PBM_SETIMAGE, static_cast<MPARAM>(WinLoadPointer(HWND_DESKTOP, BalancesModuleHandle(), kCalendarIcon)), 0);
}
