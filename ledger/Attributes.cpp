// Attributes: the cleared, tax, deleted and voided marks of the selected records in one
// go, and cutting them loose from a postdated set-up or a transfer link.
#include "common/CommonWindows.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

// The selection is walked twice: first to tell one line from several, so that a single record can
// preset the dialog with its own marks, then to read, change and write the records. In the
// dialog's values 0 and 1 are answers, and 2 leaves a record as it is. A line on the page takes
// the new marks only after its record was written, and the totals come last.
bool Running(const Thread& t) { return t && t.IsRunning(); }

// A negative start asks for the first selected line, an index for the next one after it. The list
// box answers "none" as 65535 in 16 bits; the SHORT cast makes that -1, which ends the loop.
LONG Selected(HWND list, LONG after) {
  const USHORT from = after < 0 ? static_cast<USHORT>(LIT_FIRST) : static_cast<USHORT>(after);
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(from), 0)));
}

// With tax 2 and cleared 1, a record holding bTax 1 and bCleared 0 keeps its tax mark and becomes
// cleared.
void Apply(short value, short* field) {
  if (value == 0 || value == 1) *field = value;
}

}  // namespace

void FrameM_AttribsClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  const LONG first = Selected(list, -1);
  if (first < 0) return;
  if (Running(ThreadRecsLoad) || Running(ThreadUpdates)) return;
  BookSet set;
  if (set.rc() != 0) return;
  CurAccount.hAccount = hAccount;
  short count = 1;
  if (Selected(list, first) >= 0) count = 2;
  short tax = 2, deleted = 2, cleared = 2, voided = 2, postdated = 2, transfer = 2;
  _REC rec;
  if (count == 1) {
    _LEDGERLINE* line = LineOf(list, first);
    if (!line) return;
    rec.lhRec = line->lhRec;
    rec.hAccount = hAccount;
    if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) return;
    tax = rec.bTax;
    deleted = rec.bDeleted;
    cleared = rec.bCleared;
    voided = rec.bVoid;
    // 1 means there is a set-up to cut loose, 2 that there is none; only a 0 coming back cuts it.
    postdated = rec.hPost > 0 ? 1 : 2;
    transfer = rec.hLinkAcct > 0 ? 1 : 2;
  }
  if (RecordAttribs(&Frame, static_cast<std::int32_t>(hwndHelp), count, &tax, &deleted, &cleared, &voided, &postdated,
                    &transfer) != 0)
    return;
  TimerEnable(0);
  WinEnableWindowUpdate(list, FALSE);
  double earliest = 0;
  for (LONG i = first; i >= 0; i = Selected(list, i)) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line || line->sFlag < -1) continue;
    rec.lhRec = line->lhRec;
    rec.hAccount = hAccount;
    if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) break;
    Apply(tax, &rec.bTax);
    Apply(deleted, &rec.bDeleted);
    Apply(cleared, &rec.bCleared);
    Apply(voided, &rec.bVoid);
    if (postdated == 0) rec.hPost = 0;
    if (transfer == 0) {
      rec.hLinkAcct = 0;
      rec.lhLink = 0;
      // A transfer keeps its other account in the category in memory.
      if (rec.hCat >= 1300000000) rec.hCat = 0;
    }
    // After a failed write the line keeps its old marks and its date does not count towards the
    // totals.
    if (RecordWrite(set.file(), set.info(), set.profile(), hFolder, &rec, 1) != 0) continue;
    line->bCleared = rec.bCleared;
    line->bTax = rec.bTax;
    line->bVoid = rec.bVoid;
    line->bDeleted = rec.bDeleted;
    if (rec.hPost == 0) line->bPostdated = 0;
    const double d = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
    if (earliest == 0 || d < earliest) earliest = d;
    SplitsFollowParent(set, rec);
  }
  WinEnableWindowUpdate(list, TRUE);
  SumFromEarliest(set, earliest, "FrameM_AttribsClick");
  // Read after the sum, so that CurAccount takes in the new totals.
  AccountRead(set.cache(), hFolder, &CurAccount);
  Frame.SetProperty(kPropPointer, SPTR_ARROW);
  TimerEnable(1);
}
