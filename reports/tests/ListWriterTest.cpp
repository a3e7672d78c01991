// The report list profile's values as a pass keeps them: keys named by their number until
// the flush, the order of first filing, the sums kept in plain numbers, and the last flush
// that hands the texts to the profile.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "reports/builders/ListWriter.h"
#include "reports/builders/NumberIndex.h"
#include "common/RunningSum.h"
#include "shared/profile/Profile.h"

namespace {

std::string Value(HINI h, const char* app, const std::string& key) {
  String v[1] = {String()};
  if (PrfGetString(h, app, String(key), v, 1) != 0) return "<missing>";
  return v[0].str();
}

std::vector<std::string> Keys(HINI h, const char* app) {
  std::vector<std::string> out;
  for (const String& k : PrfKeyNames(h, app)) out.push_back(k.str());
  return out;
}

std::int32_t Handle(HINI h, const char* app, const char* key) {
  std::int32_t v = 0;
  return PrfGetStruct(h, app, String(key), &v, 4, 1) == 0 ? v : 0x7fffffff;
}

}  // namespace

TEST(ListWriter, AKeyInDigitsAloneIsNamedByItsNumber) {
  const struct {
    const char* key;
    bool number;
    std::uint64_t value;
  } cases[] = {
      {"0", true, 0},
      {"7", true, 7},
      {"1005", true, 1005},
      {"999999999999999999", true, 999999999999999999ULL},  // 18 digits
      {"1000000000000000000", false, 0},                    // 19: kept as text
      {"00", false, 0},
      {"01005", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    std::uint64_t n = 12345;
    EXPECT_EQ(ReportListWriter::NumberKey(c.key, &n), c.number) << '"' << c.key << '"';
    if (c.number) {
      EXPECT_EQ(n, c.value) << c.key;
    }
  }
}

class ListWriterFlush : public ::testing::Test {
 protected:
  testing_support::TempHome home;
  HINI file = 0, held = 0;
  void SetUp() override {
    file = PrfOpen("file.ini");
    held = PrfOpen("held.ini");
    ASSERT_NE(file, 0u);
    ASSERT_NE(held, 0u);
    ASSERT_TRUE(PrfHoldProfile(held));
  }
  void TearDown() override {
    PrfClose(file);
    PrfClose(held);
  }
};

TEST_F(ListWriterFlush, NumberKeysAreOneValueHoweverAskedAndKeepTheirFilingOrder) {
  for (const HINI h : {file, held}) {
    ReportListWriter w;
    w.BuildFileAddRecToList("L", "b", 1, 10);
    w.BuildFileAddRecToList(w.SlotOf("L", std::uint64_t{1005}), 1, 11);
    w.BuildFileAddRecToList("L", "a", 1, 12);
    w.BuildFileAddRecToList("L", "01005", 1, 13);
    w.BuildFileAddRecToList("L", "1005", 2, 14);  // the text of the number filed above
    w.BuildFileAddRecToList("L", "7", 1, 15);
    w.PutHandle(w.SlotOf("H", std::uint64_t{0}), -3);
    w.PutHandle("H", "-1", 4);
    ASSERT_TRUE(w.Flush(h, true));
    EXPECT_EQ(Keys(h, "L"), (std::vector<std::string>{"b", "1005", "a", "01005", "7"}));
    EXPECT_EQ(Value(h, "L", "1005"), "1,11\t2,14");
    EXPECT_EQ(Value(h, "L", "01005"), "1,13");
    EXPECT_EQ(Value(h, "L", "7"), "1,15");
    EXPECT_EQ(Keys(h, "H"), (std::vector<std::string>{"0", "-1"}));
    EXPECT_EQ(Handle(h, "H", "0"), -3);
    EXPECT_EQ(Handle(h, "H", "-1"), 4);
  }
}

// A record's entry is made once for the lists it is filed in one after another: a record of
// another account with the same handle, or the next record, gets its own.
TEST_F(ListWriterFlush, EachRecordsEntryNamesItsOwnAccountAndHandle) {
  ReportListWriter w;
  w.BuildFileAddRecToList("L", "a", 1, 10);
  w.BuildFileAddRecToList("L", "b", 1, 10);
  w.BuildFileAddRecToList("L", "a", 2, 10);
  w.BuildFileAddRecToList("L", "b", 2, 11);
  w.BuildFileAddRecToList("L", "b", 1, 10);
  w.BuildFileAddRecToList("L", "c", -32768, -2147483647 - 1);
  ASSERT_TRUE(w.Flush(file));
  EXPECT_EQ(Value(file, "L", "a"), "1,10\t2,10");
  EXPECT_EQ(Value(file, "L", "b"), "1,10\t2,11\t1,10");
  EXPECT_EQ(Value(file, "L", "c"), "-32768,-2147483648");
}

// A list filed in two accounts is written whole at the flush after the second; the last flush
// gives the profile its texts, after which another is refused and changes nothing.
TEST_F(ListWriterFlush, TheLastFlushHandsOverAndNoneFollowsIt) {
  for (const HINI h : {file, held}) {
    ReportListWriter w;
    const auto at = w.SlotOf("L", "Payee");
    w.BuildFileAddRecToList(at, 1, 10);
    w.BuildFileAddRecToList("L", "Unread", 1, 10);
    w.PutText("T", "k", "first");
    w.AddAmount(w.SlotOf("A", std::uint64_t{3}), Scaled(1250));
    ASSERT_TRUE(w.Flush(h));
    EXPECT_EQ(Value(h, "L", "Payee"), "1,10");
    // The next account: nothing of its own in T, more in L and A.
    w.BuildFileAddRecToList(at, 2, 20);
    w.AddAmount(w.SlotOf("A", "3"), Scaled(-250));
    ASSERT_TRUE(w.Flush(h, true));
    EXPECT_EQ(Value(h, "L", "Payee"), "1,10\t2,20");
    EXPECT_EQ(Value(h, "T", "k"), "first");
    EXPECT_EQ(Value(h, "A", "3"), "1000");
    w.BuildFileAddRecToList(at, 3, 30);
    w.BuildFileAddRecToList("L", "Unread", 3, 30);
    EXPECT_FALSE(w.Flush(h, true)) << "nothing is filed after the last flush";
    EXPECT_FALSE(w.Flush(h));
    EXPECT_EQ(Value(h, "L", "Payee"), "1,10\t2,20");
    EXPECT_EQ(Value(h, "L", "Unread"), "1,10") << "a list first read after the last flush";
  }
}

TEST_F(ListWriterFlush, ALastFlushWithNothingChangedKeepsWhatTheOneBeforeWrote) {
  for (const HINI h : {file, held}) {
    ReportListWriter w;
    w.BuildFileAddRecToList("L", "Payee", 1, 10);
    ASSERT_TRUE(w.Flush(h));
    ASSERT_TRUE(w.Flush(h, true)) << "an account without records";
    EXPECT_EQ(Value(h, "L", "Payee"), "1,10");
  }
}

// A flag is stored as the two bytes of a 16-bit 1, under a text key and a number key alike.
TEST_F(ListWriterFlush, AFlagIsTheTwoBytesOfOne) {
  for (const HINI h : {file, held}) {
    ReportListWriter w;
    w.PutFlag("F", "k");
    w.PutFlag(w.SlotOf("F", std::uint64_t{5}));
    ASSERT_TRUE(w.Flush(h, true));
    for (const char* key : {"k", "5"}) {
      ULONG size = 0;
      ASSERT_TRUE(PrfQueryProfileSize(h, "F", key, &size)) << key;
      EXPECT_EQ(size, 2u) << key;
      std::int16_t flag = 0;
      size = 2;
      ASSERT_TRUE(PrfQueryProfileData(h, "F", key, &flag, &size)) << key;
      EXPECT_EQ(flag, 1) << key;
    }
  }
}

TEST(NumberIndex, EveryNumberKeepsItsPlaceAsTheTableGrows) {
  NumberIndex index;
  std::vector<std::uint64_t> numbers = {0, 1, std::numeric_limits<std::uint64_t>::max(), 1ULL << 63};
  for (std::uint64_t n = 1000; n < 21000; n += 7) numbers.push_back(n);
  for (std::uint64_t n = 1; n < 64; ++n) numbers.push_back(n << 32);  // the same low bits
  bool made = false;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_EQ(index.FindOrAdd(numbers[i], i, &made), i);
    EXPECT_TRUE(made) << numbers[i];
  }
  EXPECT_EQ(index.size(), numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(index.FindOrAdd(numbers[i], 99999, &made), i) << numbers[i] << ": the first place stands";
    EXPECT_FALSE(made);
    EXPECT_EQ(index.Find(numbers[i]), std::optional<std::size_t>(i));
  }
  EXPECT_EQ(index.size(), numbers.size());
  EXPECT_EQ(index.Find(1001), std::nullopt);
  EXPECT_EQ(NumberIndex().Find(0), std::nullopt);
}

// A number not filed is not found at any filling of the table, up to and past each growth:
// a table let fill to its last slot would search for it for ever.
TEST(NumberIndex, ANumberNotFiledIsNotFoundAtAnyFilling) {
  NumberIndex index;
  bool made = false;
  for (std::uint64_t n = 0; n < 70; ++n) {
    ASSERT_EQ(index.FindOrAdd(n * 1000, n, &made), n);
    ASSERT_EQ(index.size(), n + 1);
    ASSERT_EQ(index.Find(n * 1000 + 1), std::nullopt) << n + 1 << " filed";
    ASSERT_EQ(index.Find(n * 1000), std::optional<std::size_t>(n));
  }
}

// Numbers in a row share runs of the table: across the edges of the runs, with numbers at
// the same place in theirs, each keeps its place and a neighbour not filed is not found.
TEST(NumberIndex, NumbersInARowAndAtTheSamePlaceOfTheirRunsKeepTheirPlaces) {
  NumberIndex index;
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t n = 1; n < 3000; ++n) numbers.push_back(n);              // runs filled whole
  for (std::uint64_t n = 4000; n < 40000; n += 16) numbers.push_back(n);      // the first of each run
  for (std::uint64_t n = 50015; n < 90000; n += 32) numbers.push_back(n);     // the last of every other
  bool made = false;
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(index.FindOrAdd(numbers[i], i, &made), i);
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(index.Find(numbers[i]), std::optional<std::size_t>(i)) << numbers[i];
  for (const std::uint64_t n : {0ULL, 3000ULL, 4001ULL, 4015ULL, 50014ULL, 50016ULL, 50031ULL})
    EXPECT_EQ(index.Find(n), std::nullopt) << n;
}

// The running sum against Scaled's own addition of the same amounts: the same value and
// scale, either side of the 64-bit limit and across scales.
TEST(RunningSum, EqualsTheScaledSumOfItsAmounts) {
  const auto big = [](const char* text) { return *Scaled::Parse(text); };
  const struct {
    const char* what;
    std::vector<Scaled> amounts;
  } cases[] = {
      {"nothing added", {}},
      {"plain amounts", {Scaled(30000), Scaled(-1250), Scaled(0)}},
      {"up to the largest 64-bit sum", {big("9223372036854775806"), Scaled(1)}},
      {"one past it", {big("9223372036854775806"), Scaled(1), Scaled(1)}},
      {"past it and back within", {big("9223372036854775807"), Scaled(1), Scaled(-2)}},
      {"down to the smallest", {big("-9223372036854775807"), Scaled(-1)}},
      {"one below it", {big("-9223372036854775807"), Scaled(-1), Scaled(-1)}},
      {"an amount beyond 64 bits", {Scaled(5), big("-123456789012345678901234567890")}},
      {"an amount beyond 64 bits first", {big("123456789012345678901234567890"), Scaled(1)}},
      {"decimals after a sum of 0", {Scaled(0), big("1.25"), big("2.50")}},
      {"decimals after a whole amount", {Scaled(3), big("1.25")}},
      {"decimals after a sum of 1", {Scaled(1), big("1.25")}},
      {"a whole amount after decimals", {big("1.25"), Scaled(3)}},
      {"fewer decimals after more", {big("1.250"), big("0.5")}},
  };
  for (const auto& c : cases) {
    RunningSum sum;
    Scaled expected;
    for (const Scaled& a : c.amounts) {
      sum.Add(a);
      expected += a;
      EXPECT_EQ(sum.Value().ToString(), expected.ToString()) << c.what;
      EXPECT_EQ(sum.Value().Scale(), expected.Scale()) << c.what;
    }
    sum.Clear();
    EXPECT_EQ(sum.Value().ToString(), "0") << c.what;
    sum.Add(Scaled(7));
    EXPECT_EQ(sum.Value().ToString(), "7") << c.what << ": cleared, it counts in plain numbers again";
  }
}

// A list filed after a text starts with it, a text put over a list replaces it, and a list
// given a handle between two filings keeps both: read in a profile file and a held one, after
// one flush or after one in the middle, and once the writer is gone.
TEST_F(ListWriterFlush, AValueReadsAsItsLastTextWithTheRecordsFiledSince) {
  enum Op { kFile, kText, kEmptyText, kHandle, kFlush };
  const struct {
    const char* what;
    std::vector<Op> ops;
    const char* value;  // under L/k; nullptr: a handle
  } cases[] = {
      {"filed twice", {kFile, kFile}, "1,10\t1,11"},
      {"a text, then filed", {kText, kFile}, "before\t1,10"},
      {"an empty text, then filed", {kEmptyText, kFile}, "1,10"},
      {"filed, then a text", {kFile, kText}, "before"},
      {"filed, a text, filed", {kFile, kText, kFile}, "before\t1,11"},
      {"filed, flushed, a text, filed", {kFile, kFlush, kText, kFile}, "before\t1,11"},
      {"a text, flushed, filed", {kText, kFlush, kFile}, "before\t1,10"},
      {"filed, a handle, filed", {kFile, kHandle, kFile}, "1,10\t1,11"},
      {"filed, a handle", {kFile, kHandle}, nullptr},
  };
  for (const auto& c : cases) {
    for (const HINI h : {file, held}) {
      const char* where = h == held ? " (held)" : " (file)";
      {
        ReportListWriter w;
        std::int32_t handle = 10;
        for (const Op op : c.ops) {
          switch (op) {
            case kFile: w.BuildFileAddRecToList("L", "k", 1, handle++); break;
            case kText: w.PutText("L", "k", "before"); break;
            case kEmptyText: w.PutText("L", "k", ""); break;
            case kHandle: w.PutHandle("L", "k", 77); break;
            case kFlush: ASSERT_TRUE(w.Flush(h)) << c.what; break;
          }
          // Another list of the application, filed at every step.
          w.BuildFileAddRecToList("L", "other", 2, handle);
        }
        ASSERT_TRUE(w.Flush(h, true)) << c.what << where;
      }
      if (c.value) {
        EXPECT_EQ(Value(h, "L", "k"), c.value) << c.what << where;
      } else {
        EXPECT_EQ(Handle(h, "L", "k"), 77) << c.what << where;
      }
      EXPECT_EQ(Keys(h, "L"), (std::vector<std::string>{"k", "other"})) << c.what << where;
      ASSERT_TRUE(PrfWriteProfileData(h, "L", nullptr, nullptr, 0));
    }
  }
}

// The lists of a pass go to a held profile as they are and are made when read: each list
// holds its own records in their order, whichever lists they were filed in around them.
TEST_F(ListWriterFlush, ListsMadeWhenReadHoldTheirOwnRecordsInOrder) {
  std::vector<std::string> expected(5);
  {
    ReportListWriter w;
    for (std::int32_t r = 0; r < 200; ++r) {
      for (int l = 0; l < 5; ++l) {
        if ((r + l) % (l + 1) != 0) continue;
        w.BuildFileAddRecToList("L", std::to_string(l * 10), static_cast<short>(r % 3), r * 1000);
        std::string& e = expected[static_cast<std::size_t>(l)];
        e += (e.empty() ? "" : "\t") + std::to_string(r % 3) + "," + std::to_string(r * 1000);
      }
    }
    ASSERT_TRUE(w.Flush(held, true));
  }
  // Read out of their order.
  for (const int l : {3, 0, 4, 1, 2}) EXPECT_EQ(Value(held, "L", std::to_string(l * 10)), expected[static_cast<std::size_t>(l)]) << l;
}
