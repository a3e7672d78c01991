// Reading in key order, writing with every index in step, and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <atomic>
#include <sys/resource.h>
#include <random>
#include <thread>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/testing/ChildProcess.h"
#include "isam/testing/TransactionSet.h"
#include "isam/testing/TreeCheck.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempHome.h"

using testing_support::FileSizeLimit;

using namespace isamhigh;
using testing_support::ChildProcess;
using isam_testing::HandleOf;
using isam_testing::MakeTx;
using isam_testing::TransactionKeys;
using isam_testing::Tx;
using testing_support::ReadFileBytes;
using testing_support::TempHome;

namespace {

// A transaction set in a scratch home, with records of handles 10, 20, ... and dates spread
// over three days.
class SetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    info = TransactionKeys();
    set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
    ASSERT_EQ(set, 1);
    date = info.key[0].sFile;
    code = info.key[2].sFile;
    ASSERT_EQ(SSETMOD(set, 0, 0), kOk);
  }
  void TearDown() override { CLOSEINDEXFILE(set); }
  void Add(long handle, int day, long codeValue = 0) {
    std::string r = MakeTx(Tx{.handle = handle, .day = day, .cheque = handle, .code = codeValue});
    ASSERT_EQ(WRITEINDEXRECORD(set, r.data()), kOk) << handle;
  }
  std::vector<std::string> SetBytes() {
    std::vector<std::string> out;
    for (const char* n : {"12.DTA", "12.IDX", "12.AI1", "12.AI2", "12.AI3", "12.AI4", "12.AI5", "12.AI6"})
      out.push_back(ReadFileBytes(home.file(n)));
    return out;
  }
  std::vector<long> WalkFwd(std::int16_t file) {
    std::vector<long> out;
    std::string r(213, ' ');
    SETINDEXPOINTERBEFORE(file, r.data(), 0);
    while (READINDEXFWDUNLOCKED(file, r.data()) == kOk) out.push_back(HandleOf(r));
    return out;
  }
  TempHome home;
  AInfo info{};
  std::int16_t set = 0, date = 0, code = 0;
};

// Another program's try at the lock of a slot of the set's data file, given back at once:
// "released 0", or "lock-failed -32" while this program holds it.
std::string TryLockSlot(int slot) {
  ChildProcess child(testing_support::TestProgram("isam_locker"),
                     {"data", "12.DTA", "213", std::to_string(slot), "release"});
  return child.readLine();
}

}  // namespace

TEST_F(SetFixture, LookUpByPrefix) {
  Add(30, 3);
  Add(10, 1);
  Add(20, 2);
  std::string r = MakeTx(Tx{.handle = 20});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 11), kOk);
  EXPECT_EQ(HandleOf(r), 20);
  r = MakeTx(Tx{.handle = 25});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 11), kNoSuchKey);
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 0), kOk) << "n = 0: the first record";
  EXPECT_EQ(HandleOf(r), 10);
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 12), kInvalidArgument);
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), -1), kInvalidArgument);
  // The date key is year (5) month (3) day (3) sort key (11): n = 5 searches from the whole
  // first segment, so a record whose later bytes sort lower than the buffer's is passed by.
  r = MakeTx(Tx{.handle = 0, .month = 1, .day = 2});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(date, r.data(), 5), kOk);
  EXPECT_EQ(HandleOf(r), 10) << "year only: the first record of the year";
  r = MakeTx(Tx{.handle = 0, .year = 2026, .month = 1, .day = 2});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(date, r.data(), 6), kOk);
  EXPECT_EQ(HandleOf(r), 10) << "n = 6 takes whole segments: year and month";
  r = MakeTx(Tx{.handle = 0, .year = 2026, .month = 1, .day = 2});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(date, r.data(), 9), kOk);
  EXPECT_EQ(HandleOf(r), 20) << "n = 9 takes year, month and day: from day 2 on";
}

TEST_F(SetFixture, WalksForwardAndBackward) {
  for (long h : {50, 10, 40, 20, 30}) Add(h, static_cast<int>(h / 10));
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10, 20, 30, 40, 50}));
  std::string r(213, ' ');
  SETINDEXPOINTERAFTER(set, r.data(), 0);
  ASSERT_EQ(READINDEXBCKUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(HandleOf(r), 50) << "after with n = 0, backward: the last record";
  ASSERT_EQ(READINDEXBCKUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(HandleOf(r), 40);
  // Past the end, then back.
  SETINDEXPOINTERBEFORE(set, r.data(), 0);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(READINDEXFWDUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(READINDEXFWDUNLOCKED(set, r.data()), kEndOfIndex);
  ASSERT_EQ(READINDEXBCKUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(HandleOf(r), 40) << "the record before the last one read";
  // The date walk with equal dates keeps every record once.
  Add(60, 3);
  Add(70, 3);
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 20, 30, 60, 70, 40, 50}));
  // Nothing set since opening: a forward read starts at the first entry.
  CLOSEINDEXFILE(set);
  set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  ASSERT_EQ(READINDEXFWDUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(HandleOf(r), 10);
}

TEST_F(SetFixture, EqualWalkStopsAtTheNextKey) {
  Add(10, 1, 5);
  Add(20, 2, 7);
  Add(30, 3, 5);
  Add(40, 4, 9);
  std::string probe = MakeTx(Tx{.code = 5});
  std::string r = probe;
  SETINDEXPOINTERBEFORE(code, r.data(), 11);
  std::vector<long> got;
  std::int16_t rc;
  while ((rc = READINDEXFWDEQUALUNLOCKED(code, r.data(), 11)) == kOk) {
    got.push_back(HandleOf(r));
    r = probe;
  }
  EXPECT_EQ(got, (std::vector<long>{10, 30}));
  EXPECT_EQ(rc, kOtherKey);
  r = MakeTx(Tx{.code = 9});
  SETINDEXPOINTERBEFORE(code, r.data(), 11);
  ASSERT_EQ(READINDEXFWDEQUALUNLOCKED(code, r.data(), 11), kOk);
  EXPECT_EQ(READINDEXFWDEQUALUNLOCKED(code, r.data(), 11), kEndOfIndex);
  r = MakeTx(Tx{.code = 7});
  SETINDEXPOINTERAFTER(code, r.data(), 11);
  ASSERT_EQ(READINDEXBCKEQUALUNLOCKED(code, r.data(), 11), kOk);
  EXPECT_EQ(HandleOf(r), 20);
  EXPECT_EQ(READINDEXBCKEQUALUNLOCKED(code, r.data(), 11), kOtherKey);
}

TEST_F(SetFixture, RecordLocksOfReaders) {
  Add(10, 1);
  Add(20, 2);
  std::string r = MakeTx(Tx{.handle = 10});
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  // Another program tries the record: locked; the next record is free.
  {
    ChildProcess child(testing_support::TestProgram("isam_locker"), {"data", "12.DTA", "213", "1", "release"});
    EXPECT_EQ(child.readLine(), "lock-failed -32");
  }
  ASSERT_EQ(READINDEXFWDUNLOCKED(set, r.data()), kOk) << "an unlocked read releases the lock";
  {
    ChildProcess child(testing_support::TestProgram("isam_locker"), {"data", "12.DTA", "213", "1", "release"});
    EXPECT_EQ(child.readLine(), "released 0");
  }
  EXPECT_EQ(UPDATECURRENTINDEXRECORD(set, r.data()), kNotAllowed) << "after an unlocked read";
  EXPECT_EQ(DELETECURRENTINDEXRECORD(set), kNotAllowed);
  // A record held by another program: the locking read fails at once, the unlocked one reads.
  ChildProcess holder(testing_support::TestProgram("isam_locker"), {"data", "12.DTA", "213", "2"});
  ASSERT_EQ(holder.readLine(), "ready");
  r = MakeTx(Tx{.handle = 20});
  EXPECT_EQ(GETINDEXRECORD(set, r.data(), 11), kLockedElsewhere);
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 11), kOk);
  EXPECT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kLockedElsewhere);
  holder.closeStdin();
  holder.wait();
  // No-lock mode: the record is read and nothing stays locked.
  ASSERT_EQ(SSETMOD(set, 1, 0), kOk);
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  EXPECT_EQ(DELETECURRENTINDEXRECORD(set), kNotAllowed);
  EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kNotAllowed);
  EXPECT_EQ(UPDATEINDEXRECORD(set, r.data(), 11), kNotAllowed);
  ASSERT_EQ(SSETMOD(set, 0, 0), kOk);
}

// The slots a change of the set appends are locked as one run to the change's end: another
// program can lock none of them (nor the next slots) until then, and every one of them after.
// A slot of the run that another program holds already leaves each new slot locked alone.
TEST_F(SetFixture, NewSlotsOfAChangeAreLockedToItsEnd) {
  Add(10, 1);
  {
    ChangeRun run(set);
    ASSERT_EQ(run.result(), kOk);
    Add(20, 2);
    Add(30, 3);
    EXPECT_EQ(TryLockSlot(1), "released 0") << "added before the change";
    for (int slot : {2, 3, 4}) EXPECT_EQ(TryLockSlot(slot), "lock-failed -32") << "slot " << slot;
  }
  for (int slot : {1, 2, 3, 4}) EXPECT_EQ(TryLockSlot(slot), "released 0") << "slot " << slot << " after the change";
  ChildProcess holder(testing_support::TestProgram("isam_locker"), {"data", "12.DTA", "213", "6"});
  ASSERT_EQ(holder.readLine(), "ready");
  {
    ChangeRun run(set);
    ASSERT_EQ(run.result(), kOk);
    Add(40, 1);
    EXPECT_EQ(TryLockSlot(4), "released 0") << "locked alone, and given back after its add";
    EXPECT_EQ(TryLockSlot(5), "released 0");
  }
  holder.closeStdin();
  holder.wait();
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10, 20, 30, 40}));
}

// The run a change's first new slot starts is 256 slots long: its last slot is the change's,
// the one after it free for another program.
TEST_F(SetFixture, TheRunOfNewSlotsIsTwoHundredAndFiftySixLong) {
  Add(10, 1);
  ChangeRun run(set);
  ASSERT_EQ(run.result(), kOk);
  Add(20, 2);  // slot 2: the run holds slots 2 to 257
  EXPECT_EQ(TryLockSlot(257), "lock-failed -32") << "the run's last slot";
  EXPECT_EQ(TryLockSlot(258), "released 0") << "the slot after the run";
  // A new slot past the run starts the next run of 256 there.
  for (int slot = 3; slot <= 258; ++slot) Add(slot * 10, slot % 28 + 1);
  EXPECT_EQ(TryLockSlot(258), "lock-failed -32") << "the next run's first slot";
  EXPECT_EQ(TryLockSlot(513), "lock-failed -32") << "the next run's last slot";
  EXPECT_EQ(TryLockSlot(514), "released 0");
}

// Inside a change an index that needs a node grows by several at once; at the change's end
// each file ends at its last node, as it would have grown one node at a time.
TEST_F(SetFixture, IndexesGrownAheadInAChangeEndAtTheirLastNode) {
  const char* const names[] = {"12.IDX", "12.AI1", "12.AI2", "12.AI3", "12.AI4", "12.AI5", "12.AI6"};
  auto overLastNode = [&](const char* name) {
    const std::string bytes = ReadFileBytes(home.file(name));
    const auto highest = isamlow::GetI32(reinterpret_cast<const std::byte*>(bytes.data()) + 5);
    return static_cast<long long>(bytes.size()) - (static_cast<long long>(highest) + 1) * 512;
  };
  // Outside a change an index grows one node at a time.
  for (long h = 1; h <= 300; ++h) Add(90000 + h * 10, static_cast<int>(h % 28) + 1);
  for (const char* n : names) EXPECT_EQ(overLastNode(n), 0) << n << ", added outside a change";
  for (int round = 0; round < 2; ++round) {
    ChangeRun run(set);
    ASSERT_EQ(run.result(), kOk);
    for (long h = 1; h <= 300; ++h) Add(round * 5000 + h * 10, static_cast<int>(h % 28) + 1);
    long long ahead = 0;
    for (const char* n : names) ahead = std::max(ahead, overLastNode(n));
    EXPECT_GT(ahead, 0) << "grown ahead while the change runs";
  }
  for (const char* n : names) {
    EXPECT_EQ(overLastNode(n), 0) << n;
    EXPECT_EQ(isam_testing::CheckTree(home.file(n)).error, "") << n;
  }
  EXPECT_EQ(WalkFwd(set).size(), 900u);
}

// Runs that keep what their indexes grew ahead (a batch's) leave it for the next run, and the
// files end at their last node again at the set's close, at a plain change, and after another
// open's adds between the runs took nodes of it: byte for byte the files a set written one
// change at a time holds.
TEST_F(SetFixture, IndexesGrownAheadInRunsThatKeepItEndAsGrownNodeByNode) {
  const char* const names[] = {"IDX", "AI1", "AI2", "AI3", "AI4", "AI5", "AI6"};
  auto overLastNode = [&](const std::string& name) {
    const std::string bytes = ReadFileBytes(home.file(name));
    const auto highest = isamlow::GetI32(reinterpret_cast<const std::byte*>(bytes.data()) + 5);
    return static_cast<long long>(bytes.size()) - (static_cast<long long>(highest) + 1) * 512;
  };
  enum class End { kClose, kPlainChange, kOtherOpenBetween };
  for (const End end : {End::kClose, End::kPlainChange, End::kOtherOpenBetween}) {
    SCOPED_TRACE(static_cast<int>(end));
    const std::string kept = "k" + std::to_string(static_cast<int>(end)), plain = "p" + kept;
    AInfo keys = TransactionKeys();
    const std::int16_t a = OPENINDEXFILE(kept.c_str(), "", 213, 0, 11, &keys);
    AInfo plainKeys = TransactionKeys();
    const std::int16_t p = OPENINDEXFILE(plain.c_str(), "", 213, 0, 11, &plainKeys);
    ASSERT_GT(a, 0);
    ASSERT_GT(p, 0);
    auto add = [](std::int16_t file, long h) {
      const std::string r = MakeTx(Tx{.handle = h, .day = static_cast<int>(h % 28) + 1, .cheque = h, .code = h % 5});
      ASSERT_EQ(WRITEINDEXRECORD(file, r.data()), kOk) << h;
    };
    // The second run takes a few nodes only, fewer than the first left ahead of it.
    for (int round = 0; round < 2; ++round) {
      const long adds = round == 0 ? 300 : 20;
      {
        ChangeRun run(a, true);
        ASSERT_EQ(run.result(), kOk);
        for (long h = 1; h <= adds; ++h) add(a, round * 5000 + h * 10);
      }
      for (long h = 1; h <= adds; ++h) add(p, round * 5000 + h * 10);
      long long ahead = 0;
      for (const char* n : names) ahead = std::max(ahead, overLastNode(kept + "." + n));
      EXPECT_GT(ahead, 0) << "kept past the run's end";
      if (end == End::kOtherOpenBetween && round == 0) {
        AInfo otherKeys = TransactionKeys();
        const std::int16_t other = OPENINDEXFILE(kept.c_str(), "", 213, 0, 11, &otherKeys);
        ASSERT_GT(other, 0);
        for (long h = 1; h <= 100; ++h) add(other, 3000 + h * 10);
        CLOSEINDEXFILE(other);
        for (long h = 1; h <= 100; ++h) add(p, 3000 + h * 10);
      }
    }
    if (end == End::kPlainChange) {
      add(a, 99990);
      add(p, 99990);
      for (const char* n : names) EXPECT_EQ(overLastNode(kept + "." + n), 0) << n << " after a plain change";
    }
    CLOSEINDEXFILE(a);
    CLOSEINDEXFILE(p);
    for (const char* n : names) {
      EXPECT_EQ(overLastNode(kept + "." + n), 0) << n;
      EXPECT_EQ(isam_testing::CheckTree(home.file(kept + "." + n)).error, "") << n;
      EXPECT_TRUE(ReadFileBytes(home.file(kept + "." + n)) == ReadFileBytes(home.file(plain + "." + n))) << n;
    }
    EXPECT_TRUE(ReadFileBytes(home.file(kept + ".DTA")) == ReadFileBytes(home.file(plain + ".DTA")));
  }
}

// A program that read a record locked rewrites it after another program began to rewrite or
// remove the same record by its key: the other waits for the record without holding the set
// from the holder's rewrite, so the holder's rewrite goes through first and the other's after.
TEST_F(SetFixture, ByKeyARewriteOrRemovalWaitsForTheRecordsHolderToRewriteIt) {
  Add(10, 1);
  Add(20, 2);
  for (const char* other : {"update", "delete"}) {
    SCOPED_TRACE(other);
    for (const char* left : {"DEBUG.DTA", "go"}) std::filesystem::remove(home.file(left));
    ChildProcess holder(testing_support::TestProgram("isam_rewriter"), {"hold", "20", "holder"}, {"AUDITKXF=OFF"});
    const std::string locked = holder.readLine();
    ASSERT_EQ(locked.rfind("locked ", 0), 0u) << locked;
    ChildProcess second(testing_support::TestProgram("isam_rewriter"), {other, "20", "second"}, {"AUDITKXF=ON"});
    // The audit log names a lock before it is tried: the second program is then waiting for
    // the record the holder has.
    const std::string waiting = "SETLOK: 12.DTA " + locked.substr(7) + "\n";
    while (ReadFileBytes(home.file("DEBUG.DTA")).find(waiting) == std::string::npos &&
           second.waitFor(0) == ChildProcess::kStillRunning)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    testing_support::WriteFileBytes(home.file("go"), "");
    EXPECT_EQ(holder.readLine(), "ended 0");
    EXPECT_EQ(second.readLine(), "ended 0");
    std::string r = MakeTx(Tx{.handle = 20});
    if (std::string(other) == "update" && GETINDEXRECORDUNLOCKED(set, r.data(), 11) == kOk) {
      EXPECT_EQ(r.substr(141, 6), "second") << "the holder's rewrite first, the other's after";
    }
  }
  std::string r = MakeTx(Tx{.handle = 20});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 11), kNoSuchKey);
  EXPECT_EQ(WalkFwd(set), std::vector<long>{10});
}

TEST_F(SetFixture, HeaderLockHeldByAnotherProgram) {
  Add(10, 1);
  ChildProcess holder(testing_support::TestProgram("isam_locker"), {"index", "12.IDX", "11", "0"});
  ASSERT_EQ(holder.readLine(), "ready");
  auto before = SetBytes();
  std::string r = MakeTx(Tx{.handle = 20});
  EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kNotAdded);
  EXPECT_EQ(SetBytes(), before);
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 0), kLockedElsewhere);
  holder.closeStdin();
  holder.wait();
  EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
}

// The data file's header or an alternate's held by a program outside any change of the set:
// the add is refused and leaves no record behind; once the holder lets go it goes through and
// every index finds it.
TEST_F(SetFixture, AnyHeaderHeldByAnotherProgramRefusesTheAddWhole) {
  Add(10, 1);
  struct Case {
    const char* kind;
    const char* file;
    const char* length;
  } cases[] = {{"data", "12.DTA", "213"}, {"index", "12.AI3", "11"}, {"index", "12.AI6", "11"}};
  std::vector<long> added{10};
  long handle = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ChildProcess holder(testing_support::TestProgram("isam_locker"), {c.kind, c.file, c.length, "0"});
    ASSERT_EQ(holder.readLine(), "ready");
    auto before = SetBytes();
    std::string r = MakeTx(Tx{.handle = handle, .day = 2});
    EXPECT_NE(WRITEINDEXRECORD(set, r.data()), kOk);
    if (std::string(c.kind) == "data") {
      EXPECT_EQ(SetBytes(), before) << "refused before anything is written";
    }
    EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 11), kNoSuchKey);
    EXPECT_EQ(WalkFwd(date), added) << "the entries made are withdrawn";
    holder.closeStdin();
    holder.wait();
    EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
    added.push_back(handle);
    handle += 10;
  }
  EXPECT_EQ(WalkFwd(set), added);
  for (int i = 0; i < info.sKeys; ++i) EXPECT_EQ(WalkFwd(info.key[i].sFile), added) << "alternate " << i;
}

TEST_F(SetFixture, DuplicatePrimaryKeyLeavesTheFilesUnchanged) {
  Add(10, 1);
  Add(20, 2);
  auto before = SetBytes();
  std::string r = MakeTx(Tx{.handle = 20, .day = 9, .code = 4});
  EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kNotAdded);
  auto after = SetBytes();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "file " << i;
}

TEST(ReadWrite, UniqueAlternateRefusesBeforeASlotIsTaken) {
  TempHome home;
  AInfo info{};
  info.sKeys = 2;
  info.key[0] = {0, 1, 0, {{11, 33}}};                          // code, unique
  info.key[1] = {0, 1, kDuplicatesFlag, {{11, 119}}};           // category, duplicates
  std::int16_t set = OPENINDEXFILE("U", "", 213, 0, 11, &info);
  ASSERT_EQ(set, 1);
  std::string a = MakeTx(Tx{.handle = 1, .code = 5, .category = 8});
  std::string b = MakeTx(Tx{.handle = 2, .code = 6, .category = 8});
  std::string c = MakeTx(Tx{.handle = 3, .code = 5, .category = 9});
  EXPECT_EQ(WRITEINDEXRECORD(set, a.data()), kOk);
  EXPECT_EQ(WRITEINDEXRECORD(set, b.data()), kOk) << "equal keys in an index with duplicates";
  std::int32_t highest = SGETDFS(set);
  EXPECT_EQ(WRITEINDEXRECORD(set, c.data()), kNotAdded);
  EXPECT_EQ(SGETDFS(set), highest) << "no slot taken";
  CLOSEINDEXFILE(set);
}

TEST_F(SetFixture, RewriteTouchesOnlyChangedKeys) {
  Add(10, 1, 5);
  Add(20, 2, 6);
  auto before = SetBytes();
  std::string r = MakeTx(Tx{.handle = 10});
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  std::string changed = MakeTx(Tx{.handle = 10, .day = 1, .cheque = 10, .code = 7, .payee = "Other"});
  EXPECT_EQ(UPDATECURRENTINDEXRECORD(set, changed.data()), kOk);
  auto after = SetBytes();
  EXPECT_NE(after[0], before[0]) << "data";
  EXPECT_EQ(after[1], before[1]) << "primary untouched";
  EXPECT_EQ(after[2], before[2]) << "date untouched";
  EXPECT_NE(after[4], before[4]) << "code index changed";
  EXPECT_EQ(after[5], before[5]);
  r = MakeTx(Tx{.code = 7});
  ASSERT_EQ(GETINDEXRECORDUNLOCKED(code, r.data(), 11), kOk);
  EXPECT_EQ(HandleOf(r), 10);
  r = MakeTx(Tx{.code = 5});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(code, r.data(), 11), kNoSuchKey);
  // By key, as the record store does it.
  changed = MakeTx(Tx{.handle = 20, .day = 3, .cheque = 20, .code = 6});
  EXPECT_EQ(UPDATEINDEXRECORD(set, changed.data(), 11), kOk);
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 20}));
  r = MakeTx(Tx{.handle = 99});
  EXPECT_EQ(UPDATEINDEXRECORD(set, r.data(), 11), kNoSuchKey);
}

TEST_F(SetFixture, RewriteToAnExistingPrimaryIsRefusedWhole) {
  Add(10, 1, 5);
  Add(20, 2, 6);
  auto before = SetBytes();
  std::string r = MakeTx(Tx{.handle = 10});
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  // New date and code change first; then the primary collides.
  std::string changed = MakeTx(Tx{.handle = 20, .day = 8, .code = 9});
  EXPECT_EQ(UPDATECURRENTINDEXRECORD(set, changed.data()), kUpdateRefused);
  EXPECT_EQ(SetBytes(), before) << "nothing changed";
  EXPECT_EQ(UPDATECURRENTINDEXRECORD(set, changed.data()), kNotAllowed) << "the lock was released";
  {
    ChildProcess child(testing_support::TestProgram("isam_locker"), {"data", "12.DTA", "213", "1", "release"});
    EXPECT_EQ(child.readLine(), "released 0");
  }
}

TEST(ReadWrite, RewriteFailingOnALaterAlternatePutsTheEarlierEntriesBack) {
  TempHome home;
  AInfo info{};
  info.sKeys = 2;
  info.key[0] = {0, 1, kDuplicatesFlag, {{11, 119}}};  // category, duplicates
  info.key[1] = {0, 1, 0, {{11, 33}}};                 // code, unique
  std::int16_t set = OPENINDEXFILE("P", "", 213, 0, 11, &info);
  std::string a = MakeTx(Tx{.handle = 1, .code = 5, .category = 8});
  std::string b = MakeTx(Tx{.handle = 2, .code = 6, .category = 8});
  ASSERT_EQ(WRITEINDEXRECORD(set, a.data()), kOk);
  ASSERT_EQ(WRITEINDEXRECORD(set, b.data()), kOk);
  std::vector<std::string> before;
  for (const char* n : {"P.DTA", "P.IDX", "P.AI1", "P.AI2"}) before.push_back(ReadFileBytes(home.file(n)));
  std::string r = a;
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  std::string changed = MakeTx(Tx{.handle = 1, .code = 6, .category = 9});
  EXPECT_EQ(UPDATECURRENTINDEXRECORD(set, changed.data()), kUpdateRefused);
  std::int16_t category = info.key[0].sFile;
  r = MakeTx(Tx{.category = 8});
  SETINDEXPOINTERBEFORE(category, r.data(), 11);
  int found = 0;
  while (READINDEXFWDEQUALUNLOCKED(category, r.data(), 11) == kOk) {
    ++found;
    r = MakeTx(Tx{.category = 8});
  }
  EXPECT_EQ(found, 2) << "the category entry of record 1 is back";
  r = MakeTx(Tx{.category = 9});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(category, r.data(), 11), kNoSuchKey);
  CLOSEINDEXFILE(set);
}

TEST_F(SetFixture, Deleting) {
  Add(10, 1);
  Add(20, 2);
  Add(30, 3);
  std::string r = MakeTx(Tx{.handle = 15});
  EXPECT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kNoSuchKey);
  r = MakeTx(Tx{.handle = 20});
  ASSERT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kOk);
  EXPECT_EQ(HandleOf(r), 20) << "the buffer receives the removed record";
  EXPECT_EQ(DELETECURRENTINDEXRECORD(set), kNotAllowed) << "a second delete";
  ASSERT_EQ(READINDEXFWDUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(HandleOf(r), 30) << "the walk continues after the removed record";
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10, 30}));
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 30}));
  EXPECT_EQ(SGETDFU(set), 2);
  // Through an alternate's number.
  r = MakeTx(Tx{.handle = 0, .day = 3});
  ASSERT_EQ(GETINDEXRECORD(date, r.data(), 11), kOk);
  EXPECT_EQ(DELETECURRENTINDEXRECORD(date), kOk);
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10}));
}

TEST_F(SetFixture, FailedDataWritesAreReportedAndLeaveNoEntries) {
  Add(10, 1);
  Add(20, 2);
  auto before = SetBytes();
  {
    // The new record's slot (3) lies beyond what may be written.
    FileSizeLimit limit(3 * 213 + 100);
    std::string r = MakeTx(Tx{.handle = 30, .day = 3});
    EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kNotAdded) << "the record was cut short";
  }
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10, 20})) << "no entry points at the failed slot";
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 20}));
  // (The slot itself stays taken: a disk that cannot take the record cannot take its free
  // mark either.)
  {
    // A rewrite whose data write fails puts the index entries back.
    std::string r = MakeTx(Tx{.handle = 20});
    ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
    FileSizeLimit limit(2 * 213 + 10);
    std::string changed = MakeTx(Tx{.handle = 20, .day = 9, .code = 3});
    EXPECT_EQ(UPDATECURRENTINDEXRECORD(set, changed.data()), kNotAdded) << "the record was cut short";
  }
  std::string r = MakeTx(Tx{.code = 3});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(code, r.data(), 11), kNoSuchKey);
  r = MakeTx(Tx{.code = 0});
  SETINDEXPOINTERBEFORE(code, r.data(), 11);
  int found = 0;
  while (READINDEXFWDEQUALUNLOCKED(code, r.data(), 11) == kOk) ++found, r = MakeTx(Tx{.code = 0});
  EXPECT_EQ(found, 2);
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 20}));
}

TEST_F(SetFixture, ModelRunAgainstAMap) {
  std::mt19937 rng(99);
  std::map<long, int> model;  // handle -> day
  for (int step = 0; step < 1500; ++step) {
    long h = static_cast<long>(1 + rng() % 400);
    if (rng() % 3 != 0) {
      int day = static_cast<int>(1 + rng() % 28);
      std::string r = MakeTx(Tx{.handle = h, .day = day, .cheque = h});
      std::int16_t rc = WRITEINDEXRECORD(set, r.data());
      ASSERT_EQ(rc, model.count(h) ? kNotAdded : kOk) << step;
      model.emplace(h, day);
    } else {
      std::string r = MakeTx(Tx{.handle = h});
      std::int16_t rc = DELETEINDEXRECORD(set, r.data(), 11);
      ASSERT_EQ(rc, model.count(h) ? kOk : kNoSuchKey) << step;
      model.erase(h);
    }
  }
  std::vector<long> handles;
  for (auto& [h, d] : model) handles.push_back(h);
  EXPECT_EQ(WalkFwd(set), handles);
  std::vector<std::pair<int, long>> byDate;
  for (auto& [h, d] : model) byDate.push_back({d, h});
  std::sort(byDate.begin(), byDate.end());
  std::vector<long> dated;
  for (auto& [d, h] : byDate) dated.push_back(h);
  EXPECT_EQ(WalkFwd(date), dated);
}

TEST_F(SetFixture, TwoNumbersOfOneSetHoldingOneRecord) {
  // The set's numbers share one open of the data file: a record locked through both stays
  // locked until both have let it go.
  Add(10, 1);
  Add(20, 2);
  std::string r = MakeTx(Tx{.handle = 10});
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  r = MakeTx(Tx{.day = 1});
  ASSERT_EQ(GETINDEXRECORD(date, r.data(), 9), kOk);
  ASSERT_EQ(HandleOf(r), 10);
  ASSERT_EQ(READINDEXFWD(set, r.data()), kOk);  // the primary moves on to record 2
  auto tryLock = [](const char* slot) {
    ChildProcess child(testing_support::TestProgram("isam_locker"), {"data", "12.DTA", "213", slot, "release"});
    return child.readLine();
  };
  EXPECT_EQ(tryLock("1"), "lock-failed -32") << "still held through the date number";
  EXPECT_EQ(UNLOCKCURRENTINDEXRECORD(date), kOk);
  EXPECT_EQ(tryLock("1"), "released 0");
  EXPECT_EQ(tryLock("2"), "lock-failed -32");
  // The date number rewrites the record it holds.
  r = MakeTx(Tx{.day = 2});
  ASSERT_EQ(GETINDEXRECORD(date, r.data(), 9), kOk);
  std::string changed = MakeTx(Tx{.handle = 20, .day = 5, .cheque = 20});
  EXPECT_EQ(UPDATECURRENTINDEXRECORD(date, changed.data()), kOk) << "this number holds it";
  EXPECT_EQ(tryLock("2"), "lock-failed -32") << "the primary's number still holds it";
  EXPECT_EQ(UNLOCKCURRENTINDEXRECORD(set), kOk);
  EXPECT_EQ(tryLock("2"), "released 0");
}

TEST(ReadWrite, OpenFileLimitIsRaised) {
  struct rlimit rl {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &rl), 0);
  EXPECT_GE(rl.rlim_cur, 127u);
}

TEST(ReadWrite, UnlockedReaderNeverMeetsAMissingOrFreeSlot) {
  TempHome home;
  AInfo info = TransactionKeys();
  std::int16_t set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  ASSERT_EQ(set, 1);
  ASSERT_EQ(SSETMOD(set, 0, 1), kOk);
  std::int16_t date = info.key[0].sFile;
  // Free slots first, so that the other program's adds reuse slots that carry free marks.
  for (long h = 3000; h < 3300; ++h) {
    std::string r = MakeTx(Tx{.handle = h});
    ASSERT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
  }
  for (long h = 3000; h < 3300; ++h) {
    std::string r = MakeTx(Tx{.handle = h});
    ASSERT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kOk);
  }
  ChildProcess writer(testing_support::TestProgram("isam_writer"), {"1000", "1500"});
  ASSERT_EQ(writer.readLine(), "ready");
  int walks = 0, reads = 0;
  std::atomic<bool> done{false};
  std::string last;
  std::thread watcher([&] {
    last = writer.readLine();  // "done" or a failure
    done = true;
  });
  std::string problem;
  while (!done && problem.empty()) {
    std::string r(213, ' ');
    SETINDEXPOINTERBEFORE(date, r.data(), 0);
    std::int16_t rc;
    while ((rc = READINDEXFWDUNLOCKED(date, r.data())) == kOk) {
      ++reads;
      // Every entry's slot holds a live record: never a free mark, never a missing slot.
      long handle = std::atol(r.substr(0, 11).c_str());
      if (static_cast<unsigned char>(r[0]) == 0xFF || handle < 1000 || handle >= 2500) {
        problem = "a free or foreign slot behind an index entry";
        break;
      }
    }
    if (problem.empty() && rc != kEndOfIndex && rc != kLockedElsewhere && rc != kLockTimeout)
      problem = "walk ended with " + std::to_string(rc);
    ++walks;
  }
  EXPECT_EQ(problem, "");
  writer.closeStdin();
  watcher.join();
  EXPECT_EQ(last, "done");
  EXPECT_EQ(writer.wait(), 0);
  EXPECT_GT(walks, 1);
  EXPECT_GT(reads, 0);
  CLOSEINDEXFILE(set);
}

TEST_F(SetFixture, AddAndDeleteStoppedByAnAlternateAreWithdrawnWhole) {
  Add(10, 1, 5);
  Add(20, 2, 6);
  // Another program is in the middle of a step on the code index (the third alternate).
  ChildProcess holder(testing_support::TestProgram("isam_locker"), {"index", "12.AI3", "11", "0"});
  ASSERT_EQ(holder.readLine(), "ready");
  std::string r = MakeTx(Tx{.handle = 30, .day = 3, .code = 7});
  EXPECT_EQ(WRITEINDEXRECORD(set, r.data()), kLockedElsewhere);
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10, 20})) << "the primary entry was withdrawn";
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 20})) << "the date entry was withdrawn";
  EXPECT_EQ(SGETDFU(set), 2) << "the slot went back";
  r = MakeTx(Tx{.handle = 20});
  EXPECT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kLockedElsewhere);
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10, 20})) << "the primary entry was put back";
  EXPECT_EQ(WalkFwd(date), (std::vector<long>{10, 20})) << "the date entry was put back";
  holder.closeStdin();
  holder.wait();
  // The record stayed current and locked: the delete can be finished.
  r = MakeTx(Tx{.handle = 20});
  ASSERT_EQ(GETINDEXRECORD(set, r.data(), 11), kOk);
  EXPECT_EQ(DELETECURRENTINDEXRECORD(set), kOk);
  EXPECT_EQ(WalkFwd(set), (std::vector<long>{10}));
  r = MakeTx(Tx{.code = 6});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(code, r.data(), 11), kNoSuchKey);
}

// A walk's next step follows changes made between its steps, by this open and by another
// open of the set: an entry added just after the current one is the next, one removed is not.
TEST_F(SetFixture, AWalkFollowsChangesMadeBetweenItsSteps) {
  for (int day = 1; day <= 9; day += 2) Add(day * 10, day);
  AInfo otherInfo = TransactionKeys();
  std::int16_t other = OPENINDEXFILE("12", "", 213, 0, 11, &otherInfo);
  ASSERT_GT(other, 0);
  ASSERT_EQ(SSETMOD(other, 0, 0), kOk);
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    std::string r(213, ' ');
    forward ? SETINDEXPOINTERBEFORE(date, r.data(), 0) : SETINDEXPOINTERAFTER(date, r.data(), 0);
    auto step = [&] {
      r.assign(213, ' ');
      return (forward ? READINDEXFWDUNLOCKED(date, r.data()) : READINDEXBCKUNLOCKED(date, r.data())) == kOk
                 ? HandleOf(r) : -1;
    };
    const int first = forward ? 1 : 9, inside = forward ? 2 : 8, gone = forward ? 3 : 7, then = forward ? 5 : 5;
    ASSERT_EQ(step(), first * 10);
    ASSERT_EQ(step(), (first + (forward ? 2 : -2)) * 10);
    // This open adds a record behind the current one, moving it along in its node.
    std::string behind = MakeTx(Tx{.handle = first * 10 + 2, .day = first});
    ASSERT_EQ(WRITEINDEXRECORD(set, behind.data()), kOk);
    ASSERT_EQ(DELETEINDEXRECORD(set, behind.data(), 11), kOk);
    ASSERT_EQ(WRITEINDEXRECORD(set, behind.data()), kOk);
    EXPECT_EQ(step(), then * 10);
    ASSERT_EQ(DELETEINDEXRECORD(set, behind.data(), 11), kOk);
    UNLOCKCURRENTINDEXRECORD(set);
    forward ? SETINDEXPOINTERBEFORE(date, r.data(), 0) : SETINDEXPOINTERAFTER(date, r.data(), 0);
    ASSERT_EQ(step(), first * 10);
    // This open adds a record between the current one and its old neighbour.
    std::string added = MakeTx(Tx{.handle = inside * 10 + 1, .day = inside});
    ASSERT_EQ(WRITEINDEXRECORD(set, added.data()), kOk);
    EXPECT_EQ(step(), inside * 10 + 1);
    // The other open removes the next one.
    std::string doomed = MakeTx(Tx{.handle = gone * 10});
    ASSERT_EQ(DELETEINDEXRECORD(other, doomed.data(), 11), kOk);
    EXPECT_EQ(step(), then * 10);
    // Put back as they were for the other direction.
    ASSERT_EQ(DELETEINDEXRECORD(set, added.data(), 11), kOk);
    std::string back = MakeTx(Tx{.handle = gone * 10, .day = gone, .cheque = gone * 10});
    ASSERT_EQ(WRITEINDEXRECORD(other, back.data()), kOk);
    UNLOCKCURRENTINDEXRECORD(set);
    UNLOCKCURRENTINDEXRECORD(other);
  }
  CLOSEINDEXFILE(other);
}
