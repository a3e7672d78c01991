// Reorganise (compact and rebuild) and rebuild: every index ends with one entry per live record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/dos/FaultCount.h"
#include "platform/testing/ChildProcess.h"
#include "isam/testing/TransactionSet.h"
#include "isam/testing/TreeCheck.h"
#include "platform/testing/TempHome.h"

using namespace isamhigh;
using isam_testing::HandleOf;
using isam_testing::MakeTx;
using isam_testing::TransactionKeys;
using isam_testing::Tx;
using testing_support::TempHome;

namespace {

// Checks that compacting a set (ORGANISEINDEXFILE) and rebuilding its indexes from the data file
// (REBUILDINDEX) leave the primary and the six alternates in step with the live records. The tests
// fill set 9 through the helpers, run one of the two calls and compare walks along the indexes
// with the handles expected. Walk stops at any code but kOk, so a read error shows as a list that
// is too short. Both calls refuse to run while a record is current, as after a read or a delete;
// reopening the set or a positioning call clears that.
std::vector<long> Walk(std::int16_t file) {
  std::vector<long> out;
  std::string r(213, ' ');
  SETINDEXPOINTERBEFORE(file, r.data(), 0);
  while (READINDEXFWDUNLOCKED(file, r.data()) == kOk) out.push_back(HandleOf(r));
  return out;
}

// The table belongs to the caller because the open stores the alternates' numbers in it, and the
// tests walk those indexes through info.key[i].sFile.
std::int16_t OpenSet(AInfo& info) {
  info = TransactionKeys();
  return OPENINDEXFILE("9", "", 213, 0, 11, &info);
}

// Record i gets handle i * 10 and, in a new set, slot i. A failed ASSERT_EQ leaves only this
// helper, not the test that called it.
void AddRecords(std::int16_t set, int count) {
  for (int i = 1; i <= count; ++i) {
    std::string r = MakeTx(Tx{.handle = i * 10, .day = 1 + i % 28, .code = i % 3, .category = i % 5});
    ASSERT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
  }
}

void Delete(std::int16_t set, long handle) {
  std::string r = MakeTx(Tx{.handle = handle});
  ASSERT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kOk) << handle;
}

}  // namespace

TEST(Reorganise, CompactsOverFreeSlots) {
  TempHome home;
  AInfo info;
  std::int16_t set = OpenSet(info);
  AddRecords(set, 5);
  // Handles 20 and 40 lie in slots 2 and 4, which leaves gaps between the live slots 1, 3 and 5.
  Delete(set, 20);
  Delete(set, 40);
  UNLOCKCURRENTINDEXRECORD(set);
  // A delete leaves the removed record current: reorganising needs a fresh position.
  EXPECT_EQ(ORGANISEINDEXFILE(set), kNotAllowed);
  CLOSEINDEXFILE(set);
  set = OpenSet(info);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kOk);
  // Slot 0 holds the header, so three live records need four slots: 4 * 213 = 852 bytes.
  EXPECT_EQ(std::filesystem::file_size(home.file("9.DTA")), 4u * 213);
  EXPECT_EQ(SGETDFS(set), 3);
  EXPECT_EQ(SGETDFU(set), 3);
  // Compaction keeps the order of the slots: 30 moves from slot 3 to 2, and 50 from slot 5 to 3.
  struct Case { std::int32_t slot; long handle; } cases[] = {{1, 10}, {2, 30}, {3, 50}};
  for (const auto& c : cases) {
    std::string r(213, ' ');
    ASSERT_EQ(SREADAT(set, c.slot, r.data()), kOk);
    EXPECT_EQ(HandleOf(r), c.handle) << "slot " << c.slot;
    // Looked up by key as well: SGETRRN gives the new slot only if the index was brought up to
    // date with the moved data.
    std::string probe = MakeTx(Tx{.handle = c.handle});
    ASSERT_EQ(GETINDEXRECORDUNLOCKED(set, probe.data(), 11), kOk) << c.handle;
    EXPECT_EQ(SGETRRN(set), c.slot);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Walk(info.key[i].sFile).size(), 3u) << "alternate " << i + 1;
  std::string r(213, ' ');
  SETINDEXPOINTERBEFORE(set, r.data(), 0);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kOk) << "after a positioning call";
  ASSERT_EQ(READINDEXFWDUNLOCKED(set, r.data()), kOk);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kNotAllowed) << "after a read";
  EXPECT_EQ(REBUILDINDEX(set), kNotAllowed) << "after a read";
  CLOSEINDEXFILE(set);
}

TEST(Reorganise, NoFreeSlotsAndExtraSlots) {
  TempHome home;
  AInfo info;
  std::int16_t set = OpenSet(info);
  AddRecords(set, 4);
  CLOSEINDEXFILE(set);
  set = OpenSet(info);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kOk);
  EXPECT_EQ(std::filesystem::file_size(home.file("9.DTA")), 5u * 213) << "not shortened";
  EXPECT_EQ(Walk(set), (std::vector<long>{10, 20, 30, 40}));
  CLOSEINDEXFILE(set);
  // Slots beyond the header's highest record: cut after the records kept.
  std::filesystem::resize_file(home.file("9.DTA"), 8u * 213);
  set = OpenSet(info);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kOk);
  // The file was stretched to 8 slots while its header still counted 4 records. The header slot
  // and those four make 5 * 213 = 1065 bytes again.
  EXPECT_EQ(std::filesystem::file_size(home.file("9.DTA")), 5u * 213);
  EXPECT_EQ(Walk(info.key[0].sFile).size(), 4u);
  CLOSEINDEXFILE(set);
}

TEST(Reorganise, RebuildSkipsFreeSlotsAndSplitsNodes) {
  TempHome home;
  AInfo info;
  std::int16_t set = OpenSet(info);
  AddRecords(set, 200);  // enough to split nodes in every index
  // Every seventh record goes: 10, 80, 150 and so on up to 1970, which is 29 in all and leaves
  // 171.
  for (long h = 10; h <= 2000; h += 70) Delete(set, h);
  CLOSEINDEXFILE(set);
  // Damage an index: the rebuild makes it from the data file alone.
  std::filesystem::resize_file(home.file("9.AI3"), 512);
  set = OpenSet(info);
  EXPECT_EQ(REBUILDINDEX(set), kOk);
  std::vector<long> live = Walk(set);
  EXPECT_EQ(live.size(), 200u - 29u);
  for (int i = 0; i < 6; ++i) {
    std::vector<long> got = Walk(info.key[i].sFile);
    // An alternate walks in the order of its own key, so order is ignored here. A multiset still
    // shows an entry that is there twice, which a set would hide.
    EXPECT_EQ(std::multiset<long>(got.begin(), got.end()), std::multiset<long>(live.begin(), live.end()))
        << "alternate " << i + 1;
  }
  for (const char* n : {"9.IDX", "9.AI1", "9.AI2", "9.AI3", "9.AI4", "9.AI5", "9.AI6"})
    EXPECT_EQ(isam_testing::CheckTree(home.file(n)).error, "") << n;
  CLOSEINDEXFILE(set);
}

TEST(Reorganise, RandomSetEveryIndexWalksAllLiveRecords) {
  TempHome home;
  AInfo info;
  std::int16_t set = OpenSet(info);
  // The fixed seed gives the same steps on every run, so a failure can be repeated.
  std::mt19937 rng(5);
  std::set<long> live;
  for (int step = 0; step < 1200; ++step) {
    long h = static_cast<long>(1 + rng() % 600);
    // Three draws in four add a handle that is not live. A live handle is deleted whatever the
    // draw, and an absent one with a draw of 0 is left alone.
    if (rng() % 4 != 0 && !live.count(h)) {
      std::string r = MakeTx(Tx{.handle = h, .month = static_cast<int>(1 + rng() % 12),
                                .day = static_cast<int>(1 + rng() % 28), .code = static_cast<long>(rng() % 7),
                                .klass = static_cast<long>(rng() % 3), .post = static_cast<long>(rng() % 2)});
      ASSERT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
      live.insert(h);
    } else if (live.count(h)) {
      Delete(set, h);
      live.erase(h);
    }
  }
  // The last step may have been a delete, which leaves a record current and would make the
  // reorganise refuse.
  CLOSEINDEXFILE(set);
  set = OpenSet(info);
  ASSERT_EQ(ORGANISEINDEXFILE(set), kOk);
  EXPECT_EQ(SGETDFS(set), static_cast<std::int32_t>(live.size()));
  std::vector<long> expect(live.begin(), live.end());
  EXPECT_EQ(Walk(set), expect);
  for (int i = 0; i < 6; ++i) {
    std::vector<long> got = Walk(info.key[i].sFile);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expect) << "alternate " << i + 1;
  }
  for (const char* n : {"9.IDX", "9.AI1", "9.AI2", "9.AI3", "9.AI4", "9.AI5", "9.AI6"})
    EXPECT_EQ(isam_testing::CheckTree(home.file(n)).error, "") << n;
  CLOSEINDEXFILE(set);
}

TEST(Reorganise, SetLockHeldElsewhere) {
  TempHome home;
  AInfo info;
  std::int16_t set = OpenSet(info);
  AddRecords(set, 3);
  std::int16_t other = SOPNIDX("9.AI4", 11, 0, 1);  // another open of one of the set's indexes
  ASSERT_GT(other, 0);
  char key[11];
  ASSERT_EQ(SFRSKEY(other, 0, 0, key), 1);
  std::int16_t otherData = SOPNDAT("9.DTA", 213, 0);
  // A lock on slot 0 of the data file, held through another number of the same program, keeps both
  // calls out. The second open of the alternate does not: it is still there when the last
  // reorganise succeeds.
  ASSERT_EQ(SSETLOK(otherData, 0), kOk);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kLockedElsewhere);
  EXPECT_EQ(REBUILDINDEX(set), kLockedElsewhere);
  SFRELOK(otherData, 0);
  EXPECT_EQ(ORGANISEINDEXFILE(set), kOk);
  SCLSDAT(otherData);
  SCLSIDX(other);
  CLOSEINDEXFILE(set);
}

TEST(Reorganise, RebuildStopsBeforeEmptyingWhenAnIndexIsBusy) {
  TempHome home;
  AInfo info;
  std::int16_t set = OpenSet(info);
  AddRecords(set, 30);
  CLOSEINDEXFILE(set);
  set = OpenSet(info);
  const char* names[] = {"9.IDX", "9.AI1", "9.AI2", "9.AI3", "9.AI4", "9.AI5", "9.AI6"};
  std::vector<std::string> before;
  // Read after the reopen, so that nothing the open itself writes is taken for the rebuild's work.
  for (const char* n : names) before.push_back(testing_support::ReadFileBytes(home.file(n)));
  {
    // Another program is in the middle of a step on the fifth alternate.
    testing_support::ChildProcess holder(testing_support::TestProgram("isam_locker"), {"index", "9.AI5", "11", "0"});
    // Waiting for this line makes sure the other program holds the index before the rebuild tries.
    ASSERT_EQ(holder.readLine(), "ready");
    EXPECT_EQ(REBUILDINDEX(set), kLockedElsewhere);
    // Five files stand before 9.AI5 in the list. A rebuild that emptied each index as it reached
    // it could have wiped those before meeting the busy one.
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(testing_support::ReadFileBytes(home.file(names[i])), before[i]) << names[i] << " was emptied";
  }
  EXPECT_EQ(REBUILDINDEX(set), kOk);
  EXPECT_EQ(Walk(info.key[4].sFile).size(), 30u);
  CLOSEINDEXFILE(set);
}

// A rebuild empties every index before it adds the records again: one that fails part-way
// (a write refused) leaves the set marked, and the next open makes every index whole again.
TEST(Reorganise, ARebuildCutShortIsMadeWholeAtTheNextOpen) {
  for (std::uint64_t failAt : {1u, 3u, 8u, 40u, 150u}) {
    SCOPED_TRACE(failAt);
    TempHome home;
    AInfo info;
    std::int16_t set = OpenSet(info);
    AddRecords(set, 60);
    // Armed after the records are added, so that the fault falls in the rebuild and not in the
    // filling of the set.
    dos::FaultArm(failAt, dos::FaultMode::kFail);
    EXPECT_NE(REBUILDINDEX(set), kOk) << "a refused write is no success";
    // The fault is lifted before the close and the reopen, because the repair needs its own writes
    // to succeed.
    dos::FaultArm(0);
    CLOSEINDEXFILE(set);
    set = OpenSet(info);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Walk(set).size(), 60u) << "the primary";
    for (int i = 0; i < info.sKeys; ++i) EXPECT_EQ(Walk(info.key[i].sFile).size(), 60u) << "alternate " << i + 1;
    CLOSEINDEXFILE(set);
    for (const char* n : {"9.IDX", "9.AI1", "9.AI2", "9.AI3", "9.AI4", "9.AI5", "9.AI6"})
      EXPECT_EQ(isam_testing::CheckTree(home.file(n)).error, "") << n;
  }
}
