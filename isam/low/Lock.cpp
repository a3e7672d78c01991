// Slot locks between opens, the access modes, and the lock audit log.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <thread>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"
#include "platform/dos/File.h"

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

}  // namespace

bool AuditOn() { return gAudit; }

std::int16_t LockSlot(LowFile* h, std::uint32_t slot) {
  if (!h) return kInvalidArgument;
  if (h->sMode & kModeNoLock) return kOk;
  std::uint64_t start, len;
  SlotRange(h, slot, &start, &len);
  Audit(kLockLine, "SETLOK", h, slot);
  if (!h->hFile) return kBadFileHandle;
  std::chrono::steady_clock::time_point patientUntil{};
  auto patientPause = std::chrono::microseconds(10);
  // In wait mode the ten attempts a second apart become one window of nine seconds in which
  // the range is tried again every few milliseconds: a header lock is held for one key step,
  // so a program waiting a whole second for each would crawl while others work.
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline{};
  auto pause = std::chrono::microseconds(50);
  for (bool first = true;; first = false) {
    int rc = h->hFile->lock(start, len);
    if (rc == 0) {
      if (slot == 0 && h->cache && !h->cache->dataFile) NoteHeaderLocked(h);
      return kOk;
    }
    if (rc == EAGAIN && tPatienceMs > 0 && !(h->sMode & kModeWait)) {
      auto now = std::chrono::steady_clock::now();
      if (first) patientUntil = now + std::chrono::milliseconds(tPatienceMs);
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
  if (slot == 0 && h->cache && !h->cache->dataFile) NoteHeaderReleasing(h);
  return h->hFile->unlock(start, len) == 0 ? kOk : kRefused;
}

}  // namespace isamlow::detail

using namespace isamlow;
using namespace isamlow::detail;

void isamlow::SetLockPatience(int ms) { tPatienceMs = ms; }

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
