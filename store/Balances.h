#pragma once
// Running balances and the account's ending and forward balances, derived from the records
// in date order. AccountSum follows every change that moves amounts (from the earliest date
// the change touched); RecordUpdateBalance recalculates a whole account.
#include <array>
#include <string>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/Scaled.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// The slot of the account's data file that a balance pass holds locked while it runs (its
// bytes lie beyond any record): passes of several programs on one account run one at a time.
inline constexpr std::int32_t kBalancePassSlot = 0x7FFFFFFF / static_cast<std::int32_t>(TransRecord::kSize) + 2;

// The flag (sFlag) of an account's balance-forward record, which the year archives leave in
// place of the records they take out, dated at the end of the archived period. Its amount
// counts where its date puts it, as every record's does: the balance column of the register
// adds up line by line. A pass over a year that holds one starts at the year's start (an
// earlier release counted it first in its year, and the balances so stored are made right).
inline constexpr short kBalanceForwardFlag = -1;

// Recomputes the running balance of every record from pRec's date (sYear, sMonth, sDay) to
// the end of account pRec->hAccount (from its year's start when that year, or the year of
// the last counted record before the date, holds a balance-forward record: see
// kBalanceForwardFlag), journals each record it passes (1, year, year), writes
// the account's ending balance and sends UM_ACCOUNTS_REFRESH to the desk. The records are
// rewritten in runs, the set's change taken once a run; a record whose balance is right is
// not rewritten.
// 0; 1 for a card or account below 1; the index layer's code when a read or rewrite fails
// part-way: the records rewritten so far are journaled, but the ending balance of the
// partial pass is not written and the desk is not told.
// hIni: the card profile (0: opened for this call and closed again).
// The sum owed that a save noted is taken away only when, read again while no save of the
// account runs, the balances from the date on agree with the records.
short AccountSum(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec);

// The running balance of records added at the end of an account's date index, reckoned as
// the balance pass reckons it from the balance of the record that stands last: a batch of new
// records in date order (a statement) then carries the balances the pass would write, and
// the pass, finding them right, leaves the records as they are. Only a guess: a record that
// lands elsewhere, or a last record whose balance was wrong, leaves the pass a rewrite to
// make, as before.
class BalanceTail {
 public:
  // The last record of the date index (dateFile) as it stands; the caller holds the set's
  // change, so no other program adds behind it meanwhile.
  void Learn(short dateFile);
  // rec (encoded as stored, accountType its account's) gets the balance it carries if it
  // lands last, and becomes the last; false, its balance left, where that is not known.
  bool Place(_REC& rec, short accountType);
  void Forget() { known_ = false; }
  bool known() const { return known_; }

 private:
  static constexpr int kKeyFrom = 11, kKeyLength = 22;  // the date index's key in the image
  bool known_ = false;
  std::array<char, kKeyLength> key_{};
  Scaled total_;
};

// Recalculates account hAccount from its first record: running balances, ending and forward
// balances, the year counters and the uncleared list. No journal, no message.
// 0; the index layer's code when positioning, a read or a rewrite fails (logged): the
// counters, the uncleared list and the account are then left as they were. Holds the
// account's writer lock (AccountWriteLock) over the walk: no save or removal lands inside it
// (kLockedElsewhere when another program's save does not end in a save's wait).
// countsNoteTaken: the counts' note a batch placed and left to this pass (RecordBatch::
// UnclearedLeftToPass) is taken away in the pass's update.
short RecordUpdateBalance(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder,
                          short hAccount, bool countsNoteTaken = false);

// Counts owed to an account: a save notes, before it writes a record, that the forward balance
// or a year counter is to change, and takes the note away once both are written. A note found
// under the account's writer lock (AccountWriteLock) is a dead save's: the counts are made
// again from the records (AccountCountsRedo). Unlike the balance pass owed, no other program's
// work settles it. The note is "1" under the key "owed" of the account's application
// ".recount" in the card profile.
// true when this call placed the note; a note that stood already is a dead save's (the caller
// holds the writer lock) and is left for the account's next open, which redoes the counts.
bool CountsOwedNote(HINI card, short hFolder, short hAccount);
void CountsOwedDone(HINI card, short hFolder, short hAccount);
bool CountsOwedRead(HINI card, short hFolder, short hAccount);

// The forward balance, the year counters and the uncleared list's entries of account hAccount
// made again from its records, in one update of the card profile: what a save stopped between its record and its counts
// left owed. The caller holds the account's writer lock (AccountWriteLock), so that no save
// is half-way through its counts. 0, or the index layer's code of a failed walk (nothing
// changed then).
short AccountCountsRedo(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, short hAccount);

// A balance pass owed to an account. RecordWrite notes the earliest date of a change that
// moves amounts before it writes the record, and AccountSum takes the note away once it has
// summed from that date or earlier: a program stopped between its writes and its AccountSum
// leaves the note, and the account's book sums from it when it opens the account
// (AccountStoppedSaveFinish), so that the ending balance the desk shows agrees with the
// records again. The note is the date as
// "YYYYMMDD" under the key "date" of the account's application ".sumfrom" in the card profile.
// SumPendingNote gives back the note it found ("" none), for SumPendingRestore when the
// write it was made for did not happen after all: no pass is owed for a write refused.
std::string SumPendingNote(HINI card, short hFolder, short hAccount, short year, short month, short day);
void SumPendingRestore(HINI card, short hFolder, short hAccount, const std::string& previous);
bool SumPendingRead(HINI card, short hFolder, short hAccount, short* year, short* month, short* day);
