// Profiles shared by two programs at once, with the helper program as the second one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/prf/Prf.h"
#include "platform/prf/tests/Child.h"
#include "platform/testing/TempHome.h"

using testing_support::TempHome;
using testing_support::TestProgram;

namespace {

std::string Read(HINI h, const char* app, const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(h, app, key, &size)) return "<absent>";
  std::string v(size, '\0');
  PrfQueryProfileData(h, app, key, v.data(), &size);
  v.resize(size);
  return v;
}

}  // namespace

TEST(TwoPrograms, AWriteIsSeenAtOnceByAProgramThatHasTheFileOpen) {
  TempHome home;
  const std::string file = home.file("qdhub.ini").string();
  const HINI h = PrfOpenProfile(file.c_str());
  ASSERT_NE(h, 0u);
  prf_test::Child peer = prf_test::Spawn({TestProgram("prf_peer"), "watch", file}, true);
  ASSERT_EQ(prf_test::ReadLine(peer), "ready");

  // Both sides have read before, so both hold a view of the file that must not go stale.
  prf_test::WriteLine(peer, "get Desk Last");
  EXPECT_EQ(prf_test::ReadLine(peer), "<absent>");
  EXPECT_EQ(Read(h, "Desk", "Last"), "<absent>");
  for (int round = 0; round < 3; ++round) {
    const std::string mine = "mine" + std::to_string(round), theirs = "theirs" + std::to_string(round);
    ASSERT_TRUE(PrfWriteProfileData(h, "Desk", "Last", mine.data(), static_cast<ULONG>(mine.size())));
    prf_test::WriteLine(peer, "get Desk Last");
    EXPECT_EQ(prf_test::ReadLine(peer), mine);
    prf_test::WriteLine(peer, "put Desk Last " + theirs);
    EXPECT_EQ(prf_test::ReadLine(peer), "ok");
    EXPECT_EQ(Read(h, "Desk", "Last"), theirs);
  }
  EXPECT_EQ(prf_test::Wait(peer), 0);
  PrfCloseProfile(h);
}

// A program opens a profile file a second time while it holds it (the editor's save opens the
// card profile the book has open): no other program may then take the file for unused and
// take away the log its writes go into, or those writes reach nobody else.
TEST(TwoPrograms, AWriteAfterASecondOpenOfTheSameFileIsSeenByTheOtherProgram) {
  TempHome home;
  const std::string file = home.file("accts.dat").string();
  const HINI h = PrfOpenProfile(file.c_str());
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(PrfWriteProfileData(h, "Desk", "Last", "first", 5));
  for (int round = 0; round < 3; ++round) {
    const HINI again = PrfOpenProfile(file.c_str());
    ASSERT_NE(again, 0u);
    EXPECT_EQ(Read(again, "Desk", "Last"), round == 0 ? "first" : "mine" + std::to_string(round - 1));
    PrfCloseProfile(again);
    // Another program opens the file, writes and closes it: the last to close, it would
    // be, were this one's hold on the file lost.
    prf_test::Child other =
        prf_test::Spawn({TestProgram("prf_peer"), "writemany", file, "Other", "k", "1"});
    ASSERT_EQ(prf_test::Wait(other), 0);
    const std::string mine = "mine" + std::to_string(round);
    ASSERT_TRUE(PrfWriteProfileData(h, "Desk", "Last", mine.data(), static_cast<ULONG>(mine.size())));
    prf_test::Child peer = prf_test::Spawn({TestProgram("prf_peer"), "watch", file}, true);
    ASSERT_EQ(prf_test::ReadLine(peer), "ready");
    prf_test::WriteLine(peer, "get Desk Last");
    EXPECT_EQ(prf_test::ReadLine(peer), mine) << "round " << round;
    EXPECT_EQ(prf_test::Wait(peer), 0);
  }
  PrfCloseProfile(h);
}

TEST(TwoPrograms, WritingAtOnceLosesNothingAndNeverFails) {
  TempHome home;
  const std::string file = home.file("accts.dat").string();
  constexpr int kKeys = 10000;
  // The file is new: both programs may also meet while creating it.
  prf_test::Child a = prf_test::Spawn(
      {TestProgram("prf_peer"), "writemany", file, "Journal", "a", std::to_string(kKeys)});
  prf_test::Child b = prf_test::Spawn(
      {TestProgram("prf_peer"), "writemany", file, "Journal", "b", std::to_string(kKeys)});
  // A third writer, this process, now and then holding the file with a batch.
  const HINI h = PrfOpenProfile(file.c_str());
  ASSERT_NE(h, 0u);
  for (int batch = 0; batch < 20; ++batch) {
    ASSERT_TRUE(PrfBeginUpdate(h));
    for (int i = 0; i < 100; ++i) {
      const std::string key = "c" + std::to_string(batch * 100 + i);
      ASSERT_TRUE(PrfWriteProfileData(h, "Journal", key.c_str(), "c", 1));
    }
    ASSERT_TRUE(PrfEndUpdate(h, true));
  }
  EXPECT_EQ(prf_test::Wait(a), 0) << "a write of program a failed";
  EXPECT_EQ(prf_test::Wait(b), 0) << "a write of program b failed";

  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(h, "Journal", nullptr, &size));
  std::string list(size, '\0');
  ASSERT_TRUE(PrfQueryProfileData(h, "Journal", nullptr, list.data(), &size));
  std::set<std::string> keys;
  std::vector<int> orderA;
  for (std::size_t at = 0; at < list.size() && list[at]; at += std::strlen(list.c_str() + at) + 1) {
    const std::string k(list.c_str() + at);
    keys.insert(k);
    if (k[0] == 'a') orderA.push_back(std::stoi(k.substr(1)));
  }
  EXPECT_EQ(keys.size(), 2u * kKeys + 2000u);
  EXPECT_TRUE(std::is_sorted(orderA.begin(), orderA.end())) << "each program's keys in its order";
  EXPECT_EQ(Read(h, "Journal", "a9999"), "v9999");
  EXPECT_EQ(Read(h, "Journal", "b0"), "v0");
  PrfCloseProfile(h);
}

TEST(TwoPrograms, CountersChangedByBothStayRight) {
  TempHome home;
  const std::string file = home.file("folios.dat").string();
  constexpr int kEach = 2000;
  prf_test::Child a = prf_test::Spawn(
      {TestProgram("prf_peer"), "increment", file, "Folders", "NextId", std::to_string(kEach)});
  prf_test::Child b = prf_test::Spawn(
      {TestProgram("prf_peer"), "increment", file, "Folders", "NextId", std::to_string(kEach)});
  EXPECT_EQ(prf_test::Wait(a), 0);
  EXPECT_EQ(prf_test::Wait(b), 0);
  const HINI h = PrfOpenProfile(file.c_str());
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Read(h, "Folders", "NextId"), std::to_string(2 * kEach));
  PrfCloseProfile(h);
}
