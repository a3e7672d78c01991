// The per-process table of file numbers and the slot layer: single low-layer operations by
// file number.
#include <array>
#include <cstring>
#include <mutex>

#include "isam/high/Internal.h"
#include "platform/dos/File.h"

namespace isamhigh::detail {

namespace {

// Keeps the process's open files in a table indexed by small numbers and runs low-layer operations
// on them. An open takes a number, builds its block aside and installs it once the low layer has
// given a handle; CloseNumber undoes all of this. The S functions check the number, fetch the
// block and pass its handles down, and several note a record in lCurrent or lLastAdded, which
// SGETRRN reads back. The lock covers taking, installing and giving back; Block and
// CheckFileNumber read the table without it.
std::array<std::unique_ptr<FileBlock>, kFileNumbers> gTable;
// Threads of one program open and close sets at once (the book's loader beside its window):
// a number is taken and given back under this lock. Each number is then used by its taker alone.
std::mutex gTableMutex;

// One set takes up to eleven files and a program may hold several sets open.
const int gFileLimit = dos::RaiseOpenFileLimit(127);

}  // namespace

// The pointer is borrowed: it dangles once Install or CloseNumber replaces the entry. A number
// taken but not yet installed gives its empty block, not null.
FileBlock* Block(std::int16_t file) {
  if (file < 0 || file >= kFileNumbers) return nullptr;
  return gTable[static_cast<std::size_t>(file)].get();
}

// An alternate passes needData, since its hData is the primary's handle. A number still held by
// its placeholder passes only when neither file is asked for.
std::int16_t CheckFileNumber(std::int16_t file, bool needIndex, bool needData) {
  if (file < 0 || file >= kFileNumbers) return kInvalidArgument;
  FileBlock* b = gTable[static_cast<std::size_t>(file)].get();
  if (!b) return kNotOpen;
  if ((needIndex && !b->hIndex) || (needData && !b->hData)) return kNotAllowed;
  return kOk;
}

// The number is held by an empty block until Install puts the open's in (CloseNumber gives it
// back), so that two threads opening at once never take the same one.
std::int16_t TakeNumber() {
  (void)gFileLimit;
  std::lock_guard lock(gTableMutex);
  // Entry 0 is never handed out, so number 0 passes the range check yet reads as not open.
  for (std::int16_t i = 1; i < kFileNumbers; ++i)
    if (!gTable[static_cast<std::size_t>(i)]) {
      gTable[static_cast<std::size_t>(i)] = std::make_unique<FileBlock>();
      return i;
    }
  // Callers recognise a full table by the negative number.
  return kNoFileNumber;
}

// The placeholder is destroyed here, so pointers to it from Block go stale. A raw pointer to the
// new block stays good, because moving the unique_ptr does not move the block.
void Install(std::int16_t file, std::unique_ptr<FileBlock> block) {
  std::lock_guard lock(gTableMutex);
  gTable[static_cast<std::size_t>(file)] = std::move(block);
}

void CloseNumber(std::int16_t file) {
  FileBlock* b = Block(file);
  if (!b) return;
  // Owed changes come first because they need the data file and the indexes still open.
  if (b->sPrimary == -1 && !b->owed.empty()) SettleOwed(file);
  // sPrimary is -1 for a primary or a lone file. An alternate only borrows hData, and closing it
  // here would take the data file from the rest of the set.
  if (b->sPrimary == -1 && b->hData) CLSDAT(b->hData);
  if (b->hIndex) CLSIDX(b->hIndex);
  if (b->sPrimary == -1 && b->pAInfo) {
    for (int i = 0; i < b->sAlternates; ++i) {
      std::int16_t alt = b->pAInfo->key[i].sFile;
      FileBlock* a = Block(alt);
      // The alternate may have been closed on its own and its number taken by another open, so it
      // is closed only if it still names this primary. The recursion goes one level deep, as an
      // alternate has no alternates of its own.
      if (a && a->sPrimary == file) CloseNumber(alt);
    }
  }
  // Locals are destroyed in reverse order, so the lock ends before the block does. The recursive
  // calls above must also stay outside the lock, since std::mutex cannot be taken twice by one
  // thread.
  std::unique_ptr<FileBlock> gone;  // freed outside the lock
  std::lock_guard lock(gTableMutex);
  gone.swap(gTable[static_cast<std::size_t>(file)]);
}

// A number that is not open comes back unchanged, so the result does not prove that anything is
// open.
std::int16_t PrimaryOf(std::int16_t file) {
  FileBlock* b = Block(file);
  return b && b->sPrimary >= 0 ? b->sPrimary : file;
}

void BuildKey(std::byte* dest, const std::byte* record, std::int16_t file, int n) {
  if (n <= 0) return;
  FileBlock* b = Block(file);
  if (!b) return;
  // An index opened alone through SOPNIDX also comes this way, with offset 0: its key is the start
  // of the record.
  if (b->sPrimary < 0) {
    std::memcpy(dest, record + b->sKeyOffset, static_cast<std::size_t>(n));
    return;
  }
  FileBlock* p = Block(b->sPrimary);
  if (!p || !p->pAInfo) return;
  const AInfo::Key& key = p->pAInfo->key[b->sAlternate];
  int copied = 0;
  // The last segment copied may run past n, so dest needs room for the whole key. With segments of
  // 4 and 6 bytes, n = 4 writes 4 bytes, but n = 5 writes all 10.
  for (int j = 0; j < key.sSegments && copied < n; ++j) {
    std::memcpy(dest + copied, record + key.seg[j].sOffset, static_cast<std::size_t>(key.seg[j].sLength));
    copied += key.seg[j].sLength;
  }
}

// A number without an index gives an empty key. For an alternate the index's key length is the sum
// of its segments, so the copy fills the vector exactly.
std::vector<std::byte> FullKey(const std::byte* record, std::int16_t file) {
  FileBlock* b = Block(file);
  std::vector<std::byte> key(static_cast<std::size_t>(b ? b->keyLength() : 0));
  BuildKey(key.data(), record, file, static_cast<int>(key.size()));
  return key;
}

// A lLocked of 0 means that no lock is held, so a second call does nothing.
void ReleaseHeld(FileBlock* b) {
  if (b->lLocked != 0) {
    FRELOK(b->hData, static_cast<std::uint32_t>(b->lLocked));
    b->lLocked = 0;
  }
}

void PutRecordNumber(std::byte* out, std::int32_t record) { isamlow::PutI32(out, record); }

}  // namespace isamhigh::detail

using namespace isamhigh;
using namespace isamhigh::detail;

namespace {

// Entries of an index take key length + 6 bytes in 512-byte nodes: at least 2 per half node.
bool PassesCapacity(int keyLength) { return isamlow::HalfCapacity(512, keyLength) >= 2; }

// A data number that fails the check becomes a null handle, not an error: the key functions then
// call the low layer with the index alone.
DataHandle* DataOf(std::int16_t file) {
  return CheckFileNumber(file, false, true) == kOk ? Block(file)->hData : nullptr;
}

}  // namespace

std::int16_t SOPNIDX(const char* name, std::int16_t keyLength, std::int16_t unused,
                     std::int16_t duplicates) {
  if (!name || keyLength < 1 || !PassesCapacity(keyLength)) return kInvalidArgument;
  std::int16_t n = TakeNumber();
  if (n < 0) return n;
  auto b = std::make_unique<FileBlock>();
  b->hIndex = OPNIDX(name, keyLength, unused, duplicates);
  if (!b->hIndex) {
    // The code is fetched before any further call could change it. CloseNumber then finds only the
    // placeholder, which has no files to close.
    const std::int16_t code = ERRCOD();
    CloseNumber(n);
    return code;
  }
  b->pKey.assign(static_cast<std::size_t>(keyLength) + 1, std::byte{' '});
  Install(n, std::move(b));
  return n;
}

std::int16_t SOPNDAT(const char* name, std::int16_t recordLength, std::int16_t shareMode) {
  if (!name || recordLength < 20) return kInvalidArgument;
  std::int16_t n = TakeNumber();
  if (n < 0) return n;
  auto b = std::make_unique<FileBlock>();
  b->hData = OPNDAT(name, recordLength, shareMode);
  if (!b->hData) {
    const std::int16_t code = ERRCOD();
    CloseNumber(n);
    return code;
  }
  Install(n, std::move(b));
  return n;
}

// Both close everything the number holds: given a set's primary, either one closes the data file
// and the indexes together.
std::int16_t SCLSIDX(std::int16_t file) { return CLOSEINDEXFILE(file); }
std::int16_t SCLSDAT(std::int16_t file) { return CLOSEINDEXFILE(file); }

std::int16_t SADDKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     std::int32_t record) {
  if (std::int16_t rc = CheckFileNumber(index, true, false)) return rc;
  FileBlock* b = Block(index);
  std::int16_t rc = ADDKEY(b->hIndex, DataOf(data), lockFlag, key, record);
  // SGETRRN gives this record as long as lCurrent is 0.
  b->lLastAdded = record;
  return rc;
}

std::int16_t SDELKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     std::int32_t record) {
  if (std::int16_t rc = CheckFileNumber(index, true, false)) return rc;
  FileBlock* b = Block(index);
  std::int16_t rc = DELKEY(b->hIndex, DataOf(data), lockFlag, key, record);
  b->lLastAdded = 0;
  return rc;
}

std::int32_t SGETKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key) {
  if (std::int16_t rc = CheckFileNumber(index, true, false)) return rc;
  FileBlock* b = Block(index);
  // A result of 0 is stored too, which makes SGETRRN fall back on lLastAdded.
  b->lCurrent = GETKEY(b->hIndex, DataOf(data), lockFlag, key);
  return b->lCurrent;
}

std::int32_t SFRSKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, void* keyFound) {
  if (std::int16_t rc = CheckFileNumber(index, true, false)) return rc;
  FileBlock* b = Block(index);
  // The result goes into a local first, unlike in SLASKEY and Find, so that a 0 does not overwrite
  // lCurrent.
  std::int32_t r = FRSKEY(b->hIndex, DataOf(data), lockFlag, keyFound);
  if (r == 0) {
    std::int16_t last = ERRCOD();
    // An empty index is no failure here: 0, and the current record stays.
    return last == isamlow::kIndexEmpty ? 0 : last;
  }
  b->lCurrent = r;
  return r;
}

std::int32_t SLASKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, void* keyFound) {
  if (std::int16_t rc = CheckFileNumber(index, true, false)) return rc;
  FileBlock* b = Block(index);
  b->lCurrent = LASKEY(b->hIndex, DataOf(data), lockFlag, keyFound);
  return b->lCurrent;
}

namespace {
using Finder = std::int32_t (*)(IndexHandle*, DataHandle*, std::int16_t, const void*, void*);
// The four directed searches share one signature, so the low-layer function is passed in and the
// check and the update of lCurrent stand in one place.
std::int32_t Find(Finder f, std::int16_t index, std::int16_t data, std::int16_t lockFlag,
                  const void* key, void* keyFound) {
  if (std::int16_t rc = CheckFileNumber(index, true, false)) return rc;
  FileBlock* b = Block(index);
  b->lCurrent = f(b->hIndex, DataOf(data), lockFlag, key, keyFound);
  return b->lCurrent;
}
}  // namespace

// The four searches differ in direction and in whether an equal key counts. With keys 10, 20 and
// 30 and no duplicates, a search for 20 gives 30 from SAFTKEY, 20 from SSERKEY, 10 from SPRVKEY
// and 20 from SPERKEY; a search for 25 gives 30, 30, 20 and 20.
std::int32_t SAFTKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound) {
  return Find(AFTKEY, index, data, lockFlag, key, keyFound);
}
std::int32_t SSERKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound) {
  return Find(SERKEY, index, data, lockFlag, key, keyFound);
}
std::int32_t SPRVKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound) {
  return Find(PRVKEY, index, data, lockFlag, key, keyFound);
}
std::int32_t SPERKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound) {
  return Find(PERKEY, index, data, lockFlag, key, keyFound);
}

std::int32_t SGETDFS(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return GETDFS(Block(file)->hData);
}
std::int32_t SGETDFU(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return GETDFU(Block(file)->hData);
}
std::int16_t SREADAT(std::int16_t file, std::int32_t record, void* buffer) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return READAT(Block(file)->hData, record, buffer);
}
std::int16_t SWRTDAT(std::int16_t file, std::int32_t record, const void* buffer) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  // Set before the write, so SGETRRN names this record whatever WRTDAT returns.
  Block(file)->lCurrent = record;
  return WRTDAT(Block(file)->hData, record, buffer);
}
std::int32_t SNEWREC(std::int16_t file, std::int16_t lockFlag) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return NEWREC(Block(file)->hData, lockFlag);
}
std::int16_t SRETREC(std::int16_t file, std::int16_t lockFlag, std::int32_t record) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return RETREC(Block(file)->hData, lockFlag, record);
}
std::int32_t SGETRRN(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, false)) return rc;
  FileBlock* b = Block(file);
  // A current record wins over the last one added: after SADDKEY with record 7 on a fresh index
  // the answer is 7, and once SGETKEY has found record 12 it is 12.
  return b->lCurrent != 0 ? b->lCurrent : b->lLastAdded;
}
// This lock is not noted in lLocked, so ReleaseHeld does not give it back; SFRELOK does.
std::int16_t SSETLOK(std::int16_t file, std::int32_t record) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return SETLOK(Block(file)->hData, static_cast<std::uint32_t>(record));
}
std::int16_t SFRELOK(std::int16_t file, std::int32_t record) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  return FRELOK(Block(file)->hData, static_cast<std::uint32_t>(record));
}

std::int16_t SSETMOD(std::int16_t file, std::int16_t noLock, std::int16_t wait) {
  if (std::int16_t rc = CheckFileNumber(file, false, false)) return rc;
  FileBlock* b = Block(file);
  if (!b->hIndex && !b->hData) return kNotAllowed;
  // An index always keeps its header locks: only waiting can change.
  if (b->hIndex) {
    if (std::int16_t rc = SETMOD(b->hIndex, 0, wait)) return rc;
  }
  // An alternate shares the primary's data handle, so setting the mode through it changes the mode
  // for the whole set.
  if (b->hData) {
    if (std::int16_t rc = SETMOD(b->hData, noLock, wait)) return rc;
  }
  return kOk;
}

std::int16_t CHECKINDEXBUFFER(std::int16_t file, std::uint32_t size) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  // A buffer of exactly the record length passes: for 100-byte records 99 is refused and 100
  // accepted.
  return size < static_cast<std::uint32_t>(Block(file)->recordLength()) ? kInvalidArgument : kOk;
}
