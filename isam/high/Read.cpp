// Reading records in the order of any key of a set, with or without a record lock.
#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "isam/high/Internal.h"

using namespace isamhigh;
using namespace isamhigh::detail;

namespace {

constexpr std::int16_t kLocking = 2, kUnlocked = 1;

// How often an entry whose slot does not hold its record is looked at again before the index
// counts as damaged: another program may be between writing the slot and changing the entry.
constexpr int kSecondLooks = 4;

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
void Take(FileBlock* b, std::int32_t found, const std::byte* keyFound, const void* record,
          std::int16_t lockFlag) {
  std::memcpy(b->pRecord.data(), record, b->pRecord.size());
  std::memcpy(b->pKey.data(), keyFound, static_cast<std::size_t>(b->keyLength()));
  b->sAfter = b->sBefore = false;
  b->lCurrent = found;
  if (lockFlag == kLocking && !b->noLock()) b->lLocked = found;
}

constexpr std::size_t kMaxKey = 128;  // keys are at most 121 bytes (the node capacity rule)
using KeyBuffer = std::array<std::byte, kMaxKey + 4>;

// An entry and the key it is compared by: key bytes, then the record number as stored.
// Returns the length of the compare form written to `out`.
std::size_t CompareForm(const FileBlock* b, const std::byte* key, std::int32_t record, std::byte* out) {
  const auto k = static_cast<std::size_t>(b->keyLength());
  std::memcpy(out, key, k);
  if (!b->hIndex->duplicates()) return k;
  PutRecordNumber(out + k, record);
  return k + 4;
}

enum class Step { kAtOrAfter, kAfter, kBefore, kAtOrBefore };

std::int32_t Find(FileBlock* b, Step how, std::int16_t lockFlag, const std::byte* search,
                  std::byte* found) {
  switch (how) {
    case Step::kAtOrAfter: return SERKEY(b->hIndex, b->hData, lockFlag, search, found);
    case Step::kAfter: return AFTKEY(b->hIndex, b->hData, lockFlag, search, found);
    case Step::kBefore: return PRVKEY(b->hIndex, b->hData, lockFlag, search, found);
    case Step::kAtOrBefore: return PERKEY(b->hIndex, b->hData, lockFlag, search, found);
  }
  return 0;
}

// Whether the entry found lies on the side of the search key that the step asks for. An
// index whose order is broken can hand back an entry behind the position, and a walk that
// took it would go round for ever.
bool MovesOn(Step how, const std::byte* search, const std::byte* entry, std::size_t length) {
  int c = std::memcmp(entry, search, length);
  switch (how) {
    case Step::kAtOrAfter: return c >= 0;
    case Step::kAfter: return c > 0;
    case Step::kBefore: return c < 0;
    case Step::kAtOrBefore: return c <= 0;
  }
  return false;
}

// Waits until no other open holds the slot (a writer between its slot and its entries).
void WaitForSlot(FileBlock* b, std::int32_t slot) {
  if (b->noLock() || SETLOK(b->hData, static_cast<std::uint32_t>(slot)) != kOk) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  FRELOK(b->hData, static_cast<std::uint32_t>(slot));
}

// One entry of the index in the step's direction from `search` (the position key and record
// number), its record read into `record` and checked against the entry: the record must carry
// the entry's key. An entry whose slot has gone back to the free chain (a record being
// removed, an add being undone) is passed over; a record of other keys, or an entry that
// does not move on, gives kDamaged. 0 with *foundRecord set, or a code.
std::int16_t Next(std::int16_t file, Step how, std::int16_t lockFlag, const std::byte* searchIn,
                  std::byte* record, std::byte* keyFound, std::int32_t* foundRecord) {
  FileBlock* b = Block(file);
  const int k = b->keyLength();
  const auto searchLength = static_cast<std::size_t>(b->hIndex->compareLength());
  // The search key and record number, and the entry found in its compare form: on the stack,
  // so that a walk allocates nothing a step.
  KeyBuffer search, entry, own;
  std::memcpy(search.data(), searchIn, static_cast<std::size_t>(k) + 4);
  int looks = 0;
  for (std::int32_t lastFree = 0;;) {
    std::int32_t r = Find(b, how, lockFlag, search.data(), keyFound);
    if (r == 0) {
      std::int16_t last = ERRCOD();
      return last < 0 ? last : std::int16_t{kEndOfIndex};
    }
    auto release = [&] {
      if (lockFlag == kLocking) FRELOK(b->hData, static_cast<std::uint32_t>(r));
    };
    if (!MovesOn(how, search.data(), entry.data(), CompareForm(b, keyFound, r, entry.data()))) {
      release();
      return kDamaged;
    }
    if (std::int16_t rc = READAT(b->hData, r, record)) {
      release();
      return rc;
    }
    BuildKey(own.data(), record, file, k);
    if (std::memcmp(own.data(), keyFound, static_cast<std::size_t>(k)) == 0) {
      *foundRecord = r;
      return kOk;
    }
    release();
    if (record[0] == isamlow::kFreeMark && r == lastFree) {
      // Seen free twice: an entry still naming a slot that holds no record. Step past it.
      std::memcpy(search.data(), entry.data(), searchLength);
      how = how == Step::kAtOrAfter || how == Step::kAfter ? Step::kAfter : Step::kBefore;
      lastFree = 0;
      looks = 0;
      continue;
    }
    if (++looks > kSecondLooks) return kDamaged;
    lastFree = record[0] == isamlow::kFreeMark ? r : 0;
    WaitForSlot(b, r);
  }
}

// The slot read by a step, before it is known to be the caller's: kept per thread, so that a
// walk allocates nothing a step.
std::byte* Image(std::size_t size) {
  thread_local std::vector<std::byte> image;
  if (image.size() < size) image.resize(size);
  return image.data();
}

std::int16_t LookUp(std::int16_t file, void* record, std::int16_t n, std::int16_t lockFlag) {
  if (std::int16_t rc = Start(file, n, true)) return rc;
  FileBlock* b = Block(file);
  int k = b->keyLength();
  KeyBuffer search{}, found;
  BuildKey(search.data(), static_cast<const std::byte*>(record), file, n);
  std::byte* image = Image(b->pRecord.size());
  std::int32_t r = 0;
  if (std::int16_t rc = Next(file, Step::kAtOrAfter, lockFlag, search.data(), image, found.data(), &r))
    return rc == kEndOfIndex ? std::int16_t{kNoSuchKey} : rc;
  if (std::memcmp(found.data(), search.data(), static_cast<std::size_t>(n)) != 0) {
    if (lockFlag == kLocking) FRELOK(b->hData, static_cast<std::uint32_t>(r));
    return kNoSuchKey;
  }
  std::memcpy(record, image, b->pRecord.size());
  Take(b, r, found.data(), record, lockFlag);
  BuildKey(b->pKey.data(), static_cast<const std::byte*>(record), file, k);
  return kOk;
}

std::int16_t Walk(std::int16_t file, void* record, std::int16_t n, std::int16_t lockFlag,
                  bool forward) {
  if (std::int16_t rc = Start(file, n, true)) return rc;
  FileBlock* b = Block(file);
  int k = b->keyLength();
  KeyBuffer compare{}, search, found;
  BuildKey(compare.data(), static_cast<const std::byte*>(record), file, n);
  std::memcpy(search.data(), b->pKey.data(), static_cast<std::size_t>(k));
  Step how;
  if (forward) {
    if (b->sAfter) b->lCurrent = -1;  // all ones: after every entry of the key
    PutRecordNumber(search.data() + k, b->lCurrent);
    how = b->sBefore ? Step::kAtOrAfter : Step::kAfter;
  } else if (b->sAfter) {
    PutRecordNumber(search.data() + k, -1);
    how = Step::kAtOrBefore;
  } else {
    PutRecordNumber(search.data() + k, b->lCurrent);
    how = Step::kBefore;
  }
  std::byte* image = Image(b->pRecord.size());
  std::int32_t r = 0;
  if (std::int16_t rc = Next(file, how, lockFlag, search.data(), image, found.data(), &r)) return rc;
  if (std::memcmp(found.data(), compare.data(), static_cast<std::size_t>(n)) != 0) {
    if (lockFlag == kLocking) FRELOK(b->hData, static_cast<std::uint32_t>(r));
    return kOtherKey;
  }
  std::memcpy(record, image, b->pRecord.size());
  Take(b, r, found.data(), record, lockFlag);
  return kOk;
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
