// Passes over the keys of an index that leave the file number's position alone.
#include <array>
#include <cstring>

#include "isam/high/Internal.h"

using namespace isamhigh;
using namespace isamhigh::detail;

// Reads an index directly through its handle, so the block's position key, flags and lCurrent stay
// as they were. The prefix scan hands matching keys to the callback in index order and stops at
// the first that differs; IndexOwnChanges only checks the number and forwards to the low layer.
std::int16_t isamhigh::IndexKeysWithPrefix(std::int16_t file, std::string_view prefix,
                                           std::uint64_t* epoch, std::size_t* position,
                                           const std::function<void(const std::byte*)>& each) {
  if (std::int16_t rc = CheckFileNumber(file, true, false)) return rc;
  IndexHandle* ih = Block(file)->hIndex;
  const std::size_t k = static_cast<std::size_t>(ih->keyLength());
  if (prefix.size() > k) return kInvalidArgument;
  isamlow::OwnIndexChanges(ih, epoch, position, [](bool, const std::byte*) {});
  // Zero bytes after the prefix give the lowest key beginning with it.
  std::array<std::byte, 128 + 4> search{};
  std::array<std::byte, 128> found{};
  std::memcpy(search.data(), prefix.data(), prefix.size());
  std::int32_t r = SERKEY(ih, nullptr, 0, search.data(), found.data());
  while (r != 0) {
    if (std::memcmp(found.data(), prefix.data(), prefix.size()) != 0) return kOk;
    each(found.data());
    std::memcpy(search.data(), found.data(), k);
    // With duplicates, the record number makes the search continue after this very entry.
    PutRecordNumber(search.data() + k, r);
    r = AFTKEY(ih, nullptr, 0, search.data(), found.data());
  }
  return ERRCOD();
}

bool isamhigh::IndexOwnChanges(std::int16_t file, std::uint64_t* epoch, std::size_t* position,
                               const std::function<void(bool, const std::byte*)>& each) {
  if (CheckFileNumber(file, true, false) != kOk) return false;
  return isamlow::OwnIndexChanges(Block(file)->hIndex, epoch, position, each);
}
