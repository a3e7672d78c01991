#pragma once
// The search itself, apart from the windows: the options as the worker reads them from the
// form, the text of a record for the chosen field, the tests a record must pass, and the walk
// in date order over the range. The record source is an interface so that the walk can be
// shown on a counted stand-in and timed against the bare walk of the record store.
#include <functional>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/TransactionRecord.h"

struct SearchOptions {
  short caseSensitive = 0, exact = 0, field = 0, status = 0, omitSplits = 0;
  String value{""};        // prepared (PreparedValue)
  String comparison{"="};  // field 2 only
  Scaled amount;           // field 2 only: the value as an amount
  double first = 0, last = 0;  // the range as date values
  short firstYear = 0, firstMonth = 0;
  // Whether the value could be part of an amount's text (the walk works it out once).
  bool valueMayBeAmount = true;
};

// The typed value as the tests compare it: upper case unless case sensitive; a last "+" or
// "-" (a calculator key) removed and the rest trimmed, else kept as typed, blanks included.
String PreparedValue(const String& typed, short caseSensitive);

// Names of codes, categories and classes for the record texts. Each gives false when the
// name cannot be read; a name read with the deleted mark comes back empty.
class RecordLookups {
 public:
  virtual ~RecordLookups() = default;
  virtual bool CodeName(std::int32_t handle, String* name) = 0;
  virtual bool CategoryName(std::int32_t handle, String* name) = 0;  // full path
  virtual bool ClassName(std::int32_t handle, String* name) = 0;
};

// The records of the account in date order, from the month of a start key on.
class RecordSource : public RecordLookups {
 public:
  // 0 with the next record; anything else ends the walk (the end, or a read failure that
  // the record store has logged). The first call starts at year and month of start.
  virtual short Next(_REC* rec) = 0;
};

// The text of the record searched for the field (empty: the record is no hit).
String RecordText(short field, const _REC& rec, RecordLookups& lookups);
bool StatusAdmits(short status, const _REC& rec);
// A comparison text other than the six gives false.
bool AmountCompares(const String& comparison, const Scaled& recordAmount, const Scaled& value);
// Whether the record is a hit, the range and the split option aside.
bool RecordIsHit(const SearchOptions& options, const _REC& rec, RecordLookups& lookups);

enum class WalkEnd { kEnded, kStopped };
// Walks the range: stop is asked once per record, before its date is looked at; hit is
// called for every hit in date order. Ends at the first record after the range.
WalkEnd SearchWalk(const SearchOptions& options, RecordSource& source, const std::function<bool()>& stop,
                   const std::function<void(const _REC&)>& hit);
