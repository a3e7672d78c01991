#pragma once
// Writing one transaction or split line into its account's record set, with everything the
// other programs read beside the records: the forward balance, the mirror of a transfer,
// the change journal and the notice to the account's book, the uncleared list and the year
// counters. A write that changes balances is followed by the caller's AccountSum.
#include "isam/high/isamhigh.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// pRec->lhRec below 1 asks for a new record (its handle comes back in lhRec); otherwise the
// stored record of that handle is replaced, keeping its running balance. bLink non-zero
// writes the mirror of a transfer (hLinkAcct) too, before the record itself.
// 0 written; 1 card below 1, account unreadable, no free handle; -1 a date part below 1 on
// a new record (or on any in importing mode), and any date that cannot exist (month above
// 12, a day the month lacks); the index layer's code when the stored record cannot be read
// or the write fails (a mirror this call created is then removed again).
short RecordWrite(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec,
                  short bLink);

// What a save stopped part-way (the program killed, the power gone) left owed in account
// hAccount, finished by the account's book when it opens the account: the mirror of a new
// transfer whose own record was never written is taken back, and the balance pass the save
// had still to make is made (see SumPendingNote). sFile: the account's set, open.
void AccountStoppedSaveFinish(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount);
// The first half: the lone mirrors only.
void LinkPendingRecover(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount);

// The QIF importer's mode while it fills accounts (no journal, no move notices, strict
// dates). Returns the mode set.
short AccountSetImporting(short bImporting);
