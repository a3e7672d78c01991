// Slots read through the blocks a data file of a set keeps: whichever blocks are kept when a
// slot is asked for, the bytes are the file's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "isam/low/isamlow.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using testing_support::ReadFileBytes;
using testing_support::TempHome;

namespace {

constexpr std::int16_t kLength = 213;  // 4096 is no multiple: every twentieth slot or so lies across two blocks
constexpr int kRecords = 400;

std::string Record(int i) {
  std::string r(kLength, '\0');
  for (int j = 0; j < kLength; ++j) r[j] = static_cast<char>('!' + (i * 7 + j) % 90);
  return r;
}

// The orders a walk may ask in: forward, backward, and in strides that meet a slot across a
// boundary with neither, the first or the second of its blocks kept.
std::vector<std::vector<int>> Orders() {
  std::vector<int> forward, backward, strided, pairs;
  for (int i = 1; i <= kRecords; ++i) forward.push_back(i);
  backward.assign(forward.rbegin(), forward.rend());
  for (int step : {37, 19, 1})
    for (int i = 1; i <= kRecords; i += step)
      if (std::find(strided.begin(), strided.end(), i) == strided.end()) strided.push_back(i);
  for (int i = 1; i + 1 <= kRecords; i += 20) {
    pairs.push_back(i + 1);  // the later neighbour first
    pairs.push_back(i);
  }
  return {forward, backward, strided, pairs};
}

}  // namespace

TEST(SlotCache, SlotsAcrossBlocksReadAsTheFileHoldsThem) {
  TempHome home;
  {
    DataHandle* h = OPNDAT("1.DTA", kLength, 0);
    ASSERT_NE(h, nullptr);
    for (int i = 1; i <= kRecords; ++i) {
      ASSERT_EQ(NEWREC(h, 0), i);
      ASSERT_EQ(WRTDAT(h, i, Record(i).data()), kOk);
    }
    CLSDAT(h);
  }
  const std::string file = ReadFileBytes(home.file("1.DTA"));
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kRecords + 1) * kLength);
  int order = 0;
  for (const std::vector<int>& records : Orders()) {
    DataHandle* h = OPNDAT("1.DTA", kLength, 0);
    ASSERT_NE(h, nullptr);
    std::string r(kLength, '\0');
    for (int i : records) {
      ASSERT_EQ(READAT(h, i, r.data()), kOk) << "order " << order << " record " << i;
      ASSERT_EQ(r, file.substr(static_cast<std::size_t>(i) * kLength, kLength)) << "order " << order << " record " << i;
    }
    // Past the end: refused, also once the last block is kept.
    EXPECT_EQ(READAT(h, kRecords + 1, r.data()), kBadSlot) << "order " << order;
    // The file grows by this open's own write; the block kept at its end grows with it.
    ASSERT_EQ(NEWREC(h, 0), kRecords + 1);
    std::string added = Record(kRecords + 1 + order);
    ASSERT_EQ(WRTDAT(h, kRecords + 1, added.data()), kOk);
    ASSERT_EQ(READAT(h, kRecords + 1, r.data()), kOk);
    EXPECT_EQ(r, added) << "order " << order;
    ASSERT_EQ(READAT(h, kRecords, r.data()), kOk);
    EXPECT_EQ(r, Record(kRecords)) << "order " << order;
    ASSERT_EQ(RETREC(h, 0, kRecords + 1), kOk);
    ASSERT_EQ(CUTDAT(h, kRecords), kOk);
    ASSERT_EQ(PUTDFH(h, 0, kRecords, kRecords), kOk);
    CLSDAT(h);
    ++order;
  }
}
