// Transaction entry from the find window, the tools beside its fields, help, the focus rule,
// and closing while a worker runs.
#include <chrono>
#include <thread>

#include "common/Dates.h"
#include "posting/Posting.h"
#include "search/Outside.h"
#include "platform/gui/window/guikit.h"
#include "search/tests/Fixture.h"
#include "store/Messages.h"

namespace search_test {
namespace {

// Drives the find window by sending it the messages a user's actions would cause, then checks what
// leaves it or changes in it. Entry tests start from three listed records, whose handles are kept
// so that the records handed over can be compared with the lines selected. Calls out of the window
// go through hooks in Outside(), which some tests replace to log modes and records or to feed in a
// calculator result. Dialogs that run their own loop are steered by an action queued before they
// start.
constexpr short kYear = 2025;

std::vector<ULONG> g_bookMessages;
// Keeps the first parameter of each UM_CHILD_REGISTER and leaves every message to the default
// handling. A plain window procedure has no fixture to write to, hence the vector at namespace
// level, which a test must clear before it counts.
MRESULT BookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_CHILD_REGISTER) g_bookMessages.push_back(static_cast<ULONG>(mp1));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class SearchEntry : public SearchFixture {
 protected:
  // The days 3, 4 and 5 lie inside the January range that SearchFor sets. Handles are stored in
  // the order written, and the tests rely on line i showing handles_[i]. Writing comes before
  // OpenWindow, which closes the account set.
  void ThreeRecords() {
    for (short d : {3, 4, 5}) handles_.push_back(Write({kYear, 1, d, "Shop", "-1000"}));
    ASSERT_TRUE(OpenWindow());
    SearchFor(kFieldPayee, "Shop", kYear);
    ASSERT_EQ(Lines().size(), 3u);
  }
  // The entry window stood in for: the modes asked, the records handed over.
  void StandInEntry() {
    Outside().transInvoke = [this](short, short, short mode, const String&, _WINDOW*, std::int32_t, std::int32_t caller) {
      modes_.push_back(mode);
      // Sent, not posted, so the caller has handled the ready message before transInvoke returns.
      // Mode 0 or a caller of 0 gets no such message.
      if (mode != 0 && caller != 0) WinSendMsg(static_cast<HWND>(caller), UM_ENTRY_READY, 0, 0);
      return static_cast<short>(0);
    };
    Outside().receiveEdit = [this](short, short, std::int32_t record) {
      received_.push_back(record);
      return static_cast<short>(0);
    };
  }
  std::vector<std::int32_t> handles_, received_;
  std::vector<short> modes_;
};

TEST_F(SearchEntry, EditHandsOverTheSelectedRecordsButNotAHandleOfZero) {
  ThreeRecords();
  StandInEntry();
  DLG_Repl()[kResults].SetItemHandle(1, 0);
  SelectLines({0, 1, 2});
  Command(kCmdEdit);
  EXPECT_EQ(modes_, (std::vector<short>{kTransEdit}));
  EXPECT_EQ(received_, (std::vector<std::int32_t>{handles_[0], handles_[2]}));
  EXPECT_EQ(Search().bEditPending, 0);
}

TEST_F(SearchEntry, TheEntryButtonEditsWithCtrlAndOtherwiseCreatesAndCancelsAPendingEdit) {
  ThreeRecords();
  StandInEntry();
  SelectLines({0});
  pmtest::HoldKeys(KC_CTRL);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kToolEntry, PBN_CLICKED), 0);
  // Releasing the key here matters: the next click must count as one without Ctrl, which creates
  // instead of editing.
  pmtest::HoldKeys(0);
  EXPECT_EQ(received_, (std::vector<std::int32_t>{handles_[0]}));
  Search().bEditPending = 1;  // an edit asked, its entry window not ready yet
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kToolEntry, PBN_CLICKED), 0);
  EXPECT_EQ(Search().bEditPending, 0);
  WinSendMsg(Dlg(), UM_ENTRY_READY, 0, 0);
  EXPECT_EQ(received_.size(), 1u) << "a ready entry window without a pending edit gets nothing";
  Command(kCmdCreate);
  EXPECT_EQ(modes_, (std::vector<short>{kTransEdit, kTransNew, kTransNew}));
}

TEST_F(SearchEntry, EditOpensTheRealEntryWindowWhichTakesTheRecords) {
  ThreeRecords();
  SelectLines({0, 2});
  Command(kCmdEdit);
  EXPECT_NE(TransEditorWindow(), 0u);
  EXPECT_EQ(Search().bEditPending, 0) << "the entry window said it was ready";
  // EXPECT_NE lets the test go on after a failure, hence the check. The fixture's TearDown unloads
  // just the find window, so this one is destroyed here.
  if (TransEditorWindow()) WinDestroyWindow(TransEditorWindow());
}

// An empty result (a calculator already open) is no value: the box keeps its text.
TEST_F(SearchEntry, TheCalculatorButtonsTakeAResultAndKeepTheTextWithoutOne) {
  ASSERT_TRUE(OpenWindow());
  PickField(kFieldAmount);
  std::string result;
  // Captured by reference, so the value assigned in each row below is what the next button press
  // receives.
  Outside().calculate = [&result](_WINDOW*) { return String(result); };
  const struct {
    USHORT button, box;
    const char* before;
    std::string result, after;
  } cases[] = {{kValueCalc, kValue, "12.00", "", "12.00"}, {kReplaceCalc, kReplace, "3.00", "", "3.00"},
               {kValueCalc, kValue, "12.00", "7.50", "7.50"}, {kReplaceCalc, kReplace, "3.00", "1.25", "1.25"}};
  for (const auto& c : cases) {
    DLG_Repl()[c.box].SetText(String(c.before));
    result = c.result;
    Command(c.button);
    EXPECT_EQ(Text(c.box), c.after) << c.button << " '" << c.result << "'";
  }
}

TEST_F(SearchEntry, ACancelledDatePickerRewritesTheFieldInTheNationalForm) {
  ASSERT_TRUE(OpenWindow());
  for (USHORT field : {kFromDate, kToDate}) {
    DLG_Repl()[field].SetText(String("1-5-25"));
    // Queued ahead of the command, because WinSendMsg returns only after the window has handled
    // it. The picker is closed without a choice, yet "1-5-25" must come back as 5 January 2025 in
    // the national form.
    pmtest::QueueDialogAction([](HWND dialog) { WinPostMsg(dialog, WM_CLOSE, 0, 0); });
    Command(field == kFromDate ? kFromCalendar : kToCalendar);
    EXPECT_EQ(Text(field), DateFormat(2025, 1, 5).str()) << field;
  }
}

TEST_F(SearchEntry, HelpShowsItsPanel) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_NE(Search().hwndHelp, 0u);
  Command(kCmdHelp);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1180u);
}

TEST_F(SearchEntry, AClickOnTheSearchRowFocusesItsBoxOnlyWhileTheComparisonIsEnabled) {
  ASSERT_TRUE(OpenWindow());
  // Releases the mouse button at the middle of the box horizontally and of the label vertically: a
  // box at x 100, 60 wide, and a label at y 200, 20 high, give the point (130, 210). The message
  // goes to the dialog, not to the box, so any change of focus comes from the dialog's own rule.
  const auto release = [](USHORT box, USHORT label) {
    SWP b, l;
    WinQueryWindowPos(WinWindowFromID(Dlg(), box), &b);
    WinQueryWindowPos(WinWindowFromID(Dlg(), label), &l);
    WinSendMsg(Dlg(), WM_BUTTON1UP, MPFROM2SHORT(b.x + b.cx / 2, l.y + l.cy / 2), 0);
  };
  const HWND value = WinWindowFromID(Dlg(), kValue);
  DLG_Repl()[kField].GiveFocus();
  PickField(kFieldPayee);
  release(kValue, kSearchLabel);
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), value) << "comparison disabled: the rule ends at its row";
  PickField(kFieldAmount);
  // Focus is moved away again so that finding it on the value box proves the release put it there.
  DLG_Repl()[kField].GiveFocus();
  release(kValue, kSearchLabel);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), value);
}

TEST_F(SearchEntry, ACloseDuringASearchIsRefusedAndStopsItAndTheNextClosesAndTellsTheBook) {
  ASSERT_TRUE(OpenWindow());
  WinRegisterClass(0, "search_test_Book", BookProc, 0, 0);
  const HWND book = WinCreateWindow(HWND_OBJECT, "search_test_Book", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  Search().hwndBook = book;
  g_bookMessages.clear();
  bool refused = false, stopAsked = false;
  pmtest::QueueDialogAction([&](HWND dialog) {
    // A worker that runs until it is asked to stop, as a long search does.
    Search().ThreadFind = GuiCreateThread(
        [] {
          while (Search().bStopThread == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        0, &DLG_Repl());
    // Sent, so the refusal and the stop request can be read on the next lines. The last close is
    // posted instead, and is handled once this action has returned.
    WinSendMsg(dialog, WM_CLOSE, 0, 0);
    refused = WinIsWindow(0, dialog) && DLG_Repl().Handle() == dialog;
    stopAsked = Search().bStopThread != 0;
    pmtest::WaitFor([] { return !Search().ThreadFind; }, 20000);
    WinPostMsg(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(DLG_Repl().Process(), 0);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(stopAsked);
  CloseWindow();
  // A single entry shows that the two closes together told the book once.
  EXPECT_EQ(g_bookMessages, (std::vector<ULONG>{2})) << "kind 2 (find), closed";
  WinDestroyWindow(book);
}

}  // namespace
}  // namespace search_test
