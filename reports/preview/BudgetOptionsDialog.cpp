// The Budget Options dialog: template, window procedure and its handlers.
#include "reports/preview/BudgetOptionsDialog.h"

#include <mutex>

#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "reports/RunState.h"
#include "reports/preview/HelpPanels.h"
#include "reports/builders/BudgetReport.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PreviewWindows.h"
#include "reports/preview/Stages.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/LanguageText.h"

namespace {

// OK and the year spin button start disabled: OkFollows enables OK once a print box is checked,
// and the year opens when Every year is cleared. Rows are placed upwards from the bottom edge.
const DLGTEMPLATE kTemplate = {
    kBudgetOptionsTemplate, nullptr, "Budget Options", 0, 0, 300, 196, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kBudIncomeLabel, "Income", 6, 182, 120, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kBudIncome, "", 6, 112, 120, 68, LS_MULTIPLESEL | LS_EXTENDEDSEL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kBudIncomeAll, "+", 130, 164, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kBudIncomeNone, "-", 130, 146, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kBudPrintIncome, "Print income", 6, 100, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kBudExpenseLabel, "Expense", 156, 182, 120, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kBudExpense, "", 156, 112, 116, 68, LS_MULTIPLESEL | LS_EXTENDEDSEL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kBudExpenseAll, "+", 276, 164, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kBudExpenseNone, "-", 276, 146, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kBudPrintExpense, "Print expense", 156, 100, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kBudZero, "Categories without amounts", 6, 86, 180, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kBudFrame, "", 4, 24, 292, 58, SS_GROUPBOX},
        {WC_STATIC, kBudMonthsLabel, "Months", 10, 68, 80, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kBudMonths, "", 10, 28, 120, 38, LS_MULTIPLESEL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kBudYearLabel, "Budget year:", 150, 68, 100, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_BUTTON, kBudEveryYear, "Every year", 150, 54, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_SPINBUTTON, kBudYear, "", 150, 38, 50, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, DID_OK, "OK", 6, 4, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Cancel", 66, 4, 56, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kBudHelp, "Help", 126, 4, 56, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// kMonthNameBefore is the text number just before the first month: month 1 is text 22 and month 12
// is text 33.
constexpr std::int32_t kTextTitle = 374, kTextBudgets = 2601, kMonthNameBefore = 21;
// Pairs a control with its help panel; Every year and the year itself share panel 1150.
constexpr HelpPanel kPanels[] = {{kBudIncome, 1144}, {kBudPrintIncome, 1145}, {kBudExpense, 1146}, {kBudPrintExpense, 1147},
                             {kBudZero, 1148},   {kBudMonths, 1149},      {kBudEveryYear, 1150}, {kBudYear, 1150}};
constexpr ULONG kPanelDialog = 1143;
std::once_flag g_registered;
// Set by a Cancel that finds a stage running and cleared when the dialog is created again, so one
// run's Cancel does not carry over to the next.
bool g_cancelled = false;

// Dereferences the result without a test, so the dialog must be loaded and id must be one of its
// controls.
_WINDOW& C(USHORT id) { return *DLG_BudOptions.Control(id); }

void Labels() {
  String used("");
  const std::pair<USHORT, std::int32_t> labels[] = {{kBudIncomeLabel, 146}, {kBudExpenseLabel, 147}, {kBudMonthsLabel, 170},
                                                    {kBudPrintIncome, 381}, {kBudPrintExpense, 382}, {kBudZero, 378},
                                                    {kBudEveryYear, 2646},  {DID_OK, 50},            {DID_CANCEL, 52},
                                                    {kBudHelp, 51}};
  for (auto [id, text] : labels) C(id).SetText(TildeIt(text, &used));
  C(kBudYearLabel).SetText(TildeIt(383, &used) + String(":"));
  DLG_BudOptions.SetText(StrFromTable(kTextTitle));
}

// Adds the categories of one type to a list, one per call of CategoriesListByType, until it
// returns something other than 0. The variables started and keys live across the calls and must
// not be reset inside the loop.
void CategoriesFill(short type, USHORT list) {
  ProfileHandle card;
  _CATEGORY cat;
  cat.sCatType = type;
  short deleted = 0, started = 0;
  String keys("");
  while (CategoriesListByType(card.cache(), hFolder, &cat, 1, &deleted, &started, &keys) == 0) {
    const SHORT at = C(list).InsertItem(GuiStrTrim(cat.szCat), LIT_SORTASCENDING);
    // The handle is attached at once: the list is sorted, so a later insertion can move this item
    // and make the position in at wrong.
    C(list).SetItemHandle(at, cat.hCat);
    // The same record carries the question in and the category out, so the type is put back before
    // the next call.
    cat.sCatType = type;
  }
}

// A report needs at least one of the two sections, so OK is enabled only while a print box is
// checked.
void OkFollows() { C(DID_OK).Enable(C(kBudPrintIncome).GetCheck() != 0 || C(kBudPrintExpense).GetCheck() != 0); }

// Losing the last selected category clears the section's print box. Selecting one again does not
// check it: that is left to the user.
void ListSelect(USHORT list, USHORT print) {
  if (C(list).Selection() == LIT_NONE) C(print).SetCheck(0);
  OkFollows();
}

// Ends in ListSelect, so the print box and OK follow the new selection. With "-" on income, Print
// income is cleared, and OK stays enabled only if Print expense is checked. An empty list behaves
// like one with nothing selected.
void SelectAll(USHORT list, USHORT print, bool on) {
  for (LONG i = 0; i < C(list).ItemCount(); ++i) C(list).Select(i, on);
  ListSelect(list, print);
}

// Reads the month of a date kept under PrintOptions in the report profile; the year and day are
// parsed but dropped.
short MonthOf(const char* key) {
  String v[1] = {String("")};
  PrfGetString(static_cast<HINI>(hIniReport), "PrintOptions", key, v, 1);
  short y = 0, m = 0, d = 0;
  DateParse(v[0], &y, &m, &d);
  return m;
}

void DLG_BudOptionsCreate() {
  g_cancelled = false;
  Frame1.SetProperty(kPropPointer, SPTR_WAIT);
  Labels();
  WinCentreOn(GuiDesktopWindow(), &DLG_BudOptions);
  // Both boxes are checked before the lists are filled and selected: SelectAll then clears the box
  // of a list that has no categories. Checked afterwards, an empty section would stay marked for
  // printing.
  C(kBudPrintIncome).SetCheck(1);
  C(kBudPrintExpense).SetCheck(1);
  CategoriesFill(kCategoryIncome, kBudIncome);
  CategoriesFill(kCategoryExpense, kBudExpense);
  SelectAll(kBudIncome, kBudPrintIncome, true);
  SelectAll(kBudExpense, kBudPrintExpense, true);
  const HWND spin = WinWindowFromID(DLG_BudOptions.Handle(), kBudYear);
  // The range 1 to 9999 is set before the current year is put in, as the value must lie within it.
  WinSendMsg(spin, SPBM_SETLIMITS, static_cast<MPARAM>(9999), static_cast<MPARAM>(1));
  WinSendMsg(spin, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(GuiYear(GuiNow())), 0);
  // Matches the template, where the year spin button starts disabled.
  C(kBudEveryYear).SetCheck(1);
  const short from = MonthOf("szFrom"), to = MonthOf("szTo");
  for (short i = 0; i < 12; ++i) {
    C(kBudMonths).InsertItem(StrFromTable(kMonthNameBefore + 1 + i));
    // Selects the months of the report's period: with months 3 and 5, i runs through 2, 3 and 4,
    // which are March, April and May.
    if (from <= i + 1 && i + 1 <= to) C(kBudMonths).Select(i);
  }
  Frame1.SetProperty(kPropPointer, SPTR_ARROW);
}

// Starts one stage at most per call. The budget stage needs the transactions work file, so when
// that is missing the transactions stage is started instead and the handler returns.
void DLG_BudOptionsOKClick() {
  if (!ThreadGenerate.IsNull()) return;
  PreviewStatusText(kStatusReport, StrFromTable(kTextBudgets));
  // Grouping and work file name are set before either stage starts, because the new thread may run
  // at once.
  ReportGrouping = 0;
  ReportWorkFile = String(kBudgetWorkFile);
  if (!ReportRunFileExists(kTransactionsWorkFile)) {
    // Cleared before the start: a cancel left over from an earlier run would stop the reading of
    // work files.
    bReportCancel = 0;
    StageStart(ThreadGenerate, ReportStages().tTransGenerate);
    return;
  }
  // Tested before the file is removed, so that a running budget thread does not lose the file it
  // works with.
  if (!ThreadBudget.IsNull()) return;
  // Removes the earlier budget file, so the new stage does not start with old lines in place.
  ReportRunFileRemove(kBudgetWorkFile);
  bReportCancel = 0;
  StageStart(ThreadBudget, ReportStages().tGetBudgetRecs);
}

// While a stage runs the dialog only hides: the budget thread reads its controls, and the
// frame unloads it when the thread has ended.
void DLG_BudOptionsCancelClick() {
  // Either thread counts as a running stage. The flag lets BudgetOptionsCancelled report the
  // Cancel later, while the hidden dialog keeps its controls alive.
  if (!ThreadBudget.IsNull() || !ThreadGenerate.IsNull()) {
    g_cancelled = true;
    DLG_BudOptions.Hide();
    return;
  }
  DLG_BudOptions.Unload();
}

void HelpRequest() { HelpForFocus(kPanels, kPanelDialog); }

void Control(USHORT id, USHORT code) {
  // A quick second click arrives as BN_DBLCLICKED and toggles an automatic check box as well, so
  // both codes count.
  const bool clicked = code == BN_CLICKED || code == BN_DBLCLICKED;
  if (id == kBudIncome && code == LN_SELECT) ListSelect(kBudIncome, kBudPrintIncome);
  if (id == kBudExpense && code == LN_SELECT) ListSelect(kBudExpense, kBudPrintExpense);
  if ((id == kBudPrintIncome || id == kBudPrintExpense) && clicked) OkFollows();
  // The year can be set only while Every year is unchecked.
  if (id == kBudEveryYear && clicked) C(kBudYear).Enable(C(kBudEveryYear).GetCheck() == 0);
}

}  // namespace

MRESULT DLG_BudOptionsProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_BudOptionsCreate(); return 0;
    case WM_HELP: HelpRequest(); return 0;
    case WM_CONTROL: Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); return 0;
    case WM_COMMAND:
      // Commands end here, those with unknown ids too, and do not reach the default procedure.
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: DLG_BudOptionsOKClick(); break;
        case DID_CANCEL: DLG_BudOptionsCancelClick(); break;
        case kBudIncomeAll: SelectAll(kBudIncome, kBudPrintIncome, true); break;
        case kBudIncomeNone: SelectAll(kBudIncome, kBudPrintIncome, false); break;
        case kBudExpenseAll: SelectAll(kBudExpense, kBudPrintExpense, true); break;
        case kBudExpenseNone: SelectAll(kBudExpense, kBudPrintExpense, false); break;
        default: break;
      }
      return 0;
    // Closing the window takes the same path as Cancel, so it also only hides the dialog while a
    // stage runs.
    case WM_CLOSE: DLG_BudOptionsCancelClick(); return 0;
    default: break;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

bool BudgetOptionsCancelled() { return g_cancelled; }

void BudgetOptionsRegister() {
  // The control classes are registered once per process, however often this function is called;
  // the template and table entries are set on each call.
  std::call_once(g_registered, [] { GuiRegisterKitClasses(); });
  WinRegisterDlgTemplate(ReportsModule(), kTemplate);
  ReportDialogs().budgetOptions = DLG_BudOptionsProc;
  ReportStages().tGetBudgetRecs = tGetBudgetRecs;
}
