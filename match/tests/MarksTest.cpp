// Marks on the uncleared lines, the totals in panels 3025 and 3026 and the balanced signal.
#include "match/tests/MatchFixture.h"
#include "platform/dos/Tone.h"

namespace match_test {
namespace {

// Marks lines singly or all at once and follows the amounts into the credit and debit totals, the
// cleared balance and the tones that announce a balanced account. The cleared balance is the
// previous balance plus marked credits and credit items, less marked debits and debit items.
// Totals are kept in shared state that outlives a single mark, so a test calling the adding
// function directly has to zero them first.
class Marks : public MatchFixture {};

TEST_F(Marks, MarkAllSplitsTheAmountsAtOneMainUnit) {
  Write({{2024, 2, 1, "10000", "Salary"}, {2024, 2, 2, "-4000", "Shop"}, {2024, 2, 3, "50", "Interest"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(1, 1);  // one already marked: counted once
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdMarkAll, 0), 0);
  for (SHORT i = 0; i < 3; ++i) EXPECT_EQ(MarkOf(i), 1) << i;
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "100.00");
  // The interest of 0.50 is too small for the credits and lessens the debits instead: -40.00 +
  // 0.50 = -39.50. The panel shows this without its sign, while the stored total stays negative.
  EXPECT_EQ(RecTool(kMarkedDebits)->GetText().str(), "39.50");
  EXPECT_EQ(Rec().iMarkedDebits, Scaled(-3950));
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdMarkNone, 0), 0);
  for (SHORT i = 0; i < 3; ++i) EXPECT_EQ(MarkOf(i), 0) << i;
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), "0.00");
}

// With every mark taken off, the cleared balance is the previous balance and the items.
TEST_F(Marks, MarkNoneLeavesThePreviousBalanceAndTheItems) {
  Write({{2024, 2, 1, "10000", "Salary"}, {2024, 2, 2, "-4000", "Shop"}});
  ASSERT_TRUE(Open());
  C(kPrevBalance)->SetText("250.00");
  AddItem(1, "1200", false, "Interest");
  AddItem(2, "300", true, "Charge");
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdMarkAll, 0), 0);
  // 250.00 + (100.00 + 12.00) - (40.00 + 3.00) = 319.00. With the marks gone the items still
  // count: 250.00 + 12.00 - 3.00 = 259.00.
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), "319.00");
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "112.00") << "the marked line and the credit item";
  EXPECT_EQ(RecTool(kMarkedDebits)->GetText().str(), "43.00");
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdMarkNone, 0), 0);
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "12.00") << "the items alone";
  EXPECT_EQ(RecTool(kMarkedDebits)->GetText().str(), "3.00");
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), "259.00");
}

TEST_F(Marks, SmallCreditsCountWithTheDebits) {
  // The limit itself belongs to the debits: 100 hundredths is not yet a credit, 101 is.
  const struct { const char* amount; bool credit; } cases[] = {{"50", false}, {"75", false}, {"100", false}, {"101", true}};
  for (const auto& c : cases) {
    Rec().iMarkedCredits = Scaled(), Rec().iMarkedDebits = Scaled();
    MarkedAdd(GuiVal(c.amount), 1);
    EXPECT_EQ(Rec().iMarkedCredits != Scaled(), c.credit) << c.amount;
  }
}

TEST_F(Marks, AMarkThatBalancesSoundsTheTwoTonesNeverDuringALoad) {
  Write({{2024, 2, 1, "10000", "Salary"}, {2024, 2, 2, "-4000", "Shop"}});
  ASSERT_TRUE(Open());
  C(kNewBalance)->SetText("60.00");
  dos::ToneRecorder tones;
  // 100.00 alone misses the new balance of 60.00, so this mark is silent; the shop's -40.00 then
  // meets it.
  UnclearedMarkToggle(0, 1);
  EXPECT_TRUE(tones.take().empty());
  UnclearedMarkToggle(1, 1);
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), "60.00");
  EXPECT_EQ(tones.take(), (std::vector<dos::Tone>{{1300, 100}, {1100, 100}}));
  // The same call takes the mark off again, back to 100.00, so that the next toggle balances once
  // more and only the load can keep it quiet.
  UnclearedMarkToggle(1, 1);
  EXPECT_TRUE(tones.take().empty());
  Rec().ThreadUncleared = GuiCreateThread([] {}, 0, nullptr);  // a load, as the toggle sees it
  UnclearedMarkToggle(1, 1);
  EXPECT_TRUE(tones.take().empty());
  // Taken away again so that nothing afterwards sees a load running.
  Rec().ThreadUncleared = Thread();
}

TEST_F(Marks, TheSortThatIsCheckedDoesNothingAnotherKeepsEveryMark) {
  Write({{2024, 2, 1, "10000", "Zebra"}, {2024, 2, 2, "-4000", "Apple"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdSortPayee, 0), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Apple\t", 0), 0u) << lines[0];
  EXPECT_EQ(MarkOf(1), 1) << "Zebra keeps its mark";
  EXPECT_EQ(MarkOf(0), 0);
}

}  // namespace
}  // namespace match_test
