#pragma once
// What a profile handle reads and writes through: the SQLite profile files of the suite
// (ProfileFile) and the read-only old binary profiles with their in-memory changes
// (BinaryProfile). The handle layer (Prf.cpp) serialises the calls of one handle.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prf/MadeValue.h"

namespace prf {

class Store {
 public:
  virtual ~Store() = default;

  virtual std::optional<std::uint64_t> valueSize(std::string_view app, std::string_view key) = 0;
  // At most maxBytes of the value. nullopt when absent, or on an error, which then sets
  // *failed: a read-modify-write must not take a failed read for an absent key.
  virtual std::optional<std::string> value(std::string_view app, std::string_view key,
                                           std::uint64_t maxBytes, bool* failed = nullptr) = 0;
  virtual bool write(std::string_view app, std::string_view key, std::string_view data) = 0;
  // Values of one application written as write() writes each, in their order; what each
  // write returned. A store may check them together where that costs less.
  using KeyValue = std::pair<std::string, std::string>;
  virtual std::vector<bool> writeMany(std::string_view app, const std::vector<KeyValue>& items) {
    std::vector<bool> done;
    done.reserve(items.size());
    for (const KeyValue& kv : items) done.push_back(write(app, kv.first, kv.second));
    return done;
  }
  // The same, taking the values where the store can keep them as they are.
  virtual std::vector<bool> writeManyTaken(std::string_view app, std::vector<KeyValue>&& items) {
    return writeMany(app, items);
  }
  using KeyMade = prf::KeyMade;
  // The same for values made when read: a store in memory keeps the makers, any other makes
  // the texts now.
  virtual std::vector<bool> writeManyMade(std::string_view app, std::vector<KeyMade>&& items) {
    std::vector<KeyValue> made;
    made.reserve(items.size());
    for (KeyMade& km : items) made.emplace_back(std::move(km.first), km.second.Text());
    items.clear();
    return writeManyTaken(app, std::move(made));
  }
  // The same for count values that keys() gives, asked when the application is first used
  // where the store can wait (a store in memory, the application new to it); now otherwise.
  virtual std::vector<bool> writeManyLater(std::string_view app, std::size_t count, KeysMaker keys) {
    static_cast<void>(count);
    return writeManyMade(app, keys());
  }
  virtual bool deleteKey(std::string_view app, std::string_view key) = 0;
  virtual bool deleteApp(std::string_view app) = 0;
  // Name lists, each name ended by a zero byte, the list by one more. nullopt for the key
  // list of an application that does not exist.
  virtual std::optional<std::string> keyList(std::string_view app) = 0;
  virtual std::optional<std::string> appList() = 0;

  // A write transaction: what is read inside stays true until the commit; a rollback
  // undoes every write since begin.
  virtual bool begin() = 0;
  virtual bool commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;

  // Brings the bare file up to date for a copy of it (a backup); never waits.
  virtual void checkpoint() = 0;

  // Commits on this store no longer wait for the disk (PrfScratchProfile). A store in
  // memory has none to wait for.
  virtual bool scratch() { return true; }

  // Whether the file's structure checks whole (every entry in every index of it): a damaged
  // file may read a key as absent without any error. A store in memory is whole.
  virtual bool intact() { return true; }

  // Whether the file under this store has since been handed over to one of ours (see
  // HandedOverSince); only a store on an old binary profile ever is.
  virtual bool handedOver() const { return false; }
};

}  // namespace prf
