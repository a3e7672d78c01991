// A card's transaction file "recdata": one indexed set of 190-character text records for all
// of the card's accounts, read by record handle or walked by account, by parent record or by
// date. The set is opened where it lies through the mirror that keeps the old tree as it was.
#include <algorithm>
#include <iterator>

#include "upgrade/common/OldSets.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release310/Fields310.h"
#include "upgrade/release310/Module310.h"
#include "upgrade/release310/Reader310.h"

namespace reader310 {

namespace {

constexpr std::int16_t kLength = 190;
constexpr short kIndexes = 3;  // the alternate indexes the open describes

bool Quiet(short rc) { return rc == 0 || rc == isamhigh::kNoSuchKey || rc == isamhigh::kEndOfIndex ||
                              rc == isamhigh::kOtherKey; }

void Segments(AInfo::Key& key, std::initializer_list<AInfo::Segment> segments) {
  key.sSegments = static_cast<std::int16_t>(segments.size());
  key.sFlags = isamhigh::kDuplicatesFlag;
  int i = 0;
  for (const AInfo::Segment& s : segments) key.seg[i++] = s;
}

// One read or walk: its name for the log lines, the caller's set, and the index it goes by
// (-1: the primary key).
struct Call {
  String name;
  short hFolder;
  short* psFile;
  AInfo* info;
  short index;
  bool reopenFailed = false;

  std::int16_t file() const { return index < 0 ? *psFile : info->key[index].sFile; }

  // Refuses an index number that names no index the open describes, before anything is
  // opened: its block holds no file number, and reopening on its -24 would leak the set.
  bool badIndex() const {
    if (index >= 0 && index < kIndexes) return false;
    Log(name + String(" : sIndex = ") + GuiStr(index));
    return true;
  }

  // Opens the set when the caller's file number holds none. 0, or the open's code (logged).
  short openOnDemand() {
    if (*psFile > 0) return 0;
    const short rc = OpenFile310(hFolder, psFile, info);
    if (rc != 0) Log(name + String(" : OpenFile = ") + GuiStr(rc));
    return rc;
  }

  // One step behind the buffer check. With reopen, a step that finds the slot empty (-24)
  // opens the set again and is made once more; a failed reopen is logged here and its code
  // returned with reopenFailed set.
  template <class Op>
  short step(Op op, bool reopen) {
    short rc = guarded(op);
    if (rc == isamhigh::kNotOpen && reopen) {
      if (const short o = OpenFile310(hFolder, psFile, info)) {
        Log(name + String(" : OpenFile (2) = ") + GuiStr(o));
        reopenFailed = true;
        return o;
      }
      rc = guarded(op);
    }
    return rc;
  }

  template <class Op>
  short guarded(Op op) const {
    const std::int16_t f = file();
    if (const std::int16_t rc = CHECKINDEXBUFFER(f, kLength)) return rc;
    return op(f);
  }

  // A lock held on a record (one this reader's own locking reads may have left through the
  // set's primary file number) is released once and the read made again.
  template <class Op>
  short recoverLock(short rc, Op op) const {
    if (rc != isamhigh::kLockedElsewhere) return rc;
    UNLOCKCURRENTINDEXRECORD(*psFile);
    return guarded(op);
  }
};

String KeyText(const _DB_RECORD310& r) { return GuiStrFromField(r.chRec, 9); }

// The positioning and locking read shared by the first and last record of a key prefix.
short EdgeRead(Call& c, _DB_RECORD310* pRec, bool last) {
  if (c.badIndex()) return isamhigh::kInvalidArgument;
  if (const short rc = c.openOnDemand()) return rc;
  const short n = idxGetSizeofRec310(c.index, pRec);
  _DB_RECORD310 work = *pRec;
  short rc = c.step([&](std::int16_t f) { return last ? SETINDEXPOINTERAFTER(f, &work, n)
                                                      : SETINDEXPOINTERBEFORE(f, &work, n); },
                    true);
  if (c.reopenFailed) return rc;
  if (rc != 0) {
    Log(c.name + String(last ? " : SetIndexPointerAfter = " : " : SetIndexPointerBefore = ") + GuiStr(rc));
    return rc;
  }
  rc = c.step([&](std::int16_t f) { return last ? READINDEXBCKEQUAL(f, &work, n) : READINDEXFWDEQUAL(f, &work, n); },
              true);
  if (c.reopenFailed) return rc;
  if (rc == 0) *pRec = work;
  if (!Quiet(rc))
    Log(c.name + String(last ? " : ReadIndexBckEqualUnlocked = " : " : ReadIndexFwdEqualUnlocked = ") + GuiStr(rc));
  return rc;
}

// A walk's step in one direction (the unlocked reads).
short Enum(Call& c, _DB_RECORD310* pRec, short* psStarted, bool forward) {
  if (c.badIndex()) return isamhigh::kInvalidArgument;
  if (const short rc = c.openOnDemand()) return rc;
  const short n = idxGetSizeofRec310(c.index, pRec);
  _DB_RECORD310 work = *pRec;
  const String dir = forward ? String("Fwd") : String("Bck");
  short rc = 0;
  if (*psStarted == 0) {
    rc = c.step([&](std::int16_t f) { return forward ? SETINDEXPOINTERBEFORE(f, &work, n)
                                                     : SETINDEXPOINTERAFTER(f, &work, n); },
                true);
    if (c.reopenFailed) return rc;
    if (rc != 0) {
      Log(c.name + String(forward ? " : SetIndexPointerBefore = " : " : SetIndexPointerAfter = ") + GuiStr(rc));
      return rc;
    }
    *psStarted = 1;
    auto read = [&](std::int16_t f) { return forward ? READINDEXFWDEQUALUNLOCKED(f, &work, n)
                                                     : READINDEXBCKEQUALUNLOCKED(f, &work, n); };
    rc = c.guarded(read);
    if (!forward) rc = c.recoverLock(rc, read);
    if (!Quiet(rc)) {
      Log(c.name + String(" : ReadIndex") + dir + String("EqualUnlocked = ") + GuiStr(rc));
      *psStarted = 0;
    }
  } else {
    auto read = [&](std::int16_t f) {
      if (forward) return n > 0 ? READINDEXFWDEQUALUNLOCKED(f, &work, n) : READINDEXFWDUNLOCKED(f, &work);
      return n > 0 ? READINDEXBCKEQUALUNLOCKED(f, &work, n) : READINDEXBCKUNLOCKED(f, &work);
    };
    rc = c.step(read, forward);  // the forward walk opens its set again when it has gone
    if (c.reopenFailed) {
      *psStarted = 0;
      return rc;
    }
    rc = c.recoverLock(rc, read);
    if (!Quiet(rc)) {
      Log(c.name + String(" : ReadIndex") + dir +
          String(n > 0 || !forward ? "EqualUnlocked (in enum) = " : "Unlocked (in enum) = ") + GuiStr(rc));
      *psStarted = 0;
    }
  }
  if (rc == 0) *pRec = work;
  return rc;
}

}  // namespace

}  // namespace reader310

using namespace reader310;

short OpenFile310(short hFolder, short* psFile, AInfo* pAInfo) {
  if (hFolder < 1) {
    Log(String("OpenFile : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  pAInfo->sKeys = kIndexes;
  Segments(pAInfo->key[0], {{3, 9}});                                  // account
  Segments(pAInfo->key[1], {{3, 9}, {9, 24}});                         // account, parent
  Segments(pAInfo->key[2], {{3, 9}, {4, 108}, {2, 112}, {2, 114}});    // account, date
  const oldsource::OldDirectory dir = oldsource::FindDirectory(Module().source, FolderDir(hFolder));
  *psFile = oldsource::OpenOldSet(dir, "recdata", kLength, 9, pAInfo);
  if (*psFile >= 1) return 0;
  Log(String("OpenFile : OpenIndexFile (recfile) = ") + GuiStr(*psFile));
  return *psFile;
}

short CloseFile310(short hFolder, short* psFile, AInfo* /*pAInfo*/) {
  short rc = 0;
  if (*psFile > 0) rc = CLOSEINDEXFILE(*psFile);
  *psFile = 0;
  oldprofile::ReleaseFolios();
  if (hFolder > 0) oldprofile::ReleaseCard();
  if (rc == isamhigh::kNotOpen) {
    Log(String("CloseFile : CloseIndexFile = ") + GuiStr(rc));
    return rc;
  }
  return 0;
}

void idxInitRec310(_DB_RECORD310* pRec) {
  auto blank = [](auto& field) { std::fill(std::begin(field), std::end(field), ' '); };
  _DB_RECORD310& r = *pRec;
  blank(r.chRec), blank(r.chAccount), blank(r.chCode), blank(r.chCat), blank(r.chClass);
  blank(r.chLinkAcct), blank(r.chParent), blank(r.chLink), blank(r.chPayee), blank(r.chMemo);
  blank(r.chStatus1), blank(r.chStatus2), blank(r.chStatus3), blank(r.chPost), blank(r.chStatus4);
  blank(r.chYear), blank(r.chMonth), blank(r.chDay), blank(r.chCheq), blank(r.chAmount), blank(r.chBalance);
}

short idxGetSizeofRec310(short sIndex, const _DB_RECORD310* pRec) {
  // A handle field of 3 is part of the key only when it is not the text "0".
  auto handle = [](const char* field) { return GuiStrFromField(field, 3) == String("0") ? short{3} : short{6}; };
  switch (sIndex) {
    case 0: return 3;
    case 1: return 12;
    case 2: {
      short n = 3;
      if (FieldNumber(pRec->chYear, 4) > Scaled()) {
        n += 4;
        if (FieldNumber(pRec->chMonth, 2) > Scaled()) {
          n += 2;
          if (FieldNumber(pRec->chDay, 2) > Scaled()) n += 2;
        }
      }
      return n;
    }
    case 3: return 4;
    case 4: return handle(pRec->chCode);
    case 5: return handle(pRec->chCat);
    case 6: return handle(pRec->chClass);
    case 7: return handle(pRec->chPost);
    default: return 0;
  }
}

short idxGetRec310(short hFolder, _DB_RECORD310* pRec, short sIndex, short* psFile, AInfo* pAInfo) {
  const bool byHandle = !GuiStrTrim(KeyText(*pRec)).IsEmpty();
  Call c{String("idxGetRec"), hFolder, psFile, pAInfo, byHandle ? short{-1} : sIndex};
  if (!byHandle && c.badIndex()) return isamhigh::kInvalidArgument;
  if (const short rc = c.openOnDemand()) return rc;
  _DB_RECORD310 work = *pRec;
  short rc = 0;
  if (byHandle) {
    rc = c.step([&](std::int16_t f) { return GETINDEXRECORD(f, &work, 9); }, true);
    if (c.reopenFailed) return rc;
    if (!Quiet(rc))
      Log(String("idxGetRec : GetIndexRecordUnlocked : pRec.Key = ") + KeyText(*pRec) + String(" = ") + GuiStr(rc));
  } else {
    const short n = idxGetSizeofRec310(sIndex, pRec);
    rc = c.step([&](std::int16_t f) { return SETINDEXPOINTERBEFORE(f, &work, n); }, true);
    if (c.reopenFailed) return rc;
    if (rc != 0) {
      Log(String("idxGetRec : SetIndexPointerBefore = ") + GuiStr(rc));
      return rc;
    }
    rc = c.guarded([&](std::int16_t f) { return GETINDEXRECORD(f, &work, n); });
    if (!Quiet(rc))
      Log(String("idxGetRec : GetIndexRecordUnlocked (Index) : pRec.Key = ") + KeyText(*pRec) + String(" = ") +
          GuiStr(rc));
  }
  if (rc == 0) *pRec = work;
  return rc;
}

short idxGetFirstRec310(short hFolder, _DB_RECORD310* pRec, short sIndex, short* psFile, AInfo* pAInfo) {
  Call c{String("idxGetFirstRec"), hFolder, psFile, pAInfo, sIndex};
  return EdgeRead(c, pRec, false);
}

short idxGetLastRec310(short hFolder, _DB_RECORD310* pRec, short sIndex, short* psFile, AInfo* pAInfo) {
  Call c{String("idxGetLastRec"), hFolder, psFile, pAInfo, sIndex};
  return EdgeRead(c, pRec, true);
}

short idxEnumFwdRec310(short hFolder, _DB_RECORD310* pRec, short* psStarted, short sIndex, short* psFile,
                       AInfo* pAInfo) {
  Call c{String("idxEnumFwdRec"), hFolder, psFile, pAInfo, sIndex};
  return Enum(c, pRec, psStarted, true);
}

short idxEnumBckRec310(short hFolder, _DB_RECORD310* pRec, short* psStarted, short sIndex, short* psFile,
                       AInfo* pAInfo) {
  Call c{String("idxEnumBckRec"), hFolder, psFile, pAInfo, sIndex};
  return Enum(c, pRec, psStarted, false);
}
