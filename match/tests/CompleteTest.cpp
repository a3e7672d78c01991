// Completing a reconciliation: the items written as cleared records, the marked records
// cleared, the account's date, the desk told, the next statement date; the question when
// the balances differ, and the refusals that change nothing.
#include "match/tests/MatchFixture.h"
#include "store/RecordLists.h"

namespace match_test {
namespace {

class Completing : public MatchFixture {
 protected:
  void Reconcile() { WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdReconcile, 0), 0); }
  std::vector<_REC> All() {
    std::vector<_REC> out;
    AccountSet set(kCard, account_);
    _REC r;
    r.hAccount = account_;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0) out.push_back(r);
    return out;
  }
};

TEST_F(Completing, ItemsBecomeClearedRecordsAndTheDeskIsTold) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}, {2024, 3, 2, "-1000", "Shop"}});
  testing_support::ChildProcess desk(testing_support::TestProgram("match_listener"),
                                     {"QD [" + StrFromTable(19).str() + "]"});
  ASSERT_EQ(desk.readLine().rfind("ready ", 0), 0u);
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  AddItem(1, "2500", false, "Interest");
  AddItem(2, "450", true, "Charge");
  C(kStatementDate)->SetText("03/31/2024");
  C(kNewBalance)->SetText("120.50");
  pmtest::ClearMessageBoxes();
  Reconcile();
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "equal balances ask nothing";
  const auto all = All();
  std::vector<std::string> amounts;
  for (const _REC& r : all)
    if (r.sYear == 2024 && r.sMonth == 3 && r.sDay == 31 && r.bCleared) amounts.push_back(GuiStrTrim(RecText(r.szAmount)).str());
  EXPECT_EQ(amounts, (std::vector<std::string>{"2500", "-450"}));
  EXPECT_EQ(Stored(h[0]).bCleared, 1);
  EXPECT_EQ(Stored(h[1]).bCleared, 0);
  EXPECT_EQ(C(kItems)->ItemCount(), 0);
  EXPECT_TRUE(PrfKeyNames(Rec().hRecIni, RecApplication(kItemsSuffix)).empty());
  const _ACCOUNT a = StoredAccount();
  EXPECT_EQ(a.sReconYear, 2024);
  EXPECT_EQ(a.sReconMonth, 3);
  EXPECT_EQ(a.sReconDay, 31);
  EXPECT_EQ(Text(kStatementDate), "04/30/2024");
  // The desk is told by a posted message, which reaches the listener in its own time: its
  // line is read before its input is closed, or the end could overtake the message.
  const std::string line = desk.readLine();
  desk.closeStdin();
  char expected[64];
  std::snprintf(expected, sizeof expected, "0x1018 0x%08x 0", (account_ << 16) | kCard);
  EXPECT_EQ(line, expected);
  desk.wait();
}

TEST_F(Completing, ADifferenceIsAskedAndNoChangesNothing) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  C(kStatementDate)->SetText("03/31/2024");
  C(kNewBalance)->SetText("100.01");
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Reconcile();
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StrFromTable(502).str() + "\n\nDifference: 0.01");
  EXPECT_EQ(Stored(h[0]).bCleared, 0);
  EXPECT_EQ(StoredAccount().sReconYear, 0);
  EXPECT_EQ(Text(kStatementDate), "03/31/2024");
}

TEST_F(Completing, AStatementDateThatIsNoDateIsRefusedBeforeAnyWrite) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  AddItem(1, "2500", false);
  C(kStatementDate)->SetText("not a date");
  pmtest::ClearMessageBoxes();
  Reconcile();
  EXPECT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(Stored(h[0]).bCleared, 0);
  EXPECT_EQ(All().size(), 1u) << "no item written";
  EXPECT_EQ(C(kItems)->ItemCount(), 1);
  EXPECT_EQ(StoredAccount().sReconYear, 0);
}

}  // namespace
}  // namespace match_test
