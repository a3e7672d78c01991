#pragma once
// Reading one transaction by its handle, with the transfer category of its other account and
// the handle of the entry before it in date order.
#include <vector>

#include "isam/high/isamhigh.h"
#include "store/TransactionRecord.h"

// pRec->lhRec: the handle to read. Out: every stored field, lhPrev, and the transfer
// corrections (a stored category above 1300000000 reads as 0; a link whose account has no
// data file is dropped; a transfer reads with 1300000000 + its other account). hAccount is
// left as the caller set it. 0; 1 for a handle below 1; the index layer's code when the
// record cannot be read (pRec then unchanged).
short RecordRead(short sFile, AInfo* pAInfo, short hFolder, _REC* pRec);

// The data file of account hAccount of card hFolder ("folio.3\12.DTA"), and whether it exists.
String AccountDataFile(short hFolder, short hAccount);
bool AccountDataFileExists(short hFolder, short hAccount);

// The data files of the accounts one walk's transfers name, each looked for once, at the
// first record naming it: a walk of many records then makes one look-up on disk an account,
// not one a transfer. Kept for one walk only, so that the next walk sees a file made or
// removed meanwhile; or, made for a run, for every walk until Forget: a run of walks (a
// report over the chosen accounts, which names each account once a run too) then reads
// each account's transfers as it first found that account, whichever walk it is in.
class LinkedAccountFiles {
 public:
  enum class Scope { kWalk, kRun };
  explicit LinkedAccountFiles(Scope scope = Scope::kWalk) : scope_(scope) {}
  bool Exists(short hFolder, short hAccount);
  // Everything looked for forgotten (a new walk or run).
  void Forget() { known_.clear(); }
  // A walk begins: a walk's own files forget what the walk before found.
  void WalkStarts() {
    if (scope_ == Scope::kWalk) Forget();
  }

 private:
  Scope scope_;
  short folder_ = 0;
  std::vector<signed char> known_;  // by account number: 0 not looked for, 1 there, -1 missing
};

// The in-memory transfer corrections of a record read from a set of card hFolder; the other
// account's file looked for through files when given, on disk each time when not.
void RecordTransferCorrections(short hFolder, _REC& rec, LinkedAccountFiles* files = nullptr);
