#include "platform/dos/File.h"

#include "platform/dos/FaultCount.h"
#include "platform/dos/FaultRate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

int OfdLock(int fd, short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    // The system says EACCES or EAGAIN for a range held elsewhere; callers see one value.
    return errno == EACCES ? EAGAIN : errno;
  }
  return 0;
}

// Is the sentinel held by another open description than the one of `fd`?
int SentinelHeldElsewhere(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(kShareSentinel);
  fl.l_len = 1;
  fl.l_pid = 0;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return -errno;
  return fl.l_type == F_UNLCK ? 0 : 1;
}

int OpenDescriptor(const std::string& native, int flags, int* fd) {
  do {
    *fd = ::open(native.c_str(), flags | O_CLOEXEC, 0666);
  } while (*fd < 0 && errno == EINTR);
  return *fd < 0 ? errno : 0;
}

// Takes the share lock; an open refused by another open's share mode gets EACCES.
int TakeShare(int fd, Share share) {
  int rc = OfdLock(fd, share == Share::kExclusive ? F_WRLCK : F_RDLCK, kShareSentinel, 1);
  return rc == EAGAIN ? EACCES : rc;
}

std::atomic<unsigned> scratchCounter{0};

}  // namespace

std::string NativePath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

int File::Open(const std::string& path, Share share, std::unique_ptr<File>* out) {
  std::string native = NativePath(path);
  int fd;
  if (int rc = OpenDescriptor(native, O_RDWR, &fd)) return rc;
  if (int rc = TakeShare(fd, share)) {
    ::close(fd);
    return rc;
  }
  out->reset(new File(fd, path));
  return 0;
}

int File::Create(const std::string& path, Share share, std::span<const std::byte> initial,
                 std::unique_ptr<File>* out) {
  std::string native = NativePath(path);
  std::string scratch = native + ".new" + std::to_string(::getpid()) + "." +
                        std::to_string(scratchCounter.fetch_add(1));
  int fd;
  bool linked = false;
  int rc = OpenDescriptor(scratch, O_RDWR | O_CREAT | O_EXCL, &fd);
  if (rc) return rc;
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(linked ? native.c_str() : scratch.c_str());
    if (linked) ::unlink(scratch.c_str());
    return code;
  };
  if ((rc = TakeShare(fd, share))) return fail(rc);
  std::size_t done = 0;
  while (done < initial.size()) {
    ssize_t n = ::pwrite(fd, initial.data() + done, initial.size() - done,
                         static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 && errno != EFBIG ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // link() refuses an existing name: the file appears whole, or not at all.
  if (::link(scratch.c_str(), native.c_str()) != 0) {
    int err = errno;
    if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS) {
      // A file system without hard links: fall back to renaming without replacing.
      if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, native.c_str(), RENAME_NOREPLACE) !=
          0)
        return fail(errno);
      out->reset(new File(fd, path));
      return 0;
    }
    return fail(err);
  }
  ::unlink(scratch.c_str());
  out->reset(new File(fd, path));
  return 0;
}

File::~File() {
  if (map_) ::munmap(map_, mapSpan_);
  if (fd_ >= 0) ::close(fd_);
}

// The mapping is made at the first write: an open that only reads (most do) neither maps
// the file nor unmaps it at its close, which stops every thread of the process to drop the
// mapping's pages from their tables.
int File::mapOverwrites(std::uint64_t span, bool sizeLimit) {
  if (map_ || span == 0) return 0;
  sizeLimit_ = sizeLimit;
  mapWanted_ = span;
  return 0;
}

void File::mapNow() {
  const std::uint64_t span = std::exchange(mapWanted_, 0);
  void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) return;  // writes stay system calls
  map_ = static_cast<std::byte*>(p);
  mapSpan_ = span;
  learnLength();
}

// The bytes that hold data from the start: up to the length, or to the first hole (a store
// into a hole would need space the disk may not have, and would not be told as a full disk).
void File::learnLength() {
  relearn_ = false;
  overwritable_ = 0;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return;
  off_t hole = ::lseek(fd_, 0, SEEK_HOLE);
  auto end = static_cast<std::uint64_t>(st.st_size);
  if (hole >= 0) end = std::min(end, static_cast<std::uint64_t>(hole));
  overwritable_ = std::min(end, mapSpan_);
}

int File::read(std::uint64_t offset, std::span<std::byte> data, std::size_t* done) {
  *done = 0;
  while (*done < data.size()) {
    ssize_t n = ::pread(fd_, data.data() + *done, data.size() - *done,
                        static_cast<off_t>(offset + *done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;  // end of file: a short transfer, told by *done
    *done += static_cast<std::size_t>(n);
  }
  return 0;
}

int File::write(std::uint64_t offset, std::span<const std::byte> data, std::size_t* done) {
  *done = 0;
  if (int rc = FaultBeforeWrite()) return rc;
  if (FaultDiskFull(fd_, offset, data.size())) return 0;  // short: disk full
  if (mapWanted_ != 0) mapNow();
  if (map_) {
    if (relearn_) learnLength();
    // The process's file size limit refuses a write past it even over bytes the file has;
    // such a write goes to the system, which tells it short. (Asked only of a write that
    // could be mapped: every other one goes to the system anyway.)
    struct rlimit rl {};
    const bool over = offset <= overwritable_ && data.size() <= overwritable_ - offset;
    const bool limited = over && sizeLimit_ && (::getrlimit(RLIMIT_FSIZE, &rl) != 0 ||
                                                (rl.rlim_cur != RLIM_INFINITY && offset + data.size() > rl.rlim_cur));
    if (over && !limited) {
      std::memcpy(map_ + offset, data.data(), data.size());
      *done = data.size();
      return 0;
    }
  }
  while (*done < data.size()) {
    ssize_t n = ::pwrite(fd_, data.data() + *done, data.size() - *done,
                         static_cast<off_t>(offset + *done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == ENOSPC || errno == EFBIG ? 0 : errno;  // short: disk full
    if (n == 0) break;
    *done += static_cast<std::size_t>(n);
  }
  // A write that carries on from the bytes held (no hole before it) lengthens what the
  // mapping may overwrite.
  if (map_ && offset <= overwritable_ && offset + *done > overwritable_)
    overwritable_ = std::min<std::uint64_t>(offset + *done, mapSpan_);
  return 0;
}

// By a seek to the end, not fstat: a file's times asked (fstat) are stamped afresh at the
// next write, an update of the inode at every write that follows a look at the length.
int File::length(std::uint64_t* out) const {
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return errno;
  *out = static_cast<std::uint64_t>(end);
  return 0;
}

int File::truncate(std::uint64_t length) {
  // Never a mapped store past the new end (it would fault), whatever the cut does.
  overwritable_ = std::min(overwritable_, length);
  relearn_ = relearn_ || map_ != nullptr;
  while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int File::lock(std::uint64_t offset, std::uint64_t length) {
  if (length == 0 || offset >= kShareSentinel || length > kShareSentinel - offset) return EINVAL;
  auto key = std::make_pair(offset, length);
  auto it = held_.find(key);
  if (it != held_.end()) {
    ++it->second;
    return 0;
  }
  if (FaultRefuseLock()) return EAGAIN;
  if (!runCovers(offset, length))
    if (int rc = OfdLock(fd_, F_WRLCK, offset, length)) return rc;
  held_[key] = 1;
  return 0;
}

int File::unlock(std::uint64_t offset, std::uint64_t length) {
  auto it = held_.find(std::make_pair(offset, length));
  if (it == held_.end()) return ENOLCK;
  if (--it->second > 0) return 0;
  held_.erase(it);
  // Inside the run the system's lock stays until the run's release gives it back.
  if (runCovers(offset, length)) return 0;
  return OfdLock(fd_, F_UNLCK, offset, length);
}

int File::lockRun(std::uint64_t offset, std::uint64_t length) {
  if (runLength_ != 0 || length == 0 || offset >= kShareSentinel || length > kShareSentinel - offset) return EINVAL;
  if (int rc = OfdLock(fd_, F_WRLCK, offset, length)) return rc;
  runOffset_ = offset;
  runLength_ = length;
  return 0;
}

void File::unlockRun() {
  if (runLength_ == 0) return;
  const std::uint64_t end = runOffset_ + runLength_;
  std::uint64_t at = runOffset_;
  runLength_ = 0;
  // The gaps between the ranges still held (in order of their starts; they may overlap).
  for (const auto& [range, count] : held_) {
    const auto [from, length] = range;
    if (from >= end) break;
    if (from + length <= at) continue;
    if (from > at) OfdLock(fd_, F_UNLCK, at, from - at);
    at = std::max(at, from + length);
  }
  if (at < end) OfdLock(fd_, F_UNLCK, at, end - at);
}

int File::heldCount(std::uint64_t offset, std::uint64_t length) const {
  auto it = held_.find(std::make_pair(offset, length));
  return it == held_.end() ? 0 : it->second;
}

int File::openElsewhere() const { return SentinelHeldElsewhere(fd_); }

int FileOpenElsewhere(const std::string& path) {
  int fd;
  if (int rc = OpenDescriptor(NativePath(path), O_RDONLY, &fd)) return rc == ENOENT ? 0 : -rc;
  int result = SentinelHeldElsewhere(fd);  // this descriptor holds no lock of its own
  ::close(fd);
  return result;
}

int RaiseOpenFileLimit(unsigned atLeast) {
  struct rlimit rl {};
  if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return errno;
  if (rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur >= atLeast) return 0;
  if (rl.rlim_cur == RLIM_INFINITY) return 0;
  rlim_t want = atLeast;
  if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < want) return EPERM;
  rl.rlim_cur = want;
  if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) return errno;
  return 0;
}

}  // namespace dos
