// The Budget Options dialog and the Budgets report: the months and categories it presets, the
// month lines in calendar order, the categories left out, and Cancel while a stage runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pm/pmrich.h"
#include "platform/testing/TemplateFit.h"
#include "reports/builders/BudgetReport.h"
#include "reports/builders/Transactions.h"
#include "reports/preview/BudgetOptionsDialog.h"
#include "reports/preview/Frame1.h"
#include "reports/tests/CardFixture.h"
#include "reports/tests/StandIns.h"
#include "store/Budgets.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;

// Drives the budget dialog and its builder over a small card and compares the work file entry by
// entry. A test stores budgets, records, accounts and period first, runs TransGenerate where
// actual amounts matter, and then loads the dialog, because the presets come from the stored
// period. tGetBudgetRecs takes its months and options from the loaded controls, so a test changes
// what is built by changing a control. The dialog object is a global shared by the tests, which is
// why each one loads it afresh and TearDown unloads it.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }
// Mode 0 prints an amount without its sign; Amount of the fixture passes 1 and keeps it, as in
// -75.00.
std::string Plain(long long units) { return ScaledToDollar(Scaled(units), 0).str(); }

class Budgets : public CardTest {
 protected:
  void TearDown() override {
    // The dialog goes first, while the report profile that the base class closes is still open.
    DLG_BudOptions.Unload();
    CardTest::TearDown();
  }
  void Load() {
    DLG_BudOptions.Set(nullptr, kBudgetOptionsTemplate, "Dialog", DLG_BudOptionsProc, ReportsModule());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(DLG_BudOptions.Load());
  }
  static std::vector<SHORT> Selected(USHORT id) {
    std::vector<SHORT> out;
    _WINDOW& list = *DLG_BudOptions.Control(id);
    // Each call takes the previous index and gives the next selected one until LIT_NONE. Indexes
    // count from 0, so March is 2.
    for (LONG i = list.Selection(LIT_FIRST); i != LIT_NONE; i = list.Selection(i)) out.push_back(i);
    return out;
  }
  void Budget(std::int32_t cat, short year, int month, long long units) {
    ProfileHandle card;
    _BUDGET b;
    b.hCat = cat;
    b.sYear = year;
    // Reading the stored budget first keeps its other months: writing May must not wipe the March
    // amount written before.
    BudgetRead(card.cache(), hFolder, &b);
    // The key is set again so that the write goes to this category and year whatever the read left
    // in the struct.
    b.hCat = cat;
    b.sYear = year;
    // month runs from 1 to 12 and the array from 0, so March goes to iBudget[2].
    b.iBudget[month - 1] = Scaled(units);
    BudgetWrite(card.cache(), hFolder, &b);
  }
  static void Notify(USHORT id, USHORT code) {
    // The tests change controls by code and then send the notification themselves; WinSendMsg
    // returns only when the dialog has handled it, so the result can be checked at once.
    WinSendMsg(DLG_BudOptions.Handle(), WM_CONTROL, MPFROM2SHORT(id, code), 0);
  }
};

TEST_F(Budgets, TheDialogPresetsTheMonthsOfTheRangeAndTheEveryYearBudget) {
  Category("Salary", kCategoryIncome);
  Category("Food", kCategoryExpense);
  Period(2024, 3, 1, 2024, 6, 30);
  Load();
  EXPECT_EQ(Selected(kBudMonths), (std::vector<SHORT>{2, 3, 4, 5})) << "March to June";
  EXPECT_EQ(DLG_BudOptions.Control(kBudEveryYear)->GetCheck(), 1);
  EXPECT_FALSE(DLG_BudOptions.Control(kBudYear)->IsEnabled());
  DLG_BudOptions.Control(kBudEveryYear)->SetCheck(0);
  Notify(kBudEveryYear, BN_CLICKED);
  EXPECT_TRUE(DLG_BudOptions.Control(kBudYear)->IsEnabled());
  EXPECT_TRUE(DLG_BudOptions.Control(DID_OK)->IsEnabled());
  // With no income category left the income box clears itself, but OK stays enabled while expenses
  // are still printed. Clearing the expense box as well leaves nothing to print and disables OK.
  DLG_BudOptions.Control(kBudIncome)->Select(0, false);
  Notify(kBudIncome, LN_SELECT);
  EXPECT_EQ(DLG_BudOptions.Control(kBudPrintIncome)->GetCheck(), 0) << "no income category chosen";
  EXPECT_TRUE(DLG_BudOptions.Control(DID_OK)->IsEnabled());
  DLG_BudOptions.Control(kBudPrintExpense)->SetCheck(0);
  Notify(kBudPrintExpense, BN_CLICKED);
  EXPECT_FALSE(DLG_BudOptions.Control(DID_OK)->IsEnabled());
  pmtest::ProcessEvents();
  testing_support::SavePicture(DLG_BudOptions.Handle(), "report-budget-options-en");
}

TEST_F(Budgets, MonthLinesComeInCalendarOrderAndEmptyCategoriesAreLeftOut) {
  const std::int32_t food = Category("Food", kCategoryExpense);
  Category("Travel", kCategoryExpense);
  // Year 0 holds the budget for every year, the one the dialog presets: 200.00 for March and
  // 150.00 for May.
  Budget(food, 0, 3, 20000);
  Budget(food, 0, 5, 15000);
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 5, .amount = -12500, .payee = "Shop", .cat = food});
  Add(kBank, Rec{.y = 2024, .m = 5, .d = 5, .amount = -17500, .payee = "Shop", .cat = food});
  Choose({{"Current", kBank}});
  Period(2024, 1, 1, 2024, 12, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  Load();
  _WINDOW& months = *DLG_BudOptions.Control(kBudMonths);
  // The preset months are cleared and May is picked before March, so the calendar order in the
  // file cannot come from the order of picking.
  for (SHORT i = 0; i < 12; ++i) months.Select(i, false);
  months.Select(4);
  months.Select(2);
  ASSERT_EQ(tGetBudgetRecs(), 0);
  const auto v = Entries(kBudgetWorkFile);
  const auto first = std::find_if(v.begin(), v.end(), [](const std::string& e) { return e.find("|NFood") != std::string::npos; });
  ASSERT_NE(first, v.end());
  // March: 200.00 budgeted, 125.00 spent, and 125.00 - 200.00 gives -75.00. The first line of a
  // category alone carries the heading and the name; May follows with a blank name and 175.00 -
  // 150.00 = 25.00.
  EXPECT_EQ(*first, "O0|D" + T(147) + "|NFood|P" + Plain(20000) + "|M" + Plain(12500) + "|L" + Amount(-7500) + "|C" +
                        T(24).substr(0, 3) + ":");
  EXPECT_EQ(*(first + 1), "O0|N |P" + Plain(15000) + "|M" + Plain(17500) + "|L" + Amount(2500) + "|C" + T(26).substr(0, 3) + ":");
  EXPECT_FALSE(std::any_of(v.begin(), v.end(), [](const std::string& e) { return e.find("Travel") != std::string::npos; }))
      << "no budget and no actual";
  EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](const std::string& e) { return e.find("N" + T(383) + ":|P" + T(343)) != std::string::npos; }));
  // The builder reads the controls again on each call, so the same loaded dialog now lists Travel
  // with its zeros.
  DLG_BudOptions.Control(kBudZero)->SetCheck(1);
  ASSERT_EQ(tGetBudgetRecs(), 0);
  const auto all = Entries(kBudgetWorkFile);
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& e) { return e.find("|NTravel") != std::string::npos; }));
}

// Cancel while the budget thread runs only hides the dialog; the thread reads it to its end.
TEST_F(Budgets, CancelWhileTheThreadRunsHidesTheDialog) {
  Category("Food", kCategoryExpense);
  Period(2024, 1, 1, 2024, 12, 31);
  Load();
  ThreadBudget = Thread();
  // The builder is replaced by a stage that runs until bReportCancel is set, which keeps the
  // thread busy for as long as the test needs.
  ReportStages().tGetBudgetRecs = StageUntilCancelled;
  ASSERT_TRUE(StageStart(ThreadBudget, StageUntilCancelled));
  // Cancel must arrive during the run, so the test waits until the stage reports itself running.
  ASSERT_TRUE(pmtest::WaitFor([] { return g_stageRunning.load(); }));
  WinSendMsg(DLG_BudOptions.Handle(), WM_COMMAND, MPFROM2SHORT(DID_CANCEL, 0), 0);
  EXPECT_NE(DLG_BudOptions.Handle(), 0u) << "still loaded";
  EXPECT_FALSE(DLG_BudOptions.IsVisible());
  EXPECT_TRUE(BudgetOptionsCancelled());
  // Hiding the dialog does not stop the stage; this flag does, and the test waits for the end
  // before it drops the thread.
  bReportCancel = 1;
  EXPECT_TRUE(pmtest::WaitFor([] { return !g_stageRunning.load(); }));
  pmtest::ProcessEvents(50);
  ThreadBudget = Thread();  // no frame here to take the thread's end
  // Cleared before the builder is called directly, so that its 1 comes from the cancelled dialog
  // and not from this flag.
  bReportCancel = 0;
  EXPECT_EQ(tGetBudgetRecs(), 1) << "a cancelled dialog builds no budget";
}

TEST_F(Budgets, TheDialogsTextsFitItsControls) {
  const auto open = [](const pmtest::TemplateEntry& t) -> HWND {
    // Other templates give no window, so that this test measures the budget dialog alone.
    if (t.id != kBudgetOptionsTemplate) return 0;
    DLG_BudOptions.Set(nullptr, kBudgetOptionsTemplate, "Dialog", DLG_BudOptionsProc, ReportsModule());
    return DLG_BudOptions.Load() ? DLG_BudOptions.Handle() : 0;
  };
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kReportsLibraryName}, open);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
