// The address button's envelope, the test cheque's cheque and the test pattern's rulers,
// drawn at 32 by 32 pixels without smoothing so their colours stay whole.
#include "vouchers/Icons.h"

#include <string>

namespace {

constexpr PicColour kInk{40, 40, 60}, kPaper{250, 248, 240}, kLine{120, 120, 140};

// An envelope with a stamp in its top right corner and an address block in its middle.
std::string Envelope() {
  WinPicture p(32, 32, false);
  p.Fill(PicCells{2, 7, 28, 19}, kInk);
  p.Fill(PicCells{3, 8, 26, 17}, kPaper);
  p.Fill(PicCells{20, 9, 8, 7}, kStampRed);
  for (int y : {16, 19, 22}) p.Fill(PicCells{9, y, 12, 1}, kLine);
  return p.Bytes();
}

// A cheque: its green face, the payee and amount lines, the amount box and a signature.
std::string Cheque() {
  WinPicture p(32, 32, false);
  p.Fill(PicCells{1, 8, 30, 16}, kInk);
  p.Fill(PicCells{2, 9, 28, 14}, kChequeGreen);
  p.Fill(PicCells{4, 13, 15, 1}, kInk);
  p.Fill(PicCells{21, 11, 7, 4}, kPaper);
  p.Fill(PicCells{4, 17, 22, 1}, kLine);
  p.Pen(kInk);
  p.Line(PicPixel{17, 20}, PicPixel{20, 18});
  p.Line(PicPixel{20, 18}, PicPixel{22, 21});
  p.Line(PicPixel{22, 21}, PicPixel{26, 19});
  return p.Bytes();
}

// A page with a ruler along its top and one down its left edge, marked every few pixels.
std::string Rulers() {
  WinPicture p(32, 32, false);
  p.Fill(PicCells{3, 2, 26, 28}, kInk);
  p.Fill(PicCells{4, 3, 24, 26}, kPaper);
  p.Fill(PicCells{4, 3, 24, 5}, kRulerYellow);
  p.Fill(PicCells{4, 8, 5, 21}, kRulerYellow);
  for (int x = 6; x < 28; x += 3) p.Fill(PicCells{x, 3, 1, x % 2 ? 2 : 4}, kInk);
  for (int y = 11; y < 29; y += 3) p.Fill(PicCells{4, y, y % 2 ? 2 : 4, 1}, kInk);
  return p.Bytes();
}

}  // namespace

void VouchersIconsRegister() {
  WinRegisterIcon(0, kIconAddress, Envelope());
  WinRegisterIcon(0, kIconTestCheque, Cheque());
  WinRegisterIcon(0, kIconTestPattern, Rulers());
}
