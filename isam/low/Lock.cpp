// Slot locks between opens, the access modes, and the lock audit log.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <thread>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"
#include "platform/dos/FaultRate.h"
#include "platform/dos/File.h"
#include "platform/dos/SharedPage.h"

namespace isamlow::detail {

namespace {

// Read once when the library is loaded: the switch never changes while the process runs.
bool ReadAuditSwitch() {
  const char* v = std::getenv("AUDITKXF");
  return v && strcasecmp(v, "ON") == 0;
}
const bool gAudit = ReadAuditSwitch();

constexpr int kWaitAttempts = 10;
constexpr long kLongestPause = 4000;  // microseconds between tries while waiting

thread_local int tPatienceMs = 0;
// A header is held by another program for one key step (or its change), microseconds: a
// look-up outside a change that meets it tries again for this long before it says "locked
// elsewhere", as a change's own steps do.
constexpr int kHeaderStepPatienceMs = 200;

// The source line numbers stay those that the readers of old audit logs know.
constexpr int kLockLine = 59, kReleaseLine = 128;

void Audit(int line, const char* what, const LowFile* h, std::uint32_t slot) {
  if (!gAudit) return;
  // Opened and closed for every line, so that several programs can append to one log.
  std::FILE* f = std::fopen("DEBUG.DTA", "ab");
  if (!f) return;
  std::fprintf(f, "%s[%d]: %s: %s %u\n", "LOCKNG", line, what, h->pName.c_str(), slot);
  std::fclose(f);
}

void SlotRange(const LowFile* h, std::uint32_t slot, std::uint64_t* start, std::uint64_t* len) {
  auto size = static_cast<std::uint64_t>(h->lSlotSize);
  if (h->sHeaderLength > 0) {
    auto hl = static_cast<std::uint64_t>(h->sHeaderLength);
    *start = slot == 0 ? 0 : hl + (static_cast<std::uint64_t>(slot) - 1) * size;
    *len = slot == 0 ? hl : size;
  } else {
    *start = static_cast<std::uint64_t>(slot) * size;
    *len = size;
  }
}

// ---- Headers inside a change of their set ----
// Every change of a set is made under the set's change byte (the high layer locks it), so two
// changes never meet; what a change must still keep out are opens outside it: another
// program's key step or record allocation, a search that takes the lock, a tool holding a
// header. A holder word of the header in the set's page (Cache.h) arbitrates without a lock
// call: a change sets kHeldBySet and keeps it only if no open had kHeldByLock; an open that
// takes the lock sets kHeldByLock and gives the lock back if a change had kHeldBySet. Each
// sees the other, as both change one word.

// The set whose change byte this thread holds (its shared page), or null.
thread_local const void* tChangeSet = nullptr;
// Which change that is: numbered afresh (unique in the process) by each HoldSetHeaders, so a
// run of slot locks taken under one change never serves another.
std::atomic<std::uint64_t> gChanges{0};
thread_local std::uint64_t tChange = 0;
// New slots locked ahead in one run: about a batch's run of records.
constexpr std::uint64_t kSlotRun = 256;

constexpr std::uint64_t kSetChangeByte = 0;  // the byte of the page the change holds
constexpr int kRefusedByFault = -1;

// Slot 0 of a file of a set: an index header or a data file header.
bool SetHeaderSlot(const LowFile* h, std::uint32_t slot) {
  return slot == 0 && h->cache && h->cache->holder;
}

std::atomic_ref<std::uint32_t> Holder(const LowFile* h) {
  return std::atomic_ref<std::uint32_t>(*h->cache->holder);
}

bool ChangeCovers(const LowFile* h) { return tChangeSet && h->cache->page.get() == tChangeSet; }

// A run of slot locks outlives its change only until the open's next lock call.
void DropStaleRun(LowFile* h) {
  if (h->runChange != 0 && (!h->cache || !ChangeCovers(h) || h->runChange != tChange)) {
    h->runChange = 0;
    h->hFile->unlockRun();
  }
}

// The holder word follows this open's lock of the header; the word as it was. An index
// under its lock drops what another open changed since.
std::uint32_t NoteLocked(LowFile* h) {
  const std::uint32_t was = Holder(h).fetch_or(kHeldByLock);
  if (!h->cache->dataFile) SyncIndexCache(static_cast<IndexHandle*>(h));
  return was;
}

void NoteReleasing(LowFile* h, std::uint64_t len) {
  if (h->hFile->heldCount(0, len) == 1) Holder(h).fetch_and(~kHeldByLock);
}

// One attempt of the change: kOk when held, kRefusedByFault when the fault hook refuses the
// attempt as it refuses a lock call, EAGAIN when an open holds the lock (or a program that
// stopped left its bit: the lock call then says which).
int TakeThroughSet(LowFile* h) {
  if (dos::FaultRefuseLock()) return kRefusedByFault;
  if (Holder(h).fetch_or(kHeldBySet) & kHeldByLock) {
    Holder(h).fetch_and(~kHeldBySet);
    return EAGAIN;
  }
  h->setHeld = 1;
  if (!h->cache->dataFile) SyncIndexCache(static_cast<IndexHandle*>(h));
  return kOk;
}

// After a header's lock was taken: false when a change of the set holds the file (the caller
// gives the lock back and tries again). A kHeldBySet with no change under way was left by a
// program that stopped: it goes; so does one met by the change itself.
bool HeaderLockStands(LowFile* h, std::uint64_t len, bool inChange) {
  const bool fresh = h->hFile->heldCount(0, len) == 1;
  const std::uint32_t was = NoteLocked(h);
  if (!fresh || !(was & kHeldBySet)) return true;
  if (!inChange) {
    dos::SharedPage* page = h->cache->page.get();
    if (!page || page->tryLock(kSetChangeByte) != 0) {
      NoteReleasing(h, len);
      return false;
    }
    // While this open has kHeldByLock no change can keep kHeldBySet: clearing it is safe.
    Holder(h).fetch_and(~kHeldBySet);
    page->unlock(kSetChangeByte);
    return true;
  }
  Holder(h).fetch_and(~kHeldBySet);
  return true;
}

}  // namespace

bool AuditOn() { return gAudit; }

std::int16_t LockSlot(LowFile* h, std::uint32_t slot) {
  if (!h) return kInvalidArgument;
  if (h->sMode & kModeNoLock) return kOk;
  std::uint64_t start, len;
  SlotRange(h, slot, &start, &len);
  Audit(kLockLine, "SETLOK", h, slot);
  if (!h->hFile) return kBadFileHandle;
  const bool header = SetHeaderSlot(h, slot);
  if (header && h->setHeld > 0) {
    ++h->setHeld;
    return kOk;
  }
  if (slot != 0) DropStaleRun(h);
  const bool inChange = header && ChangeCovers(h) && h->hFile->heldCount(start, len) == 0;
  const int patienceMs = tPatienceMs > 0 ? tPatienceMs : (header ? kHeaderStepPatienceMs : 0);
  std::chrono::steady_clock::time_point patientUntil{};
  auto patientPause = std::chrono::microseconds(10);
  // In wait mode the ten attempts a second apart become one window of nine seconds in which
  // the range is tried again every few milliseconds: a header lock is held for one key step,
  // so a program waiting a whole second for each would crawl while others work.
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline{};
  auto pause = std::chrono::microseconds(50);
  for (bool first = true;; first = false) {
    int rc = inChange ? TakeThroughSet(h) : EAGAIN;
    if (rc == kOk) return kOk;
    if (rc != kRefusedByFault) {
      rc = h->hFile->lock(start, len);
      if (rc == 0 && header && !HeaderLockStands(h, len, inChange)) {
        h->hFile->unlock(start, len);
        rc = EAGAIN;
      }
      if (rc == 0) return kOk;
    } else {
      rc = EAGAIN;
    }
    if (rc == EAGAIN && patienceMs > 0 && !(h->sMode & kModeWait)) {
      auto now = std::chrono::steady_clock::now();
      if (first) patientUntil = now + std::chrono::milliseconds(patienceMs);
      if (now < patientUntil) {
        std::this_thread::sleep_for(patientPause);
        if (patientPause < std::chrono::milliseconds(1)) patientPause *= 2;
        continue;
      }
    }
    if (rc == EAGAIN) {
      if (!(h->sMode & kModeWait)) return kLockedElsewhere;
      Clock::time_point now = Clock::now();
      if (first) deadline = now + std::chrono::seconds(kWaitAttempts - 1);
      if (now >= deadline) return kSystemRefused;
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, std::chrono::microseconds(kLongestPause));
      continue;
    }
    if (rc == EBADF) return kBadFileHandle;
    if (rc == EINVAL) return kInvalidRange;
    return kSystemFailure;
  }
}

std::int16_t UnlockSlot(LowFile* h, std::uint32_t slot) {
  if (!h) return kInvalidArgument;
  if (h->sMode & kModeNoLock) return kOk;
  std::uint64_t start, len;
  SlotRange(h, slot, &start, &len);
  Audit(kReleaseLine, "FRELOK", h, slot);
  if (!h->hFile) return kRefused;
  const bool header = SetHeaderSlot(h, slot);
  if (header && h->setHeld > 0) {
    if (--h->setHeld == 0) Holder(h).fetch_and(~kHeldBySet);
    return kOk;
  }
  if (slot != 0) DropStaleRun(h);
  if (header) NoteReleasing(h, len);
  return h->hFile->unlock(start, len) == 0 ? kOk : kRefused;
}

std::uint64_t ChangeOf(const LowFile* h) { return h && h->cache && ChangeCovers(h) ? tChange : 0; }

void LockSlotsAhead(DataHandle* h, std::uint32_t slot) {
  if (!h || !h->hFile || !h->cache || (h->sMode & kModeNoLock) || h->sHeaderLength > 0 || !ChangeCovers(h)) return;
  std::uint64_t start, len;
  SlotRange(h, slot, &start, &len);
  if (h->runChange == tChange && h->hFile->runCovers(start, len)) return;
  EndChangeRun(h);
  // Record locks stay below 2^31 bytes, as the data offsets do.
  constexpr std::uint64_t kLockSpan = 0x80000000ull;
  if (start >= kLockSpan) return;
  const std::uint64_t run = std::min(kSlotRun * len, (kLockSpan - start) / len * len);
  if (run >= len && h->hFile->lockRun(start, run) == 0) h->runChange = tChange;
}

}  // namespace isamlow::detail

using namespace isamlow;
using namespace isamlow::detail;

void isamlow::EndChangeRun(LowFile* h, bool keepGrownAhead) {
  if (!h) return;
  if (h->aheadChange != 0) {
    if (keepGrownAhead) h->aheadCarried = true;
    else CutGrownAhead(h);
  }
  if (h->runChange == 0) return;
  h->runChange = 0;
  if (h->hFile) h->hFile->unlockRun();
}

void isamlow::SetLockPatience(int ms) { tPatienceMs = ms; }

const void* isamlow::HoldSetHeaders(const LowFile* anyFile) {
  const void* previous = tChangeSet;
  tChangeSet = anyFile && anyFile->cache ? anyFile->cache->page.get() : nullptr;
  tChange = tChangeSet ? ++gChanges : 0;
  return previous;
}

void isamlow::RestoreSetHeaders(const void* previous) {
  tChangeSet = previous;
  tChange = previous ? ++gChanges : 0;
}

std::int16_t SETLOK(LowFile* h, std::uint32_t slot) {
  SetLast(kOk);
  std::int16_t rc = LockSlot(h, slot);
  SetLast(rc);
  return rc;
}

std::int16_t FRELOK(LowFile* h, std::uint32_t slot) {
  SetLast(kOk);
  std::int16_t rc = UnlockSlot(h, slot);
  SetLast(rc);
  return rc;
}

std::int16_t SETMOD(LowFile* h, std::int16_t noLock, std::int16_t wait) {
  SetLast(kOk);
  if (!h) {
    SetLast(kInvalidArgument);
    return kInvalidArgument;
  }
  h->sMode = static_cast<std::uint16_t>((noLock ? kModeNoLock : 0) | (wait ? kModeWait : 0));
  return kOk;
}
