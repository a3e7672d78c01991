#include "store/Transfers.h"

#include <cstring>
#include <map>

#include "store/AccountWriteLock.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/Handles.h"
#include "store/RecordBatch.h"
#include "store/RecordIo.h"
#include "store/RecordSupport.h"

namespace {

enum Kind { kAssetKind, kLiabilityKind, kNeitherKind };

Kind KindOf(short type) {
  switch (type) {
    case kAccountBank: case kAccountCash: case kAccountAsset: return kAssetKind;
    case kAccountCreditCard: case kAccountLiability: return kLiabilityKind;
    default: return kNeitherKind;
  }
}

// The mirror record itself. A writer that takes no writer lock (an older program) may take the
// same new handle between the probe and the write: the next free one is taken, told and
// written, as RecordWrite does for its own records.
short WriteMirrorRecord(short sFile, _REC* pRec, short sType, bool isNew,
                        const std::function<void(std::int32_t)>& beforeNewWrite) {
  recio::Buffer out;
  if (!isNew) {
    TransRecord::encode(*pRec, sType, std::span<char, TransRecord::kSize>(out));
    return recio::Update(sFile, out, kTransKeyLength);
  }
  short w = isamhigh::kNotAdded;
  for (int clash = 0; clash < 100; ++clash) {
    if (clash > 0) {
      recio::Buffer probe = recio::WithHandle(pRec->lhRec);
      if (recio::Get(sFile, probe, kTransKeyLength) != 0) break;  // not taken: another failure
      if (recio::NewHandle(sFile, &pRec->lhRec, "RecordWriteLink") != kStoreOk) break;
    }
    if (beforeNewWrite) beforeNewWrite(pRec->lhRec);
    TransRecord::encode(*pRec, sType, std::span<char, TransRecord::kSize>(out));
    w = recio::Write(sFile, out);
    if (w != isamhigh::kNotAdded) break;
  }
  return w;
}

// A date part below 1 on a new mirror or in importing mode, or a date that cannot exist.
bool MirrorDateRefused(const _REC& rec, bool isNew) {
  const bool datePartMissing = rec.sYear < 1 || rec.sMonth < 1 || rec.sDay < 1;
  if ((datePartMissing && (isNew || StoreModule().importing != 0)) || DateImpossible(rec.sYear, rec.sMonth, rec.sDay)) {
    errorlog(String("RecordWriteLink : pRec->sYear/pRec->sMonth/pRec->sDay == ") + RecordDateText(rec));
    return true;
  }
  return false;
}

// The mirror's account into *mine and the other account, and the mirror's sign settled.
short ReadAccounts(ProfileCache* cache, short hFolder, _REC* pRec, _ACCOUNT* mine) {
  mine->hAccount = pRec->hAccount;
  if (AccountRead(cache, hFolder, mine) != kStoreOk) {
    errorlog("RecordWriteLink : AccountRead != 0");
    return kStoreRefused;
  }
  _ACCOUNT other;
  other.hAccount = pRec->hLinkAcct;
  if (AccountRead(cache, hFolder, &other) != kStoreOk) {
    errorlog("RecordWriteLink : AccountRead (link) != 0");
    return kStoreRefused;
  }
  if (AmountsReverseOnLink(mine->sType, other.sType) == 1) RecSetAmount(pRec->szAmount, -RecAmount(*pRec));
  return kStoreOk;
}

// The stored mirror of a rewrite, whose own flags, split state and running balance the mirror
// keeps; a new mirror starts with its amount as its balance and gets its handle.
short ReadStoredMirror(short sFile, bool isNew, _REC* pRec, _REC* stored) {
  if (isNew) {
    std::memcpy(pRec->szBalance, pRec->szAmount, sizeof pRec->szBalance);
    SETTLEINDEXFILE(sFile);  // as RecordWrite: no half-indexed record looks free
    return recio::NewHandle(sFile, &pRec->lhRec, "RecordWriteLink") != kStoreOk ? kStoreRefused : kStoreOk;
  }
  recio::Buffer b = recio::WithHandle(pRec->lhRec);
  const short r = recio::Get(sFile, b, kTransKeyLength);
  if (r != 0) {
    errorlog(String("RecordWriteLink : GetIndexRecordUnlocked == ") + GuiStr(r));
    return r;
  }
  recio::Decode(b, *stored);
  // The mirror keeps what was done to it in its own account.
  pRec->bCleared = stored->bCleared;
  pRec->bTax = stored->bTax;
  pRec->lhParent = stored->lhParent;
  pRec->bSplit = stored->bSplit;
  std::memcpy(pRec->szBalance, stored->szBalance, sizeof pRec->szBalance);
  return kStoreOk;
}

// The mirror account's forward balance (with its write date, in one update with a fresh read),
// uncleared list and year counters (`years`, as RecordYearsMoved gives them), then the note of
// the counts owed taken away.
void MirrorCounts(ProfileCache* cache, short hFolder, const _REC& rec, const _REC& stored, bool isNew,
                  const std::map<short, std::int32_t>& years, bool countsOwed) {
  AccountChange(cache, hFolder, rec.hAccount, [&](_ACCOUNT& a) {
    if (!isNew && CountsForward(stored)) a.iFor -= RecAmount(stored);
    if (CountsForward(rec)) a.iFor += RecAmount(rec);
    return true;
  });
  const HINI card = static_cast<HINI>(*cache);
  UnclearedSet(card, hFolder, rec.hAccount, rec.lhRec, rec.bCleared == 0 && IsTopRecord(rec));
  for (const auto& [year, delta] : years)
    YearCounterAdd(card, hFolder, rec.hAccount, year, delta);
  if (countsOwed) CountsOwedDone(card, hFolder, rec.hAccount);
}

}  // namespace

short AmountsReverseOnLink(short sType, short sTypeLink) {
  const Kind a = KindOf(sType), b = KindOf(sTypeLink);
  return a != kNeitherKind && a == b ? 1 : 0;
}

short RecordWriteLink(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec) {
  return RecordWriteLinkTelling(sFile, pAInfo, hIni, hFolder, pRec, {});
}

short RecordWriteLinkTelling(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec,
                             const std::function<void(std::int32_t)>& beforeNewWrite,
                             std::function<void()>* sumLater) {
  if (pRec == nullptr || hFolder < 1) return kStoreRefused;
  const bool isNew = pRec->lhRec < 1;
  if (MirrorDateRefused(*pRec, isNew)) return kRecordDateRefused;

  // Held to the last count, as RecordWrite holds it (the mirror's save holds it already);
  // what this open holds locked is let go before the wait, as there.
  UNLOCKCURRENTINDEXRECORD(sFile);
  const AccountWriteLock lock(hFolder, {pRec->hAccount}, AccountWriteLock::kSaveWaitMs);
  if (!lock.held()) {
    errorlog("RecordWriteLink : another program's save of the account did not end");
    return isamhigh::kLockedElsewhere;
  }
  ProfileCache cache = hIni;
  _ACCOUNT mine;
  if (const short r = ReadAccounts(&cache, hFolder, pRec, &mine)) return r;

  _REC stored;
  if (const short r = ReadStoredMirror(sFile, isNew, pRec, &stored)) return r;

  // A mirror moved to another date changes the running balances from the earlier of its two
  // dates, as any record does.
  const bool dateMoved = DateMoved(isNew, stored, *pRec);
  const bool balanceChange = AmountsMoved(isNew, stored, *pRec) || dateMoved;
  _REC from = dateMoved && DatedBefore(stored, *pRec) ? stored : *pRec;  // the sum asks only its account and date
  from.hAccount = pRec->hAccount;
  // As for any record: the sum this write owes is noted before it, so that a program stopped
  // before the sum leaves it to the account's next opener.
  std::string notedBefore;
  if (balanceChange && IsTopRecord(*pRec))
    notedBefore = SumPendingNote(static_cast<HINI>(cache), hFolder, pRec->hAccount, from.sYear, from.sMonth, from.sDay);

  // As RecordWrite notes them: the counts this write owes, until they are written.
  const std::map<short, std::int32_t> years = RecordYearsMoved(isNew, stored, *pRec);
  const bool countsOwed = (isNew || CountsForward(stored) || CountsForward(*pRec) || !years.empty()) &&
                          CountsOwedNote(static_cast<HINI>(cache), hFolder, pRec->hAccount);
  const short w = WriteMirrorRecord(sFile, pRec, mine.sType, isNew, beforeNewWrite);
  if (w != 0) {
    if (countsOwed) CountsOwedDone(static_cast<HINI>(cache), hFolder, pRec->hAccount);
    errorlog(String(isNew ? "RecordWriteLink : WriteIndexRecord == " : "RecordWriteLink : UpdateIndexRecord == ") +
             GuiStr(w));
    if (balanceChange && IsTopRecord(*pRec))
      SumPendingRestore(static_cast<HINI>(cache), hFolder, pRec->hAccount, notedBefore);
    return w;
  }

  MirrorCounts(&cache, hFolder, *pRec, stored, isNew, years, countsOwed);
  const HINI card = static_cast<HINI>(cache);
  if (IsTopRecord(*pRec)) {
    if (balanceChange) {
      // The sum's own entry does not say where the line was: the book moves it off the page
      // of its old year by the entry after it.
      const JournalEntry moved{pRec->lhRec, kJournalWritten, pRec->sYear, stored.sYear};
      auto sum = [sFile, pAInfo, cache, hFolder, from, dateMoved, moved]() mutable {
        AccountSum(sFile, pAInfo, cache, hFolder, &from);
        if (dateMoved) JournalWrite(0, hFolder, from.hAccount, moved);
      };
      if (sumLater != nullptr && hIni != 0) *sumLater = sum;
      else sum();
    } else {
      const short previous = isNew || stored.sYear == 0 ? pRec->sYear : stored.sYear;
      JournalWrite(0, hFolder, pRec->hAccount, JournalEntry{pRec->lhRec, kJournalWritten, pRec->sYear, previous});
    }
  }
  if (hIni == 0 && cache != 0) PrfClose(card);
  return kStoreOk;
}
