#include "store/Balances.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

#include <string>

#include "platform/dos/FaultCount.h"
#include "store/RecordFile.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/tests/TransactionFixture.h"

namespace {

using txn_testing::TransactionFixture;

class AccountSumTest : public TransactionFixture {
 protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    bank_ = MakeAccount("Bank", kAccountBank);
  }
  template <typename Edit = void (*)(_REC&)>
  void Add(std::int32_t h, short y, short m, short d, const char* amount, Edit edit = [](_REC&) {}) {
    _REC r = Rec(bank_, y, m, d, amount);
    r.lhRec = h;
    RecSetText(r.szBalance, "999999");  // whatever was there before
    edit(r);
    Put(r);
  }
  short Sum(short y, short m, short d) {
    _REC from = Rec(bank_, y, m, d, "0");
    return AccountSum(File(bank_), Info(bank_), cache_, kCard, &from);
  }
  // Another open of the set (as another program's), closed with the test.
  struct OtherOpen {
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    ~OtherOpen() {
      if (file > 0) CLOSEINDEXFILE(file);
      if (cache != 0) PrfClose(static_cast<HINI>(cache));
    }
  };
  // The other open holds record `handle` locked.
  void HoldElsewhere(OtherOpen& other, std::int32_t handle) {
    ASSERT_EQ(RecordOpenFile(&other.file, &other.info, &other.cache, kCard, bank_), 0);
    recio::Buffer b = recio::WithHandle(handle);
    ASSERT_EQ(GETINDEXRECORD(other.file, b.data(), 11), 0);
  }
  short bank_ = 0;
};

// A save writes its records, then sums from the earliest date it touched. A program stopped
// between the two (killed, power gone) leaves the account's ending balance behind its
// records: the account's book makes the pass it owed when it opens the account.
TEST_F(AccountSumTest, APassThatAStoppedSaveOwedIsMadeWhenTheBookOpensTheAccount) {
  short y = 0, m = 0, d = 0;
  _REC a = Rec(bank_, 2024, 3, 5, "100");
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &a, 0), 0);
  ASSERT_TRUE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d)) << "noted before the write";
  EXPECT_EQ(std::tie(y, m, d), std::make_tuple(short{2024}, short{3}, short{5}));
  ASSERT_EQ(Sum(2024, 3, 5), 0);  // as the save ends
  EXPECT_FALSE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d)) << "the pass took the note away";
  EXPECT_EQ(Account(bank_).iEnd, Scaled(100));

  // Two more writes, the earlier date noted; then the program stops before its pass.
  _REC b = Rec(bank_, 2024, 3, 9, "-30"), c = Rec(bank_, 2024, 3, 7, "-20");
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &b, 0), 0);
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &c, 0), 0);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(100)) << "no pass yet";
  ASSERT_TRUE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d));
  EXPECT_EQ(std::tie(y, m, d), std::make_tuple(short{2024}, short{3}, short{7}));

  // A pass from a later date leaves the note of the earlier one.
  ASSERT_EQ(Sum(2024, 3, 8), 0);
  EXPECT_TRUE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d));

  const Scaled before = Account(bank_).iEnd;
  short file = 0;
  AInfo info;
  ProfileCache opener = 0;
  ASSERT_EQ(RecordOpenFile(&file, &info, &opener, kCard, bank_), 0);
  EXPECT_EQ(Account(bank_).iEnd, before) << "opening alone changes nothing (the repair program opens damaged sets)";
  AccountStoppedSaveFinish(file, &info, &opener, kCard, bank_);  // as the account's book opens it
  EXPECT_EQ(Account(bank_).iEnd, Scaled(50)) << "summed at the book's open";
  EXPECT_EQ(StoredBalance(bank_, c.lhRec), "80");
  EXPECT_EQ(StoredBalance(bank_, b.lhRec), "50");
  EXPECT_FALSE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d));
  CLOSEINDEXFILE(file);
  if (opener != 0) PrfClose(static_cast<HINI>(opener));
}

TEST_F(AccountSumTest, RunningBalancesCountOnlyLiveTopRecords) {
  Add(1, 2024, 1, 1, "100", [](_REC& r) { r.bCleared = 1; });
  Add(2, 2024, 1, 2, "-30");
  Add(3, 2024, 1, 3, "500", [](_REC& r) { r.bDeleted = 1; });
  Add(4, 2024, 1, 4, "700", [](_REC& r) { r.bVoid = 1; });
  Add(5, 2024, 1, 5, "900", [](_REC& r) { r.hPost = 8; });
  Add(6, 2024, 1, 6, "11", [](_REC& r) { r.lhParent = 2; });
  Add(7, 2024, 2, 1, "5", [](_REC& r) { r.bTax = 1; });
  ASSERT_EQ(Sum(0, 0, 0), 0);
  struct Case {
    std::int32_t handle;
    const char* balance;
  } cases[] = {{1, "100"}, {2, "70"}, {3, "70"}, {4, "70"}, {5, "70"}, {6, "70"}, {7, "75"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StoredBalance(bank_, c.handle), c.balance) << "record " << c.handle;
    EXPECT_EQ(Journal(bank_, c.handle), (std::vector<short>{1, 2024, 2024})) << "record " << c.handle;
  }
  EXPECT_EQ(Account(bank_).iEnd, Scaled(75));
}

TEST_F(AccountSumTest, StartsFromTheLastCountedRecordBeforeTheDate) {
  Add(1, 2023, 12, 30, "100");
  Add(2, 2023, 12, 31, "40", [](_REC& r) { r.bDeleted = 1; });
  Add(3, 2024, 1, 5, "10");
  Add(4, 2024, 2, 1, "1");
  // Record 1 carries a stale balance on purpose: the opening balance is what it stores.
  ASSERT_EQ(Sum(2024, 1, 1), 0);
  EXPECT_EQ(StoredBalance(bank_, 1), "999999") << "before the date: not rewritten";
  // The pass goes on after the opening record: the deleted record between it and the date
  // is rewritten with the opening balance.
  EXPECT_EQ(StoredBalance(bank_, 2), "999999");
  EXPECT_EQ(Journal(bank_, 2), (std::vector<short>{1, 2023, 2023}));
  EXPECT_EQ(StoredBalance(bank_, 3), "1000009");
  EXPECT_EQ(StoredBalance(bank_, 4), "1000010");
  EXPECT_TRUE(Journal(bank_, 1).empty());
  EXPECT_EQ(JournalCount(bank_), 3);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(1000010));
}

// A year archive's balance-forward record counts where its date (the end of the archived
// period) puts it: the line that stays before it does not count it, the lines after it do.
// An earlier release counted it first in its year and stored such balances ("as stored"):
// every pass over the year, or from the year after it, starts at the year's start and makes
// them right, passing over what is right already.
TEST_F(AccountSumTest, ABalanceForwardRecordCountsWhereItsDatePutsIt) {
  const auto forward = [](_REC& r) {
    r.sFlag = kBalanceForwardFlag;
    r.bCleared = 1;
  };
  const struct Pass {
    const char* what;
    std::function<short()> run;
  } passes[] = {
      {"a pass from a date after the record, in its year", [&] { return Sum(2024, 7, 1); }},
      {"a pass from the record's date", [&] { return Sum(2024, 6, 30); }},
      {"a pass from the next year's first record", [&] { return Sum(2025, 1, 2); }},
      {"a pass from a date in the next year before its first record", [&] { return Sum(2025, 1, 1); }},
      {"a pass from the account's start", [&] { return Sum(0, 0, 0); }},
      {"the recalculation", [&] { return RecordUpdateBalance(File(bank_), Info(bank_), cache_, kCard, bank_); }},
  };
  int n = 0;
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.what);
    bank_ = MakeAccount(("Bank " + std::to_string(++n)).c_str(), kAccountBank);
    // The balances as the earlier release stored them: the -20.00 first in 2024.
    Add(1, 2023, 12, 31, "100000", [](_REC& r) { RecSetText(r.szBalance, "100000"); });
    Add(2, 2024, 2, 12, "-5000", [](_REC& r) { RecSetText(r.szBalance, "93000"); });
    Add(3, 2024, 6, 30, "-2000", [&](_REC& r) {
      forward(r);
      RecSetText(r.szBalance, "98000");
    });
    Add(4, 2024, 7, 1, "500", [](_REC& r) { RecSetText(r.szBalance, "93500"); });
    Add(5, 2024, 12, 31, "70", [](_REC& r) {
      r.bVoid = 1;
      RecSetText(r.szBalance, "93500");
    });
    Add(6, 2025, 1, 2, "1", [](_REC& r) { RecSetText(r.szBalance, "93501"); });
    ASSERT_EQ(p.run(), 0);
    const char* expected[] = {"100000", "95000", "93000", "93500", "93500", "93501"};
    for (std::int32_t h = 1; h <= 6; ++h) EXPECT_EQ(StoredBalance(bank_, h), expected[h - 1]) << "record " << h;
    EXPECT_EQ(Account(bank_).iEnd, Scaled(93501));
  }
}

TEST_F(AccountSumTest, DateAfterTheLastRecordTakesItsBalance) {
  Add(1, 2024, 1, 1, "100");
  Add(2, 2024, 1, 2, "7", [](_REC& r) { r.bVoid = 1; });
  ASSERT_EQ(Sum(0, 0, 0), 0);
  ASSERT_EQ(Sum(2030, 1, 1), 0);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(100));
}

TEST_F(AccountSumTest, EmptyAccountEndsAtZero) {
  SetAccountBalances(bank_, 5, 5);
  ASSERT_EQ(Sum(2024, 1, 1), 0);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(0));
  EXPECT_EQ(JournalCount(bank_), 0);
}

TEST_F(AccountSumTest, RefusesBadNumbers) {
  _REC from = Rec(0, 2024, 1, 1, "0");
  EXPECT_EQ(AccountSum(File(bank_), Info(bank_), cache_, kCard, &from), kStoreRefused);
  from.hAccount = bank_;
  EXPECT_EQ(AccountSum(File(bank_), Info(bank_), cache_, 0, &from), kStoreRefused);
}

TEST_F(AccountSumTest, AFailedPassWritesNoEndingBalance) {
  Add(1, 2024, 1, 1, "100");
  SetAccountBalances(bank_, 0, 42);
  // The set's primary is closed under the pass: every rewrite fails.
  AInfo info = *Info(bank_);
  _REC from = Rec(bank_, 0, 0, 0, "0");
  EXPECT_EQ(AccountSum(120, &info, cache_, kCard, &from), isamhigh::kNotOpen);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(42)) << "the partial pass is not written";
  EXPECT_EQ(StoredBalance(bank_, 1), "999999");
  // A date index that cannot be read fails the same way.
  info.key[0].sFile = 121;
  EXPECT_EQ(AccountSum(File(bank_), &info, cache_, kCard, &from), isamhigh::kNotOpen);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(42));
}

TEST_F(AccountSumTest, AFailedRewriteMidwayKeepsTheJournalOfWhatWasRewritten) {
  Add(1, 2024, 1, 1, "100");
  Add(2, 2024, 1, 2, "50");
  SetAccountBalances(bank_, 0, 42);
  // Another open of the set holds record 2 locked.
  OtherOpen other;
  ASSERT_NO_FATAL_FAILURE(HoldElsewhere(other, 2));
  ASSERT_EQ(SSETMOD(File(bank_), 0, 0), 0);  // a set that does not wait: refused at once
  const short r = Sum(0, 0, 0);
  EXPECT_EQ(r, isamhigh::kLockedElsewhere);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(42)) << "no ending balance of a partial pass";
  EXPECT_EQ(StoredBalance(bank_, 1), "100");
  EXPECT_EQ(Journal(bank_, 1), (std::vector<short>{1, 2024, 2024})) << "rewritten: journaled";
  EXPECT_TRUE(Journal(bank_, 2).empty());
}

// A pass longer than many runs and than the journal's hand-on: every record rewritten and
// journaled (the journal written beside the pass), the running balances counted across the
// runs' edges.
TEST_F(AccountSumTest, ALongPassRewritesAndJournalsEveryRecordAcrossItsRuns) {
  constexpr int kRecords = 2600;  // a day each, over eight years
  for (int i = 0; i < kRecords; ++i)
    Add(i + 1, static_cast<short>(2020 + i / 336), static_cast<short>(1 + i % 336 / 28), static_cast<short>(1 + i % 28), "1");
  ASSERT_EQ(Sum(0, 0, 0), 0);
  for (int i = 1; i <= kRecords; ++i) ASSERT_EQ(StoredBalance(bank_, i), std::to_string(i)) << "record " << i;
  EXPECT_EQ(JournalCount(bank_), kRecords);
  EXPECT_EQ(Journal(bank_, kRecords), (std::vector<short>{1, 2027, 2027}));
  EXPECT_EQ(Account(bank_).iEnd, Scaled(kRecords));
}

// A record whose balance is right is left as it is (no write of the set), and journaled still.
TEST_F(AccountSumTest, ARecordWhoseBalanceIsRightIsNotRewritten) {
  constexpr int kRecords = 20;
  for (int i = 1; i <= kRecords; ++i) Add(i, 2024, 1, static_cast<short>(i), "5");
  dos::FaultArm(0);
  ASSERT_EQ(Sum(0, 0, 0), 0);  // every balance stale
  const std::uint64_t stale = dos::FaultWrites();
  dos::FaultArm(0);
  ASSERT_EQ(Sum(0, 0, 0), 0);  // every balance right
  const std::uint64_t right = dos::FaultWrites();
  EXPECT_GE(stale, right + kRecords) << "the second pass rewrote records";
  EXPECT_EQ(StoredBalance(bank_, kRecords), "100");
  EXPECT_EQ(Journal(bank_, kRecords), (std::vector<short>{1, 2024, 2024}));
  EXPECT_EQ(Account(bank_).iEnd, Scaled(100));
}

// A record another open holds locked (a rewrite of its own waiting for the set) makes the
// pass's run give the set back; the record is rewritten once the holder lets it go.
TEST_F(AccountSumTest, ARecordHeldElsewhereIsRewrittenOnceItIsLetGo) {
  Add(1, 2024, 1, 1, "100");
  Add(2, 2024, 1, 2, "50");
  Add(3, 2024, 1, 3, "7");
  OtherOpen other;
  ASSERT_NO_FATAL_FAILURE(HoldElsewhere(other, 2));
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    UNLOCKCURRENTINDEXRECORD(other.file);
  });
  EXPECT_EQ(Sum(0, 0, 0), 0);
  holder.join();
  EXPECT_EQ(StoredBalance(bank_, 2), "150");
  EXPECT_EQ(StoredBalance(bank_, 3), "157");
  EXPECT_EQ(Account(bank_).iEnd, Scaled(157));
}

TEST_F(AccountSumTest, APassWaitsForAnotherProgramsPass) {
  Add(1, 2024, 1, 1, "100");
  OtherOpen other;
  ASSERT_EQ(RecordOpenFile(&other.file, &other.info, &other.cache, kCard, bank_), 0);
  ASSERT_EQ(SSETLOK(other.file, kBalancePassSlot), 0) << "another program's pass runs";
  std::atomic<bool> done{false};
  std::thread pass([&] {
    EXPECT_EQ(Sum(0, 0, 0), 0);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done) << "the pass waits";
  recio::Buffer b = recio::WithHandle(1);  // read through the other open: the pass owns its own
  ASSERT_EQ(GETINDEXRECORDUNLOCKED(other.file, b.data(), 11), 0);
  EXPECT_EQ(Field(std::string(b.data(), b.size()), TransRecord::kBalance), "999999");
  ASSERT_EQ(SFRELOK(other.file, kBalancePassSlot), 0);
  pass.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(StoredBalance(bank_, 1), "100");
}

TEST_F(AccountSumTest, RecalculationRebuildsCountersUnclearedAndBalances) {
  Add(1, 2023, 5, 1, "100", [](_REC& r) { r.bCleared = 1; });
  Add(2, 2023, 6, 1, "-30");                                   // uncleared
  Add(3, 2024, 1, 1, "20", [](_REC& r) { r.bTax = 1; });       // tax only: uncleared
  Add(4, 2024, 1, 2, "40", [](_REC& r) { r.bDeleted = 1; });   // counted in the year only
  Add(5, 2024, 1, 3, "8", [](_REC& r) { r.lhParent = 3; });    // split line: no count
  Add(6, 2024, 1, 4, "3", [](_REC& r) { r.bCleared = 1; r.bTax = 1; });
  // Stale state that the recalculation replaces.
  UnclearedSet(Card(), kCard, bank_, 4444, true);
  YearCounterAdd(Card(), kCard, bank_, 2019, 7);
  ASSERT_EQ(RecordUpdateBalance(File(bank_), Info(bank_), cache_, kCard, bank_), 0);
  EXPECT_EQ(Counter(bank_, 2023), 2);
  EXPECT_EQ(Counter(bank_, 2024), 3);
  EXPECT_EQ(Counter(bank_, 2019), -1);
  EXPECT_FALSE(Uncleared(bank_, 4444));
  EXPECT_FALSE(Uncleared(bank_, 1));
  EXPECT_TRUE(Uncleared(bank_, 2));
  EXPECT_TRUE(Uncleared(bank_, 3));
  EXPECT_FALSE(Uncleared(bank_, 4));
  EXPECT_FALSE(Uncleared(bank_, 5));
  EXPECT_FALSE(Uncleared(bank_, 6));
  EXPECT_EQ(StoredBalance(bank_, 6), "93");
  EXPECT_EQ(StoredBalance(bank_, 5), "90");
  const _ACCOUNT a = Account(bank_);
  EXPECT_EQ(a.iEnd, Scaled(93));
  EXPECT_EQ(a.iFor, Scaled(103));
  EXPECT_EQ(JournalCount(bank_), 0) << "no journal";
}

// A recalculation sums every record from the first: the pass a save still owed is made with
// it, so the account's next open does not sum it all again. A failed one leaves the note.
TEST_F(AccountSumTest, ARecalculationMakesThePassASaveOwed) {
  short y = 0, m = 0, d = 0;
  _REC a = Rec(bank_, 2024, 3, 5, "100"), b = Rec(bank_, 2023, 1, 1, "-40");
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &a, 0), 0);
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &b, 0), 0);
  ASSERT_TRUE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d));
  ASSERT_EQ(RecordUpdateBalance(File(bank_), Info(bank_), cache_, kCard, bank_), 0);
  EXPECT_FALSE(SumPendingRead(Card(), kCard, bank_, &y, &m, &d));
  EXPECT_EQ(Account(bank_).iEnd, Scaled(60));
  EXPECT_EQ(StoredBalance(bank_, a.lhRec), "60");
}

TEST_F(AccountSumTest, RecalculationOfAnEmptyAccount) {
  SetAccountBalances(bank_, 5, 6);
  ASSERT_EQ(RecordUpdateBalance(File(bank_), Info(bank_), cache_, kCard, bank_), 0);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(0));
  EXPECT_EQ(Account(bank_).iFor, Scaled(0));
  EXPECT_TRUE(PrfGetKeys(Card(), AccountApplication(kCard, bank_, kRecordsSuffix)).IsEmpty());
}

TEST_F(AccountSumTest, FailedRecalculationLeavesCountersAsTheyWere) {
  Add(1, 2024, 1, 1, "100");
  YearCounterAdd(Card(), kCard, bank_, 2024, 1);
  UnclearedSet(Card(), kCard, bank_, 1, true);
  OtherOpen other;
  ASSERT_NO_FATAL_FAILURE(HoldElsewhere(other, 1));
  ASSERT_EQ(SSETMOD(File(bank_), 0, 0), 0);  // a set that does not wait: refused at once
  EXPECT_EQ(RecordUpdateBalance(File(bank_), Info(bank_), cache_, kCard, bank_),
            isamhigh::kLockedElsewhere);
  EXPECT_EQ(Counter(bank_, 2024), 1);
  EXPECT_TRUE(Uncleared(bank_, 1));
}

TEST_F(AccountSumTest, ProfileHandleZeroOpensTheCardProfileForTheCall) {
  Add(1, 2024, 1, 1, "100");
  _REC from = Rec(bank_, 0, 0, 0, "0");
  ASSERT_EQ(AccountSum(File(bank_), Info(bank_), 0, kCard, &from), 0);
  EXPECT_EQ(Account(bank_).iEnd, Scaled(100));
  ASSERT_EQ(RecordUpdateBalance(File(bank_), Info(bank_), 0, kCard, bank_), 0);
  EXPECT_EQ(Counter(bank_, 2024), 1);
}

}  // namespace
