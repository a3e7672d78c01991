#pragma once
// The uncleared records of an account: the records whose handles stand in its uncleared
// list (card profile, application "<card>.<account>.uncleared"), one per call, in the
// profile's key order. Keys whose record no longer exists are pruned on the way.
#include "isam/high/isamhigh.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// List cursor: *psStarted 0 before the first call, *psRemaining kept by the caller.
// pRec->hAccount: the account. 0 with a record (read as RecordRead reads it); 1 at the end,
// for a card or account below 1, or when the card profile cannot be opened.
short RecordsListUncleared(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder,
                           _REC* pRec, short* psStarted, String* psRemaining);
