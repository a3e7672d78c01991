#pragma once
// Transfers between two accounts of one card: a transaction naming another account in
// hLinkAcct has a mirror record there, and the two point to each other through hLinkAcct
// and lhLink. The mirror follows its originating record in everything but its own cleared
// and tax flags, split flag, split parent and running balance; its amount is in the other
// account's currency and carries the sign that account needs.
#include <cstdint>
#include <functional>

#include "isam/high/isamhigh.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// 1 when the two account types are of the same kind (both asset kind: bank, cash, asset; or
// both liability kind: credit card, liability): the mirror then carries the opposite sign.
// 0 otherwise (the same sign); an investment account belongs to neither kind.
short AmountsReverseOnLink(short sType, short sTypeLink);

// Writes the mirror pRec (its hAccount the mirror's account, hLinkAcct and lhLink the
// originating record) into the mirror account's set sFile: settles the sign, writes a new
// mirror (fresh handle in pRec->lhRec) or rewrites the stored one, and keeps the mirror
// account's forward balance, running balances, counters, uncleared list and journal.
// 0; 1 for a card below 1, an unreadable account or no free handle; -1 for an invalid date
// on a new mirror or in importing mode, and for a date that cannot exist; the index layer's
// code when the stored mirror cannot be read or the write fails.
short RecordWriteLink(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec);

// RecordWriteLink that, for a new mirror, calls beforeNewWrite with the mirror's handle once
// it is chosen and before anything of the mirror is written: the originating write notes it
// there, so that no stop leaves a mirror nobody knows of.
// With sumLater (and hIni not 0), the mirror account's balance pass and the journal entry that
// follows it are handed back instead of made, for the caller to make once it has given back
// the accounts' writer locks: another program's save need not wait for the pass. The pass is
// noted owed before the write (SumPendingNote), so a stop in between leaves it to the
// account's next opener.
short RecordWriteLinkTelling(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec,
                             const std::function<void(std::int32_t)>& beforeNewWrite,
                             std::function<void()>* sumLater = nullptr);
