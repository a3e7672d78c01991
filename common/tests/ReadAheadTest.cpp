// The reader on its own thread hands every item over once, in order, never runs
// more than its batches ahead, ends when the caller stops, and passes a failure
// on after what came before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ReadAhead.h"

namespace {

std::vector<int> TakeAll(ReadAhead<int>& ahead) {
  std::vector<int> got;
  while (int* item = ahead.Next()) got.push_back(*item);
  return got;
}

struct Case {
  int items;
  std::size_t batch, depth;
};

class ReadAheadOrder : public ::testing::TestWithParam<Case> {};

TEST_P(ReadAheadOrder, EveryItemArrivesOnceInTheOrderRead) {
  const Case c = GetParam();
  ReadAhead<int> ahead(
      [n = c.items](ReadAhead<int>::Sink& sink) {
        for (int i = 0; i < n; ++i)
          if (!sink.Put(i)) return;
      },
      c.batch, c.depth);
  const std::vector<int> got = TakeAll(ahead);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(c.items));
  for (int i = 0; i < c.items; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(ahead.Next(), nullptr) << "the end stays the end";
}

// Nothing, one item, a batch less one, exactly a batch, a batch and one, many
// batches that do not divide the items, and a batch of one.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadAheadOrder,
                         ::testing::Values(Case{0, 256, 4}, Case{1, 256, 4}, Case{255, 256, 4}, Case{256, 256, 4},
                                           Case{257, 256, 4}, Case{32768, 7, 2}, Case{100000, 256, 4}, Case{5, 1, 1},
                                           Case{3, 0, 0}));

TEST(ReadAhead, TheReaderRunsNoMoreThanItsBatchesAhead) {
  constexpr std::size_t kBatch = 16, kDepth = 3;
  std::atomic<int> put{0};
  ReadAhead<int> ahead(
      [&](ReadAhead<int>::Sink& sink) {
        for (int i = 0; i < 10000; ++i) {
          put.fetch_add(1);
          if (!sink.Put(i)) return;
        }
      },
      kBatch, kDepth);
  int taken = 0, mostAhead = 0;
  while (int* item = ahead.Next()) {
    ++taken;
    EXPECT_EQ(*item, taken - 1);
    mostAhead = std::max(mostAhead, put.load() - taken);
  }
  EXPECT_EQ(taken, 10000);
  // The full batches waiting, the one the caller holds and the one being
  // filled.
  EXPECT_LE(mostAhead, static_cast<int>((kDepth + 2) * kBatch));
}

TEST(ReadAhead, ACallerStoppingEarlyEndsTheReader) {
  std::atomic<int> put{0};
  std::atomic<bool> refused{false};
  {
    ReadAhead<int> ahead(
        [&](ReadAhead<int>::Sink& sink) {
          for (int i = 0; i < 1000000; ++i) {
            put.fetch_add(1);
            if (!sink.Put(i)) {
              refused = true;
              return;
            }
          }
        },
        8, 2);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(*ahead.Next(), i);
    ahead.Stop();
    EXPECT_TRUE(refused.load()) << "the reader was told at its next Put";
    EXPECT_LT(put.load(), 100);
    ahead.Stop();  // a second stop changes nothing
  }
  // Let go before anything was taken: the reader waiting for room is let go
  // too.
  ReadAhead<int> untouched(
      [](ReadAhead<int>::Sink& sink) {
        for (int i = 0; sink.Put(i); ++i) {
        }
      },
      4, 1);
}

TEST(ReadAhead, AFailureOfTheReaderComesAfterWhatItReadBefore) {
  ReadAhead<std::string> ahead(
      [](ReadAhead<std::string>::Sink& sink) {
        for (int i = 0; i < 300; ++i) sink.Put(std::to_string(i));
        throw std::runtime_error("damaged file");
      },
      64, 2);
  int taken = 0;
  try {
    while (std::string* item = ahead.Next()) {
      ASSERT_EQ(*item, std::to_string(taken));
      ++taken;
    }
    FAIL() << "the failure was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "damaged file");
  }
  EXPECT_EQ(taken, 300);
  EXPECT_EQ(ahead.Next(), nullptr) << "thrown once";
}

TEST(ReadAhead, ItemsThatOnlyMoveTravelWhole) {
  ReadAhead<std::unique_ptr<int>> ahead(
      [](ReadAhead<std::unique_ptr<int>>::Sink& sink) {
        for (int i = 0; i < 600; ++i) sink.Put(std::make_unique<int>(i));
      },
      256, 4);
  int expected = 0;
  while (std::unique_ptr<int>* item = ahead.Next()) {
    ASSERT_TRUE(*item);
    EXPECT_EQ(**item, expected++);
  }
  EXPECT_EQ(expected, 600);
}

}  // namespace
