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

std::int16_t CheckMaintenance(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  FileBlock* b = Block(file);
  if (b->noLock() || b->lCurrent != 0 || b->lLocked != 0) return kNotAllowed;
  return kOk;
}

}  // namespace

std::int16_t ORGANISEINDEXFILE(std::int16_t file) {
  if (std::int16_t rc = CheckMaintenance(file)) return rc;
  std::int16_t primary = PrimaryOf(file);
  DataHandle* data = Block(primary)->hData;
  if (std::int16_t rc = LockSet(primary)) return rc;
  std::int32_t highest = GETDFS(data);
  std::uint64_t bytes = 0;
  std::int32_t L = data->lSlotSize;
  if (L <= 0 || ERRCOD() != 0 || GETDFL(data, &bytes) != 0) {
    UnlockSet(primary);
    return kBadDataFile;
  }
  std::int64_t held = static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(L)) - 1;
  std::int32_t limit = static_cast<std::int32_t>(std::min<std::int64_t>(highest, held));
  std::vector<std::byte> slot(static_cast<std::size_t>(L));
  std::int32_t freeCount = 0;
  std::int16_t result = kOk;
  for (std::int32_t n = 1; n <= limit; ++n) {
    // A slot that cannot be read is no record: it is passed over like a free one.
    if (READAT(data, n, slot.data()) != kOk || slot[0] == isamlow::kFreeMark) {
      ++freeCount;
      continue;
    }
    if (freeCount != 0) {
      if (std::int16_t rc = WRTDAT(data, n - freeCount, slot.data())) {
        result = rc;  // the moves so far stand; the header and indexes are left alone
        break;
      }
    }
  }
  if (result == kOk) {
    std::int32_t kept = limit - freeCount;
    if (held > kept) result = CUTDAT(data, kept);
    if (std::int16_t rc = PUTDFH(data, 0, kept, kept); rc && result == kOk) result = rc;
  }
  if (std::int16_t rc = UnlockSet(primary); rc && result == kOk) result = rc;
  if (result != kOk) return result;
  return REBUILDINDEX(primary);
}

std::int16_t REBUILDINDEX(std::int16_t file) {
  if (std::int16_t rc = CheckMaintenance(file)) return rc;
  std::int16_t primary = PrimaryOf(file);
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
    if (READAT(data, n, slot.data()) != kOk || slot[0] == isamlow::kFreeMark) continue;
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
