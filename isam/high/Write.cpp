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
// so that a reorganise never takes it for a record and a reader passes over an entry that
// still names it.
void MarkFree(DataHandle* data, std::int32_t number) {
  std::vector<std::byte> slot(static_cast<std::size_t>(data->lSlotSize), std::byte{0});
  slot[0] = isamlow::kFreeMark;
  WRTDAT(data, number, slot.data());
}

// A slot that cannot go back on the free chain now (the disk full as its free mark would
// lengthen the file) is owed by the set: the next change returns it, so that no slot stays
// counted in use with nothing in it.
void GiveBack(std::int16_t primary, DataHandle* data, std::int32_t number) {
  if (RETREC(data, kLockRecord, number) != kOk) {
    MarkFree(data, number);
    FRELOK(data, static_cast<std::uint32_t>(number));
    Block(primary)->owed.push_back(Owed{{}, number});
  }
}

// Whether the slot holds a live record that carries this key.
bool SlotCarries(std::int16_t primary, const OwedChange& c) {
  FileBlock* p = Block(primary);
  std::vector<std::byte> slot(static_cast<std::size_t>(p->hData->lSlotSize));
  if (READAT(p->hData, c.record, slot.data()) != kOk || slot[0] == isamlow::kFreeMark) return false;
  return FullKey(slot.data(), c.file) == c.key;
}

// One index change; kOk once the index is as asked (an entry already there, or already gone,
// counts as made). A change owed for a while may have been overtaken: an entry is put back
// only while its slot still holds a record of that key, and taken out only while it does not.
std::int16_t Apply(std::int16_t primary, const OwedChange& c) {
  FileBlock* p = Block(primary);
  if (SlotCarries(primary, c) != c.add) return kOk;
  std::int16_t rc;
  if (c.file == primary)
    rc = c.add ? ADDKEY(p->hIndex, p->hData, 0, c.key.data(), c.record)
               : DELKEY(p->hIndex, p->hData, 0, c.key.data(), c.record);
  else
    rc = c.add ? SADDKEY(c.file, primary, 0, c.key.data(), c.record)
               : SDELKEY(c.file, primary, 0, c.key.data(), c.record);
  return rc < 0 ? rc : std::int16_t{kOk};
}

// Makes the changes in order, as far as they go; true when all are made. Those made are
// dropped from the list.
bool ApplyAll(std::int16_t primary, std::vector<OwedChange>& changes) {
  std::size_t done = 0;
  while (done < changes.size() && Apply(primary, changes[done]) == kOk) ++done;
  changes.erase(changes.begin(), changes.begin() + static_cast<long>(done));
  return changes.empty();
}

// An undo: made now when it can be; what is left is owed by the set. A slot whose entries
// cannot all be taken out stays out of the free chain (marked free, so no reader takes it
// for a record) until they are: a slot that an index still names is never handed out again.
// True when everything was made now.
bool Undo(std::int16_t primary, std::vector<OwedChange> changes, std::int32_t slot) {
  FileBlock* p = Block(primary);
  DataHandle* data = p->hData;
  // The slot of an add is emptied first: readers pass over its entries from now on.
  if (slot) MarkFree(data, slot);
  if (ApplyAll(primary, changes)) {
    if (slot) GiveBack(primary, data, slot);
    return true;
  }
  if (slot) FRELOK(data, static_cast<std::uint32_t>(slot));
  p->owed.push_back(Owed{std::move(changes), slot});
  return false;
}

// What the set still owes is made inside the change; while anything is left owed, the set
// stays marked unfinished.
void Settle(std::int16_t primary, SetChange& change) {
  if (!Block(primary)->owed.empty() && SettleOwed(primary) != kOk) change.spoil();
}

// An index entry changed by a rewrite, so that a failure can put it back.
struct Change {
  SetIndex at;
  std::vector<std::byte> oldKey, newKey;
  bool added = false, removed = false;
};

std::vector<OwedChange> Reverse(const std::vector<Change>& changes, std::int32_t number) {
  std::vector<OwedChange> out;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->removed) out.push_back({it->at.file, it->oldKey, number, true});
    if (it->added) out.push_back({it->at.file, it->newKey, number, false});
  }
  return out;
}

}  // namespace

namespace isamhigh::detail {

std::int16_t SettleOwed(std::int16_t primary) {
  FileBlock* p = Block(primary);
  if (!p) return kOk;
  std::vector<Owed> left;
  bool entriesLeft = false;
  for (Owed& o : p->owed) {
    if (!ApplyAll(primary, o.changes)) {
      entriesLeft = true;
      left.push_back(std::move(o));
    } else if (o.slot && RETREC(p->hData, 0, o.slot) != kOk) {
      // Its entries are gone: the slot alone is owed, marked free, until a return succeeds.
      MarkFree(p->hData, o.slot);
      left.push_back(Owed{{}, o.slot});
    }
  }
  p->owed = std::move(left);
  // Only entries still owed leave the set unfinished: a slot owed spoils no index.
  return entriesLeft ? kNotAllowed : kOk;
}

}  // namespace isamhigh::detail

namespace {

// What a program stopped in a change left half made is made whole before a look-up by key that
// a rewrite or removal goes on from; the change ends before the look-up waits for the record's
// lock, as for a caller's own locked read. The record's holder may be about to rewrite it,
// which needs the change: a wait inside the change would leave both waiting out their time.
std::int16_t SettleBeforeLookUp(std::int16_t file) {
  SetChange change(PrimaryOf(file));
  if (std::int16_t rc = change.begin()) return rc;
  change.done();
  return kOk;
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
  Settle(primary, change);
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
  // Noted until written: a program stopped before leaves the slot for the repair to give back.
  NoteTakenSlot(primary, number);
  // The slot is written before any entry points at it: readers in other programs walk the
  // indexes without locks and must never meet an entry whose slot is missing or free.
  if (std::int16_t rc = WRTDAT(data, number, record)) {
    GiveBack(primary, data, number);
    NoteTakenSlot(primary, 0);
    change.done();
    return rc;
  }
  NoteTakenSlot(primary, 0);
  std::vector<SetIndex> added;
  for (const SetIndex& ix : indexes) {
    std::vector<std::byte> key = FullKey(rec, ix.file);
    std::int16_t rc = ix.file == primary ? ADDKEY(ix.index, data, 0, key.data(), number)
                                         : SADDKEY(ix.file, primary, 0, key.data(), number);
    if (rc < 0 || rc == isamlow::kKeyPresent) {
      // Withdraw the entries already made before the slot goes back.
      std::vector<OwedChange> withdraw;
      for (auto it = added.rbegin(); it != added.rend(); ++it)
        withdraw.push_back({it->file, FullKey(rec, it->file), number, false});
      if (Undo(primary, std::move(withdraw), number)) change.done();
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
  Settle(primary, change);
  auto fail = [&](std::int16_t code) {
    // A rewrite that stops part-way puts back the entries it changed: the stored record is
    // still the old one, and every index must keep pointing at it by its old keys.
    if (Undo(primary, Reverse(changes, number), 0)) change.done();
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
  if (std::int16_t rc = SettleBeforeLookUp(file)) return rc;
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
  Settle(primary, change);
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
      if (Undo(primary, Reverse(removed, number), 0)) change.done();
      return rc;
    }
    if (rc == isamlow::kKeyRemoved) removed.push_back(Change{ix, key, {}, false, true});
  }
  std::int16_t rc = RETREC(data, kLockRecord, number);
  if (rc != kOk) {
    // The slot may already carry the free mark: the record goes back into it.
    bool restored = WRTDAT(data, number, rec) == kOk;
    if (Undo(primary, Reverse(removed, number), 0) && restored) change.done();
    return rc;
  }
  b->lLocked = 0;
  change.done();
  return kOk;
}

std::int16_t DELETEINDEXRECORD(std::int16_t file, void* record, std::int16_t n) {
  if (CheckFileNumber(file, true, false) == kOk)
    if (std::int16_t rc = SettleBeforeLookUp(file)) return rc;
  if (std::int16_t rc = GETINDEXRECORD(file, record, n)) return rc;
  return DELETECURRENTINDEXRECORD(file);
}
