// Old binary profiles handed over to ours: every value in its order, the old file kept, a
// failed or stopped hand-over leaving one whole profile, and two programs at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/FaultCount.h"
#include "platform/prf/HandOver.h"
#include "platform/prf/Prf.h"
#include "platform/prf/ProfileCopy.h"
#include "platform/prf/tests/Child.h"
#include "platform/prf/tests/ProfileCalls.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::IniApps;
using testing_support::ReadFileBytes;
using testing_support::ReadIniApps;
using testing_support::TempHome;
using testing_support::TestProgram;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

namespace {

// Applications and keys in an order no sort gives, a text with its zero byte and a value
// with zero bytes inside.
const IniApps kOlder = {
    {"Zeta", {{"b", std::string("two\0", 4)}, {"a", std::string("\x00\xff\x01", 3)}}},
    {"Alpha", {{"9", "x"}, {"10", std::string("1996\0" "01\0", 8)}, {"1", ""}}},
    {"Mid", {{"only", std::string(300, 'm')}}},
};

class HandOver : public ::testing::Test {
 protected:
  TempHome home_;
  const std::string file_ = home_.file("qdold.ini").string();
  const std::string older_ = WriteBinaryIni(kOlder);

  void UseOlder() {
    for (const char* name : {"qdold.ini", "qdold.os2", "qdold.new", "qdold.new-wal", "qdold.new-shm",
                             "qdold.new-journal", "qdold.ini-wal", "qdold.ini-shm"})
      fs::remove(home_.file(name));
    WriteFileBytes(file_, older_);
  }
  // The old file or ours in its place, reading alike.
  void ExpectOneWholeProfile(bool* sawOlder, bool* sawOurs) {
    const bool older = ReadFileBytes(file_) == older_;
    EXPECT_TRUE(older || prf::IsProfileFile(file_));
    (older ? *sawOlder : *sawOurs) = true;
    EXPECT_EQ(ReadIniApps(file_), kOlder);
  }
  // Nothing half-made beside it.
  void ExpectNoneMade() {
    for (const char* name : {"qdold.new", "qdold.new-wal", "qdold.new-shm", "qdold.new-journal"})
      EXPECT_FALSE(fs::exists(home_.file(name))) << name;
  }
  // The helper program's hand-over, then its write of App/key = value.
  prf_test::Child HandOverInAChild(const std::string& key, const std::string& go = "-",
                                   const std::vector<std::string>& env = {}) {
    return prf_test::Spawn({TestProgram("prf_peer"), "handover", file_, "App", key, "v" + key, go}, false, env);
  }
  static IniApps With(IniApps apps, const IniApps& more) {
    apps.insert(apps.end(), more.begin(), more.end());
    return apps;
  }
};

TEST_F(HandOver, AnOlderProfileBecomesOursWithEveryValueInItsOrder) {
  UseOlder();
  // What this program wrote before (kept only in its memory so far) goes along.
  const HINI before = PrfOpenProfile(file_.c_str());
  ASSERT_TRUE(Put(before, "Zeta", "c", "this program's"));
  PrfCloseProfile(before);
  ASSERT_TRUE(prf::HandOverProfile(file_));
  EXPECT_TRUE(prf::IsProfileFile(file_));
  EXPECT_EQ(prf::HandedOverName(file_), home_.file("qdold.os2").string());
  EXPECT_EQ(ReadFileBytes(home_.file("qdold.os2")), older_) << "the old file is kept";
  EXPECT_FALSE(fs::exists(home_.file("qdold.new")));
  IniApps expected = kOlder;
  expected[0].second.emplace_back("c", "this program's");
  EXPECT_EQ(ReadIniApps(file_), expected);

  // A write now lasts: another program reads it after this one closed the file.
  const HINI ours = PrfOpenProfile(file_.c_str());
  ASSERT_TRUE(Put(ours, "New", "k", "kept"));
  PrfCloseProfile(ours);
  prf_test::Child peer = prf_test::Spawn({TestProgram("prf_peer"), "watch", file_}, true);
  ASSERT_EQ(prf_test::ReadLine(peer), "ready");
  prf_test::WriteLine(peer, "get New k");
  EXPECT_EQ(prf_test::ReadLine(peer), "kept");
  prf_test::WriteLine(peer, "get Zeta b");
  EXPECT_EQ(prf_test::ReadLine(peer), std::string("two\0", 4));
  EXPECT_EQ(prf_test::Wait(peer), 0);

  // Ours is left as it is, and so are a missing file and another program's.
  ASSERT_TRUE(prf::HandOverProfile(file_));
  EXPECT_EQ(ReadFileBytes(home_.file("qdold.os2")), older_);
  EXPECT_EQ(ReadIniApps(file_), With(expected, {{"New", {{"k", "kept"}}}}));
  EXPECT_TRUE(prf::HandOverProfile(home_.file("missing.ini").string()));
  EXPECT_FALSE(fs::exists(home_.file("missing.ini")));
  WriteFileBytes(home_.file("text.ini"), "[App]\nKey=Value\n");
  EXPECT_TRUE(prf::HandOverProfile(home_.file("text.ini").string()));
  EXPECT_EQ(ReadFileBytes(home_.file("text.ini")), "[App]\nKey=Value\n");
  EXPECT_FALSE(fs::exists(home_.file("text.os2")));
}

// Each write of the hand-over failing in turn: false, and the old file or ours in its place,
// whole; the next hand-over makes it ours.
TEST_F(HandOver, AFailedWriteLeavesTheOldProfileOrOursWhole) {
  bool done = false, failedOlder = false, failedOurs = false;
  for (std::uint64_t n = 1; n < 100 && !done; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    UseOlder();
    dos::FaultArm(n, dos::FaultMode::kFail);
    done = prf::HandOverProfile(file_);
    dos::FaultArm(0);
    if (done) break;
    ExpectOneWholeProfile(&failedOlder, &failedOurs);
    ExpectNoneMade();
    ASSERT_TRUE(prf::HandOverProfile(file_));
    EXPECT_TRUE(prf::IsProfileFile(file_));
    EXPECT_EQ(ReadIniApps(file_), kOlder);
    EXPECT_EQ(ReadFileBytes(home_.file("qdold.os2")), older_);
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(failedOlder) << "a failure before the rename";
  EXPECT_TRUE(failedOurs) << "the flush after it";
}

// The hand-over stopped before each of its writes: the old file or ours, whole, and the next
// program's hand-over finishes it and keeps that program's value.
TEST_F(HandOver, AStopAtEachWriteIsFinishedByTheNextStart) {
  bool past = false, sawOlder = false, sawOurs = false;
  for (int n = 1; n < 100 && !past; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    UseOlder();
    prf_test::Child stopped = HandOverInAChild("first", "-", {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
    const int code = prf_test::Wait(stopped);
    past = code == 0;
    if (past) break;
    EXPECT_EQ(code, -1) << "stopped";
    ExpectOneWholeProfile(&sawOlder, &sawOurs);
    prf_test::Child next = HandOverInAChild("next");
    ASSERT_EQ(prf_test::Wait(next), 0);
    EXPECT_EQ(ReadIniApps(file_), With(kOlder, {{"App", {{"next", "vnext"}}}}));
    ExpectNoneMade();
    EXPECT_EQ(ReadFileBytes(home_.file("qdold.os2")), older_);
  }
  EXPECT_TRUE(past);
  EXPECT_TRUE(sawOlder);
  EXPECT_TRUE(sawOurs);
  EXPECT_EQ(ReadIniApps(file_), With(kOlder, {{"App", {{"first", "vfirst"}}}}));
}

// A handle opened on the old file before its hand-over, by this program or another, goes on
// with ours: what it writes afterwards lasts (a fresh open and another program read it), and
// it reads what the file holds. A write inside an update begun on the old file is refused,
// never kept in memory alone.
TEST_F(HandOver, AHandleOpenedBeforeTheHandOverWritesIntoOurs) {
  struct Case {
    const char* by;
    bool otherProgram;
    bool updateOpen;  // an update of the handle begun before the hand-over
  };
  for (const Case& c : {Case{"this program", false, false}, Case{"another program", true, false},
                        Case{"another program, an update open", true, true}}) {
    SCOPED_TRACE(c.by);
    UseOlder();
    const HINI early = PrfOpenProfile(file_.c_str());
    ASSERT_NE(early, 0u);
    ASSERT_EQ(Get(early, "Zeta", "b"), std::string("two\0", 4));
    if (c.updateOpen) {
      ASSERT_TRUE(PrfBeginUpdate(early));
    }
    if (c.otherProgram) {
      prf_test::Child other = HandOverInAChild("theirs");
      ASSERT_EQ(prf_test::Wait(other), 0);
    } else {
      ASSERT_TRUE(prf::HandOverProfile(file_));
    }
    ASSERT_TRUE(prf::IsProfileFile(file_));
    if (c.updateOpen) {
      EXPECT_FALSE(Put(early, "After", "k", "lost")) << "refused, not kept in memory alone";
      EXPECT_TRUE(PrfEndUpdate(early, true));
    }
    EXPECT_TRUE(Put(early, "After", "k", "kept"));
    EXPECT_TRUE(PrfWriteProfileData(early, "Zeta", "a", nullptr, 0)) << "a key deleted";
    ASSERT_TRUE(PrfBeginUpdate(early));
    EXPECT_TRUE(Put(early, "After", "u", "in an update"));
    EXPECT_TRUE(PrfEndUpdate(early, true));
    if (c.otherProgram) {
      EXPECT_EQ(Get(early, "App", "theirs"), "vtheirs") << "the file's values read";
    }
    EXPECT_EQ(Get(early, "After", "k"), "kept");
    PrfCloseProfile(early);

    const HINI fresh = PrfOpenProfile(file_.c_str());
    EXPECT_EQ(Get(fresh, "After", "k"), "kept");
    EXPECT_EQ(Get(fresh, "After", "u"), "in an update");
    EXPECT_EQ(Get(fresh, "Zeta", "a"), std::nullopt);
    EXPECT_EQ(Get(fresh, "Zeta", "b"), std::string("two\0", 4));
    PrfCloseProfile(fresh);
    prf_test::Child peer = prf_test::Spawn({TestProgram("prf_peer"), "watch", file_}, true);
    ASSERT_EQ(prf_test::ReadLine(peer), "ready");
    prf_test::WriteLine(peer, "get After k");
    EXPECT_EQ(prf_test::ReadLine(peer), "kept");
    EXPECT_EQ(prf_test::Wait(peer), 0);
    EXPECT_EQ(ReadFileBytes(home_.file("qdold.os2")), older_) << "the old file is kept as it was";
  }
}

// Another program that opened the old file before this one handed it over writes into ours.
TEST_F(HandOver, AnotherProgramsHandleOpenedBeforeTheHandOverWritesIntoOurs) {
  UseOlder();
  prf_test::Child peer = prf_test::Spawn({TestProgram("prf_peer"), "watch", file_}, true);
  ASSERT_EQ(prf_test::ReadLine(peer), "ready");
  prf_test::WriteLine(peer, "get Zeta b");
  ASSERT_EQ(prf_test::ReadLine(peer), std::string("two\0", 4)) << "opened on the old file";
  ASSERT_TRUE(prf::HandOverProfile(file_));
  const HINI ours = PrfOpenProfile(file_.c_str());
  ASSERT_TRUE(Put(ours, "Ours", "k", "written here"));
  PrfCloseProfile(ours);
  prf_test::WriteLine(peer, "put Peer k after");
  EXPECT_EQ(prf_test::ReadLine(peer), "ok");
  prf_test::WriteLine(peer, "get Ours k");
  EXPECT_EQ(prf_test::ReadLine(peer), "written here") << "the file's values read";
  EXPECT_EQ(prf_test::Wait(peer), 0);
  const HINI fresh = PrfOpenProfile(file_.c_str());
  EXPECT_EQ(Get(fresh, "Peer", "k"), "after");
  PrfCloseProfile(fresh);
}

// Two programs handing the same file over at once: one hands it over, the other finds it
// ours, and neither's value, nor any old one, is lost.
TEST_F(HandOver, TwoProgramsAtOnceHandItOverOnceAndLoseNoValue) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    UseOlder();
    const std::string go = home_.file("go").string();
    fs::remove(go);
    prf_test::Child one = HandOverInAChild("one", go), two = HandOverInAChild("two", go);
    WriteFileBytes(go, "");
    ASSERT_EQ(prf_test::Wait(one), 0);
    ASSERT_EQ(prf_test::Wait(two), 0);
    const IniApps got = ReadIniApps(file_);
    ASSERT_EQ(got.size(), kOlder.size() + 1);
    EXPECT_EQ(IniApps(got.begin(), got.end() - 1), kOlder);
    IniApps::value_type app = got.back();
    std::sort(app.second.begin(), app.second.end());
    EXPECT_EQ(app, (IniApps::value_type{"App", {{"one", "vone"}, {"two", "vtwo"}}}));
    EXPECT_EQ(ReadFileBytes(home_.file("qdold.os2")), older_);
    ExpectNoneMade();
  }
}

}  // namespace
