#pragma once
// The importer's record writing: new records into the import account's set through the
// store's batch (its keys, running balances and counts, as every other writer leaves them),
// transfers paired with their counterpart through a queue resolved after the register, and
// the link errors of transfers that found none.
#include <cstdint>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "store/Accounts.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// Opens the account's set for writing (every index: the records go in through the store's
// batch, with the store's keys and counts) and the card profile into cache when it holds 0.
// One set is open for writing at a time. 0, or the failure code (logged).
short QIFRecordOpenFile(short* file, ProfileCache* cache, short hFolder, short hAccount);
// Ends the writing into the set (its batch's last run given back) and closes it; *file 0.
void QIFRecordCloseFile(short* file);
// The batch leaves the account's uncleared list to the balance pass after the register
// (RecordUpdateBalance makes it whole from the records): whether a batch of this import
// placed the counts' note that the pass then takes away. Asked once a pass.
bool QIFRecordCountsNoteLeft(short hAccount);

// Adds rec as a new record of the open set through the store's batch: rec->lhRec gets its
// handle. A run of writes begins with *lastHandle 0 (the account is then read into account).
// A transfer (hLinkAcct) is paired with its counterpart, or stored plain and kept for the
// link errors of the import's end. 0, or 1 on any failure (logged).
short QIFRecordWrite(short file, ProfileCache profile, _REC* rec, _ACCOUNT* account, std::int32_t* lastHandle);

// The earliest date the register will write (read ahead; year 0: none), for the sets opened
// for writing until the next call: the batch notes the balance pass owed once instead of once
// a record that comes earlier than those before it.
void QIFRecordExpect(short year, short month, short day);

// The batch holds the account's writer lock and the set's change for a run of up to a few
// hundred records; this gives the run back. The register's end, and anything that reads the
// set through another open or waits for the user after a write, call it.
void QIFRecordRunEnd();

// Takes out records the register wrote (a transaction whose split lines failed) with what
// the import kept for them: their queue entries and link errors.
void QIFRecordsRemove(short file, const std::vector<std::int32_t>& handles);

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
// The link search lists each other account's candidates once a register; a register's start
// forgets the lists. What it lists from, each account's walk, is kept for the run: the run's
// start forgets them all, the import's writing into an account forgets its walk, each
// counterpart the link pass pairs is paired in the walk too (or, where its rewrite failed,
// the account's walk forgotten), and a write of another program's is seen in the account's
// data file, whose walk is then read again.
void LinkCandidatesForget();
void LinkWalksForget();
void LinkWalkForget(short hAccount);
void LinkWalkPaired(const _REC& counterpart);
// The link pass's rewrites of the account are done: its walk stands for the account again.
void LinkWalkPairsDone(short hAccount);

// Whether a transfer of this import already chose the record as its counterpart.
bool LinkClaimed(short hAccount, std::int32_t lhRec);

// Writes the back link into every queued counterpart through the record store.
void _QIFDoLinks();
// Empties the link queue of "qdconvert.ini".
void LinkQueueClear();

// The transfers of the import that found no counterpart when they were written, each kept
// with the name of the account the file gave (also one the card does not have). A later
// register of the same import may still pair one (its own transfer finds it). Forgotten at
// an import's start.
void LinkErrorsForget();
// The Link Errors list made from the transfers still unpaired as they stand now, once, at the
// import's end: each one read again from its account, and listed unless it points at a
// counterpart by now.
void LinkErrorsSettle(ProfileCache profile);
// The link-error entry of a transfer that found no counterpart, for the Link Errors list;
// otherName names the account the file gave, also one the card does not have.
void LinkErrorAdd(const _REC& rec, const String& otherName, ProfileCache profile);
