// The Budgets report.
#include "reports/builders/BudgetReport.h"

#include <array>
#include <string>

#include "common/Amounts.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "reports/RunState.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFileOut.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/BudgetOptionsDialog.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/LanguageText.h"

namespace {

// Writes the Budgets work file from the selections in the loaded options dialog. tGetBudgetRecs
// gathers the months, the year and the gauge's total into a BudgetRun, then Pass walks each
// category list and Category writes one group of entries per category while adding to the run's
// sums. Block and Information write the tail from those sums, so they must come after both passes.
// A cancel ends the loops early, and the tail then shows the sums reached so far.
constexpr std::int32_t kTextIncome = 146, kTextExpense = 147, kTextIncomeStatus = 270, kTextExpenseStatus = 271,
                       kTextTotal = 299, kTextPeriod = 300, kTextAccounts = 302, kTextNoBudgetYear = 343,
                       kTextBudgetYear = 383, kTextBudgetTotals = 384, kTextActualTotals = 388, kMonthNameBefore = 21;
// The year used for a budget that belongs to no particular year; Information prints a text instead
// of this number.
constexpr short kEveryYearBudget = 10000;

_WINDOW& C(USHORT id) { return *DLG_BudOptions.Control(id); }

struct Totals {
  Scaled actual, budget;
};

// What both passes share. It borrows out and lists, whose owners in tGetBudgetRecs must outlive
// it, while card is its own and is used by each category read.
struct BudgetRun {
  BudgetRun(WorkFileOut& o, HINI l) : out(o), lists(l) {}
  WorkFileOut& out;
  HINI lists;
  ProfileHandle card;
  std::array<bool, 12> months{};
  short year = kEveryYearBudget;
  bool withoutAmounts = false;
  Totals income, expense;
  std::int64_t itemsDone = 0, items = 0;  // the gauge's share: the categories of both lists
};

// The month's actual of the category from the sum the transactions pass kept: what came in
// for an income category, what went out for an expense one. A net refund to an expense
// category is a negative spending, never a spending of its size.
Scaled Actual(HINI lists, std::int32_t handle, int month, bool income) {
  String v[1] = {String("")};
  // The section is the category's handle and the key the month counted from 1, so month 0 reads
  // key "1".
  PrfGetString(lists, String(std::to_string(handle)), String(std::to_string(month + 1)), v, 1);
  const Scaled a = GuiVal(v[0]);
  // Money going out is stored negative: -40.00 for an expense category becomes 40.00 spent, and a
  // net refund of 15.00 becomes -15.00.
  return income ? a : -a;
}

// Goes through the months twice. The first round only adds up, so that a category with nothing to
// show is dropped before any line of it is written; the second writes the months.
void Category(BudgetRun& r, std::int32_t handle, bool income) {
  _CATEGORY cat;
  cat.hCat = handle;
  cat.sBudgetYear = r.year;
  short deleted = 0;
  if (CategoryRead(r.card.cache(), hFolder, &cat, 1, &deleted) != 0 || deleted != 0) return;
  Totals own;
  for (int m = 0; m < 12 && bReportCancel.load() == 0; ++m) {
    if (!r.months[static_cast<std::size_t>(m)]) continue;
    own.actual += Actual(r.lists, handle, m, income);
    own.budget += cat.iBudget[m];
  }
  if (own.actual.IsZero() && own.budget.IsZero() && !r.withoutAmounts) return;
  WorkFileOut& out = r.out;
  out.Line("O0");
  out.Field('D', StrFromTable(income ? kTextIncome : kTextExpense).str());
  out.Field('N', GuiStrTrim(cat.szCat).str());
  Totals& sums = income ? r.income : r.expense;
  Scaled difference;
  // Calendar order, whatever order the months were picked in.
  for (int m = 0; m < 12 && bReportCancel.load() == 0; ++m) {
    if (!r.months[static_cast<std::size_t>(m)]) continue;
    const Scaled actual = Actual(r.lists, handle, m, income), budget = cat.iBudget[m];
    out.Field('P', ScaledToDollar(budget, 0).str());
    // The actual keeps its sign: a refund larger than the month's spending is no spending.
    out.Field('M', ScaledToDollar(actual, 1).str());
    // Actual less budget for both kinds: with a budget of 100.00, an expense of 80.00 gives -20.00
    // (under budget) and an income of 120.00 gives 20.00.
    out.Field('L', ScaledToDollar(actual - budget, 1).str());
    // The month names are consecutive texts: m = 0 reads text 22 and m = 11 text 33.
    out.Field('C', GuiStrLeft(StrFromTable(kMonthNameBefore + 1 + m), 3).str() + ":");
    out.Line("^");
    // Opens the next month's entry with a blank name, so the category's kind and name stand only
    // beside its first month.
    out.Line("O0");
    out.Line("N ");
    difference += actual - budget;
    sums.actual += actual;
    sums.budget += budget;
  }
  // The month loop has left an entry open after its last "^"; the dashes go into that one.
  out.Line("O0");
  out.Line("P---");
  out.Line("M---");
  out.Line("L---");
  out.Line("^");
  out.Line("O0");
  out.Field('P', ScaledToDollar(own.budget, 0).str());
  out.Field('M', ScaledToDollar(own.actual, 1).str());
  out.Field('L', ScaledToDollar(difference, 1).str());
  out.Field('C', StrFromTable(kTextTotal).str() + ":");
  out.Line("^");
  out.Line("O98");
  out.Line("^");
}

// Does nothing when the list's print box is unchecked. Selection takes the index found last and
// gives the next selected one, until LIT_NONE.
void Pass(BudgetRun& r, USHORT print, USHORT list, bool income) {
  if (C(print).GetCheck() == 0) return;
  _WINDOW& items = C(list);
  for (LONG i = items.Selection(LIT_FIRST); i != LIT_NONE; i = items.Selection(i)) {
    // itemsDone runs on from the income pass into the expense pass, so the gauge does not start
    // again halfway.
    GaugeShare(r.itemsDone++, r.items);
    if (bReportCancel.load() != 0) return;
    PreviewStatusText(kStatusProgress, StrFromTable(income ? kTextIncomeStatus : kTextExpenseStatus) + String("..") +
                                           items.GetItemText(i));
    Category(r, items.GetItemHandle(i), income);
  }
}

// The parameter above is the first of three consecutive texts for the net: with 385, a positive
// net takes 385, a negative one 386 and zero 387.
void Block(WorkFileOut& out, std::int32_t label, const Scaled& income, const Scaled& expense, std::int32_t above) {
  out.Line("O5");
  out.Field('N', StrFromTable(label).str() + ":");
  out.Field('P', "(" + StrFromTable(kTextIncome).str() + ")");
  out.Field('T', ScaledToDollar(income, 1).str());
  out.Line("^");
  out.Line("O5");
  // The blank name keeps the label beside the income line only.
  out.Line("N ");
  out.Field('P', "(" + StrFromTable(kTextExpense).str() + ")");
  out.Field('T', ScaledToDollar(expense, 1).str());
  out.Line("^");
  out.Line("O4");
  out.Line("^");
  const Scaled net = income - expense;
  out.Line("O5");
  out.Field('T', ScaledToDollar(net, 1).str());
  out.Field('P', "(" + StrFromTable(net.Sign() > 0 ? above : net.Sign() < 0 ? above + 1 : above + 2).str() + ")");
  out.Line("^");
  out.Line("O98");
  out.Line("^");
}

void Information(BudgetRun& r) {
  WorkFileOut& out = r.out;
  out.Line("O5");
  out.Field('N', StrFromTable(kTextPeriod).str() + ":");
  out.Field('P', PeriodText());
  out.Line("T ");
  out.Line("^");
  out.Line("O5");
  out.Field('N', StrFromTable(kTextBudgetYear).str() + ":");
  out.Field('P', r.year == kEveryYearBudget ? StrFromTable(kTextNoBudgetYear).str() : std::to_string(r.year));
  out.Line("T ");
  out.Line("^");
  out.Line("O5");
  out.Field('N', StrFromTable(kTextAccounts).str() + ":");
  AccountLines(out, true);
}

}  // namespace

int tGetBudgetRecs() {
  // Checked first because C dereferences the dialog's controls, here and in the passes.
  if (!DLG_BudOptions.Handle() || BudgetOptionsCancelled()) return 1;
  ThreadHelpHook hook;
  GaugeReset();
  WorkFileOut out{String(kBudgetWorkFile)};
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  BudgetRun r(out, lists.get());
  // The list's indexes are the months from 0; one outside 0 to 11 is ignored, as it would reach
  // beyond the array.
  for (LONG i = C(kBudMonths).Selection(LIT_FIRST); i != LIT_NONE; i = C(kBudMonths).Selection(i))
    if (i >= 0 && i < 12) r.months[static_cast<std::size_t>(i)] = true;
  r.withoutAmounts = C(kBudZero).GetCheck() != 0;
  // With the box checked, year keeps kEveryYearBudget. SPBQ_DONOTUPDATE reads the spin button's
  // value without changing what its field shows.
  if (C(kBudEveryYear).GetCheck() == 0) {
    LONG year = 0;
    WinSendMsg(WinWindowFromID(DLG_BudOptions.Handle(), kBudYear), SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&year), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    r.year = static_cast<short>(year);
  }
  // The selected categories are counted beforehand, since GaugeShare needs the total from the
  // first one on. The conditions must match those in Pass.
  for (const auto& [print, list] : {std::pair{kBudPrintIncome, kBudIncome}, std::pair{kBudPrintExpense, kBudExpense}})
    if (C(print).GetCheck() != 0)
      for (LONG i = C(list).Selection(LIT_FIRST); i != LIT_NONE; i = C(list).Selection(i)) ++r.items;
  Pass(r, kBudPrintIncome, kBudIncome, true);
  Pass(r, kBudPrintExpense, kBudExpense, false);
  // Only Category reads the card, so it can be closed once both passes are over.
  r.card.Close();
  out.Line("O98");
  out.Line("^");
  Block(out, kTextBudgetTotals, r.income.budget, r.expense.budget, 385);
  Block(out, kTextActualTotals, r.income.actual, r.expense.actual, 389);
  Information(r);
  return 0;
}
