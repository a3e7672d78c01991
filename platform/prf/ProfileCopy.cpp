#include "platform/prf/ProfileCopy.h"

#include "platform/prf/ProfileFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <sqlite3.h>

namespace prf {

namespace {

// A connection counted as open here from its open to its close (ProfileFile.h, OpenHere).
struct Connection {
  sqlite3* db = nullptr;
  std::unique_ptr<OpenHere> held;
  ~Connection() {
    if (db) sqlite3_close(db);
    held.reset();
  }
};

bool Open(const std::string& path, int flags, Connection& c) {
  if (sqlite3_open_v2(path.c_str(), &c.db, flags, nullptr) != SQLITE_OK) return false;
  c.held = std::make_unique<OpenHere>(path);
  // Another program may be writing: wait for it rather than fail.
  sqlite3_busy_timeout(c.db, 10000);
  return true;
}

}  // namespace

bool IsProfileFile(const std::string& path) {
  // A file a connection of ours holds is a profile; any other is looked at, never beside
  // a connection's locks.
  return LookUnlessOpenHere(path, true, [&] {
    static const char kHeader[16] = "SQLite format 3";  // with its terminating zero byte
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
  });
}

namespace {

bool Copy(const std::string& from, const std::string& to, CopyTarget kind) {
  Connection source, target;
  if (!Open(from, SQLITE_OPEN_READONLY, source)) return false;
  if (!Open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, target)) return false;
  // A fresh file needs no journal: a copy that fails half way is thrown away whole.
  sqlite3_exec(target.db,
               kind == CopyTarget::kFresh ? "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE"
                                          : "PRAGMA synchronous=NORMAL",
               nullptr, nullptr, nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", source.db, "main");
  if (!backup) return false;
  int rc = SQLITE_OK;
  do {
    rc = sqlite3_backup_step(backup, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
  } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
  const int finished = sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE && finished == SQLITE_OK;
}

}  // namespace

bool CopyProfile(const std::string& from, const std::string& to, CopyTarget kind) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(to, ec);
  if (Copy(from, to, kind)) return true;
  // A target made here for a copy that failed is no profile of anyone's: it goes.
  if (!existed) std::filesystem::remove(to, ec);
  return false;
}

}  // namespace prf
