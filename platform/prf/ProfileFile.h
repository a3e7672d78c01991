#pragma once
// One open profile file: an SQLite connection with its prepared statements. Not thread-safe
// by itself: the handle layer (Prf.cpp) serialises the calls of one handle.
//
// Layout, one table:
//   profile(seq INTEGER PRIMARY KEY, app BLOB, key BLOB, value BLOB)
//   unique index (app, key): reading one key; index (app, seq, key): listing in order.
// seq is the row id: a new key gets one above every existing row, and an update of the value
// keeps it, so listing by seq is insertion order with rewrites keeping their place.
// Names are stored as blobs so that comparisons are byte-wise and case-sensitive.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/prf/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace prf {

// Looks at the file at path through a descriptor of its own (look opens and closes it)
// unless a profile file of this process has that file open, and then answers whenOpen
// without looking. Closing any descriptor of a file drops every lock the process holds on
// it, SQLite's too: another program's connection would then take the file for unused and
// remove the write-ahead log this process still writes into. The look and the start of
// every connection take turns, so no look closes a descriptor beside a connection's locks.
bool LookUnlessOpenHere(const std::string& path, bool whenOpen, const std::function<bool()>& look);

// A connection of this process to a profile file made outside ProfileFile (a whole-file copy
// through SQLite's backup API), counted as open here while it lives, so that no look at the
// file closes a descriptor beside its locks. Made after the connection opens the file and
// before its first statement.
class OpenHere {
 public:
  explicit OpenHere(const std::string& path);
  ~OpenHere();
  OpenHere(const OpenHere&) = delete;
  OpenHere& operator=(const OpenHere&) = delete;

 private:
  std::uint64_t device_ = 0, inode_ = 0;
};

class ProfileFile : public Store {
 public:
  // Opens or creates the file at path. nullptr when it cannot be opened or created, or
  // when it is not a profile; a file that is refused is not written to.
  static std::unique_ptr<ProfileFile> open(const std::string& path);
  ~ProfileFile() override;
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  std::optional<std::uint64_t> valueSize(std::string_view app, std::string_view key) override;
  // At most maxBytes of the value. nullopt when absent, or on an error, which then sets
  // *failed: a read-modify-write must not take a failed read for an absent key.
  std::optional<std::string> value(std::string_view app, std::string_view key,
                                   std::uint64_t maxBytes, bool* failed = nullptr) override;
  bool write(std::string_view app, std::string_view key, std::string_view data) override;
  // Inside a caller's transaction the values share one savepoint, each read back; when any
  // is refused the savepoint is taken back and each is written on its own, as write() would.
  std::vector<bool> writeMany(std::string_view app, const std::vector<KeyValue>& items) override;
  bool deleteKey(std::string_view app, std::string_view key) override;
  bool deleteApp(std::string_view app) override;
  // Name lists, each name ended by a zero byte, the list by one more. nullopt for the key
  // list of an application that does not exist.
  std::optional<std::string> keyList(std::string_view app) override;
  std::optional<std::string> appList() override;

  // A write transaction (BEGIN IMMEDIATE): holds the file's write lock until commit or
  // rollback, so that what is read inside stays true until the commit.
  bool intact() override;
  bool begin() override;
  bool commit() override;
  void rollback() override;
  // True while a transaction begun here is still open (an I/O error can end it early).
  bool inTransaction() const override;

  // Copies what the write-ahead log holds into the file itself, as far as no reader of
  // another program still needs it, so that a program that copies the bare file (a backup)
  // gets every commit. Never waits.
  void checkpoint() override;
  // This connection's commits and its copies of the log into the file skip the disk's
  // flush, and a write inside a transaction is checked with the rest of the transaction at
  // its commit instead of one by one; false inside a transaction.
  bool scratch() override;

  // The file as opened (device, inode); 0, 0 when it could not be told.
  std::pair<std::uint64_t, std::uint64_t> fileId() const { return {device_, inode_}; }
  // Whether no other connection of this process has the file open.
  bool aloneHere() const;
  // Every key of every application in the order the keys were made, each with its place
  // (the order of listing, across applications too); false when the file cannot be read.
  using Row = std::function<void(std::uint64_t seq, std::string_view app, std::string_view key,
                                 std::string_view value)>;
  bool readAll(const Row& row);

 private:
  ProfileFile() = default;
  std::uint64_t device_ = 0, inode_ = 0;  // as registered while open; 0 when not
  bool prepareAll();
  // Ends the write's savepoint inside a caller's transaction: taken back unless ok; ok when
  // it was kept.
  bool endSavepoint(bool ok);
  // One value written and read back inside the open savepoint or transaction.
  bool upsertChecked(std::string_view app, std::string_view key, std::string_view data);
  // kManyRows values of distinct keys from items[at] on, in one statement, read back in one.
  static constexpr std::size_t kManyRows = 32;
  bool upsertRowsChecked(std::string_view app, const std::vector<KeyValue>& items, std::size_t at);
  // A write of a scratch profile's transaction: checked at the commit.
  bool writeUnchecked(std::string_view app, std::string_view key, std::string_view data);

  sqlite3* db_ = nullptr;
  bool scratch_ = false;
  bool unchecked_ = false;  // this transaction holds writes not yet read back
  sqlite3_stmt* size_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delKey_ = nullptr;
  sqlite3_stmt* delApp_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  sqlite3_stmt* apps_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* savepoint_ = nullptr;   // a write inside a caller's transaction
  sqlite3_stmt* release_ = nullptr;
  sqlite3_stmt* rollbackTo_ = nullptr;
  sqlite3_stmt* upsertRows_ = nullptr;  // prepared at the first use
  sqlite3_stmt* readRows_ = nullptr;
};

}  // namespace prf
