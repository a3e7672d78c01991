/*
 * Deletes one transaction by flagging its stored image or by removing the record, then carries the
 * change to its split lines, the account's figures, the journal and the other side of a transfer.
 * RecordDelete reads the record, locks both accounts' writers, reads it again and passes that
 * image to Mark or Remove. Account figures are touched only once the record's own write has
 * succeeded. The other side comes last, and trouble there no longer changes the result.
 */
#include "store/RecordDelete.h"

#include "store/AccountWriteLock.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/RecordIo.h"
#include "store/RecordSupport.h"

namespace {

// One digit holds both states, so a void record gets '3' and stays void while deleted; any other
// gets '1'.
void SetDeletedDigit(recio::Buffer& b, bool isVoid) {
  b[TransRecord::kDeletedVoid.offset] = isVoid ? '3' : '1';
}

// Marks every split line of parent in the set (through its split-parent index).
void MarkLines(short file, AInfo* info, std::int32_t parent, bool parentVoid) {
  recio::Buffer b = recio::Blank();
  GuiStrFill(b.data() + TransRecord::kParent.offset, TransRecord::kParent.width, GuiStr(parent));
  const short splitFile = recio::AlternateFile(info, kAltParent);
  // The lines are found through the parent index but updated through the main set by their own
  // key, so b must hold the full image FwdEqual just read. Any nonzero result, the end of the
  // equal keys included, ends the walk.
  recio::Before(splitFile, b, 11);
  while (recio::FwdEqual(splitFile, b, 11) == 0) {
    SetDeletedDigit(b, parentVoid);
    recio::Update(file, b, kTransKeyLength);
  }
}

// Takes a marked record's amount off its account, when it counted before the marking.
void TakeOffBalances(ProfileCache* cache, short hFolder, short hAccount, const _REC& before,
                     short sMode) {
  // The amount is signed: taking off a counted -20.00 raises an iEnd of 100.00 to 120.00. iFor
  // moves along only if the record was cleared.
  if (sMode == kDeleteMarkKeep || !CountsTotal(before)) return;
  const Scaled amount = RecAmount(before);
  AccountChange(cache, hFolder, hAccount, [&](_ACCOUNT& a) {
    a.iEnd -= amount;
    if (before.bCleared != 0) a.iFor -= amount;
    return true;
  });
}

// Opens the settings profile at the first get(), so a delete that journals nothing never opens it;
// the destructor closes it on every return path.
class Settings {
 public:
  ~Settings() {
    if (h_ != 0) PrfClose(h_);
  }
  HINI get() {
    if (h_ == 0) h_ = PrfOpen(kSettingsProfile);
    return h_;
  }

 private:
  HINI h_ = 0;
};

void Journal(Settings& settings, short hFolder, short hAccount, std::int32_t handle, short kind,
             short year) {
  // Without the profile the entry is dropped and the delete goes on. The year is given twice
  // because a delete moves no record between years.
  const HINI h = settings.get();
  if (h != 0) JournalWrite(h, hFolder, hAccount, JournalEntry{handle, kind, year, year});
}

// The other side of the transfer rec, when it links back to rec: a record that took the
// handle after the side rec names went into a year archive is no part of the transfer, and
// rec is deleted alone.
bool LinkedBack(recio::OtherSet& other, const _REC& rec, recio::Buffer* image, _REC* mirror) {
  const short r = recio::GetLinkedBack(other.file(), rec, image, mirror);
  if (r != 0)
    errorlog(String("RecordDelete : the other side ") + GuiStr(rec.lhLink) + String(" of account ") +
             GuiStr(rec.hLinkAcct) + String(" does not link back (") + GuiStr(r) + String("): left as it is"));
  return r == 0;
}

short Mark(short sFile, AInfo* pAInfo, ProfileCache* cache, short hFolder, _REC* pRec,
           recio::Buffer& b, short sMode, HWND desk) {
  const _REC before = *pRec;
  if (pRec->bSplit != 0) MarkLines(sFile, pAInfo, pRec->lhRec, pRec->bVoid != 0);
  SetDeletedDigit(b, pRec->bVoid != 0);
  const short r = recio::Update(sFile, b, kTransKeyLength);
  if (r != 0) {
    errorlog(String("RecordDelete : UpdateIndexRecord == ") + GuiStr(r));
    return r;
  }
  TakeOffBalances(cache, hFolder, pRec->hAccount, before, sMode);
  pRec->bDeleted = 1;

  Settings settings;
  if (IsTopRecord(*pRec)) {
    Journal(settings, hFolder, pRec->hAccount, pRec->lhRec, kJournalWritten, pRec->sYear);
    // The folder travels in the low word and the account in the high one: folder 2, account 5
    // arrive as 0x00050002.
    StoreSendMessage(desk, UM_ACCOUNTS_REFRESH, MAKELONG(hFolder, pRec->hAccount), 0);
  }

  // The record is already marked here, so a side that cannot be opened, does not link back or
  // cannot be updated still ends in kStoreOk.
  if (pRec->hLinkAcct > 0 && pRec->lhLink > 0) {
    recio::OtherSet other;
    if (other.Open(cache, hFolder, pRec->hLinkAcct) != 0) return kStoreOk;
    recio::Buffer m;
    _REC mirror;
    if (!LinkedBack(other, *pRec, &m, &mirror)) return kStoreOk;
    if (pRec->bSplit != 0) MarkLines(other.file(), other.info(), mirror.lhRec, mirror.bVoid != 0);
    SetDeletedDigit(m, mirror.bVoid != 0);
    if (const short mr = recio::Update(other.file(), m, kTransKeyLength); mr != 0) {
      errorlog(String("RecordDelete : UpdateIndexRecord (link) == ") + GuiStr(mr));
      return kStoreOk;
    }
    TakeOffBalances(cache, hFolder, pRec->hLinkAcct, mirror, sMode);
    if (IsTopRecord(mirror)) {
      AccountSum(other.file(), other.info(), *cache, hFolder, &mirror);
    } else {
      Journal(settings, hFolder, pRec->hLinkAcct, mirror.lhRec, kJournalWritten, mirror.sYear);
      StoreSendMessage(desk, UM_ACCOUNTS_REFRESH, MAKELONG(hFolder, pRec->hLinkAcct), 0);
    }
  }
  return kStoreOk;
}

short Remove(short sFile, AInfo* pAInfo, ProfileCache* cache, short hFolder, _REC* pRec,
             recio::Buffer& b) {
  const short r = recio::Delete(sFile, b, kTransKeyLength);
  if (r != 0) {
    errorlog(String("RecordDelete : DeleteIndexRecord == ") + GuiStr(r));
    return r;
  }
  if (pRec->bSplit != 0) {
    recio::Buffer s = recio::Blank();
    GuiStrFill(s.data() + TransRecord::kParent.offset, TransRecord::kParent.width,
               GuiStr(pRec->lhRec));
    const short splitFile = recio::AlternateFile(pAInfo, kAltParent);
    // Each pass positions before the key again and deletes one line, until none is left and a call
    // fails: three lines take three deletes and a fourth, failing pass. Delete works on a copy so
    // that s keeps the bare parent key for the next pass.
    for (;;) {
      if (recio::Before(splitFile, s, 11) != 0) break;
      recio::Buffer line = s;
      if (recio::Delete(splitFile, line, 11) != 0) break;
    }
  }
  Settings settings;
  if (IsTopRecord(*pRec)) {
    YearCounterAdd(static_cast<HINI>(*cache), hFolder, pRec->hAccount, pRec->sYear, -1);
    // A removed record leaves the uncleared list as it leaves the counters.
    UnclearedSet(static_cast<HINI>(*cache), hFolder, pRec->hAccount, pRec->lhRec, false);
    Journal(settings, hFolder, pRec->hAccount, pRec->lhRec, kJournalRemoved, pRec->sYear);
  }
  if (pRec->hLinkAcct > 0 && pRec->lhLink > 0) {
    recio::OtherSet other;
    if (other.Open(cache, hFolder, pRec->hLinkAcct) != 0) return kStoreOk;
    recio::Buffer m;
    _REC mirror;
    // Only the link and category fields are cleared below. The mirror keeps its amount and date,
    // so the other account's balances need no change.
    if (!LinkedBack(other, *pRec, &m, &mirror)) return kStoreOk;
    // The mirror stays in the other account as an ordinary record.
    for (TransRecord::Field f : {TransRecord::kLinkAccount, TransRecord::kLinkRecord, TransRecord::kCategory})
      GuiStrFill(m.data() + f.offset, f.width, String("0"));
    if (const short mr = recio::Update(other.file(), m, kTransKeyLength); mr != 0) {
      errorlog(String("RecordDelete : UpdateIndexRecord (link) == ") + GuiStr(mr));
      return kStoreOk;
    }
    recio::Decode(m, mirror);
    Journal(settings, hFolder, pRec->hLinkAcct, mirror.lhRec, kJournalWritten, mirror.sYear);
  }
  return kStoreOk;
}

}  // namespace

short RecordDelete(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec,
                   short sMode) {
  if (pRec == nullptr || pRec->lhRec < 1 || sMode == kDeleteRefused) return kStoreRefused;
  const HWND desk = DeskWindow();
  const std::int32_t handle = pRec->lhRec;
  recio::Buffer b = recio::WithHandle(handle);
  // The buffer is rebuilt from the handle for each read, since the read before it left a whole
  // record image there.
  auto read = [&] {
    b = recio::WithHandle(handle);
    const short r = recio::Get(sFile, b, kTransKeyLength);
    if (r != 0) errorlog(String("RecordDelete : GetIndexRecordUnlocked == ") + GuiStr(r));
    else recio::Decode(b, *pRec);
    return r;
  };
  // This first read serves to learn which other account must be locked; its image is replaced by
  // the read under the lock.
  if (const short r = read(); r != 0) return r;
  // A delete changes the sums of its account, and of a transfer's other account, as a save
  // does: it takes its turn among their writers, and reads the record again in that turn.
  const AccountWriteLock writers(hFolder, {pRec->hAccount, pRec->hLinkAcct}, AccountWriteLock::kSaveWaitMs);
  if (!writers.held()) {
    errorlog("RecordDelete : another program's save of the account did not end");
    return isamhigh::kLockedElsewhere;
  }
  const short linked = pRec->hLinkAcct;
  if (const short r = read(); r != 0) return r;
  // The lock covers the other account seen at the first read. A link that went from 0 to 7
  // meanwhile names an account not locked here, so the delete is refused; one that went from 7 to
  // 0 involves no second account and goes on.
  if (pRec->hLinkAcct != linked && pRec->hLinkAcct > 0) {
    errorlog("RecordDelete : the record was made a transfer meanwhile");
    return isamhigh::kLockedElsewhere;
  }

  ProfileCache cache = hIni;
  if (cache == 0) CardProfileOpen(&cache, hFolder);
  // Mode 2 was refused at the top, so -1 removes, while 0, 1 or 3 mark.
  const short result = sMode < 0 ? Remove(sFile, pAInfo, &cache, hFolder, pRec, b)
                                 : Mark(sFile, pAInfo, &cache, hFolder, pRec, b, sMode, desk);
  // Only a profile opened here is closed; a caller's handle stays open.
  if (hIni == 0 && cache != 0) PrfClose(static_cast<HINI>(cache));
  return result;
}
