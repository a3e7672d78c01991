// The book's side of the transaction editor: Create, Edit and the statement imports open it
// in this process, and the editor's readiness for records is answered with the selected lines.
// The Records menu's items are enabled by the selection each time the menu opens.
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "posting/Posting.h"

namespace {

// Opens the transaction editor for this book and hands it the selected records. Create and the
// imports go through TransInvokeFromBook, while Edit raises bEditPending first; RecordsSendToEdit
// later passes the record handles over and clears that flag. Around each opening, the Create and
// Edit commands are switched off until TransInvoke returns. RecordsMenuInit works separately,
// deriving the menu's state from the same selection.
void EditCommandsEnable(bool on) {
  WinEnableWindow(WinWindowFromID(WinWindowFromID(Frame.Handle(), kToolBar), kToolFirst), on);
  MenuItemSetEnabled(kCmdCreate, on);
  MenuItemSetEnabled(kCmdEdit, on);
}

LONG NextSelected(HWND list, LONG from) {
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(from)), 0)));
}

}  // namespace

void TransInvokeFromBook(short mode) {
  EditCommandsEnable(false);
  TransInvoke(hFolder, hAccount, mode, GuiGetFont(&Frame), &Frame, static_cast<std::int32_t>(hwndHelp),
              static_cast<std::int32_t>(Frame.Handle()));
  EditCommandsEnable(true);
}

// Each way out clears bEditPending, including the one with no page showing, so no request stays
// open.
void RecordsSendToEdit() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) {
    bEditPending = 0;
    return;
  }
  Frame.SetProperty(kPropPointer, SPTR_WAIT);
  const HWND list = ListOf(p.page);
  for (LONG i = NextSelected(list, LIT_FIRST); i >= 0; i = NextSelected(list, i)) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line || line->lhRec < 1 || line->sFlag <= -2) continue;
    // A nonzero answer ends the handing over; the pointer and the flag are still reset below.
    if (RecordReceiveEdit(hFolder, hAccount, line->lhRec) != 0) break;
  }
  Frame.SetProperty(kPropPointer, SPTR_ARROW);
  bEditPending = 0;
}

void FrameM_CreateClick() { TransInvokeFromBook(kTransNew); }

void FrameM_EditClick() {
  // Raised before the call, so it is already set if the editor reports ready while TransInvoke is
  // running.
  bEditPending = 1;
  EditCommandsEnable(false);
  TransInvoke(hFolder, hAccount, kTransEdit, LedgerFont, &Frame, static_cast<std::int32_t>(hwndHelp),
              static_cast<std::int32_t>(Frame.Handle()));
  EditCommandsEnable(true);
}

void FrameM_ImportOFXClick() { TransInvokeFromBook(kTransImportOfx); }
void FrameM_ImportQIFClick() { TransInvokeFromBook(kTransImportQif); }

void RecordsMenuInit() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  int n = 0;
  // Each flag means at least one selected line has the property, not all of them.
  bool split = false, hidden = false, bracket = false, transfer = false;
  for (LONG i = NextSelected(list, LIT_FIRST); i >= 0; i = NextSelected(list, i)) {
    ++n;
    if (_LEDGERLINE* line = LineOf(list, i)) {
      split = split || line->lSplit == -1;
      hidden = hidden || line->sFlag <= -2;
      bracket = bracket || line->szCategory[0] == '[';
      transfer = transfer || (line->szPayee[0] == '>' && line->szPayee[1] == '>');
    }
  }
  auto set = [](USHORT id, bool on) { MenuItemSetEnabled(id, on); };
  // One hidden line enables 2046 but not 2042, 2043, 2045 or kMenuRecall; two selected lines
  // enable 2042, hidden or not.
  const bool one = n == 1;
  for (USHORT id : {kCmdEdit, USHORT(2041), USHORT(2047), USHORT(2040)}) set(id, n > 0);
  set(2042, n > 1 || (one && !hidden));
  set(kMenuRecall, one && !hidden);
  // With nothing selected, 2038 keeps its earlier state.
  if (n > 0) set(2038, !bracket);
  set(2044, one && transfer);
  set(2043, one && !hidden && !split);
  set(2045, one && !hidden);
  set(2046, one && hidden);
}
