#include "platform/prf/HeldProfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace prf {

namespace {

// Looked up by string_view, without making a string of every name asked for.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Entry {
  std::uint64_t seq = 0;  // listing order: a new key gets one above every key there is
  std::string value;
  MadeValue made;  // while it has a maker, value is empty and made at the first read

  // The value, made now if it was not yet.
  const std::string& text() {
    if (made.maker) {
      value = made.Text();
      made = MadeValue{};
    }
    return value;
  }
  // Trades values (made or not) with other, keeping both places.
  void swapValue(Entry& other) {
    value.swap(other.value);
    std::swap(made, other.made);
  }
};

struct App {
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> keys;
  std::map<std::uint64_t, const std::string*> order;  // seq to the key's name in keys
  // Values handed over in one call to an application that had no keys, in their order (a
  // key given twice as two writes would leave it: its first place, its last value): put in
  // keys and order only at the first other use of the application. A report's lists are
  // tens of thousands of keys, most never read. While there are any, keys is empty.
  std::vector<std::pair<std::string, Entry>> handed;
  // Values handed over to be made at the first use, before handed: laterCount keys from
  // laterSeq on, in the order later gives them.
  KeysMaker later;
  std::size_t laterCount = 0;
  std::uint64_t laterSeq = 0;

  bool waiting() const { return static_cast<bool>(later) || !handed.empty(); }
  bool empty() const { return keys.empty() && !waiting(); }
  // The seq of the oldest key; the application has one.
  std::uint64_t oldest() const {
    if (later) return laterSeq;
    return handed.empty() ? order.begin()->first : handed.front().second.seq;
  }

  // Makes the values handed over to be made later, as if handed now.
  void make() {
    if (!later) return;
    std::vector<KeyMade> made = later();
    std::vector<std::pair<std::string, Entry>> taken;
    taken.reserve(made.size());
    // The seqs were given at the hand-over: no more keys than it counted take one.
    const std::size_t n = std::min(made.size(), laterCount);
    for (std::size_t i = 0; i < n; ++i)
      taken.emplace_back(std::move(made[i].first), Entry{laterSeq + i, {}, std::move(made[i].second)});
    handed = std::move(taken);
    later = nullptr;
  }

  // Puts the handed values in keys and order. Running out of memory leaves the application
  // as it was, and the error goes on.
  void settle() {
    make();
    if (handed.empty()) return;
    std::vector<char> repeated(handed.size(), 0);
    std::size_t i = 0;
    try {
      keys.reserve(handed.size());
      for (; i < handed.size(); ++i) {
        auto& [key, entry] = handed[i];
        if (const auto k = keys.find(key); k != keys.end()) {
          repeated[i] = 1;
          k->second.swapValue(entry);  // a rewrite keeps the first place
          continue;
        }
        const auto k = keys.emplace(std::move(key), std::move(entry)).first;
        try {
          order.emplace_hint(order.end(), k->second.seq, &k->first);
        } catch (...) {
          auto node = keys.extract(k);
          key = std::move(node.key());
          entry = std::move(node.mapped());
          throw;
        }
      }
    } catch (...) {
      while (i-- > 0) {
        auto& [key, entry] = handed[i];
        if (repeated[i] != 0) {
          keys.find(key)->second.swapValue(entry);
          continue;
        }
        const auto o = order.find(entry.seq);
        auto node = keys.extract(*o->second);
        order.erase(o);
        key = std::move(node.key());
        entry = std::move(node.mapped());
      }
      throw;
    }
    std::vector<std::pair<std::string, Entry>>().swap(handed);
  }
};

}  // namespace

struct HeldContents {
  // Recursive: an update holds it from its begin to its end on the thread that began it.
  std::recursive_mutex m;
  std::uint64_t nextSeq = 1;
  std::unordered_map<std::string, App, NameHash, std::equal_to<>> apps;

  // The application's keys, settled; nullptr when it has none.
  App* settled(std::string_view app) {
    const auto a = apps.find(app);
    if (a == apps.end()) return nullptr;
    a->second.settle();
    return &a->second;
  }

  Entry* find(std::string_view app, std::string_view key) {
    App* a = settled(app);
    if (!a) return nullptr;
    const auto k = a->keys.find(key);
    return k == a->keys.end() ? nullptr : &k->second;
  }

  // Stores entry under app and key (a rewrite keeps its place); the value it replaced, when
  // there was one.
  std::optional<Entry> put(std::string_view app, std::string_view key, Entry entry) {
    App& keys = appOf(app);
    auto k = keys.keys.find(key);
    if (k != keys.keys.end()) {
      std::optional<Entry> before(std::move(k->second));
      if (entry.seq != before->seq) {
        keys.order.erase(before->seq);
        keys.order.emplace(entry.seq, &k->first);
      }
      k->second = std::move(entry);
      return before;
    }
    add(keys, key, std::move(entry));
    return std::nullopt;
  }

  // Stores entry under a key that keys does not have.
  static void add(App& keys, std::string_view key, Entry entry) {
    const auto k = keys.keys.emplace(std::string(key), std::move(entry)).first;
    try {
      keys.order.emplace_hint(keys.order.end(), k->second.seq, &k->first);
    } catch (...) {
      keys.keys.erase(k);
      throw;
    }
  }

  // The application's keys, settled, made empty when it has none.
  App& appOf(std::string_view app) {
    auto a = apps.find(app);
    if (a == apps.end()) a = apps.emplace(std::string(app), App{}).first;
    a->second.settle();
    return a->second;
  }

  // Takes the key out; what it held, when it was there.
  std::optional<Entry> take(std::string_view app, std::string_view key) {
    const auto a = apps.find(app);
    if (a == apps.end()) return std::nullopt;
    a->second.settle();
    const auto k = a->second.keys.find(key);
    if (k == a->second.keys.end()) return std::nullopt;
    std::optional<Entry> before(std::move(k->second));
    a->second.order.erase(before->seq);
    a->second.keys.erase(k);
    if (a->second.keys.empty()) apps.erase(a);  // an application without keys is not there
    return before;
  }
};

namespace {

struct Signature {
  std::uint64_t dev = 0, ino = 0;
  long long size = 0, mtimeNs = 0, ctimeNs = 0;
  bool operator==(const Signature&) const = default;
};

std::optional<Signature> SignatureOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  Signature s;
  s.dev = static_cast<std::uint64_t>(st.st_dev);
  s.ino = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<long long>(st.st_size);
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

struct HeldFile {
  std::string path;
  Signature signature;
  std::shared_ptr<HeldContents> contents;
};

struct Registry {
  std::mutex m;
  std::map<std::pair<std::uint64_t, std::uint64_t>, HeldFile> files;
};

// Never destroyed: profiles may be read from static destructors.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

class HeldStore final : public Store {
 public:
  explicit HeldStore(std::shared_ptr<HeldContents> contents) : c_(std::move(contents)) {}
  ~HeldStore() override {
    if (inTransaction_) rollback();
  }

  std::optional<std::uint64_t> valueSize(std::string_view app, std::string_view key) override {
    std::lock_guard lock(c_->m);
    try {
      Entry* e = c_->find(app, key);
      if (!e) return std::nullopt;
      return e->text().size();
    } catch (const std::bad_alloc&) {
      return std::nullopt;  // the handed values could not be put in order, or the text made
    }
  }

  std::optional<std::string> value(std::string_view app, std::string_view key, std::uint64_t maxBytes,
                                   bool* failed) override {
    if (failed) *failed = false;
    std::lock_guard lock(c_->m);
    const std::string* text = nullptr;
    try {
      Entry* e = c_->find(app, key);
      if (!e) return std::nullopt;
      text = &e->text();
    } catch (const std::bad_alloc&) {
      if (failed) *failed = true;  // the handed values could not be put in order, or the text made
      return std::nullopt;
    }
    return text->substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, text->size())));
  }

  bool write(std::string_view app, std::string_view key, std::string_view data) override {
    std::lock_guard lock(c_->m);
    // The value is made first: a write that fails changes nothing.
    return step([&] { writeValue(app, key, Entry{0, std::string(data), {}}); });
  }

  std::vector<bool> writeManyTaken(std::string_view app, std::vector<KeyValue>&& items) override {
    return writeEntries(app, std::move(items), [](std::string&& text) { return Entry{0, std::move(text), {}}; });
  }

  std::vector<bool> writeManyMade(std::string_view app, std::vector<KeyMade>&& items) override {
    return writeEntries(app, std::move(items), [](MadeValue&& made) { return Entry{0, {}, std::move(made)}; });
  }

  std::vector<bool> writeManyLater(std::string_view app, std::size_t count, KeysMaker keys) override {
    std::lock_guard lock(c_->m);
    // Kept whole where the values would be kept as they came: an application new to the
    // contents. Otherwise, or without the memory to keep them, they are made now.
    if (count > 0 && !c_->apps.contains(app)) {
      App fresh;
      fresh.later = std::move(keys);
      fresh.laterCount = count;
      fresh.laterSeq = c_->nextSeq;
      try {
        std::vector<bool> done(count, true);
        c_->apps.try_emplace(std::string(app), std::move(fresh));
        c_->nextSeq += count;
        return done;
      } catch (const std::bad_alloc&) {
        keys = std::move(fresh.later);
      }
    }
    return writeManyMade(app, keys());
  }

  // Values of one application, each taken into an entry by entryOf (its place given here).
  template <class Item, class EntryOf>
  std::vector<bool> writeEntries(std::string_view app, std::vector<Item>&& items, EntryOf entryOf) {
    std::lock_guard lock(c_->m);
    std::vector<bool> done;
    done.reserve(items.size());
    if (handOver(app, items, entryOf)) {
      done.assign(items.size(), true);
      items.clear();
      return done;
    }
    // The application is found once, and its index made room for once; without the room
    // each write finds its own, so running short here fails nothing.
    App* keys = nullptr;
    try {
      keys = &c_->appOf(app);
      keys->keys.reserve(keys->keys.size() + items.size());
    } catch (const std::bad_alloc&) {
    }
    for (Item& item : items) {
      done.push_back(step([&] {
        if (keys) writeValue(*keys, app, item.first, entryOf(std::move(item.second)));
        else writeValue(app, item.first, entryOf(std::move(item.second)));
      }));
    }
    // An application without keys is not there.
    if (keys && keys->empty()) c_->apps.erase(std::string(app));
    items.clear();
    return done;
  }

  // The values into an application that has no keys, kept whole as they come: true when
  // taken (items then keeps its size, its values moved out), false when they must go one by
  // one (as when the room for them cannot be had).
  template <class Item, class EntryOf>
  bool handOver(std::string_view app, std::vector<Item>& items, EntryOf entryOf) {
    if (items.empty() || c_->apps.contains(app)) return false;
    App* made = nullptr;
    try {
      App fresh;
      fresh.handed.reserve(items.size());
      made = &c_->apps.try_emplace(std::string(app), std::move(fresh)).first->second;
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (Item& item : items) {
      Entry entry = entryOf(std::move(item.second));
      entry.seq = c_->nextSeq++;
      made->handed.emplace_back(std::move(item.first), std::move(entry));
    }
    return true;
  }

  bool deleteKey(std::string_view app, std::string_view key) override {
    std::lock_guard lock(c_->m);
    return step([&] { remove(app, key); });
  }

  bool deleteApp(std::string_view app) override {
    std::lock_guard lock(c_->m);
    return step([&] {
      const auto a = c_->apps.find(app);
      if (a == c_->apps.end()) return;
      // Handed values made inside this update (or outside one) go without a note.
      if (a->second.waiting() && (!inTransaction_ || a->second.oldest() >= seqAtBegin_)) {
        c_->apps.erase(a);
        return;
      }
      a->second.settle();
      std::vector<std::string> keys;
      for (const auto& [seq, name] : a->second.order) keys.push_back(*name);
      for (const std::string& key : keys) remove(app, key);
    });
  }

  std::optional<std::string> keyList(std::string_view app) override {
    std::lock_guard lock(c_->m);
    App* a = c_->settled(app);
    if (!a || a->order.empty()) return std::nullopt;
    std::string list;
    for (const auto& [seq, name] : a->order) {
      list += *name;
      list += '\0';
    }
    return list + '\0';
  }

  std::optional<std::string> appList() override {
    std::lock_guard lock(c_->m);
    // In the order of each application's oldest key.
    std::vector<std::pair<std::uint64_t, const std::string*>> order;
    // An application left without keys by a failed write is not there.
    for (const auto& [name, app] : c_->apps)
      if (!app.empty()) order.emplace_back(app.oldest(), &name);
    std::sort(order.begin(), order.end());
    std::string list;
    for (const auto& [seq, name] : order) {
      list += *name;
      list += '\0';
    }
    return list + '\0';
  }

  bool begin() override {
    c_->m.lock();  // held until the commit or the rollback
    inTransaction_ = true;
    failed_ = false;
    undo_.clear();
    seqAtBegin_ = c_->nextSeq;
    return true;
  }

  bool commit() override {
    if (!inTransaction_) return false;
    // A write that failed fails the update whole.
    if (failed_) {
      rollback();
      return false;
    }
    undo_.clear();
    inTransaction_ = false;
    c_->m.unlock();
    return true;
  }

  void rollback() override {
    if (!inTransaction_) return;
    // The keys the update made first go, then what it changed or took comes back.
    for (auto a = c_->apps.begin(); a != c_->apps.end();) {
      // Handed values come whole from one call: made by the update, they all go.
      if (a->second.waiting()) {
        a = a->second.oldest() >= seqAtBegin_ ? c_->apps.erase(a) : std::next(a);
        continue;
      }
      auto& order = a->second.order;
      for (auto k = order.lower_bound(seqAtBegin_); k != order.end();) {
        const auto made = a->second.keys.find(*k->second);
        k = order.erase(k);
        a->second.keys.erase(made);
      }
      a = a->second.empty() ? c_->apps.erase(a) : std::next(a);
    }
    for (auto u = undo_.rbegin(); u != undo_.rend(); ++u) {
      c_->take(u->app, u->key);
      if (u->before) c_->put(u->app, u->key, std::move(*u->before));
    }
    undo_.clear();
    c_->nextSeq = seqAtBegin_;
    inTransaction_ = false;
    c_->m.unlock();
  }

  bool inTransaction() const override { return inTransaction_; }
  void checkpoint() override {}  // nothing of it is in the file

 private:
  struct Undo {
    std::string app, key;
    std::optional<Entry> before;
  };

  // One write: false when memory ran out, which inside an update fails the update.
  template <class F>
  bool step(F&& f) {
    try {
      f();
      return true;
    } catch (const std::bad_alloc&) {
      if (inTransaction_) failed_ = true;
      return false;
    }
  }

  // Writes entry's value (its place is given here).
  void writeValue(std::string_view app, std::string_view key, Entry&& entry) {
    if (App* a = c_->settled(app)) return writeValue(*a, app, key, std::move(entry));
    entry.seq = c_->nextSeq;
    c_->put(app, key, std::move(entry));
    ++c_->nextSeq;
  }

  // The same in the application's keys, found already.
  void writeValue(App& keys, std::string_view app, std::string_view key, Entry&& entry) {
    if (const auto k = keys.keys.find(key); k != keys.keys.end()) {
      // A rewrite keeps its place; the note is made before anything changes.
      const bool noted = noteUndo(app, key, Entry{k->second.seq, {}, {}});
      entry.swapValue(k->second);
      if (noted) undo_.back().before->swapValue(entry);
      return;
    }
    entry.seq = c_->nextSeq;
    HeldContents::add(keys, key, std::move(entry));
    ++c_->nextSeq;
  }

  // What a step changed or took of the keys there were when the update began: a key the
  // update made itself goes at a rollback without a note.
  // Takes a key out, noted first: what may fail comes before anything changes.
  void remove(std::string_view app, std::string_view key) {
    const Entry* e = c_->find(app, key);
    if (!e) return;
    const bool noted = noteUndo(app, key, Entry{e->seq, {}, {}});
    auto before = c_->take(app, key);
    if (noted) undo_.back().before->swapValue(*before);
  }

  bool noteUndo(std::string_view app, std::string_view key, std::optional<Entry> before) {
    if (!inTransaction_ || !before || before->seq >= seqAtBegin_) return false;
    undo_.push_back(Undo{std::string(app), std::string(key), std::move(before)});
    return true;
  }

  std::shared_ptr<HeldContents> c_;
  bool inTransaction_ = false;
  bool failed_ = false;
  std::uint64_t seqAtBegin_ = 0;
  std::vector<Undo> undo_;
};

// Lets go of the held files that are gone or changed: a run's lists are deleted with its
// window, and their memory goes at the next open of a profile.
void LetGoOfChanged(Registry& r) {
  for (auto it = r.files.begin(); it != r.files.end();)
    it = SignatureOf(it->second.path) == it->second.signature ? std::next(it) : r.files.erase(it);
}

}  // namespace

std::shared_ptr<HeldContents> ReadAll(ProfileFile& source) {
  auto contents = std::make_shared<HeldContents>();
  const bool read = source.readAll([&](std::uint64_t seq, std::string_view app, std::string_view key,
                                       std::string_view value) {
    contents->put(app, key, Entry{seq, std::string(value), {}});
    contents->nextSeq = std::max(contents->nextSeq, seq + 1);
  });
  return read ? contents : nullptr;
}

std::unique_ptr<Store> Hold(const std::string& path, std::pair<std::uint64_t, std::uint64_t> file,
                            std::shared_ptr<HeldContents> contents) {
  const auto signature = SignatureOf(path);
  Registry& r = registry();
  std::lock_guard lock(r.m);
  LetGoOfChanged(r);
  if (signature && signature->dev == file.first && signature->ino == file.second)
    r.files[file] = HeldFile{path, *signature, contents};
  return std::make_unique<HeldStore>(std::move(contents));
}

std::unique_ptr<Store> OpenHeld(const std::string& path) {
  Registry& r = registry();
  std::lock_guard lock(r.m);
  if (r.files.empty()) return nullptr;
  LetGoOfChanged(r);
  const auto signature = SignatureOf(path);
  if (!signature) return nullptr;
  const auto it = r.files.find({signature->dev, signature->ino});
  if (it == r.files.end() || it->second.signature != *signature) return nullptr;
  return std::make_unique<HeldStore>(it->second.contents);
}

bool IsHeld(const Store& store) { return dynamic_cast<const HeldStore*>(&store) != nullptr; }

void ForgetHeldProfiles() {
  Registry& r = registry();
  std::lock_guard lock(r.m);
  r.files.clear();
}

}  // namespace prf
