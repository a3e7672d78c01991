// The Summary dialog's figures and bars, and the Summarize menu moving the detail lines
// between the shown list and the parked one, with the item graph following and the popup
// over the graphs offering the same choices.
#include <QColor>
#include <QImage>
#include <atomic>
#include <map>
#include <thread>

#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/Shares.h"
#include "charts/graphs/tests/GraphsFixture.h"

namespace graphs_test {
namespace {

// Drives the summary and the Summarize menu by sending the frame its own commands, then compares
// the dialog's texts and arms, the shown and the parked detail lines, the menu checks and the item
// graph's bars. Summarizing a month parks the lines of the other months and fetches back its own;
// None fetches them all. One small set of entries serves every test, so its sums are the base of
// the expected figures. Actions for a dialog are queued before the command that opens it.
constexpr USHORT kIncomeSlider = 3075, kExpenseSlider = 3076, kIncome = 3079, kExpense = 3080, kDifference = 3083;
constexpr USHORT kAllBack = 3092;

std::string TextOf(HWND dialog, USHORT id) { return WinQueryWindowString(WinWindowFromID(dialog, id)); }

class Summary : public GraphsFixture {
 protected:
  // Three months of 2024, written out of date order, in the description grouping.
  void ThreeMonths() {
    ThreeMonthsWrite();
    GraphsOpen();
  }
  // Kept apart from the opening, so that a test can write the entries once and open the window
  // several times.
  void ThreeMonthsWrite() {
    const auto n = Accounts({{"Bank"}});
    // The build has to bring these into date order. Their sums are Employer 1,000.00, Grocer
    // -45.00, Cafe -7.00 and Bookshop -7.00, which makes 59.00 of expense.
    Write(n[0], {{2024, 2, 14, "-2000", "Grocer"}, {2024, 1, 20, "50000", "Employer"}, {2024, 3, 9, "-700", "Bookshop"},
                 {2024, 1, 5, "-1000", "Grocer"}, {2024, 2, 28, "50000", "Employer"}, {2024, 3, 3, "-1500", "Grocer"},
                 {2024, 1, 12, "-300", "Cafe"}, {2024, 2, 2, "-400", "Cafe"}});
  }
  void GraphsOpen() {
    StoreGrouping(kGroupDescription);
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2024, 3)));
    WaitBuilt();
  }
  // The message is sent, not posted, so the command has run when this returns, and so has any
  // dialog it opened. Work for such a dialog has to be queued beforehand.
  static void Command(USHORT id) {
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(id), 0);
    pmtest::ProcessEvents(0);
  }
  // "m/d" of each line of a list, in the list's order.
  static std::vector<std::string> Days(USHORT list) {
    std::vector<std::string> out;
    // Lines leaves out the header line: eight lines come from a list that counts nine items.
    for (const _GRAPHLINE& l : Lines(list)) out.push_back(std::to_string(l.sMonth) + "/" + std::to_string(l.sDay));
    return out;
  }
  static std::vector<USHORT> Checked() {
    std::vector<USHORT> out;
    // This relies on the menu's ids running without a gap from None to the last month.
    for (USHORT id = kCmdSummarizeNone; id <= kCmdSummarizeLast; ++id)
      if (MenuHas(id, MIA_CHECKED)) out.push_back(id);
    return out;
  }
  // Each item graph bar's value by its item.
  static std::map<std::string, double> Bars() {
    std::map<std::string, double> out;
    const GraphsState& g = Graphs();
    // The two arrays go together by index: the set at s names the item, and the entry at s holds
    // its value.
    for (int s = 0; s < g.ItemGraphSetCount; ++s) out[g.ItemGraphSets[s].description.str()] = g.ItemGraphItems[s].value;
    return out;
  }
  // The item graph shown with every item chosen.
  static void ItemGraphShow() {
    WithEveryItemChosen(kCmdGraph);
    ASSERT_TRUE(C(kItemGraph)->IsVisible());
  }
};

TEST_F(Summary, TheFiguresShareTheMoneyMovedInAndOut) {
  ThreeMonths();
  // Shares are parts of income plus expense, not of the income: 3,000.00 and 1,000.00 give 75% and
  // 25%, and their difference of 2,000.00 gives 50%. The arms drop the fraction, so 66.6667%
  // stands at 66.
  struct Case {
    const char* name;
    long long income, expense;  // smallest units; empty: as built
    std::string incomeText, expenseText, differenceText;
    LONG incomeArm, expenseArm;
  } cases[] = {
      {"as built", -1, -1, "1,000.00\n(94.4287%)", "59.00\n(5.57129%)", "+941.00\n(88.8574%)", 94, 5},
      {"income 3000, expense 1000", 300000, -100000, "3,000.00\n(75%)", "1,000.00\n(25%)", "+2,000.00\n(50%)", 75, 25},
      {"expense beyond income", 100000, -200000, "1,000.00\n(33.3333%)", "2,000.00\n(66.6667%)",
       "-1,000.00\n(33.3333%)", 33, 66},
      {"no expense", 100000, 0, "1,000.00\n(100%)", "0.00\n(0%)", "+0.00\n(100%)", 100, 0},
      {"nothing at all", 0, 0, "0.00\n(0%)", "0.00\n(0%)", "+0.00\n(0%)", 0, 0},
  };
  for (const auto& c : cases) {
    // An income of -1 leaves the built figures alone. That case has to come first, since the
    // others overwrite the totals in the shared state.
    if (c.income >= 0) {
      Graphs().ActualAmounts[0][0] = Scaled(c.income);
      Graphs().ActualAmounts[1][0] = Scaled(c.expense);
    }
    // If the dialog never came up, the checks in the action would not run and nothing would fail;
    // this flag catches that.
    bool shown = false;
    pmtest::QueueDialogAction([&](HWND d) {
      shown = true;
      EXPECT_EQ(WinQueryWindowString(d), T(281)) << c.name;
      EXPECT_EQ(TextOf(d, kIncome), c.incomeText) << c.name;
      EXPECT_EQ(TextOf(d, kExpense), c.expenseText) << c.name;
      EXPECT_EQ(TextOf(d, kDifference), c.differenceText) << c.name;
      EXPECT_EQ(SliderArm(d, kIncomeSlider), c.incomeArm) << c.name;
      EXPECT_EQ(SliderArm(d, kExpenseSlider), c.expenseArm) << c.name;
      pmtest::Click(d, DID_CANCEL);
    });
    Command(kCmdSummary);
    EXPECT_TRUE(shown) << c.name;
  }
}

TEST_F(Summary, TheBarsDrawTheirRibbonsInTheirOwnColours) {
  ThreeMonths();
  Graphs().ActualAmounts[0][0] = Scaled(300000);
  Graphs().ActualAmounts[1][0] = Scaled(-100000);
  pmtest::QueueDialogAction([](HWND d) {
    WinShowWindow(d, TRUE);
    pmtest::ProcessEvents(50);
    // The shares are 75% and 25%, so even the shorter ribbon reaches above the rows searched
    // below.
    for (auto [id, colour] : {std::pair<USHORT, QRgb>{kIncomeSlider, 0x00FF00}, {kExpenseSlider, 0xFF0000}}) {
      const QImage picture = pmtest::Grab(WinWindowFromID(d, id));
      ASSERT_FALSE(picture.isNull()) << id;
      // Near the home end (the bottom) of the shaft, inside the strip of either share.
      int found = 0;
      // Image rows count from the top, so this is the band from 10% to 20% above the bottom; in a
      // picture 200 high, rows 160 to 179.
      for (int y = picture.height() * 8 / 10; y < picture.height() * 9 / 10; ++y)
        for (int x = 0; x < picture.width(); ++x)
          if ((picture.pixel(x, y) & 0xFFFFFF) == colour) ++found;
      EXPECT_GT(found, 0) << id << " has no strip of its colour";
    }
    pmtest::Click(d, 3037);
    pmtest::ProcessEvents(0);
    EXPECT_EQ(pmtest::LastHelpPanel(), 1355u) << "Help shows the summary's own panel";
    pmtest::Click(d, DID_CANCEL);
  });
  Command(kCmdSummary);
}

TEST_F(Summary, OneMonthThenAnotherShowsOnlyTheSecondAndNoneBringsAllBack) {
  ThreeMonths();
  Command(kCmdSummarizeFirst);
  EXPECT_EQ(Days(kDetailList), (std::vector<std::string>{"1/5", "1/12", "1/20"}));
  Command(kCmdSummarizeFirst + 1);
  EXPECT_EQ(Days(kDetailList), (std::vector<std::string>{"2/2", "2/14", "2/28"})) << "in date order";
  EXPECT_EQ(C(kDetailList)->GetItemText(0).str().substr(0, 8), "00000000") << "under the header line";
  // January's command parked 2/2 to 3/9. February's then took its three lines out, which left 3/3
  // and 3/9, and added January's lines at the end.
  EXPECT_EQ(Days(kSummarizedLines), (std::vector<std::string>{"3/3", "3/9", "1/5", "1/12", "1/20"}))
      << "the rest, in the order they were parked";
  EXPECT_EQ(Checked(), std::vector<USHORT>{kCmdSummarizeFirst + 1});
  EXPECT_EQ(Graphs().SummarizeMonth, 2);
  EXPECT_EQ(Graphs().SummarizeYear, 2024);
  EXPECT_EQ(C(kListTitle)->GetText().str(), T(796) + " : 2/2024");
  for (USHORT list : {kDetailList, kSummarizedLines})
    for (LONG i = 0; i < C(list)->ItemCount(); ++i) {
      _GRAPHLINE l;
      DetailLineParse(C(list)->GetItemText(i), &l);
      // The item handle has to move along with the text, because hiding finds an item's lines by
      // that handle.
      EXPECT_EQ(C(list)->GetItemHandle(i), l.hItem) << list << " line " << i << " carries its item";
    }

  Command(kCmdSummarizeNone);
  // The lines come back sorted by date, although the parked list held them in another order.
  EXPECT_EQ(Days(kDetailList), (std::vector<std::string>{"1/5", "1/12", "1/20", "2/2", "2/14", "2/28", "3/3", "3/9"}));
  EXPECT_EQ(C(kDetailList)->ItemCount(), 9) << "with its header";
  EXPECT_EQ(C(kSummarizedLines)->ItemCount(), 0);
  EXPECT_EQ(Checked(), std::vector<USHORT>{kCmdSummarizeNone});
  EXPECT_EQ(Graphs().SummarizeMonth, 0);
  EXPECT_EQ(Graphs().SummarizeYear, 0);
  EXPECT_EQ(C(kListTitle)->GetText().str(), T(796) + " : 1/2024 - 3/2024");

  Command(kCmdSummarizeNone);
  EXPECT_EQ(C(kDetailList)->ItemCount(), 9) << "None with nothing parked moves nothing";
  EXPECT_EQ(Checked(), std::vector<USHORT>{kCmdSummarizeNone});
}

TEST_F(Summary, AParkedLineOfAnItemHiddenMeanwhileGoesWithItsHiddenLines) {
  struct Case {
    const char* name;
    USHORT then;
    std::vector<std::string> hidden, shown;
  } cases[] = {
      {"None", kCmdSummarizeNone, {"1/5", "2/14", "3/3"}, {"1/12", "1/20", "2/2", "2/28", "3/9"}},
      {"another month", kCmdSummarizeFirst + 1, {"1/5", "2/14"}, {"2/2", "2/28"}},
  };
  ThreeMonthsWrite();
  for (const auto& c : cases) {
    GraphsOpen();
    Command(kCmdSummarizeFirst);
    // Grocer hidden as Hide does it: its record marked, its shown lines to the hidden list.
    std::int32_t grocer = 0;
    for (const _GRAPHLINE& l : Lines()) if (l.szItem.str() == "Grocer") grocer = l.hItem;
    ASSERT_NE(grocer, 0) << c.name;
    Tables().cnRecords.at(grocer)->Shown = 0;
    // Index 0 is the header line, so the walk starts at 1.
    for (SHORT i = 1; i < C(kDetailList)->ItemCount(); ++i) {
      if (C(kDetailList)->GetItemHandle(i) != grocer) continue;
      const SHORT at = C(kHiddenLines)->InsertItem(C(kDetailList)->GetItemText(i));
      C(kHiddenLines)->SetItemHandle(at, grocer);
      // Deleting moves the next line up into this index, so the index steps back to keep that line
      // from being skipped.
      C(kDetailList)->DeleteItem(i--);
    }
    Command(c.then);
    EXPECT_EQ(Days(kHiddenLines), c.hidden) << c.name;
    EXPECT_EQ(Days(kDetailList), c.shown) << c.name << ": no line of the hidden item counts again";
    Frame1().Unload();
  }
}

TEST_F(Summary, TheItemGraphFollowsTheMonthShown) {
  ThreeMonths();
  ItemGraphShow();
  const auto all = Bars();
  // Bars are in whole currency units and keep their sign: Grocer's 10.00, 20.00 and 15.00 make
  // -45.
  EXPECT_EQ(all, (std::map<std::string, double>{{"Bookshop", -7}, {"Cafe", -7}, {"Employer", 1000}, {"Grocer", -45}}));
  Command(kCmdSummarizeFirst + 1);
  // Bookshop has no line in February, so it gets no bar at all instead of one of zero.
  EXPECT_EQ(Bars(), (std::map<std::string, double>{{"Cafe", -4}, {"Employer", 500}, {"Grocer", -20}}));
  Command(kCmdSummarizeNone);
  EXPECT_EQ(Bars(), all);
}

TEST_F(Summary, WithoutChosenItemsAMonthAsksForThemAndACancelKeepsTheGraph) {
  ThreeMonths();
  ItemGraphShow();
  // Every item back out of the Graph list; Cancel keeps the moves.
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::Click(d, kAllBack);
    pmtest::ProcessEvents(0);
    pmtest::Click(d, DID_CANCEL);
  });
  Command(kCmdItems);
  ASSERT_EQ(DLG_GraphItems().Control(3088)->ItemCount(), 0);
  const auto before = Bars();
  // The list of chosen items is empty now, so summarizing a month has to ask for items first. The
  // lines are filtered before the question, which is why Cancel leaves the graph as it was but not
  // the detail list.
  bool asked = false;
  pmtest::QueueDialogAction([&](HWND d) {
    asked = true;
    pmtest::Click(d, DID_CANCEL);
  });
  Command(kCmdSummarizeFirst);
  EXPECT_TRUE(asked) << "the Graph items dialog";
  EXPECT_EQ(Bars(), before) << "the item graph as it was";
  EXPECT_EQ(Days(kDetailList), (std::vector<std::string>{"1/5", "1/12", "1/20"})) << "the lines already filtered";
}

TEST_F(Summary, ThePopupOverTheGraphsShowsTheSummarizeItemsAsTheMenuBar) {
  ThreeMonths();
  // March is the last of the three graphed months, so the next entry of the menu has to be
  // disabled.
  Command(kCmdSummarizeFirst + 2);
  WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
  pmtest::ProcessEvents(50);
  SWP cnr{};
  WinQueryWindowPos(Graphs().hwndContainer, &cnr);
  HWND popup = 0;
  // The hook hands over the popup's handle; a popup left at 0 means that none was shown.
  Hooks().popupShown = [&](HWND menu) { popup = menu; };
  // The first point lies in the middle of the item list; the second, 40 to the right of its edge,
  // lies over the graphs.
  WinSendMsg(Frame1().Handle(), WM_BUTTON2UP, MPFROM2SHORT(cnr.x + cnr.cx / 2, 300), 0);
  EXPECT_EQ(popup, 0u) << "none over the item list";
  WinSendMsg(Frame1().Handle(), WM_BUTTON2UP, MPFROM2SHORT(cnr.x + cnr.cx + 40, 300), 0);
  ASSERT_NE(popup, 0u);
  auto attr = [](HWND menu, USHORT id, USHORT a) {
    // TRUE makes the query search the submenus too, where the month entries are.
    return (SHORT1FROMMP(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(a))) & a) != 0;
  };
  auto text = [](HWND menu, USHORT id) {
    char buffer[128] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buffer), reinterpret_cast<MPARAM>(buffer));
    return std::string(buffer);
  };
  // The popup is compared with the menu bar entry by entry, so texts, checks and disabled months
  // have to agree whatever the language.
  for (USHORT id = kCmdSummarizeNone; id <= kCmdSummarizeLast; ++id) {
    EXPECT_EQ(text(popup, id), MenuText(id)) << id;
    EXPECT_EQ(attr(popup, id, MIA_CHECKED), MenuHas(id, MIA_CHECKED)) << id;
    EXPECT_EQ(attr(popup, id, MIA_DISABLED), MenuHas(id, MIA_DISABLED)) << id;
  }
  EXPECT_TRUE(attr(popup, kCmdSummarizeFirst + 2, MIA_CHECKED));
  EXPECT_FALSE(attr(popup, kCmdSummarizeNone, MIA_CHECKED)) << "the template's check on None is taken off";
  EXPECT_TRUE(attr(popup, kCmdSummarizeFirst + 3, MIA_DISABLED)) << "beyond the three months graphed";
  EXPECT_TRUE(attr(popup, kMenuItem, MIA_DISABLED)) << "the Item entry keeps the template's state";

  ASSERT_TRUE(pmtest::ChooseMenuItem(popup, kCmdSummarizeFirst));
  pmtest::ProcessEvents(0);
  EXPECT_EQ(Graphs().SummarizeMonth, 1) << "the popup's choice runs as the menu bar's";
  EXPECT_EQ(Days(kDetailList), (std::vector<std::string>{"1/5", "1/12", "1/20"}));
}

TEST_F(Summary, ASummarizeWhileABuildRunsIsRefusedAndLosesNoLine) {
  ThreeMonths();
  std::atomic<bool> building{false}, release{false};
  // The build is held here until release is set, so the Summarize command below surely arrives
  // while it runs.
  Hooks().inBuild = [&] {
    building = true;
    while (!release) std::this_thread::yield();
  };
  Command(kCmdRefresh);
  ASSERT_TRUE(pmtest::WaitFor([&] { return building.load(); }));
  Command(kCmdSummarizeFirst + 1);
  // The check still on None shows that the command changed nothing, not even the menu.
  EXPECT_EQ(Checked(), std::vector<USHORT>{kCmdSummarizeNone}) << "refused";
  release = true;
  WaitBuilt();
  // All eight entries written are in the shown list and none is parked, so the refused command
  // took no line out of the running build.
  EXPECT_EQ(Lines().size(), 8u) << "every line of the build is shown";
  EXPECT_EQ(C(kSummarizedLines)->ItemCount(), 0);
  EXPECT_EQ(Graphs().SummarizeMonth, 0);
}

}  // namespace
}  // namespace graphs_test
