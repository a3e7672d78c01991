// The budget zoom window of one month of one series: its category rows from the shown detail
// lines and the stored budgets, the row for the rest of the series' budget, the total row
// that always holds the series' budget of the month, and the window reused, closed and kept
// in its place.
#include <filesystem>

#include "charts/budgets/tests/BudgetsFixture.h"
#include "charts/budgets/tests/CategoryRows.h"
#include "common/Amounts.h"
#include "common/WinPos.h"
#include "platform/testing/TemplateFit.h"

namespace budgets_test {
namespace {

// One container row as text, so that the whole content of the window compares with a literal list
// in a single check. An hCat of 0 marks the rows that stand for no category, the rest and the
// total.
struct Row {
  LONG hCat;
  std::string name, actual, budget, difference;
  bool operator==(const Row&) const = default;
};
// Lets a failed comparison print its rows in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.hCat << ", " << r.name << ", " << r.actual << ", " << r.budget << ", " << r.difference << "}";
}

class ZoomWindow : public BudgetsFixture {
 protected:
  // January to March 2024. Food and Fuel spend in March, Rent has a budget and no spending;
  // Fuel's weekly Saturday budget falls five times in March (four in February).
  void SetUp() override {
    // The base fixture must be ready before accounts and categories are made, and Built comes last
    // so that the build finds the budgets and transactions. It starts at January, so in the tests
    // index 0 is January and index 2 is March.
    BudgetsFixture::SetUp();
    const short bank = Accounts({{"Current"}})[0];
    food_ = Category("Food", kCategoryExpense);
    rent_ = Category("Rent", kCategoryExpense);
    fuel_ = Category("Fuel", kCategoryExpense);
    pay_ = Category("Salary", kCategoryIncome);
    BudgetOfYear(food_, 0, Every(10000));
    BudgetOfYear(rent_, 0, Every(90000));
    BudgetOfYear(fuel_, 0, Every(8000), 1, 6);
    BudgetOfYear(pay_, 0, Every(250000));
    // Amounts are in cents: in March Food gets 120.00 + 30.00 = 150.00 and Fuel 20.00. February
    // has no line at all, which gives the tests a month with a budget and nothing spent.
    Write(bank, {{2024, 3, 4, "-12000", "Grocer", food_},
                 {2024, 3, 9, "-2000", "Garage", fuel_},
                 {2024, 3, 20, "-3000", "Grocer", food_},
                 {2024, 3, 25, "200000", "Employer", pay_},
                 {2024, 1, 25, "200000", "Employer", pay_}});
    Built(1, 2024, 3);
  }

  // Looked up afresh on each call, since the window may have been closed and loaded again in
  // between.
  static HWND Cnr() { return WinWindowFromID(DLG_BudZoom().Handle(), kZoomRows); }
  // Walks the records in item order, passing each record back as the start for CMA_NEXT, until the
  // query returns null. The texts are copied into strings, so a result stays usable after the
  // window is refilled or closed.
  static std::vector<Row> Rows() {
    std::vector<Row> out;
    auto* r = reinterpret_cast<ZOOMRECORD*>(WinSendMsg(Cnr(), CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    while (r) {
      out.push_back({r->hCat, r->Name, r->Actual, r->Budget, r->Difference});
      r = reinterpret_cast<ZOOMRECORD*>(
          WinSendMsg(Cnr(), CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    }
    return out;
  }
  // Walks the columns in the same way; a column with null title data counts as an empty string, so
  // it can be compared too.
  static std::vector<std::string> ColumnTitles() {
    std::vector<std::string> out;
    auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(Cnr(), CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
    while (f) {
      out.push_back(f->pTitleData ? f->pTitleData : "");
      f = reinterpret_cast<FIELDINFO*>(WinSendMsg(Cnr(), CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), CMA_NEXT));
    }
    return out;
  }
  // Month names follow text 21, so month 3 gives T(24). Month 0 would give T(21) itself, which the
  // test without a first month spells out.
  static std::string Title(int month, int year) {
    return T(288) + " - " + T(287) + " (" + T(21 + month) + " " + std::to_string(year) + ")";
  }
  static std::string Rest() { return "(" + T(295) + ")"; }
  static std::string Amount(const Scaled& a) { return ScaledToDollar(a, 0).str(); }

  std::int32_t food_ = 0, rent_ = 0, fuel_ = 0, pay_ = 0;
};

TEST_F(ZoomWindow, AMonthListsItsCategoriesTheRestOfTheBudgetAndTheSeriesTotal) {
  // In March the expense budget is 100.00 + 100.00 + 900.00 = 1,100.00, and the total's difference
  // is 170.00 - 1,100.00 = -930.00. Rent has no line, so its 900.00 shows only in the rest. A
  // category's difference is actual minus budget, while the rest shows its budget as a positive
  // difference, so the column does not add up to the total. Income has no rest row, because Salary
  // accounts for the whole 2,500.00.
  struct Case {
    const char* name;
    short series, index;
    std::string title;
    std::vector<Row> rows;
  } cases[] = {
      {"expense in March", kSeriesExpense, 2, Title(3, 2024),
       {{food_, "Food", "150.00", "100.00", "50.00"},  // spent more than budgeted: positive
        {fuel_, "Fuel", "20.00", "100.00", "-80.00"},  // 80.00 a week, five Saturdays
        {0, Rest(), "0.00", "900.00", "900.00"},
        {0, T(299), "170.00", "1,100.00", "-930.00"}}},
      {"income in March", kSeriesIncome, 2, Title(3, 2024),
       {{pay_, "Salary", "2,000.00", "2,500.00", "-500.00"}, {0, T(299), "2,000.00", "2,500.00", "-500.00"}}},
      {"expense in February: nothing spent", kSeriesExpense, 1, Title(2, 2024),
       {{0, Rest(), "0.00", "1,080.00", "1,080.00"}, {0, T(299), "0.00", "1,080.00", "-1,080.00"}}},
  };
  // The window is not unloaded between the cases, so the later ones also check that the title,
  // rows and numbers of the one before are replaced.
  for (const auto& c : cases) {
    BudgetZoomShow(c.series, c.index);
    ASSERT_NE(DLG_BudZoom().Handle(), 0u) << c.name;
    EXPECT_TRUE(WinIsWindowVisible(DLG_BudZoom().Handle())) << c.name;
    EXPECT_EQ(DLG_BudZoom().GetText().str(), c.title) << c.name;
    EXPECT_EQ(Rows(), c.rows) << c.name;
    EXPECT_EQ(DLG_BudZoom().Control(kZoomSeries)->GetText().str(), std::to_string(c.series)) << c.name;
    EXPECT_EQ(DLG_BudZoom().Control(kZoomIndex)->GetText().str(), std::to_string(c.index)) << c.name;
  }
  EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"", T(110), T(288), T(287), T(288) + " - " + T(287)}));
}

TEST_F(ZoomWindow, TheTotalRowsBudgetIsAlwaysTheSeriesBudgetOfTheMonth) {
  for (short series : {kSeriesIncome, kSeriesExpense}) {
    // The budget of month index is held one slot further on, so indexes 0 to 2 are compared with
    // slots 1 to 3. The rows are asserted non-empty first, because back() on an empty vector is
    // undefined.
    for (short index = 0; index < Graphs().GraphMonthCount; ++index) {
      BudgetZoomShow(series, index);
      const auto rows = Rows();
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.back().name, T(299));
      EXPECT_EQ(rows.back().budget, Amount(Graphs().BudgetAmounts[series][index + 1]))
          << "series " << series << ", month " << index;
    }
  }
}

TEST_F(ZoomWindow, OnlyTheShownLinesOfTheSeriesThatNameACategoryCount) {
  // A line of no category in the shown list, and a hidden item's line of Food in March.
  _GRAPHLINE none;
  none.sYear = 2024, none.sMonth = 3, none.sDay = 12;
  none.szItem = "Nothing";
  none.hItem = 0;
  none.iAmount = Scaled(-70000);
  none.sSeries = 2;
  DetailListItem(kDetailInsert, &none, kDetailRead, kListShown);
  // A copy with the same date, amount and series as the line above. It names a real category, so
  // its place in the hidden list is what must keep it out of Food's 150.00.
  _GRAPHLINE hidden = none;
  hidden.szItem = "Food";
  hidden.hItem = food_;
  DetailListItem(kDetailInsert, &hidden, kDetailRead, kListHidden);
  BudgetZoomShow(kSeriesExpense, 2);
  const auto rows = Rows();
  // Food, Fuel, the rest and the total, just as without the two extra lines. Asserting the size
  // first keeps the indexing below valid.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (Row{food_, "Food", "150.00", "100.00", "50.00"}));
  EXPECT_EQ(rows.back(), (Row{0, T(299), "170.00", "1,100.00", "-930.00"}));
}

TEST_F(ZoomWindow, ShowingAgainReusesTheWindowInItsPlace) {
  BudgetZoomShow(kSeriesExpense, 2);
  const HWND first = DLG_BudZoom().Handle();
  // With SWP_MOVE alone the two zero sizes are ignored. The position is read back afterwards
  // rather than taken to be 40, 30, so the test still holds if the system adjusts it.
  WinSetWindowPos(first, 0, 40, 30, 0, 0, SWP_MOVE);
  pmtest::ProcessEvents(0);
  SWP before{};
  WinQueryWindowPos(first, &before);
  // Kept to show that the second call refills the rows without inserting the columns again, which
  // would lengthen this list.
  const auto titles = ColumnTitles();
  BudgetZoomShow(kSeriesIncome, 0);
  ASSERT_EQ(DLG_BudZoom().Handle(), first);
  SWP after{};
  WinQueryWindowPos(first, &after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(ColumnTitles(), titles);
  EXPECT_EQ(DLG_BudZoom().GetText().str(), Title(1, 2024));
  EXPECT_EQ(Rows(), (std::vector<Row>{{pay_, "Salary", "2,000.00", "2,500.00", "-500.00"},
                                      {0, T(299), "2,000.00", "2,500.00", "-500.00"}}));
}

TEST_F(ZoomWindow, CloseAndTheWindowsOwnCloseKeepItsPlace) {
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
  } cases[] = {
      {"Close", [](HWND w) { ASSERT_TRUE(pmtest::Click(w, kZoomClose)); }},
      {"the window's close", [](HWND w) { WinSendMsg(w, WM_CLOSE, 0, 0); }},
  };
  for (const auto& c : cases) {
    // The profile is removed before each case, so a stored position can only come from the close
    // under test. Without this the second case would pass on what the first one wrote.
    std::filesystem::remove(home_.file("qdhub.ini"));
    BudgetZoomShow(kSeriesExpense, 2);
    c.close(DLG_BudZoom().Handle());
    pmtest::ProcessEvents(0);
    EXPECT_EQ(DLG_BudZoom().Handle(), 0u) << c.name;
    EXPECT_TRUE(WinPosRead(kZoomPosName).has_value()) << c.name;
  }
}

TEST_F(ZoomWindow, ASeriesOrMonthOutsideTheBudgetTotalsOpensNothing) {
  struct Case {
    // One series past the last, one below the first, a negative month, and month index 13. The
    // Accounts dialog allows at most 13 months, so 12 is the highest index a build can have.
    short series, index;
  } cases[] = {{2, 0}, {-1, 0}, {0, -1}, {1, 13}};
  for (const auto& c : cases) {
    BudgetZoomShow(c.series, c.index);
    EXPECT_EQ(DLG_BudZoom().Handle(), 0u) << c.series << ", " << c.index;
  }
}

TEST_F(ZoomWindow, WithoutAFirstMonthNoLineMatchesAndTheBudgetStillTotals) {
  // Only the stored first month goes; the totals already built stay in memory. The total row is
  // therefore still expected to match slot 1, the budget of index 0, although the title has no
  // real month to name.
  PrfDeleteKey(Graphs().hIniGraphs, "GraphOptions", "InitDate");
  // Month 0 of year 0: no month of the twelve, no budget to read for it.
  BudgetZoomShow(kSeriesExpense, 0);
  EXPECT_EQ(DLG_BudZoom().GetText().str(), T(288) + " - " + T(287) + " (" + T(21) + " 0)");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u) << "only the rest and the total";
  EXPECT_EQ(rows[0].name, Rest());
  EXPECT_EQ(rows[1].budget, Amount(Graphs().BudgetAmounts[1][1]));
  EXPECT_EQ(rows[1].actual, "0.00");
}

// With the budget window's categories list: the zoom window belongs to the variance summary,
// and its category rows open the item dialog.
TEST_F(ZoomWindow, ShowingAnyRowButTheVarianceUnloadsIt) {
  OpenBudgets();
  if (!CategoryRow(food_, true)) GTEST_SKIP() << "the categories list lists no categories in this build";
  struct Case {
    const char* name;
    std::int32_t row;
    bool category, stays;
  } cases[] = {
      {"the variance", kSumVariance, false, true}, {"income", kSumIncome, false, false},
      {"expense", kSumExpense, false, false},      {"the budgets", kSumBudgets, false, false},
      {"the actuals", kSumActuals, false, false},  {"Food", food_, true, false},
  };
  for (const auto& c : cases) {
    // Shown again for each case, since the case before may have unloaded it.
    BudgetZoomShow(kSeriesExpense, 2);
    BUDCATRECORD* row = CategoryRow(c.row, c.category);
    ASSERT_NE(row, nullptr) << c.name;
    CategorySelect(row);
    // The variance case makes the same call and must leave the window open, which shows that it is
    // the selected row and not the call itself that unloads it.
    DLG_BudCategoryShow(-1, 0);
    EXPECT_EQ(DLG_BudZoom().Handle() != 0, c.stays) << c.name;
  }
}

TEST_F(ZoomWindow, EnterOnACategoryRowOpensItsItemDialog) {
  OpenBudgets();
  if (!CategoryRow(food_, true)) GTEST_SKIP() << "the categories list lists no categories in this build";
  BudgetZoomShow(kSeriesExpense, 2);
  // Finds a row by its name and delivers the container's Enter notification by hand. It has to be
  // sent, not posted, because n lives on this function's stack and must outlast the handling.
  const auto enter = [](const char* name) {
    const HWND cnr = WinWindowFromID(DLG_BudZoom().Handle(), kZoomRows);
    auto* r = reinterpret_cast<ZOOMRECORD*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    while (r && std::string(r->Name) != name)
      r = reinterpret_cast<ZOOMRECORD*>(
          WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    // A failed assertion here leaves only the lambda; the test itself goes on with its next check.
    ASSERT_NE(r, nullptr) << name;
    NOTIFYRECORDENTER n;
    n.hwndCnr = cnr;
    n.fKey = TRUE;
    n.pRecord = &r->core;
    WinSendMsg(DLG_BudZoom().Handle(), WM_CONTROL, MPFROM2SHORT(kZoomRows, CN_ENTER), reinterpret_cast<MPARAM>(&n));
    pmtest::ProcessEvents(0);
  };
  // The rows without a category come first, while no item dialog has been opened. After Fuel the
  // handle is non-zero, and these checks could no longer tell anything.
  enter(T(299).c_str());
  EXPECT_EQ(DLG_BudItem().Handle(), 0u) << "the total row names no category";
  enter(Rest().c_str());
  EXPECT_EQ(DLG_BudItem().Handle(), 0u) << "nor does the rest";
  enter("Fuel");
  ASSERT_NE(DLG_BudItem().Handle(), 0u);
  EXPECT_EQ(DLG_BudItem().Control(kBudItemCategory)->GetText().str(), std::to_string(fuel_));
  // The dialog is still open for Fuel here, so this also covers changing its category in place.
  enter("Food");
  EXPECT_EQ(DLG_BudItem().Control(kBudItemCategory)->GetText().str(), std::to_string(food_)) << "refilled";
}

TEST_F(ZoomWindow, HelpAndTheRowsHelpShowTheWindowsPanel) {
  struct Case {
    const char* name;
    std::function<void(HWND)> ask;
  } cases[] = {
      {"Help", [](HWND w) { ASSERT_TRUE(pmtest::Click(w, kZoomHelp)); }},
      {"the rows' help", [](HWND w) { WinSendMsg(w, WM_CONTROL, MPFROM2SHORT(kZoomRows, CN_HELP), 0); }},
  };
  ASSERT_NE(Graphs().hwndHelp, 0u);
  for (const auto& c : cases) {
    BudgetZoomShow(kSeriesExpense, 2);
    // Asks for another panel first, so that the panel left by the previous case cannot satisfy the
    // check.
    WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(1), 0);
    c.ask(DLG_BudZoom().Handle());
    pmtest::ProcessEvents(0);
    EXPECT_EQ(pmtest::LastHelpPanel(), static_cast<ULONG>(kHelpBudgetZoom)) << c.name;
  }
}

TEST_F(ZoomWindow, PicturesUnderEnglishAndGermanSettingsFitTheirTexts) {
  for (bool german : {false, true}) {
    if (german) {
      // The charts are unloaded and built again after the settings change, so that the German pass
      // does not show anything made under the English ones.
      Frame1().Unload();
      common_test::SetNationalAll(".", ",", 2, ".", "1");
      Built(1, 2024, 3);
    }
    const std::string lang = german ? "de" : "en";
    BudgetZoomShow(kSeriesExpense, 2);
    // A fixed size makes the fit check and the pictures independent of any stored or default size;
    // SWP_SIZE alone leaves the position as it is.
    WinSetWindowPos(DLG_BudZoom().Handle(), 0, 0, 0, 640, 320, SWP_SIZE);
    pmtest::ProcessEvents(100);
    const auto misfits = testing_support::WhatDoesNotFit(DLG_BudZoom().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_BudZoom().Handle(), "budget-zoom-" + lang);
    testing_support::PauseForALook();
    // Unloaded so that the next pass creates the window anew under its own settings instead of
    // reusing this one.
    DLG_BudZoom().Unload();
  }
}

}  // namespace
}  // namespace budgets_test
