// Completing a reconciliation: the statement's balance against the cleared balance, the
// statement's extra items written as cleared transactions, the marked transactions set
// cleared and the date of the reconciliation stored in the account, as one change plan of the
// record store; then the desk told and the statement date moved on a month.
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "match/Reconcile.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/ChangePlan.h"
#include "store/ProfileRecords.h"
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
  // A statement balance the national settings do not read reconciles nothing.
  if (!AmountFieldAccepted(&FRec(), FRec().Control(kNewBalance))) return false;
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

// The statement's items as new cleared records, each item's key of the reconcile profile
// taken away with it: an item is written once, whatever stops the run.
bool ItemsPlan(ChangePlan& plan, short y, short m, short d) {
  RecState& s = Rec();
  _WINDOW* items = FRec().Control(kItems);
  const String app = RecApplication(kItemsSuffix);
  for (LONG i = 0; i < items->ItemCount(); ++i) {
    const String key = GuiStr(items->GetItemHandle(i));
    String texts[5] = {String(""), String(""), String(""), String(""), String("")};
    if (PrfGetString(s.hRecIni, app, key, texts, 5) != 0) {
      errorlog("FRecM_RecClick : PrfGetString != 0 ");
      plan.DeleteKeyIn(kRecProfile, app, key);
      continue;
    }
    _REC rec = ItemRecord(texts, y, m, d);
    std::int32_t handle = 0;
    if (plan.NewHandle(s.hAccount, &handle) != kStoreOk) return false;
    rec.lhRec = handle;
    plan.PutRecord(rec);
    plan.DeleteKeyIn(kRecProfile, app, key);
  }
  return true;
}

// The marked records set cleared (a record gone meanwhile is passed over).
void MarkedPlan(ChangePlan& plan, AccountSet& set) {
  RecState& s = Rec();
  _WINDOW* list = FRec().Control(kUncleared);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    if (item.sMark != 1) continue;
    _REC rec;
    rec.hAccount = s.hAccount;
    rec.lhRec = list->GetItemHandle(i);
    if (RecordRead(set.file(), set.info(), s.hFolder, &rec) != 0) continue;
    rec.bCleared = 1;
    plan.PutRecord(rec);
  }
}

// The date of the reconciliation in the account's record, written only over a record that
// was read; the plan's recount writes the balances into it after.
bool AccountPlan(ChangePlan& plan, AccountSet& set, short y, short m, short d, _ACCOUNT* account) {
  account->hAccount = Rec().hAccount;
  if (const short r = set.ReadAccount(account); r != 0) {
    errorlog("FRecM_RecClick : AccountRead == " + GuiStr(r));
    return false;
  }
  account->sReconYear = y, account->sReconMonth = m, account->sReconDay = d;
  char raw[AccountRecord::kSize];
  AccountRecord::encodeWrittenToday(*account, raw);
  plan.PutKey(kAccountApp, HandleKey(account->hAccount), std::string(raw, sizeof raw));
  return true;
}

// Steps 9 to 13 as one change of the account: the items written, the marked records
// cleared and the date stored, all of them or none (a stop is finished by the next open
// of the account or of the reconcile window).
bool Complete(short y, short m, short d) {
  RecState& s = Rec();
  ChangePlan plan(s.hFolder, {s.hAccount}, RecString(kTextReconcile));
  plan.SayTakenBack(false);  // the window says it, with its own text
  AccountSet set(s.hFolder, s.hAccount);
  if (!plan.held() || !set.IsOpen()) {
    errorlog("FRec.M_Rec.Click : RecordOpenFile == " + GuiStr(set.file()));
    RecErrorBox(kTextRecordNotWritten);
    return false;
  }
  plan.UseSet(s.hAccount, set.file(), set.info());
  _ACCOUNT account;
  if (!ItemsPlan(plan, y, m, d)) {
    RecErrorBox(kTextItemNotWritten);
    return false;
  }
  MarkedPlan(plan, set);
  if (!AccountPlan(plan, set, y, m, d, &account)) {
    RecErrorBox(kTextRecordNotWritten);
    return false;
  }
  if (const short r = plan.Run(); r != 0) {
    errorlog("FRecM_RecClick : the reconciliation was taken back, " + GuiStr(r));
    RecErrorBox(kTextRecordNotWritten);
    return false;
  }
  s.CurAccount = account;
  FRec().Control(kItems)->DeleteAll();
  return true;
}

}  // namespace

void FRecM_RecClick() {
  RecState& s = Rec();
  // A half-loaded list would clear some of the marked records and not others.
  if (s.ThreadUncleared) return;
  short y = 0, m = 0, d = 0;
  if (!StatementDateRead(&y, &m, &d)) {
    RecErrorBox(kTextBadStatementDate);
    return;
  }
  if (!BalancesAgreeOrAccepted()) return;
  Pointer wait;
  const bool closeAfter = FRec().Control(kUncleared)->ItemCount() == 0;
  if (!Complete(y, m, d)) return;
  if (const HWND desk = GetHWND(String("QD [") + RecString(kTextDesk) + "]"))
    WinPostMsg(desk, UM_ACCOUNT_REREAD, MPFROM2SHORT(s.hFolder, s.hAccount), 0);
  NextMonth(&y, &m, &d);
  FRec().Control(kStatementDate)->SetText(DateFormat(y, m, d));
  if (closeAfter) FRec().Dismiss(1);
}
