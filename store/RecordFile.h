#pragma once
// An account's transaction record set: the data file of 213-byte records ("N.DTA"), its
// primary index ("N.IDX") and six alternate indexes ("N.AI1" to "N.AI6") in the card's data
// directory, opened shared by every program that works on the account.
#include <cstdint>

#include "isam/high/isamhigh.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// Fills the alternate-key table of a transaction set (six keys, duplicates allowed).
void TransKeysFill(AInfo* pAInfo);

// Opens (creating when missing) the record set of account hAccount of card hFolder, with
// the card directory and card profile as needed; the set is left in mode 0 (read and write,
// a lock held elsewhere fails at once). *psFile: the set's file number (the index layer's
// code when opening fails). *phIni: the card profile cache, left open for the caller. The
// caller closes the set with CLOSEINDEXFILE.
// 0; -1 card below 1 or profile not opened; -2 account below 1; the directory creation's
// result; the index layer's negative code.
short RecordOpenFile(short* psFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder,
                     short hAccount);
// The set alone, of an account whose directory and profile entries RecordOpenFile has
// settled: touches no profile, so a second thread may open it beside an open of the first.
short RecordSetOpen(short* psFile, AInfo* pAInfo, short hFolder, short hAccount);

// The account's data version beside its set (".version", "rVersion"): 8-byte double.
bool RecordVersionRead(HINI hIni, short hFolder, short hAccount, double* version);
short RecordVersionWrite(HINI hIni, short hFolder, short hAccount, double version);
