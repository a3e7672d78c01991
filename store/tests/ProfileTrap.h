#pragma once
// Test support for the master-data families: a profile file that refuses changes to one
// application, as a full disk or a damaged file would, so that a test can see what a
// function reports and keeps when the profile says no. The refusal is a trigger of the
// SQLite file itself, so the code under test meets it through its ordinary calls.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace store_test {

enum class Refuse { kDeletes, kWrites };

// Every DELETE (or INSERT and UPDATE) of a row of app (and of key, when given) in the profile
// file fails from now on.
inline void RefuseChanges(const std::filesystem::path& file, const std::string& app, Refuse what,
                          const std::string& key = std::string()) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
  static int serial = 0;
  std::string sql;
  const std::string tag = "trap_" + std::to_string(++serial);
  // The application names of the tests are plain literals; no outside text goes in here.
  auto when = [&](const char* row) {
    std::string w = std::string(" WHEN CAST(") + row + ".app AS TEXT) = '" + app + "'";
    if (!key.empty()) w += std::string(" AND CAST(") + row + ".key AS TEXT) = '" + key + "'";
    return w + " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
  };
  if (what == Refuse::kDeletes) {
    sql = "CREATE TRIGGER " + tag + " BEFORE DELETE ON profile" + when("old");
  } else {
    sql = "CREATE TRIGGER " + tag + "i BEFORE INSERT ON profile" + when("new") +
          "CREATE TRIGGER " + tag + "u BEFORE UPDATE ON profile" + when("new");
  }
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

}  // namespace store_test
