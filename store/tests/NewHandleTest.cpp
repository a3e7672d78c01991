// The search for a new record handle answers from one pass over the primary index, kept
// between calls: it must give the very handle that probing each candidate in turn gives,
// whatever this or another open of the set added or removed since.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/gui/core/Date.h"
#include "store/Handles.h"
#include "store/RecordIo.h"
#include "store/tests/TransactionFixture.h"

namespace {

struct Clock {
  explicit Clock(int y, int m, int d) {
    const double at = GuiDateTime(y, m, d, 10, 30, 0);
    GuiSetClock([at] { return at; });
  }
  ~Clock() { GuiResetClock(); }
};

// The search as the handles are specified: each candidate in turn, probed in the set.
std::int32_t Probed(short file) {
  std::int32_t h = 0;
  short seq = 0;
  for (;;) {
    if (HandleGenerateLong(&h, &seq) != kHandleOk) return -1;
    recio::Buffer b = recio::WithHandle(h);
    if (GETINDEXRECORDUNLOCKED(file, b.data(), kTransKeyLength) == isamhigh::kNoSuchKey) return h;
  }
}

class NewHandleTest : public txn_testing::TransactionFixture {};

TEST_F(NewHandleTest, GivesTheHandleProbingGivesThroughAddsAndDeletesHereAndElsewhere) {
  Clock clock(2026, 12, 26);
  const short account = MakeAccount("Bank", kAccountBank);
  const short file = File(account);
  // A second open of the same set stands for another program.
  const short other = SecondOpen(account);
  std::mt19937 rng(26);
  std::vector<std::int32_t> written;
  for (int i = 0; i < 400; ++i) {
    std::int32_t h = 0;
    ASSERT_EQ(recio::NewHandle(file, &h, "Test"), kStoreOk);
    ASSERT_EQ(h, Probed(file)) << "step " << i;
    _REC r = Rec(account, 2026, 12, 26, "100");
    r.lhRec = h;
    const bool elsewhere = rng() % 5 == 0;
    recio::Buffer b;
    TransRecord::encode(r, kAccountBank, std::span<char, TransRecord::kSize>(b));
    ASSERT_EQ(WRITEINDEXRECORD(elsewhere ? other : file, b.data()), 0);
    written.push_back(h);
    if (rng() % 7 == 0 && !written.empty()) {
      // A record of the day goes again, here or elsewhere: its handle is the next one given.
      std::size_t at = rng() % written.size();
      recio::Buffer d = recio::WithHandle(written[at]);
      ASSERT_EQ(DELETEINDEXRECORD(rng() % 2 ? other : file, d.data(), kTransKeyLength), 0);
      written.erase(written.begin() + static_cast<long>(at));
    }
  }
}

TEST_F(NewHandleTest, ADayOfTakenCandidatesMovesToTheNextDayAsProbingDoes) {
  Clock clock(2026, 3, 5);
  const short account = MakeAccount("Bank", kAccountBank);
  const short file = File(account);
  // Every candidate of 5 March 2026 taken but one; then all of them.
  for (int seq = 0; seq < kHandleSequenceLimit; ++seq) {
    if (seq == 9000) continue;
    _REC r = Rec(account, 2026, 3, 5, "1");
    r.lhRec = static_cast<std::int32_t>(std::stoll("3526" + std::to_string(seq)));
    Put(r);
  }
  std::int32_t h = 0;
  ASSERT_EQ(recio::NewHandle(file, &h, "Test"), kStoreOk);
  EXPECT_EQ(h, 35269000);
  EXPECT_EQ(h, Probed(file));
  _REC r = Rec(account, 2026, 3, 5, "1");
  r.lhRec = h;
  Put(r);
  ASSERT_EQ(recio::NewHandle(file, &h, "Test"), kStoreOk);
  EXPECT_EQ(h, 36260) << "the day moves on to 6 after the sequence runs out";
  EXPECT_EQ(h, Probed(file));
}

// The search starts at the first day it last found room in; a handle freed in a day before
// it, or a new date, must bring it back to the day probing starts at.
TEST_F(NewHandleTest, AFullDayFreedAgainOrANewDateIsSearchedFirstAsProbingDoes) {
  auto clock = std::make_unique<Clock>(2026, 3, 5);
  const short account = MakeAccount("Bank", kAccountBank);
  const short file = File(account);
  const short other = SecondOpen(account);
  for (int seq = 0; seq < kHandleSequenceLimit; ++seq) {
    _REC r = Rec(account, 2026, 3, 5, "1");
    r.lhRec = static_cast<std::int32_t>(std::stoll("3526" + std::to_string(seq)));
    Put(r);
  }
  const auto next = [&](std::int32_t expected, const char* why) {
    std::int32_t h = 0;
    ASSERT_EQ(recio::NewHandle(file, &h, "Test"), kStoreOk) << why;
    EXPECT_EQ(h, expected) << why;
    EXPECT_EQ(h, Probed(file)) << why;
  };
  const auto take = [&](std::int32_t h) {
    _REC r = Rec(account, 2026, 3, 5, "1");
    r.lhRec = h;
    Put(r);
  };
  next(36260, "the 5th is full: the 6th");
  take(36260);
  next(36261, "the search stays on the 6th");
  take(36261);
  // Freed here: the 5th has room again.
  recio::Buffer d = recio::WithHandle(35264321);
  ASSERT_EQ(DELETEINDEXRECORD(file, d.data(), kTransKeyLength), 0);
  next(35264321, "a handle of the 5th freed here");
  take(35264321);
  next(36262, "the 5th full again");
  take(36262);
  // Freed by another open of the set.
  d = recio::WithHandle(3526777);
  ASSERT_EQ(DELETEINDEXRECORD(other, d.data(), kTransKeyLength), 0);
  next(3526777, "a handle of the 5th freed elsewhere");
  take(3526777);
  next(36263, "the 5th full once more");
  // A new date: its own first candidate, though the last search began a day on.
  clock.reset();
  clock = std::make_unique<Clock>(2026, 3, 6);
  next(36263, "on the 6th its candidates from the start");
  clock.reset();
  clock = std::make_unique<Clock>(2026, 3, 4);
  next(34260, "on the 4th");
}

// Two accounts written in turn keep what was found in each: what was written into one
// meanwhile, here or by another open, must still count there.
TEST_F(NewHandleTest, TwoAccountsInTurnEachGiveTheHandleProbingGives) {
  Clock clock(2026, 12, 26);
  const short first = MakeAccount("Bank", kAccountBank);
  const short second = MakeAccount("Cash", kAccountBank);
  const short other = SecondOpen(first);
  std::mt19937 rng(12);
  for (int i = 0; i < 200; ++i) {
    const short account = i % 2 ? second : first;
    std::int32_t h = 0;
    ASSERT_EQ(recio::NewHandle(File(account), &h, "Test"), kStoreOk);
    ASSERT_EQ(h, Probed(File(account))) << "step " << i;
    _REC r = Rec(account, 2026, 12, 26, "5");
    r.lhRec = h;
    Put(r);
    if (account == second && rng() % 3 == 0) {
      // The first account's next candidate taken by another open while the second is written.
      std::int32_t next = 0;
      ASSERT_EQ(recio::NewHandle(File(first), &next, "Test"), kStoreOk);
      _REC o = Rec(first, 2026, 12, 26, "7");
      o.lhRec = next;
      recio::Buffer b;
      TransRecord::encode(o, kAccountBank, std::span<char, TransRecord::kSize>(b));
      ASSERT_EQ(WRITEINDEXRECORD(other, b.data()), 0);
    }
  }
}

}  // namespace
