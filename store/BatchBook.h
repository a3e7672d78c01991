#pragma once
// What a run of a batch owes the card profile beside its records (see RecordBatch), and the
// step of RecordWrite that the batch shares with it.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "store/Accounts.h"
#include "store/Frame.h"
#include "store/RecordSupport.h"
#include "store/TransactionRecord.h"

struct BatchBook {
  _ACCOUNT account;                                       // read at the run's start
  Scaled forward;                                         // to add to the forward balance
  std::map<short, std::int32_t> years;                    // top records added or moved, by year
  std::vector<std::pair<std::int32_t, bool>> uncleared;   // handle, entered or taken out
  std::vector<JournalEntry> journal;                      // the book's entries of the run's rewrites
  // The category each category of the run's records is written with (CategoryCarriedTo),
  // looked up once a run: while the run holds its account's writer lock no category's move
  // can end, since a move holds every account's lock.
  std::map<std::int32_t, std::int32_t> carried;
  bool any = false;
};

// A new record that is no transfer, as RecordWrite writes it: the date checked, a new handle
// taken and the record added (into `account`'s set sFile); beforeWrite is called with the
// record, its handle set, just before the first byte of it is written (it may set the
// running balance the record is written with). RecordWrite's results.
// The caller holds the account's writer lock and makes everything beside the record.
// reserved: a handle the caller took for it already (recio::NewHandles), 0 for a new one.
// carried: the run's memo of categories (BatchBook::carried), none when null.
short RecordWriteNewOwn(short sFile, ProfileCache hIni, short hFolder, const _ACCOUNT& account, _REC* pRec,
                        const std::function<void(_REC&)>& beforeWrite, std::int32_t reserved = 0,
                        std::map<std::int32_t, std::int32_t>* carried = nullptr);
