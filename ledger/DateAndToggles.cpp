// The date button, which moves the selected transactions to a date picked in the calendar,
// and the Tax, Deleted, Cleared and Voided toggles, which write their states into the
// selected transactions.
#include "common/CommonWindows.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

// Rewrites stored records for the lines selected on the ledger page being shown. Both the date
// path and the toggle path walk the selection once to count it, ask the user with that count, then
// open a BookSet and walk it again, reading each record, changing a few fields and writing it
// back. Lines whose sFlag is -2 or lower are not written. The timer is held off during the writes,
// and the toggles' result decides whether the clicked button keeps its new state.
bool Running(const Thread& t) { return t && t.IsRunning(); }
HWND Button(USHORT id) { return WinWindowFromID(Frame.Handle(), id); }
bool Pressed(USHORT id) { return WinSendMsg(Button(id), BM_QUERYCHECK, 0, 0) != 0; }

// Steps through the selection: a negative index asks for the first selected line, any other for
// the next one after it. The cast to SHORT turns the list's "none" answer into -1, which ends the
// callers' loops.
LONG Selected(HWND list, LONG after) {
  const USHORT from = after < 0 ? static_cast<USHORT>(LIT_FIRST) : static_cast<USHORT>(after);
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(from), 0)));
}

bool AskYes(std::int32_t text, int count) {
  const String q = StrFromTable(text) + " (" + GuiStr(count) + ")?";
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), q.c_str(), "Quondar", 0,
                       MB_YESNO | MB_QUERY | MB_MOVEABLE) == MBID_YES;
}

// The button has already flipped when the click arrives, so the state before it is the opposite of
// what Pressed reads now. A result of 1 means nothing was written, and the button is put back.
void Toggle(USHORT id) {
  const bool before = !Pressed(id);
  TimerEnable(0);
  if (LedgerAttribToggle() == 1) WinSendMsg(Button(id), BM_SETCHECK, before ? 1 : 0, 0);
  TimerEnable(1);
}

}  // namespace

void FrameM_DateChangeClick() {
  double start = GuiNow();
  WinEnableWindow(Button(kDateChange), FALSE);
  PageOnShow p;
  const bool page = LedgerPageOnShow(&p);
  const HWND list = page ? ListOf(p.page) : 0;
  int count = 0;
  if (list != 0) {
    const LONG first = Selected(list, -1);
    if (first >= 0)
      if (_LEDGERLINE* l = LineOf(list, first)) start = l->rDate;
    for (LONG i = first; i >= 0; i = Selected(list, i))
      if (_LEDGERLINE* l = LineOf(list, i); l && l->sFlag >= -1) ++count;
  }
  short y = static_cast<short>(GuiYear(start)), m = static_cast<short>(GuiMonth(start)), d = static_cast<short>(GuiDay(start));
  CalendarPickDate(&Frame, &y, &m, &d, static_cast<std::int32_t>(hwndHelp));
  const double picked = GuiDateTime(y, m, d);
  if (picked != start && list != 0 && count > 0 && AskYes(929, count)) {
    TimerEnable(0);
    {
      // The inner block closes the set before the timer is started again.
      BookSet set;
      if (set.rc() == 0) {
        for (LONG i = Selected(list, -1); i >= 0; i = Selected(list, i)) {
          _LEDGERLINE* l = LineOf(list, i);
          if (!l || l->sFlag < -1) continue;
          _REC r;
          r.lhRec = l->lhRec;
          r.hAccount = hAccount;
          // The record is read first so that the write changes its date and keeps its other
          // fields.
          if (RecordRead(set.file(), set.info(), hFolder, &r) != 0) continue;
          r.sYear = y;
          r.sMonth = m;
          r.sDay = d;
          RecordWrite(set.file(), set.info(), set.profile(), hFolder, &r, 1);
        }
      }
    }
    TimerEnable(1);
  }
  WinSendMsg(Button(kDateChange), BM_SETCHECK, 0, 0);
  WinEnableWindow(Button(kDateChange), TRUE);
}

void FrameM_TaxToggleClick() { Toggle(kToggleTax); }
void FrameM_DeletedToggleClick() { Toggle(kToggleDeleted); }
void FrameM_ClearedToggleClick() { Toggle(kToggleCleared); }
void FrameM_VoidedToggleClick() { Toggle(kToggleVoided); }

short LedgerAttribToggle() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return 1;
  if (Running(ThreadRecsLoad) || Running(ThreadUpdates)) return 1;
  const HWND list = ListOf(p.page);
  int count = 0;
  for (LONG i = Selected(list, -1); i >= 0; i = Selected(list, i)) ++count;
  if (!AskYes(930, count)) return 1;
  BookSet set;
  if (set.rc() != 0) return 1;
  CurAccount.hAccount = hAccount;
  // All four states go into every record written, whichever button was clicked: a click on Tax
  // also writes Deleted, Cleared and Voided as they stand.
  const short tax = Pressed(kToggleTax), deleted = Pressed(kToggleDeleted);
  const short cleared = Pressed(kToggleCleared), voided = Pressed(kToggleVoided);
  WinEnableWindowUpdate(list, FALSE);
  double earliest = 0;
  _REC rec;
  for (LONG i = Selected(list, -1); i >= 0; i = Selected(list, i)) {
    _LEDGERLINE* l = LineOf(list, i);
    if (!l || l->sFlag <= -2) continue;
    rec.lhRec = l->lhRec;
    rec.hAccount = hAccount;
    if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) break;
    rec.bTax = tax;
    rec.bDeleted = deleted;
    rec.bCleared = cleared;
    rec.bVoid = voided;
    // The line on screen takes the new states only after its record is written, so the list
    // doesn't show a change the files lack.
    if (RecordWrite(set.file(), set.info(), set.profile(), hFolder, &rec, 1) != 0) continue;
    l->bTax = tax;
    l->bDeleted = deleted;
    l->bCleared = cleared;
    l->bVoid = voided;
    const double d = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
    // Zero means no date yet. Records of 10 May, 3 May and 20 May leave 3 May.
    if (earliest == 0 || d < earliest) earliest = d;
    SplitsFollowParent(set, rec);
  }
  WinEnableWindowUpdate(list, TRUE);
  SumFromEarliest(set, earliest, "LedgerAttribToggle");
  AccountRead(set.cache(), hFolder, &CurAccount);
  Frame.SetProperty(kPropPointer, SPTR_ARROW);
  return 0;
}
