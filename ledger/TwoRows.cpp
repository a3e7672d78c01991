// The Expand / shrink command: the whole book between one row per transaction and two, the
// second holding category, class and memo, with the second row of headings shown above.
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"

// Switches the layout both ways from the state in LedgerLayout.bTwoRows: headings, toggle button,
// notebook height and row height change together, then the flag flips. The list is frozen
// meanwhile and afterwards scrolled back to a remembered line.
void FrameM_ExpandClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  LONG keep = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)));
  const LONG sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
  if (sel >= 0) {
    short top = 0, bottom = 0, count = 0;
    LedgerVisibleLines(list, &top, &bottom, &count);
    // A selected line in view becomes the top line; otherwise the old top line is kept.
    if (sel >= top && sel <= bottom) keep = sel;
  }
  WinEnableWindowUpdate(list, FALSE);
  SWP nb;
  WinQueryWindowPos(hwndNotebook, &nb);
  _WINDOW* second[] = {Frame.Control(kHeadCategory), Frame.Control(kHeadClass), Frame.Control(kHeadMemo)};
  const LONG h = second[0]->GetProperty(kPropHeight);
  _WINDOW* toggle = Frame.Control(kTwoRows);
  if (!LedgerLayout.bTwoRows) {
    for (_WINDOW* w : second) w->Show(true);
    if (toggle->GetProperty(kPropPressed) != 1) toggle->SetProperty(kPropPressed, 1);
    // Window positions count from the bottom, so with y unchanged a lower height brings the top
    // edge down and frees room for the headings: 400 less 20 gives 380.
    nb.cy -= h;
    WinSendMsg(list, LM_SETITEMHEIGHT, static_cast<MPARAM>(2 * LedgerLayout.cyLine), 0);
  } else {
    for (_WINDOW* w : second) w->Show(false);
    if (toggle->GetProperty(kPropPressed) != 0) toggle->SetProperty(kPropPressed, 0);
    nb.cy += h;
    WinSendMsg(list, LM_SETITEMHEIGHT, static_cast<MPARAM>(LedgerLayout.cyLine), 0);
  }
  WinSetWindowPos(hwndNotebook, 0, nb.x, nb.y, nb.cx, std::max<LONG>(nb.cy, 0), SWP_SIZE);
  LedgerLayout.bTwoRows = LedgerLayout.bTwoRows ? 0 : 1;
  WinShowWindow(list, TRUE);
  if (keep >= 0) WinSendMsg(list, LM_SETTOPINDEX, static_cast<MPARAM>(keep), 0);
  // The flag has flipped by now, so this means just shrunk. Sort keys 3 to 5 belong to the
  // headings now hidden, so the page goes back to date order.
  if (!LedgerLayout.bTwoRows && p.page->sSort >= 3 && p.page->sSort <= 5) {
    ButtonSetPressed(kHeadDate, true);
    for (USHORT id : {kHeadCategory, kHeadClass, kHeadMemo}) ButtonSetPressed(id, false);
    WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(kCmdSortDate, 0), 0);
  }
}
