// Data files: fixed-length records by record number, header in slot 0, a chain of free slots.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"
#include "platform/dos/File.h"

namespace isamlow {
LowFile::LowFile() = default;
LowFile::~LowFile() = default;
}  // namespace isamlow

namespace isamlow::detail {

namespace {
std::atomic<std::int16_t> gLast{0};
}

// Written only when it changes: every call sets it, and threads walking files side by side
// would otherwise pass its cache line between them at every step.
void SetLast(std::int16_t code) {
  if (gLast.load(std::memory_order_relaxed) != code) gLast.store(code, std::memory_order_relaxed);
}
std::int16_t Last() { return gLast.load(std::memory_order_relaxed); }

std::int16_t OpenFailure(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
    case EFBIG:
      return kNoSpace;  // the header slot of a new file could not be written
    default:
      return kSystemFailure;
  }
}

std::int16_t ReadAt(LowFile* h, std::uint64_t offset, std::span<std::byte> out) {
  if (h->hFile && h->cache && h->cache->dataFile)
    return CachedDataRead(static_cast<DataHandle*>(h), offset, out);
  return UncachedRead(h, offset, out);
}

std::int16_t UncachedRead(LowFile* h, std::uint64_t offset, std::span<std::byte> out) {
  std::size_t done = 0;
  if (!h->hFile) return kBadSlot;
  if (int rc = h->hFile->read(offset, out, &done)) return rc == EBADF ? kBadSlot : kSystemRefused;
  return done == out.size() ? kOk : kBadSlot;
}

std::int16_t WriteAt(LowFile* h, std::uint64_t offset, std::span<const std::byte> in) {
  std::size_t done = 0;
  if (!h->hFile) return kBadSlot;
  if (h->cache && h->cache->dataFile) return CachedDataWrite(static_cast<DataHandle*>(h), offset, in);
  int rc = h->hFile->write(offset, in, &done);
  if (done > 0) ++h->writes;  // a write refused whole changed nothing
  if (rc) return rc == EBADF ? kBadSlot : kSystemRefused;
  return done == in.size() ? kOk : kNoSpace;
}

}  // namespace isamlow::detail

using namespace isamlow;
using namespace isamlow::detail;

namespace {

// Offsets stay below 2^31 bytes: (highest + 1) x L must fit.
constexpr std::uint64_t kFileLimit = 0x80000000ull;

std::uint64_t SlotOffset(const DataHandle* h, std::int32_t record) {
  return static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(h->header.recordLength);
}

std::int16_t ReadHeader(DataHandle* h) {
  std::array<std::byte, DataHeader::kSize> raw{};
  if (std::int16_t rc = ReadAt(h, 0, raw)) return rc;
  DataHeader hd = DataHeader::decode(raw);
  if (hd.mark != DataHeader::kMarkValue || hd.recordLength != h->lSlotSize) return kBadSlot;
  h->header = hd;
  return kOk;
}

std::int16_t WriteHeader(DataHandle* h) {
  std::array<std::byte, DataHeader::kSize> raw{};
  h->header.encode(raw);
  return WriteAt(h, 0, raw);
}

// kInvalidArgument when `record` is on the free chain, kBadSlot when the chain is damaged,
// kOk when it is not on the chain.
std::int16_t OnFreeChain(DataHandle* h, std::int32_t record) {
  std::int32_t n = h->header.freeHead;
  for (std::int32_t steps = 0; n != 0; ++steps) {
    if (n == record) return kInvalidArgument;
    if (n < 1 || n > h->header.highest || steps > h->header.highest) return kBadSlot;
    std::array<std::byte, FreeSlot::kSize> raw{};
    if (ReadAt(h, SlotOffset(h, n), raw) || !FreeSlot::isFree(raw)) return kBadSlot;
    n = FreeSlot::nextOf(raw);
  }
  return kOk;
}

// Fails the open: the code becomes the last result; the handle goes.
DataHandle* FailOpen(DataHandle* h, std::int16_t code) {
  delete h;
  SetLast(code);
  return nullptr;
}

}  // namespace

DataHandle* OPNDAT(const char* path, std::int16_t recordLength, std::int16_t shareMode) {
  SetLast(kOk);
  if (!path) return FailOpen(nullptr, kInvalidArgument);
  // Slot 0 must hold the 19-byte header.
  if (recordLength < static_cast<std::int16_t>(DataHeader::kSize))
    return FailOpen(nullptr, kInvalidArgument);
  DataHandle* h = new (std::nothrow) DataHandle;
  if (!h) return FailOpen(nullptr, kNoMemory);
  try {
    h->pName = path;
    h->pBuffer.assign(static_cast<std::size_t>(recordLength), std::byte{0});
  } catch (const std::bad_alloc&) {
    return FailOpen(h, kNoMemory);
  }
  h->lSlotSize = recordLength;
  h->sHeaderLength = 0;
  dos::Share share = shareMode == kShareExclusive ? dos::Share::kExclusive : dos::Share::kShared;
  int rc = dos::File::Open(path, share, &h->hFile);
  bool created = false;
  if (rc == ENOENT) {
    h->header = DataHeader{};
    h->header.recordLength = recordLength;
    h->header.encode(std::span<std::byte, DataHeader::kSize>(h->pBuffer.data(), DataHeader::kSize));
    // The file appears with its whole header slot or not at all: an open that fails here
    // leaves no empty file behind for every later open to refuse.
    rc = dos::File::Create(path, share, h->pBuffer, &h->hFile);
    if (rc == EEXIST) rc = dos::File::Open(path, share, &h->hFile);  // made meanwhile elsewhere
    else created = rc == 0;
  }
  if (rc) return FailOpen(h, OpenFailure(rc));
  AttachCache(h, false);
  // The header is read (or was written) under its lock, waiting for another program's
  // record allocation to finish.
  h->sMode = kModeWait;
  if (std::int16_t lk = LockSlot(h, 0)) {
    if (!created) return FailOpen(h, lk);
  } else {
    if (!created) {
      std::array<std::byte, DataHeader::kSize> raw{};
      std::size_t done = 0;
      int err = h->hFile->read(0, raw, &done);
      if (err) return FailOpen(h, kHeaderUnreadable);
      if (done < raw.size()) return FailOpen(h, kWrongFile);
      h->header = DataHeader::decode(raw);
      if (h->header.mark != DataHeader::kMarkValue || h->header.recordLength != recordLength)
        return FailOpen(h, kWrongFile);
    }
    UnlockSlot(h, 0);
  }
  h->sMode = 0;
  return h;
}

void CLSDAT(DataHandle* h) {
  ParkCache(h);
  delete h;
}

std::int32_t NEWREC(DataHandle* h, std::int16_t lockFlag) {
  SetLast(kOk);
  if (!h) {
    SetLast(kInvalidArgument);
    return 0;
  }
  if (h->sMode & kModeNoLock) {
    SetLast(kRefused);
    return kRefused;
  }
  if (std::int16_t rc = LockSlot(h, 0)) {
    SetLast(rc);
    return 0;
  }
  auto fail = [&](std::int16_t code) {
    UnlockSlot(h, 0);
    SetLast(code);
    return 0;
  };
  if (ReadHeader(h)) return fail(kBadSlot);
  std::int32_t n;
  const bool appended = h->header.freeHead == 0;
  if (appended) {
    std::uint64_t L = static_cast<std::uint64_t>(h->header.recordLength);
    if (static_cast<std::uint64_t>(h->header.highest) + 2 > kFileLimit / L) return fail(kNoSpace);
    n = h->header.highest + 1;
    // A header naming fewer slots than the file holds is damaged: the slot past its highest
    // may hold a live record. A new slot is taken only past the file's real end.
    std::uint64_t length = 0;
    if (DataLength(h, &length) != 0 || length > static_cast<std::uint64_t>(n) * L) return fail(kBadSlot);
    h->header.highest = n;
  } else {
    n = h->header.freeHead;
    // A chain that leads outside the file or to a slot in use is damaged: handing that
    // slot out would give one record to two callers.
    if (n < 1 || n > h->header.highest) return fail(kBadSlot);
    std::array<std::byte, FreeSlot::kSize> raw{};
    if (ReadAt(h, SlotOffset(h, n), raw) || !FreeSlot::isFree(raw)) return fail(kBadSlot);
    h->header.freeHead = FreeSlot::nextOf(raw);
  }
  h->header.inUse += 1;
  std::memset(h->pBuffer.data(), 0, h->pBuffer.size());
  if (std::int16_t rc = WriteHeader(h)) return fail(rc);
  UnlockSlot(h, 0);
  if (lockFlag == kLockRecord) {
    if (appended) LockSlotsAhead(h, static_cast<std::uint32_t>(n));
    if (std::int16_t rc = LockSlot(h, static_cast<std::uint32_t>(n))) {
      RETREC(h, 0, n);
      SetLast(rc);
      return 0;
    }
  }
  return n;
}

std::int16_t RETREC(DataHandle* h, std::int16_t lockFlag, std::int32_t record) {
  SetLast(kOk);
  if (!h) {
    SetLast(kInvalidArgument);
    return kInvalidArgument;
  }
  if (std::int16_t rc = LockSlot(h, 0)) {
    SetLast(rc);
    return rc;
  }
  auto fail = [&](std::int16_t code) {
    UnlockSlot(h, 0);
    SetLast(code);
    return code;
  };
  if (ReadHeader(h)) return fail(kNoMemory);
  // Returning a slot that is not in use would loop the chain or hand one slot out twice.
  if (record < 1 || record > h->header.highest) return fail(kInvalidArgument);
  std::array<std::byte, 1> mark{};
  std::int16_t rd = ReadAt(h, SlotOffset(h, record), mark);
  if (rd != kOk && rd != kBadSlot) return fail(rd);  // short: taken but never written
  if (rd == kOk && FreeSlot::isFree(mark)) {
    // A slot taken and not yet written still carries its free mark; only one that is on the
    // chain is free.
    if (std::int16_t rc = OnFreeChain(h, record)) return fail(rc);
  }
  FreeSlot fs;
  fs.next = h->header.freeHead;
  fs.encode(h->pBuffer);
  if (std::int16_t rc = WriteAt(h, SlotOffset(h, record), h->pBuffer)) return fail(rc);
  h->header.freeHead = record;
  h->header.inUse -= 1;
  if (std::int16_t rc = WriteHeader(h)) return fail(rc);
  UnlockSlot(h, 0);
  if (lockFlag == kLockRecord) {
    if (std::int16_t rc = UnlockSlot(h, static_cast<std::uint32_t>(record))) SetLast(rc);
  }
  return kOk;
}

std::int32_t isamlow::GiveBackUnchained(DataHandle* h) {
  if (!h) return kInvalidArgument;
  if (std::int16_t rc = LockSlot(h, 0)) return rc;
  std::vector<std::int32_t> loose;
  std::int16_t rc = ReadHeader(h);
  if (rc == kOk) {
    std::set<std::int32_t> chained;
    for (std::int32_t n = h->header.freeHead; n != 0 && rc == kOk;) {
      std::array<std::byte, FreeSlot::kSize> raw{};
      // A damaged chain is left as it is: what it holds cannot be told from what it lost.
      if (n < 1 || n > h->header.highest || !chained.insert(n).second || ReadAt(h, SlotOffset(h, n), raw) ||
          !FreeSlot::isFree(raw))
        rc = kBadSlot;
      else
        n = FreeSlot::nextOf(raw);
    }
    for (std::int32_t n = 1; rc == kOk && n <= h->header.highest; ++n) {
      std::array<std::byte, 1> mark{};
      if (ReadAt(h, SlotOffset(h, n), mark) == kOk && FreeSlot::isFree(mark) && !chained.count(n)) loose.push_back(n);
    }
  }
  UnlockSlot(h, 0);
  if (rc != kOk) return rc;
  for (std::int32_t n : loose)
    if (std::int16_t r = RETREC(h, 0, n)) return r;
  return static_cast<std::int32_t>(loose.size());
}

std::int16_t READAT(DataHandle* h, std::int32_t record, void* buffer) {
  SetLast(kOk);
  std::int16_t rc;
  if (!h || !buffer)
    rc = kInvalidArgument;
  else if (record < 0)
    rc = kBadSlot;
  else
    rc = ReadAt(h, SlotOffset(h, record),
                {static_cast<std::byte*>(buffer), static_cast<std::size_t>(h->lSlotSize)});
  SetLast(rc);
  return rc;
}

std::int16_t WRTDAT(DataHandle* h, std::int32_t record, const void* buffer) {
  SetLast(kOk);
  std::int16_t rc;
  if (!h || !buffer)
    rc = kInvalidArgument;
  else if (h->sMode & kModeNoLock)
    rc = kRefused;
  else if (record < 0)
    rc = kBadSlot;
  else
    rc = WriteAt(h, SlotOffset(h, record),
                 {static_cast<const std::byte*>(buffer), static_cast<std::size_t>(h->lSlotSize)});
  SetLast(rc);
  return rc;
}

namespace {
std::int32_t Count(DataHandle* h, bool highest) {
  SetLast(kOk);
  if (!h) {
    SetLast(kInvalidArgument);
    return kInvalidArgument;
  }
  if (ReadHeader(h)) {
    SetLast(kNoMemory);
    return 0;
  }
  return highest ? h->header.highest : h->header.inUse;
}
}  // namespace

std::int32_t GETDFS(DataHandle* h) { return Count(h, true); }
std::int32_t GETDFU(DataHandle* h) { return Count(h, false); }
std::int16_t ERRCOD() { return Last(); }

std::int16_t GETDFL(DataHandle* h, std::uint64_t* length) {
  SetLast(kOk);
  if (!h || !length || !h->hFile) return kInvalidArgument;
  if (h->hFile->length(length)) {
    SetLast(kBadSlot);
    return kBadSlot;
  }
  return kOk;
}

std::int16_t CUTDAT(DataHandle* h, std::int32_t records) {
  SetLast(kOk);
  if (!h || !h->hFile || records < 0) return kInvalidArgument;
  int rc = h->hFile->truncate((static_cast<std::uint64_t>(records) + 1) *
                              static_cast<std::uint64_t>(h->lSlotSize));
  DataCut(h);
  std::int16_t code = kOk;
  if (rc == EBADF)
    code = kBadFileHandle;
  else if (rc == EACCES || rc == EPERM)
    code = kAccessDenied;
  else if (rc == ENOSPC || rc == EFBIG)
    code = kNoSpace;
  else if (rc)
    code = kSystemFailure;
  SetLast(code);
  return code;
}

std::int16_t PUTDFH(DataHandle* h, std::int32_t freeHead, std::int32_t highest,
                    std::int32_t inUse) {
  SetLast(kOk);
  if (!h) return kInvalidArgument;
  h->header.mark = DataHeader::kMarkValue;
  h->header.recordLength = h->lSlotSize;
  h->header.freeHead = freeHead;
  h->header.highest = highest;
  h->header.inUse = inUse;
  std::int16_t rc = WriteHeader(h);
  SetLast(rc);
  return rc;
}
