#pragma once
// What the later stages of a run read of the records the transactions pass met, kept from the
// pass: a Summary of the pass's lists takes them from here rather than reading every record
// of its items again by its handle. Cleared with the lists at the start of each pass; a record
// that is not here is read from its account as before.
#include <cstdint>

#include "store/TransactionRecord.h"

// Keeps rec (as the store gave it) under its account and handle.
void KeepPassRecord(const _REC& rec);
// Empties the table: a new pass keeps its room (the next pass is most often of the same
// accounts again), the end of the run lets it go.
void ForgetPassRecords(bool keepRoom = false);
// rec with its account and handle set: true with its date, amount and the flags a count
// turns on filled in (bDeleted, bVoid, bSplit, hPost, lhParent) when the pass kept it.
bool KeptPassRecord(_REC* rec);
