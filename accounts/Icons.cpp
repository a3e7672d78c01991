// The editor's own icons: the six account types and the calculator, calendar and long
// description buttons. The program has no resource file, so it draws them once at start and
// registers them as icons of its own module.
#include <string>

#include "platform/pm/pmpicture.h"
#include "accounts/Accounts.h"

namespace {

constexpr int kSide = 32;

// A coloured tile with a short sign on it.
std::string Tile(PicColour colour, const char* sign) {
  WinPicture p(kSide, kSide, true);
  p.Pen(PicDarker(colour, 150));
  p.Brush(colour);
  p.RoundedRect(PicRect{2.5, 2.5, kSide - 5, kSide - 5}, 5, 5);
  p.Font(true, std::string(sign).size() > 1 ? 13 : 18);
  p.Pen(kPicWhite);
  p.Text(PicCells{0, 0, kSide, kSide}, sign);
  return p.Bytes();
}

std::string Calendar() {
  WinPicture p(kSide, kSide, false);
  p.Pen(PicColour{70, 70, 70});
  p.Brush(kPicWhite);
  p.Rect(PicCells{4, 5, 24, 23});
  p.Brush(PicColour{190, 40, 40});
  p.Rect(PicCells{4, 5, 24, 6});
  p.Brush(PicColour{90, 90, 90});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) p.Rect(PicCells{7 + col * 6, 14 + row * 5, 2, 2});
  return p.Bytes();
}

std::string Calculator() {
  WinPicture p(kSide, kSide, false);
  p.Pen(PicColour{64, 64, 64});
  p.Brush(PicColour{205, 205, 205});
  p.RoundedRect(PicCells{6, 3, 20, 26}, 3, 3);
  p.Brush(PicColour{200, 230, 200});
  p.Rect(PicCells{9, 6, 14, 6});
  p.Brush(PicColour{80, 80, 200});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) p.Rect(PicCells{9 + col * 5, 15 + row * 4, 3, 2});
  return p.Bytes();
}

std::string Page() {
  WinPicture p(kSide, kSide, false);
  p.Pen(PicColour{70, 70, 70});
  p.Brush(PicColour{255, 253, 220});
  p.Rect(PicCells{7, 3, 18, 26});
  for (int line = 0; line < 5; ++line) p.Line(PicPixel{10, 8 + line * 4}, PicPixel{22, 8 + line * 4});
  return p.Bytes();
}

}  // namespace

void AccountsIconsRegister() {
  WinRegisterIcon(0, kIconBank, Tile(PicColour{30, 90, 170}, "B"));
  WinRegisterIcon(0, kIconCreditCard, Tile(PicColour{180, 120, 20}, "CC"));
  WinRegisterIcon(0, kIconCash, Tile(PicColour{40, 140, 60}, "$"));
  WinRegisterIcon(0, kIconLiability, Tile(PicColour{170, 40, 40}, "L"));
  WinRegisterIcon(0, kIconAsset, Tile(PicColour{110, 60, 150}, "A"));
  WinRegisterIcon(0, kIconInvestment, Tile(PicColour{20, 130, 130}, "%"));
  WinRegisterIcon(0, kIconCalculator, Calculator());
  WinRegisterIcon(0, kIconCalendar, Calendar());
  WinRegisterIcon(0, kIconDescription, Page());
}
