#include "platform/prf/ProfileCopy.h"

#include "platform/prf/ProfileFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

// Every page of source into target in one step, so one read transaction of the source
// covers them all.
bool BackupAll(sqlite3* target, sqlite3* source) {
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
  if (!backup) return false;
  int rc = SQLITE_OK;
  do {
    rc = sqlite3_backup_step(backup, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
  } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
  const int finished = sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE && finished == SQLITE_OK;
}

bool WriteWhole(const std::string& to, const unsigned char* data, sqlite3_int64 size) {
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  sqlite3_int64 done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return ::close(fd) == 0 && done == size;
}

// A fresh file (nobody else's yet): the source's pages gathered in a private memory
// database through the backup API (which, unlike a serialisation of the source, fails on a
// page it cannot read), then written with one write; no journal or log is made beside the
// target.
bool CopyFresh(const std::string& from, const std::string& to) {
  Connection source;
  sqlite3* image = nullptr;
  if (!Open(from, SQLITE_OPEN_READONLY, source)) return false;
  struct Image {
    sqlite3*& db;
    ~Image() { sqlite3_close(db); }
  } closeImage{image};
  if (sqlite3_open_v2("file:profile-copy?vfs=memdb", &image, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                      nullptr) != SQLITE_OK)
    return false;
  // The source read through a mapping, without a call a page; the image kept whole in its
  // cache, without a journal.
  sqlite3_exec(source.db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  if (sqlite3_exec(image, "PRAGMA journal_mode=OFF; PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) != SQLITE_OK ||
      !BackupAll(image, source.db))
    return false;
  sqlite3_int64 size = 0;
  const unsigned char* data = sqlite3_serialize(image, "main", &size, SQLITE_SERIALIZE_NOCOPY);
  return data && size > 0 && WriteWhole(to, data, size);
}

bool Copy(const std::string& from, const std::string& to, CopyTarget kind) {
  if (kind == CopyTarget::kFresh) return CopyFresh(from, to);
  Connection source, target;
  if (!Open(from, SQLITE_OPEN_READONLY, source)) return false;
  if (!Open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, target)) return false;
  sqlite3_exec(target.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  return BackupAll(target.db, source.db);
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
