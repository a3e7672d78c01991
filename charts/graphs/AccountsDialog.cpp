// The Accounts options dialog (template 3019): which accounts of the card, the first month,
// the number of months, the split and transfer options and the budget year of the next
// build. It only shows and edits; the Accounts command reads it before it is unloaded.
#include "charts/graphs/Graphs.h"
#include "common/AccountIcons.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"

namespace {

HWND Dlg() { return DLG_Accounts().Handle(); }
_WINDOW* Ctl(USHORT id) { return DLG_Accounts().Control(id); }
bool Checked(USHORT id) { return WinQueryButtonCheckstate(Dlg(), id) != 0; }
void Enable(USHORT id, bool on) { WinEnableControl(Dlg(), id, on ? TRUE : FALSE); }

void Labels() {
  DLG_Accounts().SetText(GraphsText(kTextAccounts));
  Ctl(kAccGroup)->SetText(GraphsText(kTextAccounts));
  Ctl(kAccFromGroup)->SetText(GraphsText(kTextFromMonths));
  Ctl(kAccShowGroup)->SetText(GraphsText(kTextShow));
  Ctl(kAccBudgetGroup)->SetText(GraphsText(kTextBudgetYear));
  // Collects the letters already taken as each label gets its own, so the order of the calls
  // decides which letter a label ends up with. Moving or adding a call can change the letters of
  // those after it.
  String used;
  Ctl(DID_OK)->SetText(TildeIt(kTextOk, &used));
  Ctl(DID_CANCEL)->SetText(TildeIt(kTextCancel, &used));
  Ctl(kAccHelp)->SetText(TildeIt(kTextHelp, &used));
  // The two selection buttons show their pictures; their letters are taken all the same, so
  // the labels after them get the letters they always had.
  TildeIt(kTextSelectAll, &used);
  TildeIt(kTextClearAll, &used);
  Ctl(kAccMonthsLabel)->SetText(TildeIt(kTextMonths, &used) + ":");
  Ctl(kAccSplits)->SetText(TildeIt(kTextSplits, &used));
  Ctl(kAccLinking)->SetText(TildeIt(kTextLinking, &used));
  Ctl(kAccSplitSum)->SetText(TildeIt(kTextSplitSum, &used));
  Ctl(kAccNone)->SetText(TildeIt(kTextNone, &used));
}

void OptionsShow() {
  const GraphsState& g = Graphs();
  GuiSpinSetLimits(Ctl(kAccBudgetYear), 0, 9999);
  // A budget year of 0 means none: the box is ticked and the year field is disabled, showing the
  // current year as a starting point. With 2024 the box is clear and the field shows 2024.
  const bool none = g.BudgetYear == 0;
  WinCheckButton(Dlg(), kAccNone, none ? 1 : 0);
  Enable(kAccBudgetYear, !none);
  GuiSpinSetValue(Ctl(kAccBudgetYear), none ? GuiYear(GuiNow()) : g.BudgetYear);
  WinCheckButton(Dlg(), kAccSplits, g.OptSplits ? 1 : 0);
  WinCheckButton(Dlg(), kAccLinking, g.OptLinking ? 1 : 0);
  // The split sum can be changed only while splits are on, but its tick still shows the stored
  // option when it is disabled.
  Enable(kAccSplitSum, g.OptSplits != 0);
  WinCheckButton(Dlg(), kAccSplitSum, g.OptUseSplitSum ? 1 : 0);
}

// The stored first month, or this month when none is stored.
void MonthsShow() {
  GraphsState& g = Graphs();
  // Opened only if no handle is held yet; the handle stays in the shared state and is not closed
  // here.
  g.hIniGraphs = g.hIniGraphs ? g.hIniGraphs : PrfOpen(kGraphsProfile);
  char stored[InitDateRecord::kSize];
  // Months count from 0 in the list and from 1 in the date, so March becomes 2. A return of 0 from
  // PrfGetStruct means the key was read, and only then does the stored month replace the current
  // one.
  SHORT month = static_cast<SHORT>(GuiMonth(GuiNow()) - 1);
  if (PrfGetStruct(g.hIniGraphs, "GraphOptions", "InitDate", stored, 2, 2) == 0)
    month = static_cast<SHORT>(InitDateRecord::decode(stored).month - 1);
  _WINDOW* months = Ctl(kAccMonth);
  for (SHORT i = 0; i < 12; ++i) {
    months->InsertItem(GraphsText(kTextMonthFirst + i));
    months->SetItemHandle(i, i);
  }
  // A stored month of 0 would become -1 here; anything outside the twelve leaves the list without
  // a selection.
  if (month >= 0 && month < 12) {
    months->Select(month);
    months->SetText(GraphsText(kTextMonthFirst + month));
  }
  GuiSpinSetLimits(Ctl(kAccMonths), 1, 13);
  GuiSpinSetValue(Ctl(kAccMonths), g.GraphMonthCount);
}

// The card's accounts, closed ones in parentheses, in text order; the hidden list beside it
// keeps each entry's account type for the drawing.
void AccountsShow() {
  const GraphsState& g = Graphs();
  ProfileHandle cache;
  short started = 0;
  String keys;
  _ACCOUNT a;
  _WINDOW* list = Ctl(kAccList);
  _WINDOW* types = Ctl(kAccTypes);
  // started and keys carry the position from one call to the next, so they must live outside the
  // loop. It ends at the first result other than 0.
  while (AccountsList(cache.cache(), g.hFolder, &a, &started, &keys, 1) == 0) {
    const String name = a.bClosed ? String("(") + a.szAccount + ")" : a.szAccount;
    const SHORT at = list->InsertItem(name, LIT_SORTASCENDING);
    // An account that could not be inserted is skipped before its type is added, or the two lists
    // would no longer match.
    if (at < 0) continue;
    list->SetItemHandle(at, a.hAccount);
    // The type goes in at the position the sorted insert returned. If "Cash" lands at 1 between
    // "Bank" and "Visa", its type also goes in at 1 and moves Visa's to 2, so one index serves
    // both lists.
    types->InsertItem(GuiStr(a.sType), at);
    types->SetItemHandle(at, a.sType);
    // Without a particular account in the state, all of them are selected; otherwise just that
    // one.
    if (g.hAccount == 0 || a.hAccount == g.hAccount) list->Select(at);
  }
}

// OK is enabled only while at least one account is selected. Selecting in code is followed by an
// explicit update of the button, so it does not rely on a notification from the list.
void ListSelect() { Enable(DID_OK, Ctl(kAccList)->Selection(LIT_FIRST) != LIT_NONE); }

void SelectAllClick() {
  _WINDOW* list = Ctl(kAccList);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) list->Select(i);
  Enable(DID_OK, true);
}

void ClearAllClick() {
  _WINDOW* list = Ctl(kAccList);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) list->Select(i, false);
  ListSelect();
}

// Reads the name and the type at the same index of the two lists, which is why their order must
// stay equal.
MRESULT AccountDraw(OWNERITEM* item) {
  const SHORT index = static_cast<SHORT>(item->idItem);
  const String text = Ctl(kAccList)->GetItemText(index);
  const LONG type = Ctl(kAccTypes)->GetItemHandle(index);
  return AccountListLineDraw(item, text, AccountTypeIconFile(type));
}

// Returns TRUE when the message is finished and *result is its answer, FALSE to let the dialog
// procedure carry on. It runs before the check for a loaded dialog, so it can answer messages that
// arrive early.
BOOL PreDispatch(ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_HELP:
      if (Graphs().hwndHelp)
        WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(1275), static_cast<MPARAM>(HM_RESOURCEID));
      return TRUE;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) != kAccList) return FALSE;
      *result = AccountListLineMeasure(WinWindowFromID(Dlg(), kAccList));
      // A height of 0 counts as not measured and leaves the message to the later handling.
      return *result != 0;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) != kAccList) return FALSE;
      *result = AccountDraw(reinterpret_cast<OWNERITEM*>(mp2));
      return TRUE;
    default: return FALSE;
  }
}

void Control(USHORT id, USHORT code) {
  if (id == kAccSelectAll && code == PBN_CLICKED) SelectAllClick();
  if (id == kAccClearAll && code == PBN_CLICKED) ClearAllClick();
  if (id == kAccList && code == LN_SELECT) ListSelect();
  // The dependent fields follow the state of their box: the split sum is enabled with a tick, the
  // budget year without one.
  if (id == kAccSplits && (code == BN_CLICKED || code == BN_DBLCLICKED)) Enable(kAccSplitSum, Checked(kAccSplits));
  if (id == kAccNone && (code == BN_CLICKED || code == BN_DBLCLICKED)) Enable(kAccBudgetYear, !Checked(kAccNone));
}

}  // namespace

void DLG_AccountsCreate() {
  Labels();
  OptionsShow();
  MonthsShow();
  WinCentreOn(HWND_DESKTOP, Dlg());
  AccountsShow();
  // The year starts at last year whatever first month is stored: in 2024 it shows 2023.
  GuiSpinSetLimits(Ctl(kAccYear), 0, 9999);
  GuiSpinSetValue(Ctl(kAccYear), GuiYear(GuiNow()) - 1);
  // Has to come after the list is filled. With no accounts both selection buttons are disabled,
  // and ListSelect disables OK as well.
  const bool any = Ctl(kAccList)->ItemCount() > 0;
  Enable(kAccSelectAll, any);
  Enable(kAccClearAll, any);
  ListSelect();
}

MRESULT DLG_AccountsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  if (PreDispatch(msg, mp1, mp2, &result)) return result;
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_Accounts());
  if (msg == GUI_CREATE) {
    DLG_AccountsCreate();
    return 0;
  }
  // Until the dialog has its handle the controls cannot be reached, so other messages get the
  // default handling.
  if (DLG_Accounts().Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kAccSelectAll: SelectAllClick(); break;
        case kAccClearAll: ClearAllClick(); break;
        case DID_OK: DLG_Accounts().Dismiss(kAccountsChosen); break;
        case DID_CANCEL: DLG_Accounts().Dismiss(kAccountsCancelled); break;
        default: break;
      }
      return 0;
    case WM_CONTROL:
      // The call with the message must succeed before the notification is handled, and the call
      // with 0 must follow it. A return added between the two would skip the second.
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
