/*
 * Drives the balance windows end to end: the forecast, range and adjustment dialogs, the flag
 * chooser and the detail list. A call that runs a dialog returns when the dialog closes, so a test
 * first queues an action, which works the controls, copies what they show into locals and cancels;
 * the checks follow after the call. The chooser needs no such action, as RecordSetFlag returns
 * with its window open. A window made by the fixture takes the ledger's place, and its procedure
 * collects the chosen flags in g_received.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "balances/Balances.h"
#include "balances/Splits.h"
#include "balances/tests/Fixture.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"

using balances_test::CardFixture;
using balances_test::Fields;

namespace {

// Holds the message and its first parameter, the flag number. It outlives a single test, so SetUp
// empties it; a size of 1 then means one choice in this test.
std::vector<std::pair<ULONG, MPARAM>> g_received;

MRESULT LedgerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_FLAG_CHOSEN) {
    g_received.push_back({msg, mp1});
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Control 3036 is the list in the detail window. The texts come back in list order, so an index
// here is also the item's index in the list messages.
std::vector<std::string> ListTexts(HWND zoom) {
  std::vector<std::string> out;
  const HWND list = WinWindowFromID(zoom, 3036);
  for (LONG i = 0; i < WinQueryLboxCount(list); ++i) out.push_back(WinQueryLboxItemString(list, i));
  return out;
}

// Adds the window side to the card fixture: the texts the windows look up by number, one account,
// and a ledger window whose handle goes to the calls as a 32-bit number.
class Windows : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    // The checks rely on these texts: 450 heads the forecast's title, 358 and 72 make "Ending
    // Balance - Adjust", and 495 is the range dialog's message.
    balances_test::WriteTexts(home_, {{50, "OK"}, {52, "Cancel"}, {70, "Close"}, {321, "To"}, {343, "No flag"},
                                      {450, "Balance Forecast"}, {885, "Flag"}, {894, "Interest"},
                                      {288, "Ending balance"}, {130, "Selected"}, {358, "Ending Balance"},
                                      {72, "Adjust"}, {495, "The end lies before the start."}});
    MakeAccount("Cheque");
    WinInitialize(0);
    pmtest::EnableTestMode();
    g_received.clear();
    WinRegisterClass(0, "balances_test_Ledger", LedgerProc, 0, 0);
    // A child of HWND_OBJECT is never displayed but still receives messages, which is what the
    // chooser needs to report its choice.
    ledger_ = WinCreateWindow(HWND_OBJECT, "balances_test_Ledger", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  }
  void TearDown() override {
    // Some tests leave the chooser open. A window left over would keep the next test's
    // RecordSetFlag from opening its own.
    if (HWND z = BalancesZoomWindow()) WinSendMsg(z, WM_CLOSE, 0, 0);
    CardFixture::TearDown();
  }
  // A plain record and a split parent with one line, both selected in the account's list of
  // selected records (the split listing's input), then the detail list opened. The parent.
  std::int32_t SelectPlainAndSplit(const char* plainPayee) {
    UseAccount();
    const std::int32_t a = Write(2026, 1, 2, "1000", plainPayee);
    _REC parent = Rec(2026, 1, 3, "-200", "Parent");
    parent.bSplit = 1;
    // The parent is written before its line, because the line carries the handle this write
    // returns.
    const std::int32_t p = Write(parent);
    _REC s = Rec(2026, 1, 3, "-200", "Part");
    s.lhParent = p;
    Write(s);
    HINI h = PrfOpen(kSettingsProfile);
    String one = "1";
    // A selected record is an entry named by its handle, with the text "1", in the account's
    // selection section.
    PrfPutString(h, SelectionApplication(account_), GuiStr(a), &one, 1);
    PrfPutString(h, SelectionApplication(account_), GuiStr(p), &one, 1);
    PrfClose(h);
    // Called for the window it opens: RecordsLoadSplits fills a detail list that is already there.
    RecordSetFlag(static_cast<std::int32_t>(ledger_), 0);
    return p;
  }
  HWND ledger_ = 0;
};

}  // namespace

// With the clock at 15 January and the end set to 31 March, the monthly rent of 10 January must
// repeat on 10 February and 10 March. The split parent of 13 January makes the fourth line.
TEST_F(Windows, ForecastFillsTheDetailListInOneRun) {
  const std::int32_t monthly = MonthlyPost("Rent");
  _REC rent = Rec(2026, 1, 10, "-50000", "Rent");
  rent.hPost = monthly;
  Write(rent);
  _REC voided = Rec(2026, 1, 11, "-100", "Voided");
  voided.bVoid = 1;
  Write(voided);
  _REC deleted = Rec(2026, 1, 12, "-100", "Deleted");
  deleted.bDeleted = 1;
  Write(deleted);
  _REC parent = Rec(2026, 1, 13, "-100", "Parent");
  parent.bSplit = 1;
  const std::int32_t p = Write(parent);
  _REC split = Rec(2026, 1, 13, "-100", "SplitLine");
  split.lhParent = p;
  Write(split);
  Sum();
  // The fixed clock makes the dialog's first dates predictable. It is put back right after the
  // call, ahead of the ASSERT that could leave the test early.
  GuiSetClock([] { return GuiDateTime(2026, 1, 15, 9); });

  std::vector<std::string> lines;
  std::string title, fromShown, toShown;
  bool shown = false, okAgain = false;
  // The action runs while BalanceForecast is still inside its dialog, so it must be queued before
  // the call.
  pmtest::QueueDialogAction([&](HWND dlg) {
    fromShown = WinQueryWindowString(WinWindowFromID(dlg, 3009));
    toShown = WinQueryWindowString(WinWindowFromID(dlg, 3012));
    WinSetDlgItemText(dlg, 3012, "03/31/2026");
    WinSendMsg(dlg, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    // OK starts a worker, so the action waits twice: for the list window to appear, then for OK to
    // be enabled again, which tells that the worker has ended.
    shown = pmtest::WaitFor([] { return BalancesZoomWindow() != 0 && WinIsWindowVisible(BalancesZoomWindow()); });
    pmtest::WaitFor([dlg] { return WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)) != 0; });
    okAgain = WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)) != 0;
    // Read before the cancel below, as the list window goes with the dialog.
    if (shown) {
      lines = ListTexts(BalancesZoomWindow());
      title = WinQueryWindowString(BalancesZoomWindow());
    }
    WinSendMsg(dlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  });
  BalanceForecast(kCard, account_, nullptr, static_cast<std::int32_t>(ledger_), 0, 0);
  GuiResetClock();
  EXPECT_EQ(fromShown, "01/01/2026") << "From: the first day of the current month";
  EXPECT_EQ(toShown, "12/31/2026") << "To: 31 December of the current year";
  ASSERT_TRUE(shown);
  EXPECT_TRUE(okAgain) << "the thread-ended event enables OK again";
  EXPECT_EQ(title, "Balance Forecast - 01/01/2026 To 03/31/2026");
  std::vector<std::string> payees, dates, marks;
  for (const std::string& l : lines) {
    // Counted from 0, field 1 is the shown date, 3 the payee and 7 the mark.
    const auto f = Fields(String(l));
    dates.push_back(f[1]);
    payees.push_back(f[3]);
    marks.push_back(f[7]);
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"01/10/2026", "01/13/2026", "02/10/2026", "03/10/2026"}));
  EXPECT_EQ(payees, (std::vector<std::string>{"Rent", "Parent", "Rent", "Rent"}))
      << "voided, deleted and split lines are absent";
  // Mark 1 is on the rent and its two repeats, 0 on the split parent, which has no hPost.
  EXPECT_EQ(marks, (std::vector<std::string>{"1", "0", "1", "1"}));
  EXPECT_EQ(BalancesZoomWindow(), 0u) << "the detail list window goes with its dialog";
}

TEST_F(Windows, FlagChooserListsNumberedIconsAndSendsTheChoice) {
  std::filesystem::create_directory(home_.file("Icons"));
  // The files hold no real icon, as the listing goes by name. A numeric name becomes the item's
  // handle, so 12.ico gives 12, while readme.ico is left out.
  for (const char* name : {"12.ico", "3.ico", "readme.ico"})
    testing_support::WriteFileBytes(home_.file(std::string("Icons/") + name), "x");
  EXPECT_EQ(RecordSetFlag(static_cast<std::int32_t>(ledger_), 0), 0);
  const HWND zoom = BalancesZoomWindow();
  ASSERT_NE(zoom, 0u);
  EXPECT_EQ(ListTexts(zoom), (std::vector<std::string>{"<No flag>", "Icons\\12.ico", "Icons\\3.ico"}));
  const HWND list = WinWindowFromID(zoom, 3036);
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, 1, 0), 12u);
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, 2, 0), 3u);
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(zoom, DID_OK))) << "nothing selected: OK disabled";
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(zoom, DID_CANCEL)));
  EXPECT_EQ(WinQueryWindowString(zoom), "Flag...");

  EXPECT_EQ(RecordSetFlag(static_cast<std::int32_t>(ledger_), 0), 0) << "a second chooser opens nothing";
  BalanceForecast(kCard, account_, nullptr, 0, 0, 0);  // returns at once while the window exists

  WinSendMsg(list, LM_SELECTITEM, 1, TRUE);
  pmtest::WaitFor([&] { return WinIsWindowEnabled(WinWindowFromID(zoom, DID_OK)) != 0; }, 2000);
  EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(zoom, DID_OK))) << "a selection enables OK";
  WinSendMsg(zoom, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].second, 12u);
  pmtest::WaitFor([] { return BalancesZoomWindow() == 0; }, 2000);
  EXPECT_EQ(BalancesZoomWindow(), 0u) << "the chooser closes after the choice";
}

TEST_F(Windows, SplitLoadingFillsTheOpenList) {
  const std::int32_t p = SelectPlainAndSplit("Plain");
  ASSERT_NE(BalancesZoomWindow(), 0u);
  AInfo info{};
  RecordsLoadSplits(0, &info, 0);
  const auto texts = ListTexts(BalancesZoomWindow());
  // The list is filled afresh: had the chooser's own "<No flag>" line stayed, there would be four.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Fields(String(texts[0]))[7], "9");
  EXPECT_EQ(Fields(String(texts[1]))[7], "10");
  EXPECT_EQ(Fields(String(texts[2]))[7], "11");
  // The middle line carries the parent's handle, which ties mark 10 to the split parent.
  EXPECT_EQ(WinSendMsg(WinWindowFromID(BalancesZoomWindow(), 3036), LM_QUERYITEMHANDLE, 1, 0), static_cast<MRESULT>(p));
}

#include <thread>

#include "balances/Windows.h"
#include "platform/pm/pmrich.h"

TEST_F(Windows, LinesFromAWorkerArriveInOneBatch) {
  RecordSetFlag(static_cast<std::int32_t>(ledger_), 0);
  ASSERT_NE(BalancesZoomWindow(), 0u);
  std::vector<DetailLine> lines(50000);
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].text = String("20260101\t01/01/2026\t\tPayee " + std::to_string(i) + "\t1.00\t2.00\t0\t0\t0");
  bool done = false;
  std::thread worker([&] {
    ZoomAppendLines(lines);
    done = true;
  });
  // The list window belongs to this thread, and messages another thread sends to it are answered
  // here. Joining first would block this thread while the worker is still appending, so the join
  // waits until done is set.
  pmtest::WaitFor([&] { return done; }, 60000);
  worker.join();
  const HWND list = WinWindowFromID(BalancesZoomWindow(), 3036);
  // The "<No flag>" line stays at index 0, so the count is 50000 + 1 and lines[i] sits at index i
  // + 1.
  EXPECT_EQ(WinQueryLboxCount(list), 50001);
  EXPECT_EQ(WinQueryLboxItemString(list, 30001), lines[30000].text.str());
  // The list messages carry 16-bit indexes, read as unsigned: the lines above 32,767 are
  // there to the last.
  EXPECT_EQ(WinQueryLboxItemString(list, 50000), lines[49999].text.str());
}

TEST_F(Windows, TheLastOfFiftyThousandLinesKeepsItsHandleAndIsShown) {
  RecordSetFlag(static_cast<std::int32_t>(ledger_), 0);
  const HWND zoom = BalancesZoomWindow();
  ASSERT_NE(zoom, 0u);
  const HWND list = WinWindowFromID(zoom, 3036);
  // With the "<No flag>" line gone, item i sits at index i.
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  std::vector<ZoomItem> items(50000);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].text = String("20260101\t01/01/2026\t" + std::to_string(i) + "\tPayee\t1.00\t2.00\t0\t1\t0");
    // The offset keeps handle and index apart: the last handle is 49999 + 100 = 50099, which still
    // fits an unsigned 16-bit number.
    items[i].handle = static_cast<std::int32_t>(i) + 100;
  }
  ZoomAppend(items);
  ASSERT_EQ(WinQueryLboxCount(list), 50000);
  // In a signed 16-bit number 49999 would turn into -15537.
  const USHORT last = 49999;
  EXPECT_EQ(WinQueryLboxItemString(list, last), items[last].text.str());
  EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, last, 0), static_cast<MRESULT>(items[last].handle));
  WinSendMsg(list, LM_SETTOPINDEX, last, 0);
  WinSendMsg(list, LM_SELECTITEM, last, TRUE);
  WinShowWindow(zoom, TRUE);
  EXPECT_FALSE(pmtest::Grab(zoom).isNull());
  // The last line need not become the top one, since a list may stop scrolling once its end is in
  // view. The check therefore asks only for a top index beyond the signed 16-bit range.
  EXPECT_GT(static_cast<LONG>(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), 32767) << "scrolled to the end";
  EXPECT_EQ(WinQueryLboxSelectedItem(list), last);
  // The chooser's OK sends the selected line's handle (as its 16-bit flag number).
  WinSendMsg(zoom, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].second, static_cast<MPARAM>(static_cast<USHORT>(items[last].handle)));
}

TEST_F(Windows, ALongerListThanTheListBoxHoldsSaysHowManyLinesWereLeftOut) {
  RecordSetFlag(static_cast<std::int32_t>(ledger_), 0);
  const HWND list = WinWindowFromID(BalancesZoomWindow(), 3036);
  // The "<No flag>" line would take one of the 65532 places and raise the number left out to 11.
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  pmtest::ClearMessageBoxes();
  std::vector<ZoomItem> items(65532 + 10);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].text = String("line " + std::to_string(i));
  ZoomAppend(items);
  EXPECT_EQ(WinQueryLboxCount(list), 65532);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // 65542 items less 65532 leave 10. The space in front tells it from a number that merely ends in
  // 10, such as 110.
  EXPECT_EQ(boxes[0].text.substr(boxes[0].text.size() - 3), " 10") << "the lines left out: " << boxes[0].text;
  EXPECT_TRUE(boxes[0].style & MB_WARNING);
}

// Leaving out a negative cheque raises the balance: 1,000.00 + 100.00 + 25.50 = 1,125.50 with both
// selected, and 1,025.50 with only the second.
TEST_F(Windows, AdjustmentShowsTheBalanceWithoutTheSelectedCheques) {
  Write(2026, 1, 3, "-10000", "Landlord", 101);
  Write(2026, 1, 6, "-2550", "Grocer", 104);
  Write(2026, 1, 7, "-700", "No number");
  _ACCOUNT a;
  a.hAccount = account_;
  // Read first, so that the write back changes nothing but iEnd.
  ASSERT_EQ(AccountRead(&cache_, kCard, &a), 0);
  a.iEnd = Scaled(100000);
  ASSERT_EQ(AccountWrite(&cache_, kCard, &a), 0);

  std::string start, both, one, none, title;
  int records = 0;
  pmtest::QueueDialogAction([&](HWND dlg) {
    title = WinQueryWindowString(dlg);
    start = WinQueryWindowString(WinWindowFromID(dlg, 3049));
    const HWND cnr = WinWindowFromID(dlg, 3044);
    std::vector<RECORDCORE*> recs;
    // CMA_FIRST starts the walk and CMA_NEXT goes on from the record given. Null ends it; -1 is
    // the container's error value and must not be followed as a pointer.
    for (auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
         r && reinterpret_cast<MPARAM>(r) != static_cast<MPARAM>(-1);
         r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))
      recs.push_back(r);
    records = static_cast<int>(recs.size());
    // The emphasis notice is sent by hand after the state is set, so that the dialog works out the
    // balance. WinSendMsg returns only after the handling, so n may live on the stack and the
    // field can be read at once.
    auto select = [&](RECORDCORE* r, bool on) {
      WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(on ? TRUE : FALSE, CRA_SELECTED));
      NOTIFYRECORDEMPHASIS n{cnr, r, CRA_SELECTED};
      WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3044, CN_EMPHASIS), reinterpret_cast<MPARAM>(&n));
    };
    // With fewer records the indexing would leave the vector. The strings stay empty instead, and
    // the checks after the call fail.
    if (recs.size() == 2) {
      select(recs[0], true);
      select(recs[1], true);
      both = WinQueryWindowString(WinWindowFromID(dlg, 3049));
      select(recs[0], false);
      one = WinQueryWindowString(WinWindowFromID(dlg, 3049));
      select(recs[1], false);
      none = WinQueryWindowString(WinWindowFromID(dlg, 3049));
    }
    WinSendMsg(dlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  });
  BalanceAdjust(kCard, account_, nullptr, 0);
  EXPECT_EQ(title, "Ending Balance - Adjust");
  EXPECT_EQ(records, 2) << "a record without a cheque number is not listed";
  EXPECT_EQ(start, "1,000.00");
  EXPECT_EQ(both, "1,125.50");
  EXPECT_EQ(one, "1,025.50");
  EXPECT_EQ(none, "1,000.00");
}

// Both dates are 10 February; without its end day the range runs to 9 February, a day before its
// start. The worker must report that in a box and show no list.
TEST_F(Windows, RangeEndBeforeStartIsReported) {
  pmtest::ClearMessageBoxes();
  bool shown = false;
  pmtest::QueueDialogAction([&](HWND dlg) {
    WinSetDlgItemText(dlg, 3009, "02/10/2026");
    WinSetDlgItemText(dlg, 3012, "02/10/2026");
    WinCheckButton(dlg, 3039, 0);  // the end date left out: the end moves before the start
    WinSendMsg(dlg, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    pmtest::WaitFor([] { return !pmtest::MessageBoxes().empty(); });
    // The worker's end reaches the dialog as its thread-ended event.
    pmtest::WaitFor([] { return BalancesWin().rangeThread.IsNull(); });
    // Looked at after the worker has ended, so that a window shown late would be noticed too.
    shown = BalancesZoomWindow() != 0 && WinIsWindowVisible(BalancesZoomWindow());
    WinSendMsg(dlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  });
  BalanceRange(kCard, account_, nullptr, static_cast<std::int32_t>(ledger_), 0, 0);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The end lies before the start.");
  EXPECT_EQ(boxes[0].id, 5031u);
  EXPECT_FALSE(shown) << "the detail list window stays hidden";
}

#include <QImage>

// The payee has 50 characters, more than the column width of 32, and one line is selected, so the
// painting meets both an overlong text and a highlighted line. The picture's content is not
// compared.
TEST_F(Windows, DetailLinesAreDrawn) {
  SelectPlainAndSplit("A payee long enough to run under the amount column");
  AInfo info{};
  RecordsLoadSplits(0, &info, 0);
  const HWND list = WinWindowFromID(BalancesZoomWindow(), 3036);
  WinSendMsg(list, LM_SELECTITEM, 1, TRUE);
  const QImage picture = pmtest::Grab(BalancesZoomWindow());
  EXPECT_FALSE(picture.isNull());
  EXPECT_EQ(BalancesModule().widths.payee, 32) << "a payee holds at most 32 characters";
}

TEST_F(Windows, RangeExpandFollowsIncludePostdated) {
  // 2028 is a leap year, so the default end date must come out as the 29th, not the 28th.
  GuiSetClock([] { return GuiDateTime(2028, 2, 10, 9); });
  std::string from, to;
  // Each flag starts opposite to what is expected, so the test fails if the action never runs.
  bool expandStart = true, expandAfterOn = false, expandAfterOff = true, inclusive = false;
  pmtest::QueueDialogAction([&](HWND dlg) {
    from = WinQueryWindowString(WinWindowFromID(dlg, 3009));
    to = WinQueryWindowString(WinWindowFromID(dlg, 3012));
    inclusive = WinQueryButtonCheckstate(dlg, 3039) == 1;
    expandStart = WinIsWindowEnabled(WinWindowFromID(dlg, 3041)) != 0;
    WinCheckButton(dlg, 3040, 1);
    // WinCheckButton only sets the state; the dialog reacts to the click notice, which is sent
    // here by hand.
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3040, BN_CLICKED), 0);
    expandAfterOn = WinIsWindowEnabled(WinWindowFromID(dlg, 3041)) != 0;
    // Expand is checked first, so that its clearing can be seen when 3040 is switched off.
    WinCheckButton(dlg, 3041, 1);
    WinCheckButton(dlg, 3040, 0);
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3040, BN_CLICKED), 0);
    expandAfterOff = WinIsWindowEnabled(WinWindowFromID(dlg, 3041)) != 0 || WinQueryButtonCheckstate(dlg, 3041) != 0;
    WinSendMsg(dlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  });
  BalanceRange(kCard, account_, nullptr, static_cast<std::int32_t>(ledger_), 0, 0);
  GuiResetClock();
  EXPECT_EQ(from, "02/01/2028");
  EXPECT_EQ(to, "02/29/2028") << "the last day of the current month";
  EXPECT_TRUE(inclusive);
  EXPECT_FALSE(expandStart);
  EXPECT_TRUE(expandAfterOn);
  EXPECT_FALSE(expandAfterOff) << "unchecking include postdated unchecks and disables expand";
}
