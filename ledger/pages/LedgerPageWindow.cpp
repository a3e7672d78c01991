// The year page window (class "Ledger"): it holds the page's list box and its page record,
// frees both at its end, and draws the lines in plain columns until the ledger's full line
// drawing (rules, marks, flags, two rows) takes that over.
#include <cstring>

#include "common/Amounts.h"
#include "ledger/pages/Ledger.h"
#include "ledger/window/Book.h"
#include "platform/gui/core/Scaled.h"
#include "platform/pm/pmgpi.h"

namespace {

constexpr LONG kTopMargin = 25;  // room above the list for the page's own drawing

// Runs again on a repeated WM_DESTROY, when the window pointer is already null and the early
// return prevents a second delete.
void PageFree(HWND hwnd) {
  _LEDGERPAGE* page = LedgerPageOfWindow(hwnd);
  if (!page) return;
  // Cleared first: the window's real end sends WM_DESTROY again after the book's own.
  WinSetWindowPtr(hwnd, 0, nullptr);
  // The list handle is kept in the page, so the lines are emptied before the page is deleted.
  // WinIsWindow covers a list box that has already gone.
  if (const HWND list = ListOf(page); list != 0 && WinIsWindow(0, list)) LedgerListEmpty(list);
  delete page;
}

void Text(HPS hps, const char* t, LONG x, LONG right, LONG bottom, LONG top, LONG colour, ULONG align) {
  RECTL r{x, bottom, right, top};
  WinDrawText(hps, static_cast<LONG>(std::strlen(t)), t, &r, colour, 0, align | DT_VCENTER);
}

// Returns TRUE so that the list box takes the item as drawn, even for a handle without a line,
// which gets only its background.
MRESULT DrawLine(OWNERITEM* item) {
  const _LEDGERLINE* line = LineFromHandle(item->hItem);
  const bool selected = item->fsState != 0;
  const LedgerColours& c = LedgerColoursInUse;
  LONG back = c[(item->idItem % 2) == 0 ? kColourBackground : kColourSecondary];
  LONG fore = c[kColourText];
  // Later tests win: a line both cleared and voided is drawn in the voided colour.
  if (line && line->bCleared) fore = c[kColourCleared];
  if (line && line->bVoid) fore = c[kColourVoided];
  if (selected) std::swap(back, fore);
  // Switches the presentation space to RGB, so the values in the colour table are taken as colours
  // and not as indices.
  GpiCreateLogColorTable(item->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(item->hps, &item->rclItem, back);
  // Both states are zeroed to tell the list box that the selection is already drawn; otherwise it
  // would invert the row once more.
  item->fsState = item->fsStateOld = 0;
  if (!line) return TRUE;
  const LONG cx = LedgerLayout.cxChar > 0 ? LedgerLayout.cxChar : 7;
  const LONG b = item->rclItem.yBottom, t = item->rclItem.yTop;
  LONG x = item->rclItem.xLeft + cx / 2;
  // Each column is one character wider than its text, and the text stops half a character short of
  // the next. With cx 7 the date takes (11 + 1) * 7 = 84, its right edge is x + 81 and the next
  // column begins at x + 84.
  auto column = [&](const char* text, LONG chars, ULONG align, LONG colour) {
    const LONG w = (chars + 1) * cx;
    Text(item->hps, text, x, x + w - cx / 2, b, t, colour, align);
    x += w;
  };
  const String amount = ScaledToDollar(GuiVal(line->szAmount), 1);
  const String balance = ScaledToDollar(GuiVal(line->szBalance), 1);
  LONG balanceColour = fore;
  // A selected row keeps the swapped colour, since the deficit colour is meant for the normal
  // background.
  if (!selected && GuiVal(line->szBalance) < Scaled(0)) balanceColour = c[kColourDeficit];
  column(line->szDate, 11, DT_LEFT, fore);
  column(line->szNumber, std::max<LONG>(LedgerLayout.cchNumber, 4), DT_LEFT, fore);
  column(line->szPayee, std::max<LONG>(LedgerLayout.cchPayee, 12), DT_LEFT, fore);
  column(amount.c_str(), std::max<LONG>(LedgerLayout.cchAmount + 1, 8), DT_RIGHT, fore);
  column(balance.c_str(), std::max<LONG>(LedgerLayout.cchBalance + 1, 8), DT_RIGHT, balanceColour);
  column(line->szCategory, std::max<LONG>(LedgerLayout.cchCategory, 8), DT_LEFT, fore);
  return TRUE;
}

}  // namespace

MRESULT Ledger(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SIZE: {
      if (_LEDGERPAGE* page = LedgerPageOfWindow(hwnd); page && page->hwndList != 0) {
        const LONG cx = static_cast<SHORT>(SHORT1FROMMP(mp2)), cy = static_cast<SHORT>(SHORT2FROMMP(mp2));
        // Window coordinates start at the bottom, so a list at 0,0 leaves the margin at the top: a
        // page 400 high gets a list of 375. A page lower than the margin gets height 0, not a
        // negative one.
        WinSetWindowPos(ListOf(page), 0, 0, 0, cx, std::max<LONG>(cy - kTopMargin, 0), SWP_MOVE | SWP_SIZE);
      }
      return 0;
    }
    case WM_MEASUREITEM: return static_cast<MRESULT>(LedgerLayout.cyLine > 0 ? LedgerLayout.cyLine + 2 : 16);
    case WM_DRAWITEM: return DrawLine(reinterpret_cast<OWNERITEM*>(mp2));
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      GuiFillBackground(hwnd, hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_DESTROY: PageFree(hwnd); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
