// The order in which a change of several nodes reaches the disk: a program stopped at any
// write of a split, a borrow, a merge or a root change leaves every entry it had added still
// findable (some perhaps twice, none lost); and a node that holds fewer entries than its count
// should be is repaired by what it really holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "isam/low/isamlow.h"
#include "isam/testing/TreeCheck.h"
#include "platform/dos/FaultCount.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

constexpr int kLong = 60;  // three to six entries a node: deep trees from few keys

std::string KeyOf(int n, int k) {
  char b[16];
  std::snprintf(b, sizeof b, "%06d", n);
  std::string s(b);
  s.resize(static_cast<std::size_t>(k), '.');
  return s;
}

struct Step {
  bool add;
  int key;
};

std::vector<Step> Steps() {
  std::mt19937 rng(131);
  std::vector<int> keys;
  for (int i = 1; i <= 150; ++i) keys.push_back(i * 37 % 1000);
  std::shuffle(keys.begin(), keys.end(), rng);
  std::vector<Step> steps;
  for (int k : keys) steps.push_back({true, k});
  std::shuffle(keys.begin(), keys.end(), rng);
  for (int i = 0; i < 140; ++i) steps.push_back({false, keys[static_cast<std::size_t>(i)]});
  return steps;
}

// Runs the steps on the index, telling the pipe of each one that returned success.
void RunSteps(const std::string& path, const std::vector<Step>& steps, int report) {
  IndexHandle* ih = OPNIDX(path.c_str(), kLong, 0, 0);
  if (!ih) _exit(3);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::string key = KeyOf(steps[i].key, kLong);
    std::int16_t rc = steps[i].add ? ADDKEY(ih, nullptr, 0, key.data(), steps[i].key + 1)
                                   : DELKEY(ih, nullptr, 0, key.data(), steps[i].key + 1);
    if (rc == (steps[i].add ? 0 : 1) || (steps[i].add && rc == 1)) {
      std::uint32_t n = static_cast<std::uint32_t>(i);
      if (::write(report, &n, sizeof n) != sizeof n) _exit(4);
    }
  }
  CLSIDX(ih);
}

}  // namespace

TEST(NodeOrder, AStopAtAnyWriteOfASplitBorrowOrMergeLosesNoEntry) {
  TempHome home;
  const std::vector<Step> steps = Steps();
  std::uint64_t writes = 0;
  {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t c = fork();
    if (c == 0) {
      dos::FaultArm(0);  // counts from here
      int sink = ::open("/dev/null", O_WRONLY);
      RunSteps("count.IDX", steps, sink);
      std::uint64_t w = dos::FaultWrites();
      if (::write(p[1], &w, sizeof w) != sizeof w) _exit(4);
      _exit(0);
    }
    ::close(p[1]);
    ASSERT_EQ(::read(p[0], &writes, sizeof writes), static_cast<ssize_t>(sizeof writes));
    waitpid(c, nullptr, 0);
  }
  ASSERT_GT(writes, 600u);
  std::vector<std::string> failures;
  for (std::uint64_t n = 1; n <= writes && failures.size() < 5; ++n) {
    std::string path = "cut" + std::to_string(n) + ".IDX";
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t c = fork();
    if (c == 0) {
      ::close(p[0]);
      dos::FaultArm(n);
      RunSteps(path, steps, p[1]);
      _exit(0);
    }
    ::close(p[1]);
    std::vector<std::uint32_t> done;
    std::uint32_t i;
    while (::read(p[0], &i, sizeof i) == sizeof i) done.push_back(i);
    ::close(p[0]);
    waitpid(c, nullptr, 0);
    std::set<int> present;
    for (std::uint32_t d : done) {
      if (steps[d].add) present.insert(steps[d].key);
      else present.erase(steps[d].key);
    }
    std::uint32_t cut = done.empty() ? 0 : done.back() + 1;
    IndexHandle* ih = OPNIDX(path.c_str(), kLong, 0, 0);
    ASSERT_NE(ih, nullptr);
    for (int key : present) {
      if (cut < steps.size() && steps[cut].key == key) continue;  // the step cut short
      std::string k = KeyOf(key, kLong);
      if (GETKEY(ih, nullptr, 0, k.data()) != key + 1) {
        failures.push_back("write " + std::to_string(n) + ": key " + std::to_string(key) + " lost");
        break;
      }
    }
    CLSIDX(ih);
    std::remove(path.c_str());
  }
  EXPECT_TRUE(failures.empty()) << failures.front();
}

// A leaf that holds fewer entries than a sound tree allows (its count cut, as a stopped
// program can leave it) is rebalanced by its real count: no entry twice, keys in order.
TEST(NodeOrder, RebalancingCountsWhatTheNodeHolds) {
  TempHome home;
  IndexHandle* ih = OPNIDX("d.IDX", 11, 0, 0);
  ASSERT_NE(ih, nullptr);
  auto key = [](int n) {
    char b[12];
    std::snprintf(b, sizeof b, "%011d", n);
    return std::string(b, 11);
  };
  for (int n = 1; n <= 29; ++n) ASSERT_GE(ADDKEY(ih, nullptr, 0, key(n).data(), n), 0);
  CLSIDX(ih);
  // Leaf 1 holds keys 1 to 14 under root 3; it now says it holds 10.
  std::string bytes = ReadFileBytes("d.IDX");
  ASSERT_EQ(isam_testing::CheckTree("d.IDX").depth, 2);
  bytes[512] = 10;
  bytes[513] = 0;
  WriteFileBytes("d.IDX", bytes);
  ih = OPNIDX("d.IDX", 11, 0, 0);
  ASSERT_EQ(DELKEY(ih, nullptr, 0, key(1).data(), 1), kKeyRemoved);
  CLSIDX(ih);
  isam_testing::TreeReport rep = isam_testing::CheckTree("d.IDX");
  EXPECT_EQ(rep.error, "");
  std::vector<int> got;
  for (const auto& e : rep.entries) got.push_back(e.record);
  std::vector<int> want;
  for (int n = 2; n <= 10; ++n) want.push_back(n);
  for (int n = 15; n <= 29; ++n) want.push_back(n);
  EXPECT_EQ(got, want) << "keys 11 to 14 were cut off with the count and come back nowhere";
}
