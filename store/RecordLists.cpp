#include "store/RecordLists.h"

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

struct DateWalk {
  short direction;
  const char* positionLog;
  const char* readLog;
};

short ListByDate(const DateWalk& walk, AInfo* pAInfo, short hFolder, _REC* pRec,
                 short* psStarted) {
  StoreModuleData& module = StoreModule();
  // Set only when it changes: a walk asks this at every step, on more than one thread.
  if (module.listDirection != walk.direction) module.listDirection = walk.direction;
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  recio::Buffer b = recio::Blank();
  const auto stop = [&](short code) {
    module.listDirection = 0;
    *psStarted = 0;
    return code;
  };
  if (*psStarted == 0) {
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
  RecordTransferCorrections(hFolder, *pRec);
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
  StoreModuleData& module = StoreModule();
  const bool forward = module.listDirection == 1;
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  if (DateIndexOnRecord(dateFile, lhParent)) {
    // Where the walk below leaves it, and in the direction it would have set.
    const short direction = forward ? 1 : -1;
    if (module.listDirection != direction) module.listDirection = direction;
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

short RecordsListFwd(short, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted) {
  static constexpr DateWalk kWalk{1, "RecordsListFwd : SetIndexPointerBefore == ",
                                  "RecordsListFwd : ReadIndexFwd[Equal]Unlocked == "};
  return ListByDate(kWalk, pAInfo, hFolder, pRec, psStarted);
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
