#include "platform/prf/ProfileFile.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace prf {

namespace {

// The files that profile files of this process hold open, by device and inode, with how many
// connections each.
struct OpenFiles {
  std::mutex m;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> count;
};
OpenFiles& openFiles() {
  static OpenFiles* files = new OpenFiles;  // never destroyed: profiles may close at exit
  return *files;
}


// Marks the files we create, so that a database of some other program is never taken
// for a profile: 'QDPF'.
constexpr int kApplicationId = 0x51445046;

// SQLite's own busy handler waits this long for another program's lock; we then try again
// ourselves, so that a long batch of another program (tens of thousands of keys in one
// commit) is waited out rather than reported as a failure.
constexpr int kBusyTimeoutMs = 2000;
constexpr auto kGiveUpAfter = std::chrono::minutes(3);

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS profile ("
    " seq INTEGER PRIMARY KEY,"
    " app BLOB NOT NULL,"
    " key BLOB NOT NULL,"
    " value BLOB NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS profile_key ON profile(app, key);"
    "CREATE INDEX IF NOT EXISTS profile_order ON profile(app, seq, key);";

bool isBusy(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A short random pause, so that two programs retrying do not meet again in step.
void pauseBeforeRetry(int attempt) {
  thread_local std::minstd_rand rng(static_cast<unsigned>(
      getpid() ^ std::hash<std::thread::id>{}(std::this_thread::get_id())));
  const int cap = attempt < 20 ? 1 + attempt : 20;
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + rng() % cap));
}

// Fixed SQL of our own (schema, pragmas), run with the same patience as every call.
int execRetry(sqlite3* db, const char* sql) {
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  for (int attempt = 0;; ++attempt) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (!isBusy(rc) || std::chrono::steady_clock::now() > deadline) return rc;
    pauseBeforeRetry(attempt);
  }
}

// Preparing reads the schema, which another program creating the file may hold locked.
int prepareRetry(sqlite3* db, const char* sql, sqlite3_stmt** s, unsigned flags = 0) {
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  for (int attempt = 0;; ++attempt) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, s, nullptr);
    if (!isBusy(rc) || std::chrono::steady_clock::now() > deadline) return rc;
    pauseBeforeRetry(attempt);
  }
}

// Leaves a statement reset and unbound whatever way the call ends: a statement left
// mid-way would hold a read snapshot open, and this connection would stop seeing other
// programs' writes.
struct StmtUse {
  sqlite3_stmt* s;
  ~StmtUse() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

void bindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
  // A zero-length blob must still be a blob: a null pointer would bind NULL.
  if (bytes.empty())
    sqlite3_bind_zeroblob(s, index, 0);
  else
    sqlite3_bind_blob64(s, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

// Steps a bound statement to its end, handing each row to onRow. When the file is busy
// the statement starts again from the top, after onRestart has dropped what the rows gave.
int runStmt(sqlite3_stmt* s, const std::function<void(sqlite3_stmt*)>& onRow = {},
            const std::function<void()>& onRestart = {}) {
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  for (int attempt = 0;; ++attempt) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (onRow) onRow(s);
    if (!isBusy(rc) || std::chrono::steady_clock::now() > deadline) return rc;
    sqlite3_reset(s);
    if (onRestart) onRestart();
    pauseBeforeRetry(attempt);
  }
}

std::string columnBytes(sqlite3_stmt* s, int col, std::uint64_t maxBytes = UINT64_MAX) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
  const auto n = static_cast<std::uint64_t>(sqlite3_column_bytes(s, col));
  if (!p) return {};
  return std::string(p, n < maxBytes ? n : maxBytes);
}

// A file that exists must be a regular file beginning with SQLite's header (or be empty):
// anything else is someone else's and is not handed to SQLite, which might write to it.
bool mayOpen(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_size == 0) return true;
  return LookUnlessOpenHere(path, true, [&] {
    static const char kHeader[16] = "SQLite format 3";  // with its terminating zero byte
    char head[16] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
  });
}

}  // namespace

bool LookUnlessOpenHere(const std::string& path, bool whenOpen, const std::function<bool()>& look) {
  OpenFiles& files = openFiles();
  std::lock_guard lock(files.m);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 &&
      files.count.count({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}) != 0)
    return whenOpen;
  return look();
}

OpenHere::OpenHere(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  OpenFiles& files = openFiles();
  std::lock_guard lock(files.m);
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  ++files.count[{device_, inode_}];
}

OpenHere::~OpenHere() {
  if (inode_ == 0) return;
  OpenFiles& files = openFiles();
  std::lock_guard lock(files.m);
  const auto it = files.count.find({device_, inode_});
  if (it != files.count.end() && --it->second == 0) files.count.erase(it);
}

std::unique_ptr<ProfileFile> ProfileFile::open(const std::string& path) {
  if (path.empty() || !mayOpen(path)) return nullptr;
  std::unique_ptr<ProfileFile> f(new ProfileFile);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &f->db_, flags, nullptr) != SQLITE_OK) return nullptr;
  // Known before the connection's first statement takes a lock: from now on no look at the
  // file closes a descriptor of it (LookUnlessOpenHere).
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    OpenFiles& files = openFiles();
    std::lock_guard lock(files.m);
    f->device_ = static_cast<std::uint64_t>(st.st_dev);
    f->inode_ = static_cast<std::uint64_t>(st.st_ino);
    ++files.count[{f->device_, f->inode_}];
  }
  // Opened read-only (a file we may not write): writes would fail one by one later.
  if (sqlite3_db_readonly(f->db_, "main") != 0) return nullptr;
  sqlite3_busy_timeout(f->db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(f->db_, 1);

  // Look before writing anything: only an empty database or one of our profiles is ours.
  bool hasTable = false, foreign = false;
  {
    sqlite3_stmt* s = nullptr;
    if (prepareRetry(f->db_, "SELECT type, name FROM sqlite_schema", &s) != SQLITE_OK)
      return nullptr;  // not a database after all, or damaged
    const int rc = runStmt(
        s,
        [&](sqlite3_stmt* r) {
          const std::string type = columnBytes(r, 0), name = columnBytes(r, 1);
          if (type == "table" && name == "profile")
            hasTable = true;
          else if (name != "profile_key" && name != "profile_order" &&
                   name.rfind("sqlite_", 0) != 0)
            foreign = true;
        },
        [&] { hasTable = foreign = false; });
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE || foreign) return nullptr;
  }
  if (hasTable) {
    sqlite3_stmt* s = nullptr;
    int id = -1;
    if (prepareRetry(f->db_, "PRAGMA application_id", &s) != SQLITE_OK)
      return nullptr;
    const int rc = runStmt(s, [&](sqlite3_stmt* r) { id = sqlite3_column_int(r, 0); });
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE || (id != 0 && id != kApplicationId)) return nullptr;
  }

  // WAL lets readers and one writer of several programs work at once; NORMAL sync keeps
  // commits cheap (a crash can lose the last commits, never corrupt the file).
  if (execRetry(f->db_, "PRAGMA journal_mode=WAL") != SQLITE_OK) return nullptr;
  if (execRetry(f->db_, "PRAGMA synchronous=NORMAL") != SQLITE_OK) return nullptr;
  // Each write's savepoint keeps the pages it changes in a sub-journal; once one write of a
  // batch passes SQLite's spill size it goes to a temporary file, and every later write of
  // the batch pays a file write for each page it touches. In memory it stays as small as
  // the largest single write.
  if (execRetry(f->db_, "PRAGMA temp_store=MEMORY") != SQLITE_OK) return nullptr;
  if (!hasTable) {
    // Another program may be creating the same file this moment: the IF NOT EXISTS
    // inside one write transaction makes the second creation a no-op.
    if (execRetry(f->db_, "BEGIN IMMEDIATE") != SQLITE_OK) return nullptr;
    if (sqlite3_exec(f->db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(f->db_, "PRAGMA application_id=1363431494", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        execRetry(f->db_, "COMMIT") != SQLITE_OK) {
      sqlite3_exec(f->db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return nullptr;
    }
  }
  static_assert(kApplicationId == 1363431494);
  if (!f->prepareAll()) return nullptr;  // a table "profile" of another shape
  return f;
}

bool ProfileFile::prepareAll() {
  struct {
    sqlite3_stmt** s;
    const char* sql;
  } const all[] = {
      {&size_, "SELECT length(value) FROM profile WHERE app = ?1 AND key = ?2"},
      {&read_, "SELECT value FROM profile WHERE app = ?1 AND key = ?2"},
      // The update leaves seq alone: a rewritten key keeps its place in the list.
      {&upsert_,
       "INSERT INTO profile(app, key, value) VALUES(?1, ?2, ?3)"
       " ON CONFLICT(app, key) DO UPDATE SET value = excluded.value"},
      {&delKey_, "DELETE FROM profile WHERE app = ?1 AND key = ?2"},
      {&delApp_, "DELETE FROM profile WHERE app = ?1"},
      {&keys_, "SELECT key FROM profile WHERE app = ?1 ORDER BY seq"},
      // Applications in the order of their oldest key; the recursive part walks the
      // distinct names through the index, so many keys in one application cost nothing.
      {&apps_,
       "WITH RECURSIVE a(name) AS ("
       " SELECT min(app) FROM profile"
       " UNION ALL SELECT (SELECT min(app) FROM profile WHERE app > a.name) FROM a"
       " WHERE a.name IS NOT NULL)"
       " SELECT name FROM a WHERE name IS NOT NULL"
       " ORDER BY (SELECT min(seq) FROM profile WHERE app = a.name)"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&savepoint_, "SAVEPOINT prfwrite"},
      {&release_, "RELEASE prfwrite"},
      {&rollbackTo_, "ROLLBACK TO prfwrite"},
  };
  for (const auto& p : all)
    if (prepareRetry(db_, p.sql, p.s, SQLITE_PREPARE_PERSISTENT) != SQLITE_OK)
      return false;
  return true;
}

ProfileFile::~ProfileFile() {
  for (sqlite3_stmt* s : {size_, read_, upsert_, delKey_, delApp_, keys_, apps_,
                          begin_, commit_, rollback_, savepoint_, release_, rollbackTo_, upsertRows_, readRows_})
    sqlite3_finalize(s);
  if (db_) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    checkpoint();  // the last connection to close does this anyway; others may be open
    sqlite3_close_v2(db_);
  }
  if (inode_ != 0) {
    OpenFiles& files = openFiles();
    std::lock_guard lock(files.m);
    const auto it = files.count.find({device_, inode_});
    if (it != files.count.end() && --it->second == 0) files.count.erase(it);
  }
}

std::optional<std::uint64_t> ProfileFile::valueSize(std::string_view app, std::string_view key) {
  StmtUse use{size_};
  bindBytes(size_, 1, app);
  bindBytes(size_, 2, key);
  std::optional<std::uint64_t> size;
  if (runStmt(size_, [&](sqlite3_stmt* r) { size = sqlite3_column_int64(r, 0); },
              [&] { size.reset(); }) != SQLITE_DONE)
    return std::nullopt;
  return size;
}

std::optional<std::string> ProfileFile::value(std::string_view app, std::string_view key,
                                              std::uint64_t maxBytes, bool* failed) {
  StmtUse use{read_};
  bindBytes(read_, 1, app);
  bindBytes(read_, 2, key);
  std::optional<std::string> v;
  const bool ok = runStmt(read_, [&](sqlite3_stmt* r) { v = columnBytes(r, 0, maxBytes); },
                          [&] { v.reset(); }) == SQLITE_DONE;
  if (failed) *failed = !ok;
  if (!ok) return std::nullopt;
  return v;
}

bool ProfileFile::writeUnchecked(std::string_view app, std::string_view key, std::string_view data) {
  StmtUse use{upsert_};
  bindBytes(upsert_, 1, app);
  bindBytes(upsert_, 2, key);
  bindBytes(upsert_, 3, data);
  unchecked_ = true;
  if (runStmt(upsert_) == SQLITE_DONE) return true;
  // Without a savepoint a failed write may have left part of itself: the transaction ends
  // here, so that the update's later writes are refused and its commit fails.
  rollback();
  return false;
}

bool ProfileFile::write(std::string_view app, std::string_view key, std::string_view data) {
  // A report run's lists are tens of thousands of keys in one transaction: a savepoint and a
  // read-back for each were most of their cost. The commit checks the whole file instead.
  if (scratch_ && inTransaction()) return writeUnchecked(app, key, data);
  // The value is read back before the write counts: a damaged file may take a write that no
  // read finds again (an index that misses its row). Such a write is taken back and refused.
  // Inside a caller's transaction a savepoint holds it; alone, a transaction of its own.
  const bool inCaller = inTransaction();
  sqlite3_stmt* open = inCaller ? savepoint_ : begin_;
  {
    StmtUse use{open};
    if (runStmt(open) != SQLITE_DONE) return false;
  }
  bool ok = upsertChecked(app, key, data);
  if (inCaller) return endSavepoint(ok);
  if (!ok) {
    rollback();
    return false;
  }
  return commit();
}

bool ProfileFile::endSavepoint(bool ok) {
  if (!ok && inTransaction()) {
    StmtUse use{rollbackTo_};
    runStmt(rollbackTo_);
  }
  if (inTransaction()) {
    StmtUse use{release_};
    if (runStmt(release_) != SQLITE_DONE) ok = false;
  }
  return ok;
}

bool ProfileFile::upsertChecked(std::string_view app, std::string_view key, std::string_view data) {
  {
    StmtUse use{upsert_};
    bindBytes(upsert_, 1, app);
    bindBytes(upsert_, 2, key);
    bindBytes(upsert_, 3, data);
    if (runStmt(upsert_) != SQLITE_DONE) return false;
  }
  bool failed = false;
  const std::optional<std::string> back = value(app, key, UINT64_MAX, &failed);
  return !failed && back && *back == data;
}

bool ProfileFile::upsertRowsChecked(std::string_view app, const std::vector<KeyValue>& items, std::size_t at) {
  if (!upsertRows_) {
    std::string upsert = "INSERT INTO profile(app, key, value) VALUES", read =
        "SELECT key, value FROM profile WHERE app = ?1 AND key IN (";
    for (std::size_t i = 0; i < kManyRows; ++i) {
      upsert += (i ? ", (?1, ?" : "(?1, ?") + std::to_string(2 + 2 * i) + ", ?" + std::to_string(3 + 2 * i) + ")";
      read += (i ? ", ?" : "?") + std::to_string(2 + i);
    }
    upsert += " ON CONFLICT(app, key) DO UPDATE SET value = excluded.value";
    read += ")";
    sqlite3_stmt* u = nullptr;
    sqlite3_stmt* r = nullptr;
    if (prepareRetry(db_, upsert.c_str(), &u, SQLITE_PREPARE_PERSISTENT) != SQLITE_OK ||
        prepareRetry(db_, read.c_str(), &r, SQLITE_PREPARE_PERSISTENT) != SQLITE_OK) {
      sqlite3_finalize(u);
      sqlite3_finalize(r);
      return false;
    }
    upsertRows_ = u;
    readRows_ = r;
  }
  {
    // The rows go in their order, as one statement each would put them.
    StmtUse use{upsertRows_};
    bindBytes(upsertRows_, 1, app);
    for (std::size_t i = 0; i < kManyRows; ++i) {
      bindBytes(upsertRows_, static_cast<int>(2 + 2 * i), items[at + i].first);
      bindBytes(upsertRows_, static_cast<int>(3 + 2 * i), items[at + i].second);
    }
    if (runStmt(upsertRows_) != SQLITE_DONE) return false;
  }
  std::map<std::string_view, std::string_view> wanted;
  for (std::size_t i = 0; i < kManyRows; ++i) wanted.emplace(items[at + i].first, items[at + i].second);
  std::size_t found = 0;
  bool same = true;
  StmtUse use{readRows_};
  bindBytes(readRows_, 1, app);
  for (std::size_t i = 0; i < kManyRows; ++i) bindBytes(readRows_, static_cast<int>(2 + i), items[at + i].first);
  const int rc = runStmt(readRows_, [&](sqlite3_stmt* r) {
    const auto it = wanted.find(columnBytes(r, 0));
    if (it == wanted.end() || columnBytes(r, 1) != it->second) same = false;
    ++found;
  }, [&] {
    found = 0;
    same = true;
  });
  return rc == SQLITE_DONE && same && found == kManyRows;
}

std::vector<bool> ProfileFile::writeMany(std::string_view app, const std::vector<KeyValue>& items) {
  // Alone, each write keeps its own commit (a stop between two leaves the first); many
  // values of a caller's transaction cost a savepoint once instead of each, and a statement
  // for a few dozen.
  if (!inTransaction() || (scratch_ && inTransaction()) || items.size() < 2) return Store::writeMany(app, items);
  {
    StmtUse use{savepoint_};
    if (runStmt(savepoint_) != SQLITE_DONE) return Store::writeMany(app, items);
  }
  bool ok = true;
  std::size_t at = 0;
  while (ok && at < items.size()) {
    bool distinct = items.size() - at >= kManyRows;
    std::set<std::string_view> keys;
    for (std::size_t i = 0; distinct && i < kManyRows; ++i) distinct = keys.insert(items[at + i].first).second;
    if (distinct) {
      ok = upsertRowsChecked(app, items, at);
      at += kManyRows;
    } else {
      ok = upsertChecked(app, items[at].first, items[at].second);
      ++at;
    }
  }
  ok = endSavepoint(ok);
  if (ok) return std::vector<bool>(items.size(), true);
  // Whatever failed is found and refused alone; the others are written as before.
  if (!inTransaction()) return std::vector<bool>(items.size(), false);
  return Store::writeMany(app, items);
}

bool ProfileFile::deleteKey(std::string_view app, std::string_view key) {
  StmtUse use{delKey_};
  bindBytes(delKey_, 1, app);
  bindBytes(delKey_, 2, key);
  return runStmt(delKey_) == SQLITE_DONE;
}

bool ProfileFile::deleteApp(std::string_view app) {
  StmtUse use{delApp_};
  bindBytes(delApp_, 1, app);
  return runStmt(delApp_) == SQLITE_DONE;
}

std::optional<std::string> ProfileFile::keyList(std::string_view app) {
  StmtUse use{keys_};
  bindBytes(keys_, 1, app);
  std::string list;
  bool any = false;
  const int rc = runStmt(
      keys_,
      [&](sqlite3_stmt* r) {
        list += columnBytes(r, 0);
        list += '\0';
        any = true;
      },
      [&] {
        list.clear();
        any = false;
      });
  if (rc != SQLITE_DONE || !any) return std::nullopt;
  list += '\0';
  return list;
}

std::optional<std::string> ProfileFile::appList() {
  StmtUse use{apps_};
  std::string list;
  const int rc = runStmt(
      apps_,
      [&](sqlite3_stmt* r) {
        list += columnBytes(r, 0);
        list += '\0';
      },
      [&] { list.clear(); });
  if (rc != SQLITE_DONE) return std::nullopt;
  list += '\0';
  return list;
}

bool ProfileFile::begin() {
  StmtUse use{begin_};
  unchecked_ = false;
  return runStmt(begin_) == SQLITE_DONE;
}

bool ProfileFile::commit() {
  // Writes that were not read back one by one: a damaged file may have taken one that no
  // read finds again (an index that misses its row), and the check of every table and index
  // finds that. Such a transaction is taken back whole.
  if (unchecked_ && inTransaction() && !intact()) {
    rollback();
    return false;
  }
  unchecked_ = false;
  StmtUse use{commit_};
  if (runStmt(commit_) == SQLITE_DONE) return true;
  rollback();
  return false;
}

void ProfileFile::rollback() {
  unchecked_ = false;
  if (sqlite3_get_autocommit(db_)) return;  // already ended by SQLite after an error
  StmtUse use{rollback_};
  runStmt(rollback_);
}

bool ProfileFile::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

bool ProfileFile::intact() {
  sqlite3_stmt* s = nullptr;
  if (!db_ || prepareRetry(db_, "PRAGMA integrity_check(1)", &s) != SQLITE_OK) return false;
  int rc = sqlite3_step(s);
  for (int tries = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 200; ++tries) {
    sqlite3_reset(s);
    sqlite3_sleep(5);
    rc = sqlite3_step(s);
  }
  const auto* first = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : nullptr;
  const bool ok = first != nullptr && std::string_view(first) == "ok";
  sqlite3_finalize(s);
  return ok;
}

bool ProfileFile::scratch() {
  if (inTransaction() || execRetry(db_, "PRAGMA synchronous=OFF") != SQLITE_OK) return false;
  // A journal in memory writes each page once, into the file, where the log writes it twice.
  // A crash during a commit then likely leaves the file damaged, and while this connection
  // writes, other connections' reads wait: fit only for a file no other program opens and
  // none keeps. While another connection has the file open it stays in the log.
  sqlite3_exec(db_, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
  scratch_ = true;
  return true;
}

bool ProfileFile::readAll(const Row& row) {
  sqlite3_stmt* s = nullptr;
  if (prepareRetry(db_, "SELECT seq, app, key, value FROM profile ORDER BY seq", &s) != SQLITE_OK) {
    sqlite3_finalize(s);
    return false;
  }
  // A restart after a busy file starts the rows again: the caller's are dropped first.
  std::vector<std::tuple<std::uint64_t, std::string, std::string, std::string>> rows;
  const int rc = runStmt(
      s,
      [&](sqlite3_stmt* r) {
        rows.emplace_back(static_cast<std::uint64_t>(sqlite3_column_int64(r, 0)), columnBytes(r, 1),
                          columnBytes(r, 2), columnBytes(r, 3));
      },
      [&] { rows.clear(); });
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return false;
  for (const auto& [seq, app, key, value] : rows) row(seq, app, key, value);
  return true;
}

bool ProfileFile::aloneHere() const {
  OpenFiles& files = openFiles();
  std::lock_guard lock(files.m);
  const auto it = files.count.find({device_, inode_});
  return inode_ != 0 && it != files.count.end() && it->second == 1;
}

void ProfileFile::checkpoint() {
  if (db_ && sqlite3_get_autocommit(db_))
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace prf
