// Lock refusals and a full disk injected at a rate under a long run of adds, rewrites and
// removals: the set ends as the replay of the operations that reported success.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "isam/testing/TransactionSet.h"
#include "isam/testing/TreeCheck.h"
#include "platform/dos/FaultRate.h"
#include "platform/testing/TempHome.h"

using namespace isamhigh;
using isam_testing::HandleOf;
using isam_testing::MakeTx;
using isam_testing::TransactionKeys;
using isam_testing::Tx;
using testing_support::TempHome;

namespace {

struct Op {
  enum Kind { kAdd, kRewrite, kRemove } kind;
  long handle;
  std::string record;  // add, rewrite: the new contents
};

struct Set {
  AInfo info = TransactionKeys();
  std::int16_t file = 0;
  explicit Set(const char* name) { file = OPENINDEXFILE(name, "", 213, 0, 11, &info); }
  ~Set() {
    if (file > 0) CLOSEINDEXFILE(file);
  }
  std::vector<std::int16_t> numbers() const {
    std::vector<std::int16_t> out{file};
    for (int i = 0; i < info.sKeys; ++i) out.push_back(info.key[i].sFile);
    return out;
  }
  short apply(const Op& op) {
    std::string probe = MakeTx(Tx{.handle = op.handle});
    switch (op.kind) {
      case Op::kAdd:
        return WRITEINDEXRECORD(file, op.record.data());
      case Op::kRewrite: {
        if (short rc = GETINDEXRECORD(file, probe.data(), 11)) return rc;
        short rc = UPDATECURRENTINDEXRECORD(file, op.record.data());
        UNLOCKCURRENTINDEXRECORD(file);
        return rc;
      }
      case Op::kRemove:
        return DELETEINDEXRECORD(file, probe.data(), 11);
    }
    return kInvalidArgument;
  }
  // Every index walked from start to end: the records in order, sorted within equal keys
  // (their order there follows slot numbers, which differ between two sets).
  std::vector<std::vector<std::string>> walks() {
    std::vector<std::vector<std::string>> out;
    for (std::int16_t n : numbers()) {
      std::vector<std::string> records;
      std::string r(213, ' ');
      short rc = SETINDEXPOINTERBEFORE(n, r.data(), 0);
      while (rc == kOk && (rc = READINDEXFWDUNLOCKED(n, r.data())) == kOk) records.push_back(r);
      EXPECT_EQ(rc, kEndOfIndex) << "index " << n;
      std::sort(records.begin(), records.end());
      out.push_back(records);
    }
    return out;
  }
};

std::string RandomRecord(std::mt19937& random, long handle) {
  Tx t;
  t.handle = handle;
  t.year = 2020 + static_cast<int>(random() % 4);
  t.month = 1 + static_cast<int>(random() % 12);
  t.day = 1 + static_cast<int>(random() % 28);
  t.cheque = static_cast<long>(random() % 50);
  t.code = static_cast<long>(random() % 6);
  t.category = static_cast<long>(random() % 9);
  t.klass = static_cast<long>(random() % 3);
  t.post = static_cast<long>(random() % 2);
  t.memo = "m" + std::to_string(random() % 100000);
  t.amount = static_cast<long>(random() % 10000);
  return MakeTx(t);
}

// The next operation of a run: an add of a new handle, or (with `changeShare` tenths when there
// are records) a rewrite or, with 2 tenths, a removal of a live one.
Op NextOp(std::mt19937& random, const std::map<long, bool>& live, long* next, unsigned changeShare) {
  Op op{Op::kAdd, *next, {}};
  const unsigned pick = random() % 10;
  if (!live.empty() && pick >= 10 - changeShare) {
    auto it = live.begin();
    std::advance(it, static_cast<long>(random() % live.size()));
    op.handle = it->first;
    op.kind = pick >= 8 ? Op::kRemove : Op::kRewrite;
  } else {
    ++*next;
  }
  if (op.kind != Op::kRemove) op.record = RandomRecord(random, op.handle);
  return op;
}

TEST(FaultReplay, FinalStateIsTheReplayOfWhatReportedSuccess) {
  TempHome home;
  std::mt19937 random(20261226);
  std::vector<Op> succeeded;
  int failures = 0;
  {
    Set set("12");
    ASSERT_GT(set.file, 0);
    std::map<long, bool> live;
    long next = 1;
    dos::SetFaultRates({.lockRefused = 0.02, .diskFull = 0.02, .seed = 7});
    for (int i = 0; i < 4000; ++i) {
      // Stretches without waiting, where a refused lock fails the step at once, and with
      // waiting, where it is tried again.
      if (i % 200 == 0) SSETMOD(set.file, 0, (i / 200) % 2);
      const Op op = NextOp(random, live, &next, 5);
      const short rc = set.apply(op);
      if (rc != kOk) {
        ++failures;
        continue;
      }
      succeeded.push_back(op);
      if (op.kind == Op::kRemove) live.erase(op.handle);
      else live[op.handle] = true;
    }
    const dos::FaultCounts injected = dos::InjectedFaults();
    dos::SetFaultRates({});
    EXPECT_GT(injected.locksRefused, 50u);
    EXPECT_GT(injected.writesFailed, 10u);
    // A change of a set tries a refused lock again for a moment, so fewer of them fail.
    EXPECT_GT(failures, 20) << "the faults failed operations";
  }  // closed: what an undo still owed is made here

  Set replay("R");
  ASSERT_GT(replay.file, 0);
  for (const Op& op : succeeded) ASSERT_EQ(replay.apply(op), kOk) << "replayed op on " << op.handle;

  Set reopened("12");
  ASSERT_GT(reopened.file, 0);
  const auto got = reopened.walks(), want = replay.walks();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].size(), want[i].size()) << "records in index " << i;
    EXPECT_TRUE(got[i] == want[i]) << "records of index " << i << " differ from the replay";
  }
  for (const char* ext : {"IDX", "AI1", "AI2", "AI3", "AI4", "AI5", "AI6"}) {
    const isam_testing::TreeReport rep = isam_testing::CheckTree(home.file(std::string("12.") + ext));
    EXPECT_EQ(rep.error, "") << ext;
  }
}


// A full disk at a high rate: an undo that cannot give its slot back to the free chain at once
// leaves it owed, and the next change gives it back. Afterwards every slot of the data file is
// a record or on the free chain, and the count in use is that of the records.
TEST(FaultReplay, EverySlotOfAnUndoGoesBackToTheFreeChain) {
  for (const double rate : {0.05, 0.1, 0.2}) {
    SCOPED_TRACE("disk full at a rate of " + std::to_string(rate));
    TempHome home;
    std::mt19937 random(20261227);
    std::map<long, bool> live;
    std::uint64_t failedWrites = 0;
    {
      Set set("12");
      ASSERT_GT(set.file, 0);
      long next = 1;
      dos::SetFaultRates({.diskFull = rate, .seed = 11});
      for (int i = 0; i < 1500; ++i) {
        const Op op = NextOp(random, live, &next, 4);
        if (set.apply(op) != kOk) continue;
        if (op.kind == Op::kRemove) live.erase(op.handle);
        else live[op.handle] = true;
      }
      failedWrites = dos::InjectedFaults().writesFailed;
      dos::SetFaultRates({});
      // The next change, with room on the disk again.
      ASSERT_EQ(set.apply(Op{Op::kAdd, next, RandomRecord(random, next)}), kOk);
      live[next] = true;
      const isam_testing::DataReport rep = isam_testing::CheckData(home.file("12.DTA"), 213);
      EXPECT_EQ(rep.error, "");
      EXPECT_EQ(rep.live.size(), live.size()) << "slots holding records";
    }
    EXPECT_GT(failedWrites, 20u);
  }
}

}  // namespace
