#pragma once
// What the later stages of a run read of the records the transactions pass met, kept from the
// pass: a Summary of the pass's lists takes them from here rather than reading every record
// of its items again by its handle. Cleared with the lists at the start of each pass; a record
// that is not here is read from its account as before.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "store/TransactionRecord.h"

// What the pass counted of a split transaction's lines: the part its lines leave it (as
// SplitOwnPart counts it), counted under the tax report mark taxReport.
struct KeptOwnPart {
  bool kept = false;
  Scaled amount;
  short taxReport = 0;
};

// Keeps rec (as the store gave it) under its account and handle; a split transaction with
// the part its lines leave it, when given.
void KeepPassRecord(const _REC& rec, const KeptOwnPart* ownPart = nullptr);
// Empties the table: a new pass keeps its room (the next pass is most often of the same
// accounts again), the end of the run lets it go.
void ForgetPassRecords(bool keepRoom = false);
// rec with its account and handle set: true with its date, amount and the flags a count
// turns on filled in (bDeleted, bVoid, bSplit, hPost, lhParent) when the pass kept it, and
// *ownPart (when asked) with the part kept beside it (kept false when none was).
bool KeptPassRecord(_REC* rec, KeptOwnPart* ownPart = nullptr);
