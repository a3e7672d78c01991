// Completing a reconciliation: the items written as cleared records, the marked records
// cleared, the account's date, the desk told, the next statement date; the question when
// the balances differ, and the refusals that change nothing.
#include "common/Amounts.h"
#include "match/tests/MatchFixture.h"
#include <filesystem>
#include <set>

#include "platform/testing/ChildProcess.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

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
  testing_support::ChildProcess desk(testing_support::TestProgram("stand_in_book"),
                                     Listener("QD [" + StrFromTable(19).str() + "]"));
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

// A statement balance the national settings do not read reconciles nothing, with its reason
// ("100.0.1", "1,00,00"), rather than be read as another balance.
TEST_F(Completing, AStatementBalanceThatDoesNotReadReconcilesNothing) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  C(kStatementDate)->SetText("03/31/2024");
  for (const char* typed : {"100.0.1", "1,00,00"}) {
    C(kNewBalance)->SetText(typed);
    pmtest::ClearMessageBoxes();
    Reconcile();
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << typed;
    EXPECT_EQ(boxes[0].text, AmountTypedRefusal(String(typed), AmountTypedCheck(String(typed))).str()) << typed;
    EXPECT_EQ(Stored(h[0]).bCleared, 0) << typed;
    EXPECT_EQ(StoredAccount().sReconYear, 0) << typed;
    EXPECT_EQ(Text(kNewBalance), typed) << typed;
  }
  C(kNewBalance)->SetText("100.00");
  Reconcile();
  EXPECT_EQ(Stored(h[0]).bCleared, 1) << "read as typed, it reconciles";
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

// A statement date is refused before any write unless the calendar has that day; the last
// day of February passes, the days after it do not.
TEST_F(Completing, AStatementDateTheCalendarDoesNotHaveIsRefused) {
  const auto h = Write({{2024, 3, 1, "10000", "Salary"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  for (const char* date : {"02/31/2027", "02/29/2027", "13/01/2027", "00/10/2027", "04/31/2027", "01/00/2027"}) {
    C(kStatementDate)->SetText(date);
    C(kNewBalance)->SetText(RecTool(kClearedBalance)->GetText());
    pmtest::ClearMessageBoxes();
    Reconcile();
    EXPECT_EQ(pmtest::MessageBoxes().size(), 1u) << date;
    EXPECT_EQ(Stored(h[0]).bCleared, 0) << date;
    EXPECT_EQ(StoredAccount().sReconYear, 0) << date;
    EXPECT_EQ(All().size(), 1u) << date;
  }
  C(kStatementDate)->SetText("02/28/2027");
  C(kNewBalance)->SetText(RecTool(kClearedBalance)->GetText());
  pmtest::ClearMessageBoxes();
  Reconcile();
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(Stored(h[0]).bCleared, 1);
  EXPECT_EQ(StoredAccount().sReconMonth, 2);
  EXPECT_EQ(StoredAccount().sReconDay, 28);
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

// Completing stopped before each of its writes in turn, then the reconcile window started
// again (as the next start after a stop): the account holds what it held before or what an
// unstopped completion leaves, its date stored with its records; the user's retry of the
// statement then leaves exactly that, no charge written twice.
class CompletingStopped : public MatchFixture {
 protected:
  std::string Snap() {
    std::multiset<std::string> out;
    {
      AccountSet set(kCard, account_);
      _REC r;
      r.hAccount = account_;
      short started = 0;
      while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0)
        out.insert(std::to_string(r.sYear) + "-" + std::to_string(r.sMonth) + "-" + std::to_string(r.sDay) + " " +
                   GuiStrTrim(RecText(r.szPayee)).str() + " " + GuiStrTrim(RecText(r.szAmount)).str() +
                   (r.bCleared ? " cleared" : "") + " balance " + GuiStrTrim(RecText(r.szBalance)).str());
    }
    const _ACCOUNT a = StoredAccount();
    out.insert("reconciled " + std::to_string(a.sReconYear) + "-" + std::to_string(a.sReconMonth) + "-" +
               std::to_string(a.sReconDay) + " ending " + a.iEnd.ToString() + " forward " + a.iFor.ToString());
    std::string text;
    for (const std::string& s : out) text += s + "\n";
    return text;
  }
  long Run(const std::string& what, long stopAt = 0) {
    std::vector<std::string> env;
    if (stopAt > 0) env.push_back("QUONDAR_FAULT_WRITE=" + std::to_string(stopAt));
    testing_support::ChildProcess p(testing_support::TestProgram("match_completer"),
                                    {std::to_string(account_), what, "120.50", std::to_string(first_)}, env);
    long writes = -1;
    for (std::string l = p.readLine(); !l.empty(); l = p.readLine())
      if (l.rfind("writes ", 0) == 0) writes = std::stol(l.substr(7));
    return p.wait() == 0 ? writes : -1;
  }
  void MakeAccount() {
    for (const char* f : {"folio.1", "qdrec.ini"}) std::filesystem::remove_all(home_.file(f));
    std::filesystem::create_directory(home_.file("folio.1"));
    _ACCOUNT a;
    a.szAccount = "Current";
    ProfileHandle card;
    ASSERT_EQ(AccountWrite(card.cache(), kCard, &a), 0);
    account_ = a.hAccount;
    first_ = Write({{2024, 3, 1, "10000", "Salary"}, {2024, 3, 2, "-1000", "Shop"}})[0];
  }
  std::int32_t first_ = 0;
};

TEST_F(CompletingStopped, AStopAtAnyWriteLeavesTheStatementWholeOrNotAtAll) {
  MakeAccount();
  const std::string before = Snap();
  const long writes = Run("complete");
  ASSERT_GT(writes, 0);
  const std::string after = Snap();
  ASSERT_NE(before, after);
  EXPECT_NE(after.find("reconciled 2024-3-31"), std::string::npos) << after;
  std::set<long> stops;
  for (long n = 1; n <= writes; n += std::max(1L, writes / 40)) stops.insert(n);
  for (long n = std::max(1L, writes - 6); n <= writes; ++n) stops.insert(n);
  for (long n : stops) {
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(writes));
    MakeAccount();
    Run("complete", n);
    Run("open");
    const std::string next = Snap();
    EXPECT_TRUE(next == before || next == after) << next;
    Run("again");
    EXPECT_EQ(Snap(), after) << "the retry finishes it once";
  }
}

}  // namespace
}  // namespace match_test
