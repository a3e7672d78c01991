// Layout of the book window: the notebook between the heading rows and the attribute
// toggles, the heading buttons in their rows, the balance panel at the bottom. The template
// gives every control its height; only positions and widths change here.
#include "common/WinPos.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "shared/profile/Profile.h"

namespace {
LONG P(USHORT id, int prop) { return Frame.Control(id)->GetProperty(prop); }
void Set(USHORT id, int prop, LONG v) { Frame.Control(id)->SetProperty(prop, v); }
LONG H(USHORT id) { return P(id, kPropHeight); }
LONG W(USHORT id) { return P(id, kPropWidth); }
}  // namespace

void FramePosWrite() {
  // A book whose start failed has no account whose settings could take its place.
  if (hFolder < 1 || hAccount < 1) return;
  SWP swp;
  if (!WinQueryWindowPos(Frame.Handle(), &swp)) return;
  if (swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE)) return;
  const auto bytes = WinPosValue{swp.x, swp.y, swp.cx, swp.cy}.encode();
  ProfileHandle ini{kSettingsProfile};
  PrfPutStruct(ini.get(), AccountApplication(hFolder, hAccount, ".settings"), "Pos", bytes.data(), 4, 4);
}

void FrameLayout() {
  if (Frame.Handle() == 0) return;
  const RECTL c = Frame.GetClientRect();
  LONG X = c.xLeft, Y = c.yBottom, Wd = c.xRight - c.xLeft, Ht = c.yTop - c.yBottom;
  // The bottom rows stand on the client's bottom edge whatever its height: status bar, the
  // attribute toggles above it, the balance panel above them in its frame.
  Set(kStatusBar, kPropY, Y);
  for (USHORT id : {kToggleTax, kToggleDeleted, kToggleCleared, kToggleVoided}) Set(id, kPropY, Y + H(kStatusBar));
  Set(kBalancePanel, kPropY, Y + H(kStatusBar) + H(kToggleTax) + 5);
  Y = Y + H(kToggleTax) + H(kStatusBar) + H(kBalancePanel) + 10;
  Ht = Ht - (H(kToolBar) + Y + H(kTwoRows) + 2);
  const LONG toolY = P(kToolBar, kPropY);
  Set(kTwoRows, kPropY, toolY - H(kTwoRows) - 2);
  Set(kDateChange, kPropY, P(kTwoRows, kPropY));
  Set(kDateChange, kPropX, P(kTwoRows, kPropX) + W(kTwoRows));
  const LONG headY = toolY - H(kHeadDate) - 2;
  for (USHORT id : {kHeadDate, kHeadNumber, kHeadPayee, kHeadDeposits, kHeadPayments, kHeadBalance}) Set(id, kPropY, headY);
  const LONG secondY = headY - H(kHeadCategory) - 1;
  const LONG third = (Wd - X) / 3;
  LONG x = X;
  for (USHORT id : {kHeadCategory, kHeadClass, kHeadMemo}) {
    Set(id, kPropY, secondY);
    Set(id, kPropX, x);
    Set(id, kPropWidth, third);
    x += third;
  }
  if (P(kTwoRows, kPropPressed) == 1) Ht -= H(kHeadCategory);
  if (hwndNotebook != 0) WinSetWindowPos(hwndNotebook, 0, X, Y, Wd, Ht, SWP_MOVE | SWP_SIZE);
  const LONG quarter = (Wd - X) / 4;
  x = X;
  for (USHORT id : {kToggleTax, kToggleDeleted, kToggleCleared, kToggleVoided}) {
    Set(id, kPropX, x);
    Set(id, kPropWidth, quarter);
    x += quarter;
  }
  X += 3;
  Set(kBalancePanel, kPropX, X);
  Set(kBalancePanel, kPropWidth, Wd - X - 8);
  FramePosWrite();
}
