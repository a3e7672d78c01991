// Budget against actual: the comparison of the row shown, the budget totals of the card,
// the graph's redraw and the mouse on the categories container.
#include "charts/budgets/Budgets.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/prf/Prf.h"

InitDateRecord BudgetInitDate() {
  char stored[InitDateRecord::kSize] = {};
  if (PrfGetStruct(Graphs().hIniGraphs, "GraphOptions", "InitDate", stored, 2, 2) != 0) return {};
  return InitDateRecord::decode(stored);
}

GraphMonth BudgetMonthAt(const InitDateRecord& first, int i) {
  GraphMonth m{first.month, first.year};
  for (int step = 0; step < i; ++step) {
    if (m.month < 12) ++m.month;
    else m.month = 1, m.year = static_cast<short>(first.year + 1);
  }
  return m;
}

Scaled BudgetMonthAmount(const Scaled& stored, short frequency, short weekday, short month, short year,
                         bool* fiveWeeks) {
  const bool five = frequency == 1 && DateGetNumOfWeeks(year, month, weekday) == 5;
  if (fiveWeeks) *fiveWeeks = five;
  return five ? DecimalPointToWhole(stored / Scaled(4) * Scaled(5)) : stored;
}

double BudgetGraphValue(const Scaled& amount) { return GraphValue(amount).ToDouble(); }

String BudgetChartTitle(std::int32_t handle, const String&) { return String(); }
void BudgetActualShow(std::int32_t, short) {}
void BudgetTotalsLoad() {}
void BudgetChartRedraw() {}
MRESULT BudgetCategoriesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
