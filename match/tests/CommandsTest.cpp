// The reconcile window's commands: what the menus offer, deleting and voiding the selected
// records, Edit and the hand-over of the records, Print, the statement date's keys and
// calendar, and the calculators beside the balances.
#include "match/tests/MatchFixture.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/RecordDelete.h"
#include "store/RecordWrite.h"

namespace match_test {
namespace {

// Drives the window as its menus would. Messages go by WinSendMsg, which returns only after the
// window has handled them, so a test can check the store and the controls on the next line. Calls
// that leave the window, such as the entry window, the report or the calendar, are caught by
// replacing entries of Services().
class Commands : public MatchFixture {
 protected:
  static void Command(USHORT id) { WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(id, 0), 0); }
  // TRUE makes the query search the submenus too, where the commands sit. The reply holds only the
  // bits asked for, so zero means the disabled bit is not set.
  static bool MenuEnabled(USHORT id) {
    const HWND menu = WinWindowFromID(FRec().Handle(), FID_MENU);
    return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(MIA_DISABLED)) == 0;
  }
  // WM_INITMENU is what a menu sends when it is about to open; sending it first lets the window
  // refresh the items, so the states read are those a user would see. The result follows the order
  // of the id list below, and expected vectors must be written in that order.
  static std::vector<USHORT> Disabled() {
    WinSendMsg(FRec().Handle(), WM_INITMENU, MPFROM2SHORT(kMenuOptions, 0), 0);
    WinSendMsg(FRec().Handle(), WM_INITMENU, MPFROM2SHORT(kMenuUtilities, 0), 0);
    std::vector<USHORT> off;
    for (USHORT id : {kCmdEdit, kCmdDelete, kCmdVoid, kCmdMarkAll, kCmdMarkNone, kCmdGraphs, kCmdPrint})
      if (!MenuEnabled(id)) off.push_back(id);
    return off;
  }
  static void SelectAll() {
    for (LONG i = 0; i < C(kUncleared)->ItemCount(); ++i) C(kUncleared)->Select(i);
  }
};

TEST_F(Commands, TheMenusOfferWhatTheListAllows) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Disabled(), (std::vector<USHORT>{kCmdEdit, kCmdDelete, kCmdVoid, kCmdMarkAll, kCmdMarkNone, kCmdGraphs,
                                             kCmdPrint})) << "an empty list";
  FRec().Unload();
  Write({{2024, 3, 1, "1000", "Shop"}});
  Rec() = RecState{};
  ASSERT_TRUE(Open());
  // A load leaves the first line selected, so the state with lines but no selection has to be made
  // by hand.
  C(kUncleared)->DeselectAll();
  EXPECT_EQ(Disabled(), (std::vector<USHORT>{kCmdEdit, kCmdDelete, kCmdVoid})) << "lines, none selected";
  C(kUncleared)->Select(0);
  EXPECT_TRUE(Disabled().empty()) << "a line selected";
}

struct Calls {
  std::vector<std::pair<std::int32_t, short>> deletes;  // handle, mode
  std::vector<std::string> sums;                        // from-dates
  int failAt = 0;                                       // the call that fails (1 = first), 0 none
};

// The records are written as March, February, April but listed by date, so the calls should run
// h[1], h[0], h[2]. In the round with failAt 2 the March delete fails: February is already
// deleted, March is untouched and April is not tried.
TEST_F(Commands, DeletingTheSelectedRecordsTotalsOnceFromTheEarliest) {
  for (int failAt : {0, 2}) {
    const auto h = Write({{2024, 3, 5, "-500", "March"}, {2024, 2, 1, "-100", "February"}, {2024, 4, 20, "-900", "April"}});
    Rec() = RecState{};
    ASSERT_TRUE(Open());
    // Shared ownership keeps the log alive for as long as the replaced services hold it, even if a
    // failed ASSERT leaves the test early.
    auto calls = std::make_shared<Calls>();
    calls->failAt = failAt;
    Services().recordDelete = [calls](short f, AInfo* i, ProfileCache p, short card, _REC* r, short mode) {
      calls->deletes.push_back({r->lhRec, mode});
      // The call is logged before this check, so the count includes the current one: failAt 2
      // matches on the second call, and 0 matches none. Returning here skips the real delete,
      // which leaves that record as it was.
      if (static_cast<int>(calls->deletes.size()) == calls->failAt) return static_cast<short>(-32);
      return RecordDelete(f, i, p, card, r, mode);
    };
    // Logs the date the totalling starts from, without zero padding, then runs the real sum so the
    // stored balances still follow.
    Services().accountSum = [calls](short f, AInfo* i, ProfileCache p, short card, _REC* r) {
      calls->sums.push_back(std::to_string(r->sYear) + "-" + std::to_string(r->sMonth) + "-" + std::to_string(r->sDay));
      return AccountSum(f, i, p, card, r);
    };
    SelectAll();
    pmtest::ClearMessageBoxes();
    Command(kCmdDelete);
    if (failAt == 0) {
      ASSERT_EQ(calls->deletes.size(), 3u);
      for (const auto& d : calls->deletes) EXPECT_EQ(d.second, 1);
      EXPECT_EQ(calls->deletes[0].first, h[1]) << "in the list's order";
      EXPECT_TRUE(pmtest::MessageBoxes().empty());
      for (auto handle : h) EXPECT_EQ(Stored(handle).bDeleted, 1);
    } else {
      EXPECT_EQ(calls->deletes.size(), 2u) << "the third is left";
      ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
      EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(kTextRecordNotWritten).str());
      EXPECT_EQ(Stored(h[1]).bDeleted, 1);
      EXPECT_EQ(Stored(h[0]).bDeleted, 0);
      EXPECT_EQ(Stored(h[2]).bDeleted, 0);
    }
    // One entry in both rounds: February 1 is the earliest deleted record whether or not a later
    // delete fails, and the balances after it need totalling even when the command stops halfway.
    // A sum per record would show up as extra entries.
    EXPECT_EQ(calls->sums, (std::vector<std::string>{"2024-2-1"})) << "fail at " << failAt;
    EXPECT_EQ(C(kUncleared)->ItemCount(), 3) << "the list waits for the book's reload";
    FRec().Unload();
    Services() = RecServicesReal();  // the next round's records are new; these are gone
  }
}

TEST_F(Commands, VoidingWritesTheRecordsVoidedAndTheBalanceFollows) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}, {2024, 3, 5, "-2500", "Shop"}, {2024, 3, 9, "-500", "Cafe"}});
  ASSERT_TRUE(Open());
  // Without this the line selected by the load would be voided along with the Shop line.
  C(kUncleared)->DeselectAll();
  C(kUncleared)->Select(1);
  Command(kCmdVoid);
  EXPECT_EQ(Stored(h[1]).bVoid, 1);
  EXPECT_EQ(Stored(h[0]).bVoid, 0);
  // 10000 - 500 = 9500, where counting Shop would give 7000. The last record's running balance
  // shows that the records after the voided one were totalled again; the next check covers the
  // account's own ending balance.
  EXPECT_EQ(GuiStrTrim(RecText(Stored(h[2]).szBalance)).str(), "9500") << "the voided amount no longer counts";
  EXPECT_EQ(Rec().CurAccount.iEnd, Scaled(9500));
}

// Edit works in two steps. The command opens the entry window and sets bEditPending; the records
// go over only when UM_ENTRY_READY arrives, which also ends the pending state. A ready message
// with no edit pending must hand over nothing.
TEST_F(Commands, EditHandsTheSelectedRecordsToTheEntryWindowWhenItIsReady) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}, {2024, 3, 5, "-2500", "Shop"}, {2024, 3, 9, "-500", "Cafe"}});
  ASSERT_TRUE(Open());
  std::vector<std::string> invoked;
  std::vector<std::int32_t> handed;
  Services().transInvoke = [&](short card, short account, short mode, const String& font, _WINDOW* owner,
                               std::int32_t help, std::int32_t caller) {
    // Owner and caller are reduced to words, so the whole call compares as one string and a
    // mismatch reads plainly.
    invoked.push_back(std::to_string(card) + " " + std::to_string(account) + " " + std::to_string(mode) + " " +
                      font.str() + " " + (owner == &FRec() ? "FRec" : "?") + " " + std::to_string(help) + " " +
                      (caller == static_cast<std::int32_t>(FRec().Handle()) ? "frame" : "?"));
    return static_cast<short>(0);
  };
  Services().receiveEdit = [&](short, short, std::int32_t record) {
    handed.push_back(record);
    return static_cast<short>(0);
  };
  EXPECT_EQ(WinSendMsg(FRec().Handle(), UM_ENTRY_READY, 0, 0), 0u);
  EXPECT_TRUE(handed.empty()) << "no edit pending";
  C(kUncleared)->DeselectAll();
  C(kUncleared)->Select(0);
  C(kUncleared)->Select(2);
  Command(kCmdEdit);
  ASSERT_EQ(invoked.size(), 1u);
  // The entry window gets the reconcile window's help instance.
  ASSERT_NE(Rec().hwndHelp, 0);
  EXPECT_EQ(invoked[0], "1 " + std::to_string(account_) + " 1 " + GuiGetFont(&FRec()).str() + " FRec " +
                            std::to_string(Rec().hwndHelp) + " frame");
  EXPECT_EQ(Rec().bEditPending, 1);
  EXPECT_EQ(WinSendMsg(FRec().Handle(), UM_ENTRY_READY, 0, 0), 0u);
  EXPECT_EQ(handed, (std::vector<std::int32_t>{h[0], h[2]}));
  EXPECT_EQ(Rec().bEditPending, 0);
  // A refused hand-over stops there; the pending edit ends all the same.
  handed.clear();
  // A nonzero return is the refusal. The handle is logged first, so the refused record still
  // appears in the list.
  Services().receiveEdit = [&](short, short, std::int32_t record) {
    handed.push_back(record);
    return static_cast<short>(1);
  };
  Command(kCmdEdit);
  WinSendMsg(FRec().Handle(), UM_ENTRY_READY, 0, 0);
  EXPECT_EQ(handed, (std::vector<std::int32_t>{h[0]}));
  EXPECT_EQ(Rec().bEditPending, 0);
}

// The menu command and the toolbar button must lead to the same report call, hence the same
// expected string twice.
TEST_F(Commands, PrintRunsTheUnreconciledReport) {
  Write({{2024, 3, 1, "10000", "Salary"}});
  ASSERT_TRUE(Open());
  std::vector<std::string> reports;
  Services().report = [&](short card, short account, short type, const String& font, std::int32_t help) {
    reports.push_back(std::to_string(card) + " " + std::to_string(account) + " " + std::to_string(type) + " " +
                      font.str() + " " + std::to_string(help));
  };
  Command(kCmdPrint);
  pmtest::Click(WinWindowFromID(FRec().Handle(), kToolBar), kToolPrint);
  // The toolbar click posts its command instead of sending it, so the queue has to run before the
  // second report is logged.
  pmtest::ProcessEvents(0);
  ASSERT_NE(Rec().hwndHelp, 0);
  const std::string expected =
      "1 " + std::to_string(account_) + " 3 " + GuiGetFont(&FRec()).str() + " " + std::to_string(Rec().hwndHelp);
  EXPECT_EQ(reports, (std::vector<std::string>{expected, expected}));
}

TEST_F(Commands, UpAndDownStepTheStatementDate) {
  ASSERT_TRUE(Open());
  const HWND frame = FRec().Handle();
  // Up adds a day and Down takes one off, carried across month ends: March 1 steps back to
  // February 29 in 2024 and to February 28 in 2023. With Alt held the key leaves the date alone.
  const struct { const char* date; USHORT vk; USHORT mods; const char* after; } cases[] = {
      {"01/31/2024", VK_UP, 0, "02/01/2024"}, {"03/01/2024", VK_DOWN, 0, "02/29/2024"},
      {"03/01/2023", VK_DOWN, 0, "02/28/2023"}, {"01/31/2024", VK_UP, KC_ALT, "01/31/2024"}};
  for (const auto& c : cases) {
    C(kStatementDate)->SetText(c.date);
    pmtest::SendKey(frame, kStatementDate, c.vk, c.mods);
    pmtest::ProcessEvents(0);
    EXPECT_EQ(Text(kStatementDate), c.after) << c.date << (c.mods ? " with Alt" : "");
  }
  C(kStatementDate)->SetText("01/31/2024");
  pmtest::SendKey(frame, kNewBalance, VK_UP);
  pmtest::ProcessEvents(0);
  EXPECT_EQ(Text(kStatementDate), "01/31/2024") << "another field had the focus";
}

TEST_F(Commands, TheCalendarButtonPutsThePickedDateAndRecalculates) {
  Write({{2024, 3, 1, "10000", "Salary"}, {2024, 3, 20, "-2500", "Shop"}});
  ASSERT_TRUE(Open());
  std::vector<std::string> started;
  // The three pointers carry the starting date in and the picked date out, so the start is logged
  // before it is overwritten. A field that does not read as a date starts the picker from zeros.
  Services().pickDate = [&](_WINDOW*, short* y, short* m, short* d, std::int32_t) {
    started.push_back(std::to_string(*y) + "-" + std::to_string(*m) + "-" + std::to_string(*d));
    *y = 2024, *m = 3, *d = 10;
  };
  C(kStatementDate)->SetText("not a date");
  Command(kDateButton);
  EXPECT_EQ(started, (std::vector<std::string>{"0-0-0"}));
  EXPECT_EQ(Text(kStatementDate), "03/10/2024");
  // Only Salary lies on or before March 10, giving 100.00; counting the March 20 record as well
  // would give 75.00.
  EXPECT_EQ(Text(kNewBalance), "100.00") << "recalculated on the picked date";
}

TEST_F(Commands, ACalculatorsEmptyResultLeavesTheBalances) {
  ASSERT_TRUE(Open());
  C(kPrevBalance)->SetText("10.00");
  C(kNewBalance)->SetText("20.00");
  String result("");
  // The result is captured by reference, so assigning to it later changes what the next calculator
  // command returns without replacing the service again.
  Services().calculate = [&](_WINDOW* owner) {
    EXPECT_EQ(owner, &FRec());
    return result;
  };
  Command(kPrevCalc);
  Command(kNewCalc);
  EXPECT_EQ(Text(kPrevBalance), "10.00");
  EXPECT_EQ(Text(kNewBalance), "20.00");
  result = String("12.34");
  Command(kPrevCalc);
  EXPECT_EQ(Text(kPrevBalance), "12.34");
  result = String("56.78");
  Command(kNewCalc);
  EXPECT_EQ(Text(kNewBalance), "56.78");
}

}  // namespace
}  // namespace match_test
