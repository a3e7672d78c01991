#pragma once
// The result line: the text of each item of the result list, written only by the line
// builder here and read back by the list's drawing, the totals and the later commands.
//   sort key \t date \t number \t payee \t amount \t split mark \t 0 \t state code
// The item's handle is the record handle.
#include <cstdint>

#include "balances/ListLines.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "search/Search.h"
#include "search/SearchCore.h"
#include "store/TransactionRecord.h"

enum ResultState : short {
  kStateOpen = 0, kStateCleared = 1, kStateDeleted = 2, kStateClearedDeleted = 3, kStateVoided = 4,
  kStatePostdated = 5, kStatePostdatedDeleted = 6,
};
inline constexpr const char* kSplitMark = "-s-";
inline constexpr int kResultLineMax = 499;  // the line's buffer held 500 with its end

// The rules in order, each true one replacing the code found so far.
short ResultStateCode(const _REC& rec);

// Columns 1 to 5 as RecordFormatReconcileStr gives them (all sort flags 0, the worker's
// profile), the split mark, "0" and the state code. The code's name comes from the run's
// names, read once per code rather than once per hit.
_LBBOOKITEMS ResultItems(short card, const _REC& rec, ProfileCache profile, RecordLookups& names);
String ResultLineText(const _LBBOOKITEMS& items, short state);

// Hits and the two totals of a run.
struct ResultTotals {
  long long hits = 0;
  Scaled net, gross;
  // Net takes only lines of state 0 or 1 without the split mark, by one rule for a hit as
  // it is found and for a listed line as a new search recounts it.
  void AddRecord(const _REC& rec);
  void AddListedLine(const String& line);
};
String TotalText(const ResultTotals& totals);  // text 299, ": ", net, " / ", gross

// The longest number, payee and amount texts listed so far.
void ResultLayoutGrow(ResultLayoutData* layout, const _LBBOOKITEMS& items);
