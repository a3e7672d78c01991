// Commands that rewrite one field of the selected records: the transfer mark, flags, hiding
// and showing, and the link to a postdated item. The chooser and the dialogs answer with a
// message; the writers here then rewrite the records, and the journal pass shows them.
#include "balances/Balances.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "posting/Posting.h"
#include "posting/Settings.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }

// The record set of the account, open for one command.
struct Set : BookSet {
  void AccountReread() { ReadAccount(&CurAccount); }
};

LONG NextSelected(HWND list, LONG after) {
  const USHORT from = after < 0 ? static_cast<USHORT>(LIT_FIRST) : static_cast<USHORT>(after);
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(from), 0)));
}

// The first selected line of the page on show, hidden or not.
_LEDGERLINE* FirstSelectedLine() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return nullptr;
  const HWND list = ListOf(p.page);
  const LONG sel = NextSelected(list, -1);
  return sel >= 0 ? LineOf(list, sel) : nullptr;
}

void Busy(bool on) {
  Frame.SetProperty(kPropPointer, on ? SPTR_WAIT : SPTR_ARROW);
  TimerEnable(on ? 0 : 1);
}

// Writes flag into the selected records. showOnly (below -1): a hidden record is rewritten
// only when it was hidden under that very key.
void FlagWrite(short flag, short includeHidden, short showOnly) {
  if (flag == -1) return;
  Set set;
  if (!set.IsOpen()) return;
  Busy(true);
  CurAccount.hAccount = hAccount;
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) {
    Busy(false);
    return;
  }
  const HWND list = ListOf(p.page);
  for (LONG i = NextSelected(list, -1); i >= 0; i = NextSelected(list, i)) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line) continue;
    if (line->sFlag <= -2 && (includeHidden != 1 || (showOnly <= -2 && line->sFlag != showOnly))) continue;
    _REC r;
    r.hAccount = hAccount;
    r.lhRec = line->lhRec;
    if (RecordRead(set.file(), set.info(), hFolder, &r) != 0) continue;
    r.sFlag = flag;
    const short rc = RecordWrite(set.file(), set.info(), set.profile(), hFolder, &r, 1);
    if (rc != 0) {
      errorlog(String("FrameM_FlagClick : RecordWrite = ") + GuiStr(rc));
      const ULONG answer = WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(81).c_str(), "Quondar", kHelpErrors,
                                         MB_YESNO | MB_HELP | MB_ERROR | MB_MOVEABLE);
      if (answer == MBID_NO) break;
      continue;
    }
    line->sFlag = flag;
    // Split lines get no journal entry: set the item text again so that the list redraws it.
    if (line->lSplit == -1) {
      char text[257] = {};
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), 256), reinterpret_cast<MPARAM>(text));
      WinSendMsg(list, LM_SETITEMTEXT, static_cast<MPARAM>(i), reinterpret_cast<MPARAM>(text));
    }
  }
  set.AccountReread();
  Busy(false);
}

}  // namespace

void FrameM_FlagClick(short flag, short includeHidden) { FlagWrite(flag, includeHidden, 0); }

void LedgerRecordPostSet(std::int32_t hPost) {
  _LEDGERLINE* line = FirstSelectedLine();
  if (!line) return;
  _REC r;
  r.hAccount = hAccount;
  r.lhRec = line->lhRec;
  Set set;
  if (!set.IsOpen()) return;
  if (RecordRead(set.file(), set.info(), hFolder, &r) != 0) return;
  r.hPost = hPost;
  if (RecordWrite(set.file(), set.info(), set.profile(), hFolder, &r, 1) == 0)
    AccountSum(set.file(), set.info(), set.profile(), hFolder, &r);
}

void FrameM_ClearXferClick() {
  _LEDGERLINE* line = FirstSelectedLine();
  if (!line) return;
  Set set;
  if (!set.IsOpen()) return;
  CurAccount.hAccount = hAccount;
  _REC r;
  r.hAccount = hAccount;
  r.lhRec = line->lhRec;
  if (RecordRead(set.file(), set.info(), hFolder, &r) != 0) return;
  const std::string payee = RecText(r.szPayee).str();
  if (payee.rfind(">>", 0) == 0) RecSetText(r.szPayee, String(payee.substr(2)));
  // Without the mirror: the other account's record keeps its own particulars.
  const short rc = RecordWrite(set.file(), set.info(), set.profile(), hFolder, &r, 0);
  set.AccountReread();
  if (rc != 0) {
    errorlog(String("FrameM_ClearXferClick : RecordWrite = ") + GuiStr(rc));
    WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(16).c_str(), "Quondar", kHelpErrors,
                  MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
  }
}

void FrameM_SetFlagClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  RecordSetFlag(static_cast<std::int32_t>(Frame.Handle()), static_cast<std::int32_t>(hwndHelp));
}

void FrameM_HideClick() {
  const short value = RecordLock(&Frame, static_cast<std::int32_t>(hwndHelp));
  if (value < -1) FrameM_FlagClick(value, 0);
}

void FrameM_ShowClick() {
  _LEDGERLINE* line = FirstSelectedLine();
  if (!line) return;
  const short value = RecordUnlock(&Frame, static_cast<std::int32_t>(hwndHelp));
  if (value != 0 && value == line->sFlag) {
    // Only the records hidden under the key given come back; others hidden under another
    // key stay hidden.
    FlagWrite(0, 1, value);
    return;
  }
  WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(919).c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void FrameM_PostdateClick() {
  _LEDGERLINE* line = FirstSelectedLine();
  if (!line || line->sFlag < -1) return;
  _REC r;
  r.hAccount = hAccount;
  r.lhRec = line->lhRec;
  {
    Set set;
    if (!set.IsOpen()) return;
    if (RecordRead(set.file(), set.info(), hFolder, &r) != 0) return;
  }
  const std::string payee = RecText(r.szPayee).str();
  const auto last = payee.find_last_not_of(' ');
  const auto first = payee.find_first_not_of(' ');
  const String name = first == std::string::npos ? String("") : String(payee.substr(first, last - first + 1));
  PostFromBook(hFolder, r.sYear, r.sMonth, r.sDay, name, &Frame, LedgerFont, static_cast<std::int32_t>(Frame.Handle()),
               static_cast<std::int32_t>(hwndHelp));
}
