// Completing a reconciliation: the statement's balance against the cleared balance, the
// statement's extra items written as cleared transactions, the marked transactions set
// cleared, the date of the reconciliation stored in the account and the desk told, and the
// statement date moved on a month.
#include "common/Amounts.h"
#include "common/Dates.h"
#include "match/Reconcile.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

struct Pointer {  // the wait pointer for the run, the normal one whichever way it ends
  Pointer() { FRec().SetProperty(kPropPointer, SPTR_WAIT); }
  ~Pointer() { FRec().SetProperty(kPropPointer, SPTR_ARROW); }
};

// True when the user goes on: equal balances, or Yes to the difference.
bool BalancesAgreeOrAccepted() {
  const Scaled P = DollarToScaled(FRec().Control(kPrevBalance)->GetText());
  Scaled C, D;
  ItemTotals(&C, &D);
  const Scaled S = DollarToScaled(FRec().Control(kNewBalance)->GetText());
  const Scaled B = ClearedBalance(P, C, D);
  if (B == S) return true;
  const String text = RecString(kTextDifference) + "\n\nDifference: " + ScaledToDollar(S - B, 1);
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 5032,
                       MB_YESNO | MB_WARNING | MB_HELP | MB_MOVEABLE) == MBID_YES;
}

// One credit/debit item as a new cleared transaction on the statement date.
_REC ItemRecord(const String texts[5], short y, short m, short d) {
  _REC rec;
  rec.lhRec = 0;
  rec.hAccount = Rec().hAccount;
  rec.sYear = y, rec.sMonth = m, rec.sDay = d;
  rec.hCode = GuiVal(texts[0]).ToLong();
  RecSetText(rec.szPayee, GuiStrTrim(texts[1]));
  // The item keeps whole smallest units, as the record does.
  Scaled amount = GuiVal(texts[3]);
  if (GuiVal(texts[4]) == Scaled(1)) amount = -amount;
  RecSetText(rec.szAmount, GuiStr(amount));
  rec.hCat = GuiVal(texts[2]).ToLong();
  rec.bCleared = 1;
  return rec;
}

void SumFrom(AccountSet& set, double earliest) {
  if (earliest == 0) return;
  _REC from;
  from.hAccount = Rec().hAccount;
  from.sYear = static_cast<short>(GuiYear(earliest)), from.sMonth = static_cast<short>(GuiMonth(earliest)),
  from.sDay = static_cast<short>(GuiDay(earliest));
  if (const short r = AccountSum(set.file(), set.info(), set.profile(), Rec().hFolder, &from); r != 0)
    errorlog("FRecM_RecClick : AccountSum == " + GuiStr(r));
}

// Step 9: every item written; false when a write failed (that item and the later ones stay).
bool ItemsWrite(AccountSet& set, short y, short m, short d, double* earliest) {
  RecState& s = Rec();
  _WINDOW* items = FRec().Control(kItems);
  const String app = RecApplication(kItemsSuffix);
  while (items->ItemCount() > 0) {
    const String key = GuiStr(items->GetItemHandle(0));
    String texts[5] = {String(""), String(""), String(""), String(""), String("")};
    if (PrfGetString(s.hRecIni, app, key, texts, 5) == 0) {
      _REC rec = ItemRecord(texts, y, m, d);
      if (const short r = RecordWrite(set.file(), set.info(), set.profile(), s.hFolder, &rec, 0); r != 0) {
        errorlog("FRecM_RecClick : RecordWrite == " + GuiStr(r));
        RecErrorBox(kTextItemNotWritten);
        SumFrom(set, *earliest);
        return false;
      }
      const double date = GuiDateTime(y, m, d);
      if (*earliest == 0 || date < *earliest) *earliest = date;
    } else {
      errorlog("FRecM_RecClick : PrfGetString != 0 ");
    }
    items->DeleteItem(0);
    PrfDeleteKey(s.hRecIni, app, key);
  }
  return true;
}

// Step 12: the marked records set cleared; false when a write failed.
bool MarkedClear(AccountSet& set) {
  RecState& s = Rec();
  _WINDOW* list = FRec().Control(kUncleared);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    if (item.sMark != 1) continue;
    _REC rec;
    rec.hAccount = s.hAccount;
    rec.lhRec = list->GetItemHandle(i);
    if (RecordRead(set.file(), set.info(), s.hFolder, &rec) != 0) continue;  // gone meanwhile
    rec.bCleared = 1;
    if (const short r = RecordWrite(set.file(), set.info(), set.profile(), s.hFolder, &rec, 0); r != 0) {
      errorlog("FRecM_RecClick : RecordWrite (reconciled) = " + GuiStr(r));
      RecErrorBox(kTextRecordNotWritten);
      return false;
    }
  }
  return true;
}

// Step 13: the date of the reconciliation, written only over an account that was read.
bool AccountReconciled(AccountSet& set, short y, short m, short d) {
  RecState& s = Rec();
  _ACCOUNT account;
  account.hAccount = s.hAccount;
  short r = set.ReadAccount(&account);
  if (r == 0) {
    account.sReconYear = y, account.sReconMonth = m, account.sReconDay = d;
    r = AccountWrite(set.cache(), s.hFolder, &account);
    if (r == 0) s.CurAccount = account;
  }
  if (r != 0) {
    errorlog("FRecM_RecClick : AccountWrite == " + GuiStr(r));
    RecErrorBox(kTextRecordNotWritten);
    return false;
  }
  return true;
}

}  // namespace

void FRecM_RecClick() {
  RecState& s = Rec();
  // A half-loaded list would clear some of the marked records and not others.
  if (s.ThreadUncleared) return;
  short y = 0, m = 0, d = 0;
  if (DateParse(FRec().Control(kStatementDate)->GetText(), &y, &m, &d) != 0 || y == 0) {
    RecErrorBox(kTextBadStatementDate);
    return;
  }
  if (!BalancesAgreeOrAccepted()) return;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) {
    errorlog("FRec.M_Rec.Click : RecordOpenFile == " + GuiStr(set.file()));
    return;
  }
  Pointer wait;
  double earliest = 0;
  if (!ItemsWrite(set, y, m, d, &earliest)) return;
  SumFrom(set, earliest);
  const bool closeAfter = FRec().Control(kUncleared)->ItemCount() == 0;
  if (!MarkedClear(set)) return;
  if (!AccountReconciled(set, y, m, d)) return;
  set.Close();  // before the desk reads the account again
  if (const HWND desk = GetHWND(String("QD [") + RecString(kTextDesk) + "]"))
    WinPostMsg(desk, UM_ACCOUNT_REREAD, MPFROM2SHORT(s.hFolder, s.hAccount), 0);
  NextMonth(&y, &m, &d);
  FRec().Control(kStatementDate)->SetText(DateFormat(y, m, d));
  if (closeAfter) FRec().Dismiss(1);
}
