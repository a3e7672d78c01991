// The handle layer of the profiles: numbers for open files, one lock per handle, the
// user profile opened on first use, and the window system's call shapes over ProfileFile.
#include "platform/prf/Prf.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/FaultCount.h"
#include "platform/prf/BinaryProfile.h"
#include "platform/prf/HeldProfile.h"
#include "platform/prf/National.h"
#include "platform/prf/ProfileFile.h"

namespace {

struct Handle {
  // Recursive: the thread that began an update keeps it locked until the update ends, and
  // makes its own calls meanwhile.
  std::recursive_mutex m;
  std::unique_ptr<prf::Store> file;  // null once closed
  std::string path;                        // the file as opened, made absolute
  int depth = 0;                           // open PrfBeginUpdate calls
  bool rollbackAsked = false;              // some PrfEndUpdate of the nest said no
};

struct Table {
  std::mutex m;
  std::unordered_map<HINI, std::shared_ptr<Handle>> open;
  HINI next = 1;
  std::shared_ptr<Handle> user;  // HINI_USERPROFILE and HINI_SYSTEMPROFILE, once opened
};

void checkpointAtExit();

// Never destroyed: a program's own static destructors may still close or read profiles.
Table& table() {
  static Table* t = [] {
    std::atexit(checkpointAtExit);
    return new Table;
  }();
  return *t;
}

// Handles still open at exit keep working, but their files are brought up to date with
// the log first, so that a copy of the bare file taken later misses nothing. A handle that
// another thread is using is skipped rather than waited for.
void checkpointAtExit() {
  Table& t = table();
  std::unique_lock lock(t.m, std::try_to_lock);
  if (!lock) return;
  std::vector<std::shared_ptr<Handle>> all;
  for (const auto& [id, h] : t.open) all.push_back(h);
  if (t.user) all.push_back(t.user);
  lock.unlock();
  for (const auto& h : all) {
    std::unique_lock hl(h->m, std::try_to_lock);
    if (hl && h->file && h->depth == 0) h->file->checkpoint();
  }
}

std::string userProfilePath() {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string h = home && *home ? home : "";
    if (h.empty()) {
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
    }
    if (h.empty()) return {};
    base = std::filesystem::path(h) / ".config";
  }
  const auto dir = base / "quondar";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / "user.ini").string();
}

bool beginLocked(Handle& h) {
  if (h.depth == 0) {
    if (!h.file->begin()) return false;
    h.rollbackAsked = false;
  }
  ++h.depth;
  return true;
}

// True when the outermost end committed, or an inner end was recorded.
bool endLocked(Handle& h, bool commit) {
  if (!commit) h.rollbackAsked = true;
  if (--h.depth > 0) return true;
  if (h.rollbackAsked || !h.file->inTransaction()) {
    h.file->rollback();
    return !commit;
  }
  return h.file->commit();
}

// An update whose transaction SQLite ended after an error (disk full): further writes
// would each commit on their own, so the batch would land half done. Refuse them.
bool updateLost(Handle& h) { return h.depth > 0 && !h.file->inTransaction(); }

// The national settings follow the locale the programs start under where the user has not
// set them (prf::NationalFollow). The reading and the writes share one transaction, so two
// programs starting together agree.
constexpr const char* kNational = "PM_National";
constexpr const char* kNationalFromLocale = "PM_National_Locale";

std::optional<prf::NationalValues> nationalApp(prf::ProfileFile& f, const char* app) {
  const auto keys = f.keyList(app);
  if (!keys) return std::nullopt;
  prf::NationalValues values;
  for (std::size_t at = 0; at < keys->size() && (*keys)[at] != '\0';) {
    const std::string key(keys->c_str() + at);
    if (const auto v = f.value(app, key, 4096)) values[key] = *v;
    at += key.size() + 1;
  }
  return values;
}

void followLocale(prf::ProfileFile& f) {
  const auto writes = prf::NationalFollow(nationalApp(f, kNational), nationalApp(f, kNationalFromLocale),
                                          prf::NationalSettings(prf::EnvironmentLocaleFacts()));
  for (const prf::NationalWrite& w : writes) {
    if (w.setting) f.write(kNational, w.key, w.text);
    f.write(kNationalFromLocale, w.key, w.text);
  }
}

void fillNational(prf::ProfileFile& f) {
  if (!f.begin()) return;
  followLocale(f);
  if (!f.commit()) f.rollback();
}

std::shared_ptr<Handle> userProfile() {
  Table& t = table();
  std::lock_guard lock(t.m);
  if (t.user) return t.user;
  const std::string path = userProfilePath();
  if (path.empty()) return nullptr;
  auto file = prf::ProfileFile::open(path);
  if (!file) return nullptr;  // tried again on the next call
  fillNational(*file);
  t.user = std::make_shared<Handle>();
  t.user->file = std::move(file);
  return t.user;
}

}  // namespace

// The test support's step after every test (platform/testing finds it in each library): the
// next test's user profile is the one under its own configuration directory.
extern "C" __attribute__((visibility("default"))) void qdtest_ForgetProcessState() {
  Table& t = table();
  std::lock_guard lock(t.m);
  t.user.reset();
  prf::ForgetHeldProfiles();
}

namespace {

std::shared_ptr<Handle> resolve(HINI hini) {
  if (hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE) return userProfile();
  Table& t = table();
  std::lock_guard lock(t.m);
  const auto it = t.open.find(hini);
  return it == t.open.end() ? nullptr : it->second;
}

// A handle opened on an old binary profile that has since been handed over to one of ours
// goes on with ours: on the copy in memory its writes would last only until the program ends,
// reported stored. Inside an update begun on the copy it is refused instead.
bool followHandOver(Handle& h) {
  if (!prf::HandedOverSince(*h.file)) return true;
  if (h.depth > 0 || h.path.empty()) return false;
  auto file = prf::ProfileFile::open(h.path);
  if (!file) return false;
  h.file = std::move(file);
  return true;
}

template <class F>
BOOL withHandle(HINI hini, F&& f) {
  const auto h = resolve(hini);
  if (!h) return 0;
  std::lock_guard lock(h->m);
  if (!h->file) return 0;  // closed by another thread meanwhile
  if (!followHandOver(*h)) return 0;
  return f(*h) ? 1 : 0;
}

// Names must be texts of at least one byte: an empty name would end a name list early.
bool validName(const char* name) { return name && *name; }

// Copies at most room bytes of bytes into buffer.
ULONG copyOut(const std::string& bytes, void* buffer, ULONG room) {
  const ULONG n = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), room));
  if (n) std::memcpy(buffer, bytes.data(), n);
  return n;
}


// Profiles of the old releases are OS/2 binary files: they are read in place and never
// written, so the user's only copy stays as it was; everything else must be one of ours.
std::unique_ptr<prf::Store> OpenStore(const std::string& path, bool create) {
  if (auto held = prf::OpenHeld(path)) return held;
  // A file a connection of this process has open is one of ours, and is not opened to look.
  if (prf::LookUnlessOpenHere(path, false, [&] { return prf::IsBinaryProfileFile(path); }))
    return prf::OpenBinaryProfile(path);
  if (!create) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return prf::OpenBinaryProfile(path);
  }
  return prf::ProfileFile::open(path);
}

HINI OpenHandle(const char* fileName, bool create) {
  if (!fileName || !*fileName) return 0;
  std::string path(fileName);
  std::replace(path.begin(), path.end(), '\\', '/');
  auto file = OpenStore(path, create);
  if (!file) return 0;
  auto h = std::make_shared<Handle>();
  h->file = std::move(file);
  std::error_code ec;
  h->path = std::filesystem::absolute(path, ec).string();
  Table& t = table();
  std::lock_guard lock(t.m);
  // Numbers are not reused, so a stale handle never reaches another file.
  HINI id = t.next++;
  while (id == 0 || id == HINI_USERPROFILE || id == HINI_SYSTEMPROFILE || t.open.count(id))
    id = t.next++;
  t.open.emplace(id, std::move(h));
  return id;
}

}  // namespace

HINI PrfOpenProfile(const char* fileName) { return OpenHandle(fileName, true); }

HINI PrfOpenProfileNoCreate(const char* fileName) { return OpenHandle(fileName, false); }

BOOL PrfProfileUnreadable(const char* fileName) {
  std::string path = fileName ? std::string(fileName) : userProfilePath();
  std::replace(path.begin(), path.end(), '\\', '/');
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return 0;
  if (!fileName) return userProfile() ? 0 : 1;
  return OpenStore(path, false) ? 0 : 1;
}

std::string PrfUserProfileFile() { return userProfilePath(); }

BOOL PrfScratchProfile(HINI hini) {
  return withHandle(hini, [&](Handle& h) { return h.depth == 0 && h.file->scratch(); });
}

BOOL PrfHoldProfile(HINI hini) {
  return withHandle(hini, [&](Handle& h) {
    if (h.depth != 0) return false;
    if (prf::IsHeld(*h.file)) return true;
    // Another connection here would go on reading the file; an old binary profile already
    // lives in memory.
    auto* file = dynamic_cast<prf::ProfileFile*>(h.file.get());
    if (!file || !file->aloneHere() || h.path.empty()) return false;
    auto contents = prf::ReadAll(*file);
    if (!contents) return false;
    const auto id = file->fileId();
    h.file.reset();  // the connection ends: the file is left as it is now
    h.file = prf::Hold(h.path, id, std::move(contents));
    return true;
  });
}

BOOL PrfProfileIntact(HINI hini) {
  return withHandle(hini, [&](Handle& h) { return h.file->intact(); });
}

BOOL PrfCloseProfile(HINI hini) {
  if (hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE) return 0;
  std::shared_ptr<Handle> h;
  {
    Table& t = table();
    std::lock_guard lock(t.m);
    const auto it = t.open.find(hini);
    if (it == t.open.end()) return 0;
    h = std::move(it->second);
    t.open.erase(it);
  }
  // Waits for another thread's open update to end; this thread's own is rolled back.
  h->m.lock();
  if (h->depth > 0) h->file->rollback();
  const int held = h->depth;
  h->depth = 0;
  h->file.reset();
  for (int i = 0; i < held; ++i) h->m.unlock();
  h->m.unlock();
  return 1;
}

BOOL PrfQueryProfileSize(HINI hini, const char* app, const char* key, ULONG* size) {
  if (!size) return 0;
  *size = 0;
  if (app && !*app) return 0;
  if (app && key && !*key) return 0;
  return withHandle(hini, [&](Handle& h) {
    if (!app) {
      const auto list = h.file->appList();
      if (list) *size = static_cast<ULONG>(list->size());
      return list.has_value();
    }
    if (!key) {
      const auto list = h.file->keyList(app);
      if (list) *size = static_cast<ULONG>(list->size());
      return list.has_value();
    }
    const auto n = h.file->valueSize(app, key);
    if (n) *size = static_cast<ULONG>(*n);
    return n.has_value();
  });
}

BOOL PrfQueryProfileData(HINI hini, const char* app, const char* key, void* buffer,
                         ULONG* size) {
  if (!size) return 0;
  const ULONG room = *size;
  *size = 0;
  if (!buffer && room) return 0;
  if (app && !*app) return 0;
  if (app && key && !*key) return 0;
  return withHandle(hini, [&](Handle& h) {
    std::optional<std::string> bytes;
    if (!app)
      bytes = h.file->appList();
    else if (!key)
      bytes = h.file->keyList(app);
    else
      bytes = h.file->value(app, key, room);
    if (!bytes) return false;
    *size = copyOut(*bytes, buffer, room);
    return true;
  });
}

BOOL PrfWriteProfileData(HINI hini, const char* app, const char* key, const void* data,
                         ULONG size) {
  if (!validName(app) || (key && !*key)) return 0;
  // A profile write counts among the process's writes for the tests that stop it at one.
  if (dos::FaultBeforeWrite() != 0) return 0;
  return withHandle(hini, [&](Handle& h) {
    if (updateLost(h)) return false;
    if (!key) return h.file->deleteApp(app);
    if (!data) return h.file->deleteKey(app, key);
    return h.file->write(app, key, std::string_view(static_cast<const char*>(data), size));
  });
}

BOOL PrfWriteProfileDataMany(HINI hini, const char* app,
                             const std::vector<std::pair<std::string, std::string>>& items) {
  return PrfWriteProfileDataMany(hini, app, std::vector<std::pair<std::string, std::string>>(items));
}

namespace {

// Values of one application: each counts among the process's writes, as it would alone;
// outside an update each is written (and committed) before the next is counted, inside one
// they go to the store together.
template <class Item, class One, class Together>
BOOL WriteMany(HINI hini, const char* app, std::vector<Item>&& items, One one, Together together) {
  std::vector<Item> taken(std::move(items));
  items.clear();
  if (!validName(app)) return 0;
  return withHandle(hini, [&](Handle& h) {
    if (updateLost(h)) return false;
    bool all = true;
    std::size_t kept = 0;  // inside an update: the values to write together, moved up in place
    for (std::size_t i = 0; i < taken.size(); ++i) {
      auto& item = taken[i];
      if (item.first.empty() || dos::FaultBeforeWrite() != 0) {
        all = false;
        continue;
      }
      if (h.depth == 0) {
        all = one(*h.file, item) && all;
        continue;
      }
      if (kept != i) taken[kept] = std::move(item);
      ++kept;
    }
    if (h.depth == 0) return all;
    taken.resize(kept);
    for (const bool done : together(*h.file, std::move(taken))) all = all && done;
    return all;
  });
}

}  // namespace

BOOL PrfWriteProfileDataMany(HINI hini, const char* app, std::vector<std::pair<std::string, std::string>>&& items) {
  using KeyValue = prf::Store::KeyValue;
  return WriteMany(
      hini, app, std::move(items), [&](prf::Store& s, const KeyValue& kv) { return s.write(app, kv.first, kv.second); },
      [&](prf::Store& s, std::vector<KeyValue>&& taken) { return s.writeManyTaken(app, std::move(taken)); });
}

BOOL PrfWriteProfileMadeMany(HINI hini, const char* app, std::vector<prf::KeyMade>&& items) {
  using KeyMade = prf::Store::KeyMade;
  return WriteMany(
      hini, app, std::move(items),
      [&](prf::Store& s, const KeyMade& km) {
        try {
          return s.write(app, km.first, km.second.Text());
        } catch (const std::bad_alloc&) {
          return false;
        }
      },
      [&](prf::Store& s, std::vector<KeyMade>&& taken) {
        try {
          return s.writeManyMade(app, std::move(taken));
        } catch (const std::bad_alloc&) {
          // The default's texts could not be made: nothing of them was written.
          return std::vector<bool>{false};
        }
      });
}

BOOL PrfWriteProfileMadeLater(HINI hini, const char* app, std::size_t count, prf::KeysMaker keys) {
  if (!validName(app)) return 0;
  bool now = false;
  const BOOL kept = withHandle(hini, [&](Handle& h) {
    if (updateLost(h)) return false;
    // Outside an update each value is its own write: they are made now, one by one.
    if (h.depth == 0) {
      now = true;
      return false;
    }
    // Each value counts among the process's writes as a write of it would.
    for (std::size_t i = 0; i < count; ++i)
      if (dos::FaultBeforeWrite() != 0) return false;
    try {
      const std::vector<bool> done = h.file->writeManyLater(app, count, std::move(keys));
      return std::all_of(done.begin(), done.end(), [](bool d) { return d; });
    } catch (const std::bad_alloc&) {
      return false;  // the values could not be made: nothing of them was written
    }
  });
  if (!now) return kept;
  try {
    return PrfWriteProfileMadeMany(hini, app, keys());
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

ULONG PrfQueryProfileString(HINI hini, const char* app, const char* key, const char* defaultText,
                            char* buffer, ULONG size) {
  if (!buffer || size == 0 || !validName(app) || !validName(key)) return 0;
  std::string text;
  bool found = false;
  const BOOL ok = withHandle(hini, [&](Handle& h) {
    const auto v = h.file->value(app, key, UINT64_MAX);
    if (v) {
      text = v->substr(0, v->find('\0'));
      found = true;
    }
    return true;
  });
  if (!ok) return 0;
  if (!found) text = defaultText ? defaultText : "";
  const ULONG n = copyOut(text, buffer, size - 1);
  buffer[n] = '\0';
  return n + 1;
}

BOOL PrfWriteProfileString(HINI hini, const char* app, const char* key, const char* text) {
  if (!text || !key) return PrfWriteProfileData(hini, app, key, nullptr, 0);
  return PrfWriteProfileData(hini, app, key, text, static_cast<ULONG>(std::strlen(text) + 1));
}

BOOL PrfBeginUpdate(HINI hini) {
  const auto h = resolve(hini);
  if (!h) return 0;
  h->m.lock();  // held until the matching PrfEndUpdate
  if (!h->file || !followHandOver(*h) || !beginLocked(*h)) {
    h->m.unlock();
    return 0;
  }
  return 1;
}

BOOL PrfEndUpdate(HINI hini, bool commit) {
  const auto h = resolve(hini);
  if (!h) return 0;
  // Only the thread that began the update can hold the lock while the depth is above 0.
  if (!h->m.try_lock()) return 0;
  if (!h->file || h->depth == 0) {
    h->m.unlock();
    return 0;
  }
  const bool ok = endLocked(*h, commit);
  h->m.unlock();  // this call's
  h->m.unlock();  // the matching PrfBeginUpdate's
  return ok ? 1 : 0;
}

BOOL PrfUpdateProfileData(HINI hini, const char* app, const char* key, const PrfChangeFn& change) {
  if (!validName(app) || !validName(key) || !change) return 0;
  if (dos::FaultBeforeWrite() != 0) return 0;
  return withHandle(hini, [&](Handle& h) {
    if (updateLost(h) || !beginLocked(h)) return false;
    // A change that declines, or throws, has written nothing: the transaction may still
    // commit, which keeps an enclosing update of the caller's intact.
    bool changed = false, written = false, readFailed = false;
    try {
      const auto current = h.file->value(app, key, UINT64_MAX, &readFailed);
      std::string value = current.value_or(std::string());
      if (!readFailed && change(value, current.has_value())) {
        changed = true;
        written = h.file->write(app, key, value);
      }
    } catch (...) {
      changed = false;
    }
    const bool ended = endLocked(h, !changed || written);
    return changed && written && ended;
  });
}
