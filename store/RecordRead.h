#pragma once
// Reading one transaction by its handle, with the transfer category of its other account and
// the handle of the entry before it in date order.
#include "isam/high/isamhigh.h"
#include "store/TransactionRecord.h"

// pRec->lhRec: the handle to read. Out: every stored field, lhPrev, and the transfer
// corrections (a stored category above 1300000000 reads as 0; a link whose account has no
// data file is dropped; a transfer reads with 1300000000 + its other account). hAccount is
// left as the caller set it. 0; 1 for a handle below 1; the index layer's code when the
// record cannot be read (pRec then unchanged).
short RecordRead(short sFile, AInfo* pAInfo, short hFolder, _REC* pRec);

// The in-memory transfer corrections of a record read from a set of card hFolder.
void RecordTransferCorrections(short hFolder, _REC& rec);
// True when the data file of account hAccount of card hFolder exists.
bool AccountDataFileExists(short hFolder, short hAccount);
