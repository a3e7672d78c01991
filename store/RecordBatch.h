#pragma once
// Many records written into one account as one piece of work (the editor's save of a
// statement, later bulk writers). Each new record is written at once, as RecordWrite writes
// it; what RecordWrite commits beside every record (the forward balance, the year counter,
// the uncleared list, the account's last write) is gathered over a run of a few hundred
// records and committed in one update of the card profile at the run's end, while the
// account's writer lock and the record set's change are taken once a run and given back
// between runs, so that other programs' short writes wait no longer than a run.
//
// A program stopped at any write leaves what RecordWrite's own notes leave: the counts owed
// and the balance pass owed are noted (committed on their own) before the run's first record
// is written, and the pass's date moved earlier, committed, before any record that needs it;
// the account's next open redoes the counts and the pass (AccountStoppedSaveFinish).
//
// Rewrites of the account's records (no mirror written) go in the same runs: a run's records
// are read and checked under its lock, the pass's note is moved once for the earliest date any
// of them leaves or takes, committed before the run's first rewrite, and their forward balance
// and uncleared list go into the run's one update of the card profile. Their entries of the
// book's change journal are written together once the run's records stand (one transaction
// of the settings profile, not one open of it a record); a line moved to another year has
// its notice sent at its rewrite, as RecordWrite sends it.
//
// New records that land at the end of the date index (a statement in date order) are written
// with the running balance the pass would give them, which it then finds right and leaves.
//
// The caller sums the account from the earliest date at the end, as after RecordWrite.
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "isam/high/isamhigh.h"
#include "store/AccountWriteLock.h"
#include "store/Balances.h"
#include "store/BatchBook.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

class RecordBatch {
 public:
  static constexpr int kRunLength = 250;
  // sFile: account hAccount's set, open. hIni: the card profile (0: opened for the batch).
  RecordBatch(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, short hAccount,
              int runLength = kRunLength);
  ~RecordBatch();  // ends the open run
  RecordBatch(const RecordBatch&) = delete;
  RecordBatch& operator=(const RecordBatch&) = delete;

  // The earliest date the batch will write: noted once at the first run, so that records in
  // any order move the pass's note no more.
  void Expect(short year, short month, short day);
  // As RecordWrite, with its results. A rewrite without its mirror goes into the run as
  // Rewrite's, and so does a new transfer without its mirror (bLink 0: an importer pairs it
  // with a record standing already); a new transfer with its mirror, a rewrite of both sides
  // or a record of another account ends the open run and is written by RecordWrite itself.
  short Write(_REC* pRec, short bLink);
  // Records of the account standing (lhRec set) rewritten as RecordWrite with bLink 0 rewrites
  // each, in runs; RecordWrite's result for each record, in their order.
  std::vector<short> Rewrite(std::span<_REC> recs);
  // Commits the open run and gives the account back to other writers.
  void EndRun();
  // For a caller that makes the account's uncleared list from the records once the batch is
  // done (an import's RecordUpdateBalance): the runs write none of it, and the counts' note
  // stays until then, so that a stop before leaves the list to the account's next open, which
  // makes it from the records. CountsNotePlaced: whether the note is this batch's own, for the
  // pass to take away (a note that stood before is a dead save's, left for the next open).
  void UnclearedLeftToPass() { unclearedLeft_ = true; }
  bool CountsNotePlaced() const { return notePlaced_; }

 private:
  using Date = std::tuple<short, short, short>;
  short StartRun(bool adds);
  short WriteInRun(_REC* pRec);
  void RewriteInRun(std::span<_REC> recs, short* results);
  // Moves the pass's note to `date` when it is earlier than the batch noted; the note as it
  // stood before, when it was moved.
  std::optional<std::string> NoteFrom(const Date& date);
  // Whether the account a link names can be read (asked once a batch), and the link dropped
  // when it cannot, as RecordWrite drops it.
  bool LinkReadable(short hLinkAcct);
  void DropUnreadableLink(_REC& rec);
  HINI card() const { return static_cast<HINI>(cache_); }

  short file_;
  AInfo* info_;
  ProfileCache cache_;
  bool ownCache_;
  short folder_, account_;
  int runLength_;
  std::optional<Date> expected_, noted_;
  bool inRun_ = false, countsNoted_ = false, unclearedLeft_ = false, notePlaced_ = false;
  int written_ = 0;
  std::map<short, bool> linkReadable_;
  std::vector<std::int32_t> reserved_;  // the run's handles an import noted (ChangeAdded)
  std::size_t next_ = 0;
  BatchBook book_;
  BalanceTail tail_;  // new records in date order carry the balance the pass would give them
  std::optional<AccountWriteLock> lock_;
  std::optional<isamhigh::ChangeRun> change_;
};

// The steps of a rewrite that RecordBatch shares with RecordWrite (a record of the account
// standing, no mirror written). The first checks the date and reads the stored record into
// *stored (pRec gets its running balance); the second, under the caller's writer lock and
// after its notes, replaces the record and writes its journal entry (or, given `journal`,
// sends the move notice at once and appends the entry there, for the caller to write once
// its run stands). RecordWrite's results; the caller makes what is committed beside the record.
short RecordRewriteRead(short sFile, ProfileCache hIni, short hFolder, _REC* pRec, _REC* stored);
short RecordRewriteOwn(short sFile, ProfileCache hIni, short hFolder, const _ACCOUNT& account, _REC* pRec,
                       const _REC& stored, std::vector<JournalEntry>* journal = nullptr,
                       std::map<std::int32_t, std::int32_t>* carried = nullptr);
// What a write moves in the account's year counters (top records by year), as an add and a
// removal move them: a new top record into its year; a rewrite out of the stored record's
// year and into its new one (a change of year, or of being a split line). Years left
// unchanged are not named.
std::map<short, std::int32_t> RecordYearsMoved(bool isNew, const _REC& stored, const _REC& rec);
