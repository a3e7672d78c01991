/*
 * Runs RecordDelete on a fresh bank account and checks what it leaves behind. Modes 0 and 1 mark a
 * record deleted but keep it stored; mode -1 takes it out. Records go in through Add when a test
 * needs exact handles and flags, and through RecordWrite when it needs the year's counter or the
 * other side of a transfer. Delete makes the call, and the result is read back from the stored
 * digit, balances, journal and desk messages. Cases in one test share the account, so they use new
 * handles and reset what earlier cases changed.
 */
#include "store/RecordDelete.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "store/AccountWriteLock.h"
#include "store/Balances.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/tests/TransactionFixture.h"
#include "store/tests/WindowProgram.h"

namespace {

using store_testing::Received;
using store_testing::WindowProgram;
using txn_testing::TransactionFixture;

class RecordDeleteTest : public TransactionFixture {
 protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    bank_ = MakeAccount("Bank", kAccountBank);
  }
  // Edit needs its default type because a default argument alone cannot deduce it. The edit runs
  // last before Put, so it can override the handle, date or account.
  template <typename Edit = void (*)(_REC&)>
  _REC Add(std::int32_t h, const char* amount, Edit edit = [](_REC&) {}) {
    _REC r = Rec(bank_, 2024, 4, 1, amount);
    r.lhRec = h;
    edit(r);
    Put(r);
    return r;
  }
  short Delete(std::int32_t handle, short mode, _REC* out = nullptr) {
    // Only handle and account are filled in, so other values seen in out were read by
    // RecordDelete. The copy is made on failure too.
    _REC r;
    r.lhRec = handle;
    r.hAccount = bank_;
    const short result = RecordDelete(File(bank_), Info(bank_), cache_, kCard, &r, mode);
    if (out) *out = r;
    return result;
  }
  // One stored digit carries both flags: 0 for neither, 1 for deleted, 3 for deleted and void.
  std::string Digit(std::int32_t handle) {
    return Field(Stored(bank_, handle), TransRecord::kDeletedVoid);
  }
  short bank_ = 0;
};

// iFor counts cleared records and iEnd uncleared ones too, so marking a cleared 25 gives 1000 - 25
// = 975 in both, an uncleared one only in iEnd.
TEST_F(RecordDeleteTest, MarkingTakesOffOnlyAmountsThatCounted) {
  struct Case {
    void (*edit)(_REC&);
    short mode;
    long long forward, ending;
    const char* why;
  } cases[] = {
      {[](_REC& r) { r.bCleared = 1; }, 1, 975, 975, "cleared live record: both balances"},
      {[](_REC&) {}, 1, 1000, 975, "uncleared: the ending balance only"},
      {[](_REC& r) { r.bCleared = 1; }, 0, 1000, 1000, "mode 0 leaves the balances"},
      {[](_REC& r) { r.bCleared = 1; r.bVoid = 1; }, 1, 1000, 1000, "voided: it never counted"},
      {[](_REC& r) { r.bCleared = 1; r.hPost = 6; }, 1, 1000, 1000, "postdated: never counted"},
      {[](_REC& r) { r.bCleared = 1; r.lhParent = 50; }, 1, 1000, 1000, "split line: never counted"},
      {[](_REC& r) { r.bCleared = 1; r.bDeleted = 1; }, 1, 1000, 1000, "marked already: nothing"},
      {[](_REC& r) { r.bCleared = 1; r.bDeleted = 1; }, 0, 1000, 1000, "marked already, mode 0: nothing"},
  };
  std::int32_t handle = 100;
  for (const Case& c : cases) {
    // Reset for each case, or the deductions would add up. Put leaves the balances alone, so 1000
    // is still the start when Delete runs.
    SetAccountBalances(bank_, 1000, 1000);
    Add(++handle, "25", c.edit);
    _REC out;
    ASSERT_EQ(Delete(handle, c.mode, &out), 0) << c.why;
    EXPECT_EQ(out.bDeleted, 1) << c.why;
    EXPECT_EQ(Digit(handle), out.bVoid ? "3" : "1") << c.why;
    EXPECT_EQ(Account(bank_).iFor, Scaled(c.forward)) << c.why;
    EXPECT_EQ(Account(bank_).iEnd, Scaled(c.ending)) << c.why;
  }
}

TEST_F(RecordDeleteTest, MarkingASplitParentMarksItsLinesAndJournalsTheTopRecordOnly) {
  struct Case {
    bool parentVoid;
    const char* lineDigit;
  } cases[] = {{false, "1"}, {true, "3"}};
  std::int32_t base = 200;
  for (const Case& c : cases) {
    const std::int32_t parent = base, a = base + 1, b = base + 2;
    base += 10;
    Add(parent, "30", [&](_REC& r) { r.bSplit = 1; r.bVoid = c.parentVoid ? 1 : 0; });
    // This line is void and the next is not, so a line keeping its own flag would show: under a
    // live parent it must drop from 3 to 1, under a void one the other must get 3.
    Add(a, "10", [&](_REC& r) { r.lhParent = parent; r.bVoid = 1; });
    Add(b, "20", [&](_REC& r) { r.lhParent = parent; });
    ASSERT_EQ(Delete(parent, 1), 0);
    EXPECT_EQ(Digit(a), c.lineDigit) << "the parent's void flag decides";
    EXPECT_EQ(Digit(b), c.lineDigit);
    EXPECT_EQ(Journal(bank_, parent), (std::vector<short>{1, 2024, 2024}));
    EXPECT_TRUE(Journal(bank_, a).empty());
  }
  // Parent 299 is not stored; a line can be marked without it.
  Add(300, "5", [](_REC& r) { r.lhParent = 299; });
  ClearJournal(bank_);
  ASSERT_EQ(Delete(300, 1), 0);
  EXPECT_EQ(JournalCount(bank_), 0) << "marking a split line writes no journal entry";
}

TEST_F(RecordDeleteTest, RemovingTakesTheLinesAndLowersTheCounter) {
  _REC top = Rec(bank_, 2024, 4, 1, "30");
  top.bSplit = 1;
  // The parent is written first because RecordWrite gives it the handle its lines must carry.
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &top, 0), 0);
  for (const char* amount : {"10", "15", "5"}) {
    _REC line = Rec(bank_, 2024, 4, 1, amount);
    line.lhParent = top.lhRec;
    ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &line, 0), 0);
  }
  // Four records were written but the counter is 1: split lines are not counted.
  ASSERT_EQ(Counter(bank_, 2024), 1);
  ASSERT_EQ(Delete(top.lhRec, -1), 0);
  EXPECT_TRUE(Stored(bank_, top.lhRec).empty());
  // The lines' handles were not kept, so the date index is asked instead: finding its end at once
  // means no record is left.
  recio::Buffer any = recio::Blank();
  EXPECT_EQ(recio::Fwd(recio::AlternateFile(Info(bank_), kAltDate), any), isamhigh::kEndOfIndex)
      << "the lines are gone too";
  EXPECT_EQ(Counter(bank_, 2024), 0);
  EXPECT_EQ(Journal(bank_, top.lhRec), (std::vector<short>{-1, 2024, 2024}));
}

TEST_F(RecordDeleteTest, RefusalsAndUnknownRecords) {
  Add(5, "10");
  _REC r;
  r.lhRec = 5;
  r.hAccount = bank_;
  // A marker value: the stored record is dated 2024, so a read would replace the 1.
  r.sYear = 1;
  EXPECT_EQ(RecordDelete(File(bank_), Info(bank_), cache_, kCard, &r, 2), kStoreRefused);
  EXPECT_EQ(r.sYear, 1) << "mode 2: nothing read";
  EXPECT_EQ(Digit(5), "0");
  r.lhRec = 0;
  EXPECT_EQ(RecordDelete(File(bank_), Info(bank_), cache_, kCard, &r, 1), kStoreRefused);
  // A valid handle that is not stored gives the index's own code, unlike handle 0, which is
  // refused.
  EXPECT_EQ(Delete(77, 1), isamhigh::kNoSuchKey);
  EXPECT_EQ(Delete(77, -1), isamhigh::kNoSuchKey);
}

TEST_F(RecordDeleteTest, TransferSidesFollowEachOther) {
  const short savings = MakeAccount("Savings", kAccountBank);
  _REC r = Rec(bank_, 2024, 4, 1, "-100");
  r.hLinkAcct = savings;
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 1), 0);
  // RecordWrite has put the other side's handle in lhLink; -100 here is +100 in savings.
  const std::int32_t mirror = r.lhLink;
  ASSERT_EQ(Account(savings).iEnd, Scaled(100));

  // Marking one side marks the other and rebalances it.
  ASSERT_EQ(Delete(r.lhRec, 1), 0);
  EXPECT_EQ(Field(Stored(savings, mirror), TransRecord::kDeletedVoid), "1");
  EXPECT_EQ(Account(savings).iEnd, Scaled(0));

  // Removing one side leaves the other as an ordinary record.
  _REC s = Rec(bank_, 2024, 4, 2, "-40");
  s.hLinkAcct = savings;
  ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &s, 1), 0);
  // Drops the entry made by the save, so the one checked below comes from the delete alone.
  ClearJournal(savings);
  ASSERT_EQ(Delete(s.lhRec, -1), 0);
  const std::string m = Stored(savings, s.lhLink);
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(Field(m, TransRecord::kLinkAccount), "0");
  EXPECT_EQ(Field(m, TransRecord::kLinkRecord), "0");
  // A transfer's category names the other account, so it has to go with the link.
  EXPECT_EQ(Field(m, TransRecord::kCategory), "0");
  EXPECT_EQ(Journal(savings, s.lhLink), (std::vector<short>{1, 2024, 2024}));
}

// A delete changes the sums of both sides of a transfer, as a save does: it waits while
// another writer (here another thread, as another program would be) has either account's
// turn, and its sums are never made beside that writer's.
TEST_F(RecordDeleteTest, ADeleteWaitsForTheWritersOfBothAccountsOfATransfer) {
  const short savings = MakeAccount("Savings", kAccountBank);
  for (const short held : {bank_, savings}) {
    _REC r = Rec(bank_, 2024, 4, 1, "-100");
    r.hLinkAcct = savings;
    ASSERT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 1), 0);
    // taken is set before ready, so once the loop below sees ready, taken is final.
    std::atomic<bool> ready{false}, taken{false}, released{false};
    std::thread writer([&] {
      // The lock is let go when the lambda ends, after released is set. A delete that really
      // waited therefore finds released true; one that went ahead during the 300 ms finds it
      // false.
      const AccountWriteLock lock(kCard, {held}, AccountWriteLock::kSaveWaitMs);
      taken = lock.held();
      ready = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      released = true;
    });
    while (!ready) std::this_thread::yield();
    // Join before FAIL, which returns: destroying a thread still joinable ends the program. The
    // checks below are EXPECT for the same reason.
    if (!taken) {
      writer.join();
      FAIL() << "the writer's turn of account " << held << " was not taken";
    }
    EXPECT_EQ(Delete(r.lhRec, 1), 0);
    EXPECT_TRUE(released) << "the delete went on while account " << held << "'s writer held it";
    writer.join();
    EXPECT_EQ(Account(savings).iEnd, Scaled(0));
  }
}

TEST_F(RecordDeleteTest, MarkingTellsTheDesk) {
  Add(9, "10");
  WindowProgram desk(std::string("QD [") + StrFromTable(kDeskTitleText).str() + "]",
                     home_.file("desk.txt"));
  ASSERT_TRUE(desk.ready());
  ASSERT_EQ(Delete(9, 1), 0);
  const std::vector<Received> got = desk.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, UM_ACCOUNTS_REFRESH);
  // Card in the low word, account in the high word; the cast stops a sign from spreading into the
  // card.
  EXPECT_EQ(got[0].mp1, MAKELONG(kCard, static_cast<USHORT>(bank_)));
  EXPECT_EQ(got[0].mp2, 0u);
  // AccountSum tells it too.
  _REC from = Rec(bank_, 0, 0, 0, "0");
  ASSERT_EQ(AccountSum(File(bank_), Info(bank_), cache_, kCard, &from), 0);
  // The list keeps earlier messages, so the second one is AccountSum's.
  ASSERT_EQ(desk.received().size(), 2u);
  EXPECT_EQ(desk.received()[1].msg, UM_ACCOUNTS_REFRESH);
}

}  // namespace
