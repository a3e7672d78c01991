#pragma once
// Raw files of the control program: read-write binary opens with share modes, positioned
// transfers, length and truncation, and exclusive byte-range locks that belong to one open.
//
// Every call returns 0 or an errno value (ENOENT, EACCES, EMFILE, EAGAIN ...); the callers map
// them to their own codes.
//
// Share modes and locks are open-file-description locks (F_OFD_SETLK): they belong to one open,
// so two opens of one file in one process conflict just as two processes do, and closing one
// descriptor never drops the locks of another open. A share mode is a lock on one sentinel byte
// far beyond any record (kShareSentinel): shared opens hold it for reading, an exclusive open
// for writing, so an exclusive open refuses and is refused by every other open of this layer.
// The same byte tells whether a file is open elsewhere (unlinking an open file succeeds on
// Linux, so deleting must ask first).
//
// Paths may be written with "\" as the separator; they are turned into "/".
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace dos {

enum class Share { kShared, kExclusive };

// Beyond 2^31: record and node locks stay below 2^31 bytes.
inline constexpr std::uint64_t kShareSentinel = 0x100000000ull;

class File {
 public:
  // Opens an existing file for reading and writing. ENOENT when it is missing, EACCES when its
  // share mode refuses this open.
  static int Open(const std::string& path, Share share, std::unique_ptr<File>* out);
  // Creates a missing file holding exactly `initial`, which appears under its name in one step
  // (made under a scratch name and linked into place), so no other open ever sees it empty or
  // half written. EEXIST when the name exists already.
  static int Create(const std::string& path, Share share, std::span<const std::byte> initial,
                    std::unique_ptr<File>* out);

  ~File();  // closes; the locks of this open go with it
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Transfers of `data.size()` bytes at `offset`; `*done` receives the bytes moved, which is
  // less than asked at the end of the file (read) or when the disk is full (write).
  int read(std::uint64_t offset, std::span<std::byte> data, std::size_t* done);
  int write(std::uint64_t offset, std::span<const std::byte> data, std::size_t* done);
  int length(std::uint64_t* out) const;
  int truncate(std::uint64_t length);

  // Exclusive, non-blocking lock of [offset, offset + length): EAGAIN when another open holds
  // any part of it. Locking a range this open already holds succeeds and counts; the range is
  // released when it has been unlocked as many times as it was locked.
  int lock(std::uint64_t offset, std::uint64_t length);
  // ENOLCK when this open does not hold exactly that range (the system never fails an unlock).
  int unlock(std::uint64_t offset, std::uint64_t length);
  int heldCount(std::uint64_t offset, std::uint64_t length) const;  // 0 when not held

  // One lock over a run of ranges this open is about to lock one by one (the slots a change
  // appends to a data file): while it is held, a lock or unlock of a range wholly inside it
  // is counted as above but makes no system call (the refusal hook is still asked), since the
  // system holds the whole run for this open already. Its release gives back what no range
  // of this open still holds. EAGAIN when another open holds any part of it; one run at a time.
  int lockRun(std::uint64_t offset, std::uint64_t length);
  void unlockRun();
  bool runCovers(std::uint64_t offset, std::uint64_t length) const {
    return runLength_ != 0 && offset >= runOffset_ && length <= runLength_ && offset - runOffset_ <= runLength_ - length;
  }

  // 1 when another open (of this or another process) has the file open, 0 when not, or a
  // negative errno.
  int openElsewhere() const;

  // Overwrites through a shared mapping of the file: a write that lands wholly on bytes the
  // file already holds (below its length and its first hole, so it needs no new space) is a
  // copy into the mapping instead of a system call; every other write is a system call as
  // before. Other opens see the bytes at once, as after a write. `span` is the most of the
  // file mapped. With `sizeLimit`, the process's file size limit is asked before each mapped
  // write (a write past it goes to the system, which refuses it as it always did); without,
  // a write over bytes the file holds succeeds whatever that limit says. The file is mapped
  // at the first write (when the mapping fails, writes stay system calls); 0.
  int mapOverwrites(std::uint64_t span, bool sizeLimit);
  // Another open may have cut the file: its length is asked again before the next mapped write.
  void lengthMayHaveChanged() { relearn_ = true; }

  int descriptor() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  void learnLength();
  void mapNow();
  int fd_;
  std::string path_;
  std::byte* map_ = nullptr;
  std::uint64_t mapSpan_ = 0;
  std::uint64_t mapWanted_ = 0;  // the span to map at the first write
  std::uint64_t overwritable_ = 0;  // bytes from the start that a mapped write may change
  bool relearn_ = false;
  bool sizeLimit_ = false;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> held_;  // (offset, length) -> count
  std::uint64_t runOffset_ = 0, runLength_ = 0;  // the run held (lockRun), none when 0 long
};

// The native form of a path: "\" becomes "/".
std::string NativePath(const std::string& path);

// Whether any open of this layer has the file open: 1 yes, 0 no (also when it is missing),
// or a negative errno when it cannot be asked.
int FileOpenElsewhere(const std::string& path);

// Raises the limit of open files to at least `atLeast`; never lowers it.
int RaiseOpenFileLimit(unsigned atLeast);

}  // namespace dos
