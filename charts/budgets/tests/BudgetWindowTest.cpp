// The budget window: what its create shows, the left panel's steps, the hover line and the
// double click over the bars, the Budget year command, help, and the graphs window's
// Budgets command that runs it.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "charts/budgets/tests/BudgetsFixture.h"
#include "charts/budgets/ZoomWindow.h"
#include "common/WinPos.h"
#include "platform/testing/TemplateFit.h"

namespace budgets_test {
namespace {

// The Delete budget dialog's template, or a stand-in with its controls where this tree has
// none yet: the command's own work is the texts and the category list.
void DeleteDialogAtHand() {
  for (const pmtest::TemplateEntry& t : pmtest::DialogTemplates())
    if (t.module == 0 && t.id == kDlgBudDel) return;
  // The controls the delete test touches must be here: list 3157, whose items it reads, and the
  // DID_CANCEL button it clicks. The captions are empty, so any title the test sees was set by the
  // command itself.
  WinRegisterDlgTemplate(0, DLGTEMPLATE{kDlgBudDel, nullptr, "", 0, 0, 200, 150, 0,
                                        FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv", {
      {WC_STATIC, 3156, "", 4, 60, 192, 86, SS_GROUPBOX},
      {WC_LISTBOX, 3157, "", 8, 64, 184, 74, WS_TABSTOP},
      {WC_STATIC, 3099, "", 4, 22, 192, 36, SS_GROUPBOX},
      {WC_LISTBOX, 3011, "", 8, 26, 184, 24, WS_TABSTOP},
      {WC_BUTTON, 3158, "", 4, 4, 48, 14, BS_PUSHBUTTON},
      {WC_BUTTON, DID_CANCEL, "", 54, 4, 48, 14, BS_PUSHBUTTON},
      {WC_BUTTON, 3037, "", 104, 4, 48, 14, BS_PUSHBUTTON | BS_HELP},
  }});
}

// The static helpers act on the open budget window through DLG_Bud() and Budgets(), so a test
// calls them after OpenBudgets(). The usual order is TwoCategories, OpenBudgets, then Shown or
// ShowVariance before anything is measured or clicked.
class BudgetWindow : public BudgetsFixture {
 protected:
  // Asks the menu child of the window's frame for an item's text. The zeroed buffer turns an
  // unknown id into an empty string, and the size packed next to the id bounds the copy to 256
  // bytes.
  static std::string BudMenuText(USHORT id) {
    char buffer[256] = {};
    WinSendMsg(WinWindowFromID(DLG_Bud().Handle(), FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buffer),
               reinterpret_cast<MPARAM>(buffer));
    return buffer;
  }
  // Position and size of a control relative to its parent, in Presentation Manager coordinates: y
  // counts upwards from the lower edge. The layout sums in the tests below rely on that.
  static SWP At(USHORT id) {
    SWP s{};
    WinQueryWindowPos(BudHwnd(id), &s);
    return s;
  }
  static LONG ClientWidth() {
    RECTL r{};
    WinQueryWindowRect(DLG_Bud().Handle(), &r);
    return r.xRight - r.xLeft;
  }
  // Sizes the window, asks for a full repaint and then lets the pending messages run, so that
  // callers measure controls and probe bars in a window that has already been laid out and drawn
  // at the new size.
  static void Shown(LONG cx, LONG cy) {
    WinShowWindow(DLG_Bud().Handle(), TRUE);
    WinSetWindowPos(DLG_Bud().Handle(), 0, 0, 0, cx, cy, SWP_SIZE);
    WinInvalidateRect(DLG_Bud().Handle(), nullptr, TRUE);
    pmtest::ProcessEvents(100);
  }
  // A point of the window's client area on the bar of set and item, by the graph's own hit test.
  static bool BarPoint(SHORT set, SHORT item, SHORT* x, SHORT* y) {
    // Scans the window from its lower left corner, row by row in steps of 2 pixels, and hands back
    // the first point that hits the wanted bar. A 1000 by 700 area means at most 500 * 350 =
    // 175000 probes. When no probe hits, x and y keep their old values, so check the result before
    // using them.
    BudgetGraph& chart = Budgets().BudgetChart;
    RECTL r{};
    WinQueryWindowRect(DLG_Bud().Handle(), &r);
    for (LONG py = 0; py < r.yTop; py += 2)
      for (LONG px = 0; px < r.xRight; px += 2) {
        // Reset for each probe, so a hit found at an earlier point can't be taken for one at this
        // point.
        SHORT s = -1, i = -1;
        if (GraphClickData(px, py, &s, &i, chart.design, chart.sets, BudgetGraph::kSets, chart.items,
                           BudgetGraph::kItems) && s == set && i == item) {
          *x = static_cast<SHORT>(px), *y = static_cast<SHORT>(py);
          return true;
        }
      }
    return false;
  }
  // WinSendMsg returns after the window procedure has handled the message, so a test can check the
  // effect on the next line without running the message loop.
  static void Send(ULONG msg, SHORT x, SHORT y) { WinSendMsg(DLG_Bud().Handle(), msg, MPFROM2SHORT(x, y), 0); }
  // The variance row's graph, the window shown at a size that holds every bar.
  static void ShowVariance() {
    // The shown row's number goes into its field together with the graph's change, as a pair. The
    // zoom test pairs "0" with kSumIncome in the same way to leave the variance row again.
    B(kBudShown)->SetText("-3");
    BudgetActualShow(kSumVariance, 1);
    Shown(1000, 700);
  }
  // True means that the bar was found and the message sent, not that a zoom followed. Tests check
  // the zoom itself through the hook or the zoom window's handle.
  static bool DoubleClickBar(SHORT set, SHORT item) {
    SHORT x = 0, y = 0;
    if (!BarPoint(set, item, &x, &y)) return false;
    Send(WM_BUTTON1DBLCLK, x, y);
    return true;
  }

  // Pay (income) and Food (expense) with budgets and actuals in every month from March 2024.
  void TwoCategories(short month, short year, short months) {
    // Amounts are in hundredths for budgets and for entries alike: income has a budget of 400.00
    // and an actual of 500.00 a month, a difference of 100.00; food has 100.00 budgeted and 120.00
    // spent. The expected numbers of the tests below come from these.
    const auto n = Accounts({{"Bank"}});
    pay_ = Category("Pay", kCategoryIncome);
    food_ = Category("Food", kCategoryExpense);
    Budget(pay_, Every(40000));
    Budget(food_, Every(10000));
    std::vector<Entry> entries;
    for (short i = 0; i < months; ++i) {
      // Counts months on from the start across the year's end: from December 2023, i = 1 gives
      // January 2024 and i = 12 gives December 2024.
      const GraphMonth m = BudgetMonthAt(InitDateRecord{month, year}, i);
      entries.push_back({m.year, m.month, 3, "50000", "Work", pay_});
      entries.push_back({m.year, m.month, 4, "-12000", "Grocer", food_});
    }
    Write(n[0], entries);
    // Comes last, since the figures are built from the categories, budgets and entries written
    // above.
    Built(month, year, months);
  }
  // Ids given by Category(); they stay 0 until TwoCategories has run.
  std::int32_t pay_ = 0, food_ = 0;
};

TEST_F(BudgetWindow, ItsCreateNamesEverythingAndShowsTheIncomeRoot) {
  TwoCategories(3, 2024, 2);
  OpenBudgets();
  EXPECT_EQ(DLG_Bud().GetText().str(), T(kBudTextWindow));
  const std::pair<USHORT, std::string> menu[] = {
      {kBudMenuBudgets, "~" + T(kBudTextBudgets)}, {kBudMenuHelp, "~" + T(kBudTextHelp)},
      {kBudCmdClose, "~" + T(kBudTextClose) + "\tEsc"},
      {kBudCmdBudgetYear, "~" + T(kBudTextBudgetYear) + "...\tCtrl+Y"},
      {kBudCmdHelp, "~" + T(kBudTextHelp)},
  };
  for (const auto& [id, text] : menu) EXPECT_EQ(BudMenuText(id), text) << id;
  EXPECT_NE(BudMenuText(kBudCmdDelete).find("..."), std::string::npos);
  EXPECT_NE(BudMenuText(kBudCmdCalculator).find("\tAlt+Shift+U"), std::string::npos);
  EXPECT_EQ(B(kBudHoverLine)->GetText().str(), "");
  EXPECT_EQ(B(kBudShown)->GetText().str(), "0");
  EXPECT_FALSE(B(kBudNarrower)->IsEnabled());
  // Asks the comparison container for its first column; the others follow through pNextFieldInfo.
  // The container answers -1 on an error and null for no columns, so the loop below has to stop at
  // both.
  auto* f = reinterpret_cast<FIELDINFO*>(
      WinSendMsg(BudHwnd(kBudCompare), CM_QUERYDETAILFIELDINFO, 0, static_cast<MPARAM>(CMA_FIRST)));
  std::vector<std::string> titles;
  for (; f && f != reinterpret_cast<FIELDINFO*>(-1); f = f->pNextFieldInfo) titles.push_back(f->pTitleData ? f->pTitleData : "");
  EXPECT_EQ(titles, (std::vector<std::string>{"", T(kBudTextMonth), T(kBudTextActual), T(kBudTextBudget),
                                              T(kBudTextDifference), ""}));
  const BudgetGraph& chart = Budgets().BudgetChart;
  EXPECT_EQ(chart.design.title.str(), T(kBudTextBudget) + " - " + T(kBudTextIncome));
  EXPECT_EQ(chart.design.graphType, GRAPH_BAR3D);
  EXPECT_EQ(chart.design.yAxis.title.str(), T(kBudTextAmount));
  // Month names are indexed from 1 after the base, so + 3 is March and + 4 April, each cut to
  // three letters: "Mar,Apr" under English texts.
  EXPECT_EQ(chart.design.xLabels.str(), T(kBudTextMonthNames + 3).substr(0, 3) + "," + T(kBudTextMonthNames + 4).substr(0, 3));
  const ULONG colours[3] = {0x7FBFFF, 0xA1E0A1, 0xE0A1A1};
  // The sets are actual, budget and difference in this order. Two months were built, so two items
  // are in use in each.
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(chart.sets[s].colour, colours[s]) << s;
    EXPECT_EQ(chart.sets[s].itemsInUse, 2) << s;
  }
  EXPECT_DOUBLE_EQ(chart.items[0].value, 500.0) << "the income root's first month";
  // Items lie in one flat array with kItems places per set: set s, month i is at s * kItems + i.
  // Index kItems is therefore the first month of set 1, the budget of 400.00.
  EXPECT_DOUBLE_EQ(chart.items[BudgetGraph::kItems].value, 400.0);
  EXPECT_DOUBLE_EQ(chart.items[2].value, 0.0) << "items beyond the months stay 0";
  EXPECT_EQ(Budgets().hwndCategories, BudHwnd(kBudCategories));
  EXPECT_NE(Budgets().CategoriesOldProc, nullptr) << "the categories container's clicks come here first";
}

TEST_F(BudgetWindow, ThreeStepsWiderAndThreeNarrowerGiveTheLeftPanelItsWidthBack) {
  TwoCategories(3, 2024, 2);
  OpenBudgets();
  Shown(900, 600);
  // Taken before any step, as the base for the sums below. Each step adds 10 pixels, so three make
  // third + 30, and the categories list, 8 narrower than its panel, becomes third + 22.
  const LONG third = ClientWidth() / 3;
  ASSERT_EQ(At(kBudLeftPanel).cx, third);
  EXPECT_EQ(At(kBudCategories).cx, third - 8);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pmtest::Click(DLG_Bud().Handle(), kBudWider));
  pmtest::ProcessEvents(0);
  EXPECT_EQ(At(kBudLeftPanel).cx, third + 30);
  EXPECT_EQ(At(kBudCategories).cx, third + 22);
  EXPECT_EQ(At(kBudUpperPanel).x, 4 + third + 30 + 5) << "the right panels follow";
  EXPECT_TRUE(B(kBudNarrower)->IsEnabled());
  // The button must still be enabled before each of the three clicks and go disabled after the
  // last one, when the step count is back at 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(B(kBudNarrower)->IsEnabled()) << i;
    ASSERT_TRUE(pmtest::Click(DLG_Bud().Handle(), kBudNarrower));
  }
  pmtest::ProcessEvents(0);
  EXPECT_EQ(At(kBudLeftPanel).cx, third);
  EXPECT_FALSE(B(kBudNarrower)->IsEnabled());
  EXPECT_EQ(Budgets().PanelSteps, 0);
}

TEST_F(BudgetWindow, AResizeGivesTheLeftPanelAThirdAgainButKeepsTheStepCount) {
  TwoCategories(3, 2024, 2);
  OpenBudgets();
  Shown(900, 600);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(pmtest::Click(DLG_Bud().Handle(), kBudWider));
  // The new size sets the panel to a plain third, dropping the 20 pixels of the two steps, while
  // PanelSteps stays at 2. The two clicks that follow therefore end 20 pixels below a third.
  Shown(750, 500);
  EXPECT_EQ(At(kBudLeftPanel).cx, ClientWidth() / 3);
  EXPECT_EQ(Budgets().PanelSteps, 2);
  ASSERT_TRUE(pmtest::Click(DLG_Bud().Handle(), kBudNarrower));
  EXPECT_TRUE(B(kBudNarrower)->IsEnabled()) << "one step is left";
  ASSERT_TRUE(pmtest::Click(DLG_Bud().Handle(), kBudNarrower));
  EXPECT_FALSE(B(kBudNarrower)->IsEnabled());
  EXPECT_EQ(At(kBudLeftPanel).cx, ClientWidth() / 3 - 20);
}

TEST_F(BudgetWindow, TheLayoutFollowsTheClientArea) {
  TwoCategories(3, 2024, 2);
  OpenBudgets();
  Shown(900, 600);
  RECTL r{};
  WinQueryWindowRect(DLG_Bud().Handle(), &r);
  // The rectangle of a window starts at 0,0, so its right and top edges are the width and height.
  // With H = 560 the left panel is 552 high, the upper panel starts at 4 + 276 + 5 = 285 and is
  // 556 - 285 = 271 high.
  const LONG W = r.xRight, H = r.yTop;
  const SWP left = At(kBudLeftPanel), upper = At(kBudUpperPanel), hover = At(kBudHoverLine);
  const SWP graph = At(kBudGraphArea), lower = At(kBudLowerPanel), compare = At(kBudCompare);
  EXPECT_EQ(left.x, 4);
  EXPECT_EQ(left.y, 4);
  EXPECT_EQ(left.cy, H - 8);
  EXPECT_EQ(upper.cx, W - upper.x - 3);
  EXPECT_EQ(upper.y, 4 + left.cy / 2 + 5);
  EXPECT_EQ(upper.y + upper.cy, H - 4);
  EXPECT_EQ(hover.x, upper.x + 14);
  EXPECT_EQ(graph.y, hover.y + hover.cy + 4);
  EXPECT_EQ(graph.cy, upper.cy - hover.cy - 12);
  EXPECT_EQ(lower.cy, upper.cy);
  EXPECT_EQ(compare.y, 8);
  EXPECT_EQ(compare.cx, graph.cx);
  EXPECT_EQ(compare.cy, lower.cy - 8);
}

TEST_F(BudgetWindow, TheHoverLineOfTheSecondBarOfAWindowFromDecemberNamesJanuaryOfTheNextYear) {
  TwoCategories(12, 2023, 13);
  OpenBudgets();
  Shown(1000, 700);
  SHORT x = 0, y = 0;
  // Item 1 is the window's second month, January 2024 here. The hover text gives actual, budget
  // and difference: 500.00 - 400.00 = 100.00.
  ASSERT_TRUE(BarPoint(0, 1, &x, &y));
  Send(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(B(kBudHoverLine)->GetText().str(), "January 2024 (500.00 / 400.00 / 100.00)");
  // A bar of another set, the budget's, gives the same three amounts: the line depends on the
  // month, not on the series pointed at.
  ASSERT_TRUE(BarPoint(1, 0, &x, &y));
  Send(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(B(kBudHoverLine)->GetText().str(), "December 2023 (500.00 / 400.00 / 100.00)");
  // Set by hand to stand for a button left raised. The point 1,1 lies inside the 4 pixel margin,
  // so the move reaches neither a bar nor a panel.
  Budgets().WiderRaised = 1;
  Send(WM_MOUSEMOVE, 1, 1);
  EXPECT_EQ(B(kBudHoverLine)->GetText().str(), "") << "beside the bars";
  EXPECT_EQ(Budgets().WiderRaised, 0) << "a raised picture button goes flat again";
}

TEST_F(BudgetWindow, ADoubleClickOnAVarianceBarZoomsIntoItsSeriesAndMonth) {
  TwoCategories(3, 2024, 3);
  OpenBudgets();
  std::vector<std::pair<short, short>> zoomed;
  // The hook holds a reference to the local vector, so it must not be called once this test has
  // returned.
  BudgetTestHooks().zoomAsked = [&](short series, short index) { zoomed.emplace_back(series, index); };
  ShowVariance();
  ASSERT_TRUE(DoubleClickBar(0, 1));
  ASSERT_TRUE(DoubleClickBar(1, 2));
  SHORT x = 0, y = 0;
  ASSERT_TRUE(BarPoint(2, 0, &x, &y));
  Send(WM_BUTTON1DBLCLK, x, y);  // the difference: nothing
  Send(WM_BUTTON1DBLCLK, 1, 1);  // beside the bars: nothing
  EXPECT_EQ(zoomed, (std::vector<std::pair<short, short>>{{0, 1}, {1, 2}}));
  zoomed.clear();
  B(kBudShown)->SetText("0");
  BudgetActualShow(kSumIncome, 1);
  pmtest::ProcessEvents(50);
  // The bar is looked up again because the income graph has replaced the variance graph, and the
  // old point need not lie on a bar any more.
  ASSERT_TRUE(BarPoint(0, 1, &x, &y));
  Send(WM_BUTTON1DBLCLK, x, y);
  EXPECT_TRUE(zoomed.empty()) << "only the variance row zooms";
}

// The zoom window opened from a bar of the running (modal) budget window comes up above it and
// takes the user's input: a modal budget window once kept every click and key from it, as it
// did from the item dialog. Escape and Close both end it, the budget window running on.
TEST_F(BudgetWindow, OverTheRunningBudgetWindowTheZoomWindowTakesInputAndEscapeOrCloseEndIt) {
  TwoCategories(3, 2024, 3);
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
  } cases[] = {
      {"Escape", [](HWND zoom) { EXPECT_TRUE(pmtest::SendKey(zoom, kZoomRows, VK_ESC)); }},
      {"Close", [](HWND zoom) { EXPECT_TRUE(pmtest::Click(zoom, kZoomClose)); }},
  };
  for (const Case& c : cases) {
    // The flags that start as false fail their expectations below if the queued action never runs
    // or leaves early at an ASSERT, which returns from the lambda alone.
    bool ran = false, above = false, takes = false, budgetTakes = true, ended = false, budgetLeft = false;
    // Queued before the run, because BudgetWindowRun does not return until the window is
    // dismissed. All checks on the open windows have to happen inside the action, and its Dismiss
    // ends the run.
    pmtest::QueueDialogAction([&](HWND) {
      ran = true;
      ShowVariance();
      ASSERT_TRUE(DoubleClickBar(1, 2));
      const HWND zoom = DLG_BudZoom().Handle();
      ASSERT_NE(zoom, 0u);
      pmtest::ProcessEvents(20);
      above = pmtest::KeptAboveOwner(zoom);
      takes = pmtest::TakesInput(zoom);
      budgetTakes = pmtest::TakesInput(DLG_Bud().Handle());
      testing_support::PauseForALook();
      c.close(zoom);
      pmtest::ProcessEvents(20);
      ended = DLG_BudZoom().Handle() == 0;
      budgetLeft = DLG_Bud().Handle() != 0 && pmtest::TakesInput(DLG_Bud().Handle());
      DLG_Bud().Dismiss(0);
    });
    BudgetWindowRun();
    EXPECT_TRUE(ran) << c.name;
    EXPECT_TRUE(above) << c.name << ": the zoom window stands above the budget window";
    EXPECT_TRUE(takes) << c.name << ": the zoom window takes clicks and keys";
    EXPECT_TRUE(budgetTakes) << c.name << ": a modeless window, the budget window takes them too";
    EXPECT_TRUE(ended) << c.name;
    EXPECT_TRUE(budgetLeft) << c.name << ": the budget window runs on";
  }
}

TEST_F(BudgetWindow, TheBudgetYearCommandChangesOnlyTheYearAndReloadsTheTotals) {
  TwoCategories(3, 2024, 2);
  // Food now has two budgets: 25.00 a month for 2024 and the 100.00 kept for no particular year.
  // The expense total tells which of them was loaded.
  BudgetOfYear(food_, 2024, Every(2500));
  OpenBudgets();
  struct Case {
    bool none;
    short year;
    bool ok;
    short budgetYear;
    // The cases share one open window and build on each other: the cancelled 2030 expects the 2024
    // and 2500 left by the case before it, so their order matters.
    long long expense;
  } cases[] = {
      {false, 2024, true, 2024, 2500},
      {false, 2030, false, 2024, 2500},  // Cancel: nothing changes
      {true, 0, true, 0, 10000},         // "None": the budget kept for no particular year
  };
  for (const Case& c : cases) {
    std::vector<USHORT> enabled;
    // The dialog is gone by the time the command returns, so the action notes the enabled controls
    // while it is still up and the test judges them afterwards.
    pmtest::QueueDialogAction([&](HWND d) {
      for (USHORT id : {kAccList, kAccSelectAll, kAccClearAll, kAccMonth, kAccYear, kAccMonths, kAccSplits,
                        kAccLinking, kAccSplitSum, kAccNone, kAccBudgetYear})
        if (DLG_Accounts().Control(id)->IsEnabled()) enabled.push_back(id);
      DLG_Accounts().Control(kAccNone)->SetCheck(c.none ? 1 : 0);
      GuiSpinSetValue(DLG_Accounts().Control(kAccBudgetYear), c.year);
      pmtest::Click(d, c.ok ? DID_OK : DID_CANCEL);
    });
    WinSendMsg(DLG_Bud().Handle(), WM_COMMAND, static_cast<MPARAM>(kBudCmdBudgetYear), 0);
    pmtest::ProcessEvents(0);
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), kAccNone), enabled.end());
    for (USHORT id : enabled) EXPECT_TRUE(id == kAccNone || id == kAccBudgetYear) << "only the year can change: " << id;
    EXPECT_EQ(Graphs().BudgetYear, c.budgetYear) << c.year;
    EXPECT_EQ(Graphs().BudgetAmounts[1][1], Scaled(c.expense)) << c.year;
    EXPECT_EQ(DLG_Accounts().Handle(), 0u) << "the dialog is unloaded after it was read";
    EXPECT_EQ(Budgets().BudgetChart.design.title.str(), T(kBudTextBudget) + " - " + T(kBudTextIncome))
        << "with no row selected the comparison stays as it was";
  }
}

TEST_F(BudgetWindow, HelpAndItsMenuItemShowTheWindowsPanel) {
  TwoCategories(3, 2024, 2);
  OpenBudgets();
  ASSERT_NE(Graphs().hwndHelp, 0u);
  WinSendMsg(DLG_Bud().Handle(), WM_HELP, 0, 0);
  pmtest::ProcessEvents(0);
  EXPECT_EQ(pmtest::LastHelpPanel(), static_cast<ULONG>(kHelpBudgetWindow));
  WinSendMsg(DLG_Bud().Handle(), WM_COMMAND, static_cast<MPARAM>(kBudCmdHelp), 0);
  EXPECT_EQ(pmtest::LastHelpPanel(), static_cast<ULONG>(kHelpBudgetWindow));
  for (USHORT id : {kBudCompare, kBudCategories}) {
    // Puts another panel up first; otherwise the panel left from the previous check would satisfy
    // the expectation even if CN_HELP did nothing.
    WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, 1, HM_RESOURCEID);
    WinSendMsg(DLG_Bud().Handle(), WM_CONTROL, MPFROM2SHORT(id, CN_HELP), 0);
    EXPECT_EQ(pmtest::LastHelpPanel(), static_cast<ULONG>(kHelpBudgetWindow)) << id;
    // A container asks with CN_REALLOCPSZ whether it may store edited text; the answer 0 refuses
    // it.
    EXPECT_EQ(WinSendMsg(DLG_Bud().Handle(), WM_CONTROL, MPFROM2SHORT(id, CN_REALLOCPSZ), 0), 0u)
        << "no container text of the window is edited: " << id;
  }
}

TEST_F(BudgetWindow, APictureButtonShowsRaisedOnlyWhileThePointerIsOverIt) {
  TwoCategories(3, 2024, 2);
  OpenBudgets();
  // Calls the draw handler directly for one button and one drawing phase. A nonzero answer means
  // the handler has dealt with the phase and the button does not draw it itself.
  const auto Draws = [](USHORT id, LONG phase) {
    OWNERITEM item;
    item.hwnd = BudHwnd(id);
    item.idItem = phase;
    return DLG_BudPB_Draw(&item) != 0;
  };
  for (USHORT id : {kBudNarrower, kBudWider}) {
    EXPECT_TRUE(Draws(id, PBD_BACKGROUND)) << "flat: the window leaves the bevel out " << id;
    EXPECT_FALSE(Draws(id, PBD_TEXT)) << "the arrow is the button's own " << id;
    EXPECT_TRUE(Draws(id, PBD_FOCUSFRAME)) << id;
  }
  WinSendMsg(DLG_Bud().Handle(), WM_CONTROL, MPFROM2SHORT(kBudWider, PBN_POINTEROVER), 0);
  EXPECT_FALSE(Draws(kBudWider, PBD_BACKGROUND)) << "raised under the pointer";
  EXPECT_TRUE(Draws(kBudNarrower, PBD_BACKGROUND)) << "the other stays flat";
  Send(WM_MOUSEMOVE, 1, 1);
  EXPECT_TRUE(Draws(kBudWider, PBD_BACKGROUND)) << "flat again once the pointer is back on the window";
}

TEST_F(BudgetWindow, TheGraphsWindowsBudgetsCommandRunsItUntilEscAndItsPlaceIsKept) {
  TwoCategories(3, 2024, 2);
  std::string title;
  // Moves and sizes the window during its run and then closes it with Esc, so the place read back
  // below is the one it had at closing. The title is copied here, while the window still exists.
  pmtest::QueueDialogAction([&](HWND bud) {
    title = DLG_Bud().GetText().str();
    WinSetWindowPos(bud, 0, 30, 40, 820, 560, SWP_MOVE | SWP_SIZE);
    pmtest::SendKey(bud, kBudCategories, VK_ESC);
  });
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdBudgets), 0);
  pmtest::ProcessEvents(0);
  EXPECT_EQ(title, T(kBudTextWindow));
  EXPECT_EQ(DLG_Bud().Handle(), 0u) << "the run unloads it";
  const auto stored = WinPosRead(String(kBudgetPosName));
  // An ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->x, 30);
  EXPECT_EQ(stored->width, 820);
  EXPECT_EQ(stored->height, 560);
  OpenBudgets();
  SWP again{};
  WinQueryWindowPos(DLG_Bud().Handle(), &again);
  EXPECT_EQ(again.x, 30) << "the next run opens where this one was";
  EXPECT_EQ(again.cx, 820);
}

TEST_F(BudgetWindow, TheBudgetsCommandOutsideTheCategoriesGroupingOpensNothing) {
  TwoCategories(3, 2024, 2);
  // Switches the graphs window to another grouping, and the wait lets its rebuild finish before
  // the Budgets command is tried.
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdCodes), 0);
  WaitBuilt();
  bool ran = false;
  // If a window did open, this would close it so that the test ends instead of hanging, and ran
  // would show it.
  pmtest::QueueDialogAction([&](HWND d) {
    ran = true;
    WinSendMsg(d, WM_COMMAND, static_cast<MPARAM>(kBudCmdClose), 0);
  });
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdBudgets), 0);
  pmtest::ProcessEvents(0);
  EXPECT_FALSE(ran);
  // Counts the action nobody took and also removes it, so it can't run in a dialog of a later
  // test.
  EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, 1u) << "no modal run took the action";
}

TEST_F(BudgetWindow, TheDeleteCommandListsTheCategoriesAndTheAccountsInOrder) {
  // Created out of order and with blanks around one name, so the trimming and the sorting both
  // show: n[0] is Savings and n[1] is Bank, listed the other way round.
  const auto n = Accounts({{"  Savings "}, {"Bank"}});
  const std::int32_t zoo = Category("Zoo", kCategoryExpense);
  const std::int32_t gone = Category("Gone", kCategoryExpense);
  // Creating "Pay:Bonus" also brings its parent "Pay" into the list. Only the id of the
  // subcategory is returned, so the handle of the first item is not compared below.
  const std::int32_t pay = Category("Pay:Bonus", kCategoryIncome);
  {
    // The inner block ends the profile handle's life before Built runs.
    ProfileHandle card;
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, gone, 0), 0);
  }
  Built(3, 2024, 2);
  OpenBudgets();
  // Must come before the command, which needs a template for its dialog.
  DeleteDialogAtHand();
  std::vector<std::pair<std::string, LONG>> items;
  std::string title;
  pmtest::QueueDialogAction([&](HWND d) {
    title = DLG_BudDel().GetText().str();
    _WINDOW* list = DLG_BudDel().Control(3157);
    for (LONG i = 0; i < list->ItemCount(); ++i) items.emplace_back(list->GetItemText(i).str(), list->GetItemHandle(i));
    pmtest::Click(d, DID_CANCEL);
    DLG_BudDel().Dismiss(0);  // the stand-in has no Close of its own
  });
  WinSendMsg(DLG_Bud().Handle(), WM_COMMAND, static_cast<MPARAM>(kBudCmdDelete), 0);
  pmtest::ProcessEvents(0);
  EXPECT_EQ(title, T(kBudTextBudgets));
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.first);
  EXPECT_EQ(texts, (std::vector<std::string>{"Pay", "Pay:Bonus", "Zoo", "[Bank]", "[Savings]"}))
      << "full names, the deleted one left out, accounts trimmed in brackets, all in order";
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1].second, pay);
  EXPECT_EQ(items[2].second, zoo);
  // Accounts share the list's handles with categories by adding the account number to
  // kTransferCategoryBase; a category's handle is its plain id.
  EXPECT_EQ(items[3].second, kTransferCategoryBase + n[1]);
  EXPECT_EQ(items[4].second, kTransferCategoryBase + n[0]);
  EXPECT_EQ(DLG_BudDel().Handle(), 0u) << "unloaded after its run";
}

}  // namespace
}  // namespace budgets_test
