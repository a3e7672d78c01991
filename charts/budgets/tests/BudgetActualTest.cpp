// Budget against actual: the months of the window, the five-week rule, the comparison rows of
// categories and summaries, and the budget totals of the card.
#include "charts/budgets/tests/BudgetsFixture.h"
#include "common/Amounts.h"

namespace budgets_test {
namespace {

class BudgetActual : public BudgetsFixture {};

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

TEST(BudgetMonths, AWeeklyBudgetCountsFiveFourthsInAMonthOfFiveOfItsWeekday) {
  struct Case {
    long long stored;
    short frequency, weekday, month, year;
    long long shown;
    bool five;
  } cases[] = {
      {9000, 1, 6, 3, 2024, 11200, true},   // five Saturdays: 112.50 rounded to whole units
      {9000, 1, 6, 2, 2024, 9000, false},   // four
      {9000, 0, 6, 3, 2024, 9000, false},   // monthly: never adjusted
      {10000, 1, 5, 3, 2024, 12500, true},  // five Fridays
      {0, 1, 6, 3, 2024, 0, true},
  };
  for (const Case& c : cases) {
    bool five = !c.five;
    EXPECT_EQ(BudgetMonthAmount(Scaled(c.stored), c.frequency, c.weekday, c.month, c.year, &five), Scaled(c.shown))
        << c.stored << " in " << c.month << "/" << c.year;
    EXPECT_EQ(five, c.five) << c.month << "/" << c.year;
  }
}

TEST_F(BudgetActual, TheWindowsFirstMonthIsReadFromTheGraphsProfile) {
  Accounts({{"Bank"}});
  Built(12, 2023, 13);
  const InitDateRecord first = BudgetInitDate();
  EXPECT_EQ(first.month, 12);
  EXPECT_EQ(first.year, 2023);
  PrfDeleteApp(Graphs().hIniGraphs, "GraphOptions");
  EXPECT_EQ(BudgetInitDate().month, 0) << "a failed read starts at month 0 of year 0";
  EXPECT_EQ(BudgetInitDate().year, 0);
}

}  // namespace
}  // namespace budgets_test
