// Budget against actual: the months of the window, the five-week rule, the comparison rows of
// categories and summaries, and the budget totals of the card.
#include <vector>

#include "charts/budgets/CategoriesList.h"
#include "charts/budgets/tests/BudgetsFixture.h"
#include "common/Amounts.h"

namespace budgets_test {
namespace {

// Each case steps i months from a first month, up to 12, the last step of a 13-month window. The
// year goes up only when the sum passes 12: May plus 7 is month 12 and stays in 2024, May plus 8
// is 13 and becomes January 2025. December plus 12 is 24, which must give December 2024 and
// neither month 0 nor a second year.
TEST(BudgetMonths, StepFromTheStoredMonthIntoTheNextYearOnce) {
  struct Case {
    InitDateRecord first;
    int i;
    short month, year;
  } cases[] = {
      {{12, 2023}, 0, 12, 2023}, {{12, 2023}, 1, 1, 2024}, {{12, 2023}, 12, 12, 2024},
      {{1, 2024}, 12, 1, 2025},  {{5, 2024}, 7, 12, 2024}, {{5, 2024}, 8, 1, 2025},
  };
  for (const Case& c : cases) {
    const GraphMonth m = BudgetMonthAt(c.first, c.i);
    EXPECT_EQ(m.month, c.month) << c.first.month << "/" << c.first.year << " + " << c.i;
    EXPECT_EQ(m.year, c.year) << c.first.month << "/" << c.first.year << " + " << c.i;
  }
}

// The stored amount is a fourth-part basis: five weekdays give stored * 5 / 4. 10000 becomes 12500
// exactly, while 9000 gives 11250 and comes out as 11200. March 2024 has both five Fridays (1 to
// 29) and five Saturdays (2 to 30). The zero case shows that the five-week flag depends on the
// calendar and the frequency, not on the amount.
TEST(BudgetMonths, AWeeklyBudgetCountsFiveFourthsInAMonthOfFiveOfItsWeekday) {
  struct Case {
    long long stored;
    short frequency, weekday, month, year;
    long long shown;
    bool five;
  } cases[] = {
      {9000, 1, 6, 3, 2024, 11200, true},   // five Saturdays: 112.50 to whole units
      {9000, 1, 6, 2, 2024, 9000, false},   // four
      {9000, 0, 6, 3, 2024, 9000, false},   // monthly: never adjusted
      {10000, 1, 5, 3, 2024, 12500, true},  // five Fridays
      {0, 1, 6, 3, 2024, 0, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails in the true cases and the false ones alike.
    bool five = !c.five;
    EXPECT_EQ(BudgetMonthAmount(Scaled(c.stored), c.frequency, c.weekday, c.month, c.year, &five), Scaled(c.shown))
        << c.stored << " in " << c.month << "/" << c.year;
    EXPECT_EQ(five, c.five) << c.month << "/" << c.year;
  }
}

// One comparison row copied out of its container record. The texts are copies, so they stay valid
// when the next show replaces the records; marker and verdict hold icon numbers, and marker 0
// means no five-week icon.
struct Row {
  std::string month, first, second, difference;
  ULONG marker, verdict;
};

class BudgetActual : public BudgetsFixture {
 protected:
  // Reads the comparison container from first to last in item order, so an index in the result is
  // a month's position in the window and the last row is the total.
  static std::vector<Row> Rows() {
    std::vector<Row> rows;
    const HWND c = BudHwnd(kBudCompare);
    auto* r = reinterpret_cast<BUDROWRECORD*>(WinSendMsg(c, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    // A container query can answer -1 for an error as well as null for the end, and following -1
    // as a record would crash.
    while (r && r != reinterpret_cast<BUDROWRECORD*>(-1)) {
      rows.push_back({r->month, r->first, r->second, r->difference, r->markerId, r->verdictId});
      r = reinterpret_cast<BUDROWRECORD*>(
          WinSendMsg(c, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    }
    return rows;
  }
  static std::string Title() { return Budgets().BudgetChart.design.title.str(); }
  // Sets 0, 1 and 2 are the bars of a row's first amount, second amount and difference; i is the
  // month's 0-based position in the window.
  static double Item(int set, int i) { return Budgets().BudgetChart.item(set, i).value; }
  static std::string Month(short m, short y) { return T(kBudTextMonthNames + m) + " " + std::to_string(y); }

  // Salary (income) 500.00 in March and 300.00 in April 2024 against a budget of 400.00;
  // Food (expense) 120.00 and 80.00 against 100.00; the window March and April 2024.
  void TwoMonthsOfTwoCategories() {
    // Amounts are in hundredths, so 40000 is 400.00, and an expense is written negative. Over both
    // months each category meets its budget exactly, 800.00 against 800.00 and 200.00 against
    // 200.00, although no single month does. The total rows can therefore be told from the month
    // rows.
    const auto n = Accounts({{"Bank"}});
    salary_ = Category("Salary", kCategoryIncome);
    food_ = Category("Food", kCategoryExpense);
    Budget(salary_, Every(40000));
    Budget(food_, Every(10000));
    Write(n[0], {{2024, 3, 5, "50000", "Employer", salary_}, {2024, 3, 9, "-12000", "Grocer", food_},
                 {2024, 4, 5, "30000", "Employer", salary_}, {2024, 4, 9, "-8000", "Grocer", food_}});
    Built(3, 2024, 2);
    OpenBudgets();
  }
  std::int32_t salary_ = 0, food_ = 0;

  // Two rows of the window's own at the end of the categories container, the window shown.
  static std::vector<RECORDCORE*> TwoRows() {
    // The window is shown and given a size before the rows go in, because the click test needs
    // real rectangles on screen for them.
    WinShowWindow(DLG_Bud().Handle(), TRUE);
    WinSetWindowPos(DLG_Bud().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
    const HWND tree = BudHwnd(kBudCategories);
    std::vector<RECORDCORE*> rows;
    // The records keep only pointers to these names, so the arrays are static and outlive the
    // call.
    static char names[2][8] = {"First", "Second"};
    for (char* name : names) {
      // The message takes the bytes beyond the RECORDCORE, not the whole size. Allocating the full
      // BUDCATRECORD lets the window's handlers read these rows as their own kind.
      auto* r = reinterpret_cast<RECORDCORE*>(
          WinSendMsg(tree, CM_ALLOCRECORD, sizeof(BUDCATRECORD) - sizeof(RECORDCORE), 1));
      if (!r) break;
      r->pszTree = r->pszText = r->pszIcon = r->pszName = name;
      RECORDINSERT ri;
      // The order field is a pointer that also accepts the CMA constants; CMA_END appends, so the
      // returned vector has the rows in container order.
      ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
      WinSendMsg(tree, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri));
      rows.push_back(r);
    }
    EXPECT_EQ(rows.size(), 2u);
    pmtest::ProcessEvents(50);
    return rows;
  }
  // The first record with selection emphasis, compared by address with the records that TwoRows
  // returned.
  static RECORDCORE* Selected() {
    return reinterpret_cast<RECORDCORE*>(WinSendMsg(BudHwnd(kBudCategories), CM_QUERYRECORDEMPHASIS,
                                                    static_cast<MPARAM>(CMA_FIRST), static_cast<MPARAM>(CRA_SELECTED)));
  }
};

// A month row of this summary is spent less budget, 120.00 - 100.00 = 20.00, where a positive
// figure is the bad one. The total row turns the sign, 200.00 - 240.00 = -40.00. The verdict icon
// must say over budget for both, so it cannot be taken from the sign alone.
TEST_F(BudgetActual, TheExpenseSummaryComparesSpentWithItsBudget) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Budget(food, Every(10000));
  Write(n[0], {{2024, 3, 5, "-12000", "Grocer", food}, {2024, 4, 5, "-12000", "Grocer", food}});
  Built(3, 2024, 2);
  OpenBudgets();
  BudgetActualShow(kSumExpense, 0);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].month, Month(static_cast<short>(3 + i), 2024));
    EXPECT_EQ(rows[i].first, "120.00") << i;
    EXPECT_EQ(rows[i].second, "100.00") << i;
    EXPECT_EQ(rows[i].difference, "20.00") << i;
    EXPECT_EQ(rows[i].verdict, kIconOverBudget) << i;
    EXPECT_EQ(rows[i].marker, 0u) << i;
  }
  EXPECT_EQ(rows[2].month, T(kBudTextTotal));
  EXPECT_EQ(rows[2].first, "240.00");
  EXPECT_EQ(rows[2].second, "200.00");
  EXPECT_EQ(rows[2].difference, "-40.00") << "the total says budget less spent";
  EXPECT_EQ(rows[2].verdict, kIconOverBudget);
  EXPECT_EQ(Title(), T(kBudTextBudget) + " - " + T(kBudTextExpense));
  EXPECT_DOUBLE_EQ(Item(0, 0), 120.0) << "the graph draws whole units";
  EXPECT_DOUBLE_EQ(Item(1, 1), 100.0);
  EXPECT_DOUBLE_EQ(Item(2, 1), 20.0);
}

TEST_F(BudgetActual, TheComparisonWritesAmountsAndScalesTheGraphByTheNationalSettings) {
  // The same stored 12000 is read with 2, 0 and 3 decimal digits. The last two cases write the
  // same text "12,000", once with a thousands separator and once with a decimal comma, so only the
  // bar, 12000.0 against 12.0, tells them apart.
  struct Case {
    const char *thousands, *decimal;
    int digits;
    const char *spent, *left;
    double bar;
  } cases[] = {
      {",", ".", 2, "120.00", "-40.00", 120.0},
      {".", ",", 2, "120,00", "-40,00", 120.0},
      {",", ".", 0, "12,000", "-4,000", 12000.0},
      {".", ",", 3, "12,000", "-4,000", 12.0},
  };
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Budget(food, Every(10000));
  Write(n[0], {{2024, 3, 5, "-12000", "Grocer", food}, {2024, 4, 5, "-12000", "Grocer", food}});
  for (const Case& c : cases) {
    // The settings come first in each round, and the graphs state starts empty, so that the lines,
    // the rows and the chart are all made under them. Both windows are unloaded at the end of the
    // round for the same reason.
    common_test::SetNationalAll(c.thousands, c.decimal, c.digits);
    Graphs() = GraphsState{};
    Built(3, 2024, 2);
    OpenBudgets();
    BudgetActualShow(kSumExpense, 0);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, c.spent) << c.decimal << " " << c.digits;
    EXPECT_EQ(rows[2].difference, c.left) << c.decimal << " " << c.digits;
    EXPECT_DOUBLE_EQ(Item(0, 0), c.bar) << c.decimal << " " << c.digits;
    DLG_Bud().Unload();
    Frame1().Unload();
  }
}

// The month texts in the table are empty because they are not compared. The variance summary sets
// the two variances against each other: in March income is 100.00 above its budget and expense
// 20.00 above, which leaves 80.00. In April both are negative, -100.00 and -20.00, and the result
// is -80.00. A difference of exactly 0.00 counts as on budget.
TEST_F(BudgetActual, EachSummaryShowsItsPairAndTheirDifference) {
  TwoMonthsOfTwoCategories();
  const std::string both = " (" + T(kBudTextIncome) + " / " + T(kBudTextExpense) + ")";
  struct Case {
    std::int32_t handle;
    std::string title;
    Row march, april, total;
  } cases[] = {
      {kSumIncome, T(kBudTextBudget) + " - " + T(kBudTextIncome),
       {"", "500.00", "400.00", "100.00", 0, kIconOnBudget}, {"", "300.00", "400.00", "-100.00", 0, kIconOverBudget},
       {"", "800.00", "800.00", "0.00", 0, kIconOnBudget}},
      {kSumExpense, T(kBudTextBudget) + " - " + T(kBudTextExpense),
       {"", "120.00", "100.00", "20.00", 0, kIconOverBudget}, {"", "80.00", "100.00", "-20.00", 0, kIconOnBudget},
       {"", "200.00", "200.00", "0.00", 0, kIconOnBudget}},
      {kSumBudgets, T(kBudTextBudget) + both,
       {"", "400.00", "100.00", "300.00", 0, kIconOnBudget}, {"", "400.00", "100.00", "300.00", 0, kIconOnBudget},
       {"", "800.00", "200.00", "600.00", 0, kIconOnBudget}},
      {kSumVariance, T(kBudTextActual) + " - " + T(kBudTextBudget),
       {"", "100.00", "20.00", "80.00", 0, kIconOnBudget}, {"", "-100.00", "-20.00", "-80.00", 0, kIconOverBudget},
       {"", "0.00", "0.00", "0.00", 0, kIconOnBudget}},
      {kSumActuals, T(kBudTextActual) + both,
       {"", "500.00", "120.00", "380.00", 0, kIconOnBudget}, {"", "300.00", "80.00", "220.00", 0, kIconOnBudget},
       {"", "800.00", "200.00", "600.00", 0, kIconOnBudget}},
  };
  for (const Case& c : cases) {
    BudgetActualShow(c.handle, 1);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u) << c.handle;
    EXPECT_EQ(Title(), c.title) << c.handle;
    const Row* want[3] = {&c.march, &c.april, &c.total};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i].first, want[i]->first) << c.handle << " row " << i;
      EXPECT_EQ(rows[i].second, want[i]->second) << c.handle << " row " << i;
      EXPECT_EQ(rows[i].difference, want[i]->difference) << c.handle << " row " << i;
      EXPECT_EQ(rows[i].verdict, want[i]->verdict) << c.handle << " row " << i;
    }
    // Reads April's text back into hundredths and divides by 100 to get the bar's units: "-100.00"
    // is -10000, so the bar is -100.0. This holds for two decimal digits only.
    EXPECT_DOUBLE_EQ(Item(2, 1), DollarToScaled(String(c.april.difference)).ToDouble() / 100) << c.handle;
  }
}

TEST_F(BudgetActual, AWeeklyBudgetCountsFiveOfItsWeekdaysAndHiddenLinesStillCount) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  // Budget year 0, weekly, on weekday 6, Saturday.
  BudgetOfYear(food, 0, Every(9000), 1, 6);
  Write(n[0], {{2024, 3, 9, "-3000", "Grocer", food}, {2024, 3, 16, "-2000", "Market", food}});
  Built(2, 2024, 2);
  OpenBudgets();
  // One of the two lines parked in a hidden list, as the graphs window's Hide leaves it.
  _GRAPHLINE line;
  ASSERT_EQ(DetailListItem(1, &line, kDetailRead, kListShown), 0);
  // The line is taken out of the shown list before it goes into the hidden one; left in both, it
  // would be counted twice.
  WinSendMsg(WinWindowFromID(Frame1().Handle(), kDetailList), LM_DELETEITEM, 1, 0);
  DetailListItem(kDetailInsert, &line, kDetailRead, kListHidden);
  BudgetActualShow(food, kCategoryExpense);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Title(), T(kBudTextBudget) + " - Food");
  EXPECT_EQ(rows[0].month, Month(2, 2024));
  EXPECT_EQ(rows[0].first, "0.00");
  EXPECT_EQ(rows[0].second, "90.00") << "four Saturdays in February 2024";
  // A category's row is budget less spent, 90.00 - 0.00, the opposite sign to a month row of the
  // expense summary.
  EXPECT_EQ(rows[0].difference, "90.00") << "the budget left";
  EXPECT_EQ(rows[0].marker, 0u);
  EXPECT_EQ(rows[1].first, "50.00") << "the hidden line counts";
  EXPECT_EQ(rows[1].second, "112.00") << "five Saturdays in March 2024";
  EXPECT_EQ(rows[1].difference, "62.00");
  EXPECT_EQ(rows[1].marker, kIconFiveWeeks);
  EXPECT_EQ(rows[1].verdict, kIconOnBudget);
  EXPECT_EQ(rows[2].first, "50.00");
  // The total adds the adjusted months, 90.00 + 112.00, and not twice the stored 90.00.
  EXPECT_EQ(rows[2].second, "202.00");
  EXPECT_EQ(rows[2].difference, "152.00");
  EXPECT_EQ(rows[2].verdict, kIconOnBudget);
  EXPECT_DOUBLE_EQ(Item(0, 1), 50.0) << "spent drawn as a positive bar";
}

// For a single category a negative difference is the worse side for both types: expense is budget
// less spent, income is received less budget. Rent of 500.01 against 500.00 gives -0.01, and so
// does pay of 199.99 against 200.00. Pay's total is on budget although March was not, because
// 199.99 + 200.01 is exactly 400.00: the total is judged on its own sums, not on its months.
TEST_F(BudgetActual, ACategoryOnItsBudgetIsAsBudgetedAndOneCentWorseIsWorse) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t rent = Category("Rent", kCategoryExpense);
  const std::int32_t gas = Category("Gas", kCategoryExpense);
  const std::int32_t pay = Category("Pay", kCategoryIncome);
  Budget(rent, Every(50000));
  Budget(gas, Every(1000));
  Budget(pay, Every(20000));
  Write(n[0], {{2024, 3, 1, "-50000", "Landlord", rent}, {2024, 4, 1, "-50001", "Landlord", rent},
               {2024, 3, 2, "-1000", "Gas", gas}, {2024, 4, 2, "-1000", "Gas", gas},
               {2024, 3, 3, "19999", "Work", pay}, {2024, 4, 3, "20001", "Work", pay}});
  Built(3, 2024, 2);
  OpenBudgets();
  struct Case {
    std::int32_t handle;
    short type;
    const char* differences[3];
    ULONG verdicts[3];
  } cases[] = {
      {rent, kCategoryExpense, {"0.00", "-0.01", "-0.01"}, {kIconOnBudget, kIconOverBudget, kIconOverBudget}},
      // Spent exactly the budget over the window: the total is as budgeted, as its months are.
      {gas, kCategoryExpense, {"0.00", "0.00", "0.00"}, {kIconOnBudget, kIconOnBudget, kIconOnBudget}},
      {pay, kCategoryIncome, {"-0.01", "0.01", "0.00"}, {kIconOverBudget, kIconOnBudget, kIconOnBudget}},
  };
  for (const Case& c : cases) {
    BudgetActualShow(c.handle, c.type);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i].difference, c.differences[i]) << c.handle << " row " << i;
      EXPECT_EQ(rows[i].verdict, c.verdicts[i]) << c.handle << " row " << i;
    }
  }
}

TEST_F(BudgetActual, NoGraphedMonthsLeaveTheTotalRowAlone) {
  TwoMonthsOfTwoCategories();
  // Set after the window is open, since the count is read anew at each show. Transactions and
  // budgets are still stored, so the zeros below come from the empty window alone.
  Graphs().GraphMonthCount = 0;
  for (std::int32_t handle : {std::int32_t{kSumIncome}, std::int32_t{kSumExpense}, food_}) {
    BudgetActualShow(handle, kCategoryExpense);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << handle;
    EXPECT_EQ(rows[0].month, T(kBudTextTotal));
    EXPECT_EQ(rows[0].first, "0.00");
    EXPECT_EQ(rows[0].second, "0.00");
    EXPECT_EQ(rows[0].difference, "0.00");
  }
}

TEST_F(BudgetActual, AWindowFromDecemberGoesOnWithJanuaryOfTheNextYear) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t pay = Category("Pay", kCategoryIncome);
  Write(n[0], {{2024, 1, 5, "1000", "Work", pay}});
  Built(12, 2023, 13);
  OpenBudgets();
  BudgetActualShow(pay, kCategoryIncome);
  const std::vector<Row> rows = Rows();
  // Thirteen months and the total row.
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0].month, Month(12, 2023));
  EXPECT_EQ(rows[1].month, Month(1, 2024));
  EXPECT_EQ(rows[1].first, "10.00");
  EXPECT_EQ(rows[12].month, Month(12, 2024));
}

// No category has the handle 777777. The rows of the earlier show must go, so that Food's figures
// do not stand as another category's, while the chart title stays as Food's show left it.
TEST_F(BudgetActual, ACategoryThatCannotBeReadEmptiesTheComparisonAndKeepsTheTitle) {
  TwoMonthsOfTwoCategories();
  BudgetActualShow(food_, kCategoryExpense);
  const std::string before = Title();
  BudgetActualShow(777777, kCategoryExpense);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Title(), before);
}

TEST_F(BudgetActual, ATransferCategoryShowsNoBudgetWhileTheTotalsCountIt) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  // A transfer's category handle is the base plus the handle of the account it goes to.
  const std::int32_t transfer = kTransferCategoryBase + n[1];
  BudgetOfYear(transfer, 0, Every(2500));
  Write(n[0], {{2024, 3, 5, "-1000", "To savings", 0, n[1]}});
  Built(3, 2024, 2);
  OpenBudgets();
  BudgetActualShow(transfer, kCategoryExpense);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].second, "0.00");
  BudgetTotalsLoad();
  // The first index is the series, 1 for expense; the second is the month's position plus 1, so
  // this is March, the first graphed month.
  EXPECT_EQ(Graphs().BudgetAmounts[1][1], Scaled(2500));
}

// The small odd amounts show what leaked into a sum: 7 would be the deleted category's budget, 1
// the one stored for year 0. Rent comes after the deleted category by name, so its amount also
// shows that loading goes on past a category it cannot read.
TEST_F(BudgetActual, TotalsPassOverADeletedCategoryAndCountTransferBudgetsAsExpense) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t gone = Category("Aaa", kCategoryExpense);
  const std::int32_t rent = Category("Bbb", kCategoryExpense);
  const std::int32_t pay = Category("Pay", kCategoryIncome);
  BudgetOfYear(rent, 0, Every(1));  // another year's budget: not counted
  BudgetOfYear(gone, 2024, Every(7));
  BudgetOfYear(rent, 2024, Every(40000), 1, 6);
  BudgetOfYear(pay, 2024, Every(111));
  BudgetOfYear(kTransferCategoryBase + n[0], 2024, Every(300));
  {
    // The profile handle ends with this block, before the graphs are built.
    ProfileHandle card;
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, gone, 0), 0);
  }
  Built(2, 2024, 2);
  // Has to stand before the totals are loaded, because it selects which year's budgets are added
  // up.
  Graphs().BudgetYear = 2024;
  BudgetTotalsLoad();
  const auto& b = Graphs().BudgetAmounts;
  EXPECT_EQ(b[1][1], Scaled(40000 + 300)) << "February 2024: four Saturdays, and the transfer budget";
  EXPECT_EQ(b[1][2], Scaled(50000 + 300)) << "March 2024: five Saturdays";
  EXPECT_EQ(b[0][1], Scaled(111));
  EXPECT_EQ(b[0][2], Scaled(111));
  EXPECT_EQ(b[0][3], Scaled(0)) << "beyond the graphed months";
  EXPECT_EQ(b[0][0], Scaled(0)) << "the totals' index 0 stays 0";
  EXPECT_EQ(b[1][0], Scaled(0));
  EXPECT_NE(Graphs().hIniGraphs, 0u) << "the graphs profile stays open";
}

TEST_F(BudgetActual, AClickOnTheCategoriesContainerSelectsTheRowOnThePointersLine) {
  TwoMonthsOfTwoCategories();
  const std::vector<RECORDCORE*> rows = TwoRows();
  const HWND tree = BudHwnd(kBudCategories);
  // The second row comes first and then the first, so the selection has to move between the
  // clicks.
  for (RECORDCORE* want : {rows[1], rows[0]}) {
    RECTL at{};
    QUERYRECORDRECT q;
    q.pRecord = want;
    ASSERT_TRUE(WinSendMsg(tree, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&at), reinterpret_cast<MPARAM>(&q)));
    // The middle of the row's rectangle, in the container's own coordinates, which the click
    // message uses too.
    const SHORT x = static_cast<SHORT>((at.xLeft + at.xRight) / 2), y = static_cast<SHORT>((at.yBottom + at.yTop) / 2);
    EXPECT_EQ(WinSendMsg(tree, WM_BUTTON1CLICK, MPFROM2SHORT(x, y), 0), static_cast<MRESULT>(TRUE));
    EXPECT_EQ(Selected(), want) << want->pszTree;
  }
}

// The container's notifications carry a record's address, which the row handlers' long
// cannot hold: the window selects the row and hands them the first selected one.
TEST_F(BudgetActual, EnterAndTheContextMenuOnARowSelectItForTheirHandlers) {
  TwoMonthsOfTwoCategories();
  const std::vector<RECORDCORE*> rows = TwoRows();
  NOTIFYRECORDENTER enter;
  enter.hwndCnr = BudHwnd(kBudCategories);
  enter.pRecord = rows[1];
  // CN_ENTER passes a structure that holds the record, while CN_CONTEXTMENU below passes the
  // record itself. Each is sent for a different row, so a notification that leaves the selection
  // alone is noticed.
  WinSendMsg(DLG_Bud().Handle(), WM_CONTROL, MPFROM2SHORT(kBudCategories, CN_ENTER), reinterpret_cast<MPARAM>(&enter));
  EXPECT_EQ(Selected(), rows[1]);
  WinSendMsg(DLG_Bud().Handle(), WM_CONTROL, MPFROM2SHORT(kBudCategories, CN_CONTEXTMENU),
             reinterpret_cast<MPARAM>(rows[0]));
  EXPECT_EQ(Selected(), rows[0]);
}

TEST_F(BudgetActual, TheWindowsFirstMonthIsReadFromTheGraphsProfile) {
  Accounts({{"Bank"}});
  Built(12, 2023, 13);
  const InitDateRecord first = BudgetInitDate();
  EXPECT_EQ(first.month, 12);
  EXPECT_EQ(first.year, 2023);
  // Removing the section while the profile is open shows that the first month is read again at
  // each call and not kept from the call above.
  PrfDeleteApp(Graphs().hIniGraphs, "GraphOptions");
  EXPECT_EQ(BudgetInitDate().month, 0) << "a failed read starts at month 0 of year 0";
  EXPECT_EQ(BudgetInitDate().year, 0);
}

}  // namespace
}  // namespace budgets_test
