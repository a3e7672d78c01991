#pragma once
// What the low layer keeps of a file between calls, and how it knows that the file has not
// changed since. The stored formats have no change count, so one is kept beside each record
// set in a page of our own ("N.STA", shared with the set's change guard of the high layer),
// mapped by every program that opens one of the set's files:
//   an index: a count of its writes, and a word that is non-zero while some open holds its
//   header lock (or a change of the set holds it through the set's change byte). A search
//   that sees no holder and the count it cached under may use the nodes it read before,
//   without the lock, and checks both again at its end; anything else takes the lock and
//   reads as before. Writers hold the header, so their own cache stays true.
//   a data file: counts of writes begun and ended. Slots read in blocks stay valid while no
//   write was begun since; this open's own writes update its blocks. A third word holds its
//   header as the index's holder word does (Lock.cpp).
// Files outside a set's naming ("N.IDX", "N.DTA", "N.AI1" to "N.AI9") keep nothing.
//
// What an open kept outlives its close within the process (parked, a bounded number of files
// and bytes, the least recently parked dropped first), for the next open of the same file:
// it takes the contents back only while they provably still stand, that is the state page is
// the one they were counted in (a random word set in the page when it is first used), the
// counts are those they were valid for, and the file is the same file with the same length and
// times as when the open that kept them began (a file copied over or restored outside the
// library changes its times). An open whose file had changed just before it began (within
// the times' granularity) parks nothing: a later change could leave the same times.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <span>
#include <vector>

#include "isam/low/isamlow.h"

namespace dos {
class SharedPage;
}

namespace isamlow {

// What the system says of a file: which one it is, its length and times.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// A block of a data file's slots as read (shorter at the file's end).
inline constexpr std::size_t kDataBlock = 4096;
struct DataBlock {
  std::size_t size = 0;
  std::array<std::byte, kDataBlock> bytes;
};

struct FileCache {
  std::shared_ptr<dos::SharedPage> page;
  dos::File* file = nullptr;  // the handle's file, told when another open may have cut it
  bool dataFile = false;
  std::uint32_t* first = nullptr;   // index: writes;  data: writes begun
  std::uint32_t* second = nullptr;  // index: holder;  data: writes ended
  std::uint32_t* holder = nullptr;  // the header's holder word (index: second; data: the third)
  bool valid = false;
  std::uint32_t count = 0;  // the count the contents are valid for
  // index
  // nodes by number (at most 65535); null where not kept
  std::vector<std::unique_ptr<NodeBuffer>> nodes;
  std::size_t kept = 0;
  bool haveHeader = false;
  IndexHeader header;
  // Keys this open added (true) or removed since the index last changed otherwise; the epoch
  // is new (unique in the process) each time it did. Kept only once a caller has asked for
  // them (most indexes of a set never are), and only the latest ones: a caller further behind
  // is told to read the index again. ownBase counts the changes dropped from the front; each
  // change is its flag byte and the key, one after the other.
  std::uint64_t epoch = 0;
  bool ownAsked = false;
  std::size_t ownBase = 0;
  std::size_t ownStride = 0;
  std::vector<std::byte> own;
  // index: where the last search ended, for the next step of a walk (valid while the count
  // and epoch are those it was made under): the entry's node and position, and the way down
  // to that node from the root (each node above it and the child taken there)
  struct Cursor {
    static constexpr int kMaxPath = 40;  // deeper than any tree of 65535 nodes may be
    bool valid = false;
    std::uint32_t count = 0;
    std::uint64_t epoch = 0;
    std::uint16_t node = 0;
    int position = 0;
    int depth = 0;
    std::array<std::pair<std::uint16_t, std::uint16_t>, kMaxPath> path{};
    std::array<std::byte, 132> entry{};  // the entry's compare form
  } cursor;
  // data: blocks of slots by block number; null where not kept
  std::vector<std::unique_ptr<DataBlock>> blocks;
  std::size_t blocksKept = 0;
  std::size_t dropAt = 0;  // where a full cache gives up a block
  // data: the file's length as this open last learned it (asked, or grown by its own
  // writes), while no other write has been begun since (the counts are `count`)
  bool lengthKnown = false;
  std::uint64_t length = 0;
  // The file as it was when the open began, and the state page's word; `stamped` only when
  // the file had been unchanged long enough then for its times to tell any later change.
  bool stamped = false;
  FileStamp stamp;
  std::uint64_t generation = 0;
};

namespace detail {

// Called by the opens: gives the handle its shared counts when its name is one of a set's,
// and what an earlier open of the same file parked when that still stands.
void AttachCache(LowFile* h, bool index);
// Called by the closes: keeps what the handle knew for a later open of the file.
void ParkCache(LowFile* h);
// For tests: how often an open took back what an earlier one parked, and dropping all that is
// parked.
std::uint64_t ParkedCachesTaken();
void DropParkedCaches();
bool AuditOn();

// The bits of a header's holder word: kHeldByLock while an open holds the header's lock,
// kHeldBySet while a change of the set holds the file through the set's change byte
// (Lock.cpp keeps them).
inline constexpr std::uint32_t kHeldByLock = 1, kHeldBySet = 2;
// Index, with the header lock held: drops what another open changed since.
void SyncIndexCache(IndexHandle* h);
// Index, without the lock: true when the cache may be used (no holder); the search then ends
// with EndLockFree, which says whether what it read stands.
bool BeginLockFree(IndexHandle* h, std::uint32_t* seen);
bool EndLockFree(IndexHandle* h, std::uint32_t seen);
// A key this open added or removed (ADDKEY, DELKEY).
void NoteOwnChange(IndexHandle* h, bool added, const void* key);
// The index file was cut or rewritten as a whole.
void IndexRewritten(IndexHandle* h);

// Cached transfers (Internal.h's ReadAt / WriteAt use them).
bool CachedNodeRead(IndexHandle* h, std::uint32_t node, NodeBuffer& buf);
// The cached node itself, or null: valid until the next call on the handle.
const NodeBuffer* CachedNode(IndexHandle* h, std::uint32_t node);
void NodeRead(IndexHandle* h, std::uint32_t node, const NodeBuffer& buf);
// Before a node or header write: the count moves on before the file does, so a program that
// stops between the two leaves every other open's cache stale by count, never by content.
void IndexWriteBegins(IndexHandle* h);
void HeaderRead(IndexHandle* h);
void NodeWritten(IndexHandle* h, std::uint32_t node, const NodeBuffer& buf);
bool CachedHeaderRead(IndexHandle* h);
void HeaderWritten(IndexHandle* h);

// Data: reads of whole slots (or the header) through the block cache.
std::int16_t CachedDataRead(DataHandle* h, std::uint64_t offset, std::span<std::byte> out);
std::int16_t CachedDataWrite(DataHandle* h, std::uint64_t offset, std::span<const std::byte> in);
void DataCut(DataHandle* h);
// The data file's length without asking the system, when no write but this open's own has
// been begun since it last learned it; else asks (a seek to its end) and keeps the answer.
// A system error is its errno.
int DataLength(DataHandle* h, std::uint64_t* length);
// A walk's next record: its slot, when kept, is asked of the memory before it is read.
void PrefetchSlot(DataHandle* h, std::int32_t record);
std::int16_t UncachedRead(LowFile* h, std::uint64_t offset, std::span<std::byte> out);

}  // namespace detail
}  // namespace isamlow
