// The Category Statistics dialog over a built graph: the rows of an income and of an
// expense item, the side of an item that has none by its sign in the period, the period and
// year texts, the Family sums over a category's subtree, its two ways of closing, loads
// refused while a build runs, and pictures of it and of the summary.
#include <atomic>
#include <thread>

#include "charts/graphs/Container.h"
#include "charts/graphs/Shares.h"
#include "charts/graphs/tests/GraphsFixture.h"
#include "common/WinPos.h"
#include "platform/testing/TemplateFit.h"

namespace graphs_test {
namespace {

// Runs the statistics dialog against real builds: a test writes entries, stores the grouping,
// opens the window through its Accounts choice and waits for the build before it looks at the
// container or the dialog. Items are loaded through their container record, as from the item list,
// or by CategoryStatsLoad with a name, handle, kind, month and year. The results are read back by
// these control ids, which must agree with the dialog's template. Expected figures follow from the
// few entries each test writes, so a changed entry changes several of them.
enum : USHORT {
  kItemLabel = 3040, kItemName = 3041, kPeriod = 3043, kAmount = 3045, kIncome = 3048, kIncomeSlider = 3049,
  kIncomeShare = 3050, kYearIncomeLabel = 3052, kYearIncome = 3053, kYearIncomeShare = 3055, kUsageLabel = 3057,
  kUsage = 3058, kTotalUsageLabel = 3059, kTotalUsage = 3060, kUsageSlider = 3061, kUsageShare = 3062,
  kFamily = 3064, kSingle = 3065, kExpenseLabel = 3066, kExpense = 3067, kExpenseSlider = 3068, kExpenseShare = 3069,
  kYearExpenseLabel = 3070, kYearExpense = 3071, kYearExpenseSlider = 3072, kYearExpenseShare = 3073,
};

// The dialog's place is stored under this name; the closing test reads it back with WinPosRead.
constexpr const char* kStatsName = "GraphStats";

// S, Enabled, Arm and Place read whatever DLG_Stats holds at that moment, so a test has to load
// its item first and read before it loads the next one.
class Statistics : public GraphsFixture {
 protected:
  // Two months of 2024 in the categories grouping:
  //   January  Salary +3,000.00, Household -100.00, Household:Food -200.00
  //   February Salary +500.00, Household:Food -50.00, Household:Rent -600.00
  void Household(short grouping = kGroupCategories) {
    const auto n = Accounts({{"Bank"}});
    const std::int32_t salary = Category("Salary", kCategoryIncome);
    const std::int32_t house = Category("Household", kCategoryExpense);
    const std::int32_t food = Category("Household:Food", kCategoryExpense);
    const std::int32_t rent = Category("Household:Rent", kCategoryExpense);
    // The tests' figures come from these sums: income 3,000.00 + 500.00 = 3,500.00, and expense
    // 100.00 + 200.00 + 50.00 + 600.00 = 950.00, of which Food has 250.00 and Rent 600.00.
    Write(n[0], {{2024, 1, 1, "300000", "Employer", salary}, {2024, 1, 3, "-10000", "Hardware", house},
                 {2024, 1, 5, "-20000", "Grocer", food}, {2024, 2, 1, "50000", "Employer", salary},
                 {2024, 2, 5, "-5000", "Grocer", food}, {2024, 2, 7, "-60000", "Landlord", rent}});
    Build(grouping, 1, 2024, 2);
  }
  // The grouping is stored before the window opens, so that the first build already uses it. On
  // return the build is finished and the container can be searched.
  void Build(short grouping, short month, short year, short months) {
    StoreGrouping(grouping);
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(month, year, months)));
    WaitBuilt();
  }

  // The container record titled so (depth first over the whole tree).
  static GRAPHRECORD* Record(const std::string& title, RECORDCORE* parent = nullptr) {
    const HWND cnr = Graphs().hwndContainer;
    auto query = [cnr](RECORDCORE* base, USHORT what) {
      auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(base),
                                                         MPFROM2SHORT(what, CMA_ITEMORDER)));
      // CM_QUERYRECORD answers null at the end of a level and -1 on an error. Both become null
      // here, so the walk stops instead of following -1 as a pointer.
      return r == reinterpret_cast<RECORDCORE*>(-1) ? nullptr : r;
    };
    // Without a parent the walk starts at the first top-level record, otherwise at the parent's
    // first child. CMA_NEXT stays on one level; only the recursion goes deeper.
    for (RECORDCORE* r = parent ? query(parent, CMA_FIRSTCHILD) : query(nullptr, CMA_FIRST); r; r = query(r, CMA_NEXT)) {
      // The cast relies on the core standing at the start of GRAPHRECORD. Title is the short name,
      // so Household:Rent is found as "Rent", and a record is compared before its children.
      if (title == reinterpret_cast<GRAPHRECORD*>(r)->Title) return reinterpret_cast<GRAPHRECORD*>(r);
      if (GRAPHRECORD* below = Record(title, r)) return below;
    }
    return nullptr;
  }
  // Opens the item as a double click in the item list does.
  static void Open(GRAPHRECORD* record) {
    // Record gives null for a title it does not find, and callers pass its result straight in.
    ASSERT_NE(record, nullptr);
    WinSendMsg(Graphs().hwndContainer, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&record->core),
               MPFROM2SHORT(TRUE, CRA_SELECTED));
    ContainerEnter(record);
    pmtest::ProcessEvents(0);
    ASSERT_NE(DLG_Stats().Handle(), 0u);
  }
  using GraphsFixture::Open;

  static std::string S(USHORT id) { return DLG_Stats().Control(id)->GetText().str(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(DLG_Stats().Handle(), id)) != 0; }
  static LONG Arm(USHORT id) { return SliderArm(DLG_Stats().Handle(), id); }
  static void Click(USHORT id) {
    ASSERT_TRUE(pmtest::Click(DLG_Stats().Handle(), id)) << id;
    pmtest::ProcessEvents(0);
  }
  static SWP Place() {
    SWP s{};
    WinQueryWindowPos(DLG_Stats().Handle(), &s);
    return s;
  }
};

// Both items go through the same dialog, one after the other, so the second half also shows that
// the rows greyed for Salary are enabled again for Rent.
TEST_F(Statistics, AnIncomeItemGreysTheExpenseRowsAndAnExpenseItemHasThem) {
  Household();
  Open(Record("Salary"));
  // The text in parentheses names the item's side: 146 for this income item, 147 for the expense
  // items.
  EXPECT_EQ(S(kItemName), "Salary (" + T(146) + ")");
  EXPECT_EQ(S(kAmount), "3,500.00");
  EXPECT_EQ(S(kIncomeShare), "100%");
  EXPECT_EQ(S(kYearIncome), "3,500.00");
  for (USHORT id : {kExpense, kExpenseShare, kYearExpense, kYearExpenseShare}) EXPECT_EQ(S(id), "---") << id;
  EXPECT_EQ(S(kYearExpenseLabel), T(684) + " ---");
  for (USHORT id : {kExpenseLabel, kExpense, kExpenseShare, kYearExpenseLabel, kYearExpense, kYearExpenseShare})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ(Arm(kExpenseSlider), 0);
  EXPECT_EQ(Arm(kYearExpenseSlider), 0);
  EXPECT_EQ(Arm(kIncomeSlider), 100);

  Open(Record("Rent"));
  EXPECT_EQ(S(kItemName), "Household:Rent (" + T(147) + ")") << "the full name";
  EXPECT_EQ(S(kAmount), "600.00");
  EXPECT_EQ(S(kExpense), "950.00");
  // Rent's 600.00 of the 950.00 spent is 63.1579%; the slider shows the whole percent, 63.
  EXPECT_EQ(S(kExpenseShare), "63.1579%");
  EXPECT_EQ(Arm(kExpenseSlider), 63);
  EXPECT_EQ(S(kYearExpense), "950.00");
  EXPECT_EQ(S(kYearExpenseShare), "63.1579%");
  EXPECT_EQ(Arm(kYearExpenseSlider), 63);
  // The income share sets the same 600.00 against the income of 3,500.00, which gives 17.1429%.
  EXPECT_EQ(S(kIncomeShare), "17.1429%") << "against the income, made positive";
  EXPECT_EQ(S(kYearExpenseLabel), T(684) + " 2024");
  for (USHORT id : {kExpenseLabel, kExpense, kExpenseShare, kYearExpenseLabel, kYearExpense, kYearExpenseShare})
    EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(Statistics, AnItemWithoutASideGoesByItsSignInThePeriod) {
  const auto n = Accounts({{"Bank"}});
  // Description grouping: every item is of no side. "Shop" takes in in January and spends
  // more in February.
  Write(n[0], {{2024, 1, 2, "10000", "Shop"}, {2024, 2, 2, "-30000", "Shop"}, {2024, 1, 9, "0", "Nobody"},
               {2024, 2, 3, "80000", "Employer"}});
  Build(kGroupDescription, 1, 2024, 2);
  // Month 0 asks for the whole window, and the year is then passed as 0 too. Shop shows why the
  // period matters: +100.00 in January is income, -300.00 in February is expense, and together
  // they are -200.00, an expense of 200.00. Amounts are shown without their sign.
  struct Case {
    const char* item;
    short month;
    bool expense;
    const char* amount;
  } cases[] = {{"Shop", 0, true, "200.00"},  {"Shop", 1, false, "100.00"}, {"Shop", 2, true, "300.00"},
               {"Nobody", 0, false, "0.00"}, {"Employer", 0, false, "800.00"}};
  for (const auto& c : cases) {
    GRAPHRECORD* r = Record(c.item);
    ASSERT_NE(r, nullptr) << c.item;
    // Kind 3 is an item without a side; elsewhere in these tests an income item is loaded with 1
    // and an expense item with 2.
    ASSERT_EQ(r->Kind, 3u) << c.item;
    CategoryStatsLoad(String(r->FullName), static_cast<std::int32_t>(r->handle), 3, c.month, c.month ? 2024 : 0, 0);
    const std::string what = std::string(c.item) + " in month " + std::to_string(c.month);
    EXPECT_EQ(S(kItemName), c.item) << what << ": the name alone";
    EXPECT_EQ(S(kAmount), c.amount) << what;
    EXPECT_EQ(Enabled(kExpense), c.expense) << what;
    // The expense share is dashed exactly when the item counts as income. Nobody, with a sum of
    // zero, falls on the income side.
    EXPECT_EQ(S(kYearExpenseShare) == "---", !c.expense) << what;
  }
}

TEST_F(Statistics, ThePeriodAndTheYearRowsNameTheMonthsShown) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t salary = Category("Salary", kCategoryIncome);
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(n[0], {{2023, 11, 1, "100000", "Employer", salary}, {2024, 2, 1, "100000", "Employer", salary},
               {2023, 12, 4, "-4000", "Grocer", food}, {2024, 1, 4, "-6000", "Grocer", food}});
  // Four months from November 2023 end in February 2024, so the window touches two years and the
  // texts have to name both.
  Build(kGroupCategories, 11, 2023, 4);
  Open(Record("Food"));
  // The period names the years alone, while the year rows give the first and the last month of the
  // window.
  EXPECT_EQ(S(kPeriod), "2023/2024");
  EXPECT_EQ(S(kUsageLabel), T(707) + ": 2023/2024");
  EXPECT_EQ(S(kYearIncomeLabel), T(685) + " 11/2023 - 2/2024");
  EXPECT_EQ(S(kTotalUsageLabel), T(708) + ": 11/2023 - 2/2024");
  EXPECT_EQ(S(kYearExpenseLabel), T(684) + " 11/2023 - 2/2024");
  EXPECT_EQ(S(kItemLabel), T(110));

  // A double click on January's expense bar: all expense of that month.
  CategoryStatsLoad(StrFromTable(281), 0, 2, 1, 2024, 0);
  EXPECT_EQ(S(kPeriod), T(22) + " 2024");
  EXPECT_EQ(S(kUsageLabel), T(707) + ": " + T(22) + " 2024");
  // January's only expense is the grocer's 60.00. As the item stands for all expense of the month,
  // its share of the month's expense is 100%.
  EXPECT_EQ(S(kAmount), "60.00");
  EXPECT_EQ(S(kExpenseShare), "100%");
  EXPECT_EQ(S(kUsage), "1");
  EXPECT_EQ(S(kTotalUsage), "2");
  // One of the window's two expense entries falls in January, so the usage share is 1 / 2.
  EXPECT_EQ(S(kUsageShare), "50%");
  EXPECT_EQ(Arm(kUsageSlider), 50);
  EXPECT_FALSE(Enabled(kFamily)) << "from a graph";
  EXPECT_FALSE(Enabled(kSingle));
}

TEST_F(Statistics, AShareBeyondTheIncomeIsShownAsItIsWithTheArmAtTheEnd) {
  Household();
  // The item graph's double click with February summarized: Rent against February's income.
  const GRAPHRECORD* rent = Record("Rent");
  ASSERT_NE(rent, nullptr);
  CategoryStatsLoad("Household:Rent", static_cast<std::int32_t>(rent->handle), 2, 2, 2024, 0);
  // With a month given, these rows are February's alone: 600.00 against 500.00 taken in is 120%,
  // and the arm stops at 100. February's expense is 50.00 + 600.00, so Rent has 600 / 650 =
  // 92.3077% of it.
  EXPECT_EQ(S(kIncome), "500.00");
  EXPECT_EQ(S(kIncomeShare), "120%");
  EXPECT_EQ(Arm(kIncomeSlider), 100);
  EXPECT_EQ(S(kExpense), "650.00");
  EXPECT_EQ(S(kExpenseShare), "92.3077%");
  EXPECT_EQ(Arm(kExpenseSlider), 92);
  // The year row still covers the whole window: 600.00 of 3,500.00.
  EXPECT_EQ(S(kYearIncomeShare), "17.1429%");
}

TEST_F(Statistics, FamilyAddsACategoryAndItsSubCategoriesOverTheWholeWindow) {
  Household();
  GRAPHRECORD* salary = Record("Salary");
  Open(salary);
  EXPECT_FALSE(Enabled(kFamily)) << "a category without sub-categories";
  EXPECT_FALSE(Enabled(kSingle));
  GRAPHRECORD* house = Record("Household");
  Open(house);
  EXPECT_TRUE(Enabled(kFamily));
  EXPECT_TRUE(Enabled(kSingle));
  EXPECT_EQ(DLG_Stats().Control(kSingle)->GetCheck(), 1);
  // Single is the choice a load starts with, and it counts only the entry booked on Household
  // itself, not those of Food and Rent.
  EXPECT_EQ(S(kAmount), "100.00") << "the category alone";
  EXPECT_EQ(S(kTotalUsage), "1");

  Click(kFamily);
  // Household 100.00, Food 250.00 and Rent 600.00 are added up. Their usages are 1 + 2 + 1 = 4,
  // and the total usage grows with them, so the usage share stays at 100%.
  EXPECT_EQ(S(kAmount), "950.00") << "the three window totals";
  EXPECT_EQ(S(kUsage), "4") << "the three usage counts";
  EXPECT_EQ(S(kTotalUsage), "4");
  EXPECT_EQ(S(kUsageShare), "100%");
  EXPECT_EQ(Arm(kUsageSlider), 100);
  EXPECT_EQ(S(kIncome), "3,500.00");
  // The family's 950.00 against the income of 3,500.00.
  EXPECT_EQ(S(kIncomeShare), "27.1429%");
  EXPECT_EQ(S(kExpense), "950.00");
  EXPECT_EQ(S(kExpenseShare), "100%");
  EXPECT_EQ(S(kYearExpenseShare), "100%");
  EXPECT_EQ(S(kItemName), "Household (" + T(147) + ")") << "the name stays";

  Click(kSingle);
  EXPECT_EQ(S(kAmount), "100.00") << "Single loads the category alone again";
  EXPECT_EQ(S(kUsageShare), "100%");
  EXPECT_EQ(S(kUsage), "1");
}

TEST_F(Statistics, CloseDestroysTheDialogAndTheTitleBarPutsItAway) {
  Household();
  Open(Record("Salary"));
  const HWND first = DLG_Stats().Handle();
  // A place of its own for each way of closing, 37/41 here and 55/66 below, shows that each of
  // them stores the place anew and that the second does not just find the first one's values.
  WinSetWindowPos(first, 0, 37, 41, 0, 0, SWP_MOVE);
  // This way of closing only hides the window: the handle stays valid, the place is stored, and
  // the next item opened shows the same dialog again.
  WinSendMsg(first, WM_CLOSE, 0, 0);
  pmtest::ProcessEvents(0);
  EXPECT_EQ(DLG_Stats().Handle(), first) << "the title bar's close keeps the dialog";
  EXPECT_FALSE(WinIsWindowVisible(first));
  auto stored = WinPosRead(kStatsName);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->x, 37);
  EXPECT_EQ(stored->y, 41);
  Open(Record("Rent"));
  EXPECT_EQ(DLG_Stats().Handle(), first);
  EXPECT_TRUE(WinIsWindowVisible(first));
  EXPECT_EQ(Place().x, 37);
  EXPECT_EQ(Place().y, 41);

  WinSetWindowPos(first, 0, 55, 66, 0, 0, SWP_MOVE);
  Click(DID_CANCEL);
  EXPECT_EQ(DLG_Stats().Handle(), 0u) << "Close destroys it";
  stored = WinPosRead(kStatsName);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->x, 55);
  EXPECT_EQ(stored->y, 66);
  // The old handle is gone by now, so this load has to create the dialog and take its place from
  // what Cancel stored.
  Open(Record("Salary"));
  EXPECT_EQ(Place().x, 55) << "made anew where it was saved";
  EXPECT_EQ(Place().y, 66);
}

TEST_F(Statistics, TheItemLabelFollowsTheGroupingOfTheLatestBuild) {
  Household();
  Open(Record("Salary"));
  EXPECT_EQ(S(kItemLabel), T(110));
  // The command starts a new build in the description grouping while the dialog stays open.
  // Landlord is an item of that grouping only, so it is looked up after WaitBuilt.
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdDescription), 0);
  WaitBuilt();
  Open(Record("Landlord"));
  EXPECT_EQ(S(kItemLabel), T(292)) << "the open dialog names the new grouping's items";
}

TEST_F(Statistics, TheItemListOpensTheWholeWindowWhileAMonthIsSummarized) {
  Household();
  // The menu's ids count the graphed months from the first, so the first plus 1 is February.
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdSummarizeFirst + 1), 0);
  ASSERT_EQ(Graphs().SummarizeMonth, 2);
  Open(Record("Food"));
  EXPECT_EQ(S(kPeriod), "2024");
  // 200.00 + 50.00 from both months; February alone would give 50.00 and a usage of 1.
  EXPECT_EQ(S(kAmount), "250.00") << "January's and February's";
  EXPECT_EQ(S(kUsage), "2");
}

TEST_F(Statistics, HelpShowsTheDialogsOwnPanel) {
  Household();
  Open(Record("Salary"));
  Click(3037);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1349u);
}

TEST_F(Statistics, ALoadWhileABuildRunsIsRefusedAndTheBuildGoesOn) {
  Household();
  GRAPHRECORD* salary = Record("Salary");
  ASSERT_NE(salary, nullptr);
  // The handle is copied out before the refresh, so the load during the build needs no record from
  // the container.
  const std::int32_t handle = static_cast<std::int32_t>(salary->handle);
  // The build runs on a thread of its own, so both flags are atomic: building tells the test that
  // the hook was reached, and release lets the build go on.
  std::atomic<bool> building{false}, release{false};
  // The hook holds the build in the middle of its work, so the load below is certain to meet a
  // running build and does not depend on timing.
  Hooks().inBuild = [&] {
    building = true;
    while (!release) std::this_thread::yield();
  };
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdRefresh), 0);
  ASSERT_TRUE(pmtest::WaitFor([&] { return building.load(); }));
  CategoryStatsLoad("Salary", handle, 1, 0, 0, 1);
  EXPECT_EQ(DLG_Stats().Handle(), 0u) << "nothing is shown while the figures are written";
  // The release has to come before WaitBuilt, which would otherwise wait for a build that the hook
  // still holds.
  release = true;
  WaitBuilt();
  // The record is looked up again, not taken from before the refresh.
  Open(Record("Salary"));
  EXPECT_EQ(S(kAmount), "3,500.00") << "the figures of the finished build";
}

TEST_F(Statistics, PicturesOfTheStatisticsAndTheSummaryInEnglishAndGerman) {
  const auto n = Accounts({{"Current"}});
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t rent = Category("Household:Rent", kCategoryExpense);
  const std::int32_t pay = Category("Salary", kCategoryIncome);
  std::vector<Entry> entries;
  for (short m = 1; m <= 12; ++m) {
    const short year = m > 10 ? 2024 : 2023;
    // Ten months fall in 2023, from March to December, and two in 2024, January and February,
    // which matches the twelve months chosen from March 2023 below.
    const short month = static_cast<short>(m > 10 ? m - 10 : m + 2);
    entries.push_back({year, month, 1, "1250000", "Employer", pay});
    entries.push_back({year, month, 3, "-890000", "Landlord", rent});
    entries.push_back({year, month, 9, "-123455", "Grocer", food});
  }
  Write(n[0], entries);
  StoreGrouping(kGroupCategories);
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    Graphs() = GraphsState{};
    const std::string lang = german ? "de" : "en";
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(3, 2023, 12)));
    WaitBuilt();
    // The category with the longest row texts, from the item list.
    Open(Record("Household"));
    // The family sum makes the amounts longer than the category alone, which has no entries of its
    // own here.
    Click(kFamily);
    pmtest::ProcessEvents(100);
    auto misfits = testing_support::WhatDoesNotFit(DLG_Stats().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_Stats().Handle(), "graphs-statistics-" + lang);
    // The widest month name over the year rows.
    CategoryStatsLoad(String("Household:Rent"), static_cast<std::int32_t>(rent), 2, 12, 2023, 0);
    pmtest::ProcessEvents(50);
    misfits = testing_support::WhatDoesNotFit(DLG_Stats().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_Stats().Handle(), "graphs-statistics-month-" + lang);
    testing_support::PauseForALook();
    // The action waits in the queue until the summary comes up, then shows, measures and closes
    // it. Without its click on Cancel the command sent below would not come back.
    pmtest::QueueDialogAction([&](HWND d) {
      WinShowWindow(d, TRUE);
      pmtest::ProcessEvents(50);
      const auto summaryMisfits = testing_support::WhatDoesNotFit(d, lang);
      EXPECT_TRUE(summaryMisfits.empty()) << testing_support::Describe(summaryMisfits);
      testing_support::SavePicture(d, "graphs-summary-" + lang);
      testing_support::PauseForALook();
      pmtest::Click(d, DID_CANCEL);
    });
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdSummary), 0);
    Frame1().Unload();
  }
}

}  // namespace
}  // namespace graphs_test
