#pragma once
// One page of a small file of our own, mapped shared by every program that opens it, with
// exclusive byte-range locks (open-file-description locks, as dos::File). The indexed record
// files keep beside a set what the stored formats have no room for: which change is in
// progress and how often each file changed. Stores into the page are seen by every other
// program at once and outlive a program that dies; the file is never shortened, so the
// mapping stays valid.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

class SharedPage {
 public:
  static constexpr std::size_t kSize = 4096;

  // Opens or creates the file and maps its first page; 0 or an errno value.
  int open(const std::string& path);
  ~SharedPage();
  SharedPage() = default;
  SharedPage(const SharedPage&) = delete;
  SharedPage& operator=(const SharedPage&) = delete;

  bool isOpen() const { return base_ != nullptr; }
  std::byte* data() const { return base_; }

  // Exclusive lock of one byte of the file: 0, EAGAIN while another open holds it.
  int tryLock(std::uint64_t offset);
  // Tries again for up to `waitMs` milliseconds, pausing briefly between attempts.
  int lock(std::uint64_t offset, int waitMs);
  int unlock(std::uint64_t offset);

 private:
  int fd_ = -1;
  std::byte* base_ = nullptr;
};

}  // namespace dos
