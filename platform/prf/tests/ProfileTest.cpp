// Profiles in one process: exact values, stable order, name lists, deletes, names,
// refusal of files that are not profiles, texts, updates and threads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/FaultCount.h"
#include "platform/prf/Prf.h"
#include "platform/prf/tests/ProfileCalls.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

// A name list as the platform gives it: each name ended by a zero byte, then one more.
std::string List(std::initializer_list<const char*> names) {
  // Appending a const char* alone would drop its terminator, so each name gets an explicit zero
  // byte. List({"k2"}) is four bytes, k, 2, 0, 0, and List({}) is a single zero byte.
  std::string s;
  for (const char* n : names) s += std::string(n) + '\0';
  return s + '\0';
}

// The generator is seeded, so the same size and seed give the same bytes on every call. Tests can
// therefore recompute an expected value, such as Bytes(100, 1999), instead of keeping it. The
// bytes may include zeros, so results must be compared by length and not as C strings.
std::string Bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Gives each test a home folder of its own with test.ini open in h. The bare name ends up in that
// folder, which is why tests can reach the same file as home.file("test.ini"). A test that closes
// h itself must set it to 0 or to a newly opened handle, since TearDown closes whatever h holds.
class Profile : public ::testing::Test {
 protected:
  TempHome home;
  HINI h = 0;
  // A fatal failure here makes GoogleTest skip the test body, so the bodies may take h as open.
  void SetUp() override {
    h = PrfOpenProfile("test.ini");
    ASSERT_NE(h, 0u);
  }
  // Runs even after a failed SetUp, when h is still 0 and there is nothing to close.
  void TearDown() override {
    if (h) PrfCloseProfile(h);
  }
};

}  // namespace

// Covers sizes from nothing to 300000 bytes, each read with an exact, a larger and a smaller
// buffer.
TEST_F(Profile, ValuesComeBackExactlyAtTheirSize) {
  const struct {
    const char* name;
    std::string value;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"zero bytes inside", std::string("a\0b\0", 4)},
      {"67-byte record", Bytes(67, 1)},
      {"over 64 KB", Bytes(70000, 2)},
      {"large key list", Bytes(300000, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Put(h, "App", c.name, c.value));
    // Starts at a value no case has, so a call that succeeds without setting the size is noticed,
    // above all for the empty value, which must give 0.
    ULONG size = 12345;
    ASSERT_TRUE(PrfQueryProfileSize(h, "App", c.name, &size));
    EXPECT_EQ(size, c.value.size());
    EXPECT_EQ(Get(h, "App", c.name), c.value);

    // A larger buffer reads only what is stored; a smaller one reads what fits.
    std::string big(c.value.size() + 10, '#');
    // The size argument goes in as the buffer's capacity and comes out as the bytes delivered. For
    // "one byte" it goes in as 11 and comes back as 1.
    ULONG got = static_cast<ULONG>(big.size());
    ASSERT_TRUE(PrfQueryProfileData(h, "App", c.name, big.data(), &got));
    EXPECT_EQ(got, c.value.size());
    EXPECT_EQ(big.substr(0, got), c.value);
    // The ten filler bytes must survive: nothing, not even a terminating zero, is written behind
    // the value.
    EXPECT_EQ(big.substr(got), std::string(10, '#'));
    // The empty value has no smaller buffer, and its size minus 1 would wrap round to a huge
    // number.
    if (!c.value.empty()) {
      std::string small(c.value.size() - 1, '#');
      got = static_cast<ULONG>(small.size());
      // A buffer that is too small is not an error. The 67-byte record read into 66 bytes returns
      // TRUE, reports 66 and delivers the first 66 bytes.
      ASSERT_TRUE(PrfQueryProfileData(h, "App", c.name, small.data(), &got));
      EXPECT_EQ(got, c.value.size() - 1);
      EXPECT_EQ(small, c.value.substr(0, got));
    }
  }
  // A rewrite replaces the value whatever its size.
  ASSERT_TRUE(Put(h, "App", "over 64 KB", "short"));
  EXPECT_EQ(Get(h, "App", "over 64 KB"), "short");
}

TEST_F(Profile, AbsentValuesReadAsAbsent) {
  ASSERT_TRUE(Put(h, "App", "Key", "v"));
  ULONG size = 99;
  EXPECT_FALSE(PrfQueryProfileSize(h, "App", "Other", &size));
  // A failed query sets the size to 0 instead of leaving the caller's 99, so a stale size can't be
  // taken for a real one.
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(PrfQueryProfileSize(h, "Other", "Key", &size));
  // A null key asks for the list of keys, and an application that does not exist has no list, not
  // an empty one.
  EXPECT_FALSE(PrfQueryProfileSize(h, "Other", nullptr, &size));
  // Seven letters and the terminator fill all eight bytes, so any write into the buffer shows in
  // the comparison below.
  char buf[8] = "untouch";
  size = sizeof buf;
  EXPECT_FALSE(PrfQueryProfileData(h, "App", "Other", buf, &size));
  EXPECT_EQ(size, 0u);
  EXPECT_STREQ(buf, "untouch");
}

// The key names are chosen so that order of writing differs from sorted order: by bytes they would
// come as 10, 2, C, a, b.
TEST_F(Profile, KeysKeepInsertionOrderAndARewriteKeepsItsPlace) {
  for (const char* k : {"b", "a", "10", "2", "C"}) ASSERT_TRUE(Put(h, "App", k, k));
  EXPECT_EQ(Get(h, "App", nullptr), List({"b", "a", "10", "2", "C"}));
  // The longer value makes sure that a rewrite which needs more room still does not move the key.
  ASSERT_TRUE(Put(h, "App", "a", "rewritten, longer than before"));
  EXPECT_EQ(Get(h, "App", nullptr), List({"b", "a", "10", "2", "C"}));
  // Deleted and written again, a key is new: it goes last.
  ASSERT_TRUE(PrfWriteProfileData(h, "App", "b", nullptr, 0));
  ASSERT_TRUE(Put(h, "App", "b", "again"));
  EXPECT_EQ(Get(h, "App", nullptr), List({"a", "10", "2", "C", "b"}));
  // The order survives closing and reopening.
  PrfCloseProfile(h);
  h = PrfOpenProfile("test.ini");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Get(h, "App", nullptr), List({"a", "10", "2", "C", "b"}));
}

// Sorting would put these names in another order with or without regard to case. The second write
// to Zeta adds a key but must not move the application.
TEST_F(Profile, ApplicationListIsInOrderOfFirstWrite) {
  // A null application asks for the list of applications. In an empty profile that succeeds with a
  // lone zero byte, unlike the key list of an unknown application, which fails.
  EXPECT_EQ(Get(h, nullptr, nullptr), List({})) << "an empty profile";
  ASSERT_TRUE(Put(h, "Zeta", "k", "1"));
  ASSERT_TRUE(Put(h, "alpha", "k", "1"));
  ASSERT_TRUE(Put(h, "Mid", "k", "1"));
  ASSERT_TRUE(Put(h, "Zeta", "k2", "1"));
  EXPECT_EQ(Get(h, nullptr, nullptr), List({"Zeta", "alpha", "Mid"}));
  // With no application the key is not looked at.
  EXPECT_EQ(Get(h, nullptr, "k"), List({"Zeta", "alpha", "Mid"}));
  // A null key together with null data deletes the whole application.
  ASSERT_TRUE(PrfWriteProfileData(h, "alpha", nullptr, nullptr, 0));
  EXPECT_EQ(Get(h, nullptr, nullptr), List({"Zeta", "Mid"}));
}

TEST_F(Profile, DeletingKeysAndApplications) {
  ASSERT_TRUE(Put(h, "A", "k1", "1"));
  ASSERT_TRUE(Put(h, "A", "k2", "2"));
  ASSERT_TRUE(Put(h, "B", "k1", "3"));

  // Null data deletes the key. That differs from a value of no bytes, which is stored and reads
  // back as present.
  ASSERT_TRUE(PrfWriteProfileData(h, "A", "k1", nullptr, 0));
  EXPECT_EQ(Get(h, "A", "k1"), std::nullopt);
  EXPECT_EQ(Get(h, "A", nullptr), List({"k2"}));
  EXPECT_EQ(Get(h, "B", "k1"), "3") << "the same key of another application stays";

  // The last key gone, the application is gone too.
  ASSERT_TRUE(PrfWriteProfileData(h, "A", "k2", nullptr, 0));
  EXPECT_EQ(Get(h, "A", nullptr), std::nullopt);

  ASSERT_TRUE(Put(h, "A", "k3", "4"));
  ASSERT_TRUE(PrfWriteProfileData(h, "A", nullptr, nullptr, 0));
  EXPECT_EQ(Get(h, "A", "k3"), std::nullopt);
  EXPECT_EQ(Get(h, nullptr, nullptr), List({"B"}));

  // Deleting what is not there is harmless.
  EXPECT_TRUE(PrfWriteProfileData(h, "A", "none", nullptr, 0));
  EXPECT_TRUE(PrfWriteProfileData(h, "Nothing", nullptr, nullptr, 0));
}

// Names are compared byte by byte, without folding case or interpreting the text encoding.
TEST_F(Profile, NamesAreCaseSensitiveBytes) {
  const struct {
    const char* app;
    const char* key;
    const char* value;
  } cases[] = {
      {"App", "Key", "1"}, {"app", "Key", "2"}, {"APP", "Key", "3"},
      {"App", "key", "4"}, {"App", "KEY", "5"}, {"App", "K\xc3\xa9y", "6"},
  };
  // All six are written before any is read, so two names wrongly treated as one would show up as
  // an overwritten value.
  for (const auto& c : cases) ASSERT_TRUE(Put(h, c.app, c.key, c.value)) << c.app << "/" << c.key;
  for (const auto& c : cases) EXPECT_EQ(Get(h, c.app, c.key), c.value) << c.app << "/" << c.key;
  EXPECT_EQ(Get(h, "App", nullptr), List({"Key", "key", "KEY", "K\xc3\xa9y"}));
}

// Each refused call must return FALSE, and the checks at the end prove that neither the stored
// value nor the application list changed.
TEST_F(Profile, BadArgumentsFailAndChangeNothing) {
  ASSERT_TRUE(Put(h, "App", "Key", "v"));
  ULONG size = 1;
  char buf[4];
  // A null application is allowed when reading, where it means the list, but a write needs a real
  // name.
  EXPECT_FALSE(PrfWriteProfileData(h, nullptr, "Key", "x", 1));
  EXPECT_FALSE(PrfWriteProfileData(h, "", "Key", "x", 1));
  EXPECT_FALSE(PrfWriteProfileData(h, "App", "", "x", 1));
  EXPECT_FALSE(PrfQueryProfileSize(h, "App", "Key", nullptr));
  EXPECT_FALSE(PrfQueryProfileSize(h, "", nullptr, &size));
  // The calls before may have changed size, and the next one is meant to fail for its missing
  // buffer, not for a capacity of 0.
  size = 1;
  EXPECT_FALSE(PrfQueryProfileData(h, "App", "Key", nullptr, &size)) << "no buffer for 1 byte";
  EXPECT_FALSE(PrfQueryProfileData(h, "App", "Key", buf, nullptr));
  // 0 is what a failed open returns, and the other number lies far beyond the handles this test
  // has been given.
  for (HINI bad : {HINI(0), HINI(h + 1000)}) {
    EXPECT_FALSE(Put(bad, "App", "Key", "x"));
    EXPECT_FALSE(PrfQueryProfileSize(bad, "App", "Key", &size));
    EXPECT_FALSE(PrfCloseProfile(bad));
  }
  EXPECT_EQ(Get(h, nullptr, nullptr), List({"App"}));
  EXPECT_EQ(Get(h, "App", "Key"), "v");
  // A closed handle is dead, and its number is not given out again.
  ASSERT_TRUE(PrfCloseProfile(h));
  EXPECT_FALSE(Put(h, "App", "Key", "x"));
  EXPECT_FALSE(PrfCloseProfile(h));
  // With numbers not reused, code still holding the old handle gets an error instead of reaching a
  // profile opened later.
  const HINI again = PrfOpenProfile("test.ini");
  EXPECT_NE(again, h);
  EXPECT_EQ(Get(again, "App", "Key"), "v");
  // Hands the new handle to TearDown, as the old one is already closed.
  h = again;
}

// Shows where a name leads: both kinds of slash separate folders, and the case of the file name is
// kept.
TEST(ProfileOpen, CreatesAndReopensFiles) {
  TempHome home;
  // Opening creates a missing file but not a missing folder, so the folder has to be there first.
  fs::create_directories(home.file("folio.3"));
  const struct {
    const char* name;
    fs::path expect;
  } cases[] = {
      {"accts.dat", home.file("accts.dat")},
      {"folio.3\\accts.dat", home.file("folio.3/accts.dat")},
      {"folio.3/Accts.dat", home.file("folio.3/Accts.dat")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HINI h = PrfOpenProfile(c.name);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(Put(h, "A", "K", c.name));
    PrfCloseProfile(h);
    EXPECT_TRUE(fs::is_regular_file(c.expect));
    // Reopening by the full path and finding the value proves that the short name led to this very
    // file.
    h = PrfOpenProfile(c.expect.c_str());
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Get(h, "A", "K"), c.name);
    PrfCloseProfile(h);
  }
  // Two handles on one file are two independent opens of the same data.
  const HINI a = PrfOpenProfile("accts.dat"), b = PrfOpenProfile("accts.dat");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(Put(a, "A", "K", "through a"));
  EXPECT_EQ(Get(b, "A", "K"), "through a");
  PrfCloseProfile(a);
  PrfCloseProfile(b);
}

TEST(ProfileOpen, RefusesPlacesItCannotCreate) {
  TempHome home;
  WriteFileBytes(home.file("plain.txt"), "text");
  // In turn: no name, a folder that does not exist, an ordinary file used as a folder, and a name
  // that is itself a folder.
  for (const char* name : {"", "missing.dir/x.ini", "plain.txt/x.ini", "."}) {
    EXPECT_EQ(PrfOpenProfile(name), 0u) << "\"" << name << "\"";
  }
  EXPECT_EQ(PrfOpenProfile(nullptr), 0u);
  EXPECT_FALSE(fs::exists(home.file("missing.dir")));
}

// Refusing is only half of the rule: the file must keep its exact bytes, and no log or journal may
// appear beside it.
TEST(ProfileOpen, RefusesFilesThatAreNotProfilesAndLeavesThemAlone) {
  TempHome home;
  // Another program's SQLite database.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(home.file("other.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE accounts(id, name); INSERT INTO accounts VALUES(1,'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  WriteFileBytes(home.file("short.ini"), "SQLite");
  WriteFileBytes(home.file("noise.ini"), Bytes(4096, 7));
  // The explicit length keeps the zero byte that ends the 16-byte SQLite header. With 4080 random
  // bytes after it the file is 4096 bytes long, so it passes a check of the header alone and must
  // be refused for its content.
  WriteFileBytes(home.file("fake.ini"), std::string("SQLite format 3\0", 16) + Bytes(4080, 8));
  for (const char* name : {"other.db", "short.ini", "noise.ini", "fake.ini"}) {
    SCOPED_TRACE(name);
    const std::string before = ReadFileBytes(home.file(name));
    EXPECT_EQ(PrfOpenProfile(name), 0u);
    EXPECT_EQ(ReadFileBytes(home.file(name)), before);
    EXPECT_FALSE(fs::exists(home.file(std::string(name) + "-wal")));
    EXPECT_FALSE(fs::exists(home.file(std::string(name) + "-journal")));
  }
  // An empty file holds nothing to lose: it becomes a profile.
  WriteFileBytes(home.file("empty.ini"), "");
  const HINI h = PrfOpenProfile("empty.ini");
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(Put(h, "A", "K", "v"));
  PrfCloseProfile(h);
}

TEST_F(Profile, TextsAreStoredWithTheirZeroByte) {
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "Key", "abc"));
  EXPECT_EQ(Get(h, "App", "Key"), std::string("abc\0", 4));
  char buf[8];
  // The count returned includes the zero byte, so "abc" gives 4.
  EXPECT_EQ(PrfQueryProfileString(h, "App", "Key", "dflt", buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "abc");
  // With room for 3 the text is cut to "ab" so that the zero byte still fits, and the count is 3.
  EXPECT_EQ(PrfQueryProfileString(h, "App", "Key", "dflt", buf, 3), 3u) << "cut to fit";
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(PrfQueryProfileString(h, "App", "None", "dflt", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "dflt");
  // A null default acts as an empty text: just the zero byte, counted as 1.
  EXPECT_EQ(PrfQueryProfileString(h, "App", "None", nullptr, buf, sizeof buf), 1u);
  EXPECT_STREQ(buf, "");
  // A null text deletes the key, as null data does in PrfWriteProfileData.
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "Key", nullptr));
  EXPECT_EQ(Get(h, "App", "Key"), std::nullopt);
}

TEST_F(Profile, AnUpdateCommitsAllOrNothing) {
  const HINI other = PrfOpenProfile("test.ini");  // a second connection sees what others see
  ASSERT_NE(other, 0u);

  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "1", "one"));
  ASSERT_TRUE(Put(h, "A", "2", "two"));
  EXPECT_EQ(Get(h, "A", "1"), "one") << "the update sees its own writes";
  EXPECT_EQ(Get(other, "A", "1"), std::nullopt) << "nobody else sees them before the commit";
  ASSERT_TRUE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(other, "A", nullptr), List({"1", "2"}));

  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "3", "three"));
  ASSERT_TRUE(PrfWriteProfileData(h, "A", "1", nullptr, 0));
  // Rolling back is what was asked for, so this returns TRUE. Key 3 disappears and the deleted key
  // 1 is back.
  EXPECT_TRUE(PrfEndUpdate(h, false));
  EXPECT_EQ(Get(other, "A", nullptr), List({"1", "2"}));

  // Nested: an inner refusal undoes the whole, and the outer end says it did not commit.
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "4", "four"));
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "5", "five"));
  // The inner end succeeds in refusing, but the update stays open until the outer end. That one
  // then returns FALSE although it asked to commit, and both 4 and 5 are lost.
  EXPECT_TRUE(PrfEndUpdate(h, false));
  EXPECT_FALSE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(other, "A", "4"), std::nullopt);
  EXPECT_EQ(Get(h, "A", "5"), std::nullopt);

  // Nested ends that both commit: only the outer one makes it visible.
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "6", "six"));
  EXPECT_TRUE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(other, "A", "6"), std::nullopt);
  EXPECT_TRUE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(other, "A", "6"), "six");

  EXPECT_FALSE(PrfEndUpdate(h, true)) << "no update open";
  PrfCloseProfile(other);
}

// Many values of one application in one call: each written as a write of its own writes it
// (a rewrite keeps its key's place, each counts among the process's writes), inside an update
// or alone, and a write refused leaves that value out and the call FALSE, the others in.
TEST_F(Profile, ManyValuesAreWrittenAsEachAloneWouldBe) {
  const struct {
    const char* name;
    bool inUpdate;
    std::uint64_t failAt;  // the value whose write is refused (1-based), 0 none
  } cases[] = {
      {"alone", false, 0},       {"in an update", true, 0},   {"alone, the first refused", false, 1},
      {"in an update, the second refused", true, 2}, {"in an update, the last refused", true, 4},
  };
  for (const auto& c : cases) {
    // Clears what the case before left. Writing k3 next gives it the first place in the key order,
    // ahead of the keys the call adds.
    PrfWriteProfileData(h, "M", nullptr, nullptr, 0);
    ASSERT_TRUE(Put(h, "M", "k3", "old"));
    const std::vector<std::pair<std::string, std::string>> items = {
        {"k1", "one"}, {"k2", std::string("t\0wo", 4)}, {"k3", "three"}, {"k4", Bytes(300, 7)}};
    if (c.inUpdate) {
      ASSERT_TRUE(PrfBeginUpdate(h));
    }
    // Armed only after the setup writes and the begin, so that the count starts at the first of
    // the four values.
    dos::FaultArm(c.failAt, dos::FaultMode::kFail);
    const BOOL all = PrfWriteProfileDataMany(h, "M", items);
    const std::uint64_t writes = dos::FaultWrites();
    // Disarmed before the update ends, so that the commit and the later reads run without a fault.
    dos::FaultArm(0);
    if (c.inUpdate) {
      ASSERT_TRUE(PrfEndUpdate(h, true));
    }
    EXPECT_EQ(all != 0, c.failAt == 0) << c.name;
    // A refused write counts as well, so the number is 4 in every case.
    EXPECT_EQ(writes, items.size()) << c.name;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // failAt counts from 1 and i from 0: failAt 2 means items[1], which is k2.
      const bool refused = c.failAt == i + 1;
      const std::optional<std::string> want =
          refused ? (items[i].first == "k3" ? std::optional<std::string>("old") : std::nullopt)
                  : std::optional<std::string>(items[i].second);
      EXPECT_EQ(Get(h, "M", items[i].first.c_str()), want) << c.name << ": " << items[i].first;
    }
    // k3 was there first and stays first, and the new keys follow in the order of the call without
    // the refused one. With failAt 2 that gives k3, k1, k4.
    const std::string order = c.failAt == 1 ? List({"k3", "k2", "k4"})
                              : c.failAt == 2 ? List({"k3", "k1", "k4"})
                              : c.failAt == 4 ? List({"k3", "k1", "k2"})
                                              : List({"k3", "k1", "k2", "k4"});
    EXPECT_EQ(Get(h, "M", nullptr), order) << c.name << ": the rewritten key keeps its place";
  }
  EXPECT_FALSE(PrfWriteProfileDataMany(h, "M", {{"", "x"}, {"k5", "five"}})) << "an empty key is refused";
  EXPECT_EQ(Get(h, "M", "k5"), "five") << "the others are written";
  EXPECT_FALSE(PrfWriteProfileDataMany(h, "", {{"k6", "six"}}));
  EXPECT_FALSE(PrfWriteProfileDataMany(0, "M", {{"k6", "six"}}));
}

// One close must undo both levels of the nested update, since no end can follow on a dead handle.
TEST_F(Profile, ClosingDuringAnUpdateRollsItBack) {
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "K", "v"));
  ASSERT_TRUE(PrfCloseProfile(h));
  EXPECT_FALSE(PrfEndUpdate(h, true));
  h = PrfOpenProfile("test.ini");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Get(h, "A", "K"), std::nullopt);
  EXPECT_TRUE(Put(h, "A", "K", "after")) << "the file is not left locked";
}

TEST_F(Profile, ReadModifyWriteOfOneValue) {
  // Builds a change that adds n. The present flag is tested first because std::stoi throws on a
  // text without digits, so a missing value counts as 0: adding 5 and then 2 gives 7.
  auto add = [](int n) {
    return [n](std::string& v, bool present) {
      v = std::to_string((present ? std::stoi(v) : 0) + n);
      return true;
    };
  };
  ASSERT_TRUE(PrfUpdateProfileData(h, "C", "n", add(5)));
  ASSERT_TRUE(PrfUpdateProfileData(h, "C", "n", add(2)));
  EXPECT_EQ(Get(h, "C", "n"), "7");
  // A change that declines or throws writes nothing.
  EXPECT_FALSE(PrfUpdateProfileData(h, "C", "n", [](std::string& v, bool) {
    v = "garbage";
    return false;
  }));
  // The exception must not reach the caller; it becomes a FALSE result. The return type is spelled
  // out because a body that only throws would otherwise be deduced as void.
  EXPECT_FALSE(PrfUpdateProfileData(h, "C", "n", [](std::string& v, bool) -> bool {
    v = "garbage";
    throw std::runtime_error("no");
  }));
  EXPECT_EQ(Get(h, "C", "n"), "7");
  // Inside the caller's own update, a declined change leaves that update whole.
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "C", "other", "x"));
  // Declining here is milder than an inner PrfEndUpdate with false, which would doom the whole
  // outer update: only this one change is dropped, and the commit below succeeds.
  EXPECT_FALSE(PrfUpdateProfileData(h, "C", "n", [](std::string&, bool) { return false; }));
  EXPECT_TRUE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(h, "C", "other"), "x");
}

// Four threads write, read back and count through one handle while the main thread holds an update
// on it. Single calls and read-modify-write calls must both stay whole.
TEST_F(Profile, OneHandleFromManyThreads) {
  constexpr int kThreads = 4, kKeys = 500;
  std::vector<std::thread> threads;
  // The threads share this counter, so it is atomic, and it is read only after all of them have
  // been joined.
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kKeys; ++i) {
        const std::string key = std::to_string(t) + "." + std::to_string(i);
        if (!Put(h, "T", key.c_str(), key) || Get(h, "T", key.c_str()) != key) ++failures;
        // True for i = 0, 50, up to 450, so ten times in each thread and 40 times in all. A lost
        // update would leave the final count below 40.
        if (i % 50 == 0 && !PrfUpdateProfileData(h, "T", "count", [](std::string& v, bool) {
              v = std::to_string(std::atoi(v.c_str()) + 1);
              return true;
            }))
          ++failures;
      }
    });
  // A thread's update holds the handle: the others wait and then go on.
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "U", "k", "in update"));
  // Keeps the update open long enough for the other threads to run into it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(PrfEndUpdate(h, true));
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, 0);
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(h, "T", nullptr, &size));
  const std::string keys = *Get(h, "T", nullptr);
  // 4 times 500 keys, plus the key "count", plus the zero byte that ends the list: 2002.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), '\0'), kThreads * kKeys + 1 + 1);
  EXPECT_EQ(Get(h, "T", "count"), std::to_string(kThreads * kKeys / 50));
}

TEST_F(Profile, ABatchOfOneHundredThousandKeys) {
  constexpr int kKeys = 100000;
  // One update around the loop makes the whole batch a single commit instead of one for each key.
  ASSERT_TRUE(PrfBeginUpdate(h));
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = std::to_string(i);
    ASSERT_TRUE(Put(h, ".updates", key.c_str(), key)) << key;
  }
  ASSERT_TRUE(PrfEndUpdate(h, true));
  const auto list = Get(h, ".updates", nullptr);
  ASSERT_TRUE(list);
  EXPECT_EQ(std::count(list->begin(), list->end(), '\0'), kKeys + 1);
  // The literal is split because \0 followed by a digit would be read as one longer octal escape.
  EXPECT_EQ(list->substr(0, 6), std::string("0\0" "1\0" "2\0", 6)) << "insertion order, not sorted";
  EXPECT_EQ(Get(h, ".updates", "54321"), "54321");
  ASSERT_TRUE(PrfWriteProfileData(h, ".updates", nullptr, nullptr, 0));
  EXPECT_EQ(Get(h, ".updates", nullptr), std::nullopt);
}

TEST_F(Profile, AnUpdateBelongsToTheThreadThatBeganIt) {
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "K", "v"));
  // Starts as TRUE so that only a real refusal turns it to FALSE. The join comes before the check,
  // so reading it is no race.
  BOOL endedElsewhere = 1;
  std::thread([&] { endedElsewhere = PrfEndUpdate(h, true); }).join();
  EXPECT_FALSE(endedElsewhere);
  // The refused end on the other thread must leave the update open, so its owner can still commit
  // it.
  EXPECT_TRUE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(h, "A", "K"), "v");
}

TEST_F(Profile, ClosingLeavesTheBareFileComplete) {
  // Another open of the file stays, so this close is not the last one: the log must still
  // be carried into the file, or a backup that copies the bare file would miss commits.
  const HINI keeper = PrfOpenProfile("test.ini");
  ASSERT_NE(keeper, 0u);
  ASSERT_TRUE(PrfBeginUpdate(h));
  // A batch of 2000 values of 100 bytes each gives the close a good amount of log to carry over.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(Put(h, "A", std::to_string(i).c_str(), Bytes(100, i)));
  ASSERT_TRUE(PrfEndUpdate(h, true));
  ASSERT_TRUE(PrfCloseProfile(h));
  // The handle is already closed, and 0 keeps TearDown from closing it a second time.
  h = 0;
  // Copies test.ini alone, without its log, while keeper still holds it open. Whatever the close
  // left only in the log would be missing from the copy.
  fs::copy_file(home.file("test.ini"), home.file("copy.ini"));
  const HINI copy = PrfOpenProfile("copy.ini");
  ASSERT_NE(copy, 0u);
  const auto keys = Get(copy, "A", nullptr);
  ASSERT_TRUE(keys);
  EXPECT_EQ(std::count(keys->begin(), keys->end(), '\0'), 2001);
  EXPECT_EQ(Get(copy, "A", "1999"), Bytes(100, 1999));
  PrfCloseProfile(copy);
  PrfCloseProfile(keeper);
}

// A profile can be made scratch only through an open handle with no update running. After that,
// batches and other handles must work as on any profile.
TEST_F(Profile, AScratchProfileKeepsEveryWriteOfABatch) {
  EXPECT_FALSE(PrfScratchProfile(0));
  ASSERT_TRUE(PrfBeginUpdate(h));
  EXPECT_FALSE(PrfScratchProfile(h)) << "inside an update";
  ASSERT_TRUE(PrfEndUpdate(h, true));
  ASSERT_TRUE(PrfScratchProfile(h));
  // A value larger than SQLite's sub-journal spill first, then many small ones.
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "A", "large", Bytes(300000, 1)));
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(Put(h, "B", std::to_string(i).c_str(), Bytes(50, i)));
  ASSERT_TRUE(PrfEndUpdate(h, true));
  // A second handle takes the file back into the shared log; the scratch handle writes on.
  const HINI other = PrfOpenProfile("test.ini");
  ASSERT_NE(other, 0u);
  EXPECT_EQ(Get(other, "B", "7"), Bytes(50, 7));
  // Writes through the scratch handle after the second open. The other handle must see this, so
  // both have to be using the same log by now.
  ASSERT_TRUE(PrfBeginUpdate(h));
  ASSERT_TRUE(Put(h, "C", "after", "seen"));
  ASSERT_TRUE(PrfEndUpdate(h, true));
  EXPECT_EQ(Get(other, "C", "after"), "seen");
  ASSERT_TRUE(PrfCloseProfile(other));
  // With both handles closed, the reopen below has to find everything on disk, from before and
  // after the second open.
  ASSERT_TRUE(PrfCloseProfile(h));
  h = PrfOpenProfile("test.ini");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Get(h, "C", "after"), "seen");
  EXPECT_EQ(Get(h, "A", "large"), Bytes(300000, 1));
  EXPECT_EQ(Get(h, "B", "2999"), Bytes(50, 2999));
  const auto keys = Get(h, "B", nullptr);
  ASSERT_TRUE(keys);
  // 3000 keys and the closing zero byte.
  EXPECT_EQ(std::count(keys->begin(), keys->end(), '\0'), 3001);
}
