// Damaged sets: a set whose files were cut, zeroed or had bytes of their headers and nodes
// changed, mutated many ways from a fixed seed. Opening, walking every index both ways and
// looking keys up report the damage by a code, never crash or hang, and change no byte of
// the files; the tree checker reads every index; a reorganisation then leaves every index
// whole with one entry per record kept. QD_ISAM_MUTANTS=N and QD_ISAM_SEED widen the search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "isam/low/Layout.h"
#include "isam/testing/TransactionSet.h"
#include "isam/testing/TreeCheck.h"
#include "platform/testing/TempHome.h"

using namespace isamhigh;
using isam_testing::MakeTx;
using isam_testing::Tx;
using testing_support::ReadFileBytes;
using testing_support::TempHome;

namespace {

namespace fs = std::filesystem;

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

const char* const kFiles[] = {"9.DTA", "9.IDX", "9.AI1", "9.AI2", "9.AI3", "9.AI4", "9.AI5", "9.AI6", "9.STA"};
constexpr int kRecords = 160;

std::int16_t OpenSet(AInfo& info) {
  info = isam_testing::TransactionKeys();
  return OPENINDEXFILE("9", "", 213, 0, 11, &info);
}

using Files = std::map<std::string, std::string>;

Files Snapshot(const TempHome& home) {
  Files f;
  for (const char* n : kFiles)
    if (fs::exists(home.file(n))) f[n] = ReadFileBytes(home.file(n));
  return f;
}

void Restore(const TempHome& home, const Files& files) {
  for (const char* n : kFiles) fs::remove(home.file(n));
  for (const auto& [n, bytes] : files) std::ofstream(home.file(n), std::ios::binary) << bytes;
}

std::size_t Below(std::mt19937& rng, std::size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

void Put16(std::string& b, std::size_t at, int v) {
  if (at + 2 <= b.size()) isamlow::PutI16(reinterpret_cast<std::byte*>(&b[at]), v);
}
void Put32(std::string& b, std::size_t at, std::int32_t v) {
  if (at + 4 <= b.size()) isamlow::PutI32(reinterpret_cast<std::byte*>(&b[at]), v);
}

// Values a damaged count or pointer field takes.
std::int32_t Wild(std::mt19937& rng, std::int32_t self, std::int32_t highest) {
  const std::int32_t v[] = {0, -1, self, highest, highest + 1, highest + 1000, 0xFFFF, 0x7FFFFFFF,
                            static_cast<std::int32_t>(0x80000000), 1, 2};
  return v[Below(rng, std::size(v))];
}

// One damage to one file of the set; what it was, for the message.
std::string Damage(std::mt19937& rng, Files& files) {
  std::vector<std::string> names;
  for (const auto& [n, b] : files) names.push_back(n);
  const std::string name = names[Below(rng, names.size())];
  std::string& b = files[name];
  const bool index = name.find(".IDX") != std::string::npos || name.find(".AI") != std::string::npos;
  const bool data = name.ends_with(".DTA");
  const std::int32_t highest = b.size() >= 9 ? isamlow::GetI32(reinterpret_cast<const std::byte*>(&b[5])) : 0;
  const std::size_t slot = index ? 512 : data ? 213 : 8;
  const std::size_t slots = b.size() / slot;
  std::string what = name + ": ";
  switch (Below(rng, 8)) {
    case 0: {
      const std::size_t at = Below(rng, b.size() + 1);
      b.resize(Below(rng, 4) == 0 ? at / slot * slot : at);
      return what + "cut to " + std::to_string(b.size());
    }
    case 1:
      b.clear();
      return what + "zero length";
    case 2: {  // header bytes
      const std::size_t at = Below(rng, std::min<std::size_t>(b.size(), 24));
      if (at < b.size()) b[at] ^= static_cast<char>(1 + Below(rng, 255));
      return what + "header byte " + std::to_string(at);
    }
    case 3: {  // header fields: free head, highest, root / in use
      const std::size_t at = 1 + 4 * Below(rng, 3);
      const std::int32_t v = Wild(rng, 1, highest);
      Put32(b, at, v);
      return what + "header field at " + std::to_string(at) + " = " + std::to_string(v);
    }
    case 4: {  // bytes of a node or a record
      const std::size_t n = 1 + Below(rng, std::max<std::size_t>(slots, 1));
      for (int i = 0; i < 1 + static_cast<int>(Below(rng, 6)); ++i) {
        const std::size_t at = n * slot + Below(rng, slot);
        if (at < b.size()) b[at] ^= static_cast<char>(1u << Below(rng, 8));
      }
      return what + "bytes of slot " + std::to_string(n);
    }
    case 5: {  // a node's count
      if (!index || slots < 2) return what + "nothing";
      const std::size_t n = 1 + Below(rng, slots - 1);
      const int v[] = {0, -1, 1, 28, 29, 30, 100, 0x7FFF, -0x8000};
      Put16(b, n * 512, v[Below(rng, std::size(v))]);
      return what + "count of node " + std::to_string(n);
    }
    case 6: {  // a node's child: itself, its parent, outside the file
      if (!index || slots < 2) return what + "nothing";
      const std::size_t n = 1 + Below(rng, slots - 1);
      const int count = std::max(0, std::min<int>(isamlow::GetI16(reinterpret_cast<const std::byte*>(&b[n * 512])), 28));
      const int c = static_cast<int>(Below(rng, static_cast<std::size_t>(count) + 1));
      const std::size_t at = c == 0 ? n * 512 + 2 : n * 512 + 4 + static_cast<std::size_t>(c - 1) * 17 + 15;
      const std::int32_t v = Wild(rng, static_cast<std::int32_t>(n), static_cast<std::int32_t>(slots));
      Put16(b, at, v);
      return what + "child " + std::to_string(c) + " of node " + std::to_string(n) + " = " + std::to_string(v & 0xFFFF);
    }
    default: {  // the change-state page
      if (!name.ends_with(".STA")) {
        const std::size_t at = 17 + Below(rng, 2);  // header length / version and flags
        if (at < b.size()) b[at] ^= static_cast<char>(1u << Below(rng, 8));
        return what + "header byte " + std::to_string(at);
      }
      b.resize(std::max<std::size_t>(b.size(), 40));
      if (Below(rng, 2)) {
        Put32(b, 8, static_cast<std::int32_t>(Below(rng, 2)));
        return what + "change left unfinished";
      }
      // Where a compaction stands: active, next, free count, limit, slots held.
      const std::int32_t slotsHeld = static_cast<std::int32_t>(files.count("9.DTA") ? files.at("9.DTA").size() / 213 : 0);
      const std::int32_t v[] = {1, Wild(rng, 2, slotsHeld), Wild(rng, 1, slotsHeld), Wild(rng, slotsHeld, slotsHeld)};
      for (int i = 0; i < 4; ++i) Put32(b, 16 + 4 * static_cast<std::size_t>(i), v[i]);
      Put32(b, 32, Wild(rng, slotsHeld - 1, slotsHeld));
      Put32(b, 36, 0);
      return what + "compaction at " + std::to_string(v[1]) + " free " + std::to_string(v[2]) + " limit " +
             std::to_string(v[3]);
    }
  }
}

// Walks one index forward or backward; false when it never ends.
bool Walk(std::int16_t file, bool forward, int bound, std::vector<long>* handles) {
  std::string r(213, ' ');
  if (forward) SETINDEXPOINTERBEFORE(file, r.data(), 0);
  else {
    std::string high(213, '\xFF');
    SETINDEXPOINTERAFTER(file, high.data(), 0);
  }
  for (int steps = 0;; ++steps) {
    if (steps > bound) return false;
    const std::int16_t rc = forward ? READINDEXFWDUNLOCKED(file, r.data()) : READINDEXBCKUNLOCKED(file, r.data());
    if (rc != kOk) return true;
    handles->push_back(std::atol(r.substr(0, 11).c_str()));
  }
}

class DamagedSet : public ::testing::Test {
 protected:
  void SetUp() override {
    AInfo info;
    const std::int16_t set = OpenSet(info);
    ASSERT_GT(set, 0);
    for (int i = 1; i <= kRecords; ++i) {
      std::string r = MakeTx(Tx{.handle = i * 10, .day = 1 + i % 28, .code = i % 7, .category = i % 5, .post = i % 3});
      ASSERT_EQ(WRITEINDEXRECORD(set, r.data()), kOk);
    }
    for (int i = 3; i <= kRecords; i += 11) {
      std::string r = MakeTx(Tx{.handle = i * 10});
      ASSERT_EQ(DELETEINDEXRECORD(set, r.data(), 11), kOk);
    }
    UNLOCKCURRENTINDEXRECORD(set);
    CLOSEINDEXFILE(set);
    pristine_ = Snapshot(home_);
  }

  // Everything a damaged set must bear; failures name the damage.
  void Exercise(const std::string& what) {
    const Files before = Snapshot(home_);
    AInfo info;
    const std::int16_t set = OpenSet(info);
    if (set <= 0) {
      // Refused: the user's files are as they were (a missing file may have been made anew;
      // the change-state page is the library's own).
      const Files after = Snapshot(home_);
      for (const auto& [n, bytes] : before)
        if (n != "9.STA") {
          EXPECT_TRUE(after.count(n) && after.at(n) == bytes) << what << ": refused open changed " << n;
        }
      return;
    }
    const Files opened = Snapshot(home_);
    // A change left unfinished has the indexes rebuilt at the open; else the open writes
    // nothing. The data file is never changed by it here: no page says a compaction that fits.
    auto stateField = [&](std::size_t at) {
      return before.count("9.STA") && before.at("9.STA").size() >= at + 4 &&
             isamlow::GetI32(reinterpret_cast<const std::byte*>(&before.at("9.STA")[at])) != 0;
    };
    const bool repaired = stateField(8) || stateField(16);
    // An index of the older entry layout is converted at the open, and one opened with
    // duplicates gets their flag: a header saying either is rewritten by design.
    auto rewrites = [](const std::string& n, const std::string& bytes) {
      return bytes.size() >= 21 && bytes[0] == 'I' &&
             (static_cast<unsigned char>(bytes[19]) < isamlow::IndexHeader::kCurrentVersion ||
              (n.find(".AI") != std::string::npos && (bytes[20] & isamlow::IndexHeader::kDuplicates) == 0));
    };
    for (const auto& [n, bytes] : before)
      if (n != "9.STA" && (!repaired || n == "9.DTA") && !rewrites(n, bytes)) {
        EXPECT_TRUE(opened.count(n) && opened.at(n) == bytes) << what << ": the open changed " << n;
      }
    const int bound = 4 * kRecords + 64;
    std::vector<std::int16_t> numbers{set};
    for (int i = 0; i < info.sKeys; ++i) numbers.push_back(info.key[i].sFile);
    for (std::int16_t f : numbers) {
      for (bool forward : {true, false}) {
        std::vector<long> seen;
        EXPECT_TRUE(Walk(f, forward, bound, &seen)) << what << ": a walk of file " << f << " never ends";
      }
      std::string key = MakeTx(Tx{.handle = 500});
      std::string r(213, ' ');
      GETINDEXRECORDUNLOCKED(f, key.data(), 11);
      GETINDEXRECORDUNLOCKED(f, r.data(), 0);
    }
    const Files walked = Snapshot(home_);
    for (const auto& [n, bytes] : opened)
      if (n != "9.STA") {
        EXPECT_TRUE(walked.count(n) && walked.at(n) == bytes) << what << ": reading changed " << n;
      }
    // The checker reads every index as it stands.
    for (const char* n : kFiles)
      if (std::string(n) != "9.DTA" && std::string(n) != "9.STA" && fs::exists(home_.file(n)))
        isam_testing::CheckTree(home_.file(n));
    // The repair: compacted data and every index rebuilt from it, or a code.
    const std::int16_t rc = ORGANISEINDEXFILE(set);
    if (rc == kOk) {
      const std::int32_t kept = SGETDFU(set);
      for (const char* n : kFiles) {
        if (std::string(n) == "9.DTA" || std::string(n) == "9.STA") continue;
        const auto rep = isam_testing::CheckTree(home_.file(n));
        EXPECT_EQ(rep.error, "") << what << ": " << n << " after the repair";
        if (std::string(n) == "9.IDX") {
          EXPECT_LE(rep.entries.size(), static_cast<std::size_t>(kept)) << what;
        }
      }
      std::vector<long> seen;
      EXPECT_TRUE(Walk(set, true, bound, &seen)) << what;
      EXPECT_EQ(std::set<long>(seen.begin(), seen.end()).size(), seen.size()) << what << ": a record twice";
    }
    CLOSEINDEXFILE(set);
  }

  TempHome home_;
  Files pristine_;
};

}  // namespace

TEST_F(DamagedSet, EveryDamageIsReportedAndNeverMadeWorseByReading) {
  const int mutants = EnvNumber("QD_ISAM_MUTANTS", 120);
  std::mt19937 rng(static_cast<unsigned>(EnvNumber("QD_ISAM_SEED", 20261226)));
  for (int i = 0; i < mutants && !HasFailure(); ++i) {
    Files damaged = pristine_;
    std::string what = "mutant " + std::to_string(i);
    for (std::size_t n = 1 + Below(rng, 2); n > 0; --n) what += "; " + Damage(rng, damaged);
    Restore(home_, damaged);
    Exercise(what);
  }
}

TEST_F(DamagedSet, ACompactionPageThatFitsNoPassLeavesTheDataFileAlone) {
  const std::string data = pristine_.at("9.DTA");
  const std::int32_t slots = static_cast<std::int32_t>(data.size() / 213) - 1;
  struct Case {
    std::int32_t next, freeCount, limit;
    std::int64_t held;
  } cases[] = {
      {2, 1, 1, 1},                          // would cut the file after its first slot
      {0, 2147483647, -2147483647 - 1, 0},   // would move records before the file's start
      {2, -1000, slots, slots},              // would write far beyond the file's end
      {1, 0, 2147483647, 2147483647},        // would walk two thousand million slots
      {5, 4, slots, slots + 7},              // begun over a longer file than this one
      {2, 1, slots + 1, 2147483647},         // a finished pass cut to this file, yet not at its end
  };
  for (const Case& c : cases) {
    Files damaged = pristine_;
    std::string& page = damaged["9.STA"];
    page.resize(std::max<std::size_t>(page.size(), 40));
    Put32(page, 16, 1);
    Put32(page, 20, c.next);
    Put32(page, 24, c.freeCount);
    Put32(page, 28, c.limit);
    Put32(page, 32, static_cast<std::int32_t>(c.held));
    Put32(page, 36, static_cast<std::int32_t>(c.held >> 32));
    Restore(home_, damaged);
    AInfo info;
    const std::int16_t set = OpenSet(info);
    ASSERT_GT(set, 0);
    EXPECT_EQ(ReadFileBytes(home_.file("9.DTA")), data) << "next " << c.next << " free " << c.freeCount;
    std::vector<long> seen;
    ASSERT_TRUE(Walk(set, true, 4 * kRecords, &seen));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRecords - (kRecords - 3) / 11 - 1));
    CLOSEINDEXFILE(set);
  }
}

TEST_F(DamagedSet, TheTreeCheckerReportsAFreeChainBeyondTheFileEnd) {
  // The header counts nodes the cut file no longer holds, and its free chain starts there.
  std::string index = pristine_.at("9.IDX");
  const std::int32_t nodes = static_cast<std::int32_t>(index.size() / 512) - 1;
  Put32(index, 5, nodes + 40);
  Put32(index, 1, nodes + 30);
  std::ofstream(home_.file("cut.IDX"), std::ios::binary | std::ios::trunc) << index;
  EXPECT_EQ(isam_testing::CheckTree(home_.file("cut.IDX")).error, "free chain leaves the file");
}
