#include "platform/prf/HandOver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/FaultCount.h"
#include "platform/prf/BinaryProfile.h"
#include "platform/prf/Prf.h"
#include "platform/prf/ProfileFile.h"

namespace prf {

namespace {

namespace fs = std::filesystem;

// A descriptor of this step's own, closed when the step ends.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int d) : fd(d) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// On disk, not only in the page cache; counted among the process's writes, so that a test
// can fail or stop the hand-over at each of its flushes.
bool Flush(const fs::path& path) {
  if (dos::FaultBeforeWrite() != 0) return false;
  std::error_code ec;
  const bool dir = fs::is_directory(path, ec);
  Descriptor d(::open(path.c_str(), (dir ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC));
  return d.fd >= 0 && ::fsync(d.fd) == 0;
}

// The old file's bytes, from the descriptor held open on it, into a file of their own.
bool KeepBytes(int from, const fs::path& to) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return false;
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (out.fd < 0 || ::fchmod(out.fd, st.st_mode & 07777) != 0) return false;
  std::vector<char> buffer(64 * 1024);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return at == st.st_size;
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = ::write(out.fd, buffer.data() + put, static_cast<std::size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      put += w;
    }
    at += n;
  }
}

// The names of an application's key list (app nullptr: of the application list) as the
// profile layer hands them out, "a\0b\0\0", byte for byte.
std::vector<std::string> Names(HINI ini, const char* app) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(ini, app, nullptr, &size) || size == 0) return {};
  std::string list(size, '\0');
  if (!PrfQueryProfileData(ini, app, nullptr, list.data(), &size)) return {};
  list.resize(size);
  std::vector<std::string> out;
  for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Every application of from, each key with its value, into the new profile at to in from's
// order and in one update: a profile of ours lists in the order of first writes, so it then
// lists them as from does.
bool CopyEntries(HINI from, const fs::path& to) {
  const HINI made = PrfOpenProfile(to.c_str());
  if (made == 0) return false;
  bool ok = PrfBeginUpdate(made);
  const bool begun = ok;
  for (const std::string& app : ok ? Names(from, nullptr) : std::vector<std::string>{}) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& key : Names(from, app.c_str())) {
      ULONG size = 0;
      ok = ok && PrfQueryProfileSize(from, app.c_str(), key.c_str(), &size);
      std::string value(ok ? size : 0, '\0');
      ok = ok && PrfQueryProfileData(from, app.c_str(), key.c_str(), value.data(), &size) && size == value.size();
      items.emplace_back(key, std::move(value));
    }
    ok = ok && PrfWriteProfileDataMany(made, app.c_str(), items);
  }
  ok = begun && PrfEndUpdate(made, ok) && ok;
  PrfCloseProfile(made);
  return ok;
}

void RemoveMade(const fs::path& made) {
  std::error_code ec;
  for (const char* tail : {"", "-wal", "-shm", "-journal"}) fs::remove(made.string() + tail, ec);
}

// Whether the descriptor is still on the file path names: a program that handed the file
// over while this one waited has put ours in its place.
bool StillNamed(int fd, const fs::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The hand-over itself, the old file held locked through fd. A half-made profile a stopped
// hand-over left beside it is made anew.
bool Replace(int fd, const fs::path& profile) {
  const fs::path made = fs::path(profile).replace_extension(".new");
  const fs::path kept = HandedOverName(profile.string());
  RemoveMade(made);
  bool ok;
  {
    const HINI old = PrfOpenProfile(profile.c_str());
    ok = old != 0 && dos::FaultBeforeWrite() == 0 && KeepBytes(fd, kept) && CopyEntries(old, made);
    if (old != 0) PrfCloseProfile(old);
  }
  std::error_code ec;
  ok = ok && !fs::exists(made.string() + "-wal", ec) && Flush(kept) && Flush(made);
  if (!ok) {
    RemoveMade(made);
    return false;
  }
  fs::rename(made, profile, ec);
  return !ec && Flush(profile.has_parent_path() ? profile.parent_path() : fs::path("."));
}

// A descriptor on the file at path when it is an old binary profile, else -1 (*refused when
// the file is there but cannot be read). The look takes its turn with this process's profile
// connections: a descriptor of a profile of ours closed beside one would drop its locks.
int OpenIfBinary(const std::string& path, bool* refused) {
  int fd = -1;
  LookUnlessOpenHere(path, false, [&] {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      *refused = errno != ENOENT && errno != ENOTDIR;  // not there: nothing to hand over
      return false;
    }
    std::byte head[4] = {};
    const bool binary = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) && IsBinaryProfileStart(head);
    if (!binary) {
      ::close(fd);
      fd = -1;
    }
    return binary;
  });
  return fd;
}

}  // namespace

std::string HandedOverName(const std::string& path) { return fs::path(path).replace_extension(".os2").string(); }

bool HandOverProfile(const std::string& path) {
  const fs::path profile(path);
  // Another program may hand the same file over meanwhile: the old file is locked for the
  // length of a hand-over, and a program that got the lock after another's rename finds
  // ours named and leaves it. A lock on the old file itself leaves no file of its own behind.
  for (;;) {
    bool refused = false;
    Descriptor old(OpenIfBinary(path, &refused));
    if (old.fd < 0) return !refused;
    int locked;
    while ((locked = ::flock(old.fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return false;
    if (StillNamed(old.fd, profile)) return Replace(old.fd, profile);
  }
}

}  // namespace prf
