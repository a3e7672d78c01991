// The uncleared list: what the window's start lists and proposes, the reload on the book's
// UM_LEDGER_CHANGED with its marks, and the close during a load.
#include <atomic>
#include <thread>

#include "common/Dates.h"
#include "match/tests/MatchFixture.h"

namespace match_test {
namespace {

// Opens the reconcile window on small books written by the tests and compares its lines, fields
// and profile with what the records should give. Amounts go in as hundredths, so -1000 reads back
// as -10.00. The later fixture parks the load's thread in a record hook, so that ledger changes, a
// close or a completion arrive while the load is still running. Such a load has to be released
// before a test waits for it, since the parked thread cannot finish by itself.
class UnclearedList : public MatchFixture {};

TEST_F(UnclearedList, HoldsTheTopUndeletedUnvoidedUnclearedRecordsNotFromPostdatedItems) {
  // Zebra is written first but dated last, so the expected order proves a sort by date. The other
  // four records each carry one reason to stay off the list. Only the cleared -200 reaches the
  // previous balance, giving -2.00; the deleted, voided and scheduled amounts do not.
  Write({{2024, 3, 5, "-1000", "Zebra"}, {2024, 2, 1, "5000", "Salary"}, {2024, 2, 2, "-200", "Cleared", 1},
         {2024, 2, 3, "-300", "Deleted", 0, 1}, {2024, 2, 4, "-400", "Voided", 0, 0, 1},
         {2024, 2, 6, "-500", "Scheduled", 0, 0, 0, 7}});
  ASSERT_TRUE(Open());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "20240201\t02/01/2024\t\tSalary\t50.00\t \t0\t0");
  EXPECT_EQ(lines[1], "20240305\t03/05/2024\t\tZebra\t-10.00\t \t0\t0");
  EXPECT_EQ(RecTool(kToolFromDate)->GetText().str(), "02/01/2024") << "the earliest listed date";
  EXPECT_EQ(Text(kPrevBalance), "-2.00") << "the cleared balance";
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "0.00");
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), "-2.00") << "nothing marked: the previous balance";
  EXPECT_TRUE(RecTool(kToolPrint)->IsEnabled());
  EXPECT_EQ(C(kUncleared)->Selection(), 0);
}

TEST_F(UnclearedList, ProposesTheStatementDateAMonthAfterTheLastReconciliation) {
  // The day is kept where the next month has it and cut to that month's last day otherwise:
  // January 31 gives February 29 in 2024 and 28 in 2023, while April 30 gives May 30, not 31.
  const struct { short y, m, d; const char* proposed; } cases[] = {
      {2024, 1, 31, "02/29/2024"}, {2023, 1, 31, "02/28/2023"}, {2024, 12, 15, "01/15/2025"}, {2024, 4, 30, "05/30/2024"}};
  for (const auto& c : cases) {
    Reconciled(c.y, c.m, c.d);
    // State from the previous round must not reach the next opening, so it is reset here and the
    // window unloaded at the end of the round.
    Rec() = RecState{};
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(kStatementDate), c.proposed) << c.y << "-" << c.m << "-" << c.d;
    FRec().Unload();
  }
}

TEST_F(UnclearedList, ANeverReconciledAccountIsProposedTodayAlsoByAReload) {
  GuiSetClock([] { return GuiDateTime(2026, 6, 15, 12); });
  Write({{2026, 6, 1, "-1000", "Shop"}});
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(kStatementDate), "06/15/2026");
  // Emptied so that the reload has to propose a date again; a date left standing would pass the
  // check below without any proposal.
  C(kStatementDate)->SetText("");
  WinSendMsg(FRec().Handle(), UM_LEDGER_CHANGED, 0, 0);
  WaitLoaded();
  EXPECT_EQ(Text(kStatementDate), "06/15/2026") << "never a date of year 0";
}

TEST_F(UnclearedList, OnlyThisAccountsMarksAndItemsLeaveTheProfileAtTheStart) {
  {
    // The inner scope ends this handle before the window opens the profile. 1.2 and 2.1 each share
    // one number with the pair 1.1, so a clean-up that matched only half of the prefix would
    // remove too much and fail here.
    ProfileHandle rec{String(kRecProfile)};
    const short one = 1;
    for (const char* app : {"1.1.TmpCleared", "1.1.recitems", "1.2.TmpCleared", "1.2.recitems", "2.1.TmpCleared"})
      PrfPutStruct(rec.get(), app, "5", &one, 2, 1);
  }
  ASSERT_EQ(account_, 1);
  ASSERT_TRUE(Open());
  const auto apps = PrfSplitNames(PrfGetApps(Rec().hRecIni));
  EXPECT_EQ(std::vector<String>(apps.begin(), apps.end()),
            (std::vector<String>{"1.2.TmpCleared", "1.2.recitems", "2.1.TmpCleared"}));
}

// A load held at its records by the test, so that messages arrive while it runs.
class HeldLoad : public MatchFixture {
 protected:
  void Hold() {
    held_ = true;
    // Runs on the load's thread while the test's thread changes the flag, hence the atomic. The
    // flag is set before the hook is installed, so the first record reached is already held.
    Hooks().atRecord = [this] {
      while (held_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
  }
  void Release() { held_ = false; }
  std::atomic<bool> held_{false};
};

TEST_F(HeldLoad, ThreeLedgerChangesInOneLoadGiveOneMoreLoadWithEveryMarkBack) {
  Write({{2024, 2, 1, "5000", "Salary"}, {2024, 2, 3, "-1000", "Shop"}, {2024, 2, 5, "-2000", "Rent"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  UnclearedMarkToggle(2, 1);
  std::atomic<int> walked{0};
  held_ = true;
  // Set up by hand instead of through Hold because this hook also counts. The count rises after
  // the wait, so a held record is counted once it is released.
  Hooks().atRecord = [this, &walked] {
    while (held_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++walked;
  };
  WinSendMsg(FRec().Handle(), UM_LEDGER_CHANGED, 0, 0);  // a load, held at its first record
  ASSERT_TRUE(Rec().ThreadUncleared);
  const Thread first = Rec().ThreadUncleared;
  for (int i = 0; i < 3; ++i) WinSendMsg(FRec().Handle(), UM_LEDGER_CHANGED, 0, 0);
  EXPECT_EQ(Rec().ThreadUncleared, first) << "no second load while one runs";
  Release();
  WaitLoaded();
  // One load per message would have walked 1 + 9 records; the three messages are merged into a
  // single reload, which makes 4.
  EXPECT_EQ(walked.load(), 1 + 3) << "the stopped load's one record, then one whole load of three";
  pmtest::ProcessEvents(0);
  EXPECT_FALSE(Rec().ThreadUncleared);
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(MarkOf(0), 1);
  EXPECT_EQ(MarkOf(1), 0);
  EXPECT_EQ(MarkOf(2), 1);
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "50.00");
  EXPECT_EQ(RecTool(kMarkedDebits)->GetText().str(), "20.00");
}

TEST_F(HeldLoad, ACloseDuringALoadIsRefusedThenDoneWhenItEnds) {
  Write({{2024, 2, 1, "5000", "Salary"}});
  ASSERT_TRUE(Open());
  Hold();
  WinSendMsg(FRec().Handle(), UM_LEDGER_CHANGED, 0, 0);
  ASSERT_TRUE(Rec().ThreadUncleared);
  WinSendMsg(FRec().Handle(), WM_CLOSE, 0, 0);
  // An open profile handle stands for an open window here, and its return to 0 below for the
  // finished close.
  EXPECT_NE(Rec().hRecIni, 0u) << "the window stays while the load runs";
  Release();
  ASSERT_TRUE(pmtest::WaitFor([] { return Rec().hRecIni == 0; }, 10000)) << "closed when the load ended";
}

TEST_F(HeldLoad, CompletingDoesNothingWhileALoadRuns) {
  const auto h = Write({{2024, 2, 1, "5000", "Salary"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  // The marked 50.00 equals the new balance, so the account balances and the running load is the
  // one thing left to hold completion back.
  C(kNewBalance)->SetText("50.00");
  Hold();
  WinSendMsg(FRec().Handle(), UM_LEDGER_CHANGED, 0, 0);
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdReconcile, 0), 0);
  Release();
  WaitLoaded();
  EXPECT_EQ(Stored(h[0]).bCleared, 0);
  EXPECT_EQ(StoredAccount().sReconYear, 0);
}

}  // namespace
}  // namespace match_test
