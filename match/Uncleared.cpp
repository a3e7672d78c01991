// The uncleared list: the loading thread that fills list 3015 from the account's records,
// restores the marks and recomputes the balances around it; the reload on the book's
// UM_LEDGER_CHANGED; the saving of the marks; the lines of the credit/debit items; and the
// shared pieces of the balances the window shows.
#include "common/Amounts.h"
#include "common/Dates.h"
#include "match/Reconcile.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/RecordLists.h"

String RecApplication(const char* suffix) {
  return GuiStr(Rec().hFolder) + "." + GuiStr(Rec().hAccount) + suffix;
}

String UnclearedLine(const _LBBOOKITEMS& item, short mark) {
  String line = item.szKey + "\t" + item.szDate + "\t" + item.szNumber + "\t" + item.szPayee + "\t" +
                item.szAmount + "\t \t" + GuiStr(item.lHandle) + "\t" + GuiStr(mark);
  return line.Length() > kLineMax ? GuiStrLeft(line, kLineMax) : line;
}

void WidthsRaise(const _LBBOOKITEMS& item) {
  RecListWidths& w = Rec().RecListLayout;
  w.sNumberWidth = std::max(w.sNumberWidth, TextCharacters(item.szNumber));
  w.sPayeeWidth = std::max(w.sPayeeWidth, TextCharacters(item.szPayee));
  w.sAmountWidth = std::max(w.sAmountWidth, TextCharacters(item.szAmount));
}

bool RecItemRead(LONG handle, String texts[5]) {
  for (int i = 0; i < 5; ++i) texts[i] = String("");
  return PrfGetString(Rec().hRecIni, RecApplication(kItemsSuffix), GuiStr(handle), texts, 5) == 0;
}

namespace {

bool Stopped() { return Rec().bStopLoad != 0; }

double DateValue(short y, short m, short d) { return y == 0 ? 0 : GuiDateTime(y, m, d); }

// The from-date of button 3024; 1 January of this year when it shows none.
void FromDate(short* y, short* m, short* d) {
  if (DateParse(RecTool(kToolFromDate)->GetText(), y, m, d) != 0 || *y == 0) {
    *y = static_cast<short>(GuiYear(GuiNow()));
    *m = 1, *d = 1;
  }
}

short MenuChecked(USHORT id) {
  const HWND menu = WinWindowFromID(FRec().Handle(), FID_MENU);
  return static_cast<short>(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(MIA_CHECKED)) != 0);
}

void LoadEndShow() {
  FRec().Control(kStatus)->SetText(RecString(kTextReady));
  FRec().SetProperty(kPropPointer, SPTR_ARROW);
  RecTool(kToolFromDate)->Enable();
}

// The balance the statement stands on: that of the latest record on or before the statement
// date, however long before the earliest uncleared one it lies (deleted, void and postdated
// records and split lines give none). A statement date with no record between the two
// (everything cleared to March, the next record in May) still stands on what the cleared
// records left, not on 0. In smallest units; 0 without a date or an earlier record.
Scaled StatementBase(AccountSet& set, short y, short m, short d) {
  const double statement = DateValue(y, m, d);
  _REC rec;
  rec.hAccount = Rec().hAccount;
  rec.sYear = y, rec.sMonth = m, rec.sDay = d;
  short started = 0;
  while (statement != 0 && RecordsListBck(set.file(), set.info(), Rec().hFolder, &rec, &started) == 0) {
    if (rec.bDeleted || rec.bVoid || rec.lhParent > 0 || rec.hPost > 0) continue;
    if (DateValue(rec.sYear, rec.sMonth, rec.sDay) > statement) continue;
    return GuiVal(RecText(rec.szBalance));
  }
  return Scaled();
}

// Steps 6 and 7 of the load: the walk; false when it was stopped.
bool LoadWalk(AccountSet& set, double from) {
  RecState& s = Rec();
  _WINDOW* list = FRec().Control(kUncleared);
  _REC rec;
  rec.hAccount = s.hAccount;
  FromDate(&rec.sYear, &rec.sMonth, &rec.sDay);
  const short byDate = MenuChecked(kCmdSortDate), byNumber = MenuChecked(kCmdSortNumber),
              byPayee = MenuChecked(kCmdSortPayee);
  short started = 0;
  while (RecordsListFwd(set.file(), set.info(), s.hFolder, &rec, &started) == 0) {
    if (Hooks().atRecord) Hooks().atRecord();
    if (Stopped()) return false;
    const double date = DateValue(rec.sYear, rec.sMonth, rec.sDay);
    if (date < from) continue;
    if (rec.lhParent == 0 && !rec.bDeleted && !rec.bVoid && !rec.bCleared && rec.hPost == 0) {
      _LBBOOKITEMS item;
      RecordFormatReconcileStr(s.hFolder, &rec, &item, 1, byDate, byNumber, byPayee, set.profile());
      WidthsRaise(item);
      const SHORT at = list->InsertItem(UnclearedLine(item, 0), LIT_SORTASCENDING);
      if (at >= 0) list->SetItemHandle(at, rec.lhRec);
    }
  }
  return true;
}

}  // namespace

bool UnclearedMarksRestore() {
  RecState& s = Rec();
  _WINDOW* list = FRec().Control(kUncleared);
  const String app = RecApplication(kMarksSuffix);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    if (Stopped()) return false;
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    short mark = 0;
    if (PrfGetStruct(s.hRecIni, app, GuiStr(list->GetItemHandle(i)), &mark, 2, 1) != 0) mark = 0;
    if (mark == 1) MarkedAdd(DollarToScaled(item.szAmount), 1);
    list->SetItemText(i, UnclearedLine(item, mark));
  }
  return true;
}

void tUnclearedLoad() {
  RecState& s = Rec();
  FRec().SetProperty(kPropPointer, SPTR_WAIT);
  short fy = 0, fm = 0, fd = 0, sy = 0, sm = 0, sd = 0;
  FromDate(&fy, &fm, &fd);
  const double from = DateValue(fy, fm, fd);
  Scaled R;
  {
    AccountSet set(s.hFolder, s.hAccount);
    if (!set.IsOpen()) return LoadEndShow();
    _ACCOUNT account = s.CurAccount;
    account.hAccount = s.hAccount;
    if (set.ReadAccount(&account) == 0) s.CurAccount = account;
    const HWND list = WinWindowFromID(FRec().Handle(), kUncleared);
    WinEnableWindowUpdate(list, FALSE);
    FRec().Control(kStatus)->SetText(RecString(kTextLoading) + ".." + RecString(kTextRecords));
    const bool walked = LoadWalk(set, from);
    if (!walked) {
      WinEnableWindowUpdate(list, TRUE);
      return LoadEndShow();
    }
    // The base is taken on the date the statement field shows once the load is done.
    if (GuiStrTrim(FRec().Control(kStatementDate)->GetText()).IsEmpty()) {
      // A never-reconciled account is proposed today, as at the window's start.
      short y = s.CurAccount.sReconYear, m = s.CurAccount.sReconMonth, d = s.CurAccount.sReconDay;
      if (y == 0 || m == 0) {
        y = static_cast<short>(GuiYear(GuiNow())), m = static_cast<short>(GuiMonth(GuiNow())),
        d = static_cast<short>(GuiDay(GuiNow()));
      } else {
        NextMonth(&y, &m, &d);
      }
      FRec().Control(kStatementDate)->SetText(DateFormat(y, m, d));
    }
    if (StatementDateRead(&sy, &sm, &sd)) R = StatementBase(set, sy, sm, sd);
  }
  FRec().Control(kPrevBalance)->SetText(ScaledToDollar(s.CurAccount.iFor, 1));
  _WINDOW* list = FRec().Control(kUncleared);
  if (list->ItemCount() > 0) {
    list->Select(0);
    RecTool(kToolPrint)->Enable();
    RecTool(kToolGraphs)->Enable();
  }
  s.iMarkedCredits = Scaled();
  s.iMarkedDebits = Scaled();
  if (!UnclearedMarksRestore()) return;
  s.listComplete = true;
  const Scaled P = DollarToScaled(FRec().Control(kPrevBalance)->GetText());
  Scaled C, D;
  ItemTotals(&C, &D);
  if (Stopped()) return;
  FRec().Control(kNewBalance)->SetText(ScaledToDollar(R + C - D, 1));
  PanelsShow(P, C, D);
  WinEnableWindowUpdate(WinWindowFromID(FRec().Handle(), kUncleared), TRUE);
  LoadEndShow();
}

void UnclearedLoadStart() {
  RecState& s = Rec();
  s.listComplete = false;
  FRec().Control(kUncleared)->DeleteAll();
  s.ThreadUncleared = GuiCreateThread(tUnclearedLoad, 0, &FRec());
}

void FRecLedgerChanged() {
  RecState& s = Rec();
  if (s.ThreadUncleared) {
    s.bStopLoad = 1;
    s.bReloadPending = 1;
    return;
  }
  UnclearedMarksSave();
  UnclearedLoadStart();
}

void UnclearedMarksSave() {
  RecState& s = Rec();
  // A list that a stopped load left part-filled holds fewer lines and fewer marks than were
  // saved: the saved marks stand until a load has restored them.
  if (!s.listComplete) return;
  const String app = RecApplication(kMarksSuffix);
  PrfDeleteApp(s.hRecIni, app);
  _WINDOW* list = FRec().Control(kUncleared);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    const short mark = 1;
    if (item.sMark == 1) PrfPutStruct(s.hRecIni, app, GuiStr(list->GetItemHandle(i)), &mark, 2, 1);
  }
}

short RecItemFormat(short index, _LBBOOKITEMS* item) {
  if (index < 0) return 1;
  String texts[5];
  if (!RecItemRead(FRec().Control(kItems)->GetItemHandle(index), texts)) return 1;
  item->szKey = texts[0];
  const String description = GuiStrTrim(texts[1]);
  item->szPayee = TextCharacters(description) <= 15 ? texts[1] : GuiStrLeft(texts[1], 15) + "...";
  item->szBalance = texts[2];
  item->szAmount = ScaledToDollar(GuiVal(texts[3]), 1);
  item->sMark = GuiVal(texts[4]).ToShort();
  WidthsRaise(*item);
  return 0;
}

void ItemTotals(Scaled* credits, Scaled* debits) {
  *credits = Scaled(), *debits = Scaled();
  _WINDOW* items = FRec().Control(kItems);
  for (LONG i = 0, n = items->ItemCount(); i < n; ++i) {
    String texts[5];
    if (!RecItemRead(items->GetItemHandle(i), texts)) continue;
    (GuiVal(texts[4]) == Scaled(1) ? *debits : *credits) += GuiVal(texts[3]);
  }
}

// The split is at one main unit, not at zero: a marked 0.50 counts with the debits.
void MarkedAdd(const Scaled& amount, int sign) {
  static const String one("1");
  Scaled& total = amount > DecimalPointToScaled(one, 0, 1) ? Rec().iMarkedCredits : Rec().iMarkedDebits;
  total = sign > 0 ? total + amount : total - amount;
}

Scaled ClearedBalance(const Scaled& previous, const Scaled& credits, const Scaled& debits) {
  return previous + credits + Rec().iMarkedCredits + Rec().iMarkedDebits - debits;
}

// The credits and debits panels hold the items with the marked lines, so that the previous
// balance and the two panels make the cleared balance: a fee added as a debit item shows in
// the debits panel, not only in the balance.
void PanelsShow(const Scaled& previous, const Scaled& credits, const Scaled& debits) {
  RecTool(kMarkedCredits)->SetText(ScaledToDollar(Rec().iMarkedCredits + credits, 0));
  RecTool(kMarkedDebits)->SetText(ScaledToDollar(Rec().iMarkedDebits - debits, 0));
  RecTool(kClearedBalance)->SetText(ScaledToDollar(ClearedBalance(previous, credits, debits), 1));
}

void NextMonth(short* year, short* month, short* day) {
  if (*month >= 12) {
    *year += 1;
    *month = 1;
  } else {
    *month += 1;
  }
  *day = std::min(*day, GetMaxDay(*year, *month));
}

bool StatementDateRead(short* year, short* month, short* day) {
  if (DateParse(FRec().Control(kStatementDate)->GetText(), year, month, day) != kDateRead) return false;
  return *year >= 1 && *month >= 1 && *month <= 12 && *day >= 1 && *day <= GetMaxDay(*year, *month);
}

// The expected new balance: the balance the statement stands on, plus the credit items,
// minus the debit items. A date the calendar does not have is refused, the balance left as
// it was; a text that is no date at all stands on no record.
void FRecM_RecalcClick() {
  RecState& s = Rec();
  short sy = 0, sm = 0, sd = 0;
  if (!StatementDateRead(&sy, &sm, &sd) && sy != 0) {
    RecErrorBox(kTextBadStatementDate);
    return;
  }
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;
  const Scaled R = StatementBase(set, sy, sm, sd);
  set.Close();
  Scaled C, D;
  ItemTotals(&C, &D);
  FRec().Control(kNewBalance)->SetText(ScaledToDollar(R + C - D, 1));
}
