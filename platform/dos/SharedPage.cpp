/*
 * Maps the first page of a file as shared memory and locks single bytes of that file through
 * fcntl. The descriptor stays open beside the mapping because the locks belong to it and end when
 * it is closed. Locking needs an earlier successful open.
 */
#include "platform/dos/SharedPage.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/dos/File.h"

namespace dos {

namespace {

int OfdLock(int fd, short type, std::uint64_t offset) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  // Open-file-description locks require l_pid to be 0, which the empty initialiser provides.
  // EACCES is folded into EAGAIN so that lock has one value to retry on.
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    return errno == EACCES ? EAGAIN : errno;
  }
  return 0;
}

}  // namespace

int SharedPage::open(const std::string& path) {
  std::string native = NativePath(path);
  int fd;
  do {
    fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 ||
      (static_cast<std::size_t>(st.st_size) < kSize && ::ftruncate(fd, kSize) != 0)) {
    int err = errno;
    ::close(fd);
    return err;
  }
  void* p = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    int err = errno;
    ::close(fd);
    return err;
  }
  fd_ = fd;
  base_ = static_cast<std::byte*>(p);
  return 0;
}

SharedPage::~SharedPage() {
  if (base_) ::munmap(base_, kSize);
  if (fd_ >= 0) ::close(fd_);
}

int SharedPage::tryLock(std::uint64_t offset) { return OfdLock(fd_, F_WRLCK, offset); }

int SharedPage::lock(std::uint64_t offset, int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    int rc = tryLock(offset);
    if (rc != EAGAIN || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(pause);
    // The pauses double from 20 microseconds up to 2560 and then stay there.
    if (pause < std::chrono::milliseconds(2)) pause *= 2;
  }
}

int SharedPage::unlock(std::uint64_t offset) { return OfdLock(fd_, F_UNLCK, offset); }

}  // namespace dos
