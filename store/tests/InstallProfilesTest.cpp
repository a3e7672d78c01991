// The installation's profiles an older release left, handed over at every program's start:
// each keeps its values and takes new ones for good, a failed or stopped start leaves each
// whole for the next, and two programs starting at once lose nothing.
#include "store/InstallProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/FaultCount.h"
#include "platform/prf/ProfileCopy.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempHome.h"
#include "store/Frame.h"

namespace {

namespace fs = std::filesystem;
using testing_support::IniApps;
using testing_support::ReadFileBytes;
using testing_support::ReadIniApps;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

class InstallProfiles : public ::testing::Test {
 protected:
  TempHome home_;

  // Each profile's own values, in an order no sort gives, with zero bytes inside.
  static IniApps Older(const std::string& name) {
    return {{"Older", {{"name", name + '\0'}, {"bytes", std::string("\x01\0\x02", 3)}}}, {"Alpha", {{"2", "b"}, {"1", "a"}}}};
  }
  static std::string Kept(const std::string& name) { return fs::path(name).replace_extension(".os2").string(); }
  void UseOlder() {
    for (const char* name : installprofile::kAll) {
      const std::string stem = fs::path(name).stem().string();
      for (const std::string& f : {std::string(name), Kept(name), stem + ".new", stem + ".new-wal", stem + ".new-shm",
                                   stem + ".new-journal", std::string(name) + "-wal", std::string(name) + "-shm"})
        fs::remove(home_.file(f));
      WriteFileBytes(home_.file(name), WriteBinaryIni(Older(name)));
    }
  }
  // The old file or ours in each place, reading alike; which it was, by name.
  void ExpectEachWhole(std::map<std::string, bool>& sawOlder, std::map<std::string, bool>& sawOurs) {
    for (const char* name : installprofile::kAll) {
      SCOPED_TRACE(name);
      const std::string file = home_.file(name).string();
      const bool older = ReadFileBytes(file) == WriteBinaryIni(Older(name));
      EXPECT_TRUE(older || prf::IsProfileFile(file));
      (older ? sawOlder : sawOurs)[name] = true;
      EXPECT_EQ(ReadIniApps(file), Older(name));
    }
  }
  // Each profile ours: its old values, then what the programs wrote; the old file kept.
  void ExpectEachOurs(const IniApps& written) {
    for (const char* name : installprofile::kAll) {
      SCOPED_TRACE(name);
      const std::string file = home_.file(name).string();
      EXPECT_TRUE(prf::IsProfileFile(file));
      IniApps expected = Older(name);
      expected.insert(expected.end(), written.begin(), written.end());
      EXPECT_EQ(ReadIniApps(file), expected);
      EXPECT_EQ(ReadFileBytes(home_.file(Kept(name))), WriteBinaryIni(Older(name))) << "the old file is kept";
      EXPECT_FALSE(fs::exists(home_.file(fs::path(name).stem().string() + ".new")));
    }
  }
  int StartInAChild(const std::string& key, const std::string& go = "-", const std::vector<std::string>& env = {}) {
    testing_support::ChildProcess run(testing_support::TestProgram("store_start_writes"), {key, go}, env);
    return run.wait();
  }
};

TEST_F(InstallProfiles, EachOneAnOlderReleaseLeftIsHandedOverAtTheStart) {
  UseOlder();
  // A profile no program of the suite writes stays as the older release left it, and reads.
  const IniApps readOnly = {{"folders", {{"1", std::string("Household\0", 10)}}}};
  fs::create_directories(home_.file("folio.0"));
  WriteFileBytes(home_.file("folio.0/folios.ini"), WriteBinaryIni(readOnly));
  StoreStart();
  ExpectEachOurs({});
  EXPECT_EQ(ReadFileBytes(home_.file("folio.0/folios.ini")), WriteBinaryIni(readOnly));
  EXPECT_EQ(ReadIniApps(home_.file("folio.0/folios.ini").string()), readOnly);
  EXPECT_FALSE(fs::exists(home_.file("folio.0/folios.os2")));
  // A program's writes now last: another program's start finds them, and hands nothing over again.
  ASSERT_EQ(StartInAChild("first"), 0);
  ASSERT_EQ(StartInAChild("second"), 0);
  ExpectEachOurs({{"App", {{"first", "vfirst"}, {"second", "vsecond"}}}});
}

// Each write of the start's hand-overs failing in turn: every profile the old file or ours,
// whole, and the next start hands the rest over.
TEST_F(InstallProfiles, AFailedWriteAtTheStartLeavesEachWholeForTheNext) {
  std::map<std::string, bool> sawOlder, sawOurs;
  bool done = false;
  for (std::uint64_t n = 1; n < 200 && !done; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    UseOlder();
    dos::FaultArm(n, dos::FaultMode::kFail);
    StoreStart();
    done = dos::FaultWrites() < n;  // the start made fewer writes: none failed
    dos::FaultArm(0);
    if (done) break;
    ExpectEachWhole(sawOlder, sawOurs);
    for (const char* name : installprofile::kAll)
      EXPECT_FALSE(fs::exists(home_.file(fs::path(name).stem().string() + ".new"))) << name;
    StoreStart();
    ExpectEachOurs({});
  }
  EXPECT_TRUE(done);
  for (const char* name : installprofile::kAll) {
    EXPECT_TRUE(sawOlder[name]) << name << ": a failure before the rename";
    EXPECT_TRUE(sawOurs[name]) << name << ": the flush after it";
  }
}

// A program stopped before each write of its start: every profile the old file or ours,
// whole, and the next program's start finishes the hand-overs and keeps its values.
TEST_F(InstallProfiles, AStopAtTheStartIsFinishedByTheNextStart) {
  std::map<std::string, bool> sawOlder, sawOurs;
  bool past = false;
  for (int n = 1; n < 200 && !past; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    UseOlder();
    const int code = StartInAChild("-", "-", {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
    past = code == 0;
    if (past) break;
    EXPECT_EQ(code, -1) << "stopped";
    ExpectEachWhole(sawOlder, sawOurs);
    ASSERT_EQ(StartInAChild("next"), 0);
    ExpectEachOurs({{"App", {{"next", "vnext"}}}});
  }
  EXPECT_TRUE(past);
  ExpectEachOurs({});
  for (const char* name : installprofile::kAll) {
    EXPECT_TRUE(sawOlder[name]) << name;
    EXPECT_TRUE(sawOurs[name]) << name;
  }
}

// Two programs starting at once: each profile handed over once, no old value and neither
// program's value lost.
TEST_F(InstallProfiles, TwoProgramsStartingAtOnceLoseNoValue) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    UseOlder();
    const std::string go = home_.file("go").string();
    fs::remove(go);
    testing_support::ChildProcess one(testing_support::TestProgram("store_start_writes"), {"one", go});
    testing_support::ChildProcess two(testing_support::TestProgram("store_start_writes"), {"two", go});
    WriteFileBytes(go, "");
    ASSERT_EQ(one.wait(), 0);
    ASSERT_EQ(two.wait(), 0);
    for (const char* name : installprofile::kAll) {
      SCOPED_TRACE(name);
      IniApps got = ReadIniApps(home_.file(name).string());
      ASSERT_EQ(got.size(), Older(name).size() + 1);
      std::sort(got.back().second.begin(), got.back().second.end());  // the two wrote in either order
      IniApps expected = Older(name);
      expected.push_back({"App", {{"one", "vone"}, {"two", "vtwo"}}});
      EXPECT_EQ(got, expected);
      EXPECT_EQ(ReadFileBytes(home_.file(Kept(name))), WriteBinaryIni(Older(name)));
    }
  }
}

}  // namespace
