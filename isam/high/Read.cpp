// Reading records in the order of any key of a set, with or without a record lock.
#include <array>
#include <cstring>
#include <vector>

#include "isam/high/Internal.h"

using namespace isamhigh;
using namespace isamhigh::detail;

namespace {

constexpr std::int16_t kLocking = 2, kUnlocked = 1;

// The checks and the release of the earlier lock that start every reader.
std::int16_t Start(std::int16_t file, std::int16_t n, bool reader) {
  if (std::int16_t rc = CheckFileNumber(file, true, false)) return rc;
  FileBlock* b = Block(file);
  if (n < 0 || n > b->keyLength()) return kInvalidArgument;
  if (reader && !b->hData) return kNotAllowed;
  if (reader) ReleaseHeld(b);
  return kOk;
}

// The record found is read and becomes the current one.
std::int16_t Take(std::int16_t file, std::int32_t found, const std::byte* keyFound, void* record,
                  std::int16_t lockFlag) {
  FileBlock* b = Block(file);
  if (std::int16_t rc = READAT(b->hData, found, record)) {
    if (lockFlag == kLocking) FRELOK(b->hData, static_cast<std::uint32_t>(found));
    return rc;
  }
  std::memcpy(b->pRecord.data(), record, b->pRecord.size());
  std::memcpy(b->pKey.data(), keyFound, static_cast<std::size_t>(b->keyLength()));
  b->sAfter = b->sBefore = false;
  b->lCurrent = found;
  if (lockFlag == kLocking && !b->noLock()) b->lLocked = found;
  return kOk;
}

std::int16_t LookUp(std::int16_t file, void* record, std::int16_t n, std::int16_t lockFlag) {
  if (std::int16_t rc = Start(file, n, true)) return rc;
  FileBlock* b = Block(file);
  int k = b->keyLength();
  std::vector<std::byte> search(static_cast<std::size_t>(k) + 4, std::byte{0});
  std::vector<std::byte> found(static_cast<std::size_t>(k));
  BuildKey(search.data(), static_cast<const std::byte*>(record), file, n);
  std::int32_t r = SERKEY(b->hIndex, b->hData, lockFlag, search.data(), found.data());
  if (r == 0) {
    std::int16_t last = ERRCOD();
    return last < 0 ? last : std::int16_t{kNoSuchKey};
  }
  if (std::memcmp(found.data(), search.data(), static_cast<std::size_t>(n)) != 0) {
    if (lockFlag == kLocking) FRELOK(b->hData, static_cast<std::uint32_t>(r));
    return kNoSuchKey;
  }
  std::int16_t rc = Take(file, r, found.data(), record, lockFlag);
  if (rc == kOk) BuildKey(b->pKey.data(), static_cast<const std::byte*>(record), file, k);
  return rc;
}

std::int16_t Walk(std::int16_t file, void* record, std::int16_t n, std::int16_t lockFlag,
                  bool forward) {
  if (std::int16_t rc = Start(file, n, true)) return rc;
  FileBlock* b = Block(file);
  int k = b->keyLength();
  // Keys are at most 121 bytes (the node capacity rule); BuildKey writes whole segments.
  std::array<std::byte, 128> compare{};
  BuildKey(compare.data(), static_cast<const std::byte*>(record), file, n);
  std::array<std::byte, 128 + 4> search;
  std::array<std::byte, 128> found;
  std::memcpy(search.data(), b->pKey.data(), static_cast<std::size_t>(k));
  std::int32_t r;
  if (forward) {
    if (b->sAfter) b->lCurrent = -1;  // all ones: after every entry of the key
    PutRecordNumber(search.data() + k, b->lCurrent);
    r = (b->sBefore ? SERKEY : AFTKEY)(b->hIndex, b->hData, lockFlag, search.data(), found.data());
  } else if (b->sAfter) {
    PutRecordNumber(search.data() + k, -1);
    r = PERKEY(b->hIndex, b->hData, lockFlag, search.data(), found.data());
  } else {
    PutRecordNumber(search.data() + k, b->lCurrent);
    r = PRVKEY(b->hIndex, b->hData, lockFlag, search.data(), found.data());
  }
  if (r == 0) {
    std::int16_t last = ERRCOD();
    return last < 0 ? last : std::int16_t{kEndOfIndex};
  }
  if (std::memcmp(found.data(), compare.data(), static_cast<std::size_t>(n)) != 0) {
    if (lockFlag == kLocking) FRELOK(b->hData, static_cast<std::uint32_t>(r));
    return kOtherKey;
  }
  return Take(file, r, found.data(), record, lockFlag);
}

std::int16_t Position(std::int16_t file, const void* record, std::int16_t n, bool after) {
  if (std::int16_t rc = Start(file, n, false)) return rc;
  FileBlock* b = Block(file);
  std::memset(b->pKey.data(), after ? 0xFF : 0x00, static_cast<std::size_t>(b->keyLength()));
  BuildKey(b->pKey.data(), static_cast<const std::byte*>(record), file, n);
  b->sBefore = !after;
  b->sAfter = after;
  b->lCurrent = 0;
  return kOk;
}

}  // namespace

std::int16_t GETINDEXRECORD(std::int16_t file, void* record, std::int16_t n) {
  return LookUp(file, record, n, kLocking);
}
std::int16_t GETINDEXRECORDUNLOCKED(std::int16_t file, void* record, std::int16_t n) {
  return LookUp(file, record, n, kUnlocked);
}
std::int16_t READINDEXFWD(std::int16_t file, void* record) { return Walk(file, record, 0, kLocking, true); }
std::int16_t READINDEXFWDUNLOCKED(std::int16_t file, void* record) {
  return Walk(file, record, 0, kUnlocked, true);
}
std::int16_t READINDEXFWDEQUAL(std::int16_t file, void* record, std::int16_t n) {
  return Walk(file, record, n, kLocking, true);
}
std::int16_t READINDEXFWDEQUALUNLOCKED(std::int16_t file, void* record, std::int16_t n) {
  return Walk(file, record, n, kUnlocked, true);
}
std::int16_t READINDEXBCK(std::int16_t file, void* record) { return Walk(file, record, 0, kLocking, false); }
std::int16_t READINDEXBCKUNLOCKED(std::int16_t file, void* record) {
  return Walk(file, record, 0, kUnlocked, false);
}
std::int16_t READINDEXBCKEQUAL(std::int16_t file, void* record, std::int16_t n) {
  return Walk(file, record, n, kLocking, false);
}
std::int16_t READINDEXBCKEQUALUNLOCKED(std::int16_t file, void* record, std::int16_t n) {
  return Walk(file, record, n, kUnlocked, false);
}
std::int16_t SETINDEXPOINTERBEFORE(std::int16_t file, const void* record, std::int16_t n) {
  return Position(file, record, n, false);
}
std::int16_t SETINDEXPOINTERAFTER(std::int16_t file, const void* record, std::int16_t n) {
  return Position(file, record, n, true);
}

std::int16_t UNLOCKCURRENTINDEXRECORD(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, false)) return rc;
  FileBlock* b = Block(file);
  if (b->hData) ReleaseHeld(b);
  b->lLocked = 0;
  return kOk;
}
