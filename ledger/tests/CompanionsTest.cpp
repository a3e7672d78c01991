// The companion programs started from the book, as stand-ins in a program directory of their
// own: reconcile, find and year archives get card, account and the book's window (archives
// also the page's year) and register their windows, which a second command brings forward;
// graphs and the cheque printer are found by their titles; a missing program does nothing.
#include <filesystem>
#include <fstream>

#include "ledger/tests/BookFixture.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/testing/ChildProcess.h"
#include "store/LanguageText.h"

namespace ledger_test {
namespace {

constexpr ULONG kMinimise = WM_USER + 0x54, kIsActive = WM_USER + 0x55;

// Reads the log "<program>.starts" in the current directory, which holds one line per start with
// the arguments joined by "|". A file that does not exist gives an empty list, so an empty result
// also means the program was not started.
std::vector<std::string> Starts(const std::string& program) {
  std::vector<std::string> lines;
  std::ifstream in(program + ".starts");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Companions : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    guirun::SetProgramDir(QD_LEDGER_COMPANIONS);
  }
  void TearDown() override {
    // The stand-ins still up are closed; the registered ones leave their slots.
    for (const char* title : {"QD [Reconcile]", "QD [Find]", "QD [Year archives]", "QD [Graphs]", "QD [Cheque Printing]"})
      if (HWND h = GetHWND(title)) WinPostMsg(h, WM_CLOSE, 0, 0);
    // The closes above are posted, so the loop does not wait for them. This waits up to 10 s for
    // the three registering windows to be gone, and the 100 ms after it lets messages still under
    // way be handled before the fixture takes the book down.
    pmtest::WaitFor([] { return GetHWND("QD [Reconcile]") == 0 && GetHWND("QD [Find]") == 0 &&
                                GetHWND("QD [Year archives]") == 0; }, 10000);
    pmtest::ProcessEvents(100);
    guirun::SetProgramDir("");
    BookFixture::TearDown();
  }
  void Book() { OpenOneRecordBook(); }
  static HWND ToolBar() { return WinWindowFromID(Frame.Handle(), kToolBar); }
  static bool ButtonEnabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(ToolBar(), id)) != 0; }
  // Asks the menu for the one attribute MIA_DISABLED. TRUE beside the id makes the menu search its
  // submenus too, where the commands sit, and the answer is negated because a set bit means
  // disabled.
  static bool ItemEnabled(USHORT id) { return !(static_cast<USHORT>(WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(MIA_DISABLED))) & MIA_DISABLED); }
  // Sent, not posted: the book's handler has run by the time this returns, so a test can check at
  // once that an item was disabled.
  static void Command(USHORT id) { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(id, 0), 0); }
  // The argument line a registering companion should log: card, account and the frame's handle in
  // decimal. With card 1, account 2, frame 500 and the tail "|2024" it is "1|2|500|2024". The
  // handle is how the started program can reach the book to register.
  std::string Args(const std::string& tail = "") const {
    return std::to_string(kCard) + "|" + std::to_string(account_) + "|" + std::to_string(Frame.Handle()) + tail;
  }
};

TEST_F(Companions, ReconcileStartsWithCardAccountAndBookAndASecondClickActivatesItsWindow) {
  Book();
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3011));
  EXPECT_FALSE(ButtonEnabled(3011)) << "disabled until the reconcile window registers";
  EXPECT_FALSE(ItemEnabled(kCmdReconcile));
  // The slot is filled by a separate process once its window is up, hence the long limit. The
  // checks below rely on this wait, as the button and the menu item come back with the
  // registration.
  ASSERT_TRUE(pmtest::WaitFor([] { return hwndReconcile != 0; }, 20000));
  EXPECT_EQ(Starts("qdmatch"), std::vector<std::string>{Args()});
  EXPECT_EQ(hwndReconcile, GetHWND("QD [Reconcile]"));
  EXPECT_TRUE(ButtonEnabled(3011));
  EXPECT_TRUE(ItemEnabled(kCmdReconcile));

  // Minimised first, so that the window being active afterwards can only be the work of the second
  // command.
  ASSERT_EQ(WinSendMsg(hwndReconcile, kMinimise, 0, 0), 1u);
  Command(kCmdReconcile);  // Ctrl+R's command, this time from the menu
  EXPECT_TRUE(pmtest::WaitFor([] { return WinSendMsg(hwndReconcile, kIsActive, 0, 0) == 1; }, 10000))
      << "the registered window is brought forward";
  // Gives a wrongly started second program time to write its line; without the pause the count
  // below could pass too early.
  pmtest::ProcessEvents(300);
  EXPECT_EQ(Starts("qdmatch").size(), 1u) << "no second reconcile program";
  EXPECT_TRUE(ButtonEnabled(3011));

  // Closing it unregisters it: the next click starts the program again.
  WinPostMsg(hwndReconcile, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pmtest::WaitFor([] { return hwndReconcile == 0; }, 10000));
}

TEST_F(Companions, SearchActivatesTheRegisteredFindWindowAndAStaleOneStartsANewProgram) {
  Book();
  // A nonzero slot must not be enough to count as a running program. If the book trusted this
  // handle, the click would bring nothing forward and no program would start.
  hwndFind = 0x7FFF0001;  // a find program that ended without unregistering
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3012));
  // Waiting for a nonzero slot would succeed at once on the stale handle, so the wait compares the
  // slot with the window found by its title.
  ASSERT_TRUE(pmtest::WaitFor([] { return GetHWND("QD [Find]") != 0 && hwndFind == GetHWND("QD [Find]"); }, 20000));
  EXPECT_EQ(Starts("qdsearch"), std::vector<std::string>{Args()});
  EXPECT_TRUE(ButtonEnabled(3012));
  WinSendMsg(hwndFind, kMinimise, 0, 0);
  Command(kCmdSearch);
  EXPECT_TRUE(pmtest::WaitFor([] { return WinSendMsg(hwndFind, kIsActive, 0, 0) == 1; }, 10000));
  EXPECT_EQ(Starts("qdsearch").size(), 1u);
  EXPECT_TRUE(ButtonEnabled(3012)) << "an activated find window leaves the button enabled";
}

TEST_F(Companions, ArchivesStartsWithTheYearOfThePageOnShow) {
  Book();
  Command(kCmdArchives);
  EXPECT_FALSE(ItemEnabled(kCmdArchives));
  ASSERT_TRUE(pmtest::WaitFor([] { return hwndYearArchives != 0; }, 20000));
  EXPECT_EQ(Starts("qdyearfiles"), std::vector<std::string>{Args("|2024")});
  EXPECT_TRUE(ItemEnabled(kCmdArchives));
  // The window is registered by now, so the second command must leave the log at one line.
  // Activation itself is not checked here.
  Command(kCmdArchives);
  pmtest::ProcessEvents(300);
  EXPECT_EQ(Starts("qdyearfiles").size(), 1u);
}

TEST_F(Companions, AMissingProgramFileDoesNothingEvenWithARegisteredWindow) {
  Book();
  guirun::SetProgramDir(home_.file("no-programs-here"));
  // The frame stands in for a find window because its handle is valid. A book that looked at the
  // slot alone would take the search as served, while here the missing file has to decide.
  hwndFind = Frame.Handle();  // a registered window that is still there
  for (USHORT id : {kCmdReconcile, kCmdSearch, kCmdArchives}) Command(id);
  pmtest::ProcessEvents(300);
  EXPECT_TRUE(ButtonEnabled(3011));
  EXPECT_TRUE(ButtonEnabled(3012));
  EXPECT_TRUE(ItemEnabled(kCmdSearch));
  EXPECT_TRUE(ItemEnabled(kCmdArchives));
  for (const char* p : {"qdmatch", "qdsearch", "qdyearfiles"}) EXPECT_TRUE(Starts(p).empty()) << p;
  // No find program exists to clear the slot, and the handle would otherwise outlast this test's
  // frame.
  hwndFind = 0;
}

// Graphs gets "0" as its third argument where the others get the book's window, so it has no
// handle to register with. Its button therefore comes back after a pause and not on a
// registration.
TEST_F(Companions, GraphsStartsWithModeZeroAndHoldsItsButtonBackForAMoment) {
  Book();
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3016));
  EXPECT_FALSE(ButtonEnabled(3016));
  ASSERT_TRUE(pmtest::WaitFor([] { return !Starts("qdcharts").empty(); }, 10000));
  EXPECT_EQ(Starts("qdcharts"), std::vector<std::string>{std::to_string(kCard) + "|" + std::to_string(account_) + "|0"});
  EXPECT_TRUE(pmtest::WaitFor([] { return ButtonEnabled(3016); }, 6000)) << "enabled again after its pause";
}

TEST_F(Companions, PrintChequesQueuesTheSelectedChequesOnlyAndIsRefusedWhileThePrinterRuns) {
  MakeCard();
  MakeAccount();
  _REC cheque;
  cheque.hAccount = account_;
  cheque.sYear = 2024;
  cheque.sMonth = 5;
  cheque.sDay = 2;
  // The cheque number is what makes this record a cheque for the queue; the "Shop" record below is
  // written without one.
  cheque.lCheq = 101;
  RecSetText(cheque.szAmount, "-5000");
  RecSetText(cheque.szPayee, "Landlord");
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &cheque, 0), 0);
  const std::int32_t plain = Write(2024, 5, 3, "-700", "Shop");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  HINI ini = PrfOpen(kSettingsProfile);
  // An entry left from an earlier print run. The queue keeps one 4-byte record handle per cheque,
  // under the handle's own text as key, so this one must be gone after the click.
  const std::int32_t stale = 999;
  PrfPutStruct(ini, "PrnCheques", "999", &stale, 4, 1);
  PrfClose(ini);
  const HWND list = ListOnShow();
  ASSERT_EQ(Lines(list).size(), 2u);
  // Both lines are selected, so leaving "Shop" out of the queue is the book's choice by cheque
  // number and not an effect of the selection.
  for (LONG i : {0, 1}) WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3014));
  ASSERT_TRUE(pmtest::WaitFor([] { return !Starts("qdcheques").empty(); }, 10000));
  EXPECT_EQ(Starts("qdcheques"), std::vector<std::string>{std::to_string(kCard) + "|" + std::to_string(account_) + "|" +
                                                          GuiGetFont(&Frame).str()});
  EXPECT_FALSE(ButtonEnabled(3014)) << "until the cheque printer reports it is up";
  ini = PrfOpen(kSettingsProfile);
  std::int32_t handle = 0;
  // PrfGetStruct gives 0 when the key is found. The same call must give something else for the
  // record without a number and for the old entry.
  EXPECT_EQ(PrfGetStruct(ini, "PrnCheques", GuiStr(cheque.lhRec), &handle, 4, 1), 0);
  EXPECT_EQ(handle, cheque.lhRec);
  EXPECT_NE(PrfGetStruct(ini, "PrnCheques", GuiStr(plain), &handle, 4, 1), 0) << "no cheque number, not queued";
  EXPECT_NE(PrfGetStruct(ini, "PrnCheques", "999", &handle, 4, 1), 0) << "the queue is replaced whole";
  PrfClose(ini);
  // The test itself sends the report a cheque printer would make when it is up, and the button is
  // enabled again by it.
  WinSendMsg(Frame.Handle(), UM_CHILD_READY, MPFROM2SHORT(2, 1), 0);
  EXPECT_TRUE(ButtonEnabled(3014));

  // With the cheque printer's window up: message 514, the queue left alone.
  testing_support::ChildProcess printer(std::string(QD_LEDGER_COMPANIONS) + "/qdcheques",
                                        {"--window", "QD [" + StrFromTable(513).str() + "]"});
  ASSERT_TRUE(pmtest::WaitFor([] { return GetHWND(String("QD [") + StrFromTable(513) + "]") != 0; }, 20000));
  // Earlier boxes are dropped so that the count of one belongs to the next click.
  pmtest::ClearMessageBoxes();
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3014));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(514).str());
  EXPECT_EQ(pmtest::MessageBoxes()[0].id, 5015u);
  EXPECT_TRUE(ButtonEnabled(3014));
  // The first line comes from the first click and the second from the ChildProcess above. A
  // refused click adds none; a third line would mean the book had started another printer.
  EXPECT_EQ(Starts("qdcheques").size(), 2u) << "the one start of the test's own printer";
  ini = PrfOpen(kSettingsProfile);
  EXPECT_EQ(PrfGetStruct(ini, "PrnCheques", GuiStr(cheque.lhRec), &handle, 4, 1), 0);
  PrfClose(ini);
  WinPostMsg(GetHWND(String("QD [") + StrFromTable(513) + "]"), WM_CLOSE, 0, 0);
  EXPECT_EQ(printer.wait(), 0);
}

TEST_F(Companions, WithoutAPageGraphsAndPrintChequesDoNothing) {
  MakeCard();
  MakeAccount();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const HWND notebook = hwndNotebook;
  // Clearing the notebook handle makes the book find no page although the window exists. The real
  // handle is kept and put back at the end, before the fixture's TearDown runs.
  hwndNotebook = 0;  // no page on show
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3016));
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3014));
  pmtest::ProcessEvents(300);
  EXPECT_TRUE(ButtonEnabled(3016));
  EXPECT_TRUE(ButtonEnabled(3014));
  EXPECT_TRUE(Starts("qdcharts").empty());
  EXPECT_TRUE(Starts("qdcheques").empty());
  hwndNotebook = notebook;
}

}  // namespace
}  // namespace ledger_test
