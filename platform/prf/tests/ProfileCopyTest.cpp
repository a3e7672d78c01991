// Whole-profile copies: a copy holds what the write-ahead log still holds, replaces an older
// target in place, and looking at a profile this process holds open closes nothing of it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/prf/Prf.h"
#include "platform/prf/ProfileCopy.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

std::string Value(HINI h, const char* key) {
  char b[64] = {};
  ULONG size = sizeof b;
  if (!PrfQueryProfileData(h, "App", key, b, &size)) return "<none>";
  return std::string(b, size);
}

TEST(ProfileCopy, TheCopyHoldsWhatTheLogStillHoldsAndReplacesTheTarget) {
  TempHome home;
  const std::string from = home.file("from.ini").string(), to = home.file("to.ini").string();
  const HINI src = PrfOpenProfile(from.c_str());
  ASSERT_NE(src, 0u);
  ASSERT_TRUE(PrfWriteProfileData(src, "App", "Key", "first", 5));
  // Held open: the newest write lies in the write-ahead log, not yet in the file itself.
  ASSERT_TRUE(PrfWriteProfileData(src, "App", "Key", "second", 6));
  ASSERT_TRUE(fs::exists(from + "-wal"));
  EXPECT_TRUE(prf::IsProfileFile(from)) << "held open here: a profile";
  const HINI old = PrfOpenProfile(to.c_str());
  ASSERT_TRUE(PrfWriteProfileData(old, "App", "Other", "old", 3));
  PrfCloseProfile(old);
  for (prf::CopyTarget kind : {prf::CopyTarget::kInUse, prf::CopyTarget::kFresh}) {
    ASSERT_TRUE(prf::CopyProfile(from, to, kind));
    const HINI copy = PrfOpenProfile(to.c_str());
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(Value(copy, "Key"), "second");
    EXPECT_EQ(Value(copy, "Other"), "<none>") << "the target is replaced whole";
    PrfCloseProfile(copy);
  }
  // The source's own connection still works and is still seen by a second open.
  ASSERT_TRUE(PrfWriteProfileData(src, "App", "Key", "third", 5));
  const HINI again = PrfOpenProfile(from.c_str());
  EXPECT_EQ(Value(again, "Key"), "third");
  PrfCloseProfile(again);
  PrfCloseProfile(src);
}

// A fresh copy is made in memory and written whole: nothing is made beside the target, and a
// source of another page size than SQLite's usual one comes over page for page.
TEST(ProfileCopy, AFreshCopyKeepsThePageSizeAndLeavesNoJournalBesideIt) {
  TempHome home;
  for (const int pageSize : {4096, 8192}) {
    const std::string from = home.file("from" + std::to_string(pageSize) + ".dat").string();
    const std::string to = home.file("to" + std::to_string(pageSize) + ".dat").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(from.c_str(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA page_size=" + std::to_string(pageSize) +
                            "; PRAGMA journal_mode=WAL; CREATE TABLE t(v); INSERT INTO t VALUES('kept');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Held open: the rows lie in the write-ahead log only.
    ASSERT_TRUE(prf::CopyProfile(from, to, prf::CopyTarget::kFresh));
    sqlite3_close(db);
    for (const char* tail : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(to + tail)) << pageSize << tail;
    ASSERT_EQ(sqlite3_open_v2(to.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT v FROM t), (SELECT page_size FROM pragma_page_size)", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), "kept");
    EXPECT_EQ(sqlite3_column_int(s, 1), pageSize);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
}

TEST(ProfileCopy, OnlyProfilesAreProfiles) {
  TempHome home;
  WriteFileBytes(home.file("plain.dat"), "not a database at all");
  EXPECT_FALSE(prf::IsProfileFile(home.file("plain.dat").string()));
  EXPECT_FALSE(prf::IsProfileFile(home.file("missing.ini").string()));
  EXPECT_FALSE(prf::CopyProfile(home.file("plain.dat").string(), home.file("x.ini").string()));
  EXPECT_FALSE(fs::exists(home.file("x.ini"))) << "no empty target left behind";
}

}  // namespace
