// The subtotal pass and the Subtotal dialog: an item's records re-read by handle with their
// subtotal, the trailer of the period and accounts, the record files kept open across items,
// and the dialog's lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/TemplateFit.h"

#include "reports/builders/SubtotalPass.h"
#include "reports/builders/Transactions.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/OptionsDialog.h"
#include "reports/Reports.h"
#include "reports/preview/SubtotalDialog.h"
#include "reports/preview/SummarizeDialog.h"
#include "reports/builders/SummaryReport.h"
#include "reports/tests/CardFixture.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

// Expected texts are looked up in the same table as the program's, so the tests compare against
// whatever wording the table holds and don't break when a text is reworded.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }

// Steps build on each other: records are added first, Pass writes the item lists for them,
// DialogAt loads the dialog that shows those items, and tPreSubtotal then needs the dialog still
// loaded. A test that calls SubtotalNonDate directly skips the dialog but still needs Pass for the
// lists.
class Subtotals : public CardTest {
 protected:
  // The dialog and the grouping are globals that outlive the fixture, so both are put back here or
  // the next test would start from this one's state. This runs before the base class takes its own
  // setup down.
  void TearDown() override {
    DLG_Subtotal.Unload();
    ReportGrouping = 0;
    CardTest::TearDown();
  }
  // The transactions pass over the accounts for March 2024.
  void Pass(const std::vector<std::pair<std::string, short>>& accounts) {
    Choose(accounts);
    Period(2024, 3, 1, 2024, 3, 31);
    // A failed ASSERT in a helper leaves only the helper; the calling test runs on, so later
    // failures in the same test may just follow from this one.
    ASSERT_EQ(TransGenerate(), kPassDone);
  }
  // The Subtotal dialog loaded as the Transactions command leaves it, at grouping.
  void DialogAt(short grouping) {
    // The grouping has to be set before the load, since the tests read the item list straight
    // afterwards without choosing a grouping themselves.
    ReportGrouping = grouping;
    DLG_Subtotal.Set(nullptr, kSubtotalTemplate, "Dialog", DLG_SubtotalProc, ReportsModule());
    ASSERT_TRUE(DLG_Subtotal.Load());
  }
  // Reads the rows in list order, which lets a test compare order as well as content. The control
  // is dereferenced unchecked, so the dialog must be loaded.
  static std::vector<std::string> Items() {
    std::vector<std::string> out;
    _WINDOW& list = *DLG_Subtotal.Control(kSubItems);
    for (LONG i = 0; i < list.ItemCount(); ++i) out.push_back(list.GetItemText(i).str());
    return out;
  }
  static int SelectedCount() {
    int n = 0;
    _WINDOW& list = *DLG_Subtotal.Control(kSubItems);
    // LIT_FIRST asks for the first selected row; passing each found index back gives the next
    // selected one after it, until LIT_NONE ends the walk.
    for (LONG i = list.Selection(LIT_FIRST); i != LIT_NONE; i = list.Selection(i)) ++n;
    return n;
  }
};

TEST_F(Subtotals, CodesWriteEachItemsBlockThenThePeriodAndTheAccounts) {
  const std::int32_t rent = Code("Rent");
  Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000, .payee = "Cheque", .cheq = 101});
  Add(kBank, Rec{.m = 3, .d = 6, .amount = -5000, .payee = "Landlord", .code = rent});
  Add(kVisa, Rec{.m = 3, .d = 7, .amount = -700, .payee = "Card", .code = rent});
  Pass({{"Current", kBank}, {"Visa", kVisa}});
  DialogAt(13);
  // Text 130 is an item of the list as well, yet the file expected below has no block for it: an
  // item without records leaves no trace.
  EXPECT_EQ(Items(), (std::vector<std::string>{"101", "Rent", T(130)}));
  EXPECT_EQ(tPreSubtotal(), 0);
  const std::string d5 = DateFormat(2024, 3, 5).str(), d6 = DateFormat(2024, 3, 6).str(), d7 = DateFormat(2024, 3, 7).str();
  // Each string is one entry with its lines joined by "|". An item's records come first, then its
  // subtotal, and O98 closes the block. Rent spans both accounts: -5000 from the bank plus 700
  // from the card gives -4300. The period and accounts follow the last block, and only the first
  // account carries the label.
  const std::vector<std::string> expected = {
      "O0|D" + d5 + "|YCurrent|N101|PCheque|T" + Amount(-1000) + "|M",
      "O4", "O5|N101 " + T(299) + ":|T" + Amount(-1000), "O98",
      "O0|D" + d6 + "|YCurrent|NRent|PLandlord|T" + Amount(-5000) + "|M",
      "O0|D" + d7 + "|YVisa|NRent|PCard|T" + Amount(700) + "|M",
      "O4", "O5|NRent " + T(299) + ":|T" + Amount(-4300), "O98",
      "O5|N" + T(300) + ":|P" + DateFormat(2024, 3, 1).str() + " - " + DateFormat(2024, 3, 31).str(),
      "O5|N" + T(302) + ":|PCurrent", "O5|N |PVisa"};
  EXPECT_EQ(Entries("qdrepnum.tmp"), expected) << "a credit card's -7.00 counts +7.00";
  // Entries leaves out an entry that was never finished, so the open one at the end can only be
  // seen in the raw lines. The size check keeps end() - 2 inside the vector.
  const auto lines = Lines("qdrepnum.tmp");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), (std::vector<std::string>{"O5", "N "}))
      << "the entry opened after the last account stays open";
}

TEST_F(Subtotals, AStoppedPassKeepsThePeriodAndAGoneDialogWritesNothing) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000, .cheq = 101});
  Pass({{"Current", kBank}});
  DialogAt(13);
  // With the stop flag already up, the pass still returns 0 and writes the period, but neither an
  // item block nor the accounts.
  bReportCancel = 1;
  EXPECT_EQ(tPreSubtotal(), 0);
  // Lowered again so that the second call is refused for the missing dialog alone. A pass that
  // went ahead now would write the block of cheque 101, which the comparison with the earlier
  // lines would show.
  bReportCancel = 0;
  EXPECT_EQ(Entries("qdrepnum.tmp"),
            (std::vector<std::string>{"O5|N" + T(300) + ":|P" + DateFormat(2024, 3, 1).str() + " - " + DateFormat(2024, 3, 31).str()}));
  const auto before = Lines("qdrepnum.tmp");
  DLG_Subtotal.Unload();
  EXPECT_EQ(tPreSubtotal(), 1);
  EXPECT_EQ(Lines("qdrepnum.tmp"), before) << "the previous file is unchanged";
}

TEST_F(Subtotals, RecordFilesStayOpenForOneAccountAndReopenAtEachChange) {
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t a = Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000, .payee = "A", .cat = food});
  Add(kBank, Rec{.m = 3, .d = 6, .amount = -2000, .payee = "B"});
  const std::int32_t c = Add(kVisa, Rec{.m = 3, .d = 7, .amount = -1200, .payee = "C", .cat = food});
  const std::int32_t d = Add(kBank, Rec{.m = 3, .d = 8, .amount = -3000, .payee = "D", .cat = food});
  Pass({{"Current", kBank}, {"Visa", kVisa}});
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  WorkFileOut out{String("qdrepca1.tmp")};
  Scaled total;
  ReportGrouping = 12;
  {
    // The count of opens belongs to the run object, so this scope gives the two payees a count of
    // their own and the category below starts from zero with another.
    SubtotalRun run;
    SubtotalNonDate(lists.get(), out, "_Payees", "A", "A", &total, 1, run);
    SubtotalNonDate(lists.get(), out, "_Payees", "B", "B", &total, 1, run);
    EXPECT_EQ(run.files.opens(), 1) << "two items of one account";
  }
  // Each element is "account,record" and tabs separate them. The accounts are deliberately
  // interleaved as 1, 2, 1: sorted by account the same three records would need two opens, not
  // three.
  const String mixed("1," + std::to_string(a) + "\t2," + std::to_string(c) + "\t1," + std::to_string(d));
  PrfPutString(lists.get(), "_SingleCatsSubtotal_list", "- Food", &mixed, 1);
  ReportGrouping = 9;
  Scaled foodTotal;
  SubtotalRun run;
  SubtotalNonDate(lists.get(), out, "_SingleCatsSubtotal", "- Food", "- Food", &foodTotal, 1, run);
  EXPECT_EQ(run.files.opens(), 3) << "accounts 1, 2 and 1 again";
  out.Close();
  const auto entries = Entries("qdrepca1.tmp");
  // The sum is -1000 + 1200 - 3000 = -2800, checked both in the file and in the caller's total.
  // The writer is closed first so that the file read back is complete.
  EXPECT_TRUE(std::find(entries.begin(), entries.end(), "O5|NFood " + T(299) + ":|T" + Amount(-1000 + 1200 - 3000)) != entries.end())
      << "the item is named Food; the credit card's -12.00 counts +12.00";
  EXPECT_EQ(foodTotal, Scaled(-1000 + 1200 - 3000));
  EXPECT_EQ(run.misses.records, 0);
}

// A split transaction counts once in a category: at its split line and at what the line
// leaves its own entry (-50.00 split into -20.00 and its own -30.00 is -50.00, not -70.00).
TEST_F(Subtotals, SplitLinesCountInTheItemButNotInTheCallersTotal) {
  const std::int32_t food = Category("Food", kCategoryExpense);
  // The parent is added first because the split line has to name its record. Its amount is the
  // whole -5000, the split line's -2000 included, so adding both as they stand would give -7000.
  const std::int32_t parent = Add(kBank, Rec{.m = 3, .d = 3, .amount = -5000, .payee = "Shop", .cat = food, .split = 1});
  Add(kBank, Rec{.m = 3, .d = 3, .amount = -2000, .payee = "Shop", .cat = food, .parent = parent});
  Pass({{"Current", kBank}});
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  WorkFileOut out{String("qdrepca1.tmp")};
  SubtotalRun run;
  Scaled total;
  SubtotalNonDate(lists.get(), out, "_SingleCatsSubtotal", "- Food", "- Food", &total, 1, run);
  out.Close();
  EXPECT_EQ(total, Scaled(-5000));
  const auto entries = Entries("qdrepca1.tmp");
  EXPECT_TRUE(std::find(entries.begin(), entries.end(), "O5|NFood " + T(299) + ":|T" + Amount(-5000)) != entries.end());
}

// A record of a list that cannot be read is logged, counted on the subtotal and said at the
// end of the pass: the subtotal never looks complete without it.
TEST_F(Subtotals, AnUnreadableRecordIsLoggedAndReported) {
  {
    // The setting is written and the profile closed before the pass runs, so it is in place for
    // every stage of this test. The 2 is the size of the short.
    HINI hub = PrfOpen("qdhub.ini");
    const short on = 1;
    PrfPutStruct(hub, "Debug", "Debug", &on, 2, 1);
    PrfClose(hub);
  }
  const std::int32_t rec = Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000, .payee = "Kept"});
  Pass({{"Current", kBank}});
  {
    // The inner block ends the handle's life before tPreSubtotal goes to the same profile.
    ProfileHandle lists(ReportRunFile(kReportListProfile));
    // The account of the second element is real and only its record number does not exist, so it
    // is the record read that fails, not the opening of the account's file.
    const String list("1," + std::to_string(rec) + "\t1,999999");
    PrfPutString(lists.get(), "_Payees_list", "Kept", &list, 1);
  }
  DialogAt(12);
  // A missing record does not fail the stage: it still returns 0. The loss shows in three other
  // places, an extra entry with the count of 1, the last message box and the log.
  EXPECT_EQ(tPreSubtotal(), 0);
  const auto entries = Entries("qdreppay.tmp");
  EXPECT_TRUE(std::find(entries.begin(), entries.end(), "O5|N" + T(2642) + ":|T1") != entries.end());
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, T(2641));
  const std::string log = testing_support::ReadFileBytes(home_.file("qderror.log"));
  EXPECT_NE(log.find("SubtotalNonDate : RecordRead 1,999999"), std::string::npos) << log;
}

TEST_F(Subtotals, AWorkFileThatCannotBeOpenedIsReported) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000});
  Pass({{"Current", kBank}});
  DialogAt(12);
  // A directory under the work file's name makes opening it for writing fail. The name must match
  // the grouping: 12 writes qdreppay.tmp, while 13 writes qdrepnum.tmp.
  std::filesystem::create_directory(home_.file("qdreppay.tmp"));
  EXPECT_EQ(tPreSubtotal(), 1);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find("qdreppay.tmp"), std::string::npos);
}

TEST_F(Subtotals, TheDialogListsTheGroupingsItems) {
  const std::int32_t rent = Code("Rent");
  Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000, .cheq = 101});
  Add(kBank, Rec{.m = 3, .d = 6, .amount = -5000, .code = rent});
  Pass({{"Current", kBank}});
  DialogAt(13);
  _WINDOW& cheques = *DLG_Subtotal.Control(kSubCheques);
  EXPECT_TRUE(cheques.IsEnabled());
  EXPECT_EQ(cheques.GetCheck(), 1);
  EXPECT_EQ(SelectedCount(), 3);
  const auto shown = Items();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), T(129)), 0) << "text 129 never shows";
  // Setting the check by code is followed by the click notice a user's click would send, because
  // the dialog rebuilds its list on that notice.
  cheques.SetCheck(0);
  WinSendMsg(DLG_Subtotal.Handle(), WM_CONTROL, MPFROM2SHORT(kSubCheques, BN_CLICKED), 0);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Rent", T(130)})) << "the cheque numbers go";
  cheques.SetCheck(1);
  WinSendMsg(DLG_Subtotal.Handle(), WM_CONTROL, MPFROM2SHORT(kSubCheques, BN_CLICKED), 0);
  EXPECT_EQ(Items(), (std::vector<std::string>{"101", "Rent", T(130)}));
  // A list refilled by the check box comes back with nothing selected, unlike the freshly loaded
  // dialog, where all three items were.
  EXPECT_EQ(SelectedCount(), 0);
  // These groupings have no items to pick, so an empty list must not block OK. Grouping 15 below
  // also shows an empty list, but there OK goes off, because it does take items and none were
  // found.
  for (SHORT grouping : {0, 4, 7}) {
    DLG_Subtotal.Control(kSubGroupings)->Select(grouping);
    WinSendMsg(DLG_Subtotal.Handle(), WM_CONTROL, MPFROM2SHORT(kSubGroupings, LN_SELECT), 0);
    EXPECT_TRUE(Items().empty()) << grouping;
    EXPECT_TRUE(DLG_Subtotal.Control(DID_OK)->IsEnabled()) << grouping;
  }
  DLG_Subtotal.Control(kSubGroupings)->Select(15);
  WinSendMsg(DLG_Subtotal.Handle(), WM_CONTROL, MPFROM2SHORT(kSubGroupings, LN_SELECT), 0);
  EXPECT_TRUE(Items().empty()) << "no record with a number and a class";
  EXPECT_FALSE(DLG_Subtotal.Control(DID_OK)->IsEnabled());
  DLG_Subtotal.Unload();
  ReportGrouping = 10;
  LONG result = -1;
  // Queued before Process, which does not return until the dialog is dismissed; the action runs
  // inside it.
  pmtest::QueueDialogAction([&](HWND dialog) {
    pmtest::ClickItem(dialog, kSubGroupings, 15, true);
  });
  DLG_Subtotal.Set(nullptr, kSubtotalTemplate, "Dialog", DLG_SubtotalProc, ReportsModule());
  ASSERT_TRUE(DLG_Subtotal.Load());
  result = DLG_Subtotal.Process();
  EXPECT_EQ(result, 1) << "a double click on the grouping dismisses even with OK disabled";
}

// An item grouping chosen while the transactions pass has still to run: the dialog comes
// again when the pass has ended, and only that second OK starts the subtotal pass.
TEST_F(Subtotals, AnItemGroupingBeforeTheFirstStageIsAskedAgainWhenItEnds) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = -1000, .payee = "Grocer"});
  int runs = 0;
  // Starts as true so that the test fails if the second dialog never appears to set it.
  bool passBeforeSecondOk = true, ended = false;
  std::string file;
  std::vector<std::string> amounts;
  // The actions are queued in the order in which the windows come up, and all before Report, which
  // holds the test until the frame is dismissed.
  pmtest::QueueDialogAction([&](HWND dialog) {
    Main.Control(3009)->SetText(DateFormat(2024, 3, 1));
    Main.Control(3012)->SetText(DateFormat(2024, 3, 31));
    pmtest::Click(dialog, DID_OK);
  });
  QueueSubtotalOk();
  pmtest::QueueDialogAction([&](HWND frame) {
    // Without its work file the transactions pass has to run again, which creates the case under
    // test: an item grouping chosen before there are items to list.
    ReportRunFileRemove(kTransactionsWorkFile);
    pmtest::QueueDialogAction([&](HWND sub) {
      ++runs;
      pmtest::ClickItem(sub, kSubGroupings, 12);
      // Lets the dialog handle the new selection before OK is pressed.
      pmtest::ProcessEvents();
      pmtest::Click(sub, DID_OK);
    });
    pmtest::QueueDialogAction([&](HWND sub) {
      ++runs;
      // A null thread here shows that the first OK did not start the subtotal pass.
      passBeforeSecondOk = !ThreadSubtotal.IsNull();
      testing_support::SavePicture(sub, "report-subtotal-en");
      pmtest::Click(sub, DID_OK);
    });
    WinSendMsg(frame, WM_COMMAND, static_cast<MPARAM>(kCmdTransactions), MPFROM2SHORT(CMDSRC_MENU, 0));
    // The threads are null before anything starts too, so the wait also asks for both dialogs to
    // have been answered; otherwise it could end at once.
    ended = pmtest::WaitFor([&] { return runs == 2 && ThreadGenerate.IsNull() && ThreadSubtotal.IsNull() && !DLG_Subtotal.Handle(); });
    file = ReportWorkFile.str();
    testing_support::SavePicture(frame, "report-subtotalled-en");
    testing_support::PauseForALook();
    // Copied while the frame is open, as the expectations run only after Report has returned.
    for (std::int32_t i = 0; i < ReportLineCount; ++i) amounts.push_back(ReportLines[static_cast<std::size_t>(i)].szAmount);
    if (Frame1Close() == 1) Frame1.Dismiss(0);
  });
  Report(hFolder, kBank, 0, String("8.Helv"), 0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(passBeforeSecondOk);
  EXPECT_EQ(file, "qdreppay.tmp");
  EXPECT_EQ(std::count(amounts.begin(), amounts.end(), Amount(-1000)), 2) << "the entry and its subtotal";
}

TEST_F(Subtotals, TheDialogsTextsFitItsControls) {
  const auto open = [](const pmtest::TemplateEntry& t) -> HWND {
    // Other templates of the library are passed over; the Subtotal one is loaded with its real
    // procedure, so its texts are measured as the dialog fills them in.
    if (t.id != kSubtotalTemplate) return 0;
    DLG_Subtotal.Set(nullptr, kSubtotalTemplate, "Dialog", DLG_SubtotalProc, ReportsModule());
    return DLG_Subtotal.Load() ? DLG_Subtotal.Handle() : 0;
  };
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kReportsLibraryName}, open);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace

namespace {

// The item lists of the Subtotal and Summarize dialogs open at their first line, every item
// chosen: choosing each one had scrolled the lists to the last, two lines down ("+ Interest"
// and "+ Salary" out of sight) with the scroll bar still at the top.
TEST_F(Subtotals, TheItemListsOpenAtTheirFirstLine) {
  // Each record gets its own category and its own payee, so both groupings tried below have more
  // rows than the list can show. With a list that fits, the top row would be 0 whatever the code
  // did.
  for (int i = 0; i < 14; ++i) {
    const std::string name = "Item " + std::string(1, static_cast<char>('A' + i));
    const std::int32_t cat = Category(name.c_str(), i < 2 ? kCategoryIncome : kCategoryExpense);
    Add(kBank, Rec{.m = 3, .d = static_cast<short>(1 + i), .amount = i < 2 ? 1000 : -1000, .payee = "P" + std::to_string(i), .cat = cat});
  }
  Pass({{"Current", kBank}});
  const auto topOf = [](HWND list) { return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0))); };
  for (short grouping : {short(8), short(12)}) {
    SCOPED_TRACE(grouping);
    DialogAt(grouping);
    WinShowWindow(DLG_Subtotal.Handle(), TRUE);
    pmtest::ProcessEvents(50);
    const HWND items = DLG_Subtotal.Control(kSubItems)->Handle();
    ASSERT_GT(WinQueryLboxCount(items), 8) << "more items than the list shows";
    EXPECT_EQ(SelectedCount(), WinQueryLboxCount(items)) << "every item chosen";
    EXPECT_EQ(topOf(items), 0) << Items().front() << " is the first line shown";
    testing_support::PauseForALook();
    // "-" then "+" on a list scrolled down: every item chosen again, from the first line.
    WinSendMsg(items, LM_SETTOPINDEX, 5, 0);
    ASSERT_TRUE(pmtest::Click(DLG_Subtotal.Handle(), kSubNone));
    pmtest::ProcessEvents(20);
    EXPECT_EQ(SelectedCount(), 0);
    ASSERT_TRUE(pmtest::Click(DLG_Subtotal.Handle(), kSubAll));
    pmtest::ProcessEvents(20);
    EXPECT_EQ(SelectedCount(), WinQueryLboxCount(items));
    EXPECT_EQ(topOf(items), 0) << "after +";
    // DialogAt loads the same dialog object again on the next turn, so it has to be unloaded
    // first.
    DLG_Subtotal.Unload();
  }
  SummaryItemKind = 1;
  DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
  ASSERT_TRUE(DLG_Summarize.Load());
  WinShowWindow(DLG_Summarize.Handle(), TRUE);
  pmtest::ProcessEvents(50);
  const HWND items = DLG_Summarize.Control(kSumItems)->Handle();
  ASSERT_GT(WinQueryLboxCount(items), 8);
  EXPECT_EQ(topOf(items), 0) << "the Summarize dialog's items too";
  testing_support::PauseForALook();
  // TearDown unloads only the Subtotal dialog, so this one is unloaded here.
  DLG_Summarize.Unload();
}

}  // namespace
