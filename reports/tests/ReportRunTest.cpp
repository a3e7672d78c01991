// A report run as the book starts it: the report profile's choices cleared, the printer
// opened with the reports' stored properties, the task-list title, and the two ways out.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/core/Files.h"
#include "platform/testing/ChildProcess.h"
#include "print/PrinterState.h"
#include "reports/Reports.h"
#include "reports/preview/Frame1.h"
#include "reports/tests/CardFixture.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/StandIns.h"
#include "shared/profile/Profile.h"
#include "store/CategoryMoves.h"
#include "store/Frame.h"

namespace {

using namespace report_testing;

// Drives whole report runs through Report, whose dialogs are answered by actions queued
// beforehand. Queued actions are used in order: the first meets the options dialog, the next the
// preview frame, so the queue has to be filled before Report is called. What an action sees is
// copied into locals of the test and checked after Report returns, because the run clears its
// state on the way out. ReportRun starts from the leavings of an earlier run, while
// ReportRunOverACard starts from a card with records.
class ReportRun : public ReportTest {
 protected:
  // The base comes first: it empties the stage and dialog tables, which would undo a registration
  // made before it.
  void SetUp() override {
    ReportTest::SetUp();
    StandInDialogsRegister();
    HINI ini = PrfOpen("qdreport.ini");
    const std::int16_t account = 2;
    const String from[1] = {String("01/01/2020")};
    PrfPutStruct(ini, "PrintAccounts", "2", &account, 2, 1);
    PrfPutString(ini, "PrintOptions", "szFrom", from, 1);
    PrfPutString(ini, "Settings", "MainFont", from, 1);
    PrfClose(ini);
    // A debug file from before, which has to be gone by the time the options dialog is up.
    testing_support::WriteFileBytes(home_.file("qdreports.dbg"), "old");
    // Lies in the installation directory, not in a run's folder, so the run has to leave its bytes
    // as they are.
    testing_support::WriteFileBytes(home_.file("qdrepini.ini"), "not this run's");
  }
  static bool TaskListHas(const std::string& title) {
    const auto list = WinQuerySwitchList();
    return std::any_of(list.begin(), list.end(), [&](const SWITCHENTRY& e) { return e.title == title; });
  }
};

TEST_F(ReportRun, CancelEndsTheRunWithItsWorkFilesGoneAndTheListProfileUntouched) {
  short typeSeen = 0;
  // The first three start as true, the failing value, so the test also fails if the queued action
  // is never reached.
  bool accountsLeft = true, optionsLeft = true, dbgLeft = true, titled = false, frameShown = false;
  PrinterState seen;
  String runFolder;
  pmtest::QueueDialogAction([&](HWND dialog) {
    typeSeen = ReportType;
    accountsLeft = !PrfGetKeys(static_cast<HINI>(hIniReport), "PrintAccounts").IsNull();
    optionsLeft = !PrfGetKeys(static_cast<HINI>(hIniReport), "PrintOptions").IsNull();
    dbgLeft = FileExists("qdreports.dbg");
    titled = TaskListHas("QD [Reports]");
    frameShown = WinIsWindowVisible(Frame1.Handle()) != 0;
    // Printer() gives the live state, and its hiniCaller is back to 0 once the run is over, so the
    // fields wanted are copied while the printer is open.
    const PrinterState& p = Printer();
    seen.AppName = p.AppName;
    seen.SizeKey = p.SizeKey;
    seen.DataKey = p.DataKey;
    seen.hiniCaller = p.hiniCaller;
    // The folder can be learned only during the run: without one, ReportRunFile gives a plain name
    // in the current directory.
    runFolder = FilePathDirectory(ReportRunFile(kTransactionsWorkFile));
    // Leaves a file in the folder, so that the run's end has to remove a folder with content.
    WriteRunFile(kSummaryWorkFile, {"O0", "^"});
    pmtest::Click(dialog, DID_CANCEL);
  });
  // The third argument is the preselected type. Report returns after the queued action has
  // cancelled the dialog.
  Report(1, 2, 0, String("8.Helv"), 0);
  EXPECT_EQ(typeSeen, kReportNone) << "type 0 chooses no report yet";
  EXPECT_FALSE(accountsLeft);
  EXPECT_FALSE(optionsLeft);
  EXPECT_FALSE(dbgLeft);
  EXPECT_TRUE(titled);
  EXPECT_FALSE(TaskListHas("QD [Reports]")) << "the run's task-list entry goes with it";
  EXPECT_TRUE(frameShown);
  EXPECT_EQ(seen.AppName.str(), "Reports");
  EXPECT_EQ(seen.SizeKey.str(), "cb");
  EXPECT_EQ(seen.DataKey.str(), "pDriverData");
  EXPECT_NE(seen.hiniCaller, 0u) << "qdhub.ini opened for the printer";
  EXPECT_FALSE(runFolder.IsEmpty());
  EXPECT_FALSE(FileExists(runFolder)) << "the run's work files and folder are gone";
  EXPECT_EQ(testing_support::ReadFileBytes(home_.file("qdrepini.ini")), "not this run's");
  EXPECT_EQ(Frame1.Handle(), 0u);
  EXPECT_EQ(Printer().hiniCaller, 0u) << "the printer is closed";
}

// On the programs' bus the task list outlives a window: a run that left its "QD [Reports]"
// entry behind made the book and the desk switch to a window that was gone, so Reports never
// opened again. Each run's entry goes with it, and the second run starts as the first did.
TEST_F(ReportRun, EachRunTakesItsTaskListEntryAwayOnTheBus) {
  testing_support::ChildProcess other(testing_support::TestProgram("report_other_run"), {"run"});
  ASSERT_TRUE(other.started());
  std::vector<std::string> lines;
  // Two runs with two lines each. An entry left by the first run would show as something other
  // than "after 0" in the second line.
  for (int i = 0; i < 4; ++i) lines.push_back(other.readLine());
  other.closeStdin();
  EXPECT_EQ(other.wait(), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"during 1", "after 0", "during 1", "after 0"}));
}

class ReportRunOverACard : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    StandInDialogsRegister();
  }
};

// A merge of Fuel into Food a stopped category editor left noted is finished when the run
// starts, before its options are offered: the record follows to Food, and Fuel is gone.
TEST_F(ReportRunOverACard, AMergeAStoppedCategoryEditorLeftIsFinishedBeforeTheOptions) {
  // Both categories exist and the record is booked under Fuel, so a finished merge shows in two
  // places: the record's category and the missing Fuel.
  const std::int32_t fuel = Category("Fuel", kCategoryExpense);
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t handle = Add(store_test::kBank, {.amount = -500, .cat = fuel});
  {
    // Notes the move without carrying it out, which is the state a stopped editor leaves. The
    // block closes the card's profile before Report starts.
    ProfileHandle card;
    ASSERT_EQ(CardProfileOpen(card.cache(), store_test::kCard), 0);
    ASSERT_TRUE(PrfBeginUpdate(card.get()));
    CategoryMoveNote(card.get(), fuel, food, true);
    ASSERT_TRUE(PrfEndUpdate(card.get(), true));
  }
  bool pending = true;
  pmtest::QueueDialogAction([&](HWND dialog) {
    // Asked inside the options dialog, since a merge finished later in the run would also pass a
    // check made after Report.
    pending = CategoryMovePending(store_test::kCard);
    pmtest::Click(dialog, DID_CANCEL);
  });
  Report(store_test::kCard, store_test::kBank, 0, String(""), 0);
  EXPECT_FALSE(pending) << "finished before the options dialog";
  EXPECT_EQ(programs_testing::StoredRecord(store_test::kBank, handle).hCat, food);
  ProfileHandle card;
  _CATEGORY gone;
  gone.hCat = fuel;
  short deleted = 0;
  // A result other than 0 means that the category could not be read.
  EXPECT_NE(CategoryRead(card.cache(), store_test::kCard, &gone, 1, &deleted), 0) << "Fuel went with the merge";
}

TEST_F(ReportRun, APreselectedTypeIsKept) {
  short typeSeen = 0;
  pmtest::QueueDialogAction([&](HWND dialog) {
    typeSeen = ReportType;
    pmtest::Click(dialog, DID_CANCEL);
  });
  Report(1, 2, kReportUnreconciled, String(""), 0);
  EXPECT_EQ(typeSeen, kReportUnreconciled);
}

// Closing while a stage runs asks it to stop and leaves the frame open; once its end has
// arrived, closing succeeds.
TEST_F(ReportRun, CloseWhileAStageRunsIsRefusedUntilTheStageHasEnded) {
  // Set after SetUp has emptied the table. This stage keeps running until a stop is requested, so
  // the first close is certain to meet it.
  ReportStages().tUnclearedGenerate = StageUntilCancelled;
  // -1 is neither of the results Frame1Close is expected to give, 0 for refused and 1 for closed.
  short firstClose = -1, cancelAsked = 0, secondClose = -1;
  bool frameStayed = false, stageEnded = false, listGone = false;
  String listProfile;
  pmtest::QueueDialogAction([&](HWND dialog) {
    OptionsStore();
    // Starts the stage from within the options dialog, so it is already under way when the
    // preview's action gets its turn.
    Frame1M_UnreconciledClick();
    WinDismissDlg(dialog, static_cast<ULONG>(-1));  // its OK started a report
  });
  pmtest::QueueDialogAction([&](HWND) {
    // Without this wait the close could come before the stage had begun, and there would be
    // nothing to refuse.
    ASSERT_TRUE(pmtest::WaitFor([] { return g_stageRunning.load(); }));
    // The name is taken now because after the run the same call no longer points into the run's
    // folder.
    listProfile = ReportRunFile(kReportListProfile);
    PrfClose(PrfOpen(listProfile));  // the transactions pass would have filled it
    firstClose = Frame1Close();
    cancelAsked = bReportCancel.load();
    frameStayed = Frame1.Handle() != 0 && Frame2.Handle() != 0;
    // Waits for the slot and not for g_stageRunning: the slot is cleared by the thread-ended
    // event, which comes after the stage itself has finished.
    stageEnded = pmtest::WaitFor([] { return ThreadGenerate.IsNull(); });
    secondClose = Frame1Close();
    // Frame1Close only answers whether closing is allowed here; the dismissal is what lets Report
    // return.
    if (secondClose == 1) Frame1.Dismiss(0);
  });
  Report(1, 2, 0, String(""), 0);
  EXPECT_EQ(firstClose, 0);
  EXPECT_EQ(cancelAsked, 1);
  EXPECT_TRUE(frameStayed);
  EXPECT_TRUE(stageEnded) << "the thread-ended event cleared the slot";
  EXPECT_EQ(secondClose, 1);
  listGone = !FileExists(listProfile);
  EXPECT_TRUE(listGone) << "after a report the run's list profile is deleted";
  EXPECT_EQ(ReportLineCount, 0) << "a failed first stage leaves the preview empty";
}

TEST_F(ReportRun, TransactionsBelowGroupingEightReadTheWorkFileAtOnce) {
  bool noThread = false;
  std::int32_t lines = 0;
  std::string firstPayee;
  String status;
  pmtest::QueueDialogAction([&](HWND dialog) {
    OptionsStore();
    WriteRunFile(kTransactionsWorkFile, {"O0", "PBakery", "T-4.20", "^", "O0", "PRent", "^"});
    WinDismissDlg(dialog, static_cast<ULONG>(-1));
  });
  pmtest::QueueDialogAction([&](HWND frame) {
    // The subtotal dialog opens during the command sent below, so its answer has to be queued from
    // here, before the message goes out.
    pmtest::QueueDialogAction([](HWND subtotal) {
      // Item 4 of the list becomes ReportGrouping 4, which is below 8 and so needs no subtotal
      // thread.
      pmtest::ClickItem(subtotal, 3001, 4);
      pmtest::Click(subtotal, DID_OK);
    });
    WinSendMsg(frame, WM_COMMAND, static_cast<MPARAM>(kCmdTransactions), MPFROM2SHORT(CMDSRC_MENU, 0));
    // WinSendMsg returns after the command has been handled, so empty slots here mean that the
    // file was read in the same call.
    noThread = ThreadGenerate.IsNull() && ThreadSubtotal.IsNull();
    lines = ReportLineCount;
    // Four lines come before the first detail line, so that one has index 4. The work file's two
    // records and five further lines make the count of 7.
    if (lines > 4) firstPayee = ReportLines[4].szInfo;
    DLG_Subtotal.Unload();
    if (Frame1Close() == 1) Frame1.Dismiss(0);
  });
  Report(1, 2, 0, String(""), 0);
  EXPECT_TRUE(noThread);
  EXPECT_EQ(ReportGrouping, 4);
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(firstPayee, "Bakery");
}

}  // namespace
