#pragma once
// The file-number table and control blocks of the high layer; not for callers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "isam/low/isamlow.h"

namespace isamhigh::detail {

struct SetState;
// An index change that an undo could not make (a lock not obtained, a full disk): owed by the
// set and made before its next write and at its close. The slot of an add being undone goes
// back to the free chain only once no entry names it any more.
struct OwedChange {
  std::int16_t file;  // the index's file number (the primary or an alternate)
  std::vector<std::byte> key;
  std::int32_t record;
  bool add;  // put the entry back; otherwise take it out
};
struct Owed {
  std::vector<OwedChange> changes;
  std::int32_t slot = 0;  // to return once every change is made; 0: none
};

struct FileBlock {
  IndexHandle* hIndex = nullptr;  // owned
  DataHandle* hData = nullptr;    // owned unless this is an alternate
  std::int16_t sAlternates = 0;
  std::int16_t sKeyOffset = 0;
  std::vector<std::byte> pKey;    // key length + 1: the position key
  std::int32_t lCurrent = 0;
  std::int32_t lLastAdded = 0;
  std::int16_t sPrimary = -1;
  std::int16_t sAlternate = 0;
  std::unique_ptr<AInfo> pAInfo;  // the set's private copy (primary only)
  std::vector<std::byte> pRecord;
  bool sAfter = true;
  bool sBefore = true;
  std::int32_t lLocked = 0;
  std::unique_ptr<SetState> pState;  // primary only: the set's shared state (SetGuard.cpp)
  std::vector<Owed> owed;  // primary only

  FileBlock();
  ~FileBlock();
  int keyLength() const { return hIndex ? hIndex->keyLength() : 0; }
  int recordLength() const { return hData ? hData->lSlotSize : 0; }
  bool noLock() const { return hData && (hData->sMode & isamlow::kModeNoLock); }
};

FileBlock* Block(std::int16_t file);  // null when not open or out of range
// -40 out of range, -24 not open, -13 lacking the index or data file asked for.
std::int16_t CheckFileNumber(std::int16_t file, bool needIndex, bool needData);
// The lowest free number from 1 to 127, or kNoFileNumber.
std::int16_t TakeNumber();
void Install(std::int16_t file, std::unique_ptr<FileBlock> block);
// Closes the files of one number and frees it (the data file unless an alternate).
void CloseNumber(std::int16_t file);
// The number of the set's primary: the number itself or its sPrimary.
std::int16_t PrimaryOf(std::int16_t file);

// Writes the first n bytes of the key of `record` as the index of `file` sees it; an
// alternate copies whole segments while fewer than n bytes are copied.
void BuildKey(std::byte* dest, const std::byte* record, std::int16_t file, int n);
// The whole key, as BuildKey with n = the index's key length.
std::vector<std::byte> FullKey(const std::byte* record, std::int16_t file);

// Releases the record lock that a file number holds, if any.
void ReleaseHeld(FileBlock* b);

void PutRecordNumber(std::byte* out, std::int32_t record);

// ---- Changes of a set between programs (SetGuard.cpp) ----
// Opens the shared state of the set whose files are named after `path` (its primary index
// name) and makes whole a change that a program left unfinished. A set without it (a
// directory that refuses the file) works as before, without the repair.
void AttachState(std::int16_t primary, const std::string& path);

// One change of a set: adding, rewriting or removing a record, reorganising. Changes of one
// set are taken one at a time between all programs (a short wait, then -32); the set is
// marked unfinished from begin() until done() has been called and the change ends, so that
// whoever takes the next change (or opens the set) after a program stopped in between
// rebuilds the indexes from the data file.
class SetChange {
 public:
  explicit SetChange(std::int16_t primary);
  ~SetChange();
  SetChange(const SetChange&) = delete;
  SetChange& operator=(const SetChange&) = delete;
  std::int16_t begin();
  // The set is whole again (the change went through, or was fully taken back).
  void done() { whole_ = true; }
  // Something stays unmade whatever the change does: the set stays marked.
  void spoil() { spoiled_ = true; }
  // One of a caller's runs of changes: the indexes keep what they grew ahead for the next.
  void keepGrownAhead() { keepAhead_ = true; }

 private:
  std::int16_t primary_;
  SetState* state_;
  bool held_ = false, whole_ = false, spoiled_ = false, keepAhead_ = false;
  const void* outerHeaders_ = nullptr;  // what the low layer held before this change
};

// Reorganise.cpp, for the repair: the set lock, the compaction pass from a given point, and
// the rebuild of every index from the live records (the caller holds the set's change).
std::int16_t LockSet(std::int16_t primary);
std::int16_t UnlockSet(std::int16_t primary);
std::int16_t CompactFrom(std::int16_t primary, std::int32_t from, std::int32_t freeCount,
                         std::int32_t limit, std::int64_t held);
std::int16_t RebuildIndexes(std::int16_t primary);

// Where an interrupted compaction stands (null when the set has no shared state).
struct CompactProgress {
  std::int32_t active, next, freeCount, limit;
  std::int64_t held;
};
CompactProgress* CompactionOf(std::int16_t primary);
// Notes in the set's state page the slot an add has taken and not yet written (0: none).
void NoteTakenSlot(std::int16_t primary, std::int32_t slot);
// A slot's bytes hold a record: not a free slot, not a slot taken and never written.
bool HoldsRecord(const std::vector<std::byte>& slot);
// Makes what the set's undos still owe; kOk when nothing is left owed.
std::int16_t SettleOwed(std::int16_t primary);

}  // namespace isamhigh::detail
