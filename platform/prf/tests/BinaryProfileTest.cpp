// Old binary profiles: stored order, exact values, changes kept in memory only, damaged files
// and the opening of missing files without creating them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "platform/prf/BinaryProfile.h"
#include "platform/prf/Prf.h"
#include "platform/prf/tests/ProfileCalls.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::IniApps;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

namespace {

// Builds the list form that a query with a null name returns: each name with its zero byte, then
// one more zero byte to end the list. List({"b", "a"}) is the five bytes b, 0, a, 0, 0, and
// List({}) is a single zero byte, which is not the same as no list.
std::string List(std::initializer_list<const char*> names) {
  std::string s;
  for (const char* n : names) s += std::string(n) + '\0';
  return s + '\0';
}

// Neither the applications nor the keys are in sorted order, so a reader that sorts would show up.
// The values with zero bytes carry their length, because a plain C string would end at the first
// zero. The digits after "\0" start a new literal, since "\001" would be read as one octal escape;
// the pieces add up to 5 + 3 + 3 + 3 = 14 bytes.
const IniApps kSample = {
    {"Zeta", {{"b", std::string("two\0", 4)}, {"a", std::string("\x00\xff\x01", 3)}}},
    {"Alpha", {{"Cleanup.1.2", "x"}, {"0000000012", std::string("1996\0" "01\0" "02\0" "12\0", 14)}}},
};

// Only a view: the string must outlive the span and stay unchanged while it is read.
std::span<const std::byte> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::byte*>(s.data()), s.size()};
}

}  // namespace

TEST(BinaryProfile, ReadsApplicationsAndKeysInStoredOrderWithExactValues) {
  TempHome home;
  WriteFileBytes(home.file("old.ini"), WriteBinaryIni(kSample));
  const std::string before = ReadFileBytes(home.file("old.ini"));
  const HINI h = PrfOpenProfile("old.ini");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Get(h, nullptr, nullptr), List({"Zeta", "Alpha"}));
  EXPECT_EQ(Get(h, "Zeta", nullptr), List({"b", "a"}));
  EXPECT_EQ(Get(h, "Alpha", nullptr), List({"Cleanup.1.2", "0000000012"}));
  // Compared with its length, so that the leading zero byte neither cuts the value short nor goes
  // unnoticed.
  EXPECT_EQ(Get(h, "Zeta", "a"), std::string("\x00\xff\x01", 3));
  EXPECT_EQ(Get(h, "Alpha", "0000000012"), std::string("1996\0" "01\0" "02\0" "12\0", 14));
  char text[16];
  // The returned 4 counts the zero byte stored with "two", not only its three letters.
  EXPECT_EQ(PrfQueryProfileString(h, "Zeta", "b", "none", text, sizeof text), 4u);
  EXPECT_STREQ(text, "two");
  EXPECT_FALSE(Get(h, "zeta", "b"));  // names stay case-sensitive
  EXPECT_FALSE(Get(h, "Zeta", "c"));
  PrfCloseProfile(h);
  EXPECT_EQ(ReadFileBytes(home.file("old.ini")), before);
}

// One file typed byte by byte from the format, so that the writer above cannot hide a
// layout shared wrongly by both sides.
TEST(BinaryProfile, ReadsAFileTypedByHand) {
  TempHome home;
  // The count 75 is needed because the literal is full of zero bytes; without it the string would
  // end after five characters. The offsets add up piece by piece: 20 + 20 = 40, + 4 = 44, + 24 =
  // 68, + 4 = 72, + 3 = 75. "App" stands in a literal of its own because A is a hex digit and
  // would be taken into the escape before it.
  const std::string file = std::string(
      "\xff\xff\xff\xff" "\x14\x00\x00\x00" "\x4b\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"  // header
      "\x00\x00\x00\x00" "\x2c\x00\x00\x00" "\x00\x00\x00\x00" "\x04\x00" "\x04\x00" "\x28\x00\x00\x00"  // app at 20
      "App\0"                                                                              // at 40
      "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x04\x00" "\x04\x00" "\x44\x00\x00\x00"
      "\x03\x00" "\x03\x00" "\x48\x00\x00\x00"                                             // key at 44
      "Key\0"                                                                              // at 68
      "v1\0",                                                                              // at 72
      75);
  WriteFileBytes(home.file("HAND.INI"), file);
  const HINI h = PrfOpenProfile("HAND.INI");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Get(h, "App", "Key"), std::string("v1\0", 3));
  EXPECT_EQ(Get(h, nullptr, nullptr), List({"App"}));
  PrfCloseProfile(h);
}

TEST(BinaryProfile, ChangesStayInMemoryAndEveryLaterReadSeesThem) {
  TempHome home;
  WriteFileBytes(home.file("old.ini"), WriteBinaryIni(kSample));
  const std::string before = ReadFileBytes(home.file("old.ini"));
  const HINI first = PrfOpenProfile("old.ini");
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(Put(first, "Zeta", "b", "new"));     // a rewrite keeps its place
  EXPECT_TRUE(Put(first, "Zeta", "c", "added"));   // a new key goes last
  EXPECT_TRUE(Put(first, "Beta", "k", "v"));       // a new application goes last
  // A null value deletes the key, which leaves "0000000012" as the only key of Alpha.
  EXPECT_TRUE(PrfWriteProfileData(first, "Alpha", "Cleanup.1.2", nullptr, 0));
  EXPECT_EQ(Get(first, "Zeta", nullptr), List({"b", "a", "c"}));
  PrfCloseProfile(first);

  // Another handle, opened later by another name of the same file, sees the same.
  fs::create_directory(home.file("sub"));
  // The directory sub has to exist for this path to resolve. The first handle is closed by now, so
  // the changes must belong to the file's identity and not to a handle or to the spelling of its
  // name.
  const HINI second = PrfOpenProfile("sub/../old.ini");
  ASSERT_NE(second, 0u);
  EXPECT_EQ(Get(second, "Zeta", "b"), "new");
  EXPECT_EQ(Get(second, "Zeta", nullptr), List({"b", "a", "c"}));
  EXPECT_EQ(Get(second, "Alpha", nullptr), List({"0000000012"}));
  EXPECT_EQ(Get(second, nullptr, nullptr), List({"Zeta", "Alpha", "Beta"}));
  // With the key null as well, the whole application goes, including the key c that was only added
  // in memory.
  EXPECT_TRUE(PrfWriteProfileData(second, "Zeta", nullptr, nullptr, 0));
  EXPECT_EQ(Get(second, nullptr, nullptr), List({"Alpha", "Beta"}));

  // An update that is not committed leaves nothing behind.
  ASSERT_TRUE(PrfBeginUpdate(second));
  EXPECT_TRUE(Put(second, "Beta", "k", "changed"));
  EXPECT_TRUE(PrfEndUpdate(second, false));
  EXPECT_EQ(Get(second, "Beta", "k"), "v");
  // The function gets the current value and whether the key was there. "v" becomes "v+"; a "v?"
  // would mean that the rollback above had lost the key, not just its change.
  EXPECT_TRUE(PrfUpdateProfileData(second, "Beta", "k", [](std::string& v, bool present) {
    v += present ? "+" : "?";
    return true;
  }));
  EXPECT_EQ(Get(second, "Beta", "k"), "v+");
  PrfCloseProfile(second);

  // The changes went through two handles, and still neither the old file nor a side file next to
  // it may show a trace of them.
  EXPECT_EQ(ReadFileBytes(home.file("old.ini")), before);
  for (const char* extra : {"old.ini-wal", "old.ini-shm", "old.ini-journal"})
    EXPECT_FALSE(fs::exists(home.file(extra))) << extra;
}

TEST(BinaryProfile, DamagedFilesGiveMissingKeysNeverACrashOrAHang) {
  TempHome home;
  const std::string good = WriteBinaryIni(kSample);
  // Offsets in the sample: app Zeta at 20 (name at 40), its key b at 45, key a at 75;
  // app Alpha follows. Each case patches or cuts the sound file.
  auto patch32 = [&](std::string s, std::size_t at, std::uint32_t v) {
    // Lowest byte first, as the format stores its numbers: 0x7fffff00 goes in as 00 ff ff 7f. The
    // string comes in by value, so the sound copy is never altered.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  const std::size_t keyB = 45;
  // Key b takes 24 bytes of record, 2 for its name with the zero byte and 4 for its value, so key
  // a starts at 45 + 30 = 75.
  const std::size_t keyA = keyB + 24 + 2 + 4;
  // A damaged entry costs only what can't be read. A cut at 75 + 24 + 2 + 1 = 102 leaves one of
  // the three bytes of a's value, so a is dropped and b stays. A bad name offset in b drops b, yet
  // the chain still leads on to a. A chain that loops back ends with each key listed once.
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> zetaKeys;  // key list of Zeta; nullopt: none
  } const cases[] = {
      {"header only", good.substr(0, 20), std::nullopt},
      {"cut inside the header", good.substr(0, 11), std::nullopt},
      {"cut inside the first key", good.substr(0, keyB + 10), std::nullopt},
      {"cut inside the second value", good.substr(0, keyA + 24 + 2 + 1), List({"b"})},
      {"first application beyond the end", patch32(good, 4, 0x7fffff00u), std::nullopt},
      {"first application inside the header", patch32(good, 4, 3), std::nullopt},
      {"application chain loops to itself", patch32(good, 20, 20), List({"b", "a"})},
      {"key chain loops back", patch32(good, keyA, static_cast<std::uint32_t>(keyB)), List({"b", "a"})},
      {"key name beyond the end", patch32(good, keyB + 12, 0xfffffff0u), List({"a"})},
      {"value beyond the end", patch32(good, keyA + 20, static_cast<std::uint32_t>(good.size() - 1)), List({"b"})},
      {"application name beyond the end", patch32(good, 36, 0x80000000u), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(home.file("bad.ini"), c.bytes);
    const HINI h = PrfOpenProfile("bad.ini");
    // Damage behind the opening bytes does not refuse the file: it still opens, and what can't be
    // read counts as absent.
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Get(h, "Zeta", nullptr), c.zetaKeys);
    EXPECT_FALSE(Get(h, "Nowhere", "b"));
    PrfCloseProfile(h);
    EXPECT_EQ(ReadFileBytes(home.file("bad.ini")), c.bytes);
  }
  // Random damage anywhere: every parse ends, whatever it finds.
  std::mt19937 rng(11);
  // The generator has a fixed seed, so a failing round comes back on each run.
  for (int round = 0; round < 3000; ++round) {
    std::string s = good;
    for (int n = 0; n < 4; ++n) s[rng() % s.size()] = static_cast<char>(rng());
    // The opening bytes are put back so that a round tests the records behind them and not the
    // check of the file's kind.
    s[0] = s[1] = s[2] = s[3] = '\xff';
    const auto apps = prf::ParseBinaryProfile(AsBytes(s));
    // The sound file has two applications; a larger count would mean that a damaged chain was
    // walked over more than once.
    EXPECT_LE(apps.size(), 2u);
  }
}

TEST(BinaryProfile, OtherFilesAreStillRefused) {
  TempHome home;
  // Only the fourth byte differs from the opening of a binary profile, so a check of the first
  // three alone would let this file in.
  WriteFileBytes(home.file("almost.ini"), std::string("\xff\xff\xff\xfe\x14\x00\x00\x00", 8));
  WriteFileBytes(home.file("text.ini"), "[App]\nKey=Value\n");
  for (const char* name : {"almost.ini", "text.ini"}) {
    SCOPED_TRACE(name);
    const std::string before = ReadFileBytes(home.file(name));
    EXPECT_EQ(PrfOpenProfile(name), 0u);
    EXPECT_EQ(PrfOpenProfileNoCreate(name), 0u);
    EXPECT_EQ(ReadFileBytes(home.file(name)), before);
  }
}

TEST(BinaryProfile, OpeningWithoutCreatingKeepsAMissingFileMissing) {
  TempHome home;
  const HINI h = PrfOpenProfileNoCreate("absent/qdhub.ini");
  // The handle is valid although neither the file nor its directory exists. It reads as an empty
  // profile, so the application list is the lone zero byte and not nullopt.
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Get(h, nullptr, nullptr), List({}));
  EXPECT_TRUE(Put(h, "Cleanup.1.2", "0000000007", "x"));
  PrfCloseProfile(h);
  EXPECT_FALSE(fs::exists(home.file("absent")));
  // The first handle is closed, so the value can only come from what the process keeps in memory
  // under this name.
  const HINI again = PrfOpenProfileNoCreate("absent/qdhub.ini");
  EXPECT_EQ(Get(again, "Cleanup.1.2", "0000000007"), "x");
  PrfCloseProfile(again);

  // An existing profile of ours opens as it always does, writes and all.
  const HINI ours = PrfOpenProfile("ours.ini");
  ASSERT_TRUE(Put(ours, "A", "K", "v"));
  PrfCloseProfile(ours);
  const HINI same = PrfOpenProfileNoCreate("ours.ini");
  EXPECT_EQ(Get(same, "A", "K"), "v");
  PrfCloseProfile(same);
}
