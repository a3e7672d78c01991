// Small commands of the book window: first and last line, the statement imports, the
// two-row toggle, the hidden record-number button, and the end of the window.
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "shared/help/HelpHook.h"

void FrameM_FirstLineClick() { LedgerGoToMonth(0); }
void FrameM_LastLineClick() { LedgerGoToMonth(13); }

// The two-row toggle button gives the Expand / shrink command.
void FrameM_ExpandToggleClick() { FrameM_ExpandClick(); }

void FrameM_ShowIDClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  const LONG sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
  std::int32_t handle = 0;
  if (sel >= 0)
    if (_LEDGERLINE* line = LineOf(list, sel)) handle = line->lhRec;
  const String text = String("Record ID == ") + GuiStr(handle);
  WinMessageBox(HWND_DESKTOP, Frame.Handle(), text.c_str(), "Debug", 0, MB_OK | MB_NOICON | MB_MOVEABLE);
}

void FrameDestroy() { WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0); }
