// The summary report: its period calendar against the date module, the item and category
// summaries written from the report list profile, and the Summarize dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/gui/core/Date.h"
#include "platform/gui/window/Progress.h"
#include "platform/gui/window/guikit.h"
#include "platform/testing/TemplateFit.h"
#include "reports/builders/KeptRecords.h"
#include "reports/builders/SummaryReport.h"
#include "reports/Reports.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/Utilities.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PreviewWindows.h"
#include "reports/preview/SummarizeDialog.h"
#include "reports/tests/CardFixture.h"
#include "store/AccountSet.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

// Text n of the language table as a plain string. Expected entries are built from it, so they
// compare numbered texts and not the wording of one language.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }
double D(int y, int m, int d) { return GuiDateTime(y, m, d); }

// Walks each period kind from its start and compares the cutoffs one by one. The cases fix two
// edges: a start that is already a half month, month, quarter, half year or year end is its own
// first cutoff, while a weekly start on a Saturday closes on the Saturday after.
TEST(SummaryPeriods, CutoffsByKindFromTheirStart) {
  struct Case {
    const char* name;
    short kind;
    double start;
    std::vector<double> cutoffs;
  };
  // 3 January 2024 is a Wednesday, so its week closes on Saturday the 6th and its fortnight a week
  // later, on the 13th. From there weeks step by 7 days and fortnights by 14. Half months close on
  // the 15th and on the month's last day, so from 20 January they run 31 January, 15 February, 29
  // February.
  const std::vector<Case> cases = {
      {"weekly from Wednesday 3 January", kPeriodWeek, D(2024, 1, 3), {D(2024, 1, 6), D(2024, 1, 13), D(2024, 1, 20)}},
      {"weekly from Saturday 6 January", kPeriodWeek, D(2024, 1, 6), {D(2024, 1, 13), D(2024, 1, 20)}},
      {"fortnights from 3 January", kPeriodFortnight, D(2024, 1, 3), {D(2024, 1, 13), D(2024, 1, 27), D(2024, 2, 10)}},
      {"half months from the 10th", kPeriodHalfMonth, D(2024, 1, 10), {D(2024, 1, 15), D(2024, 1, 31), D(2024, 2, 15)}},
      {"half months from the 15th", kPeriodHalfMonth, D(2024, 1, 15), {D(2024, 1, 15), D(2024, 1, 31), D(2024, 2, 15)}},
      {"half months from the 20th", kPeriodHalfMonth, D(2024, 1, 20), {D(2024, 1, 31), D(2024, 2, 15), D(2024, 2, 29)}},
      {"half months from a month end", kPeriodHalfMonth, D(2023, 2, 28), {D(2023, 2, 28), D(2023, 3, 15), D(2023, 3, 31)}},
      {"monthly over a leap February", kPeriodMonth, D(2024, 2, 1), {D(2024, 2, 29), D(2024, 3, 31)}},
      {"monthly over a plain February", kPeriodMonth, D(2023, 2, 1), {D(2023, 2, 28), D(2023, 3, 31)}},
      {"monthly from a month end", kPeriodMonth, D(2024, 1, 31), {D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 31)}},
      {"monthly across the year", kPeriodMonth, D(2023, 12, 5), {D(2023, 12, 31), D(2024, 1, 31)}},
      {"quarterly from 15 November", kPeriodQuarter, D(2023, 11, 15), {D(2023, 12, 31), D(2024, 3, 31), D(2024, 6, 30)}},
      {"quarterly from a quarter end", kPeriodQuarter, D(2024, 3, 31), {D(2024, 3, 31), D(2024, 6, 30)}},
      {"half years from 1 July", kPeriodHalfYear, D(2024, 7, 1), {D(2024, 12, 31), D(2025, 6, 30)}},
      {"half years from 30 June", kPeriodHalfYear, D(2024, 6, 30), {D(2024, 6, 30), D(2024, 12, 31), D(2025, 6, 30)}},
      {"yearly from 1 April", kPeriodYear, D(2024, 4, 1), {D(2024, 12, 31), D(2025, 12, 31)}},
      {"yearly from 31 December", kPeriodYear, D(2024, 12, 31), {D(2024, 12, 31), D(2025, 12, 31)}},
  };
  for (const Case& c : cases) {
    // The start is passed unchanged on every call, so the walk is carried from call to call in
    // cutoff and half. Both begin at 0 for each case; a value left from the case before would not
    // be a fresh walk.
    double cutoff = 0;
    short half = 0;
    std::vector<double> got;
    for (std::size_t i = 0; i < c.cutoffs.size(); ++i) {
      EXPECT_EQ(SummarizeGetNextCutoffDate(&cutoff, c.start, c.kind, &half), 0) << c.name;
      got.push_back(cutoff);
    }
    EXPECT_EQ(got, c.cutoffs) << c.name;
  }
  double cutoff = 0;
  short half = 0;
  // Without periods there is nothing to step through: the call answers 1 where the other kinds
  // answer 0, and hands the start back as the cutoff.
  EXPECT_EQ(SummarizeGetNextCutoffDate(&cutoff, D(2024, 5, 7), kPeriodNone, &half), 1);
  EXPECT_EQ(cutoff, D(2024, 5, 7)) << "kind 0: the start date";
}

// The whole list of periods at once, built for a first and a last day. The last period is kept
// whole even when the last day falls inside it.
TEST(SummaryPeriods, AWalkEndsWithThePeriodHoldingTheLastDayAndAtAStop) {
  // The start is a month end, so the first period is that single day, 31 January to 31 January,
  // and February and March follow it.
  const auto months = SummaryPeriods(kPeriodMonth, D(2024, 1, 31), D(2024, 3, 31));
  ASSERT_EQ(months.size(), 3u) << "31 January, February, March";
  EXPECT_EQ(months[0].start, D(2024, 1, 31));
  EXPECT_EQ(months[0].cutoff, D(2024, 1, 31));
  EXPECT_EQ(months[2].cutoff, D(2024, 3, 31));
  // The last day is 15 March, but the period holding it still closes on 31 March; the cutoff is
  // not cut back to the last day.
  EXPECT_EQ(SummaryPeriods(kPeriodMonth, D(2024, 1, 1), D(2024, 3, 15)).back().cutoff, D(2024, 3, 31));
  // The stop mark is a global, so it is set back to 0 below; left at 1 it would also stop the
  // tests that run after this one in the same process.
  bReportCancel = 1;
  EXPECT_TRUE(SummaryPeriods(kPeriodWeek, D(2000, 1, 1), D(2024, 1, 1)).empty()) << "a stop ends even empty periods";
  bReportCancel = 0;
}

// Fixture for summaries over a small card. A test adds its records, runs the transactions pass
// with Pass, and only then calls Summarize, since the dialog's items and the summary come from
// what the pass filed. The dialog and its options are globals shared by all the tests here.
class Summary : public CardTest {
 protected:
  // The dialog goes first, while the fixture's installation still stands. The three options are
  // then set back to 0, so that no test inherits the item kind, the periods or the zero amounts of
  // the one before.
  void TearDown() override {
    DLG_Summarize.Unload();
    ReportGrouping = 0;
    SummaryItemKind = 0;
    bZeroAmounts = 0;
    CardTest::TearDown();
  }
  // Runs the transactions pass over the bank and the card account. doStandard asks for amounts in
  // the domestic currency. The ASSERT leaves this helper alone and not the test that called it, so
  // a failed pass is reported and the test still runs on.
  void Pass(short y1, short m1, short d1, short y2, short m2, short d2, short doStandard = 0) {
    Choose({{"Current", kBank}, {"Visa", kVisa}});
    Period(y1, m1, d1, y2, m2, d2, doStandard);
    ASSERT_EQ(TransGenerate(), kPassDone);
  }
  // The dialog loaded with the kind and periods, every item chosen; the summary's entries.
  std::vector<std::string> Summarize(short itemKind, short periods) {
    // Kind and periods are set before the load, because the dialog fills its lists from them while
    // it loads.
    SummaryItemKind = itemKind;
    ReportGrouping = periods;
    DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a list cannot do.
    EXPECT_TRUE(DLG_Summarize.Load());
    // The summary is called directly here, not through its thread, so the work file is written by
    // the time its entries are read. The dialog stays loaded afterwards; a test that summarizes
    // again unloads it first.
    EXPECT_EQ(tPreSummary(), 0);
    return Entries(kSummaryWorkFile);
  }
  // The Options dialog's answer as the user gives it: the period, the Summary type, OK.
  static void QueueSummaryOptions(const String& from, const String& to) {
    pmtest::QueueDialogAction([from, to](HWND dialog) {
      Main.Control(3009)->SetText(from);
      Main.Control(3012)->SetText(to);
      Main.Control(3015)->Select(kReportSummary);
      pmtest::Click(dialog, DID_OK);
    });
  }
  // The date given is the period's cutoff, not its first day: March 2024 is labelled from 31 March
  // even when the report ends on the 15th.
  static std::string Label(short kind, int y, int m, int d) { return SummaryPeriodLabel(kind, D(y, m, d)).str(); }
  // The entries ahead of the first one that begins with the given text, or the whole list when
  // none does. Only the beginning counts: cutting at "O98" passes over an entry such as "O0|O98",
  // which the category summary writes between its two passes.
  static std::vector<std::string> Before(const std::vector<std::string>& v, const std::string& first) {
    const auto it = std::find_if(v.begin(), v.end(), [&](const std::string& e) { return e.rfind(first, 0) == 0; });
    return std::vector<std::string>(v.begin(), it);
  }
};

// One payee over three months and two accounts. The bank amounts keep their sign and the card's is
// turned, so March is 12.00 - 3.00 = 9.00 and the item's total -10.00 - 20.00 + 9.00 = -21.00.
TEST_F(Summary, PayeesByMonthShowAPeriodLineEachAndTheItemTotal) {
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 10, .amount = -1000, .payee = "Shop"});
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 10, .amount = -2000, .payee = "Shop"});
  Add(kVisa, Rec{.y = 2024, .m = 3, .d = 10, .amount = -1200, .payee = "Shop"});
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 14, .amount = -300, .payee = "Shop"});
  // The pass ends on 15 March, yet the last line below carries the label of 31 March, the cutoff
  // of the period that holds that day.
  Pass(2024, 1, 1, 2024, 3, 15);
  const auto v = Summarize(0, kPeriodMonth);
  const std::vector<std::string> expected = {"O0|NShop|I0",
                                             "I3|N" + Label(kPeriodMonth, 2024, 1, 31) + "|E25|T" + Amount(-1000),
                                             "I3|N" + Label(kPeriodMonth, 2024, 2, 29) + "|E25|T" + Amount(-2000),
                                             "I3|N" + Label(kPeriodMonth, 2024, 3, 31) + "|E25|T" + Amount(1200 - 300),
                                             "O4", "T" + Amount(-1000 - 2000 + 1200 - 300)};
  EXPECT_EQ(Before(v, "O98"), expected) << "a credit card's -12.00 counts +12.00";
}

// January has a record, February has none, and March has 5.00 and -5.00, which cancel out. Without
// zero amounts January's line alone remains; with them all three months show.
TEST_F(Summary, AnEmptyOrZeroPeriodIsLeftOutUnlessZeroAmountsAreAsked) {
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 10, .amount = -1000, .payee = "Shop"});
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 5, .amount = 500, .payee = "Shop"});
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 6, .amount = -500, .payee = "Shop"});
  Pass(2024, 1, 1, 2024, 3, 31);
  struct Case {
    short zero;
    std::size_t periodLines;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 3}}) {
    bZeroAmounts = c.zero;
    const auto v = Summarize(0, kPeriodMonth);
    // Unloaded within the loop, so the second case loads a dialog of its own instead of setting up
    // one that is still open.
    DLG_Summarize.Unload();
    // Counts the period lines by how they begin, whatever their label or amount, so this test does
    // not depend on the zero amount's wording.
    const auto lines = std::count_if(v.begin(), v.end(), [](const std::string& e) { return e.rfind("I3|N", 0) == 0; });
    EXPECT_EQ(static_cast<std::size_t>(lines), c.periodLines) << "zero amounts " << c.zero;
  }
}

// A void record last in a period leaves the period's total standing; a period of void
// records alone shows text 286.
TEST_F(Summary, AVoidRecordLastInAPeriodKeepsItsTotalAndARateDoublesAnAmount) {
  const short euro = AddAccount("Euro", kAccountBank, 1);
  {
    // The braces end the profile handle's life before the pass runs and looks the rate up. The key
    // "1" is the currency number the Euro account was added with.
    ProfileHandle hub(String("qdhub.ini"));
    const String rate("2");
    PrfPutString(hub.get(), kCurrencyRatesApp, "1", &rate, 1);
  }
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 10, .amount = -1000, .payee = "Shop"});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 11, .amount = -5000, .payee = "Shop", .voided = 1});
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 3, .amount = -700, .payee = "Shop", .voided = 1});
  Add(euro, Rec{.y = 2024, .m = 1, .d = 12, .amount = 3000, .payee = "Abroad"});
  Choose({{"Current", kBank}, {"Euro", euro}});
  // The closing 1 asks for the domestic currency. Without it the pass takes a foreign account's
  // amounts as stored, and the 30.00 would not be doubled.
  Period(2024, 1, 1, 2024, 2, 29, 1);
  ASSERT_EQ(TransGenerate(), kPassDone);
  const auto v = Summarize(0, kPeriodMonth);
  // January holds -10.00 and, last, a void -50.00. A total of -60.00, or the void text in place of
  // the total, would mean the void record had been counted or had overwritten the sum.
  EXPECT_TRUE(std::find(v.begin(), v.end(), "I3|N" + Label(kPeriodMonth, 2024, 1, 31) + "|E25|T" + Amount(-1000)) != v.end())
      << "January ends with the void record: its total is -10.00";
  EXPECT_TRUE(std::find(v.begin(), v.end(), "I3|N" + Label(kPeriodMonth, 2024, 2, 29) + "|E25|T" + T(286)) != v.end())
      << "February holds a void record alone";
  EXPECT_TRUE(std::find(v.begin(), v.end(), "O4") != v.end());
  EXPECT_TRUE(std::find(v.begin(), v.end(), "T" + Amount(-1000)) != v.end()) << "the void record adds nothing";
  EXPECT_TRUE(std::find(v.begin(), v.end(), "I3|N" + Label(kPeriodMonth, 2024, 1, 31) + "|E25|T" + Amount(6000)) != v.end())
      << "30.00 at a rate of 2 (the worth of one unit) counts 60.00";
}

// Categories without periods: first an income pass, then an expense pass, each closed by its own
// total. A subcategory is listed under its main category and counts in that group's total.
TEST_F(Summary, CategoriesAreSummarizedByGroupInAnIncomeAndAnExpensePass) {
  const std::int32_t salary = Category("Salary", kCategoryIncome);
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t groceries = Category("Food:Groceries", kCategoryExpense);
  const std::int32_t travel = Category("Travel", kCategoryExpense);
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 2, .amount = 300000, .payee = "Work", .cat = salary});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 3, .amount = -1000, .payee = "Deli", .cat = food});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 4, .amount = -2000, .payee = "Market", .cat = groceries});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 5, .amount = -4000, .payee = "Train", .cat = travel});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 6, .amount = -700, .payee = "Cash"});
  Pass(2024, 1, 1, 2024, 1, 31);
  const auto v = Summarize(1, kPeriodNone);
  // The Food group is -10.00 of its own and -20.00 of Food:Groceries, so -30.00. With Travel at
  // -40.00 and the -7.00 without a category, which stands as a group of its own under text 361,
  // the expense pass closes at -77.00.
  const std::vector<std::string> expected = {
      "O0|D" + T(146),
      "O0", "O0|NSalary|O0|T" + Amount(300000), "O4", "O0|T" + Amount(300000),
      "O4|E0", "O0|N" + T(363) + ":|T" + Amount(300000),
      "O0|O98", "O0|D" + T(360),
      "O0", "O0|NFood|O0|T" + Amount(-1000), "O0|I3|NFood:Groceries|T" + Amount(-2000), "O4", "O0|T" + Amount(-3000),
      "O0", "O0|NTravel|O0|T" + Amount(-4000), "O4", "O0|T" + Amount(-4000),
      "O0", "O0|N" + T(361) + "|O0|T" + Amount(-700), "O4", "O0|T" + Amount(-700),
      "O4|E0", "O0|N" + T(364) + ":|T" + Amount(-7700)};
  EXPECT_EQ(Before(v, "O98"), expected);
}

// Drives the loaded dialog through its own notifications: the items of a kind, the zero amounts
// box that depends on the periods, and the refill when the kind changes.
TEST_F(Summary, TheDialogFollowsItsKindAndPeriods) {
  const std::int32_t rent = Code("Rent");
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 10, .amount = -1000, .payee = "Shop", .code = rent});
  Pass(2024, 1, 1, 2024, 1, 31);
  SummaryItemKind = 3;
  ReportGrouping = kPeriodMonth;
  DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
  ASSERT_TRUE(DLG_Summarize.Load());
  _WINDOW& items = *DLG_Summarize.Control(kSumItems);
  std::vector<std::string> codes;
  for (LONG i = 0; i < items.ItemCount(); ++i) codes.push_back(items.GetItemText(i).str());
  // The codes filed by a pass can include both text 129 and text 130 beside the user's own; the
  // list offers 130 and leaves 129 out.
  EXPECT_EQ(codes, (std::vector<std::string>{"Rent", T(130)})) << "never text 129";
  EXPECT_TRUE(DLG_Summarize.Control(kSumZero)->IsEnabled());
  DLG_Summarize.Control(kSumPeriods)->Select(0);
  // The notification is sent, not posted, so the dialog procedure has handled it by the time the
  // next line looks at the box.
  WinSendMsg(DLG_Summarize.Handle(), WM_CONTROL, MPFROM2SHORT(kSumPeriods, LN_SELECT), 0);
  EXPECT_FALSE(DLG_Summarize.Control(kSumZero)->IsEnabled()) << "no periods greys zero amounts";
  // One item is unchosen first. If all were still chosen from the load, the count below would hold
  // even when the refill had chosen nothing.
  items.Select(0, false);
  DLG_Summarize.Control(kSumKinds)->Select(0);
  WinSendMsg(DLG_Summarize.Handle(), WM_CONTROL, MPFROM2SHORT(kSumKinds, LN_SELECT), 0);
  int selected = 0;
  // Each call is given the item found last and answers the next chosen one, until LIT_NONE ends
  // the walk.
  for (LONG i = items.Selection(LIT_FIRST); i != LIT_NONE; i = items.Selection(i)) ++selected;
  EXPECT_EQ(selected, items.ItemCount()) << "a refill chooses every item";
  testing_support::SavePicture(DLG_Summarize.Handle(), "report-summarize-en");
}

// The pass has no record, so no class was filed for kind 2. The load itself still succeeds with an
// empty list, and the user is told in a message box.
TEST_F(Summary, AKindWithoutItemsIsSaid) {
  Pass(2024, 1, 1, 2024, 1, 31);
  SummaryItemKind = 2;
  DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
  ASSERT_TRUE(DLG_Summarize.Load());
  EXPECT_EQ(DLG_Summarize.Control(kSumItems)->ItemCount(), 0);
  const auto boxes = pmtest::MessageBoxes();
  // Fatal, because back() on an empty list below would be undefined.
  ASSERT_FALSE(boxes.empty()) << "no record, no class";
  EXPECT_EQ(boxes.back().text, T(359));
}

// The road of a summary: options with the Summary type, the Summarize dialog, the thread, the
// preview.
TEST_F(Summary, ASummaryRunsFromTheOptionsIntoThePreview) {
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t salary = Category("Salary", kCategoryIncome);
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 2, .amount = 300000, .payee = "Work", .cat = salary});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 9, .amount = -4250, .payee = "Grocer", .cat = food});
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 9, .amount = -3899, .payee = "Grocer", .cat = food});
  bool ended = false;
  std::int32_t lines = 0;
  QueueSummaryOptions(DateFormat(2024, 1, 1), DateFormat(2024, 2, 29));
  pmtest::QueueDialogAction([&](HWND sum) {
    pmtest::ClickItem(sum, kSumKinds, 1);
    // The period list stands in the order of the period constants, so the constant serves as the
    // item's index.
    pmtest::ClickItem(sum, kSumPeriods, kPeriodMonth);
    pmtest::ProcessEvents();
    testing_support::SavePicture(sum, "report-summarize-categories-en");
    pmtest::Click(sum, DID_OK);
  });
  pmtest::QueueDialogAction([&](HWND frame) {
    // The summary runs on its own thread. It is over when the thread handle is null and the
    // Summarize dialog is gone; the line count is read only after that, since before it the report
    // may still be growing.
    ended = pmtest::WaitFor([] { return ThreadSummary.IsNull() && !DLG_Summarize.Handle(); });
    lines = ReportLineCount;
    testing_support::SavePicture(frame, "report-summary-en");
    testing_support::PauseForALook();
    // The preview is dismissed only when its close routine answers 1. The dismissal is what lets
    // Report return to the test.
    if (Frame1Close() == 1) Frame1.Dismiss(0);
  });
  Report(hFolder, kBank, 0, String("8.Helv"), 0);
  EXPECT_TRUE(ended);
  EXPECT_GT(lines, 15);
  // The dialog wrote the clicked choices back to the globals, which the fixture's teardown sets to
  // 0 again.
  EXPECT_EQ(SummaryItemKind, 1);
  EXPECT_EQ(ReportGrouping, kPeriodMonth);
}

// What the preview's gauge is given while a report runs, through a subclass of it.
std::vector<long>& GaugeShown() {
  static std::vector<long> shown;
  return shown;
}
PFNWP g_gaugeProc = nullptr;
// Notes each position set on the gauge and passes every message on to the gauge's former
// procedure, so the gauge still behaves and paints as before. g_gaugeProc must hold that procedure
// while the subclass is in place.
MRESULT GaugeWatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == GAM_SETPOS) GaugeShown().push_back(static_cast<long>(mp1));
  return g_gaugeProc(hwnd, msg, mp1, mp2);
}

// A long summary moves the preview's gauge while it runs: the steps reach the gauge at the
// pace of the window layer's progress (the reports once kept a pace of their own), here on a
// clock that moves on a whole pace at every look, so that every step is due. The gauge reads
// as far as each stage is, rising through it (it never runs back down within one, as a
// bouncing bar's percentage did), and a built report leaves it at 100%, never at 0%.
TEST_F(Summary, ALongSummaryMovesTheGaugeBeforeItsEnd) {
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  // 300 records spread over the year: the month steps through 1 to 12 and the day through 1 to 28,
  // so each date exists in every month. Every third record is Baker's, which gives 100 for Baker
  // and 200 for Grocer.
  for (int i = 0; i < 300; ++i)
    Add(kBank, Rec{.y = 2024, .m = static_cast<short>(1 + i % 12), .d = static_cast<short>(1 + i % 28),
                   .amount = -100 - i, .payee = i % 3 ? "Grocer" : "Baker", .cat = food});
  std::chrono::steady_clock::time_point now{};
  // The clock captures a local by reference, so it has to be taken away again, as is done right
  // after Report, before that local goes out of scope.
  GaugeClockSet([&now] { return now += kGuiProgressEvery; });
  GaugeShown().clear();
  std::vector<long> during;
  bool ended = false;
  QueueSummaryOptions(DateFormat(2024, 1, 1), DateFormat(2024, 12, 31));
  pmtest::QueueDialogAction([&](HWND sum) {
    // The preview's frame already stands behind the Summarize dialog, so its gauge can be
    // subclassed here, before OK sets the summary going.
    g_gaugeProc = WinSubclassWindow(WinWindowFromID(Frame1.Handle(), kGauge), GaugeWatch);
    pmtest::ClickItem(sum, kSumKinds, 0);
    pmtest::ClickItem(sum, kSumPeriods, kPeriodWeek);
    pmtest::Click(sum, DID_OK);
  });
  pmtest::QueueDialogAction([&](HWND) {
    ended = pmtest::WaitFor([] { return ThreadSummary.IsNull() && !DLG_Summarize.Handle(); });
    // Messages still waiting in the queue are handled first, so that the last positions reach
    // GaugeWatch before the list is copied.
    pmtest::ProcessEvents();
    // Copied before the preview closes, so that nothing the closing may set on the gauge counts as
    // part of the run.
    during = GaugeShown();
    if (Frame1Close() == 1) Frame1.Dismiss(0);
  });
  Report(hFolder, kBank, 0, String("8.Helv"), 0);
  GaugeClockSet(nullptr);
  EXPECT_TRUE(ended);
  ASSERT_FALSE(during.empty()) << "the gauge was given no step";
  EXPECT_EQ(*std::max_element(during.begin(), during.end()), 100)
      << "every step was due: the gauge ran up to its top and not only its first step showed";
  // The pass looks at the clock once for each record, at most 300 times here, so more than 300
  // positions above 0 need a second stage that moves the gauge too.
  EXPECT_GT(std::count_if(during.begin(), during.end(), [](long v) { return v > 0; }), 300) << "the pass and the summary both";
  // Three stages (the pass, the summary, the reading of its lines) each begin from 0.
  int fallen = 0;
  // Counts each position lower than the one before it. Three stages have two borders between them,
  // so a third fall would mean the gauge ran back within a stage.
  for (std::size_t i = 1; i < during.size(); ++i) fallen += during[i] < during[i - 1] ? 1 : 0;
  EXPECT_LE(fallen, 2) << "a share of each stage, rising";
  EXPECT_EQ(during.back(), 100) << "the report is built: the gauge says so";
}

// Measures the Summarize dialog's texts against its controls under the test faces. The dialog
// opened for it is left loaded, and the fixture's teardown unloads it.
TEST_F(Summary, TheDialogsTextsFitItsControls) {
  const auto open = [](const pmtest::TemplateEntry& t) -> HWND {
    // The library registers other templates as well; this test opens a window for its own and
    // answers 0 for the rest.
    if (t.id != 3072) return 0;
    DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
    return DLG_Summarize.Load() ? DLG_Summarize.Handle() : 0;
  };
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kReportsLibraryName}, open);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace

// The Summary counts the records the pass kept as it counts them read from their accounts:
// void transactions and their split lines, split parts, a credit card's sign, a rate, periods.
TEST_F(Summary, RecordsKeptByThePassSummarizeAsTheAccountsRead) {
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t home = Category("Home", kCategoryExpense);
  const short euro = AddAccount("Euro", kAccountBank, 1);
  {
    ProfileHandle hub(String("qdhub.ini"));
    const String rate("2");
    PrfPutString(hub.get(), kCurrencyRatesApp, "1", &rate, 1);
  }
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 10, .amount = -1000, .payee = "Shop", .cat = food});
  // The transaction is filed under Food at -50.00, and its line moves -20.00 of that to Home,
  // which leaves Food -30.00.
  const std::int32_t split = Add(kBank, Rec{.y = 2024, .m = 1, .d = 20, .amount = -5000, .payee = "Shop", .cat = food, .split = 1});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 20, .amount = -2000, .payee = "Shop", .cat = home, .parent = split});
  const std::int32_t voided = Add(kBank, Rec{.y = 2024, .m = 2, .d = 3, .amount = -700, .payee = "Shop", .cat = food, .voided = 1, .split = 1});
  // The line carries no void mark of its own; it is its transaction that is void. Both ways of
  // reading have to treat it alike.
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 3, .amount = -300, .payee = "Shop", .cat = home, .parent = voided});
  Add(kVisa, Rec{.y = 2024, .m = 2, .d = 14, .amount = -1200, .payee = "Shop", .cat = home});
  Add(euro, Rec{.y = 2024, .m = 3, .d = 12, .amount = 3000, .payee = "Abroad", .cat = food});
  Choose({{"Current", kBank}, {"Visa", kVisa}, {"Euro", euro}});
  Period(2024, 1, 1, 2024, 3, 31, 1);
  ASSERT_EQ(TransGenerate(), kPassDone);
  for (const short kind : {short{0}, short{1}}) {
    for (const short periods : {kPeriodNone, kPeriodMonth}) {
      const auto kept = Summarize(kind, periods);
      DLG_Summarize.Unload();
      // Dropping the kept records makes the next summary read the accounts. Without this both
      // lists would come from the same source and the comparison would show nothing.
      ForgetPassRecords();
      const auto read = Summarize(kind, periods);
      DLG_Summarize.Unload();
      EXPECT_EQ(kept, read) << "kind " << kind << " periods " << periods;
      // Two empty lists would be equal as well, so the summary must have written something.
      EXPECT_GT(kept.size(), 3u);
      ASSERT_EQ(TransGenerate(), kPassDone);  // the records kept again
    }
  }
}

// A split transaction counts in its category at the part its lines leave it (a void line left
// out, a rest of either sign, nothing when they take it all), as the pass counted the lines it
// read with it: a line changed after the pass changes that part no more than the kept dates
// and amounts, and a transaction made void after it keeps its lines counted as the pass met
// them. A Summary under another tax report mark than the pass's counts the lines again (those
// of the mark alone), as one without the pass's records reads them again.
TEST_F(Summary, ASplitTransactionCountsAtThePartThePassCountedOfItsLines) {
  const std::int32_t food = Category("Food", kCategoryExpense), home = Category("Home", kCategoryExpense);
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 2, .amount = -1000, .payee = "Deli", .cat = food});
  const std::int32_t s1 = Add(kBank, Rec{.y = 2024, .m = 1, .d = 3, .amount = -5000, .cat = food, .split = 1});
  const std::int32_t s1home = Add(kBank, Rec{.y = 2024, .m = 1, .d = 3, .amount = -2000, .cat = home, .parent = s1});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 3, .amount = -1000, .tax = 1, .parent = s1});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 3, .amount = -400, .cat = home, .voided = 1, .parent = s1});
  // Its line takes -15.00 of -10.00, so the part left to Food is +5.00, of the opposite sign to
  // the transaction.
  const std::int32_t s2 = Add(kBank, Rec{.y = 2024, .m = 1, .d = 4, .amount = -1000, .cat = food, .split = 1});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 4, .amount = -1500, .cat = home, .parent = s2});
  const std::int32_t s3 = Add(kBank, Rec{.y = 2024, .m = 1, .d = 5, .amount = -800, .cat = food, .split = 1});
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 5, .amount = -800, .cat = home, .parent = s3});
  // Sets the tax mark back even when a fatal assertion ends the test early, since the mark is a
  // global that the next pass would obey.
  struct Restore {
    ~Restore() { bTaxReport = 0; }
  } restore;
  Pass(2024, 1, 1, 2024, 1, 31);
  // Summarizes the categories afresh on each call and looks for the category's own line with the
  // given amount. The dialog is unloaded each time so that the next call can load it again.
  const auto shows = [&](const char* name, long long amount) {
    const auto v = Summarize(1, kPeriodNone);
    DLG_Summarize.Unload();
    return std::find(v.begin(), v.end(), "O0|N" + std::string(name) + "|O0|T" + Amount(amount)) != v.end();
  };
  // The parts: -50.00 less -20.00 and -10.00, -10.00 less -15.00, -8.00 less -8.00 (out).
  const long long foodTotal = -1000 + (-5000 + 2000 + 1000) + (-1000 + 1500);
  EXPECT_TRUE(shows("Food", foodTotal));
  EXPECT_TRUE(shows("Home", -2000 - 1500 - 800)) << "the void line counts nothing";
  EXPECT_TRUE(shows(T(361).c_str(), -1000)) << "the uncategorized line";
  {
    _REC line = programs_testing::StoredRecord(kBank, s1home), voided = programs_testing::StoredRecord(kBank, s2);
    // From here the account and the kept records differ: the first Home line becomes -25.00 and
    // the second split transaction void. No pass runs after this, so the kept records still hold
    // the old state.
    line.hAccount = voided.hAccount = kBank;
    RecSetText(line.szAmount, "-2500");
    voided.bVoid = 1;
    AccountSet set(store_test::kCard, kBank);
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), store_test::kCard, &line, 0), 0);
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), store_test::kCard, &voided, 0), 0);
  }
  EXPECT_TRUE(shows("Food", foodTotal)) << "the part the pass counted";
  EXPECT_TRUE(shows("Home", -2000 - 1500 - 800)) << "the amounts the pass kept, of transactions it met not void";
  bTaxReport = 1;
  // Of the tax mark's lines alone: -50.00 less -10.00, -10.00 and -8.00 whole.
  EXPECT_TRUE(shows("Food", -1000 + (-5000 + 1000) - 1000 - 800)) << "counted again under another mark";
  bTaxReport = 0;
  // The mark is back at the pass's own value, so it is the missing records alone that make the
  // next summaries read the account.
  ForgetPassRecords();
  // Food is -10.00 and now -15.00 of the first split, again -25.00 in all. The Home figure is the
  // one that moves, from -43.00 to -33.00, and so tells the two readings apart.
  EXPECT_TRUE(shows("Food", -1000 + (-5000 + 2500 + 1000))) << "read again from the account: the void one counts nothing";
  EXPECT_TRUE(shows("Home", -2500 - 800));
}
