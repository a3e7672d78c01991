// Budget against actual: the comparison of the row shown, the budget totals of the card,
// the graph's redraw and the mouse on the categories container.
#include <vector>

#include "charts/budgets/Budgets.h"
#include "charts/budgets/CategoriesList.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/LanguageText.h"

// The graphs profile must already be open in the shared state, as BudgetTotalsLoad sees to before
// it calls this. Any result but 0 means the entry couldn't be read, and a default record is
// returned instead.
InitDateRecord BudgetInitDate() {
  char stored[InitDateRecord::kSize] = {};
  if (PrfGetStruct(Graphs().hIniGraphs, "GraphOptions", "InitDate", stored, 2, 2) != 0) return {};
  return InitDateRecord::decode(stored);
}

// Walks month by month from the first one: from November 2023, i = 3 passes December 2023 and
// January 2024 and ends at February 2024. The year is taken from the first month plus one, so the
// result holds for windows that cross a single New Year.
GraphMonth BudgetMonthAt(const InitDateRecord& first, int i) {
  GraphMonth m{first.month, first.year};
  for (int step = 0; step < i; ++step) {
    if (m.month < 12) ++m.month;
    else m.month = 1, m.year = static_cast<short>(first.year + 1);
  }
  return m;
}

// A stored amount stands for four weeks when the frequency is 1. In a month where the given
// weekday falls five times it becomes five quarters of itself: 4000 / 4 * 5 = 5000. The result is
// brought to a whole number, since the division can leave a fraction. Any other frequency returns
// the stored amount unchanged.
Scaled BudgetMonthAmount(const Scaled& stored, short frequency, short weekday, short month, short year,
                         bool* fiveWeeks) {
  const bool five = frequency == 1 && DateGetNumOfWeeks(year, month, weekday) == 5;
  // The flag is optional; the totals don't ask for it, the category rows use it to choose their
  // marker.
  if (fiveWeeks) *fiveWeeks = five;
  return five ? DecimalPointToWhole(stored / Scaled(4) * Scaled(5)) : stored;
}

// Adds to the totals and never clears them, so BudgetTotalsLoad must empty the table before its
// first call. Graph month i goes into slot i + 1, the same shift SummaryMonth reads with.
void BudgetMonthsAdd(const _BUDGET& budget, short series, const InitDateRecord& first) {
  GraphsState& g = Graphs();
  for (short i = 0; i < g.GraphMonthCount; ++i) {
    const GraphMonth m = BudgetMonthAt(first, i);
    if (m.month < 1 || m.month > 12) continue;  // a window without a stored start has no budget months
    g.BudgetAmounts[series][i + 1] +=
        BudgetMonthAmount(budget.iBudget[m.month - 1], budget.sFrequency, budget.sDayOfWeek, m.month, m.year);
  }
}

double BudgetGraphValue(const Scaled& amount) { return GraphValue(amount).ToDouble(); }

// Summaries are told apart by their fixed handles, and any other handle takes the category's name.
// The name is ignored for summaries, so the caller may pass an empty one.
String BudgetChartTitle(std::int32_t handle, const String& categoryName) {
  const auto T = [](std::int32_t n) { return StrFromTable(n); };
  const String both = " (" + T(kBudTextIncome) + " / " + T(kBudTextExpense) + ")";
  switch (handle) {
    case kSumIncome: return T(kBudTextBudget) + " - " + T(kBudTextIncome);
    case kSumExpense: return T(kBudTextBudget) + " - " + T(kBudTextExpense);
    case kSumBudgets: return T(kBudTextBudget) + both;
    case kSumVariance: return T(kBudTextActual) + " - " + T(kBudTextBudget);
    case kSumActuals: return T(kBudTextActual) + both;
    default: return T(kBudTextBudget) + " - " + categoryName;
  }
}

namespace {

HWND CompareContainer() { return WinWindowFromID(DLG_Bud().Handle(), kBudCompare); }
String Signed(const Scaled& a) { return ScaledToDollar(a, kAmountSigned); }

// What one graphed month (or the total) of the display shows.
struct RowValues {
  Scaled first, second, difference;
  ULONG marker = 0, verdict = kIconOnBudget;
};

void RowAppend(const String& label, const RowValues& v) {
  BudgetRowAdd(CompareContainer(),
               BudgetRowTexts{label.str(), Signed(v.first).str(), Signed(v.second).str(), Signed(v.difference).str()},
               v.marker, v.verdict);
}

// The three sets of the chart take the same values as the row's columns: first, second and
// difference. The total is not passed here, only the single months.
void GraphItemsPut(int i, const Scaled& a, const Scaled& b, const Scaled& d) {
  BudgetGraph& chart = Budgets().BudgetChart;
  chart.item(0, i).value = BudgetGraphValue(a);
  chart.item(1, i).value = BudgetGraphValue(b);
  chart.item(2, i).value = BudgetGraphValue(d);
}

ULONG WorseWhenBelowZero(const Scaled& d) { return d.Sign() < 0 ? kIconOverBudget : kIconOnBudget; }

// A summary's month i: the row, what it adds to the running totals S and P.
RowValues SummaryMonth(std::int32_t handle, int i, Scaled* S, Scaled* P) {
  const GraphsState& g = Graphs();
  const Scaled& A0 = g.ActualAmounts[0][i + 1];
  const Scaled& A1 = g.ActualAmounts[1][i + 1];
  const Scaled& B0 = g.BudgetAmounts[0][i + 1];
  const Scaled& B1 = g.BudgetAmounts[1][i + 1];
  RowValues v;
  switch (handle) {
    case kSumIncome: v.first = A0, v.second = B0; break;
    // Actual expense is carried as a negative amount and shown as a positive one. With -120 spent
    // and 100 budgeted the row shows 120 against 100, and a difference of 20.
    case kSumExpense: v.first = A1.Sign() == 0 ? Scaled(0) : -A1, v.second = B1; break;
    case kSumBudgets: v.first = B0, v.second = B1; break;
    // Each side is its own variance. Income 500 against a budget of 450 gives 50, expense -120
    // against 100 gives 20, and the difference is 30.
    case kSumVariance: v.first = A0 - B0, v.second = -A1 - B1; break;
    default: v.first = A0, v.second = -A1; break;  // actual income against actual expense
  }
  v.difference = v.first - v.second;
  // Expense spent is added as the actual carries it (negative); the others as shown.
  *S += handle == kSumExpense ? A1 : v.first;
  *P += v.second;
  // For expense a positive difference means more was spent than budgeted, so the test is turned
  // round; exactly zero counts as on budget either way.
  v.verdict = handle == kSumExpense ? (v.difference.Sign() <= 0 ? kIconOnBudget : kIconOverBudget)
                                    : WorseWhenBelowZero(v.difference);
  return v;
}

// The sum of a category's detail lines of one month, over the shown and the hidden lists.
Scaled CategoryActual(std::int32_t hCat, const GraphMonth& m) {
  Scaled sum(0);
  for (short list : {kListShown, kListHidden, kListSummarized, kListZoomed}) {
    const int n = DetailLineCount(list);
    // The shown list is read from its second record on, the other lists from their first. A record
    // that can't be read is passed over and the sum goes on.
    for (int k = list == kListShown ? 1 : 0; k < n; ++k) {
      _GRAPHLINE l;
      if (DetailListItem(k, &l, kDetailRead, list) != 0) continue;
      if (l.hItem == hCat && l.sYear == m.year && l.sMonth == m.month) sum += l.iAmount;
    }
  }
  return sum;
}

// The defaults for frequency and weekday stay in force when no budget record is found; with
// frequency 0 the amounts are then used as stored, without the five-week rule.
struct CategoryBudget {
  String name;
  Scaled months[12];
  short frequency = 0, weekday = 6;
};

// The category's name and its budget of BudgetYear; false when it cannot be read.
bool CategoryBudgetRead(std::int32_t hCat, CategoryBudget* out) {
  const GraphsState& g = Graphs();
  ProfileHandle card;
  _CATEGORY c;
  c.hCat = hCat;
  c.sBudgetYear = g.BudgetYear;
  short deleted = 0;
  if (CategoryRead(card.cache(), g.hFolder, &c, 0, &deleted) != 0) return false;
  out->name = c.szCat;
  for (int k = 0; k < 12; ++k) out->months[k] = c.iBudget[k];
  _BUDGET b;
  b.hCat = hCat;
  b.sYear = g.BudgetYear;
  // Failing to read this record isn't an error for the caller: the name and the twelve amounts
  // already came from the category itself.
  if (BudgetRead(card.cache(), g.hFolder, &b) == 0) out->frequency = b.sFrequency, out->weekday = b.sDayOfWeek;
  return true;
}

RowValues CategoryMonth(std::int32_t hCat, short type, const CategoryBudget& budget, const GraphMonth& m, Scaled* S,
                        Scaled* P) {
  RowValues v;
  const Scaled a = CategoryActual(hCat, m);
  bool five = false;
  // A month outside 1 to 12 has no place in the array, so it counts as a budget of zero instead of
  // being looked up.
  const Scaled stored = m.month >= 1 && m.month <= 12 ? budget.months[m.month - 1] : Scaled(0);
  const Scaled b = BudgetMonthAmount(stored, budget.frequency, budget.weekday, m.month, m.year, &five);
  if (five) v.marker = kIconFiveWeeks;
  *S += a;
  *P += b;
  // The running sum keeps the sign of the actual, and only the shown figure is turned for type 2.
  // TotalRow relies on that when it negates the sum itself.
  v.first = a.Sign() == 0 ? Scaled(0) : (type == 2 ? -a : a);
  v.second = b;
  // Expense is negative, so adding the budget gives what is left: -120 + 100 = -20, below zero and
  // therefore over budget. For type 1 the budget is subtracted, so falling short gives the
  // negative value.
  v.difference = type == 1 ? a - b : a + b;
  v.verdict = WorseWhenBelowZero(v.difference);
  return v;
}

RowValues TotalRow(short type, const Scaled& S, const Scaled& P) {
  RowValues v;
  v.second = P;
  if (type == 1) {
    v.first = S;
    v.difference = S - P;
    v.verdict = WorseWhenBelowZero(v.difference);
    return v;
  }
  // For type 2 with a sum of -300 and a budget of 250, this is 50 overspent. The row then shows
  // 300 against 250 with a difference of -50, the same sign as in the category's month rows.
  const Scaled D = -S - P;
  v.first = type == 2 ? -S : S;
  v.difference = type == 2 ? -D : D;
  // D is spent less budgeted: a budget met to the cent is as budgeted, as in the month rows.
  v.verdict = D.Sign() <= 0 ? kIconOnBudget : kIconOverBudget;
  return v;
}

}  // namespace

// Rebuilds the rows, the chart values and the title together. Handles from 1 up are categories,
// lower ones are summaries. The rows are emptied first, so a category that can't be read leaves an
// empty list and the chart as it was.
void BudgetActualShow(std::int32_t handle, short type) {
  const GraphsState& g = Graphs();
  const HWND container = CompareContainer();
  BudgetRowsEmpty(container);
  const InitDateRecord first = BudgetInitDate();
  const bool category = handle >= 1;
  CategoryBudget budget;
  if (category && !CategoryBudgetRead(handle, &budget)) return;
  // For a summary the caller's type is replaced, because TotalRow needs to know which sign the
  // running sum carries: negative for expense, as shown for the rest.
  if (!category) type = handle == kSumExpense ? 2 : 1;
  Budgets().BudgetChart.design.title = BudgetChartTitle(handle, budget.name);
  Scaled S(0), P(0);
  for (int i = 0; i < g.GraphMonthCount; ++i) {
    const GraphMonth m = BudgetMonthAt(first, i);
    const RowValues v = category ? CategoryMonth(handle, type, budget, m, &S, &P) : SummaryMonth(handle, i, &S, &P);
    GraphItemsPut(i, v.first, v.second, v.difference);
    RowAppend(StrFromTable(kBudTextMonthNames + m.month) + " " + GuiStr(m.year), v);
  }
  // This has to follow the loop, which fills both running sums month by month.
  RowAppend(StrFromTable(kBudTextTotal), TotalRow(type, S, P));
  WinSendMsg(container, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
  BudgetChartRedraw();
}

void BudgetTotalsLoad() {
  GraphsState& g = Graphs();
  for (auto& row : g.BudgetAmounts) row.fill(Scaled(0));
  // The graphs profile stays open for the program's later reads; one handle is enough.
  if (g.hIniGraphs == 0) g.hIniGraphs = PrfOpen(kGraphsProfile);
  // Read only after the profile is open, since the start date comes from it.
  const InitDateRecord first = BudgetInitDate();
  ProfileHandle card;
  _CATEGORY c;
  short deleted = 0, started = 0;
  String keys;
  while (CategoriesList(card.cache(), g.hFolder, &c, 1, &deleted, &started, &keys) == 0) {
    _BUDGET b;
    b.hCat = c.hCat;
    b.sYear = g.BudgetYear;
    // A deleted category is passed over; the ones after it still count. Only the two
    // category types have a series.
    if (!deleted && (c.sCatType == 1 || c.sCatType == 2) && BudgetRead(card.cache(), g.hFolder, &b) == 0)
      BudgetMonthsAdd(b, static_cast<short>(c.sCatType - 1), first);
    // The record is cleared before the next call so that nothing of this category remains in it.
    c = _CATEGORY{};
  }
  _ACCOUNT a;
  short accountsStarted = 0;
  String accountKeys;
  while (AccountsList(card.cache(), g.hFolder, &a, &accountsStarted, &accountKeys, 1) == 0) {
    _BUDGET b;
    // Accounts have budgets too, stored under a category number made from a fixed base and the
    // account's handle. They all count as expense.
    b.hCat = kTransferCategoryBase + a.hAccount;
    b.sYear = g.BudgetYear;
    if (BudgetRead(card.cache(), g.hFolder, &b) == 0) BudgetMonthsAdd(b, kSeriesExpense, first);
    a = _ACCOUNT{};
  }
}

void BudgetChartRedraw() {
  const HWND frame = DLG_Bud().Handle();
  if (!frame || !WinIsWindowVisible(frame)) return;
  BudgetsState& b = Budgets();
  // While this is set DLG_BudPaint stops after the graph, so a redraw leaves the panel frames and
  // the list alone. It must be cleared again at the end, or later paints would leave them out too.
  b.ChartDrawing = 1;
  const HPS hps = WinGetPS(WinWindowFromID(frame, kBudGraphArea));
  // Switches the presentation space to RGB colours; without it the two values below would be taken
  // as colour indexes.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetColor(hps, 0x000000);
  GpiSetBackColor(hps, 0xFFFFFF);
  DLG_BudPaint(hps);
  WinReleasePS(hps);
  b.ChartDrawing = 0;
}

MRESULT BudgetCategoriesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const PFNWP previous = Budgets().CategoriesOldProc;
  const auto Previous = [&] { return previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2); };
  if (msg != WM_BUTTON1CLICK && msg != WM_BUTTON2CLICK && msg != WM_BUTTON1DBLCLK) return Previous();
  RECORDCORE* r = ContainerRecordOnLine(hwnd, mp1);
  // The record on the clicked line is selected before the actions below run, and a click beside
  // its text counts as well.
  if (r) WinSendMsg(hwnd, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(TRUE, CRA_SELECTED));
  switch (msg) {
    case WM_BUTTON2CLICK: DLG_BudItemOpen(-1); return static_cast<MRESULT>(TRUE);
    case WM_BUTTON1DBLCLK: DLG_BudCategoryShow(-1, 0); return static_cast<MRESULT>(TRUE);
    // A single click on a record ends here, while one on empty space goes on to the earlier
    // procedure. The other two clicks are always answered here, with or without a record.
    default: return r ? static_cast<MRESULT>(TRUE) : Previous();
  }
}
