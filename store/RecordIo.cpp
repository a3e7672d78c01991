#include "store/RecordIo.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/Handles.h"
#include "store/RecordFile.h"


namespace recio {

namespace {

short Guard(short file) {
  return CHECKINDEXBUFFER(file, TransRecord::kSize);
}

}  // namespace

Buffer Blank() {
  Buffer b;
  b.fill(' ');
  return b;
}

Buffer WithHandle(std::int32_t handle) {
  Buffer b = Blank();
  const std::array<char, 11> key = TransKeyOfHandle(handle);
  std::memcpy(b.data() + TransRecord::kHandle.offset, key.data(), key.size());
  return b;
}

std::int32_t HandleOf(const Buffer& b) {
  return GuiVal(String(b.data() + TransRecord::kHandle.offset,
                       static_cast<std::size_t>(TransRecord::kHandle.width)))
      .ToLong();
}

short PutDate(Buffer& b, short year, short month, short day, bool prefixOnly) {
  const auto two = [](short v) { return v >= 0 && v < 10 ? String("0") + GuiStr(v) : GuiStr(v); };
  if (prefixOnly && year < 1) return 0;
  GuiStrFill(b.data() + TransRecord::kYear.offset, TransRecord::kYear.width, GuiStr(year));
  if (prefixOnly && month < 1) return 5;
  GuiStrFill(b.data() + TransRecord::kMonth.offset, TransRecord::kMonth.width, two(month));
  if (prefixOnly && day < 1) return 8;
  GuiStrFill(b.data() + TransRecord::kDay.offset, TransRecord::kDay.width, two(day));
  return 11;
}

void Decode(const Buffer& b, _REC& rec) {
  TransRecord::decode(std::span<const char, TransRecord::kSize>(b), rec);
}

short AlternateFile(const AInfo* info, int alt) {
  if (info == nullptr || alt < 0 || alt >= isamhigh::kMaxAlternates) return -1;
  return info->key[alt].sFile;
}

short Get(short file, Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return GETINDEXRECORDUNLOCKED(file, b.data(), n);
}

short Fwd(short file, Buffer& b) {
  if (short g = Guard(file)) return g;
  return READINDEXFWDUNLOCKED(file, b.data());
}

short Bck(short file, Buffer& b) {
  if (short g = Guard(file)) return g;
  return READINDEXBCKUNLOCKED(file, b.data());
}

short FwdEqual(short file, Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return READINDEXFWDEQUALUNLOCKED(file, b.data(), n);
}

short Before(short file, const Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return SETINDEXPOINTERBEFORE(file, b.data(), n);
}

short After(short file, const Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return SETINDEXPOINTERAFTER(file, b.data(), n);
}

short Write(short file, const Buffer& b) {
  if (short g = Guard(file)) return g;
  return WRITEINDEXRECORD(file, b.data());
}

short Update(short file, const Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return UPDATEINDEXRECORD(file, b.data(), n);
}

short Delete(short file, Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return DELETEINDEXRECORD(file, b.data(), n);
}

short UpdateKeepingBalance(short file, Buffer& b) {
  if (short g = Guard(file)) return g;
  Buffer stored = b;
  if (short r = GETINDEXRECORD(file, stored.data(), kTransKeyLength)) return r;
  std::memcpy(b.data() + TransRecord::kBalance.offset, stored.data() + TransRecord::kBalance.offset,
              static_cast<std::size_t>(TransRecord::kBalance.width));
  return UPDATECURRENTINDEXRECORD(file, b.data());
}

short RewriteLocked(short file, std::int32_t slot, std::int32_t handle,
                    const std::function<void(Buffer&)>& change, Buffer* written, int tries) {
  if (short g = Guard(file)) return g;
  short r = 0;
  for (int attempt = 0; attempt < tries; ++attempt) {
    Buffer fresh = WithHandle(handle);
    r = GETINDEXRECORD(file, fresh.data(), kTransKeyLength);
    if (r == isamhigh::kLockedElsewhere || r == isamhigh::kLockTimeout) continue;
    if (r == isamhigh::kNoSuchKey) {
      // Gone meanwhile, or a slot whose handle the primary does not know.
      Buffer there = Blank();
      if (SREADAT(file, slot, there.data()) == 0 && HandleOf(there) == handle &&
          static_cast<unsigned char>(there[0]) != 0xFF)
        return isamhigh::kDamaged;
      return r;
    }
    if (r != 0) return r;
    if (SGETRRN(file) != slot) {
      UNLOCKCURRENTINDEXRECORD(file);
      return isamhigh::kDamaged;
    }
    change(fresh);
    r = UPDATECURRENTINDEXRECORD(file, fresh.data());
    if (r == 0) *written = fresh;
    if (r != isamhigh::kLockedElsewhere && r != isamhigh::kLockTimeout) return r;
  }
  return r;
}

short GetLinkedBack(short file, const _REC& rec, Buffer* image, _REC* other) {
  Buffer b = WithHandle(rec.lhLink);
  if (const short r = Get(file, b, kTransKeyLength); r != 0) return r;
  _REC found;
  found.hAccount = rec.hLinkAcct;
  Decode(b, found);
  if (found.hLinkAcct != rec.hAccount || found.lhLink != rec.lhRec) return isamhigh::kNoSuchKey;
  *image = b;
  *other = found;
  return 0;
}

OtherSet::~OtherSet() {
  if (file_ > 0) CLOSEINDEXFILE(file_);
}

short OtherSet::Open(ProfileCache* phIni, short hFolder, short hAccount) {
  return RecordOpenFile(&file_, &info_, phIni, hFolder, hAccount);
}

namespace {

// The handles of the current day's candidates that the set holds, as one pass over its primary
// index found them, kept while the index changes only through this process: a search for a
// free handle then costs no more for the ten-thousandth record of a day than for the first.
struct TakenHandles {
  short file = 0;
  std::uint64_t epoch = 0;
  std::size_t position = 0;
  // per candidate prefix (the day stepped on 0, 1, ... times): taken sequences, lowest free
  struct Day {
    std::vector<bool> taken = std::vector<bool>(kHandleSequenceLimit, false);
    int lowestFree = 0;
  };
  std::map<std::string, Day> days;
  // The searches of one day (year, month, day) start at the first step whose day was not
  // full: the steps before it hold no free candidate while nothing is removed from them.
  std::array<int, 3> today{};
  int firstOpen = 0;
};

// One for each file number: a program that writes into two accounts in turn (a transfer and
// its mirror) keeps what it found in each.
TakenHandles& Taken(short file) {
  static std::map<short, TakenHandles> t;
  return t[file];
}

std::mutex& TakenMutex() {
  static std::mutex m;
  return m;
}

// The sequence a key stands for under a prefix: the decimal digits after it, as a candidate
// writes them (no leading zero), then blanks; -1 for any other key.
int SequenceOf(const std::byte* key, const std::string& prefix) {
  const char* k = reinterpret_cast<const char*>(key);
  if (std::memcmp(k, prefix.data(), prefix.size()) != 0) return -1;
  std::size_t i = prefix.size();
  int seq = 0, digits = 0;
  for (; i < static_cast<std::size_t>(kTransKeyLength) && k[i] >= '0' && k[i] <= '9'; ++i, ++digits) {
    if (digits > 0 && seq == 0) return -1;  // a leading zero
    seq = seq * 10 + (k[i] - '0');
    if (seq >= kHandleSequenceLimit) return -1;
  }
  for (; i < static_cast<std::size_t>(kTransKeyLength); ++i)
    if (k[i] != ' ') return -1;
  return digits > 0 ? seq : -1;
}

void Mark(TakenHandles::Day& day, int seq, bool taken) {
  day.taken[static_cast<std::size_t>(seq)] = taken;
  if (!taken && seq < day.lowestFree) day.lowestFree = seq;
  while (day.lowestFree < kHandleSequenceLimit && day.taken[static_cast<std::size_t>(day.lowestFree)])
    ++day.lowestFree;
}

// Each candidate probed in turn, for an index that cannot be read in one pass (damaged): a
// candidate whose look-up fails is taken as free, as it always was, unless a lock refused it.
short Probe(short file, std::int32_t* handle, const char* caller) {
  *handle = 0;
  short sequence = 0;
  for (;;) {
    if (HandleGenerateLong(handle, &sequence) != kHandleOk) break;
    Buffer probe = WithHandle(*handle);
    const short r = Get(file, probe, kTransKeyLength);
    if (r == isamhigh::kLockedElsewhere || r == isamhigh::kLockTimeout) break;
    if (r != 0) return kStoreOk;
  }
  errorlog(String(caller) + String(" : unable to generate unique handle for transaction."));
  return kStoreRefused;
}

}  // namespace

namespace {

short NewHandleFound(short file, std::int32_t* handle, const char* caller, bool reserve) {
  // The search of HandleGenerateLong with a probe of each candidate in turn, answered from one
  // pass over the primary index: the same handle that probing would give.
  const std::lock_guard<std::mutex> lock(TakenMutex());
  TakenHandles& t = Taken(file);
  const bool kept = t.file == file &&
                    isamhigh::IndexOwnChanges(file, &t.epoch, &t.position, [&](bool added, const std::byte* key) {
                      for (auto& [prefix, day] : t.days)
                        if (int seq = SequenceOf(key, prefix); seq >= 0) {
                          Mark(day, seq, added);
                          if (!added) t.firstOpen = 0;
                        }
                    });
  if (!kept) {
    t.days.clear();
    t.file = file;
    t.firstOpen = 0;
  }
  const double now = GuiNow();
  const std::array<int, 3> today{GuiYear(now), GuiMonth(now), GuiDay(now)};
  if (today != t.today) {
    t.today = today;
    t.firstOpen = 0;
  }
  *handle = 0;
  for (int step = t.firstOpen;; ++step) {
    std::string prefix;
    std::int32_t candidate = 0;
    const short first = HandleCandidate(step, 0, &candidate, &prefix, now);
    if (first != kHandleOk) break;
    auto it = t.days.find(prefix);
    if (it == t.days.end()) {
      TakenHandles::Day day;
      const short r = isamhigh::IndexKeysWithPrefix(file, prefix, &t.epoch, &t.position, [&](const std::byte* key) {
        if (int seq = SequenceOf(key, prefix); seq >= 0) day.taken[static_cast<std::size_t>(seq)] = true;
      });
      if (r != 0) {
        t.days.clear();
        t.file = 0;
        t.firstOpen = 0;
        if (r != isamhigh::kLockedElsewhere && r != isamhigh::kLockTimeout) return Probe(file, handle, caller);
        // A look-up refused by a lock says nothing about the candidate: no handle.
        errorlog(String(caller) + String(" : unable to generate unique handle for transaction."));
        return kStoreRefused;
      }
      Mark(day, 0, day.taken[0]);
      it = t.days.emplace(prefix, std::move(day)).first;
    }
    if (it->second.lowestFree < kHandleSequenceLimit) {
      if (HandleCandidate(step, static_cast<short>(it->second.lowestFree), handle, &prefix, now) != kHandleOk) break;
      t.firstOpen = step;
      // Held for a write still to come: the next search goes past it.
      if (reserve) Mark(it->second, it->second.lowestFree, true);
      return kStoreOk;
    }
  }
  errorlog(String(caller) + String(" : unable to generate unique handle for transaction."));
  return kStoreRefused;
}

}  // namespace

short NewHandle(short file, std::int32_t* handle, const char* caller) {
  return NewHandleFound(file, handle, caller, false);
}

short NewHandles(short file, std::size_t n, std::vector<std::int32_t>* handles, const char* caller) {
  handles->clear();
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t h = 0;
    if (const short r = NewHandleFound(file, &h, caller, true)) return r;
    // A set searched candidate by candidate (damaged index) knows nothing of what it gave.
    if (std::find(handles->begin(), handles->end(), h) != handles->end()) return kStoreRefused;
    handles->push_back(h);
  }
  return kStoreOk;
}

}  // namespace recio
