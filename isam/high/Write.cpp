// Adding, rewriting and removing records with every index of the set kept in step.
#include <cstring>
#include <vector>

#include "isam/high/Internal.h"

using namespace isamhigh;
using namespace isamhigh::detail;

namespace {

// One index of a set: the primary (alternate -1) or alternate i.
struct SetIndex {
  std::int16_t file;  // the file number whose index this is
  IndexHandle* index;
};

std::vector<SetIndex> IndexesOf(std::int16_t primary) {
  std::vector<SetIndex> out;
  FileBlock* p = Block(primary);
  if (p->hIndex) out.push_back({primary, p->hIndex});
  for (int i = 0; p->pAInfo && i < p->sAlternates; ++i) {
    std::int16_t alt = p->pAInfo->key[i].sFile;
    if (FileBlock* a = Block(alt); a && a->hIndex) out.push_back({alt, a->hIndex});
  }
  return out;
}

std::vector<std::byte> KeyWithRecord(const std::byte* record, std::int16_t file, std::int32_t number) {
  std::vector<std::byte> key = FullKey(record, file);
  std::size_t k = key.size();
  key.resize(k + 4);
  PutRecordNumber(key.data() + k, number);
  return key;
}

// A slot that holds no record: how a slot that could not go back on the free chain is left,
// so that a reorganise never takes it for a record.
void MarkFree(DataHandle* data, std::int32_t number) {
  std::vector<std::byte> slot(static_cast<std::size_t>(data->lSlotSize), std::byte{0});
  slot[0] = isamlow::kFreeMark;
  WRTDAT(data, number, slot.data());
}

void GiveBack(DataHandle* data, std::int32_t number) {
  if (RETREC(data, kLockRecord, number) != kOk) {
    MarkFree(data, number);
    FRELOK(data, static_cast<std::uint32_t>(number));
  }
}

// An index entry changed by a rewrite, so that a failure can put it back.
struct Change {
  SetIndex at;
  std::vector<std::byte> oldKey, newKey;
  bool added = false, removed = false;
};

// True when every entry was put back.
bool Undo(std::vector<Change>& changes, DataHandle* data, std::int32_t number) {
  bool whole = true;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->removed && ADDKEY(it->at.index, data, 0, it->oldKey.data(), number) < 0) whole = false;
    if (it->added && DELKEY(it->at.index, data, 0, it->newKey.data(), number) != isamlow::kKeyRemoved)
      whole = false;
  }
  return whole;
}

}  // namespace

std::int16_t WRITEINDEXRECORD(std::int16_t file, const void* record) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  FileBlock* b = Block(file);
  if (b->noLock()) return kNotAllowed;
  std::int16_t primary = PrimaryOf(file);
  DataHandle* data = b->hData;
  auto rec = static_cast<const std::byte*>(record);
  std::vector<SetIndex> indexes = IndexesOf(primary);
  SetChange change(primary);
  if (std::int16_t rc = change.begin()) return rc;
  // Look-ups first: a key that exists refuses the add before any slot is taken.
  for (const SetIndex& ix : indexes) {
    // An index with duplicates compares the record number too, and no entry carries 0: the
    // look-up could find nothing there.
    if (ix.file != primary && ix.index->duplicates()) continue;
    std::vector<std::byte> key = KeyWithRecord(rec, ix.file, 0);
    std::int32_t found = GETKEY(ix.index, nullptr, 0, key.data());
    if (found != 0 || (ix.file == primary && ERRCOD() < 0)) {
      change.done();
      return kNotAdded;
    }
  }
  std::int32_t number = NEWREC(data, kLockRecord);
  if (number <= 0) {
    change.done();
    return kNotAdded;
  }
  // The slot is written before any entry points at it: readers in other programs walk the
  // indexes without locks and must never meet an entry whose slot is missing or free.
  if (std::int16_t rc = WRTDAT(data, number, record)) {
    GiveBack(data, number);
    change.done();
    return rc;
  }
  std::vector<SetIndex> added;
  for (const SetIndex& ix : indexes) {
    std::vector<std::byte> key = FullKey(rec, ix.file);
    std::int16_t rc = ix.file == primary ? ADDKEY(ix.index, data, 0, key.data(), number)
                                         : SADDKEY(ix.file, primary, 0, key.data(), number);
    if (rc < 0 || rc == isamlow::kKeyPresent) {
      // Withdraw the entries already made before the slot goes back.
      bool whole = true;
      for (auto it = added.rbegin(); it != added.rend(); ++it) {
        std::vector<std::byte> k2 = FullKey(rec, it->file);
        if (DELKEY(it->index, data, 0, k2.data(), number) != isamlow::kKeyRemoved) whole = false;
      }
      GiveBack(data, number);
      if (whole) change.done();
      return rc == isamlow::kKeyPresent || ix.file == primary ? std::int16_t{kNotAdded} : rc;
    }
    added.push_back(ix);
  }
  FRELOK(data, static_cast<std::uint32_t>(number));
  b->lLastAdded = number;
  change.done();
  return kOk;
}

std::int16_t UPDATECURRENTINDEXRECORD(std::int16_t file, const void* record) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  FileBlock* b = Block(file);
  if (b->lCurrent == 0 || b->noLock() || b->lLocked != b->lCurrent) return kNotAllowed;
  std::int16_t primary = PrimaryOf(file);
  DataHandle* data = b->hData;
  std::int32_t number = b->lCurrent;
  b->lLastAdded = number;
  auto newRec = static_cast<const std::byte*>(record);
  const std::byte* oldRec = b->pRecord.data();
  std::vector<Change> changes;
  SetChange change(primary);
  if (std::int16_t rc = change.begin()) {
    ReleaseHeld(b);
    return rc;
  }
  auto fail = [&](std::int16_t code) {
    // A rewrite that stops part-way puts back the entries it changed: the stored record is
    // still the old one, and every index must keep pointing at it by its old keys.
    if (Undo(changes, data, number)) change.done();
    ReleaseHeld(b);
    return code;
  };
  for (const SetIndex& ix : IndexesOf(primary)) {
    Change c{ix, FullKey(oldRec, ix.file), FullKey(newRec, ix.file)};
    if (c.oldKey == c.newKey) continue;  // unchanged keys are not touched
    std::int16_t rc = ix.file == primary ? ADDKEY(ix.index, data, 0, c.newKey.data(), number)
                                         : SADDKEY(ix.file, primary, 0, c.newKey.data(), number);
    if (rc == isamlow::kKeyPresent) return fail(kUpdateRefused);
    if (rc < 0) return fail(rc);
    c.added = true;
    changes.push_back(c);
    rc = ix.file == primary ? DELKEY(ix.index, data, 0, changes.back().oldKey.data(), number)
                            : SDELKEY(ix.file, primary, 0, changes.back().oldKey.data(), number);
    if (rc < 0) return fail(rc);
    changes.back().removed = rc == isamlow::kKeyRemoved;
  }
  if (std::int16_t rc = WRTDAT(data, number, record)) return fail(rc);
  ReleaseHeld(b);
  change.done();
  return kOk;
}

std::int16_t UPDATEINDEXRECORD(std::int16_t file, const void* record, std::int16_t n) {
  if (std::int16_t rc = CheckFileNumber(file, true, false)) return rc;
  FileBlock* b = Block(file);
  if (!b->hData) return kNotAllowed;
  if (n < 0 || n > b->keyLength()) return kInvalidArgument;
  // Searched by the new contents' key bytes; the stored record lands in pRecord.
  std::vector<std::byte> probe(static_cast<const std::byte*>(record),
                               static_cast<const std::byte*>(record) + b->pRecord.size());
  // The look-up belongs to the change: another program's change cannot come in between.
  SetChange change(PrimaryOf(file));
  if (std::int16_t rc = change.begin()) return rc;
  change.done();  // the rewrite below says for itself whether it left the set whole
  if (std::int16_t rc = GETINDEXRECORD(file, probe.data(), n)) return rc;
  return UPDATECURRENTINDEXRECORD(file, record);
}

std::int16_t DELETECURRENTINDEXRECORD(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, true)) return rc;
  FileBlock* b = Block(file);
  if (b->lCurrent == 0 || b->lLocked != b->lCurrent) return kNotAllowed;
  std::int16_t primary = PrimaryOf(file);
  DataHandle* data = b->hData;
  std::int32_t number = b->lCurrent;
  const std::byte* rec = b->pRecord.data();
  std::vector<Change> removed;
  SetChange change(primary);
  if (std::int16_t rc = change.begin()) return rc;
  for (const SetIndex& ix : IndexesOf(primary)) {
    std::vector<std::byte> key = FullKey(rec, ix.file);
    std::int16_t rc = ix.file == primary ? DELKEY(ix.index, data, 0, key.data(), number)
                                         : SDELKEY(ix.file, primary, 0, key.data(), number);
    if (ix.file == primary && rc != isamlow::kKeyRemoved) {
      ReleaseHeld(b);
      if (rc >= 0) change.done();
      return rc < 0 ? rc : std::int16_t{kDeleteFailed};
    }
    if (rc < 0) {
      // Put back what was removed: the record stays whole, locked and current.
      if (Undo(removed, data, number)) change.done();
      return rc;
    }
    if (rc == isamlow::kKeyRemoved) removed.push_back(Change{ix, key, {}, false, true});
  }
  std::int16_t rc = RETREC(data, kLockRecord, number);
  if (rc != kOk) {
    // The slot may already carry the free mark: the record goes back into it.
    bool restored = WRTDAT(data, number, rec) == kOk;
    if (Undo(removed, data, number) && restored) change.done();
    return rc;
  }
  b->lLocked = 0;
  change.done();
  return kOk;
}

std::int16_t DELETEINDEXRECORD(std::int16_t file, void* record, std::int16_t n) {
  SetChange change(PrimaryOf(file));
  if (CheckFileNumber(file, true, false) == kOk) {
    if (std::int16_t rc = change.begin()) return rc;
    change.done();  // the delete below says for itself whether it left the set whole
  }
  if (std::int16_t rc = GETINDEXRECORD(file, record, n)) return rc;
  return DELETECURRENTINDEXRECORD(file);
}
