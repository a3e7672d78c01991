// What a closed open of a set's file knew, taken back by the next open of that file only while
// it still stands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "isam/low/Cache.h"
#include "isam/low/isamlow.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

constexpr std::int16_t kLength = 64, kKey = 8;
constexpr int kRecords = 300;

std::string Key(int i) {
  char k[16];
  std::snprintf(k, sizeof k, "%08d", i);
  return std::string(k, kKey);
}

std::string Record(int i, char fill) {
  std::string r(kLength, fill);
  r[0] = 'R';
  std::memcpy(r.data() + 1, Key(i).data(), kKey);
  return r;
}

struct Set {
  DataHandle* data = nullptr;
  IndexHandle* index = nullptr;
  bool open() {
    data = OPNDAT("1.DTA", kLength, 0);
    index = OPNIDX("1.IDX", kKey, 0, 0);
    return data && index;
  }
  void close() {
    CLSIDX(index);
    CLSDAT(data);
    index = nullptr;
    data = nullptr;
  }
  // Every record in key order, as the index and the data file give it.
  std::vector<std::string> walk() {
    std::vector<std::string> out;
    char key[kKey];
    std::string r(kLength, '\0');
    for (std::int32_t n = FRSKEY(index, data, 0, key); n > 0; n = AFTKEY(index, data, 0, key, key)) {
      if (READAT(data, n, r.data()) != kOk) break;
      out.push_back(r);
    }
    return out;
  }
};

// The times of a file change on a coarse clock: what was written just now cannot vouch for
// itself yet.
void LetTimesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(80)); }

class ParkedCache : public ::testing::Test {
 protected:
  void SetUp() override {
    isamlow::detail::DropParkedCaches();
    Set s;
    ASSERT_TRUE(s.open()) << ERRCOD();
    for (int i = 1; i <= kRecords; ++i) {
      std::int32_t n = NEWREC(s.data, 0);
      ASSERT_EQ(n, i);
      ASSERT_EQ(WRTDAT(s.data, n, Record(i, 'a').data()), kOk);
      ASSERT_GE(ADDKEY(s.index, s.data, 0, Key(i).data(), n), kOk);  // 1: with a split
    }
    s.close();
    LetTimesSettle();
    clockAhead_ = ClockAheadOf("1.DTA") && ClockAheadOf("1.IDX");
    // A cold open reads everything once and parks it.
    ASSERT_TRUE(s.open());
    ASSERT_EQ(s.walk().size(), static_cast<std::size_t>(kRecords));
    s.close();
  }
  void TearDown() override { isamlow::detail::DropParkedCaches(); }
  std::uint64_t taken() const { return isamlow::detail::ParkedCachesTaken(); }
  // What a case expects taken back, n, holds while the clock is ahead of the files' times; with
  // the clock behind them (a run on an earlier date, file times real) nothing is ever taken
  // back, and every open reads cold: the case then checks that.
  std::uint64_t Takes(std::uint64_t n) const { return clockAhead_ ? n : 0; }
  bool ClockAheadOf(const char* name) const {
    struct stat st {};
    timespec now {};
    if (::stat(home_.file(name).c_str(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return ns(now) - std::max(ns(st.st_mtim), ns(st.st_ctim)) >= 50'000'000;
  }
  bool clockAhead_ = true;
  TempHome home_;
};

}  // namespace

TEST_F(ParkedCache, TakenBackWhenNothingChanged) {
  std::uint64_t before = taken();
  Set s;
  ASSERT_TRUE(s.open());
  EXPECT_EQ(taken(), before + Takes(2)) << "both files take back what the last open read";
  std::vector<std::string> all = s.walk();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(all.front(), Record(1, 'a'));
  EXPECT_EQ(all.back(), Record(kRecords, 'a'));
  // The open's own writes keep what it took back true, and what it parks again.
  ASSERT_EQ(WRTDAT(s.data, 7, Record(7, 'b').data()), kOk);
  ASSERT_EQ(DELKEY(s.index, s.data, 0, Key(9).data(), 9), kKeyRemoved);
  all = s.walk();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords - 1));
  EXPECT_EQ(all[6], Record(7, 'b'));
  s.close();
  LetTimesSettle();
  ASSERT_TRUE(s.open());
  all = s.walk();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords - 1));
  EXPECT_EQ(all[6], Record(7, 'b'));
  EXPECT_EQ(all[8], Record(10, 'a'));
  s.close();
}

// A file changed outside the library: its bytes are read again whatever its length and times.
TEST_F(ParkedCache, NotTakenForAFileChangedOutsideTheLibrary) {
  const std::filesystem::path dta = home_.file("1.DTA");
  const std::string original = ReadFileBytes(dta);
  std::string other = original;
  for (int i = 1; i <= kRecords; ++i) {
    std::string r = Record(i, 'z');
    other.replace(static_cast<std::size_t>(i) * kLength, kLength, r);
  }
  struct Case {
    const char* what;
    void (*change)(const std::filesystem::path& p, const std::string& bytes);
  } cases[] = {
      {"copied over", [](const std::filesystem::path& p, const std::string& b) { WriteFileBytes(p, b); }},
      {"copied over, its times put back",
       [](const std::filesystem::path& p, const std::string& b) {
         struct stat st {};
         ::stat(p.c_str(), &st);
         WriteFileBytes(p, b);
         timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, p.c_str(), times, 0);
       }},
      {"replaced by a new file",
       [](const std::filesystem::path& p, const std::string& b) {
         WriteFileBytes(p.string() + ".new", b);
         std::filesystem::rename(p.string() + ".new", p);
       }},
  };
  char fill = 'a';
  for (const Case& c : cases) {
    fill = fill == 'a' ? 'z' : 'a';
    std::string bytes = fill == 'z' ? other : original;
    ASSERT_EQ(bytes.size(), original.size());
    c.change(dta, bytes);
    std::uint64_t before = taken();
    Set s;
    ASSERT_TRUE(s.open()) << c.what;
    EXPECT_EQ(taken(), before + Takes(1)) << c.what << ": only the index, which stayed as it was";
    std::vector<std::string> all = s.walk();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords)) << c.what;
    EXPECT_EQ(all[4], Record(5, fill)) << c.what << ": the file's own bytes";
    EXPECT_EQ(all.back(), Record(kRecords, fill)) << c.what;
    s.close();
    LetTimesSettle();
    ASSERT_TRUE(s.open());  // reads it once cold, parks it for the next case
    ASSERT_EQ(s.walk().size(), static_cast<std::size_t>(kRecords));
    s.close();
  }
}

// Files whose times lie ahead of the clock (the clock set back, or times set ahead) cannot
// vouch that a later change shows in them: nothing is taken back or parked, and every open
// reads the files' own bytes, also after a change outside the library stamped with the same
// times.
TEST_F(ParkedCache, NeitherTakenNorParkedWhileTheFilesTimesAreAheadOfTheClock) {
  const std::filesystem::path dta = home_.file("1.DTA"), idx = home_.file("1.IDX");
  timespec now {};
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
  const timespec ahead{now.tv_sec + 3600, 0};
  auto setAhead = [&](const std::filesystem::path& p) {
    const timespec times[2] = {ahead, ahead};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
  };
  setAhead(dta);
  setAhead(idx);
  LetTimesSettle();  // the change times, which stay the clock's, are settled
  const std::uint64_t before = taken();
  Set s;
  ASSERT_TRUE(s.open());
  EXPECT_EQ(taken(), before) << "the contents parked before the times moved ahead are not taken";
  ASSERT_EQ(s.walk().size(), static_cast<std::size_t>(kRecords));
  s.close();
  // The data file changed outside the library, its times put back ahead as they were.
  std::string bytes = ReadFileBytes(dta);
  bytes.replace(5 * static_cast<std::size_t>(kLength), kLength, Record(5, 'q'));
  WriteFileBytes(dta, bytes);
  setAhead(dta);
  LetTimesSettle();
  ASSERT_TRUE(s.open());
  EXPECT_EQ(taken(), before) << "nothing was parked to take";
  std::vector<std::string> all = s.walk();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(all[4], Record(5, 'q')) << "the file's own bytes";
  // The library's own writes read back as well.
  ASSERT_EQ(WRTDAT(s.data, 6, Record(6, 'w').data()), kOk);
  s.close();
  LetTimesSettle();
  ASSERT_TRUE(s.open());
  all = s.walk();
  EXPECT_EQ(all[5], Record(6, 'w'));
  s.close();
  // Once the clock is past the times again (here: the times put back), the lot serves again.
  const timespec past{now.tv_sec - 60, 0};
  const timespec times[2] = {past, past};
  ASSERT_EQ(::utimensat(AT_FDCWD, dta.c_str(), times, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, idx.c_str(), times, 0), 0);
  LetTimesSettle();
  ASSERT_TRUE(s.open());
  ASSERT_EQ(s.walk().size(), static_cast<std::size_t>(kRecords));
  s.close();
  LetTimesSettle();
  ASSERT_TRUE(s.open());
  EXPECT_EQ(taken(), before + Takes(2));
  s.close();
}

// A state page deleted and made again starts its counts afresh: counts that reach the same
// numbers there say nothing of what was counted in the old one.
TEST_F(ParkedCache, NotTakenAfterTheStatePageWasMadeAgain) {
  const std::filesystem::path sta = home_.file("1.STA");
  std::string page = ReadFileBytes(sta);
  ASSERT_GE(page.size(), 256u);
  std::filesystem::remove(sta);
  {
    // Its first user sets the new page's word; the counts are then made the old ones.
    DataHandle* d = OPNDAT("1.DTA", kLength, 0);
    ASSERT_NE(d, nullptr);
    std::string fresh = ReadFileBytes(sta);
    ASSERT_EQ(fresh.size(), page.size());
    EXPECT_NE(fresh.substr(48, 8), page.substr(48, 8));
    EXPECT_NE(fresh.substr(48, 8), std::string(8, '\0'));
    CLSDAT(d);
    fresh.replace(64, 192, page.substr(64, 192));
    WriteFileBytes(sta, fresh);
  }
  std::uint64_t before = taken();
  Set s;
  ASSERT_TRUE(s.open());
  EXPECT_EQ(taken(), before) << "nothing counted in the old page is taken back";
  EXPECT_EQ(s.walk().size(), static_cast<std::size_t>(kRecords));
  s.close();
}

// The keys an open added or removed are its own: a caller that kept its place in the earlier
// open's changes starts again with the next open, which may have missed none of them.
TEST_F(ParkedCache, TakenBackCacheStartsItsOwnChangesAfresh) {
  Set s;
  ASSERT_TRUE(s.open());
  std::uint64_t epoch = 0;
  std::size_t position = 0;
  auto none = [](bool, const std::byte*) {};
  EXPECT_FALSE(OwnIndexChanges(s.index, &epoch, &position, none));
  EXPECT_TRUE(OwnIndexChanges(s.index, &epoch, &position, none)) << "nothing changed since";
  s.close();
  std::uint64_t before = taken();
  ASSERT_TRUE(s.open());
  ASSERT_EQ(taken(), before + Takes(2));
  EXPECT_FALSE(OwnIndexChanges(s.index, &epoch, &position, none)) << "a new open, a new epoch";
  s.close();
}

// Two opens of one file at once (the book reads a year's two parts side by side): each keeps
// what it read for the next two opens; what a write made stale (in the other open too) is
// kept by neither.
TEST_F(ParkedCache, TwoOpensAtOnceEachKeepWhatTheyReadUntilOneWrites) {
  Set a, b;
  ASSERT_TRUE(a.open());
  ASSERT_TRUE(b.open());
  ASSERT_EQ(a.walk().size(), static_cast<std::size_t>(kRecords));
  ASSERT_EQ(b.walk().size(), static_cast<std::size_t>(kRecords));
  a.close();
  b.close();
  std::uint64_t before = taken();
  Set c, d;
  ASSERT_TRUE(c.open());
  ASSERT_TRUE(d.open());
  EXPECT_EQ(taken(), before + Takes(4)) << "both files of both opens take back what was read";
  EXPECT_EQ(d.walk(), c.walk());
  ASSERT_EQ(WRTDAT(c.data, 5, Record(5, 'c').data()), kOk);
  c.close();
  d.close();  // read before c's write: not kept
  LetTimesSettle();
  before = taken();
  Set e, f;
  ASSERT_TRUE(e.open());
  ASSERT_TRUE(f.open());
  EXPECT_EQ(taken(), before + Takes(2)) << "both indexes, neither open's data file (one wrote it, the other read it before)";
  EXPECT_EQ(e.walk()[4], Record(5, 'c'));
  EXPECT_EQ(f.walk()[4], Record(5, 'c'));
  e.close();
  f.close();
}
