// The budget item dialog's template, procedure, create event and the events that only show:
// the budget-year and frequency choices, the copies, the focus of the amount fields and the
// month colours. Refresh, Recall, the average and Save are in ItemAmounts.cpp.
#include "charts/budgets/ItemDialog.h"

#include <algorithm>
#include <vector>

#include "charts/budgets/Budgets.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"

namespace {

constexpr ULONG kAmountField = ES_MARGIN | ES_RIGHT | ES_AUTOSCROLL | WS_TABSTOP;
constexpr ULONG kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr ULONG kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_FASTSPIN | WS_TABSTOP;

// The months group in two columns, January to June on the left, each row the month's label,
// its tick box and its amount. The twelve labels and amounts come first and the tick boxes
// after them, so that Tab goes from one month's amount to the next: a tick box between
// them took every second amount typed by keys alone.
void MonthRows(std::vector<DLGITEM>& items) {
  static const char* const kNames[12] = {"January:", "February:", "March:",     "April:",   "May:",      "June:",
                                         "July:",    "August:",   "September:", "October:", "November:", "December:"};
  const auto x = [](int month) { return static_cast<SHORT>(10 + 124 * ((month - 1) / 6)); };
  const auto y = [](int month) { return static_cast<SHORT>(81 - 10 * ((month - 1) % 6)); };
  for (int m = 1; m <= 12; ++m) {
    items.push_back({WC_STATIC, ItemMonthLabel(m), kNames[m - 1], x(m), y(m), 50, 8, kLabel});
    items.push_back({WC_ENTRYFIELD, ItemMonthField(m), "", static_cast<SHORT>(x(m) + 64), y(m), 52, 8,
                     kAmountField | (m == 1 ? WS_GROUP : 0)});
  }
  for (int m = 1; m <= 12; ++m)
    items.push_back({WC_BUTTON, ItemMonthTick(m), "", static_cast<SHORT>(x(m) + 52), y(m), 10, 8,
                     kCheck | (m == 1 ? WS_GROUP : 0)});
}

// Labels carry the English texts so the fit check measures what the user reads.
DLGTEMPLATE Template() {
  std::vector<DLGITEM> items{
      {WC_STATIC, kBudItemYearGroup, "Budget year", 4, 140, 112, 34, SS_GROUPBOX},
      {WC_BUTTON, kBudItemNone, "None", 10, 158, 48, 8, kCheck | WS_GROUP},
      {WC_SPINBUTTON, kBudItemYear, "", 60, 156, 50, 12, kSpin},
      {WC_BUTTON, kBudItemRefresh, "Refresh", 10, 143, 52, 12, kButton},
      {WC_STATIC, kBudItemFrequencyGroup, "View budgets", 4, 100, 112, 38, SS_GROUPBOX},
      {WC_BUTTON, kBudItemWeekly, "Week", 10, 120, 48, 8, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
      {WC_BUTTON, kBudItemMonthly, "Month", 60, 120, 50, 8, BS_AUTORADIOBUTTON},
      {WC_STATIC, kBudItemOnLabel, "On", 10, 105, 16, 8, kLabel | WS_DISABLED},
      {WC_COMBOBOX, kBudItemWeekday, "Saturday", 28, 103, 82, 11, CBS_DROPDOWNLIST | WS_DISABLED | WS_TABSTOP | WS_GROUP},
      {WC_STATIC, kBudItemPeriodGroup, "Actual (12/2024 - 12/2025)", 120, 146, 134, 28, SS_GROUPBOX},
      {WC_ENTRYFIELD, kBudItemPeriodAverage, "", 126, 154, 68, 8, kAmountField | WS_GROUP},
      {WC_BUTTON, kBudItemPeriodCopy, "Copy", 200, 151, 48, 12, kButton},
      {WC_STATIC, kBudItemRecallGroup, "Actual...", 120, 100, 134, 44, SS_GROUPBOX},
      {WC_SPINBUTTON, kBudItemRecallYear, "", 126, 123, 68, 12, kSpin | WS_GROUP},
      {WC_BUTTON, kBudItemRecall, "Recall", 200, 123, 48, 12, kButton},
      {WC_ENTRYFIELD, kBudItemTickedAverage, "", 126, 107, 68, 8, kAmountField},
      {WC_BUTTON, kBudItemAverageCopy, "Copy", 200, 104, 48, 12, kButton | WS_DISABLED},
      {WC_STATIC, kBudItemMonthsGroup, "", 4, 22, 250, 76, SS_GROUPBOX},
  };
  MonthRows(items);
  items.push_back({WC_BUTTON, kBudItemSave, "Save", 4, 4, 48, 14, kButton | BS_DEFAULT | WS_GROUP});
  items.push_back({WC_BUTTON, kBudItemClose, "Cancel", 54, 4, 48, 14, kButton});
  items.push_back({WC_BUTTON, kBudItemHelp, "Help", 104, 4, 48, 14, kButton | BS_HELP | BS_NOPOINTERFOCUS});
  items.push_back({WC_ENTRYFIELD, kBudItemCategory, "", 0, 0, 10, 8, WS_HIDE});
  return DLGTEMPLATE{kDlgBudItem, nullptr, "Budget - <Category>", 0, 0, 258, 178, 0,
                     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv", std::move(items)};
}

_WINDOW* Ctl(USHORT id) { return DLG_BudItem().Control(id); }
bool Checked(USHORT id) { return Ctl(id)->GetCheck() != 0; }

void Labels() {
  String used("");
  Ctl(kBudItemYearGroup)->SetText(StrFromTable(kBudTextBudgetYear));
  Ctl(kBudItemNone)->SetText(TildeIt(kBudTextNone, &used));
  Ctl(kBudItemRefresh)->SetText(TildeIt(kBudItemTextRefresh, &used));
  Ctl(kBudItemFrequencyGroup)->SetText(StrFromTable(kBudTextBudgets));
  Ctl(kBudItemWeekly)->SetText(TildeIt(kBudItemTextWeekly, &used));
  Ctl(kBudItemOnLabel)->SetText(StrFromTable(kBudItemTextOn));
  Ctl(kBudItemMonthly)->SetText(TildeIt(kBudItemTextMonthly, &used));
  Ctl(kBudItemPeriodCopy)->SetText(StrFromTable(kBudItemTextCopy));
  Ctl(kBudItemRecall)->SetText(TildeIt(kBudItemTextRecall, &used));
  Ctl(kBudItemAverageCopy)->SetText(StrFromTable(kBudItemTextCopy));
  for (int m = 1; m <= 12; ++m) Ctl(ItemMonthLabel(m))->SetText(StrFromTable(kBudItemTextJanuary + m - 1) + ":");
  Ctl(kBudItemSave)->SetText(TildeIt(kBudItemTextSave, &used));
  Ctl(kBudItemClose)->SetText(TildeIt(kBudItemTextClose, &used));
  Ctl(kBudItemHelp)->SetText(TildeIt(kBudTextHelp, &used));
}

void WeekdaysFill() {
  _WINDOW* days = Ctl(kBudItemWeekday);
  days->DeleteAll();
  for (int d = 0; d < 7; ++d) days->InsertItem(StrFromTable(kBudItemTextSunday + d));
}

// A chosen weekday, its text shown; the combobox is a list, so its text is the item's.
void WeekdayChoose(short day) {
  _WINDOW* days = Ctl(kBudItemWeekday);
  if (day < 0 || day >= days->ItemCount()) day = kBudItemDefaultWeekday;
  days->Select(day);
  days->SetText(days->GetItemText(day));
}

// The tick boxes and the average are the recall tool's: a new set of amounts starts them over.
void TicksClear() {
  for (int m = 1; m <= 12; ++m) Ctl(ItemMonthTick(m))->SetCheck(0);
  Ctl(kBudItemAverageCopy)->SetText(StrFromTable(kBudItemTextCopy));
  Ctl(kBudItemAverageCopy)->Disable();
}

void FieldsSet(const String& text) {
  for (int m = 1; m <= 12; ++m) Ctl(ItemMonthField(m))->SetText(text);
}

// The frequency choice as a record, for the month colours.
_BUDGET Frequency(short weekday) {
  _BUDGET b;
  b.sFrequency = Checked(kBudItemWeekly) ? 1 : 0;
  b.sDayOfWeek = weekday;
  return b;
}

void FocusGained(USHORT id) { Ctl(id)->SetSelection(0, 32); }
void FocusLost(USHORT id, std::int16_t signMode) {
  _WINDOW* f = Ctl(id);
  // A text the national settings do not read stays as typed, for Save to refuse.
  if (AmountTypedReads(f->GetText())) f->SetText(ScaledToDollar(DollarToScaled(f->GetText()), signMode));
}

// The budget-year controls from the program's budget year: "None" ticked for year 0, when
// the spin button offers this year.
void YearShow(short budgetYear) {
  const bool none = budgetYear < 1;
  GuiSpinSetValue(Ctl(kBudItemYear), none ? GuiYear(GuiNow()) : budgetYear);
  Ctl(kBudItemNone)->SetCheck(none ? 1 : 0);
  Ctl(kBudItemYear)->Enable(!none);
}

void Control(USHORT id, USHORT code) {
  const bool clicked = code == BN_CLICKED || code == BN_DBLCLICKED;
  if (id == kBudItemNone && clicked) Ctl(kBudItemYear)->Enable(!Checked(kBudItemNone));
  if (id == kBudItemWeekly && code == BN_CLICKED) DLG_BudItemRB_WeeklyClick();
  if (id == kBudItemMonthly && code == BN_CLICKED) DLG_BudItemRB_MonthlyClick();
  if (id == kBudItemWeekday && code == CBN_LBSELECT) DLG_BudItemWeekdaySelect();
  if (id >= kBudItemMonthTick && id < kBudItemMonthTick + 12 && clicked) DLG_BudItemAverage();
  const bool tool = id == kBudItemPeriodAverage || id == kBudItemTickedAverage;
  const bool month = id >= kBudItemMonthField && id <= ItemMonthField(12) && (id - kBudItemMonthField) % 2 == 0;
  if ((tool || month) && code == EN_SETFOCUS) FocusGained(id);
  // The tools' averages are magnitudes; a month keeps its sign. Leaving a month does not
  // recompute the average: the ticks stand for what was recalled.
  if (tool && code == EN_KILLFOCUS) FocusLost(id, kAmountMagnitude);
  if (month && code == EN_KILLFOCUS) FocusLost(id, kAmountSigned);
}

void Command(USHORT id) {
  switch (id) {
    case kBudItemRefresh: DLG_BudItemRefresh(); break;
    case kBudItemSave: DLG_BudItemSave(); break;
    case kBudItemClose: DLG_BudItemClose(); break;
    case kBudItemPeriodCopy: DLG_BudItemCopyPeriod(); break;
    case kBudItemRecall: DLG_BudItemRecall(); break;
    case kBudItemAverageCopy: DLG_BudItemCopyAverage(); break;
    default: break;
  }
}

}  // namespace

_WINDOW& DLG_BudItem() {
  static _WINDOW w;
  return w;
}

void BudItemTemplateRegister() { WinRegisterDlgTemplate(0, Template()); }

MRESULT BudItemProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    DLG_BudHelpShow(kHelpBudgetItem);
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_BudItem());
  if (msg == GUI_CREATE) {
    DLG_BudItemCreate();
    return 0;
  }
  if (DLG_BudItem().Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE: DLG_BudItemClose(); return 0;
    // The budget window's end takes its owned dialog along: the binding forgets the handle.
    case WM_DESTROY: DLG_BudItem().Destroyed(hwnd); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void DLG_BudItemCreate() {
  Labels();
  GuiSpinSetLimits(Ctl(kBudItemRecallYear), 0, 9999);
  GuiSpinSetValue(Ctl(kBudItemRecallYear), GuiYear(GuiNow()) - 1);
  GuiSpinSetLimits(Ctl(kBudItemYear), 0, 9999);
  YearShow(Graphs().BudgetYear);
  WeekdaysFill();
  WeekdayChoose(kBudItemDefaultWeekday);
  WinRestorePos(kBudItemPosName, DLG_BudItem().Handle(), 0);
}

void DLG_BudItemBudgetShow(const _BUDGET& budget) {
  for (int m = 1; m <= 12; ++m) Ctl(ItemMonthField(m))->SetText(ScaledToDollar(budget.iBudget[m - 1], kAmountSigned));
  const bool weekly = budget.sFrequency == 1;
  Ctl(kBudItemWeekly)->SetCheck(weekly ? 1 : 0);
  Ctl(kBudItemMonthly)->SetCheck(weekly ? 0 : 1);
  WeekdayChoose(budget.sDayOfWeek);
  Ctl(kBudItemOnLabel)->Enable(weekly);
  Ctl(kBudItemWeekday)->Enable(weekly);
  if (!weekly) WeekdayChoose(kBudItemDefaultWeekday);
}

short DLG_BudItemYear() { return Checked(kBudItemNone) ? 0 : static_cast<short>(GuiSpinValue(Ctl(kBudItemYear))); }

short DLG_BudItemWeekday() {
  _WINDOW* days = Ctl(kBudItemWeekday);
  if (!days->IsEnabled()) return kBudItemDefaultWeekday;
  const SHORT chosen = days->Selection();
  return chosen >= 0 && chosen <= 6 ? chosen : kBudItemDefaultWeekday;
}

void DLG_BudItemTicksClear() { TicksClear(); }

std::int32_t DLG_BudItemCategory() { return GuiVal(Ctl(kBudItemCategory)->GetText()).ToLong(); }

void DLG_BudItemMonthColours(const _BUDGET* budget, short year) {
  const bool weekly = budget && budget->sFrequency != 0;
  const short y = year == 0 ? static_cast<short>(GuiYear(GuiNow())) : year;
  for (int m = 1; m <= 12; ++m) {
    const bool five = weekly && DateGetNumOfWeeks(y, static_cast<std::int16_t>(m), budget->sDayOfWeek) == 5;
    Ctl(ItemMonthLabel(m))->SetColour(PP_FOREGROUNDCOLOR, five ? kBudItemFiveWeekColour : kBudItemMonthColour);
  }
}

void DLG_BudItemRB_WeeklyClick() {
  Ctl(kBudItemOnLabel)->Enable();
  Ctl(kBudItemWeekday)->Enable();
  const _BUDGET b = Frequency(DLG_BudItemWeekday());
  DLG_BudItemMonthColours(&b, DLG_BudItemYear());
  DLG_BudItemAverage();
}

void DLG_BudItemRB_MonthlyClick() {
  Ctl(kBudItemOnLabel)->Disable();
  Ctl(kBudItemWeekday)->Disable();
  const _BUDGET b = Frequency(kBudItemDefaultWeekday);
  DLG_BudItemMonthColours(&b, DLG_BudItemYear());
  DLG_BudItemAverage();
}

void DLG_BudItemWeekdaySelect() {
  _BUDGET b = Frequency(DLG_BudItemWeekday());
  b.sFrequency = 1;
  DLG_BudItemMonthColours(&b, DLG_BudItemYear());
  DLG_BudItemAverage();
}

void DLG_BudItemCopyPeriod() {
  FieldsSet(GuiStrTrim(Ctl(kBudItemPeriodAverage)->GetText()));
  TicksClear();
}

void DLG_BudItemCopyAverage() { FieldsSet(GuiStrTrim(Ctl(kBudItemTickedAverage)->GetText())); }

void DLG_BudItemClose() {
  WinSavePos(kBudItemPosName, DLG_BudItem().Handle());
  DLG_BudItem().Unload();
}
