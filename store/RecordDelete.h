#pragma once
// Taking one transaction out of an account: marking it deleted (kept as history, its split
// lines marked too, its amount taken off the account's balances) or removing it with its
// split lines. Either way the mirror of a transfer in the other account is looked after and
// a top record is journaled.
#include "isam/high/isamhigh.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

enum RecordDeleteMode : short {
  kDeleteRemove = -1,      // any negative value: remove
  kDeleteMarkKeep = 0,     // mark, balances left as they are
  kDeleteMark = 1,         // any other value but 2: mark
  kDeleteRefused = 2,      // (void) refused
};

// pRec: in lhRec and hAccount; out the record as stored before the change (no transfer
// corrections), bDeleted 1 after a marking. Marking takes off the balances only an amount
// that counted (a live top record, not voided and not postdated); marking a record that is
// marked already changes no balance. Removing takes a top record off its year counter and
// out of the uncleared list, and leaves the balances to the caller's AccountSum.
// 0; 1 for lhRec below 1 or mode 2; the index layer's code when the record cannot be read,
// marked or removed.
short RecordDelete(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec,
                   short sMode);
