// Shred: selected records not yet marked deleted are marked; records marked already are
// removed for good, after one question for the whole command.
#include <set>

#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

bool Running(const Thread& t) { return t && t.IsRunning(); }
void Pointer(LONG p) { Frame.SetProperty(kPropPointer, p); }
HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }

LONG Selected(HWND list, LONG after) {
  const USHORT from = after < 0 ? static_cast<USHORT>(LIT_FIRST) : static_cast<USHORT>(after);
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(from), 0)));
}

// Split lines are shown right under their transaction, so a shown split line on either side
// belongs to the same parent: while one stays, the parent keeps its split flag.
bool ShownSplit(HWND list, LONG i, LONG count) {
  if (i < 0 || i >= count) return false;
  const _LEDGERLINE* n = LineOf(list, i);
  return n && n->lSplit == -1;
}

ULONG Ask(std::int32_t text, ULONG icon) {
  return WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(text).c_str(), "Quondar", 0, MB_YESNO | icon | MB_MOVEABLE);
}

}  // namespace

void FrameM_ShredClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  if (Running(ThreadRecsLoad) || Running(ThreadUpdates)) return;
  CurAccount.hAccount = hAccount;
  BookSet set;
  if (!set.IsOpen()) return;
  const HWND list = ListOf(p.page);
  Pointer(SPTR_WAIT);
  WinEnableWindowUpdate(list, FALSE);
  LONG count = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  bool asked = false;
  double earliest = 0;
  // Records this command has marked, or failed to remove: the walk starts over after each
  // removal, and a record it has only just marked must not be taken for one to remove.
  std::set<std::int32_t> done;
  _REC rec;
  for (LONG i = Selected(list, -1); i >= 0;) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line || line->sFlag <= -2 || done.count(line->lhRec)) {
      i = Selected(list, i);
      continue;
    }
    const bool splitNeighbour = ShownSplit(list, i + 1, count) || ShownSplit(list, i - 1, count);
    rec.lhRec = line->lhRec;
    rec.hAccount = hAccount;
    short rc = RecordRead(set.file(), set.info(), hFolder, &rec);
    if (rc != 0) {
      errorlog(String("Frame.M_Shred.Click : RecordRead = ") + GuiStr(rc));
      break;
    }
    if (rec.bDeleted == 0) {
      if (RecordDelete(set.file(), set.info(), set.profile(), hFolder, &rec, kDeleteMark) == 0) {
        const double d = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
        if (earliest == 0 || earliest > d) earliest = d;
      }
      done.insert(line->lhRec);
      i = Selected(list, i);
      continue;
    }
    if (!asked) {
      Pointer(SPTR_ARROW);
      asked = true;
      if (Ask(515, MB_WARNING) != MBID_YES) break;
      Pointer(SPTR_WAIT);
    }
    const std::int32_t parent = rec.lhParent;
    rc = RecordDelete(set.file(), set.info(), set.profile(), hFolder, &rec, kDeleteRemove);
    if (rc != 0) {
      Pointer(SPTR_ARROW);
      errorlog(String("Frame.M_Shred.Click : RecordDelete = ") + GuiStr(rc));
      if (Ask(516, MB_ERROR) == MBID_YES) break;
      Pointer(SPTR_WAIT);
      // The record is still in the file: its line stays.
      done.insert(line->lhRec);
      i = Selected(list, i);
      continue;
    }
    LineFree(line);
    WinSendMsg(list, LM_DELETEITEM, static_cast<MPARAM>(i), 0);
    count = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    i = Selected(list, -1);
    if (!splitNeighbour && parent > 0) {
      _REC top;
      top.lhRec = parent;
      top.hAccount = hAccount;
      if (RecordRead(set.file(), set.info(), hFolder, &top) == 0) {
        top.bSplit = 0;
        RecordWrite(set.file(), set.info(), set.profile(), hFolder, &top, 0);
      }
    }
  }
  WinEnableWindowUpdate(list, TRUE);
  if (earliest > 0) {
    rec.sYear = static_cast<short>(GuiYear(earliest));
    rec.sMonth = static_cast<short>(GuiMonth(earliest));
    rec.sDay = static_cast<short>(GuiDay(earliest));
    rec.hAccount = hAccount;
    const short rc = AccountSum(set.file(), set.info(), set.profile(), hFolder, &rec);
    if (rc != 0) errorlog(String("FrameM_ShredClick : AccountSum == ") + GuiStr(rc));
  }
  CurAccount.hAccount = hAccount;
  AccountRead(set.cache(), hFolder, &CurAccount);
  set.Close();
  Pointer(SPTR_ARROW);
  TimerEnable(1);
}
