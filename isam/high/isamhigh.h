#pragma once
// The high layer of the indexed record files: per-process file numbers (1 to 127) over the
// low layer's files, record sets of one data file with a primary index and up to nine
// alternate indexes, reading in any key's order, writing with every index kept in step, and
// reorganising. Every export returns 0 or a negative code of `isamhigh::Result` (or a code
// of the low layer handed on); record numbers are 32-bit.
//
// A file number is used by one thread at a time; the table of file numbers is per process.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace isamhigh {

enum Result : std::int16_t {
  kOk = 0,
  kInvalidRange = -1,
  kNoFileNumber = -3,
  kNotAllowed = -13,      // lacks index or data; no-lock mode; no current locked record; ...
  kBadFileHandle = -14,
  kNoMemory = -18,
  kNotOpen = -24,
  kNoSuchKey = -25,       // no record whose key begins with the bytes given
  kEndOfIndex = -26,      // no further record in the reading direction
  kNotAdded = -27,        // key exists already, or no slot or primary entry; no space
  kOtherKey = -28,        // the next record's key does not begin with the bytes given
  kUpdateRefused = -29,   // the new primary or unique alternate key exists already
  kDeleteFailed = -30,    // the primary index entry was not removed
  kLockTimeout = -31,
  kLockedElsewhere = -32,
  kAccessDenied = -33,
  kInvalidArgument = -40,
  kBadDataFile = -99,     // reorganise: record length 0 or length unreadable
  kDamaged = -99,         // an index entry names a record of other keys; a walk does not move on
  kSystemFailure = -999,
};

inline constexpr int kFileNumbers = 128;
inline constexpr int kMaxAlternates = 9;
inline constexpr int kMaxSegments = 9;
inline constexpr std::int16_t kDuplicatesFlag = 4;  // AInfo key flags
inline constexpr std::int16_t kLockRecord = 2;      // key exports: lock the record found

// For callers that keep what they read of an index between calls (the record store's search
// for a free handle). One pass over the keys of the index of `file` that begin with `prefix`,
// in key order, leaving the file number's position, current record and lock as they were;
// `each` gets each key (the index's key length in bytes). It also marks `*epoch` and
// `*position` for IndexOwnChanges. 0, or the code of the step that failed (a lock held
// elsewhere is not the end of the keys).
std::int16_t IndexKeysWithPrefix(std::int16_t file, std::string_view prefix, std::uint64_t* epoch,
                                 std::size_t* position,
                                 const std::function<void(const std::byte* key)>& each);
// The keys that this process added to (true) or removed from the index of `file` since the
// mark, when nothing else changed it since; false when something else may have (then the mark
// is moved to now and the caller reads the index again).
bool IndexOwnChanges(std::int16_t file, std::uint64_t* epoch, std::size_t* position,
                     const std::function<void(bool added, const std::byte* key)>& each);

// Several writes of one open made as one change of its set: the set's change is taken once
// here instead of once a write, and other programs' writes of the set wait until it is given
// back, so a caller holds it for a short run (a few hundred adds) at a time. A program
// stopped inside leaves the set marked, and the next change rebuilds its indexes from the
// data file, as for a stop inside a single write.
// With `keepGrownAhead` (more runs of this open to follow, as a batch's): the indexes keep what
// they grew ahead at the run's end, free nodes past their last, for the next run to grow on
// from; they are cut back to their last node at the end of a change or run without it, or at
// the set's close. Else at the run's end.
class ChangeRun {
 public:
  explicit ChangeRun(std::int16_t file, bool keepGrownAhead = false);
  ~ChangeRun();
  ChangeRun(const ChangeRun&) = delete;
  ChangeRun& operator=(const ChangeRun&) = delete;
  // 0 while held; else the code the change was refused with (then nothing is held).
  std::int16_t result() const { return result_; }

 private:
  void* change_ = nullptr;
  std::int16_t result_ = kOk;
};

}  // namespace isamhigh

// The alternate-key table, 380 bytes, filled by the caller; OPENINDEXFILE writes each
// alternate's file number into `sFile`. All fields 16-bit, so the layout has no padding.
struct AInfo {
  struct Segment {
    std::int16_t sLength;
    std::int16_t sOffset;
  };
  struct Key {
    std::int16_t sFile;
    std::int16_t sSegments;
    std::int16_t sFlags;  // isamhigh::kDuplicatesFlag: duplicate keys allowed
    Segment seg[isamhigh::kMaxSegments];
  };
  std::int16_t sKeys;
  Key key[isamhigh::kMaxAlternates];
};
static_assert(sizeof(AInfo) == 380);
static_assert(offsetof(AInfo, key) == 2);
static_assert(sizeof(AInfo::Key) == 42);
static_assert(offsetof(AInfo::Key, seg) == 6);

// Record sets
std::int16_t OPENINDEXFILE(const char* name, const char* directory, std::int16_t recordLength,
                           std::int16_t keyOffset, std::int16_t keyLength, AInfo* info);
std::int16_t CLOSEINDEXFILE(std::int16_t file);

// Reading: the "UNLOCKED" forms take no record lock; the others keep the record read locked
// for this file number until its next read, an update, a delete or UNLOCKCURRENTINDEXRECORD.
std::int16_t GETINDEXRECORD(std::int16_t file, void* record, std::int16_t n);
std::int16_t GETINDEXRECORDUNLOCKED(std::int16_t file, void* record, std::int16_t n);
std::int16_t READINDEXFWD(std::int16_t file, void* record);
std::int16_t READINDEXFWDUNLOCKED(std::int16_t file, void* record);
std::int16_t READINDEXFWDEQUAL(std::int16_t file, void* record, std::int16_t n);
std::int16_t READINDEXFWDEQUALUNLOCKED(std::int16_t file, void* record, std::int16_t n);
std::int16_t READINDEXBCK(std::int16_t file, void* record);
std::int16_t READINDEXBCKUNLOCKED(std::int16_t file, void* record);
std::int16_t READINDEXBCKEQUAL(std::int16_t file, void* record, std::int16_t n);
std::int16_t READINDEXBCKEQUALUNLOCKED(std::int16_t file, void* record, std::int16_t n);
std::int16_t SETINDEXPOINTERBEFORE(std::int16_t file, const void* record, std::int16_t n);
std::int16_t SETINDEXPOINTERAFTER(std::int16_t file, const void* record, std::int16_t n);
std::int16_t UNLOCKCURRENTINDEXRECORD(std::int16_t file);

// Writing
std::int16_t WRITEINDEXRECORD(std::int16_t file, const void* record);
std::int16_t UPDATEINDEXRECORD(std::int16_t file, const void* record, std::int16_t n);
std::int16_t UPDATECURRENTINDEXRECORD(std::int16_t file, const void* record);
std::int16_t DELETEINDEXRECORD(std::int16_t file, void* record, std::int16_t n);
std::int16_t DELETECURRENTINDEXRECORD(std::int16_t file);

// Reorganise and rebuild (the only user of the set while they run)
std::int16_t ORGANISEINDEXFILE(std::int16_t file);
std::int16_t REBUILDINDEX(std::int16_t file);
// Waits for another program's change of the set to end, and makes whole what a program stopped
// in the middle of one left (the indexes rebuilt from the data file): afterwards a walk of any
// index meets every record once, until a program stops in a change again.
std::int16_t SETTLEINDEXFILE(std::int16_t file);

// The slot layer: single low-layer operations by file number.
std::int16_t SOPNIDX(const char* name, std::int16_t keyLength, std::int16_t unused,
                     std::int16_t duplicates);
std::int16_t SOPNDAT(const char* name, std::int16_t recordLength, std::int16_t shareMode);
std::int16_t SCLSIDX(std::int16_t file);
std::int16_t SCLSDAT(std::int16_t file);
std::int16_t SADDKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     std::int32_t record);
std::int16_t SDELKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     std::int32_t record);
std::int32_t SGETKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key);
std::int32_t SFRSKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, void* keyFound);
std::int32_t SLASKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, void* keyFound);
std::int32_t SAFTKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound);
std::int32_t SSERKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound);
std::int32_t SPRVKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound);
std::int32_t SPERKEY(std::int16_t index, std::int16_t data, std::int16_t lockFlag, const void* key,
                     void* keyFound);
std::int32_t SGETDFS(std::int16_t file);
std::int32_t SGETDFU(std::int16_t file);
std::int16_t SREADAT(std::int16_t file, std::int32_t record, void* buffer);
std::int16_t SWRTDAT(std::int16_t file, std::int32_t record, const void* buffer);
std::int32_t SNEWREC(std::int16_t file, std::int16_t lockFlag);
std::int16_t SRETREC(std::int16_t file, std::int16_t lockFlag, std::int32_t record);
std::int32_t SGETRRN(std::int16_t file);
std::int16_t SSETLOK(std::int16_t file, std::int32_t record);
std::int16_t SFRELOK(std::int16_t file, std::int32_t record);
std::int16_t SSETMOD(std::int16_t file, std::int16_t noLock, std::int16_t wait);
std::int16_t CHECKINDEXBUFFER(std::int16_t file, std::uint32_t size);
