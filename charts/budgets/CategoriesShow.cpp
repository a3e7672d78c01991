// Showing a row of the categories container (its comparison, with the comparison columns
// titled for it) and opening the budget item dialog for a category row.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "charts/budgets/Budgets.h"
#include "charts/budgets/CategoriesList.h"
#include "charts/budgets/ItemDialog.h"
#include "charts/budgets/ZoomWindow.h"
#include "charts/graphs/Container.h"
#include "common/Amounts.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Budgets.h"
#include "store/LanguageText.h"

namespace {

BUDCATRECORD* FirstSelected() {
  const HWND container = WinWindowFromID(DLG_Bud().Handle(), kBudCategories);
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(container, CM_QUERYRECORDEMPHASIS,
                                                     static_cast<MPARAM>(CMA_FIRST), static_cast<MPARAM>(CRA_SELECTED)));
  return r && r != reinterpret_cast<RECORDCORE*>(-1) ? BudCategoryRow(BudCategoryRef(r)) : nullptr;
}

struct Shown {
  std::int32_t handle = 0;
  short type = 1;
  String first, second;  // titles of the comparison's columns 2 and 3
};

Shown ShownFor(const BUDCATRECORD& row) {
  const String in = StrFromTable(kBudTextIncome), out = StrFromTable(kBudTextExpense);
  const String budget = StrFromTable(kBudTextBudget), actual = StrFromTable(kBudTextActual);
  const auto pair = [&](const String& head) { return Shown{row.hRec, 1, head + " (" + in + ")", head + " (" + out + ")"}; };
  switch (row.hRec) {
    case kSumIncome: return Shown{kSumIncome, 1, actual, budget};
    case kSumExpense: return Shown{kSumExpense, 2, actual, budget};
    case kSumBudgets: return pair(budget);
    case kSumVariance: return pair(actual + " - " + budget);
    case kSumActuals: return pair(actual);
    default: break;
  }
  const GRAPHRECORD* r = BudGraphRecord(row.hRec);
  return Shown{r ? static_cast<std::int32_t>(r->handle) : 0, static_cast<short>(r ? r->Kind : 0), actual, budget};
}

// The container keeps the titles' addresses: they live here as long as the program.
void CompareTitlesSet(const String& first, const String& second) {
  static std::string titles[2];
  titles[0] = first.str();
  titles[1] = second.str();
  const HWND compare = WinWindowFromID(DLG_Bud().Handle(), kBudCompare);
  auto* column = reinterpret_cast<FIELDINFO*>(WinSendMsg(compare, CM_QUERYDETAILFIELDINFO, 0, static_cast<MPARAM>(CMA_FIRST)));
  for (int i = 0; column && i <= 3; ++i) {
    if (i >= 2) column->pTitleData = titles[i - 2].c_str();
    column = reinterpret_cast<FIELDINFO*>(WinSendMsg(compare, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(column),
                                                     static_cast<MPARAM>(CMA_NEXT)));
  }
  WinSendMsg(compare, CM_INVALIDATEDETAILFIELDINFO, 0, 0);
}

_WINDOW& Item(USHORT id) { return DLG_BudItem()[id]; }

// "Actual (9/1998 - 9/1999)"; with no month graphed there is no period to name.
String PeriodCaption() {
  const GraphsState& g = Graphs();
  const String actual = StrFromTable(kBudTextActual);
  if (g.GraphMonthCount < 1) return actual;
  const GraphMonth& first = g.GraphMonths[0];
  const GraphMonth& last = g.GraphMonths[static_cast<std::size_t>(std::min<int>(g.GraphMonthCount, 13) - 1)];
  return actual + " (" + GuiStr(first.month) + "/" + GuiStr(first.year) + " - " + GuiStr(last.month) + "/" +
         GuiStr(last.year) + ")";
}

// The graphed period's average per month of the category's total, as a budget (positive),
// to the nearest smallest unit: 85.40 over 13 months is 6.57, not a whole 7.00.
void PeriodAverageSet(const Scaled& total) {
  const short months = Graphs().GraphMonthCount;
  const bool any = total != Scaled(0) && months > 0;
  if (any) Item(kBudItemPeriodAverage).SetText(ScaledToDollar((total.Abs() / Scaled(months)).Round(0), kAmountMagnitude));
  Item(kBudItemPeriodCopy).Enable(any);
  Item(kBudItemPeriodAverage).Enable(any);
}

void BudgetYearControlsSet() {
  const short year = Graphs().BudgetYear;
  Item(kBudItemNone).SetCheck(year == 0 ? 1 : 0);
  if (year >= 1) GuiSpinSetValue(&Item(kBudItemYear), year);
  Item(kBudItemYear).Enable(year != 0);
}

bool itemLoopRuns = false;  // a second open while the dialog runs only refills it

bool ItemDialogLoaded() {
  if (DLG_BudItem().Handle()) return true;
  DLG_BudItem().Set(nullptr, kDlgBudItem, "Dialog", BudItemProc);
  return DLG_BudItem().Load(&DLG_Bud()) && DLG_BudItem().Handle();
}

}  // namespace

void DLG_BudCategoryShow(LONG record, SHORT) {
  BUDCATRECORD* row = record == -1 ? FirstSelected() : BudCategoryRow(record);
  if (!row) return;
  const Shown shown = ShownFor(*row);
  if (shown.handle != kSumVariance && DLG_BudZoom().Handle()) DLG_BudZoom().Unload();
  DLG_Bud()[kBudShown].SetText(GuiStr(shown.handle));
  CompareTitlesSet(shown.first, shown.second);
  BudgetActualShow(shown.handle, shown.type);
}

void DLG_BudItemOpen(LONG record) {
  BUDCATRECORD* row = record < 1 ? FirstSelected() : BudCategoryRow(record);
  if (!row || row->hRec < 1) return;
  const GRAPHRECORD* r = BudGraphRecord(row->hRec);
  if (!r) return;
  const Scaled total = DollarToScaled(String(r->Amount ? r->Amount : ""));
  const String name(r->FullName ? r->FullName : "");
  const std::int32_t hCat = std::abs(static_cast<std::int32_t>(r->handle));
  if (!ItemDialogLoaded()) return;
  Item(kBudItemPeriodGroup).SetText(PeriodCaption());
  Item(kBudItemRecallGroup).SetText(StrFromTable(kBudTextActual) + "...");
  PeriodAverageSet(total);
  DLG_BudItem().SetText(StrFromTable(kBudTextBudget) + " - " + name);
  Item(kBudItemCategory).SetText(GuiStr(hCat));
  BudgetYearControlsSet();
  _BUDGET budget;
  budget.hCat = hCat;
  budget.sYear = Graphs().BudgetYear;
  ProfileHandle card;
  BudgetRead(card.cache(), Graphs().hFolder, &budget);  // nothing stored: the cleared record
  DLG_BudItemBudgetShow(budget);
  DLG_BudItemMonthColours(&budget, Graphs().BudgetYear);
  card.Close();
  DLG_BudItem().Show();
  DLG_BudItem().Activate();
  // Over the running (modal) budget window the dialog runs modal itself: it comes up above
  // its owner, active, and takes the clicks and keys until Save, Cancel or Escape ends it.
  if (BudgetWindowRunning() && !itemLoopRuns) {
    itemLoopRuns = true;
    DLG_BudItem().Process();
    itemLoopRuns = false;
  }
}
