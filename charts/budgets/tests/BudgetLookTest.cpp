// Pictures of the budget window over a half year of a household, under English and German
// national settings, with its texts checked to fit.
#include <QCoreApplication>

#include "charts/budgets/tests/BudgetsFixture.h"
#include "platform/testing/TemplateFit.h"

namespace budgets_test {
namespace {

class BudgetLook : public BudgetsFixture {};

TEST_F(BudgetLook, PicturesOfTheBudgetWindow) {
  const auto n = Accounts({{"Current"}, {"Savings"}});
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t rent = Category("Household:Rent", kCategoryExpense);
  const std::int32_t pay = Category("Salary", kCategoryIncome);
  Budget(food, Every(20000), 1, 6);
  Budget(rent, Every(90000));
  Budget(pay, Every(240000));
  std::vector<Entry> entries;
  for (short m = 1; m <= 6; ++m) {
    entries.push_back({2024, m, 1, m % 3 ? "250000" : "231000", "Employer", pay});
    entries.push_back({2024, m, 3, "-90000", "Landlord", rent});
    entries.push_back({2024, m, static_cast<short>(5 + m), m % 2 ? "-18550" : "-26075", "Grocer", food});
  }
  Write(n[0], entries);
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    Graphs() = GraphsState{};
    Budgets() = BudgetsState{};
    const std::string lang = german ? "de" : "en";
    Built(1, 2024, 6);
    OpenBudgets();
    WinShowWindow(DLG_Bud().Handle(), TRUE);
    // At its default size first: the totals' labels keep clear of their amounts.
    for (std::int32_t shown : {kSumBudgets, kSumActuals}) {
      B(kBudShown)->SetText(GuiStr(shown));
      BudgetActualShow(shown, 1);
      pmtest::ProcessEvents(100);
      const auto small = testing_support::WhatDoesNotFit(DLG_Bud().Handle(), lang);
      EXPECT_TRUE(small.empty()) << shown << " " << testing_support::Describe(small);
      testing_support::SavePicture(DLG_Bud().Handle(), "budgets-default-" + GuiStr(-shown).str() + "-" + lang);
    }
    WinSetWindowPos(DLG_Bud().Handle(), 0, 0, 0, 960, 640, SWP_SIZE);
    B(kBudShown)->SetText("-3");
    BudgetActualShow(kSumVariance, 1);
    pmtest::ProcessEvents(100);
    const auto misfits = testing_support::WhatDoesNotFit(DLG_Bud().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_Bud().Handle(), "budgets-" + lang);
    BudgetActualShow(food, kCategoryExpense);
    pmtest::ProcessEvents(50);
    // The graph's earlier axes go at Qt's deferred deletes, which a program's loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testing_support::SavePicture(DLG_Bud().Handle(), "budgets-food-" + lang);
    testing_support::PauseForALook();
    DLG_Bud().Unload();
    Frame1().Unload();
  }
}

}  // namespace
}  // namespace budgets_test
