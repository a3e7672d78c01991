// Transaction entry from the find window (a new transaction, or the selected hits handed to
// the entry window for editing), the date and calculator buttons beside the fields, help,
// and the focus rule for a click on the form's rows.
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "posting/Posting.h"
#include "search/Outside.h"
#include "search/Search.h"

namespace {

constexpr ULONG kHelpPanel = 1180;

void Invoke(short mode) {
  const SearchState& s = Search();
  Outside().transInvoke(s.hFolder, s.hAccount, mode, GuiGetFont(&DLG_Repl()), &DLG_Repl(),
                        static_cast<std::int32_t>(s.hwndHelp), static_cast<std::int32_t>(ReplHandle()));
}

// The picker starts from the field's date (today's where the text gives none) and the field
// shows the date it leaves, in the national form, also after a cancel.
void PickDate(USHORT field) {
  std::int16_t year = 0, month = 0, day = 0;
  DateParse(DLG_Repl()[field].GetText(), &year, &month, &day);
  CalendarPickDate(&DLG_Repl(), &year, &month, &day, static_cast<std::int32_t>(Search().hwndHelp));
  DLG_Repl()[field].SetText(DateFormat(year, month, day));
}

// An empty result (a calculator already open, or closed without a value) is no value: the
// box keeps what the user had in it.
void Calculate(USHORT box) {
  const String result = Outside().calculate(&DLG_Repl());
  if (!result.IsEmpty()) DLG_Repl()[box].SetText(result);
}

// Whether (x, y) lies on a row of the form: across its box, down its label; both edges in.
bool OnRow(USHORT box, USHORT label, short x, short y) {
  SWP b, l;
  WinQueryWindowPos(WinWindowFromID(ReplHandle(), box), &b);
  WinQueryWindowPos(WinWindowFromID(ReplHandle(), label), &l);
  return x >= b.x && x <= b.x + b.cx && y >= l.y && y <= l.y + l.cy;
}

}  // namespace

void DLG_ReplM_CreateClick() { Invoke(kTransNew); }

void DLG_ReplM_EditClick() {
  Search().bEditPending = 1;
  Invoke(kTransEdit);
}

void DLG_ReplTB_EntryClick(bool ctrlDown) {
  Search().bEditPending = ctrlDown ? 1 : 0;
  Invoke(ctrlDown ? kTransEdit : kTransNew);
}

void DLG_ReplEditReady() {
  SearchState& s = Search();
  _WINDOW& list = DLG_Repl()[kResults];
  for (LONG i = list.Selection(); i != LIT_NONE; i = list.Selection(i)) {
    const LONG handle = list.GetItemHandle(i);
    if (handle > 0 && Outside().receiveEdit(s.hFolder, s.hAccount, static_cast<std::int32_t>(handle)) != 0) break;
  }
  s.bEditPending = 0;
}

void DLG_ReplPB_FromDateClick() { PickDate(kFromDate); }
void DLG_ReplPB_ToDateClick() { PickDate(kToDate); }
void DLG_ReplPB_SearchCalcClick() { Calculate(kValue); }
void DLG_ReplPB_ReplaceCalcClick() { Calculate(kReplace); }

void DLG_ReplM_HelpClick() {
  if (Search().hwndHelp) WinSendMsg(Search().hwndHelp, HM_DISPLAY_HELP, kHelpPanel, HM_RESOURCEID);
}

void DLG_ReplButtonUp(short x, short y) {
  const struct { USHORT box, label; } rows[] = {
      {kField, kFieldLabel}, {kStatus, kFieldLabel}, {kCompare, kSearchLabel}, {kValue, kSearchLabel},
      {kReplace, kReplaceLabel}};
  for (const auto& row : rows) {
    // While the comparison is disabled the rule ends at its row.
    if (row.box == kCompare && !DLG_Repl()[kCompare].IsEnabled()) return;
    if (!OnRow(row.box, row.label, x, y)) continue;
    if (row.box != Search().idFocus) DLG_Repl()[row.box].GiveFocus();
    return;
  }
}
