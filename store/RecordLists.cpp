#include "store/RecordLists.h"

#include <array>
#include <atomic>
#include <cstring>

#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/RecordIo.h"
#include "store/RecordRead.h"

namespace {

// The record as the walks hand it out: stored fields, flag pairs decoded, lhPrev and
// hAccount kept as the caller had them.
void Hand(const recio::Buffer& b, _REC& out) {
  const std::int32_t prev = out.lhPrev;
  const short account = out.hAccount;
  recio::Decode(b, out);
  out.lhPrev = prev;
  out.hAccount = account;
}

// The direction of each set's date walk, by the file number of its date index: the walk's
// place is that index's, so the split walk puts a walk back the way it was going whatever the
// walks of other sets (on this thread or another) did meanwhile. A number is used by the
// thread that took it alone; relaxed atomics keep a stray caller of a closed set harmless.
std::array<std::atomic<signed char>, isamhigh::kFileNumbers> g_walkDirection{};
// The last step's on this thread, for StoreModule().listDirection.
thread_local short t_lastDirection = 0;

short WalkDirection(short dateFile) {
  if (dateFile < 0 || dateFile >= isamhigh::kFileNumbers) return 0;
  return g_walkDirection[static_cast<std::size_t>(dateFile)].load(std::memory_order_relaxed);
}

void SetWalkDirection(short dateFile, short direction) {
  t_lastDirection = direction;
  if (dateFile < 0 || dateFile >= isamhigh::kFileNumbers) return;
  std::atomic<signed char>& d = g_walkDirection[static_cast<std::size_t>(dateFile)];
  // Stored only when it changes: the numbers of sets walked on other threads share its line.
  if (d.load(std::memory_order_relaxed) != direction) d.store(static_cast<signed char>(direction), std::memory_order_relaxed);
}

struct DateWalk {
  short direction;
  const char* positionLog;
  const char* readLog;
};

short ListByDate(const DateWalk& walk, AInfo* pAInfo, short hFolder, _REC* pRec,
                 short* psStarted, LinkedAccountFiles* files = nullptr) {
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  SetWalkDirection(dateFile, walk.direction);
  recio::Buffer b = recio::Blank();
  const auto stop = [&](short code) {
    SetWalkDirection(dateFile, 0);
    *psStarted = 0;
    return code;
  };
  if (*psStarted == 0) {
    if (files) files->WalkStarts();
    const short length = recio::PutDate(b, pRec->sYear, pRec->sMonth, pRec->sDay, true);
    *psStarted = 1;
    const short r = walk.direction > 0 ? recio::Before(dateFile, b, length)
                                       : recio::After(dateFile, b, length);
    if (r != 0) {
      errorlog(String(walk.positionLog) + GuiStr(r));
      return stop(r);
    }
  }
  const short r = walk.direction > 0 ? recio::Fwd(dateFile, b) : recio::Bck(dateFile, b);
  if (r != 0) {
    if (r != isamhigh::kEndOfIndex) errorlog(String(walk.readLog) + GuiStr(r));
    return stop(r);
  }
  Hand(b, *pRec);
  RecordTransferCorrections(hFolder, *pRec, files);
  return 0;
}

struct KeyWalk {
  int alternate;
  TransRecord::Field field;
  std::int32_t _REC::*value;
  const char* log;
};

short ListByKey(const KeyWalk& walk, AInfo* pAInfo, _REC* pRec, short* psStarted) {
  recio::Buffer b = recio::Blank();
  const std::int32_t value = pRec->*walk.value;
  if (value < 1) return kStoreRefused;
  GuiStrFill(b.data() + walk.field.offset, walk.field.width, GuiStr(value));
  const short keyFile = recio::AlternateFile(pAInfo, walk.alternate);
  // A failed positioning shows in the read that follows.
  if (*psStarted == 0) recio::Before(keyFile, b, 11);
  *psStarted = 1;
  const short r = recio::FwdEqual(keyFile, b, 11);
  if (r != 0) {
    if (r != isamhigh::kOtherKey && r != isamhigh::kNoSuchKey && r != isamhigh::kEndOfIndex)
      errorlog(String(walk.log) + GuiStr(r));
    *psStarted = 0;
    return r;
  }
  Hand(b, *pRec);
  return 0;
}

}  // namespace

namespace {
// Puts the date index on the parent after its split lines. The split walk reads another
// file number of the set, so a caller that listed the lines of the record its date walk just
// read still stands on it: two bare steps show that, and a walk of the parent's day (a step
// decoded and corrected per record) is left for the caller that stands elsewhere.
bool DateIndexOnRecord(short dateFile, std::int32_t handle) {
  recio::Buffer b = recio::Blank();
  if (recio::Bck(dateFile, b) != 0) return false;
  return recio::Fwd(dateFile, b) == 0 && recio::HandleOf(b) == handle;
}

void DateWalkBackOnParent(short sRecFile, AInfo* pAInfo, short hFolder, std::int32_t lhParent,
                          short hAccount) {
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  const bool forward = WalkDirection(dateFile) == 1;
  if (DateIndexOnRecord(dateFile, lhParent)) {
    // Where the walk below leaves it, and in the direction it would have set.
    SetWalkDirection(dateFile, forward ? 1 : -1);
    return;
  }
  _REC parent;
  parent.lhRec = lhParent;
  parent.hAccount = hAccount;
  if (RecordRead(sRecFile, pAInfo, hFolder, &parent) != 0) return;
  short started = 0;
  _REC step = parent;
  for (;;) {
    const short w = forward ? RecordsListFwd(sRecFile, pAInfo, hFolder, &step, &started)
                            : RecordsListBck(sRecFile, pAInfo, hFolder, &step, &started);
    if (w != 0 || step.lhRec == lhParent) break;
  }
}

}  // namespace

ThreadWalkDirection::operator short() const { return t_lastDirection; }

ThreadWalkDirection& ThreadWalkDirection::operator=(short direction) {
  t_lastDirection = direction;
  return *this;
}

short RecordsListFwd(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted) {
  return RecordsListFwd(sRecFile, pAInfo, hFolder, pRec, psStarted, nullptr);
}

short RecordsListFwd(short, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted,
                      LinkedAccountFiles* files) {
  static constexpr DateWalk kWalk{1, "RecordsListFwd : SetIndexPointerBefore == ",
                                  "RecordsListFwd : ReadIndexFwd[Equal]Unlocked == "};
  return ListByDate(kWalk, pAInfo, hFolder, pRec, psStarted, files);
}

short RecordsListBck(short, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted) {
  static constexpr DateWalk kWalk{-1, "RecordsListBck : SetIndexPointerAfter == ",
                                  "RecordsListBck : ReadIndexBck[Equal]Unlocked == "};
  return ListByDate(kWalk, pAInfo, hFolder, pRec, psStarted);
}

namespace {
recio::Buffer SplitKey(std::int32_t lhParent) {
  recio::Buffer b = recio::Blank();
  GuiStrFill(b.data() + TransRecord::kParent.offset, TransRecord::kParent.width, GuiStr(lhParent));
  return b;
}

void SplitLineHand(const recio::Buffer& b, _REC& out) {
  Hand(b, out);
  // A split line keeps its transfer category without checking the other account's file.
  if (out.hLinkAcct > 0) out.hCat = kMaxRecordHandle + out.hLinkAcct;
}

bool SplitLinesEnd(short r) { return r == isamhigh::kEndOfIndex || r == isamhigh::kOtherKey || r == isamhigh::kNoSuchKey; }
}  // namespace

short RecordListSplits(short sRecFile, AInfo* pAInfo, short hFolder, std::int32_t lhParent,
                       _REC* pRec, short* psStarted) {
  if (lhParent < 1) return kStoreRefused;
  recio::Buffer b = SplitKey(lhParent);
  const short splitFile = recio::AlternateFile(pAInfo, kAltParent);
  if (*psStarted == 0) recio::Before(splitFile, b, 11);
  *psStarted = 1;
  const short r = recio::FwdEqual(splitFile, b, 11);
  if (r == 0) {
    SplitLineHand(b, *pRec);
    return 0;
  }

  // Lines exhausted (or a failure): put the date walk back on the parent, so that a caller
  // between two date steps continues after it in the direction it was going.
  DateWalkBackOnParent(sRecFile, pAInfo, hFolder, lhParent, pRec->hAccount);
  if (!SplitLinesEnd(r)) errorlog(String("RecordListSplits : GetIndexRecordUnlocked == ") + GuiStr(r));
  *psStarted = 0;
  return r;
}

short RecordSplitLines(AInfo* pAInfo, std::int32_t lhParent, std::vector<_REC>* lines) {
  if (lhParent < 1) return kStoreRefused;
  recio::Buffer b = SplitKey(lhParent);
  const short splitFile = recio::AlternateFile(pAInfo, kAltParent);
  recio::Before(splitFile, b, 11);
  for (;;) {
    const short r = recio::FwdEqual(splitFile, b, 11);
    if (r != 0) {
      if (SplitLinesEnd(r)) return 0;
      errorlog(String("RecordSplitLines : ReadIndexFwdEqualUnlocked == ") + GuiStr(r));
      return r;
    }
    SplitLineHand(b, lines->emplace_back());
  }
}

short RecordsListCode(short, AInfo* pAInfo, short, _REC* pRec, short* psStarted) {
  static const KeyWalk kWalk{kAltCode, TransRecord::kCode, &_REC::hCode,
                             "RecordsListCode : ReadIndexFwdEqualUnlocked == "};
  return ListByKey(kWalk, pAInfo, pRec, psStarted);
}

short RecordsListCategory(short, AInfo* pAInfo, short, _REC* pRec, short* psStarted) {
  static const KeyWalk kWalk{kAltCategory, TransRecord::kCategory, &_REC::hCat,
                             "RecordsListCategory : ReadIndexFwdEqualUnlocked == "};
  return ListByKey(kWalk, pAInfo, pRec, psStarted);
}

short RecordsListClass(short, AInfo* pAInfo, short, _REC* pRec, short* psStarted) {
  static const KeyWalk kWalk{kAltClass, TransRecord::kClass, &_REC::hClass,
                             "RecordsListClass : ReadIndexFwdEqualUnlocked == "};
  return ListByKey(kWalk, pAInfo, pRec, psStarted);
}

short RecordsListPost(short, AInfo* pAInfo, short, _REC* pRec, short* psStarted) {
  static const KeyWalk kWalk{kAltPost, TransRecord::kPost, &_REC::hPost,
                             "RecordsListPost : ReadIndexFwdEqualUnlocked == "};
  return ListByKey(kWalk, pAInfo, pRec, psStarted);
}
