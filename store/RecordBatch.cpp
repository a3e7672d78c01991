#include "store/RecordBatch.h"

#include <algorithm>
#include <map>

#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ChangePlan.h"
#include "store/RecordIo.h"
#include "store/ErrorLog.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

RecordBatch::RecordBatch(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, short hAccount,
                         int runLength)
    : file_(sFile), info_(pAInfo), cache_(hIni), ownCache_(hIni == 0), folder_(hFolder), account_(hAccount),
      runLength_(runLength < 1 ? 1 : runLength) {
  if (ownCache_ && hFolder >= 1) CardProfileOpen(&cache_, hFolder);
}

RecordBatch::~RecordBatch() {
  EndRun();
  if (ownCache_ && cache_ != 0) PrfClose(card());
}

void RecordBatch::Expect(short year, short month, short day) {
  const Date d{year, month, day};
  if (year >= 1 && (!expected_ || d < *expected_)) expected_ = d;
  if (inRun_ && expected_) NoteFrom(*expected_);
}

std::optional<std::string> RecordBatch::NoteFrom(const Date& date) {
  if (noted_ && !(date < *noted_)) return std::nullopt;
  const auto [y, m, d] = date;
  std::string previous = SumPendingNote(card(), folder_, account_, y, m, d);
  noted_ = date;
  return previous;
}

// The notes go first, each committed on its own before any byte of the run: a program
// stopped later leaves them for the account's next open.
short RecordBatch::StartRun(bool adds) {
  lock_.emplace(folder_, std::initializer_list<short>{account_}, AccountWriteLock::kSaveWaitMs);
  if (!lock_->held()) {
    lock_.reset();
    errorlog("RecordWrite : another program's save of the account did not end");
    return isamhigh::kLockedElsewhere;
  }
  book_ = BatchBook{};
  book_.account.hAccount = account_;
  if (cache_ == 0 || AccountRead(&cache_, folder_, &book_.account) != kStoreOk) {
    lock_.reset();
    return kStoreRefused;
  }
  countsNoted_ = CountsOwedNote(card(), folder_, account_);
  if (countsNoted_ && unclearedLeft_) notePlaced_ = true;
  if (expected_) NoteFrom(*expected_);
  // An import notes the handles of the whole run in one commit before the run's first byte.
  reserved_.clear();
  next_ = 0;
  if (adds && ChangeAddedActive() &&
      recio::NewHandles(file_, static_cast<std::size_t>(runLength_), &reserved_, "RecordWrite") == kStoreOk)
    ChangeAddedNote(folder_, account_, reserved_);
  else
    reserved_.clear();
  // More runs mostly follow: what the indexes grew ahead is kept for the next (cut at the
  // set's close, or by its next change outside a batch).
  change_.emplace(file_, true);
  inRun_ = true;
  written_ = 0;
  if (const short r = change_->result()) {
    errorlog(String("RecordWrite : the set's change for a run == ") + GuiStr(r));
    EndRun();
    return r;
  }
  // Learned once, under a run's change: the last record's stored balance is stale once a
  // record of the batch lands before it. Between runs another program may write, which makes
  // the guesses wrong, not the balances: the pass checks each.
  if (!adds) tail_.Forget();
  else if (!tail_.known()) tail_.Learn(recio::AlternateFile(info_, kAltDate));
  return kStoreOk;
}

bool RecordBatch::LinkReadable(short hLinkAcct) {
  const auto [at, fresh] = linkReadable_.try_emplace(hLinkAcct, false);
  if (fresh) {
    _ACCOUNT link;
    link.hAccount = hLinkAcct;
    at->second = AccountRead(&cache_, folder_, &link) == kStoreOk;
  }
  return at->second;
}

// A link to an account that cannot be read is dropped, as RecordWrite drops it.
void RecordBatch::DropUnreadableLink(_REC& rec) {
  if (rec.hLinkAcct < 1 || LinkReadable(rec.hLinkAcct)) return;
  errorlog("RecordWrite : AccountRead (for link) != 0");
  rec.hLinkAcct = 0;
  rec.lhLink = 0;
}

short RecordBatch::WriteInRun(_REC* pRec) {
  DropUnreadableLink(*pRec);
  std::optional<std::string> before;
  const std::optional<Date> notedBefore = noted_;
  const short w = RecordWriteNewOwn(file_, cache_, folder_, book_.account, pRec, [&](_REC& rec) {
    if (IsTopRecord(rec)) before = NoteFrom({rec.sYear, rec.sMonth, rec.sDay});
    tail_.Place(rec, book_.account.sType);
  }, next_ < reserved_.size() ? reserved_[next_] : 0, &book_.carried);
  if (w == 0 && next_ < reserved_.size()) ++next_;
  if (w != 0) {
    tail_.Forget();  // the last record is not the one placed
    // No pass is owed for a write refused.
    if (before) SumPendingRestore(card(), folder_, account_, *before);
    if (before) noted_ = notedBefore;
    return w;
  }
  book_.any = true;
  if (CountsForward(*pRec)) book_.forward += RecAmount(*pRec);
  book_.uncleared.emplace_back(pRec->lhRec, IsTopRecord(*pRec) && pRec->bCleared == 0);
  for (const auto& [year, delta] : RecordYearsMoved(true, _REC{}, *pRec)) book_.years[year] += delta;
  return kStoreOk;
}

short RecordBatch::Write(_REC* pRec, short bLink) {
  if (pRec == nullptr) return kStoreRefused;
  if (pRec->lhRec >= 1 && pRec->hAccount == account_ && file_ > 0 && (pRec->hLinkAcct < 1 || bLink == 0))
    return Rewrite(std::span<_REC>(pRec, 1)).front();
  // A new transfer whose other side stands already (an importer pairs it afterwards) writes no
  // mirror: it goes into the run like any new record.
  if (pRec->lhRec >= 1 || (pRec->hLinkAcct >= 1 && bLink != 0) || pRec->hAccount != account_ || file_ <= 0) {
    // Its notes and the locks of two accounts are RecordWrite's own.
    EndRun();
    tail_.Forget();
    return RecordWrite(file_, info_, cache_, folder_, pRec, bLink);
  }
  if (!inRun_)
    if (const short r = StartRun(true)) return r;
  const short r = WriteInRun(pRec);
  if (++written_ >= runLength_) EndRun();
  return r;
}

// Every record of the run is read and checked first, so that the pass's note is moved once,
// for the earliest date a rewrite leaves or takes, before the run's first rewrite.
void RecordBatch::RewriteInRun(std::span<_REC> recs, short* results) {
  std::vector<_REC> stored(recs.size());
  std::vector<bool> moves(recs.size(), false);
  std::optional<Date> from;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    _REC& rec = recs[i];
    results[i] = rec.hAccount != account_ ? short(kStoreRefused) : RecordRewriteRead(file_, cache_, folder_, &rec, &stored[i]);
    if (results[i] != kStoreOk) continue;
    DropUnreadableLink(rec);
    moves[i] = AmountsMoved(false, stored[i], rec) || DateMoved(false, stored[i], rec);
    if (!moves[i]) continue;
    const _REC& earlier = DatedBefore(stored[i], rec) ? stored[i] : rec;
    const Date d{earlier.sYear, earlier.sMonth, earlier.sDay};
    if (!from || d < *from) from = d;
  }
  const std::optional<Date> notedBefore = noted_;
  const std::optional<std::string> before = from ? NoteFrom(*from) : std::nullopt;
  bool passOwed = false;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (results[i] != kStoreOk) continue;
    _REC& rec = recs[i];
    results[i] = RecordRewriteOwn(file_, cache_, folder_, book_.account, &rec, stored[i], &book_.journal, &book_.carried);
    if (results[i] != kStoreOk) continue;
    passOwed = passOwed || moves[i];
    book_.any = true;
    if (CountsForward(stored[i])) book_.forward -= RecAmount(stored[i]);
    if (CountsForward(rec)) book_.forward += RecAmount(rec);
    book_.uncleared.emplace_back(rec.lhRec, IsTopRecord(rec) && rec.bCleared == 0);
    for (const auto& [year, delta] : RecordYearsMoved(false, stored[i], rec)) book_.years[year] += delta;
  }
  // No pass is owed for rewrites refused.
  if (before && !passOwed) {
    SumPendingRestore(card(), folder_, account_, *before);
    noted_ = notedBefore;
  }
}

std::vector<short> RecordBatch::Rewrite(std::span<_REC> recs) {
  std::vector<short> results(recs.size(), kStoreRefused);
  if (file_ <= 0) return results;
  tail_.Forget();  // a rewrite may move amounts before the end
  std::size_t at = 0;
  while (at < recs.size()) {
    if (!inRun_) {
      // A record this open holds locked from an earlier step is let go before the wait.
      UNLOCKCURRENTINDEXRECORD(file_);
      if (const short r = StartRun(false)) {
        std::fill(results.begin() + static_cast<std::ptrdiff_t>(at), results.end(), r);
        return results;
      }
    }
    const std::size_t n = std::min(recs.size() - at, static_cast<std::size_t>(runLength_ - written_));
    RewriteInRun(recs.subspan(at, n), results.data() + at);
    at += n;
    written_ += static_cast<int>(n);
    if (written_ >= runLength_) EndRun();
  }
  return results;
}

// The set first: other programs' writes of it go on while the profile is written. The counts'
// note goes in the same commit as the counts.
void RecordBatch::EndRun() {
  if (!inRun_) return;
  inRun_ = false;
  change_.reset();
  const HINI h = card();
  const bool inUpdate = PrfBeginUpdate(h);
  if (book_.any) {
    AccountChange(&cache_, folder_, account_, [&](_ACCOUNT& a) {
      a.iFor += book_.forward;
      return true;
    });
    for (const auto& [year, count] : book_.years)
      if (count != 0) YearCounterAdd(h, folder_, account_, year, count);
    if (!unclearedLeft_) UnclearedSetMany(h, folder_, account_, book_.uncleared);
  }
  if (countsNoted_ && !unclearedLeft_) CountsOwedDone(h, folder_, account_);
  countsNoted_ = false;
  if (inUpdate && !PrfEndUpdate(h, true)) errorlog("RecordWrite : the run's counts were not committed");
  JournalWrite(0, folder_, account_, book_.journal);
  book_.journal.clear();
  lock_.reset();
}
