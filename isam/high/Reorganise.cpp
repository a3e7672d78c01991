// Compacting a set's data file and rebuilding all its indexes from the live records.
#include <cstring>
#include <vector>

#include "isam/high/Internal.h"

using namespace isamhigh;
using namespace isamhigh::detail;

namespace {

std::vector<LowFile*> SetFiles(std::int16_t primary) {
  FileBlock* p = Block(primary);
  std::vector<LowFile*> files{p->hData};
  if (p->hIndex) files.push_back(p->hIndex);
  for (int i = 0; p->pAInfo && i < p->sAlternates; ++i)
    if (FileBlock* a = Block(p->pAInfo->key[i].sFile); a && a->hIndex) files.push_back(a->hIndex);
  return files;
}

}  // namespace

namespace isamhigh::detail {

std::int16_t LockSet(std::int16_t primary) {
  std::vector<LowFile*> files = SetFiles(primary);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::int16_t rc = SETLOK(files[i], 0)) {
      while (i-- > 0) FRELOK(files[i], 0);
      return rc;
    }
  }
  return kOk;
}

std::int16_t UnlockSet(std::int16_t primary) {
  std::int16_t first = kOk;
  for (LowFile* f : SetFiles(primary))
    if (std::int16_t rc = FRELOK(f, 0); rc && !first) first = rc;
  return first;
}

}  // namespace isamhigh::detail

// A record of the set: not a free slot, and not a slot that was taken and never written (the
// file reads zeros there, where a later slot was written first).
bool isamhigh::detail::HoldsRecord(const std::vector<std::byte>& slot) {
  if (slot.empty() || slot[0] == isamlow::kFreeMark) return false;
  for (std::byte b : slot)
    if (b != std::byte{0}) return true;
  return false;
}

namespace {

std::int16_t CheckMaintenance(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  FileBlock* b = Block(file);
  if (b->noLock() || b->lCurrent != 0 || b->lLocked != 0) return kNotAllowed;
  return kOk;
}

}  // namespace

namespace isamhigh::detail {

// The compaction pass from slot `from` on, `freeCount` free slots counted before it, then the
// cut and the header. Its progress is kept in the set's shared state after every move, so that
// a pass cut short is carried on from where it stood instead of being started again over
// records already moved (which would leave copies of them behind).
std::int16_t CompactFrom(std::int16_t primary, std::int32_t from, std::int32_t freeCount,
                         std::int32_t limit, std::int64_t held) {
  DataHandle* data = Block(primary)->hData;
  CompactProgress* progress = CompactionOf(primary);
  if (progress) {
    progress->limit = limit;
    progress->held = held;
    progress->next = from;
    progress->freeCount = freeCount;
    progress->active = 1;
  }
  std::vector<std::byte> slot(static_cast<std::size_t>(data->lSlotSize));
  std::int16_t result = kOk;
  for (std::int32_t n = from; n <= limit; ++n) {
    // A slot that cannot be read is no record: it is passed over like a free one.
    if (READAT(data, n, slot.data()) != kOk || !HoldsRecord(slot)) {
      ++freeCount;
    } else if (freeCount != 0) {
      if (std::int16_t rc = WRTDAT(data, n - freeCount, slot.data())) {
        result = rc;  // the moves so far stand; the header and indexes are left alone
        break;
      }
    }
    if (progress) {
      progress->freeCount = freeCount;
      progress->next = n + 1;
    }
  }
  if (result == kOk) {
    std::int32_t kept = limit - freeCount;
    if (held > kept) result = CUTDAT(data, kept);
    if (std::int16_t rc = PUTDFH(data, 0, kept, kept); rc && result == kOk) result = rc;
  }
  if (progress && result == kOk) progress->active = 0;
  return result;
}

std::int16_t RebuildIndexes(std::int16_t primary) {
  FileBlock* p = Block(primary);
  DataHandle* data = p->hData;
  if (std::int16_t rc = SETLOK(data, 0)) return rc;
  std::int32_t highest = GETDFS(data);
  std::int16_t result = ERRCOD();
  struct Target {
    std::int16_t file;
    IndexHandle* index;
  };
  std::vector<Target> targets;
  if (p->hIndex) targets.push_back({primary, p->hIndex});
  for (int i = 0; p->pAInfo && i < p->sAlternates; ++i)
    if (FileBlock* a = Block(p->pAInfo->key[i].sFile); a && a->hIndex)
      targets.push_back({p->pAInfo->key[i].sFile, a->hIndex});
  // Every index is taken before any is emptied: an index that another program is working on
  // stops the rebuild with all indexes as they were.
  std::size_t taken = 0;
  for (; result == kOk && taken < targets.size(); ++taken)
    if (std::int16_t rc = SETLOK(targets[taken].index, 0)) {
      result = rc;
      break;
    }
  for (const Target& t : targets) {
    if (result != kOk) break;
    result = RSTIDX(t.index);
  }
  for (std::size_t i = 0; i < taken; ++i) FRELOK(targets[i].index, 0);
  std::vector<std::byte> slot(static_cast<std::size_t>(data->lSlotSize));
  for (std::int32_t n = 1; result == kOk && n <= highest; ++n) {
    if (READAT(data, n, slot.data()) != kOk || !HoldsRecord(slot)) continue;
    for (const Target& t : targets) {
      std::vector<std::byte> key = FullKey(slot.data(), t.file);
      std::int16_t rc = ADDKEY(t.index, data, 0, key.data(), n);
      if (rc < 0) {
        result = rc;  // a rebuild whose key could not be added is no success
        break;
      }
    }
  }
  if (std::int16_t rc = FRELOK(data, 0); rc && result == kOk) result = rc;
  return result;
}

}  // namespace isamhigh::detail

std::int16_t ORGANISEINDEXFILE(std::int16_t file) {
  if (std::int16_t rc = CheckMaintenance(file)) return rc;
  std::int16_t primary = PrimaryOf(file);
  DataHandle* data = Block(primary)->hData;
  SetChange change(primary);
  if (std::int16_t rc = change.begin()) return rc;
  if (std::int16_t rc = LockSet(primary)) {
    change.done();
    return rc;
  }
  std::int32_t highest = GETDFS(data);
  std::uint64_t bytes = 0;
  std::int32_t L = data->lSlotSize;
  if (L <= 0 || ERRCOD() != 0 || GETDFL(data, &bytes) != 0) {
    UnlockSet(primary);
    change.done();
    return kBadDataFile;
  }
  std::int64_t held = static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(L)) - 1;
  std::int32_t limit = static_cast<std::int32_t>(std::min<std::int64_t>(highest, held));
  std::int16_t result = CompactFrom(primary, 1, 0, limit, held);
  if (std::int16_t rc = UnlockSet(primary); rc && result == kOk) result = rc;
  if (result != kOk) return result;
  result = RebuildIndexes(primary);
  if (result == kOk) change.done();
  return result;
}

std::int16_t REBUILDINDEX(std::int16_t file) {
  if (std::int16_t rc = CheckMaintenance(file)) return rc;
  std::int16_t primary = PrimaryOf(file);
  SetChange change(primary);
  if (std::int16_t rc = change.begin()) return rc;
  std::int16_t result = RebuildIndexes(primary);
  if (result == kOk) change.done();
  return result;
}

std::int16_t SETTLEINDEXFILE(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  SetChange change(PrimaryOf(file));
  if (std::int16_t rc = change.begin()) return rc;
  change.done();
  return kOk;
}
