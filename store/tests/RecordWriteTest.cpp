/*
 * Checks what a save through RecordWrite leaves behind: the record with its handle and balance,
 * the year counter, the uncleared list, the account's forward balance, the journal and the
 * messages a book window receives. RecordWrite keeps the counter and the forward balance itself,
 * while the running balances and the end balance are right only after AccountSum has followed. The
 * tests share one account made in SetUp. Later ones add a second open of the same set, or two
 * whole programs, to check locking and shared counts.
 */
#include "store/RecordWrite.h"

#include <chrono>
#include <thread>

#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/tests/TransactionFixture.h"
#include "store/tests/WindowProgram.h"

namespace {

using store_testing::Received;
using store_testing::WindowProgram;
using txn_testing::Text;
using txn_testing::TransactionFixture;

// SetUp runs before each test, so each starts with an account of its own without records. The base
// SetUp goes first, so that the account is made in the surroundings it prepares.
class RecordWriteTest : public TransactionFixture {
 protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    bank_ = MakeAccount("Bank", kAccountBank);
  }
  short Write(_REC& r, short link = 0) {
    // The record's own hAccount selects the file and the info block, so a test changes the target
    // by changing the record. Handle and balance come back in r.
    return RecordWrite(File(r.hAccount), Info(r.hAccount), cache_, kCard, &r, link);
  }
  // A top record written new, then rebalanced as the editor does after a save.
  _REC Saved(short y, short m, short d, const char* amount, bool cleared = false) {
    _REC r = Rec(bank_, y, m, d, amount);
    r.bCleared = cleared ? 1 : 0;
    EXPECT_EQ(Write(r), 0);
    // AccountSum gets a copy as its starting record, so the caller receives r just as Write left
    // it.
    _REC from = r;
    EXPECT_EQ(AccountSum(File(bank_), Info(bank_), cache_, kCard, &from), 0);
    // Emptied so that later journal checks see only what the test's own writes add.
    ClearJournal(bank_);
    return r;
  }
  // The account named in the title is the one SetUp makes, so the two names have to change
  // together.
  std::string BookTitle() const { return "QD [Household] [Bank]"; }
  std::string DeskTitle() const { return std::string("QD [") + StrFromTable(kDeskTitleText).str() + "]"; }
  short bank_ = 0;
};

TEST_F(RecordWriteTest, NewRecordGetsHandleBalanceCounterAndUnclearedEntry) {
  _REC r = Rec(bank_, 2024, 3, 5, "1250");
  RecSetText(r.szBalance, "77");  // whatever the caller had there
  ASSERT_EQ(Write(r), 0);
  EXPECT_GT(r.lhRec, 0);
  EXPECT_EQ(StoredBalance(bank_, r.lhRec), "1250") << "a new record starts with its amount";
  EXPECT_EQ(Counter(bank_, 2024), 1);
  EXPECT_TRUE(Uncleared(bank_, r.lhRec));
  EXPECT_TRUE(Journal(bank_, r.lhRec).empty()) << "a balance change: AccountSum journals it";

  _REC second = Rec(bank_, 2024, 3, 6, "-250");
  ASSERT_EQ(Write(second), 0);
  EXPECT_NE(second.lhRec, r.lhRec);
  EXPECT_EQ(Counter(bank_, 2024), 2) << "the year counter rises";
  // The pass starts at the first record: 1250, then 1250 - 250 = 1000 for the second. The end
  // balance of the account has to arrive at the same 1000.
  _REC from = r;
  ASSERT_EQ(AccountSum(File(bank_), Info(bank_), cache_, kCard, &from), 0);
  EXPECT_EQ(StoredBalance(bank_, second.lhRec), "1000") << "its running balance";
  EXPECT_EQ(Account(bank_).iEnd, Scaled(1000));
}

TEST_F(RecordWriteTest, RewriteKeepsTheStoredBalanceAndSplitLinesAreNotCounted) {
  _REC r = Saved(2024, 1, 1, "100");
  // A balance set by the caller must not reach the file. Saved left 100 there, and the rewrite has
  // to put that back into r as well.
  RecSetText(r.szBalance, "12345");
  RecSetText(r.szMemo, "changed");
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(StoredBalance(bank_, r.lhRec), "100");
  EXPECT_EQ(Text(r.szBalance), "100") << "the caller's record carries the stored balance";

  _REC line = Rec(bank_, 2024, 1, 1, "40");
  // A parent handle makes this a split line. It falls in the same year as r, so counting it by
  // mistake would raise the counter from 1 to 2.
  line.lhParent = r.lhRec;
  ASSERT_EQ(Write(line), 0);
  EXPECT_EQ(Counter(bank_, 2024), 1) << "a split line is not counted";
  EXPECT_FALSE(Uncleared(bank_, line.lhRec));
  EXPECT_TRUE(Journal(bank_, line.lhRec).empty());
}

TEST_F(RecordWriteTest, ImpossibleAndMissingDatesAreRefused) {
  struct Case {
    short y, m, d;
    bool rewrite, importing;
    short expected;
    const char* why;
  } cases[] = {
      {2024, 0, 5, false, false, -1, "new record without month"},
      {2024, 13, 5, false, false, -1, "month above 12"},
      {2023, 2, 29, false, false, -1, "29 February of a common year"},
      {2024, 4, 31, false, false, -1, "31 April"},
      {2024, 4, 31, true, false, -1, "31 April on a rewrite"},
      {2024, 13, 1, true, false, -1, "month 13 on a rewrite"},
      {2024, 2, 29, false, false, 0, "29 February of a leap year"},
      {2024, 1, 0, true, false, 0, "day 0 on a rewrite is stored as it is"},
      {2024, 1, 0, true, true, -1, "day 0 on a rewrite in importing mode"},
  };
  for (const Case& c : cases) {
    _REC r = Rec(bank_, 2024, 1, 1, "10");
    // Rewrite rows first store a good record of 1 January and then change its date. A refusal
    // therefore has something to damage, and the stored month must still read 01 afterwards.
    if (c.rewrite) {
      ASSERT_EQ(Write(r), 0);
    }
    const std::int32_t handle = r.lhRec;
    r.sYear = c.y;
    r.sMonth = c.m;
    r.sDay = c.d;
    AccountSetImporting(c.importing ? 1 : 0);
    EXPECT_EQ(Write(r), c.expected) << c.why;
    // The mode is set without naming a file or account and outlasts the call. Left on, it would
    // also govern the next row's writes.
    AccountSetImporting(0);
    if (c.expected != 0 && c.rewrite) {
      EXPECT_EQ(Field(Stored(bank_, handle), TransRecord::kMonth), "01") << c.why << ": unchanged";
    }
    if (c.expected != 0 && !c.rewrite) {
      // No handle was given out, which is how the caller's record shows that a refused new record
      // was not stored.
      EXPECT_LT(r.lhRec, 1) << c.why << ": nothing stored";
    }
  }
  _REC day0 = Rec(bank_, 2024, 1, 1, "10");
  ASSERT_EQ(Write(day0), 0);
  day0.sDay = 0;
  ASSERT_EQ(Write(day0), 0);
  EXPECT_EQ(Field(Stored(bank_, day0.lhRec), TransRecord::kDay), "00");
}

TEST_F(RecordWriteTest, ForwardBalanceFollowsClearedLiveTopRecords) {
  struct Case {
    void (*edit)(_REC&);
    long long forward;
    const char* why;
  } cases[] = {
      {[](_REC&) {}, 10000, "cleared top record"},
      {[](_REC& r) { r.bDeleted = 1; }, 0, "deleted"},
      {[](_REC& r) { r.bVoid = 1; }, 0, "voided"},
      {[](_REC& r) { r.hPost = 4; }, 0, "postdated"},
      {[](_REC& r) { r.lhParent = 99; }, 0, "split line"},
  };
  for (const Case& c : cases) {
    // Records of earlier rows stay in the account. Without this reset the 10000 of the first row
    // would still be in the forward balance when the deleted record is tried.
    SetAccountBalances(bank_, 0, 0);
    _REC r = Rec(bank_, 2024, 1, 1, "10000");
    // Set before the edit, so that the rows differ from the first in one condition alone.
    r.bCleared = 1;
    c.edit(r);
    ASSERT_EQ(Write(r), 0) << c.why;
    EXPECT_EQ(Account(bank_).iFor, Scaled(c.forward)) << c.why;
  }
  SetAccountBalances(bank_, 0, 0);
  _REC r = Rec(bank_, 2024, 1, 1, "500");
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Account(bank_).iFor, Scaled(0));
  // The forward balance moves by the change of the cleared flag against the stored record: it goes
  // from 0 to 500 here and back to 0 when the flag is taken off again.
  r.bCleared = 1;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Account(bank_).iFor, Scaled(500)) << "clearing adds";
  EXPECT_FALSE(Uncleared(bank_, r.lhRec)) << "clearing takes it off the uncleared list";
  r.bCleared = 0;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Account(bank_).iFor, Scaled(0)) << "unclearing subtracts";
  EXPECT_TRUE(Uncleared(bank_, r.lhRec));
}

TEST_F(RecordWriteTest, AccountWriteKeepsWhatAnotherProgramChangedMeanwhile) {
  _REC r = Rec(bank_, 2024, 1, 1, "500");
  // Another program takes a cheque number from the account while the editor works.
  _ACCOUNT a = Account(bank_);
  // The number goes into the account by AccountWrite, not through the info block handed to
  // RecordWrite. A save that wrote back an older copy of the account would lose the 314 while
  // adding its 500.
  a.lNextCheque = 314;
  ASSERT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
  r.bCleared = 1;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Account(bank_).lNextCheque, 314);
  EXPECT_EQ(Account(bank_).iFor, Scaled(500));
}

TEST_F(RecordWriteTest, MemoOnlyRewriteJournalsAndSendsNothing) {
  _REC r = Saved(2024, 5, 1, "100");
  // The window starts after Saved, so it can only hear of the rewrite below.
  WindowProgram book(BookTitle(), home_.file("book.txt"));
  ASSERT_TRUE(book.ready());
  RecSetText(r.szMemo, "new memo");
  ASSERT_EQ(Write(r), 0);
  // The last two values are the record's year after and before the save. They are equal here; the
  // move test below expects 2024 and 2023.
  EXPECT_EQ(Journal(bank_, r.lhRec), (std::vector<short>{1, 2024, 2024}));
  EXPECT_TRUE(book.received().empty());
  EXPECT_EQ(JournalCount(bank_), 1);
}

TEST_F(RecordWriteTest, MoveToAnotherYearTellsTheBookFirstThenJournals) {
  _REC r = Saved(2023, 12, 30, "100");
  WindowProgram book(BookTitle(), home_.file("book.txt"),
                     AccountApplication(kCard, bank_, kUpdatesSuffix).str());
  ASSERT_TRUE(book.ready());
  // With the month this moves 30 December 2023 to 30 January 2024. The amount stays the same, so
  // the save counts as a move and not as a balance change.
  r.sYear = 2024;
  r.sMonth = 1;
  ASSERT_EQ(Write(r), 0);
  const std::vector<Received> got = book.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, UM_RECORD_MOVED);
  // The low word carries the account and the high word the year the record has left, 2023. The new
  // year is not in the message.
  EXPECT_EQ(got[0].mp1, MAKELONG(static_cast<USHORT>(bank_), 2023));
  EXPECT_EQ(got[0].mp2, static_cast<unsigned long>(r.lhRec));
  EXPECT_EQ(got[0].journaled, 0) << "the message comes before the journal entry";
  EXPECT_EQ(Journal(bank_, r.lhRec), (std::vector<short>{1, 2024, 2023}));
}

TEST_F(RecordWriteTest, BalanceChangesAndImportsNeitherJournalNorSend) {
  _REC r = Saved(2023, 6, 1, "100");
  WindowProgram book(BookTitle(), home_.file("book.txt"));
  ASSERT_TRUE(book.ready());
  RecSetText(r.szAmount, "200");
  // The year moves as well, yet nothing is journaled or sent: a changed amount leaves the whole
  // report to AccountSum.
  r.sYear = 2024;
  ASSERT_EQ(Write(r), 0);
  EXPECT_TRUE(Journal(bank_, r.lhRec).empty()) << "amount changed: AccountSum's job";
  AccountSetImporting(1);
  RecSetText(r.szMemo, "imported");
  // The amount already stands at 200 in the file, so this write changes only memo and year.
  // Outside importing mode such a move would be journaled and sent.
  r.sYear = 2022;
  ASSERT_EQ(Write(r), 0);
  AccountSetImporting(0);
  EXPECT_TRUE(Journal(bank_, r.lhRec).empty()) << "importing";
  EXPECT_TRUE(book.received().empty());
}

TEST_F(RecordWriteTest, RefusalsAndFailures) {
  _REC r = Rec(bank_, 2024, 1, 1, "5");
  EXPECT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, 0, &r, 0), kStoreRefused);
  _REC noAccount = Rec(77, 2024, 1, 1, "5");
  EXPECT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &noAccount, 0), kStoreRefused);
  _REC missing = Rec(bank_, 2024, 1, 1, "5");
  // A nonzero handle makes this a rewrite, and a rewrite of a record that does not exist fails
  // instead of adding one.
  missing.lhRec = 4242;
  EXPECT_EQ(Write(missing), isamhigh::kNoSuchKey);
  // The set's records are locked elsewhere: the rewrite fails and nothing else changes.
  _REC stored = Saved(2024, 1, 1, "100");
  short other = 0;
  AInfo otherInfo{};
  ProfileCache otherCache = 0;
  ASSERT_EQ(RecordOpenFile(&other, &otherInfo, &otherCache, kCard, bank_), 0);
  recio::Buffer b = recio::WithHandle(stored.lhRec);
  // Reading through the second open, with the 11-byte handle key, also locks the record against
  // the fixture's open.
  ASSERT_EQ(GETINDEXRECORD(other, b.data(), 11), 0);
  stored.bCleared = 1;
  ASSERT_EQ(SSETMOD(File(bank_), 0, 0), 0);  // a set that does not wait: refused at once
  EXPECT_EQ(Write(stored), isamhigh::kLockedElsewhere);
  // Had the clearing gone through, the forward balance would be 100 and the record off the
  // uncleared list. Both still match the stored record, so the account is not touched before the
  // record is written.
  EXPECT_EQ(Account(bank_).iFor, Scaled(0));
  EXPECT_TRUE(Uncleared(bank_, stored.lhRec));
  // The second open brought its own file and profile handles, which the test closes itself.
  CLOSEINDEXFILE(other);
  PrfClose(static_cast<HINI>(otherCache));
}

TEST_F(RecordWriteTest, ALockHeldForAMomentIsWaitedFor) {
  // Another open holds the record while a save comes: the save waits and then goes through.
  _REC stored = Saved(2024, 1, 1, "100");
  short other = 0;
  AInfo otherInfo{};
  ProfileCache otherCache = 0;
  ASSERT_EQ(RecordOpenFile(&other, &otherInfo, &otherCache, kCard, bank_), 0);
  recio::Buffer b = recio::WithHandle(stored.lhRec);
  ASSERT_EQ(GETINDEXRECORD(other, b.data(), 11), 0);
  // The lock has to be released from another thread, because Write below blocks this one until the
  // record is free. The wait mode is left as opened, unlike in the test before.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    UNLOCKCURRENTINDEXRECORD(other);
  });
  stored.bCleared = 1;
  RecSetText(stored.szMemo, "saved while held");
  EXPECT_EQ(Write(stored), 0);
  // Joined before the file is closed, since the thread still uses it for the unlock.
  releaser.join();
  EXPECT_EQ(Account(bank_).iFor, Scaled(100));
  EXPECT_EQ(Field(Stored(bank_, stored.lhRec), TransRecord::kMemo), "saved while held");
  CLOSEINDEXFILE(other);
  PrfClose(static_cast<HINI>(otherCache));
}

TEST_F(RecordWriteTest, ProfileHandleZeroOpensAndClosesItsOwn) {
  _REC r = Rec(bank_, 2024, 1, 1, "5");
  // Profile handle 0 stands in place of the fixture's cache. The counter must still reach 1, which
  // shows that the write found the profile by itself.
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), 0, kCard, &r, 0), 0);
  EXPECT_EQ(Counter(bank_, 2024), 1);
}

}  // namespace

namespace {

TEST_F(RecordWriteTest, TwoProgramsWritingAtOnceLoseNoCount) {
  // Both programs write into the account at once; every record one of them reports written
  // is counted once in its year and once in the forward balance.
  const std::string program = testing_support::TestProgram("store_write_records");
  // Sized before the threads start: each one stores into its own element, and the vector must not
  // move while they run.
  std::vector<dos::ProgramOutput> outputs(2);
  std::vector<std::thread> runs;
  for (std::size_t i = 0; i < outputs.size(); ++i)
    runs.emplace_back([&, i] { outputs[i] = dos::RunProgramOutput(program, {"1", std::to_string(bank_), "150"}); });
  for (std::thread& t : runs) t.join();
  int written = 0;
  for (const dos::ProgramOutput& o : outputs) {
    ASSERT_EQ(o.exitCode, 0) << o.output;
    // The worker's output begins with the number of its writes that succeeded.
    written += std::atoi(o.output.c_str());
  }
  EXPECT_EQ(written, 300) << "every write of both programs goes through";
  // Expected values come from what the programs reported, so a lost update shows as a counter
  // below that sum. The forward balance must equal the same number, each record adding one unit;
  // two read-modify-write steps that overlap would leave it short.
  EXPECT_EQ(Counter(bank_, 2024), written);
  EXPECT_EQ(Account(bank_).iFor, Scaled(written));
}

}  // namespace
