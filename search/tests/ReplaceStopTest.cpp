// Replace and Attributes stopped before each of their writes in turn (the program killed),
// then the account opened again as its book opens it: the records hold what they held before
// or what an unstopped command leaves, the balances with them, a transfer's other side too;
// the user's retry then leaves exactly that.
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
  // a transfer "Rent" to the second account; with `more`, a split record "Rent" of two lines
  // and a void record "Rent" too.
  void MakeAccounts(bool more = false) {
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
    if (more) WriteSplitAndVoid(set, account_, kYear, "Rent");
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
                   GuiStrTrim(RecText(r.szMemo)).str() + (r.bCleared ? " cleared" : "") + (r.bTax ? " tax" : "") +
                   (r.bVoid ? " void" : "") + (r.bDeleted ? " deleted" : "") + (r.lhParent ? " line" : "") +
                   (r.hLinkAcct ? " link" : "") + " balance " +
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
  long Run(const std::string& field, const char* value, long stopAt = 0) {
    std::vector<std::string> env;
    if (stopAt > 0) env.push_back("QUONDAR_FAULT_WRITE=" + std::to_string(stopAt));
    testing_support::ChildProcess p(testing_support::TestProgram("search_replacer"),
                                    {std::to_string(account_), "Rent", field, value}, env);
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
  // A command as the program runs it, and what it leaves: `owns` lines of the account (split
  // lines too) that hold `own`, and `others` lines of the other side that hold `other`.
  struct Command {
    std::string field;  // a field's number, "attributes" or "shred"
    const char* value;
    const char* own;
    std::size_t owns;
    const char* other;
    std::size_t others;
  };
  // A fresh pair of accounts, with `first` run on them whole when given.
  void Fresh(bool more, const Command* first) {
    MakeAccounts(more);
    if (first != nullptr) {
      ASSERT_GT(Run(first->field, first->value), 0);
    }
  }
  // The sweep: the command's whole run, then a stop before each of a spread of its writes
  // (the first ones and the last ones each), the next open, and the retry.
  void Sweep(bool more, const Command& c, const Command* first = nullptr) {
    SCOPED_TRACE(c.field + " " + c.value);
    Fresh(more, first);
    const std::string before = Snap();
    const long writes = Run(c.field, c.value);
    ASSERT_GT(writes, 0);
    const std::string after = Snap();
    std::size_t owns = 0, others = 0;
    for (std::size_t at = 0, end = 0; at < after.size(); at = end + 1) {
      end = after.find('\n', at);
      const std::string line = after.substr(at, end - at);
      owns += line.rfind("own ", 0) == 0 && line.find(" forward ") == std::string::npos &&
              line.find(c.own) != std::string::npos;
      others += line.rfind("other ", 0) == 0 && line.find(c.other) != std::string::npos;
    }
    EXPECT_EQ(owns, c.owns) << after;
    EXPECT_EQ(others, c.others) << after;
    EXPECT_NE(after, before);
    std::set<long> stops{1, 2, 3};
    for (long n = 1; n <= writes; n += std::max(1L, writes / 24)) stops.insert(n);
    for (long n = std::max(1L, writes - 4); n <= writes; ++n) stops.insert(n);
    std::size_t stopped = 0;
    for (long n : stops) {
      SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(writes));
      Fresh(more, first);
      ASSERT_EQ(Snap(), before);
      // A run may write once less than the first (what the first start made is there): the
      // last stops may come after its end.
      stopped += Run(c.field, c.value, n) < 0;
      OpenAsTheBook();
      const std::string next = Snap();
      EXPECT_TRUE(next == before || next == after) << next;
      EXPECT_GT(Run(c.field, c.value), 0);
      EXPECT_EQ(Snap(), after) << "the retry makes it once";
    }
    EXPECT_GE(stopped + 2, stops.size());
  }
};

constexpr std::size_t kListed = kRecords + 1, kListedMore = kListed + 4;  // with a split of two lines and a void one

TEST_F(SearchReplaceStopped, AReplaceStoppedAtAnyWriteLeavesTheListBeforeOrAfterAndTheRetryFinishes) {
  Sweep(false, {std::to_string(kFieldMemo), "Paid", " Paid", kListed, " Paid", 1});
  Sweep(false, {std::to_string(kFieldAmount), "-12.50", " -1250 ", kListed, " 1250 ", 1});
}

// The attribute dialog's boxes: tax, deleted, void, cleared.
constexpr const char* kSetTaxAndCleared = "3033=1,3039=1";
constexpr const char* kSetVoid = "3038=1";
constexpr const char* kSetDeletedNotCleared = "3037=1,3039=0";

// Over a split record and a void one too. Cleared and tax are the record's own (its other
// side keeps its own); void and deleted go to the other side as well, and move the balances.
TEST_F(SearchReplaceStopped, AttributesStoppedAtAnyWriteLeaveTheListBeforeOrAfterAndTheRetryFinishes) {
  Sweep(true, {"attributes", kSetTaxAndCleared, " cleared tax", kListedMore, " cleared", 0});
  Sweep(true, {"attributes", kSetVoid, " void", kListedMore, " void", 1});
  Sweep(true, {"attributes", kSetDeletedNotCleared, " deleted", kListedMore, " deleted", 1});
}

// Shred of every line once all are marked deleted: a split record goes with its lines, the
// transfer's other side stays as an ordinary record (its link gone).
TEST_F(SearchReplaceStopped, AShredStoppedAtAnyRemovalLeavesTheListBeforeOrAfterAndTheRetryFinishes) {
  const Command marked{"attributes", kSetDeletedNotCleared, " deleted", kListedMore, " deleted", 1};
  Sweep(true, {"shred", "", " ", 0, " deleted", 1}, &marked);
}

}  // namespace
}  // namespace search_test
