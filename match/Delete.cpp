// Deleting and voiding the transactions whose lines are selected in the uncleared list. The
// list is left as it is: the lines go when the book reports the change and the list is
// loaded again, the other lines getting back the marks saved here first.
#include "match/Reconcile.h"
#include "match/Services.h"
#include "platform/gui/core/Date.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/RecordDelete.h"
#include "store/RecordRead.h"

namespace {

enum class Change { kDelete, kVoid };

// 0 done, else the store's code.
short ChangeOne(AccountSet& set, _REC* rec, Change change) {
  if (change == Change::kDelete)
    return Services().recordDelete(set.file(), set.info(), set.profile(), Rec().hFolder, rec, kDeleteMark);
  // The store's delete leaves voiding to its caller: the record is written again voided,
  // with its transfer's mirror, and the balances follow from the earliest date.
  rec->bVoid = 1;
  return Services().recordWrite(set.file(), set.info(), set.profile(), Rec().hFolder, rec, 1);
}

void SelectedChange(Change change, const char* handler, const char* what) {
  RecState& s = Rec();
  _WINDOW* list = FRec().Control(kUncleared);
  if (change == Change::kVoid) UnclearedMarksSave();
  SHORT at = list->Selection();
  if (at < 0) return;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;
  s.CurAccount.hAccount = s.hAccount;
  UnclearedMarksSave();
  double earliest = 0;
  for (; at >= 0; at = list->Selection(at)) {
    _REC rec;
    rec.hAccount = s.hAccount;
    rec.lhRec = list->GetItemHandle(at);
    if (RecordRead(set.file(), set.info(), s.hFolder, &rec) != 0) continue;  // gone meanwhile
    if (const short r = ChangeOne(set, &rec, change); r != 0) {
      errorlog(String(handler) + " : " + what + " = " + GuiStr(r));
      RecErrorBox(kTextRecordNotWritten);
      break;
    }
    const double date = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
    if (earliest == 0 || date < earliest) earliest = date;
  }
  if (earliest != 0) {
    _REC from;
    from.hAccount = s.hAccount;
    from.sYear = static_cast<short>(GuiYear(earliest)), from.sMonth = static_cast<short>(GuiMonth(earliest)),
    from.sDay = static_cast<short>(GuiDay(earliest));
    if (const short r = Services().accountSum(set.file(), set.info(), set.profile(), s.hFolder, &from); r != 0)
      errorlog(String(handler) + " : AccountSum == " + GuiStr(r));
  }
  set.ReadAccount(&s.CurAccount);
}

}  // namespace

void FRecM_DelRecClick() { SelectedChange(Change::kDelete, "FRecM_DelRecClick", "RecordDelete"); }

void FRecM_VoidClick() { SelectedChange(Change::kVoid, "FRecM_VoidClick", "RecordWrite"); }
