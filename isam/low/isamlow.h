#pragma once
// The low layer of the indexed record files: data files of fixed-length records with a free
// chain, B-tree index files of 512-byte nodes, key navigation, slot locks between opens, and
// the lock audit log "DEBUG.DTA" (switched on by AUDITKXF=ON when the library loads).
//
// Only the high layer (isam/high) calls these. Every export sets the process's last result
// (ERRCOD) as it goes; the codes are those of `isamlow::Result`.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "isam/low/Layout.h"

namespace dos {
class File;
}

namespace isamlow {

enum Result : std::int16_t {
  kOk = 0,
  kAddedWithSplit = 1,  // ADDKEY
  kKeyRemoved = 1,      // DELKEY
  kKeyPresent = 2,      // ADDKEY: nothing added
  kKeyMissing = 2,      // DELKEY: nothing removed
  kInvalidRange = -1,
  kWrongFile = -10,        // mark, record or key length not the file's; index header unreadable
  kFileNotFound = -11,
  kRefused = -13,          // no-lock mode refuses writing; positioning or unlocking failed
  kBadFileHandle = -14,
  kTooManyFiles = -16,
  kNoMemory = -18,         // also: header unreadable
  kIndexEmpty = -26,
  kNoSpace = -27,          // fewer bytes written than asked; no record number left
  kSystemRefused = -31,    // read or write refused; lock not obtained after waiting
  kLockedElsewhere = -32,
  kAccessDenied = -33,
  kHeaderUnreadable = -39,
  kInvalidArgument = -40,  // null handle or pointer; a record number that is not in use
  kIndexFull = -41,        // the index would need more than 65535 nodes
  kBadSlot = -99,          // slot beyond the end, unreadable node, damaged free chain
  kSystemFailure = -999,
};

inline constexpr std::int16_t kShareExclusive = 4;  // OPNDAT: this open alone
inline constexpr std::int16_t kLockRecord = 2;      // lock flag: lock / release the record slot
inline constexpr std::uint16_t kModeNoLock = 1;
inline constexpr std::uint16_t kModeWait = 2;

struct FileCache;  // Cache.h

// The fields every open file of this layer begins with (the lock calls use them).
struct LowFile {
  std::string pName;                 // the path as given to the open call
  std::unique_ptr<dos::File> hFile;  // the open system file
  std::int16_t sStatus = 0;          // outcome of the last ADDKEY / DELKEY
  std::uint16_t sMode = 0;           // kModeNoLock | kModeWait
  std::vector<std::byte> pBuffer;    // one slot
  std::int32_t lSlotSize = 0;        // record length, or 512 for an index
  std::int16_t sHeaderLength = 0;
  // Not part of the handle as callers know it: writes made through this handle, and whether a
  // call that writes several slots failed after its first write (the file may be torn; the
  // high layer then has the set rebuilt). Set here, cleared by whoever acts on it.
  std::uint32_t writes = 0;
  bool torn = false;
  // Times this open holds its header (slot 0) through its set's change byte (Lock.cpp).
  std::uint32_t setHeld = 0;
  // The change of the set under which this open took a run of new slots' locks (Lock.cpp),
  // and under which an index was grown ahead of its nodes, with the length it keeps at the
  // change's end (AddKey.cpp).
  std::uint64_t runChange = 0;
  std::uint64_t aheadChange = 0, keepLength = 0;
  // The part grown ahead outlived its change (a run of changes, EndChangeRun): the next
  // change grows on from it, and the length kept is still the one the adds give.
  bool aheadCarried = false;
  std::unique_ptr<FileCache> cache;  // what is kept between calls (Cache.h); null: nothing
  LowFile();
  virtual ~LowFile();
};

struct DataHandle : LowFile {
  DataHeader header;
};

struct IndexHandle : LowFile {
  std::uint16_t sCapacity = 0;
  std::uint16_t sHalf = 0;
  IndexHeader header;
  int keyLength() const { return header.keyLength; }
  bool duplicates() const { return header.duplicates(); }
  // Bytes compared between keys: k, or k + 4 (the record number as stored) with duplicates.
  int compareLength() const { return keyLength() + (duplicates() ? 4 : 0); }
};

}  // namespace isamlow

using isamlow::DataHandle;
using isamlow::IndexHandle;
using isamlow::LowFile;

// Data files
DataHandle* OPNDAT(const char* path, std::int16_t recordLength, std::int16_t shareMode);
void CLSDAT(DataHandle* h);
std::int32_t NEWREC(DataHandle* h, std::int16_t lockFlag);
// 0 when returned; a negative code when refused (a record number that is not in use, a slot
// already free) or when a step fails.
std::int16_t RETREC(DataHandle* h, std::int16_t lockFlag, std::int32_t record);
std::int16_t READAT(DataHandle* h, std::int32_t record, void* buffer);
std::int16_t WRTDAT(DataHandle* h, std::int32_t record, const void* buffer);
std::int32_t GETDFS(DataHandle* h);
std::int32_t GETDFU(DataHandle* h);
std::int16_t ERRCOD();

// Index files
IndexHandle* OPNIDX(const char* path, std::int16_t keyLength, std::int16_t unused,
                    std::int16_t duplicates);
void CLSIDX(IndexHandle* h);

// Key navigation: the record number of the entry found, 0 when none (see ERRCOD).
std::int32_t GETKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key);
std::int32_t SERKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound);
std::int32_t AFTKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound);
std::int32_t PRVKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound);
std::int32_t PERKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound);
std::int32_t FRSKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, void* keyFound);
std::int32_t LASKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, void* keyFound);

// Adding and removing keys
std::int16_t ADDKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    std::int32_t record);
std::int16_t DELKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    std::int32_t record);

// Locks and access modes
std::int16_t SETLOK(LowFile* h, std::uint32_t slot);
std::int16_t FRELOK(LowFile* h, std::uint32_t slot);
std::int16_t SETMOD(LowFile* h, std::int16_t noLock, std::int16_t wait);

// Slot locks refused by another open are tried again for up to `ms` milliseconds by this
// thread (0: refused at once, as the access modes say). The high layer sets it while it makes
// a change of a set, so that another program's short key step does not fail the change.
namespace isamlow {
void SetLockPatience(int ms);
// Set by the high layer on this thread while it makes a change of a set (all programs' changes
// of the set are taken one at a time): index headers kept since the last write serve without
// a read of the file.
void SetInChange(bool on);
// Set by the high layer on this thread while it holds the change byte of the set that `anyFile`
// belongs to (null: none): no other change of the set can run, so the headers of its data file
// and indexes are then taken through words of the set's shared page instead of lock calls,
// unless an open outside the change holds one. Returns what it replaces, for RestoreSetHeaders.
const void* HoldSetHeaders(const LowFile* anyFile);
void RestoreSetHeaders(const void* previous);
// Inside such a change, the slots that NEWREC appends are locked as one run, taken at the
// first and held to the change's end, so that each new slot's lock and release make no lock
// call of their own (a run left over is given back at the next lock call of the open, too);
// and an index that needs new nodes grows by several at once, cut back at the change's end to
// the length the nodes it took would have given it. The high layer ends both here for each
// file of the set before it gives the change byte back. With `keepGrownAhead` (a caller's run
// of changes, more of them to follow) the part grown ahead stays, free nodes past the last
// one the header counts, as sound a file: the next change of the open grows on from it, and
// the cut comes at the end of a change without it or at the close.
void EndChangeRun(LowFile* h, bool keepGrownAhead = false);

// What a caller that keeps something read from an index needs to keep it true: the keys this
// open added (true) or removed since `*epoch` / `*position`, in order, when nothing else changed
// the index since (another open, another program); false when something may have, and then
// `*epoch` and `*position` mark the present, for the caller to read the index again.
bool OwnIndexChanges(IndexHandle* h, std::uint64_t* epoch, std::size_t* position,
                     const std::function<void(bool added, const std::byte* key)>& each);

// A program that stopped in the middle of a write of the data file leaves it counted as under
// way, and the file's slots would never be kept again; the repair of a set calls this.
void ForgetStoppedWrites(DataHandle* h);
// A slot a program stopped while freeing (its free mark written, the header not yet) is on no
// chain and still counted in use: it would never be handed out again. The repair of a set,
// which no other change can run beside, gives every such slot back. The number given back,
// or a negative code.
std::int32_t GiveBackUnchained(DataHandle* h);
}

// Maintenance steps for reorganising a set (the high layer's reorganise and rebuild).
// Empties an index: cut to its header slot and a fresh header, under its header lock.
std::int16_t RSTIDX(IndexHandle* h);
// Length of the data file in bytes.
std::int16_t GETDFL(DataHandle* h, std::uint64_t* length);
// Cuts the data file after `records` record slots: -14, -33, -27 or -999 on failure.
std::int16_t CUTDAT(DataHandle* h, std::int32_t records);
// Writes the 19-byte header with these counts (the caller holds slot 0 locked).
std::int16_t PUTDFH(DataHandle* h, std::int32_t freeHead, std::int32_t highest,
                    std::int32_t inUse);
