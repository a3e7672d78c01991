// The keys an open added and removed, kept for a caller that keeps something read from the
// index: every change in order while nothing else wrote the index, and a plain "read it
// again" once another open wrote it or the caller fell further behind than the changes kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "isam/low/isamlow.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using testing_support::TempHome;

namespace {

std::string Key11(int n) {
  char b[12];
  std::snprintf(b, sizeof b, "%011d", n);
  return std::string(b, 11);
}

struct Reader {
  std::uint64_t epoch = 0;
  std::size_t position = 0;
  std::vector<std::pair<bool, std::string>> seen;
  bool Read(IndexHandle* h) {
    seen.clear();
    return OwnIndexChanges(h, &epoch, &position, [&](bool added, const std::byte* key) {
      seen.emplace_back(added, std::string(reinterpret_cast<const char*>(key), 11));
    });
  }
};

}  // namespace

TEST(OwnChanges, EveryChangeInOrderUntilAnotherOpenWrites) {
  TempHome home;
  IndexHandle* h = OPNIDX("1.IDX", 11, 0, 0);
  IndexHandle* other = OPNIDX("1.IDX", 11, 0, 0);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(other, nullptr);
  // Changes made before anyone asked are not told: the first call marks the present.
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kOk);
  Reader r;
  EXPECT_FALSE(r.Read(h));
  EXPECT_TRUE(r.Read(h));
  EXPECT_TRUE(r.seen.empty());
  for (int i = 2; i <= 40; ++i) ASSERT_GE(ADDKEY(h, nullptr, 0, Key11(i).data(), i), 0);
  ASSERT_EQ(DELKEY(h, nullptr, 0, Key11(7).data(), 7), kKeyRemoved);
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(7).data(), 70), kOk);
  ASSERT_EQ(DELKEY(h, nullptr, 0, Key11(99).data(), 99), kKeyMissing);  // nothing removed
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(3).data(), 3), kKeyPresent);    // nothing added
  ASSERT_TRUE(r.Read(h));
  std::vector<std::pair<bool, std::string>> expected;
  for (int i = 2; i <= 40; ++i) expected.emplace_back(true, Key11(i));
  expected.emplace_back(false, Key11(7));
  expected.emplace_back(true, Key11(7));
  EXPECT_EQ(r.seen, expected);
  // A second caller marks on its own and sees only what follows.
  Reader late;
  EXPECT_FALSE(late.Read(h));
  ASSERT_EQ(DELKEY(h, nullptr, 0, Key11(40).data(), 40), kKeyRemoved);
  ASSERT_TRUE(late.Read(h));
  EXPECT_EQ(late.seen, (std::vector<std::pair<bool, std::string>>{{false, Key11(40)}}));
  ASSERT_TRUE(r.Read(h));
  EXPECT_EQ(r.seen, late.seen);
  // Another open's write: nothing kept stands.
  ASSERT_EQ(ADDKEY(other, nullptr, 0, Key11(500).data(), 500), kOk);
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(501).data(), 501), kOk);
  EXPECT_FALSE(r.Read(h));
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(502).data(), 502), kOk);
  ASSERT_TRUE(r.Read(h));
  EXPECT_EQ(r.seen, (std::vector<std::pair<bool, std::string>>{{true, Key11(502)}}));
  CLSIDX(other);
  CLSIDX(h);
}

TEST(OwnChanges, OnlyTheLatestAreKeptAndACallerFurtherBehindReadsAgain) {
  TempHome home;
  IndexHandle* h = OPNIDX("2.IDX", 11, 0, 0);
  ASSERT_NE(h, nullptr);
  Reader near, far;
  EXPECT_FALSE(near.Read(h));
  EXPECT_FALSE(far.Read(h));
  int n = 0;
  const auto add = [&](int count) {
    for (int i = 0; i < count; ++i, ++n) ASSERT_GE(ADDKEY(h, nullptr, 0, Key11(n).data(), n + 1), 0);
  };
  add(60000);
  ASSERT_TRUE(near.Read(h));
  ASSERT_EQ(near.seen.size(), 60000u);
  EXPECT_EQ(near.seen.front().second, Key11(0));
  EXPECT_EQ(near.seen.back().second, Key11(59999));
  // Past the changes kept: the oldest go, the caller who read them still follows.
  add(10000);
  ASSERT_TRUE(near.Read(h));
  ASSERT_EQ(near.seen.size(), 10000u);
  EXPECT_EQ(near.seen.front().second, Key11(60000));
  EXPECT_EQ(near.seen.back().second, Key11(69999));
  EXPECT_FALSE(far.Read(h)) << "a caller behind the changes kept reads the index again";
  add(1);
  ASSERT_TRUE(far.Read(h));
  EXPECT_EQ(far.seen, (std::vector<std::pair<bool, std::string>>{{true, Key11(70000)}}));
  CLSIDX(h);
}
