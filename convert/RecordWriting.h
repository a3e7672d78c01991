#pragma once
// The importer's own record writing: new records straight into the import account's set
// (primary index only; the import reorganises the set afterwards), transfers paired with
// their counterpart through a queue resolved after the register, and the link errors of
// transfers that found none.
#include <cstdint>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "store/Accounts.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// Opens the account's set for writing (data file and primary index) and the card profile
// into cache when it holds 0. 0, or the failure code (logged).
short QIFRecordOpenFile(short* file, ProfileCache* cache, short hFolder, short hAccount);

// Adds rec as a new record of the open set: rec->lhRec gets its handle. A run of writes
// begins with *lastHandle 0 (the account is then read into account) and goes on from the
// last handle formed. A transfer (hLinkAcct) is paired with its counterpart, or stored plain
// with a link-error entry. 0, or 1 on any failure (logged).
short QIFRecordWrite(short file, ProfileCache profile, _REC* rec, _ACCOUNT* account, std::int32_t* lastHandle);

// The register's writes are held as one change of the set for a run of up to a block; this
// gives the run back. The register's end, and anything that closes the set or waits for the
// user after a write, call it.
void QIFRecordRunEnd();

// A record the register will write, read ahead from its lines: its date and cheque number
// (its place in the date index) and the amount it adds to the account's total, if any.
struct ExpectedRecord {
  short year = 0, month = 0, day = 0;
  std::string cheque;  // as stored: the number's text, "0" for none
  Scaled amount;
  bool counts = false;
};
// The register's records in the order it will write them (a register's start). The writer
// reckons from them the running balance the balance pass after the register gives each one,
// in the date index's order, and writes each record with its own: the pass then rewrites only
// the records whose balance it finds otherwise (records the account had among them, a write
// that failed), instead of every one.
void QIFBalancesExpect(std::vector<ExpectedRecord> records);

// While an import is noted (ChangeAdded), QIFRecordWrite notes the handles of its new records
// in blocks ahead of their writes. A new import forgets the blocks of the one before.
void QIFNotedForget();
// The transfers' link queue is committed a block at a time; this commits the rest. The
// register's end and the link pass call it.
void QIFRecordsOwedCommit();
// The claims held in memory (committed first) forgotten: a register's start reads the queue
// again.
void LinkClaimsForget();

// The counterpart chosen in the other account (hLinkAcct): its handle, 0 for none.
std::int32_t _QIFFindLink(const _REC* rec, ProfileCache profile);
// Whether the search for this transfer reads an account's set (its own account, or another
// one's candidates not yet read), which the register's held run must not be beside.
bool LinkSearchWalks(const _REC& rec);
// The link search reads each other account's candidates once a register; a register's start
// forgets them (the link pass between rewrites the counterparts).
void LinkCandidatesForget();

// Whether a transfer of this import already chose the record as its counterpart.
bool LinkClaimed(short hAccount, std::int32_t lhRec);

// Writes the back link into every queued counterpart through the record store.
void _QIFDoLinks();
// Empties the link queue of "qdconvert.ini".
void LinkQueueClear();

// The link-error entry of a transfer that found no counterpart, for the Link Errors list;
// otherName names the account the file gave, also one the card does not have.
void LinkErrorAdd(const _REC& rec, const String& otherName, ProfileCache profile);
