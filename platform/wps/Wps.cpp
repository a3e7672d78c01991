#include "platform/wps/Wps.h"

#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "platform/gui/core/RunProgram.h"

namespace fs = std::filesystem;

namespace wps {

namespace {

constexpr const char* kDesktopLocation = "<WP_DESKTOP>";
constexpr const char* kSystemOpener = "/usr/bin/xdg-open";

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

fs::path DataHome() {
  if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/') return d;
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share";
  return {};
}

enum class Kind { kNone, kProgram, kFolder };
Kind KindOf(const std::string& className) {
  const std::string c = Upper(className);
  if (c == "WPPROGRAM") return Kind::kProgram;
  if (c == "WPFOLDER") return Kind::kFolder;
  return Kind::kNone;
}

// The suite writes paths with "\" in setup strings; the file layer's rule applies.
std::string LocalPath(const std::string& p) {
  std::string out = p;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// AUTOINCREMENT: a destroyed object's handle is never given to another object, so a stale
// handle cannot open the wrong program. An id is unique within its installation; an object
// without one is stored with none (NULL), so any number of them may exist. The programs of an
// older release write no installation: their objects belong to none ("") and no call of
// ours names them.
std::string ObjectsTable(const char* name) {
  return std::string("CREATE TABLE IF NOT EXISTS ") + name +
         "(handle INTEGER PRIMARY KEY AUTOINCREMENT, installation TEXT NOT NULL DEFAULT '', id TEXT,"
         " class TEXT NOT NULL, title TEXT NOT NULL, location TEXT NOT NULL, setup TEXT NOT NULL,"
         " UNIQUE(installation, id))";
}

std::mutex g_scopeMutex;
std::string g_scope;  // the installation an InstallationScope names; "" for the current directory

// One connection to the registry for one call: every program of the user shares the file, so
// nothing is cached between calls.
class Registry {
 public:
  Registry() {
    const std::string path = RegistryPath();
    if (path.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
      close();
      return;
    }
    sqlite3_busy_timeout(db_, 10000);
    if (!exec(ObjectsTable("objects").c_str()) || !(hasInstallations() || migrate())) close();
  }
  ~Registry() { close(); }
  bool ok() const { return db_ != nullptr; }

  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool exec(const std::string& sql) { return exec(sql.c_str()); }

  // Runs sql with the bound texts (and an optional trailing integer); rows go to row.
  bool run(const char* sql, const std::vector<std::string>& texts, std::optional<std::int64_t> number,
           const std::function<void(sqlite3_stmt*)>& row = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    int i = 1;
    for (const auto& t : texts) sqlite3_bind_text(st, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    if (number) sqlite3_bind_int64(st, i++, *number);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (row) row(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }

  std::optional<ObjectInfo> byHandle(HOBJECT h) {
    return one("SELECT handle, installation, id, class, title, location, setup FROM objects WHERE handle = ?", {}, h);
  }
  std::optional<ObjectInfo> byId(const std::string& installation, const std::string& id) {
    return one("SELECT handle, installation, id, class, title, location, setup FROM objects "
               "WHERE installation = ? AND id = ?",
               {installation, id}, std::nullopt);
  }
  std::vector<ObjectInfo> inside(const std::string& installation, const std::string& folderId) {
    std::vector<ObjectInfo> out;
    run("SELECT handle, installation, id, class, title, location, setup FROM objects "
        "WHERE installation = ? AND location = ?",
        {installation, folderId}, std::nullopt, [&](sqlite3_stmt* st) { out.push_back(read(st)); });
    return out;
  }
  std::int64_t lastRow() { return sqlite3_last_insert_rowid(db_); }

 private:
  static std::string col(sqlite3_stmt* st, int i) {
    const auto* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
  }
  static ObjectInfo read(sqlite3_stmt* st) {
    ObjectInfo o;
    o.handle = static_cast<HOBJECT>(sqlite3_column_int64(st, 0));
    o.installation = col(st, 1);
    o.id = col(st, 2);
    o.className = col(st, 3);
    o.title = col(st, 4);
    o.location = col(st, 5);
    o.setup = ParseSetup(col(st, 6));
    return o;
  }
  bool hasInstallations() {
    bool found = false;
    run("SELECT name FROM pragma_table_info('objects')", {}, std::nullopt,
        [&](sqlite3_stmt* st) { found = found || col(st, 0) == "installation"; });
    return found;
  }
  bool migrate();
  std::optional<ObjectInfo> one(const char* sql, const std::vector<std::string>& texts, std::optional<std::int64_t> n) {
    std::optional<ObjectInfo> out;
    run(sql, texts, n, [&](sqlite3_stmt* st) { out = read(st); });
    return out;
  }
  void close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }
  sqlite3* db_ = nullptr;
};

// Makes a look-up and the change that depends on it one step for the other programs (two
// programs making the same object id at once). Rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Registry& reg) : reg_(reg), ok_(reg.exec("BEGIN IMMEDIATE")) {}
  ~Transaction() {
    if (ok_ && !done_) reg_.exec("ROLLBACK");
  }
  bool ok() const { return ok_; }
  bool commit() {
    done_ = true;
    return ok_ && reg_.exec("COMMIT");
  }

 private:
  Registry& reg_;
  bool ok_;
  bool done_ = false;
};

void Merge(Setup& into, const Setup& from) {
  for (const auto& [k, v] : from) {
    if (k == "OPEN" || k == "OBJECTID") continue;  // an action, and the id that stays
    auto it = std::find_if(into.begin(), into.end(), [&](const auto& kv) { return kv.first == k; });
    if (it != into.end())
      it->second = v;
    else
      into.emplace_back(k, v);
  }
}

// A text value of a desktop entry: the format's escapes for backslash and control characters.
std::string EntryValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Eight hex digits of the installation's path: the desktop entries of two installations
// never share a file name, while one installation's keep theirs from start to start.
std::string InstallationTag(const std::string& installation) {
  if (sodium_init() < 0) return "00000000";
  unsigned char digest[crypto_generichash_BYTES_MIN];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(installation.data()),
                     installation.size(), nullptr, 0);
  char hex[9];
  sodium_bin2hex(hex, sizeof hex, digest, 4);
  return hex;
}

std::string IdWord(const ObjectInfo& o) {
  std::string s;
  for (char c : o.id)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
      s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s.empty()) s = "object" + std::to_string(o.handle);
  return s;
}

std::string EntryName(const ObjectInfo& o) { return "quondar-" + InstallationTag(o.installation) + "-" + IdWord(o); }

bool IsSystemEditor(const std::string& exeName) {
  const std::string p = LocalPath(exeName);
  const auto cut = p.find_last_of('/');
  return Upper(cut == std::string::npos ? p : p.substr(cut + 1)) == "E.EXE";
}

// A file that the desktop's opener may be given: plain, not executable, not a launcher.
bool OpenableDocument(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return false;
  const std::string lower = Upper(path);
  return !(lower.size() >= 8 && lower.compare(lower.size() - 8, 8, ".DESKTOP") == 0);
}

std::string ProgramPathFor(const std::string& exeName) {
  // A full path names an installed copy (the installer's entries): the entry starts that
  // copy, not the program of the same name beside the one writing the entry.
  if (const std::string local = LocalPath(exeName); !local.empty() && local.front() == '/') return local;
  // As GuiRunProgram resolves it; for the entry also when the file is not there yet, so that
  // TryExec hides the entry until it is.
  std::string resolved = guirun::ResolveProgram(LocalPath(exeName));
  if (!resolved.empty()) return resolved;
  std::string name = LocalPath(exeName);
  if (auto cut = name.find_last_of('/'); cut != std::string::npos) name = name.substr(cut + 1);
  if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".EXE") name.resize(name.size() - 4);
  if (name.empty() || name == "." || name == "..") return {};
  return guirun::ProgramDir() + "/" + name;
}

void WriteEntry(const ObjectInfo& o) {
  const std::string path = DesktopEntryPath(o);
  if (path.empty()) return;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string title = o.title;
  std::replace(title.begin(), title.end(), '\n', ' ');
  std::string text = "[Desktop Entry]\n";
  if (KindOf(o.className) == Kind::kFolder) {
    text += "Type=Directory\nName=" + EntryValue(title) + "\n";
  } else {
    const std::string exe = SetupValue(o.setup, "EXENAME").value_or("");
    const std::string params = SetupValue(o.setup, "PARAMETERS").value_or("");
    std::string exec;
    if (IsSystemEditor(exe)) {
      exec = QuoteExecArgument(kSystemOpener);
      if (!params.empty()) exec += " " + QuoteExecArgument(LocalPath(params));
    } else {
      const std::string program = ProgramPathFor(exe);
      if (program.empty()) return;
      exec = QuoteExecArgument(program);
      for (const auto& w : guirun::SplitArguments(params)) exec += " " + QuoteExecArgument(w);
      text += "TryExec=" + EntryValue(program) + "\n";
    }
    text += "Type=Application\nVersion=1.0\nName=" + EntryValue(title) + "\nExec=" + EntryValue(exec) +
            "\nTerminal=false\n";
    if (auto dir = SetupValue(o.setup, "STARTUPDIR"); dir && !dir->empty())
      text += "Path=" + EntryValue(LocalPath(*dir)) + "\n";
  }
  if (auto icon = SetupValue(o.setup, "ICONFILE"); icon && !icon->empty())
    text += "Icon=" + EntryValue(LocalPath(*icon)) + "\n";
  if (!o.id.empty()) text += "X-Quondar-ObjectId=" + EntryValue(o.id) + "\n";
  text += "X-Quondar-Location=" + EntryValue(o.location) + "\n";
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return;
  }
  fs::rename(tmp, path, ec);
}

void RemoveEntry(const ObjectInfo& o) {
  const std::string path = DesktopEntryPath(o);
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

// The entry an older release wrote for the object, named by its id alone.
void RemoveOlderEntry(const ObjectInfo& o) {
  const std::string path = DesktopEntryPath(o);
  if (path.empty()) return;
  const fs::path older = fs::path(path).parent_path() / ("quondar-" + IdWord(o) + fs::path(path).extension().string());
  std::error_code ec;
  fs::remove(older, ec);
}

bool Open(const ObjectInfo& o, const std::optional<std::string>& parameters) {
  if (KindOf(o.className) != Kind::kProgram) return false;  // a folder has no window here
  const std::string exe = SetupValue(o.setup, "EXENAME").value_or("");
  const std::string params = parameters ? *parameters : SetupValue(o.setup, "PARAMETERS").value_or("");
  std::string dir;
  if (auto d = SetupValue(o.setup, "STARTUPDIR"); d && !d->empty()) {
    std::error_code ec;
    if (fs::is_directory(LocalPath(*d), ec)) dir = LocalPath(*d);
  }
  if (IsSystemEditor(exe)) {
    const std::string file = LocalPath(Trim(params));
    if (!OpenableDocument(file) || access(kSystemOpener, X_OK) != 0) return false;
    return guirun::SpawnDetached(kSystemOpener, {file}, dir) > 0;
  }
  const std::string program = guirun::ResolveProgram(LocalPath(exe));
  if (program.empty()) return false;
  return guirun::SpawnDetached(program, guirun::SplitArguments(params), dir) > 0;
}

void Destroy(Registry& reg, const ObjectInfo& o, int depth) {
  // Folders nest only a few deep; the bound keeps a damaged registry (a folder inside itself)
  // from recursing without end.
  if (depth < 32 && !o.id.empty() && KindOf(o.className) == Kind::kFolder)
    for (const auto& child : reg.inside(o.installation, o.id))
      if (child.handle != o.handle) Destroy(reg, child, depth + 1);
  reg.run("DELETE FROM objects WHERE handle = ?", {}, o.handle);
  RemoveEntry(o);
}

// ---- A registry of an older release ----

// The installation of an absolute directory named in a setup; "" for anything else.
std::string OwnerDirectory(const fs::path& dir) {
  return dir.is_absolute() ? InstallationOf(dir.string()) : std::string();
}

// The installation an older object's setup names: its start-up directory (the programs and
// the accounts), the directory of the file the editor opens (the texts, the error log), the
// folder above its icon's "Icons" (the folders); "" when it names none.
std::string SetupOwner(const Setup& setup) {
  if (auto dir = SetupValue(setup, "STARTUPDIR"); dir && !Trim(*dir).empty())
    return OwnerDirectory(LocalPath(Trim(*dir)));
  if (auto file = SetupValue(setup, "PARAMETERS");
      file && IsSystemEditor(SetupValue(setup, "EXENAME").value_or("")) && !Trim(*file).empty())
    return OwnerDirectory(fs::path(LocalPath(Trim(*file))).parent_path());
  if (auto icon = SetupValue(setup, "ICONFILE"); icon && !icon->empty()) {
    const fs::path icons = fs::path(LocalPath(*icon)).parent_path();
    if (Upper(icons.filename().string()) == "ICONS") return OwnerDirectory(icons.parent_path());
  }
  return {};
}

// Each object goes to the installation its setup names, else to that of the folder it lies in
// (a few folders deep).
void AssignOwners(std::vector<ObjectInfo>& objects) {
  for (auto& o : objects) o.installation = SetupOwner(o.setup);
  for (int depth = 0; depth < 4; ++depth)
    for (auto& o : objects) {
      if (!o.installation.empty()) continue;
      for (const auto& folder : objects)
        if (&folder != &o && !folder.id.empty() && folder.id == o.location && !folder.installation.empty()) {
          o.installation = folder.installation;
          break;
        }
    }
}

bool Registry::migrate() {
  Transaction tx(*this);
  if (!tx.ok()) return false;
  if (hasInstallations()) return tx.commit();  // another program was first
  std::vector<ObjectInfo> objects;
  if (!run("SELECT handle, '', id, class, title, location, setup FROM objects", {}, std::nullopt,
           [&](sqlite3_stmt* st) { objects.push_back(read(st)); }))
    return false;
  std::int64_t sequence = 0;
  run("SELECT seq FROM sqlite_sequence WHERE name = 'objects'", {}, std::nullopt,
      [&](sqlite3_stmt* st) { sequence = sqlite3_column_int64(st, 0); });
  AssignOwners(objects);
  if (!exec(ObjectsTable("objects_owned"))) return false;
  for (const auto& o : objects)
    if (!run("INSERT INTO objects_owned(installation, id, class, title, location, setup, handle) "
             "VALUES(?, NULLIF(?, ''), ?, ?, ?, ?, ?)",
             {o.installation, o.id, o.className, o.title, o.location, FormatSetup(o.setup)}, o.handle))
      return false;
  // The new table takes the old one's name and its highest handle ever given.
  if (!exec("DROP TABLE objects") || !exec("ALTER TABLE objects_owned RENAME TO objects") ||
      !run("DELETE FROM sqlite_sequence WHERE name = 'objects' AND seq < ?", {}, sequence) ||
      !run("INSERT INTO sqlite_sequence(name, seq) SELECT 'objects', ? "
           "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'objects')",
           {}, sequence) ||
      !tx.commit())
    return false;
  for (const auto& o : objects) {
    RemoveOlderEntry(o);
    if (!o.installation.empty()) WriteEntry(o);
  }
  return true;
}

}  // namespace

Setup ParseSetup(const std::string& setup) {
  Setup out;
  std::size_t pos = 0;
  while (pos <= setup.size()) {
    auto end = setup.find(';', pos);
    if (end == std::string::npos) end = setup.size();
    const std::string part = setup.substr(pos, end - pos);
    pos = end + 1;
    const auto eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Upper(Trim(part.substr(0, eq)));
    if (key.empty()) continue;
    std::string value = part.substr(eq + 1);
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& kv) { return kv.first == key; });
    if (it != out.end())
      it->second = std::move(value);  // the last one counts
    else
      out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

std::string FormatSetup(const Setup& setup) {
  std::string out;
  for (const auto& [k, v] : setup) out += k + "=" + v + ";";
  return out;
}

std::optional<std::string> SetupValue(const Setup& setup, const std::string& key) {
  for (const auto& [k, v] : setup)
    if (k == key) return v;
  return std::nullopt;
}

std::string InstallationOf(const std::string& directory) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(directory, ec), ec);
  if (ec) p = fs::absolute(directory, ec).lexically_normal();
  std::string out = p.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string Installation() {
  {
    std::lock_guard lock(g_scopeMutex);
    if (!g_scope.empty()) return g_scope;
  }
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? std::string() : InstallationOf(here.string());
}

InstallationScope::InstallationScope(const std::string& directory) {
  const std::string named = InstallationOf(directory);
  std::lock_guard lock(g_scopeMutex);
  previous_ = g_scope;
  g_scope = named;
}

InstallationScope::~InstallationScope() {
  std::lock_guard lock(g_scopeMutex);
  g_scope = previous_;
}

std::optional<ObjectInfo> QueryObjectInfo(HOBJECT object) {
  Registry reg;
  if (!reg.ok() || object == 0) return std::nullopt;
  return reg.byHandle(object);
}

std::string RegistryPath() {
  const fs::path home = DataHome();
  if (home.empty()) return {};
  return (home / "quondar" / "objects.db").string();
}

std::string DesktopEntryPath(const ObjectInfo& object) {
  const fs::path home = DataHome();
  if (home.empty()) return {};
  switch (KindOf(object.className)) {
    case Kind::kProgram: return (home / "applications" / (EntryName(object) + ".desktop")).string();
    case Kind::kFolder: return (home / "desktop-directories" / (EntryName(object) + ".directory")).string();
    case Kind::kNone: break;
  }
  return {};
}

std::string QuoteExecArgument(const std::string& argument) {
  // Field codes first: a literal "%" is written "%%".
  std::string a;
  for (char c : argument) {
    a += c;
    if (c == '%') a += '%';
  }
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  if (!a.empty() && a.find_first_of(reserved) == std::string::npos) return a;
  std::string q = "\"";
  for (char c : a) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace wps

HOBJECT WinQueryObject(const String& objectId) {
  wps::Registry reg;
  if (!reg.ok() || objectId.IsEmpty()) return 0;
  auto o = reg.byId(wps::Installation(), objectId.str());
  return o ? o->handle : 0;
}

bool WinSetObjectData(HOBJECT object, const String& setup) {
  wps::Registry reg;
  if (!reg.ok() || object == 0) return false;
  auto o = reg.byHandle(object);
  if (!o) return false;
  wps::Setup keys = wps::ParseSetup(setup.str());
  const auto open = wps::SetupValue(keys, "OPEN");
  std::optional<std::string> parameters;
  if (open) {
    // Parameters handed with an open are for that start only: a one-off start-up switch must
    // not become what the user's own click on the object starts with.
    parameters = wps::SetupValue(keys, "PARAMETERS");
    std::erase_if(keys, [](const auto& kv) { return kv.first == "PARAMETERS"; });
  }
  bool changed = false;
  for (const auto& kv : keys) changed = changed || (kv.first != "OPEN" && kv.first != "OBJECTID");
  if (changed) {
    wps::Transaction tx(reg);
    if (!tx.ok()) return false;
    o = reg.byHandle(object);  // as it is now, inside the transaction
    if (!o) return false;
    wps::Merge(o->setup, keys);
    if (!reg.run("UPDATE objects SET setup = ? WHERE handle = ?", {wps::FormatSetup(o->setup)}, o->handle) ||
        !tx.commit())
      return false;
    wps::WriteEntry(*o);
  }
  if (!open) return true;
  if (wps::Upper(wps::Trim(*open)) != "DEFAULT") return false;
  return wps::Open(*o, parameters);
}

HOBJECT WinCreateObject(const String& className, const String& title, const String& setup,
                        const String& location, ULONG flags) {
  if (wps::KindOf(className.str()) == wps::Kind::kNone) return 0;
  wps::Registry reg;
  if (!reg.ok()) return 0;
  const std::string installation = wps::Installation();
  if (installation.empty()) return 0;
  wps::Transaction tx(reg);
  if (!tx.ok()) return 0;
  const std::string where = location.IsEmpty() ? std::string(wps::kDesktopLocation) : location.str();
  if (where != wps::kDesktopLocation) {
    auto folder = reg.byId(installation, where);
    if (!folder || wps::KindOf(folder->className) != wps::Kind::kFolder) return 0;
  }
  wps::Setup keys = wps::ParseSetup(setup.str());
  std::erase_if(keys, [](const auto& kv) { return kv.first == "OPEN"; });  // creating opens nothing
  const std::string id = wps::Trim(wps::SetupValue(keys, "OBJECTID").value_or(""));
  std::optional<wps::ObjectInfo> existing;
  if (!id.empty()) existing = reg.byId(installation, id);

  wps::ObjectInfo o;
  if (existing) {
    if (flags == CO_REPLACEIFEXISTS) {
      // Same handle, so that handles other programs hold stay good; a folder keeps its contents.
      if (where == existing->id) return 0;  // not inside itself
      o = *existing;
      wps::RemoveEntry(o);
      o.className = className.str();
      o.title = title.str();
      o.location = where;
      o.setup = keys;
    } else if (flags == CO_UPDATEIFEXISTS) {
      o = *existing;
      wps::Merge(o.setup, keys);
    } else {
      return 0;
    }
    if (!reg.run("UPDATE objects SET class = ?, title = ?, location = ?, setup = ? WHERE handle = ?",
                 {o.className, o.title, o.location, wps::FormatSetup(o.setup)}, o.handle))
      return 0;
  } else {
    o.installation = installation;
    o.id = id;
    o.className = className.str();
    o.title = title.str();
    o.location = where;
    o.setup = keys;
    if (!reg.run("INSERT INTO objects(installation, id, class, title, location, setup) "
                 "VALUES(?, NULLIF(?, ''), ?, ?, ?, ?)",
                 {installation, id, o.className, o.title, o.location, wps::FormatSetup(o.setup)}, std::nullopt))
      return 0;
    o.handle = static_cast<HOBJECT>(reg.lastRow());
  }
  if (!tx.commit()) return 0;
  wps::WriteEntry(o);
  return o.handle;
}

bool WinDestroyObject(HOBJECT object) {
  wps::Registry reg;
  if (!reg.ok() || object == 0) return false;
  wps::Transaction tx(reg);
  if (!tx.ok()) return false;
  auto o = reg.byHandle(object);
  if (!o) return false;
  wps::Destroy(reg, *o, 0);
  return tx.commit();
}
