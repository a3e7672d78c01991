// A record set opened again in the same process: what the last open read serves again only
// while no other program has changed the set since.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "isam/high/isamhigh.h"
#include "isam/low/Cache.h"
#include "isam/testing/TransactionSet.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempHome.h"

using namespace isamhigh;
using isam_testing::HandleOf;
using isam_testing::MakeTx;
using isam_testing::TransactionKeys;
using isam_testing::Tx;
using testing_support::ChildProcess;
using testing_support::TempHome;

namespace {

// The handles of every record, walked newest first by date.
std::set<long> WalkByDate(std::int16_t set, const AInfo& info) {
  std::set<long> seen;
  std::string r(213, ' ');
  std::int16_t date = info.key[0].sFile;
  SETINDEXPOINTERAFTER(date, r.data(), 0);
  while (READINDEXBCKUNLOCKED(date, r.data()) == kOk) seen.insert(HandleOf(r));
  (void)set;
  return seen;
}

// Whether the clock is ahead of the file's times: with it behind them (a run on an earlier
// date, file times real) nothing is taken back and every open reads cold.
bool ClockAheadOf(const std::filesystem::path& file) {
  struct stat st {};
  timespec now {};
  if (::stat(file.c_str(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return ns(now) - std::max(ns(st.st_mtim), ns(st.st_ctim)) >= 50'000'000;
}

}  // namespace

TEST(ParkedCache, AnotherProgramsWritesAreSeenByTheNextOpen) {
  TempHome home;
  isamlow::detail::DropParkedCaches();
  AInfo info = TransactionKeys();
  std::int16_t set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  ASSERT_EQ(set, 1);
  for (long h = 1; h <= 400; ++h) {
    std::string r = MakeTx(Tx{.handle = h, .day = static_cast<int>(1 + h % 28), .cheque = h});
    ASSERT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
  }
  CLOSEINDEXFILE(set);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));  // the files' times settle
  // Read once cold and closed: the files read park what they read.
  info = TransactionKeys();
  set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  ASSERT_EQ(set, 1);
  ASSERT_EQ(WalkByDate(set, info).size(), 400u);
  CLOSEINDEXFILE(set);
  const std::uint64_t before = isamlow::detail::ParkedCachesTaken();
  info = TransactionKeys();
  set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  ASSERT_EQ(set, 1);
  bool ahead = true;
  for (const char* file : {"12.DTA", "12.IDX"}) ahead = ahead && ClockAheadOf(home.file(file));
  EXPECT_GE(isamlow::detail::ParkedCachesTaken(), before + (ahead ? 2 : 0))
      << "nothing changed: the data file and the date index";
  ASSERT_EQ(WalkByDate(set, info).size(), 400u);
  CLOSEINDEXFILE(set);

  {
    ChildProcess writer(testing_support::TestProgram("isam_writer"), {"1000", "250"});
    ASSERT_EQ(writer.readLine(), "ready");
    ASSERT_EQ(writer.readLine(), "done");
  }
  const std::uint64_t after = isamlow::detail::ParkedCachesTaken();
  info = TransactionKeys();
  set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  ASSERT_EQ(set, 1);
  EXPECT_EQ(isamlow::detail::ParkedCachesTaken(), after) << "every file was written by the other program";
  std::set<long> seen = WalkByDate(set, info);
  EXPECT_EQ(seen.size(), 650u);
  EXPECT_TRUE(seen.count(1000) && seen.count(1249) && seen.count(400));
  std::string r = MakeTx(Tx{.handle = 1100});
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(set, r.data(), 11), kOk);
  CLOSEINDEXFILE(set);
  isamlow::detail::DropParkedCaches();
}
