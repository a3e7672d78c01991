// Closing the reconcile window with work in it, and the keys a user presses by habit, given
// as key events: Escape, Records > Close and the title bar's close ask whether the marks and
// the credit/debit items are kept for the next reconciliation (Yes keeps them, No drops
// them, Cancel keeps the window); the cleared balance is one figure after completing and
// at the next start; the accelerators work at once after a menu closed by Escape.
#include <QApplication>
#include <atomic>
#include <chrono>
#include <thread>

#include "match/tests/MatchFixture.h"

namespace match_test {
namespace {

class Closing : public MatchFixture {
 protected:
  static HWND Frame() { return FRec().Handle(); }
  static void Key(USHORT vk, USHORT mods = 0) {
    ASSERT_TRUE(pmtest::SendKey(Frame(), kUncleared, vk, mods));
    pmtest::ProcessEvents(10);
  }
  static void Char(char c, USHORT mods) {
    ASSERT_TRUE(pmtest::SendChar(Frame(), kUncleared, c, mods));
    pmtest::ProcessEvents(10);
  }
  // The window as the program ends it once dismissed, and its next start.
  bool Reopen() {
    WaitLoaded();
    FRec().Unload();
    Rec() = RecState{};
    return Open();
  }
  static bool Closed() { return Rec().hRecIni == 0; }
  static std::vector<std::string> Asked() {
    std::vector<std::string> out;
    for (const auto& b : pmtest::MessageBoxes()) out.push_back(b.text);
    return out;
  }
};

std::string Keep() { return StrFromTable(572).str(); }

TEST_F(Closing, EscapeWithATickAsksAndTheAnswerDecidesWhatTheNextStartShows) {
  struct Case {
    const char* name;
    USHORT answer;
    bool closed;
    short markNext;         // the first line's mark at the next start
    LONG itemsNext;         // credit/debit items listed then
    const char* creditsNext, *clearedNext;  // the panels then
  };
  // Salary 50.00 marked, a charge of 4.50 as a debit item, the previous balance 10.00.
  const Case cases[] = {
      {"Yes keeps them", MBID_YES, true, 1, 1, "50.00", "55.50"},
      {"No drops them", MBID_NO, true, 0, 0, "0.00", "10.00"},
      {"Cancel keeps the window", MBID_CANCEL, false, 1, 1, "50.00", "55.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rec() = RecState{};
    if (FRec().Handle()) FRec().Unload();
    account_ = programs_testing::MakeAccounts({{"Current"}}).back();
    Write({{2024, 2, 1, "1000", "Opening", 1}, {2024, 3, 1, "5000", "Salary"}, {2024, 3, 2, "-1000", "Shop"}});
    ASSERT_TRUE(Open());
    Key(VK_ENTER);  // ticks the selected first line, Salary
    ASSERT_EQ(MarkOf(0), 1);
    AddItem(1, "450", true, "Charge");
    ClearedBalanceRefresh();  // as the item dialog's Add does
    pmtest::ClearMessageBoxes();
    pmtest::QueueMessageBoxAnswer(c.answer);
    Key(VK_ESC);
    EXPECT_EQ(Asked(), std::vector<std::string>{Keep()});
    EXPECT_EQ(Closed(), c.closed);
    if (c.closed) {
      ASSERT_TRUE(Reopen());
    }
    EXPECT_EQ(MarkOf(0), c.markNext);
    EXPECT_EQ(MarkOf(1), 0);
    EXPECT_EQ(C(kItems)->ItemCount(), c.itemsNext);
    EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), c.creditsNext);
    EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), c.clearedNext);
  }
}

// The keep counts for one start: the start after it drops what that one did not keep.
TEST_F(Closing, AKeepServesTheNextStartOnly) {
  Write({{2024, 3, 1, "5000", "Salary"}});
  ASSERT_TRUE(Open());
  Key(VK_ENTER);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Key(VK_ESC);
  ASSERT_TRUE(Reopen());
  ASSERT_EQ(MarkOf(0), 1);
  FRec().Unload();  // ended without a close (the program stopped)
  Rec() = RecState{};
  ASSERT_TRUE(Open());
  EXPECT_EQ(MarkOf(0), 0);
}

// While a load runs the lines are not back yet: the marks saved before it are what is kept.
TEST_F(Closing, AKeepAskedDuringALoadIsWrittenWhenTheLoadEndsAndTheWindowCloses) {
  Write({{2024, 3, 1, "5000", "Salary"}, {2024, 3, 2, "-1000", "Shop"}});
  ASSERT_TRUE(Open());
  Key(VK_DOWN);  // selecting Shop ticks it, as a click does
  ASSERT_EQ(MarkOf(0), 0);
  ASSERT_EQ(MarkOf(1), 1);
  std::atomic<bool> held{true};
  Hooks().atRecord = [&held] {
    while (held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  WinSendMsg(Frame(), UM_LEDGER_CHANGED, 0, 0);
  ASSERT_TRUE(Rec().ThreadUncleared);
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  WinSendMsg(Frame(), WM_CLOSE, 0, 0);
  EXPECT_EQ(Asked(), std::vector<std::string>{Keep()}) << "the saved marks are work to keep";
  EXPECT_FALSE(Closed()) << "the window waits for the load";
  held = false;
  ASSERT_TRUE(pmtest::WaitFor([] { return Closed(); }, 10000));
  Hooks() = RecHooks{};
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(MarkOf(0), 0);
  EXPECT_EQ(MarkOf(1), 1);
}

TEST_F(Closing, EveryWayOfClosingAsksOnlyWhenThereIsWorkToKeep) {
  struct Way {
    const char* name;
    std::function<void()> close;
  };
  const Way ways[] = {
      {"Escape", [] { Key(VK_ESC); }},
      {"Records > Close", [] { ASSERT_TRUE(pmtest::ChooseMenuItem(Frame(), kCmdClose)); pmtest::ProcessEvents(10); }},
      {"the title bar", [] { WinSendMsg(Frame(), WM_CLOSE, 0, 0); }},
  };
  struct Work {
    const char* name;
    bool tick, item;
  };
  const Work works[] = {{"nothing", false, false}, {"a tick", true, false}, {"an item", false, true}};
  Write({{2024, 3, 1, "5000", "Salary"}});
  for (const Way& w : ways)
    for (const Work& k : works) {
      SCOPED_TRACE(std::string(w.name) + " with " + k.name);
      if (FRec().Handle()) FRec().Unload();
      Rec() = RecState{};
      ASSERT_TRUE(Open());
      if (k.tick) Key(VK_ENTER);
      if (k.item) AddItem(1, "450", true);
      pmtest::ClearMessageBoxes();
      if (k.tick || k.item) pmtest::QueueMessageBoxAnswer(MBID_NO);
      w.close();
      EXPECT_EQ(Asked().size(), k.tick || k.item ? 1u : 0u);
      EXPECT_TRUE(Closed());
    }
}

// Right after completing and at the next start the cleared balance is the previous balance
// (the cleared records) and nothing else: one figure for one state.
TEST_F(Closing, TheClearedBalanceAfterCompletingIsTheOneTheNextStartShows) {
  Write({{2024, 2, 1, "173735", "Opening", 1}, {2024, 3, 1, "10000", "Salary"}, {2024, 3, 2, "-1000", "Shop"}});
  const std::string cleared = ScaledToDollar(Scaled(173735 + 10000), 1).str();
  ASSERT_EQ(cleared, "1,837.35");
  ASSERT_TRUE(Open());
  Key(VK_ENTER);  // Salary
  Key(VK_DOWN);   // Shop, ticked by its selection
  WinSendMsg(Frame(), UM_LEDGER_CHANGED, 0, 0);  // both marks saved, and back after the load
  WaitLoaded();
  ASSERT_EQ(MarkOf(1), 1);
  Key(VK_DOWN);   // Shop unticked
  ASSERT_EQ(MarkOf(0), 1);
  ASSERT_EQ(MarkOf(1), 0);
  C(kStatementDate)->SetText("03/31/2024");
  C(kNewBalance)->SetText(cleared.c_str());
  pmtest::ClearMessageBoxes();
  Char('r', KC_CTRL);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "the balances agree";
  WaitLoaded();
  EXPECT_EQ(Lines().size(), 1u) << "the cleared line left the list";
  EXPECT_EQ(Text(kPrevBalance), cleared);
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), cleared);
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "0.00");
  EXPECT_EQ(MarkOf(0), 0) << "Shop, not marked again from the save before the load";
  Key(VK_ESC);
  EXPECT_TRUE(Closed()) << "nothing left to keep: no question";
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(Text(kPrevBalance), cleared);
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), cleared);
}

TEST_F(Closing, AcceleratorsWorkAtOnceAfterAMenuClosedByEscape) {
  Write({{2024, 3, 1, "5000", "Salary"}, {2024, 3, 2, "-1000", "Shop"}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(pmtest::ClickMenuBar(Frame(), 0));  // Records
  pmtest::ProcessEvents(10);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the Records menu dropped";
  ASSERT_TRUE(pmtest::TypeKey(VK_ESC));
  pmtest::ProcessEvents(10);
  EXPECT_FALSE(Closed()) << "the Escape closed the menu, not the window";
  ASSERT_TRUE(pmtest::TypeChar('/', KC_CTRL));  // Mark all
  pmtest::ProcessEvents(10);
  EXPECT_EQ(MarkOf(0), 1);
  EXPECT_EQ(MarkOf(1), 1);
  pmtest::QueueMessageBoxAnswer(MBID_CANCEL);
  ASSERT_TRUE(pmtest::TypeKey(VK_ESC));
  pmtest::ProcessEvents(10);
  EXPECT_EQ(Asked(), std::vector<std::string>{Keep()}) << "the next Escape is the window's, and asks";
  EXPECT_FALSE(Closed());
}

}  // namespace
}  // namespace match_test
