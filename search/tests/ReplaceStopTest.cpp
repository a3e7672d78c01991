// Replace stopped before each of its writes in turn (the program killed), then the account
// opened again as its book opens it: the records hold what they held before or what an
// unstopped Replace leaves, the balances with them, a transfer's other side too; the user's
// retry then leaves exactly that.
#include <set>
#include <string>

#include "platform/testing/ChildProcess.h"
#include "search/tests/Fixture.h"
#include "store/RecordBatch.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;
constexpr int kRecords = 300;  // more than one of the store's runs

class SearchReplaceStopped : public SearchFixture {
 protected:
  // A fresh pair of accounts: kRecords records "Rent" over the year (every third cleared) and
  // a transfer "Rent" to the second account.
  void MakeAccounts() {
    static int n = 0;
    ++n;
    account_ = NewAccount(("Current " + std::to_string(n)).c_str());
    other_ = NewAccount(("Visa " + std::to_string(n)).c_str());
    profile_.Close();
    AccountSet& set = Set();
    {
      RecordBatch batch(set.file(), set.info(), set.profile(), kCard, account_);
      for (int i = 0; i < kRecords; ++i) {
        _REC r;
        r.hAccount = account_;
        r.sYear = kYear;
        r.sMonth = static_cast<short>(1 + i % 12);
        r.sDay = static_cast<short>(1 + i % 28);
        r.bCleared = i % 3 == 0;
        RecSetText(r.szAmount, std::to_string(-1000 - i).c_str());
        RecSetText(r.szPayee, "Rent");
        ASSERT_EQ(batch.Write(&r, 0), 0) << i;
      }
    }
    _REC t;
    t.hAccount = account_;
    t.sYear = kYear, t.sMonth = 6, t.sDay = 15;
    t.hLinkAcct = other_;
    RecSetText(t.szAmount, "-50000");
    RecSetText(t.szPayee, "Rent");
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &t, 1), 0);
    set_.Close();
    for (short a : {account_, other_}) programs_testing::SumAccount(a);
  }
  // Every record of both accounts and their balances, as the store holds them.
  std::string Snap() {
    std::multiset<std::string> out;
    for (short a : {account_, other_}) {
      const std::string side = a == account_ ? "own" : "other";
      AccountSet set(kCard, a);
      for (const _REC& r : programs_testing::RecordsOf(set.file(), set.info()))
        out.insert(side + " " + std::to_string(r.sMonth) + "-" + std::to_string(r.sDay) + " " +
                   GuiStrTrim(RecText(r.szPayee)).str() + " " + GuiStrTrim(RecText(r.szAmount)).str() + " " +
                   GuiStrTrim(RecText(r.szMemo)).str() + (r.bCleared ? " cleared" : "") + " balance " +
                   GuiStrTrim(RecText(r.szBalance)).str());
      _ACCOUNT acc;
      acc.hAccount = a;
      EXPECT_EQ(set.ReadAccount(&acc), 0);
      out.insert(side + " forward " + acc.iFor.ToString() + " ending " + acc.iEnd.ToString());
    }
    std::string text;
    for (const std::string& s : out) text += s + "\n";
    return text;
  }
  // The program's writes, or -1 when it did not end by itself.
  long Run(short field, const char* value, long stopAt = 0) {
    std::vector<std::string> env;
    if (stopAt > 0) env.push_back("QUONDAR_FAULT_WRITE=" + std::to_string(stopAt));
    testing_support::ChildProcess p(testing_support::TestProgram("search_replacer"),
                                    {std::to_string(account_), "Rent", std::to_string(field), value}, env);
    long writes = -1;
    for (std::string l = p.readLine(); !l.empty(); l = p.readLine())
      if (l.rfind("writes ", 0) == 0) writes = std::stol(l.substr(7));
    return p.wait() == 0 ? writes : -1;
  }
  // The account's next open, as its book makes it: what a stopped program left is finished.
  void OpenAsTheBook() {
    AccountSet set(kCard, account_);
    ASSERT_TRUE(set.IsOpen());
    AccountStoppedSaveFinish(set.file(), set.info(), set.cache(), kCard, account_);
  }
};

struct Case {
  short field;
  const char* value;
  const char* own;    // in every listed record afterwards
  const char* other;  // in the transfer's other side
};

TEST_F(SearchReplaceStopped, AReplaceStoppedAtAnyWriteLeavesTheListBeforeOrAfterAndTheRetryFinishes) {
  for (const Case c : {Case{kFieldMemo, "Paid", " Paid", " Paid"}, Case{kFieldAmount, "-12.50", " -1250 ", " 1250 "}}) {
    SCOPED_TRACE(c.value);
    MakeAccounts();
    const std::string before = Snap();
    const long writes = Run(c.field, c.value);
    ASSERT_GT(writes, 0);
    const std::string after = Snap();
    std::size_t own = 0, other = 0;
    for (std::size_t at = 0, end = 0; at < after.size(); at = end + 1) {
      end = after.find('\n', at);
      const std::string line = after.substr(at, end - at);
      own += line.rfind("own ", 0) == 0 && line.find(c.own) != std::string::npos;
      other += line.rfind("other ", 0) == 0 && line.find(c.other) != std::string::npos;
    }
    EXPECT_EQ(own, kRecords + 1u) << after;
    EXPECT_EQ(other, 1u) << after;
    std::set<long> stops{1, 2, 3};
    for (long n = 1; n <= writes; n += std::max(1L, writes / 24)) stops.insert(n);
    for (long n = std::max(1L, writes - 4); n <= writes; ++n) stops.insert(n);
    std::size_t stopped = 0;
    for (long n : stops) {
      SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(writes));
      MakeAccounts();
      ASSERT_EQ(Snap(), before);
      // A run may write once less than the first (what the first start made is there): the
      // last stops may come after its end.
      stopped += Run(c.field, c.value, n) < 0;
      OpenAsTheBook();
      const std::string next = Snap();
      EXPECT_TRUE(next == before || next == after) << next;
      EXPECT_GT(Run(c.field, c.value), 0);
      EXPECT_EQ(Snap(), after) << "the retry writes it once";
    }
    EXPECT_GE(stopped + 2, stops.size());
  }
}

}  // namespace
}  // namespace search_test
