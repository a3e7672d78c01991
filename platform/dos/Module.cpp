#include "platform/dos/Module.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct LoadedModule {
  std::string path;
  std::vector<std::byte> image;
  std::vector<dos::module::Entry> directory;  // sorted by type, then id
  std::uint32_t loads = 0;
};

// Process-wide table of loaded modules; the mutex guards both maps and the load counts.
// A module's image is never changed once loaded, so spans into it stay valid unlocked.
struct ModuleTable {
  std::mutex mutex;
  std::map<HMODULE, std::unique_ptr<LoadedModule>> byHandle;
  std::map<std::string, HMODULE> byPath;
  // Numbered from a range of their own, so that they never meet the window layer's
  // handles of the libraries' registered templates, which start low.
  HMODULE next = kFirstHandle;
  static constexpr HMODULE kFirstHandle = 0x00010000;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // never destroyed: threads may outlive exit
  return *table;
}

// The full path of a module name, or an error when it does not name a file directly in
// the current directory.
APIRET ResolveName(const char* moduleName, fs::path& full) {
  if (moduleName == nullptr || *moduleName == '\0') return dos::kInvalidName;
  std::string name(moduleName);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return dos::kPathNotFound;
  fs::path p = fs::path(name).lexically_normal();  // ".\\qd_str.dll" is the plain name
  fs::path file = p.filename();
  if (file.empty() || file == "." || file == "..") return dos::kInvalidName;
  if (p.is_absolute()) {
    fs::path dir = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) return dos::kPathNotFound;
    fs::path here = fs::weakly_canonical(cwd, ec);
    if (ec || dir != here) return dos::kInvalidName;
  } else if (p.has_parent_path()) {
    return dos::kInvalidName;
  }
  full = cwd / file;
  return dos::kNoError;
}

APIRET ReadWholeFile(const fs::path& path, std::vector<std::byte>& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case ENOENT: return dos::kFileNotFound;
      case ENOTDIR: return dos::kPathNotFound;
      case EACCES:
      case EPERM: return dos::kAccessDenied;
      default: return dos::kBadFormat;
    }
  }
  struct stat st {};
  APIRET rc = dos::kNoError;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    rc = S_ISDIR(st.st_mode) ? dos::kAccessDenied : dos::kBadFormat;
  } else if (static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::uint32_t>::max()) {
    rc = dos::kBadFormat;  // the format cannot describe it
  } else {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    out.resize(done);  // a file cut while we read fails the size check of the format
  }
  ::close(fd);
  return rc;
}

void CopyFailName(char* failName, std::uint32_t failNameLength, const fs::path& name) {
  if (failName == nullptr || failNameLength == 0) return;
  std::string text = name.filename().string();
  std::size_t n = std::min<std::size_t>(text.size(), failNameLength - 1);
  std::memcpy(failName, text.data(), n);
  failName[n] = '\0';
}

// Finds a resource of a loaded module; the caller holds no lock afterwards, which is safe
// because the module's image lives until its last free.
std::optional<std::span<const std::byte>> Find(HMODULE module, std::uint16_t type, std::uint32_t id) {
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.byHandle.find(module);
  if (it == t.byHandle.end()) return std::nullopt;
  const LoadedModule& m = *it->second;
  auto e = std::lower_bound(m.directory.begin(), m.directory.end(), std::pair{type, id},
                            [](const dos::module::Entry& a, const std::pair<std::uint16_t, std::uint32_t>& k) {
                              return a.type != k.first ? a.type < k.first : a.id < k.second;
                            });
  if (e == m.directory.end() || e->type != type || e->id != id) return std::nullopt;
  return std::span<const std::byte>(m.image).subspan(e->offset, e->length);
}

}  // namespace

APIRET DosLoadModule(char* failName, std::uint32_t failNameLength, const char* moduleName,
                     HMODULE* module) {
  if (module == nullptr) return dos::kInvalidParameter;
  *module = 0;
  fs::path full;
  APIRET rc = ResolveName(moduleName, full);
  if (rc != dos::kNoError) {
    CopyFailName(failName, failNameLength, moduleName ? fs::path(moduleName) : fs::path());
    return rc;
  }
  ModuleTable& t = Table();
  {
    std::lock_guard lock(t.mutex);
    auto it = t.byPath.find(full.string());
    if (it != t.byPath.end()) {
      ++t.byHandle.at(it->second)->loads;
      *module = it->second;
      return dos::kNoError;
    }
  }
  // Read and check outside the lock: other threads' lookups need not wait for the disk.
  auto loaded = std::make_unique<LoadedModule>();
  loaded->path = full.string();
  rc = ReadWholeFile(full, loaded->image);
  if (rc == dos::kNoError) {
    auto dir = dos::module::DecodeModule(loaded->image);
    if (dir)
      loaded->directory = std::move(*dir);
    else
      rc = dos::kBadFormat;
  }
  if (rc != dos::kNoError) {
    CopyFailName(failName, failNameLength, full);
    return rc;
  }
  std::lock_guard lock(t.mutex);
  auto it = t.byPath.find(loaded->path);
  if (it != t.byPath.end()) {  // another thread loaded it meanwhile: share that one
    ++t.byHandle.at(it->second)->loads;
    *module = it->second;
    return dos::kNoError;
  }
  HMODULE h = t.next++;
  if (t.next == 0) t.next = ModuleTable::kFirstHandle;
  loaded->loads = 1;
  t.byPath.emplace(loaded->path, h);
  t.byHandle.emplace(h, std::move(loaded));
  *module = h;
  return dos::kNoError;
}

APIRET DosLoadModule(const std::string& moduleName, HMODULE* module) {
  return DosLoadModule(nullptr, 0, moduleName.c_str(), module);
}

APIRET DosFreeModule(HMODULE module) {
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.byHandle.find(module);
  if (it == t.byHandle.end()) return dos::kInvalidHandle;
  if (--it->second->loads == 0) {
    t.byPath.erase(it->second->path);
    t.byHandle.erase(it);
  }
  return dos::kNoError;
}

std::optional<std::span<const std::byte>> DosQueryResource(HMODULE module, std::uint16_t type,
                                                           std::uint32_t id) {
  return Find(module, type, id);
}

std::int32_t WinLoadString(HMODULE module, std::uint32_t id, std::int32_t bufferLength, char* buffer) {
  if (buffer == nullptr || bufferLength < 1) return 0;
  auto text = Find(module, dos::RT_STRING, id);
  if (!text) return 0;
  std::size_t n = std::min<std::size_t>(text->size(), static_cast<std::size_t>(bufferLength) - 1);
  // Never end inside a UTF-8 sequence: step back over continuation bytes of a cut character.
  if (n < text->size())
    while (n > 0 && (std::to_integer<unsigned>((*text)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return static_cast<std::int32_t>(n);
}

std::int32_t WinLoadString(std::uint32_t /*hab*/, HMODULE module, std::uint32_t id,
                           std::int32_t bufferLength, char* buffer) {
  return WinLoadString(module, id, bufferLength, buffer);
}

namespace dos {

std::optional<std::string> QueryString(HMODULE module, std::uint32_t id) {
  auto bytes = Find(module, RT_STRING, id);
  if (!bytes) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

std::optional<std::vector<MenuItem>> QueryMenu(HMODULE module, std::uint32_t id) {
  auto bytes = Find(module, RT_MENU, id);
  if (!bytes) return std::nullopt;
  return module::DecodeMenu(*bytes);
}

std::optional<std::span<const std::byte>> QueryPointer(HMODULE module, std::uint32_t id) {
  return Find(module, RT_POINTER, id);
}

std::optional<std::span<const std::byte>> QueryBitmap(HMODULE module, std::uint32_t id) {
  return Find(module, RT_BITMAP, id);
}

}  // namespace dos
