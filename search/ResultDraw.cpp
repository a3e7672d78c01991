// The result list's lines: date, number, payee, amount and split mark in their columns, in
// the colours and styles of the line's state code.
#include "search/ResultDraw.h"

#include "balances/ListLines.h"
#include "platform/pm/pmgpi.h"
#include "search/ResultLines.h"
#include "search/Search.h"

namespace {

// Matches kResultLineMax, the longest line ResultLineText builds; the drawing buffer adds one byte
// for the terminating zero.
constexpr int kTextMax = 499;

struct Column {
  const HPS hps;
  const bool selected;
  const ResultLook look;
  // Fills the whole cell before the text, so an empty text still wipes what lay beneath. A column
  // squeezed to no width in a narrow list is skipped.
  void Draw(const String& text, LONG left, LONG right, const RECTL& line, ULONG align, LONG colour) const {
    if (right <= left) return;
    RECTL r{left, line.yBottom, right, line.yTop};
    const LONG back = selected ? look.selectedBack : CLR_WHITE;
    const LONG fore = selected ? CLR_WHITE : colour;
    ULONG flags = align | DT_VCENTER | DT_ERASERECT;
    if (look.struck) flags |= DT_STRIKEOUT;
    if (look.halftone) flags |= DT_HALFTONE;
    WinFillRect(hps, &r, back);
    WinDrawText(hps, text.Length(), text.c_str(), &r, fore, back, flags);
  }
};

}  // namespace

// An open record, like a code outside the enumeration, takes the default look. A selected cleared
// line comes out white on blue, an unselected one blue on white.
ResultLook ResultLookOf(short state) {
  switch (state) {
    case kStateCleared: return {CLR_BLUE, CLR_BLUE, false, false};
    case kStateDeleted: return {CLR_BLACK, CLR_DARKGRAY, true, false};
    case kStateClearedDeleted: return {CLR_BLUE, CLR_BLUE, true, false};
    case kStateVoided: return {CLR_DARKGREEN, CLR_DARKGREEN, false, false};
    case kStatePostdated: return {CLR_BLACK, CLR_DARKGRAY, false, true};
    case kStatePostdatedDeleted: return {CLR_BLACK, CLR_DARKGRAY, true, true};
    default: return {CLR_BLACK, CLR_DARKGRAY, false, false};
  }
}

bool ResultsMeasure(MRESULT* height) {
  const HWND list = WinWindowFromID(ReplHandle(), kResults);
  const HPS hps = WinGetPS(list);
  if (!hps) return false;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  // ResultsDraw places its columns by this width; while it is still 0, the date column has no
  // width and is skipped.
  Search().ResultLayout.lCharWidth = fm.lAveCharWidth;
  *height = static_cast<MRESULT>(fm.lMaxBaselineExt);
  return true;
}

MRESULT ResultsDraw(OWNERITEM* item) {
  char buffer[kTextMax + 1] = {};
  WinSendMsg(item->hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(item->idItem), sizeof buffer),
             reinterpret_cast<MPARAM>(buffer));
  _LBBOOKITEMS parts;
  ParseSubItemText(String(buffer), &parts);
  const ResultLayoutData& lay = Search().ResultLayout;
  const LONG cw = lay.lCharWidth;
  const RECTL& line = item->rclItem;
  WinFillRect(item->hps, &line, CLR_WHITE);
  const Column c{item->hps, item->fsState != 0, ResultLookOf(parts.sMark)};
  const LONG L = line.xLeft, R = line.xRight;
  // With cw 8, L 0, R 600, sNumberLen 4 and sAmountLen 9, the date ends at 104, the number at 160,
  // the split mark spans 416 to 496 and the amount 512 to 592.
  const LONG dateRight = L + 13 * cw;
  const LONG numberRight = dateRight + (lay.sNumberLen + 3) * cw;
  const LONG amountRight = R - cw, amountLeft = amountRight - (lay.sAmountLen + 1) * cw;
  const LONG splitRight = amountLeft - 2 * cw, splitLeft = splitRight - (lay.sAmountLen + 1) * cw;
  // A transfer's payee stands out while the line is not selected.
  const LONG payeeColour = GuiStrLeft(parts.szPayee, 2) == String(">>") ? CLR_DARKCYAN : c.look.text;
  c.Draw(parts.szDate, L, dateRight, line, DT_LEFT, c.look.text);
  c.Draw(parts.szNumber, dateRight, numberRight, line, DT_LEFT, c.look.text);
  // The payee may run under the two right-hand columns, so it must be drawn before them: their
  // fills cut off a long name.
  c.Draw(parts.szPayee, numberRight, R - 3, line, DT_LEFT, payeeColour);
  c.Draw(parts.szAmount, amountLeft, amountRight, line, DT_RIGHT, c.look.text);
  // szBalance carries the split mark in a result line, not a balance.
  c.Draw(parts.szBalance, splitLeft, splitRight, line, DT_RIGHT, c.look.text);
  // Cleared only after Column has read the selection; equal states with the answer 1 keep the list
  // from inverting the finished line.
  item->fsState = item->fsStateOld = 0;
  return 1;
}
