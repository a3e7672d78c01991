/*
 * Serves reads, writes and deletes on an OS/2 binary profile from a parsed copy in memory. Opening
 * one finds the Model kept for that path, refreshes it under its lock if the file's signature has
 * changed, and wraps it in a handle. A refresh walks the file's block chains into fresh Contents
 * and then replays the recorded Changes over them. Handles read and change the shared Contents
 * under the Model's recursive mutex. An update keeps that mutex from begin to commit or rollback,
 * so it must end on the thread that began it.
 */
#include "platform/prf/BinaryProfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/prf/ProfileCopy.h"
#include "platform/prf/ProfileFile.h"

namespace prf {

namespace {

// Old profiles are small; a file beyond this is read only this far (what lies past it
// reads as missing) rather than taken whole into memory.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

// Does not check bounds: the caller makes sure that at + 4 bytes are there. Each byte is widened
// before its shift, since shifting a std::byte would lose the high bits; 78 56 34 12 in the file
// gives 0x12345678.
std::uint32_t Get32(std::span<const std::byte> in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}
std::uint16_t Get16(std::span<const std::byte> in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(in[at]) | static_cast<unsigned>(in[at + 1]) << 8);
}
void Put32(std::span<std::byte> out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>(v >> (8 * i));
}
void Put16(std::span<std::byte> out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::byte>(v);
  out[at + 1] = static_cast<std::byte>(v >> 8);
}

// The bytes at [offset, offset + length) when they lie inside the file.
std::optional<std::span<const std::byte>> Slice(std::span<const std::byte> file,
                                                std::uint64_t offset, std::uint64_t length) {
  // The length is compared with what is left after offset, not added to it, so the test cannot
  // overflow. In a 100-byte file, offset 90 with length 20 fails because only 10 bytes remain.
  if (offset > file.size() || length > file.size() - offset) return std::nullopt;
  return file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// A name: its bytes up to the NUL its length counts. Empty names do not exist for the
// profile calls, so a block naming none is passed over.
std::optional<std::string> Name(std::span<const std::byte> file, std::uint32_t offset,
                                std::uint16_t length) {
  const auto bytes = Slice(file, offset, length);
  if (!bytes || bytes->empty()) return std::nullopt;
  std::string name(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // find gives npos when there is no NUL, and min then keeps the whole name. A length of 4 over
  // "abc\0" gives "abc".
  name.resize(std::min(name.size(), name.find('\0')));
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace

void BinaryIniHeader::encode(std::span<std::byte, kSize> out) const {
  // Zeroed first, so the fields that are not written below go out as 0.
  std::fill(out.begin(), out.end(), std::byte{0});
  Put32(out, 0, magic);
  Put32(out, 4, firstApp);
  Put32(out, 8, fileLength);
}

std::optional<BinaryIniHeader> BinaryIniHeader::decode(std::span<const std::byte> in) {
  if (in.size() < kSize) return std::nullopt;
  BinaryIniHeader h;
  h.magic = Get32(in, 0);
  h.firstApp = Get32(in, 4);
  h.fileLength = Get32(in, 8);
  return h;
}

void BinaryIniApp::encode(std::span<std::byte, kSize> out) const {
  std::fill(out.begin(), out.end(), std::byte{0});
  Put32(out, 0, next);
  Put32(out, 4, firstKey);
  // The length is stored twice; decode reads only the first copy and does not compare the two.
  Put16(out, 12, nameLength);
  Put16(out, 14, nameLength);
  Put32(out, 16, nameOffset);
}

std::optional<BinaryIniApp> BinaryIniApp::decode(std::span<const std::byte> in) {
  if (in.size() < kSize) return std::nullopt;
  BinaryIniApp a;
  a.next = Get32(in, 0);
  a.firstKey = Get32(in, 4);
  a.nameLength = Get16(in, 12);
  a.nameOffset = Get32(in, 16);
  return a;
}

void BinaryIniKey::encode(std::span<std::byte, kSize> out) const {
  std::fill(out.begin(), out.end(), std::byte{0});
  Put32(out, 0, next);
  Put16(out, 8, nameLength);
  Put16(out, 10, nameLength);
  Put32(out, 12, nameOffset);
  Put16(out, 16, valueLength);
  Put16(out, 18, valueLength);
  Put32(out, 20, valueOffset);
}

std::optional<BinaryIniKey> BinaryIniKey::decode(std::span<const std::byte> in) {
  if (in.size() < kSize) return std::nullopt;
  BinaryIniKey k;
  k.next = Get32(in, 0);
  k.nameLength = Get16(in, 8);
  k.nameOffset = Get32(in, 12);
  k.valueLength = Get16(in, 16);
  k.valueOffset = Get32(in, 20);
  return k;
}

bool IsBinaryProfileStart(std::span<const std::byte> head) {
  // The size test must come first, as Get32 reads four bytes unchecked.
  return head.size() >= 4 && Get32(head, 0) == BinaryIniHeader::kMagic;
}

bool IsBinaryProfileFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::byte head[4] = {};
  // A file shorter than four bytes fails the read, as does one that could not be opened, and
  // counts as no binary profile.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return IsBinaryProfileStart(head);
}

BinaryIniApps ParseBinaryProfile(std::span<const std::byte> file) {
  BinaryIniApps apps;
  const auto header = BinaryIniHeader::decode(file);
  if (!header || header->magic != BinaryIniHeader::kMagic) return apps;
  // Sound blocks never share bytes, so no walk can meet more blocks than the file holds;
  // a block met twice means a cycle (or a damaged chain joining another).
  std::size_t appBudget = file.size() / BinaryIniApp::kSize + 1;
  // One budget and one seen set serve the key chains of all applications together. If two
  // applications lead to the same key block, the first one walked gets it and the other's chain
  // ends there.
  std::size_t keyBudget = file.size() / BinaryIniKey::kSize + 1;
  std::unordered_set<std::uint32_t> seenApps, seenKeys;
  std::unordered_set<std::string> appNames;
  for (std::uint32_t at = header->firstApp; at != 0 && appBudget > 0; --appBudget) {
    // Offset 0 ends a chain; any other offset below 20 would lie inside the header.
    if (at < BinaryIniHeader::kSize || !seenApps.insert(at).second) break;
    const auto block = Slice(file, at, BinaryIniApp::kSize);
    if (!block) break;
    // The dereference holds because decode fails only on short input and Slice gave exactly kSize
    // bytes.
    const BinaryIniApp app = *BinaryIniApp::decode(*block);
    const auto name = Name(file, app.nameOffset, app.nameLength);
    BinaryIniKeys keys;
    std::unordered_set<std::string> keyNames;
    for (std::uint32_t k = app.firstKey; k != 0 && keyBudget > 0; --keyBudget) {
      if (k < BinaryIniHeader::kSize || !seenKeys.insert(k).second) break;
      const auto kb = Slice(file, k, BinaryIniKey::kSize);
      if (!kb) break;
      const BinaryIniKey key = *BinaryIniKey::decode(*kb);
      // Stepped on before the checks below, so that a key passed over with continue still leads to
      // the next one.
      k = key.next;
      const auto keyName = Name(file, key.nameOffset, key.nameLength);
      const auto value = Slice(file, key.valueOffset, key.valueLength);
      // The name is claimed last, only once name and value are both readable. A key whose value
      // lies outside the file therefore does not hide a later key of the same name.
      if (!keyName || !value || !keyNames.insert(*keyName).second) continue;
      keys.emplace_back(*keyName,
                        std::string(reinterpret_cast<const char*>(value->data()), value->size()));
    }
    at = app.next;
    // As with keys, an application that yields no keys does not claim its name, so a later block
    // with that name can still count.
    if (!name || keys.empty() || !appNames.insert(*name).second) continue;
    apps.emplace_back(*name, std::move(keys));
  }
  return apps;
}

namespace {

// ---- The process's copy of one old file ----

struct Entry {
  std::uint64_t seq;  // listing order: stored order, then the order of first writes
  std::string value;
};
// The maps sort by name, so the stored order lives only in each Entry's seq. std::less<> lets them
// be searched by string_view without building a string.
struct Contents {
  std::uint64_t nextSeq = 1;
  std::map<std::string, std::map<std::string, Entry, std::less<>>, std::less<>> apps;

  void put(std::string_view app, std::string_view key, std::string_view value) {
    auto& keys = apps[std::string(app)];
    const auto it = keys.find(key);
    if (it != keys.end())
      it->second.value = value;  // a rewrite keeps its place
    else
      keys.emplace(std::string(key), Entry{nextSeq++, std::string(value)});
  }
  void eraseKey(std::string_view app, std::string_view key) {
    const auto a = apps.find(app);
    if (a == apps.end()) return;
    // A key deleted and written again gets a new seq and moves to the end: with A at 1 and B at 2,
    // deleting and rewriting A gives it 3, and the list reads B, A.
    if (const auto k = a->second.find(key); k != a->second.end()) a->second.erase(k);
    // No application stays without keys; appList relies on this, as it lists each one it finds.
    if (a->second.empty()) apps.erase(a);
  }
  void eraseApp(std::string_view app) {
    if (const auto a = apps.find(app); a != apps.end()) apps.erase(a);
  }
  // The pointer leads into the map, so it is good only while the caller holds the Model's lock and
  // changes nothing.
  const Entry* find(std::string_view app, std::string_view key) const {
    const auto a = apps.find(app);
    if (a == apps.end()) return nullptr;
    const auto k = a->second.find(key);
    return k == a->second.end() ? nullptr : &k->second;
  }
};

// A change made through a handle, kept so that it can be made again over a file that
// changed on disk.
struct Change {
  enum Kind { kPut, kDeleteKey, kDeleteApp } kind;
  std::string app, key, value;
};

// Live changes and replayed ones both go through here, so a replay follows the same rules as the
// first time.
void Apply(Contents& c, const Change& ch) {
  switch (ch.kind) {
    case Change::kPut: c.put(ch.app, ch.key, ch.value); break;
    case Change::kDeleteKey: c.eraseKey(ch.app, ch.key); break;
    case Change::kDeleteApp: c.eraseApp(ch.app); break;
  }
}

// The default value stands for no file. Two of those compare equal, so a file that stays missing
// does not cause a reload at each open.
struct Signature {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  bool operator==(const Signature&) const = default;
};

Signature SignatureOf(const std::string& path) {
  struct stat st {};
  Signature s;
  // A path that cannot be looked up, or is not a regular file, counts as missing.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

std::vector<std::byte> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::byte> bytes;
  if (!in) return bytes;
  std::byte chunk[65536];
  while (bytes.size() < kMaxFileBytes && in) {
    in.read(reinterpret_cast<char*>(chunk), sizeof chunk);
    // The last read usually stops short and sets the stream's fail state, but gcount still tells
    // how many bytes came, so the tail is kept before the loop ends.
    const auto got = static_cast<std::size_t>(in.gcount());
    bytes.insert(bytes.end(), chunk, chunk + std::min<std::uint64_t>(got, kMaxFileBytes - bytes.size()));
  }
  return bytes;
}

struct Model {
  // Recursive: an update holds it from begin to commit on the thread that began it.
  std::recursive_mutex m;
  std::string path;
  bool loaded = false;
  Signature signature;
  // In the order they were made, which the replay in refresh depends on; a rollback cuts the list
  // back to its length at begin.
  std::vector<Change> changes;
  Contents now;

  // Reads the file again when it is not the one the copy was made from.
  void refresh() {
    // Taken before the bytes are read, so a change to the file during the read shows up as a
    // different signature at the next refresh instead of going unnoticed.
    const Signature s = SignatureOf(path);
    // The loaded flag is needed for the first call: a missing file's signature equals the default
    // one.
    if (loaded && s == signature) return;
    Contents fresh;
    if (s.exists) {
      const std::vector<std::byte> bytes = ReadWhole(path);
      if (IsBinaryProfileStart(bytes))
        for (const auto& [app, keys] : ParseBinaryProfile(bytes))
          for (const auto& [key, value] : keys) fresh.put(app, key, value);
    }
    // Replayed after the file's own keys, so this process's values win, while a key the file
    // already has keeps its place in the file's order.
    for (const Change& ch : changes) Apply(fresh, ch);
    now = std::move(fresh);
    signature = s;
    loaded = true;
  }
};

// Never destroyed: profiles may be read from static destructors.
std::shared_ptr<Model> ModelFor(const std::string& path) {
  static auto* mutex = new std::mutex;
  static auto* models = new std::map<std::string, std::shared_ptr<Model>>;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) full = path;
  // Resolves links and dots in the part of the path that exists, so different spellings of one
  // file reach the same Model.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(full, ec);
  const std::string key = ec ? full.lexically_normal().string() : canonical.string();
  // Guards only the map. The Model's own lock is taken after this one is released, so waiting for
  // a long update does not hold up opens of other files.
  std::lock_guard lock(*mutex);
  auto& model = (*models)[key];
  if (!model) {
    model = std::make_shared<Model>();
    model->path = key;
  }
  return model;
}

class BinaryProfile final : public Store {
 public:
  explicit BinaryProfile(std::shared_ptr<Model> model) : model_(std::move(model)) {}
  ~BinaryProfile() override {
    // A handle dropped in the middle of an update must undo it here, or the Model's mutex would
    // stay locked.
    if (inTransaction_) rollback();
  }

  std::optional<std::uint64_t> valueSize(std::string_view app, std::string_view key) override {
    std::lock_guard lock(model_->m);
    const Entry* e = model_->now.find(app, key);
    if (!e) return std::nullopt;
    return e->value.size();
  }

  std::optional<std::string> value(std::string_view app, std::string_view key,
                                   std::uint64_t maxBytes, bool* failed) override {
    // Reading from memory has no failure to report, so a missing key is told only by nullopt.
    if (failed) *failed = false;
    std::lock_guard lock(model_->m);
    const Entry* e = model_->now.find(app, key);
    if (!e) return std::nullopt;
    // Cut to the smaller of the two sizes: a 10-byte value asked for with maxBytes 4 gives its
    // first 4 bytes.
    return e->value.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, e->value.size())));
  }

  bool write(std::string_view app, std::string_view key, std::string_view data) override {
    return change({Change::kPut, std::string(app), std::string(key), std::string(data)});
  }
  bool deleteKey(std::string_view app, std::string_view key) override {
    return change({Change::kDeleteKey, std::string(app), std::string(key), {}});
  }
  bool deleteApp(std::string_view app) override {
    return change({Change::kDeleteApp, std::string(app), {}, {}});
  }

  std::optional<std::string> keyList(std::string_view app) override {
    std::lock_guard lock(model_->m);
    const auto a = model_->now.apps.find(app);
    if (a == model_->now.apps.end() || a->second.empty()) return std::nullopt;
    std::vector<std::pair<std::uint64_t, const std::string*>> order;
    for (const auto& [name, entry] : a->second) order.emplace_back(entry.seq, &name);
    // Pairs sort by seq first, and no two entries share one, so the name pointers never decide the
    // order.
    std::sort(order.begin(), order.end());
    std::string list;
    for (const auto& [seq, name] : order) list += *name + '\0';
    return list + '\0';
  }

  std::optional<std::string> appList() override {
    std::lock_guard lock(model_->m);
    std::vector<std::pair<std::uint64_t, const std::string*>> order;
    for (const auto& [name, keys] : model_->now.apps) {
      // An application is placed by its oldest remaining key. With X holding seqs 1 and 5 and Y
      // holding 3, X comes first; once key 1 is deleted, X comes after Y.
      std::uint64_t first = UINT64_MAX;
      for (const auto& [key, entry] : keys) first = std::min(first, entry.seq);
      order.emplace_back(first, &name);
    }
    std::sort(order.begin(), order.end());
    std::string list;
    for (const auto& [seq, name] : order) list += *name + '\0';
    // With no applications this is a single NUL, whereas keyList gives nullopt for an application
    // that is not there.
    return list + '\0';
  }

  bool begin() override {
    model_->m.lock();  // held until commit or rollback
    // A full copy of the contents, so beginning an update costs time and memory in proportion to
    // the profile.
    snapshot_ = model_->now;
    changesAtBegin_ = model_->changes.size();
    inTransaction_ = true;
    return true;
  }
  bool commit() override {
    if (!inTransaction_) return false;
    inTransaction_ = false;
    // The changes were applied and recorded as they were made, so a commit only has to let other
    // threads in.
    model_->m.unlock();
    return true;
  }
  void rollback() override {
    if (!inTransaction_) return;
    model_->now = std::move(snapshot_);
    // Drops what the update recorded, or a later refresh would make the undone changes again. With
    // 3 changes at begin and 5 now, the last 2 go.
    model_->changes.resize(changesAtBegin_);
    inTransaction_ = false;
    model_->m.unlock();
  }
  bool inTransaction() const override { return inTransaction_; }
  void checkpoint() override {}  // nothing of ours is in the file

  bool handedOver() const override {
    std::string path;
    {
      std::lock_guard lock(model_->m);
      // An unchanged signature settles the question without opening the file.
      if (SignatureOf(model_->path) == model_->signature) return false;
      path = model_->path;
    }
    // Another old file in its place (a restore) is not a hand-over; ours is.
    return !LookUnlessOpenHere(path, false, [&] { return IsBinaryProfileFile(path); }) && IsProfileFile(path);
  }

 private:
  bool change(Change ch) {
    // Inside an update this thread already holds the mutex, which being recursive can be taken
    // again.
    std::lock_guard lock(model_->m);
    Apply(model_->now, ch);
    // Recorded after Apply has used it, since the move empties the strings.
    model_->changes.push_back(std::move(ch));
    return true;
  }

  std::shared_ptr<Model> model_;
  bool inTransaction_ = false;
  Contents snapshot_;
  std::size_t changesAtBegin_ = 0;
};

}  // namespace

std::unique_ptr<Store> OpenBinaryProfile(const std::string& path) {
  auto model = ModelFor(path);
  {
    std::lock_guard lock(model->m);
    // Handles refresh only here, at an open. As the Model is shared, handles opened earlier see
    // the newly read contents too.
    model->refresh();
  }
  return std::make_unique<BinaryProfile>(std::move(model));
}

bool HandedOverSince(const Store& store) { return store.handedOver(); }

}  // namespace prf
