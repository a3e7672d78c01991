// The owner drawing of the queued-cheques list: the cheque number, the payee and the amount
// right-aligned over the payee's end, a selected line in white on dark grey, and the menu
// check mark left of the number once the cheque has been printed in this run.
#include <algorithm>

#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/QueueLine.h"
#include "platform/pm/pmwin.h"

namespace {

void Column(HPS hps, const String& text, LONG left, LONG right, const RECTL& line, ULONG align, LONG fore,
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

bool CheckMarkSize(LONG* width, LONG* height) {
  BITMAPINFOHEADER2 info;
  info.cbFix = sizeof info;
  const HBITMAP check = CheckMark();
  if (!check || !GpiQueryBitmapInfoHeader(check, &info)) return false;
  *width = static_cast<LONG>(info.cx);
  *height = static_cast<LONG>(info.cy);
  return true;
}

void CheckMarkIn(HPS hps, LONG left, LONG right, const RECTL& line) {
  LONG width = 0, height = 0;
  if (!CheckMarkSize(&width, &height)) return;
  POINTL at{left + (right - left - width) / 2, line.yBottom + (line.yTop - line.yBottom - height) / 2};
  WinDrawBitmap(hps, CheckMark(), nullptr, &at, 0, 0, DBM_IMAGEATTRS);
}

}  // namespace

MRESULT QueueListMeasure(HWND list) {
  const HPS hps = list ? WinGetPS(list) : 0;
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  ChequeState().columns.charWidth = fm.lAveCharWidth;
  ULONG height = static_cast<ULONG>(fm.lMaxBaselineExt);
  LONG checkWidth = 0, checkHeight = 0;
  if (CheckMarkSize(&checkWidth, &checkHeight)) height = std::max(height, static_cast<ULONG>(checkHeight));
  return static_cast<MRESULT>(height > 0 ? height : 12);
}

MRESULT QueueListDraw(OWNERITEM* oi) {
  const RECTL& line = oi->rclItem;
  _QUEUELINE q;
  QueueLineSplit(String(WinQueryLboxItemString(oi->hwnd, oi->idItem)), &q);
  WinFillRect(oi->hps, &line, CLR_WHITE);
  const QueueColumns& c = ChequeState().columns;
  const LONG ch = c.charWidth > 0 ? c.charWidth.load() : 6;
  const LONG L = line.xLeft, R = line.xRight;
  const LONG numberLeft = L + (R - L) / 16, payeeLeft = numberLeft + (c.numberWidth + 3) * ch;
  const bool selected = oi->fsState != 0;
  const LONG fore = selected ? CLR_WHITE : CLR_BLACK, back = selected ? CLR_DARKGRAY : CLR_WHITE;
  Column(oi->hps, q.szCheque, numberLeft, payeeLeft, line, DT_LEFT, fore, back);
  Column(oi->hps, q.szPayee, payeeLeft, R, line, DT_LEFT, fore, back);
  Column(oi->hps, q.szAmount, R - ch - (c.amountWidth + 1) * ch, R - ch, line, DT_RIGHT, fore, back);
  if (q.sPrinted == 1) CheckMarkIn(oi->hps, L, numberLeft, line);
  oi->fsState = oi->fsStateOld = 0;  // drawn: the system does not invert the line again
  return TRUE;
}
