// The owner drawing of the two lists: columns sized from the widest texts listed so far,
// amounts right-aligned, a selected line in white on dark grey, and at the line's left a
// credit or debit sign (list 3005) or the check mark of a marked transaction (list 3015).
#include "balances/Balances.h"
#include "match/Reconcile.h"

namespace {

void TextIn(HPS hps, const String& text, LONG left, LONG right, const RECTL& line, ULONG align, LONG fore,
            LONG back) {
  RECTL r{left, line.yBottom, right, line.yTop};
  if (r.xRight <= r.xLeft) return;
  WinDrawText(hps, text.Length(), text.c_str(), &r, fore, back, align | DT_VCENTER | DT_ERASERECT);
}

// The system's menu check mark, made once: each making keeps a picture of its own.
HBITMAP CheckMark() {
  static const HBITMAP check = WinGetSysBitmap(HWND_DESKTOP, SBMP_MENUCHECK);
  return check;
}

}  // namespace

MRESULT RecListMeasure(HWND list) {
  const HPS hps = list ? WinGetPS(list) : 0;
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  Rec().RecListLayout.lAveCharWidth = fm.lAveCharWidth;
  LONG height = fm.lMaxBaselineExt;
  BITMAPINFOHEADER2 info;
  info.cbFix = sizeof info;
  if (const HBITMAP check = CheckMark(); check && GpiQueryBitmapInfoHeader(check, &info))
    height = std::max<LONG>(height, static_cast<LONG>(info.cy));
  return static_cast<MRESULT>(height > 0 ? height : 12);
}

MRESULT RecListDraw(USHORT id, OWNERITEM* oi) {
  const RECTL& line = oi->rclItem;
  _LBBOOKITEMS item;
  if (id == kUncleared) {
    ParseSubItemText(String(WinQueryLboxItemString(oi->hwnd, oi->idItem)), &item);
  } else if (RecItemFormat(static_cast<short>(oi->idItem), &item) != 0) {
    item = _LBBOOKITEMS{};
  }
  WinFillRect(oi->hps, &line, CLR_WHITE);
  const RecListWidths& w = Rec().RecListLayout;
  const LONG ch = w.lAveCharWidth > 0 ? w.lAveCharWidth : 6;
  const LONG sixteenth = (line.xRight - line.xLeft) / 16;
  const LONG L = line.xLeft + sixteenth, R = line.xRight - 3;
  const bool selected = oi->fsState != 0;
  const LONG fore = selected ? CLR_WHITE : CLR_BLACK, back = selected ? CLR_DARKGRAY : CLR_WHITE;
  if (id == kItems) {
    TextIn(oi->hps, item.szPayee, L + 10, R, line, DT_LEFT, fore, back);
  } else {
    const LONG numberLeft = L + 13 * ch, payeeLeft = numberLeft + (w.sNumberWidth + 3) * ch;
    TextIn(oi->hps, item.szDate, L, numberLeft, line, DT_LEFT, fore, back);
    TextIn(oi->hps, item.szNumber, numberLeft, payeeLeft, line, DT_LEFT, fore, back);
    TextIn(oi->hps, item.szPayee, payeeLeft, R, line, DT_LEFT, fore, back);
  }
  TextIn(oi->hps, item.szAmount, R - (w.sAmountWidth + 3) * ch, R, line, DT_RIGHT, fore, back);
  if (id == kItems) {
    // A debit (type 1) and a credit item: their signs at the line's lower left.
    TextIn(oi->hps, item.sMark == 1 ? "-" : "+", line.xLeft, L + 8, line, DT_CENTER, CLR_BLACK, CLR_WHITE);
  } else if (item.sMark == 1) {
    const RECTL box{line.xLeft, line.yBottom, line.xLeft + sixteenth, line.yTop};
    if (const HBITMAP check = CheckMark()) DrawBitmapCentred(oi->hps, check, &box);
  }
  oi->fsState = oi->fsStateOld = 0;  // drawn: the system does not invert the line again
  return TRUE;
}
