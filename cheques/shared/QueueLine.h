#pragma once
// One queued cheque as a line of the queued-cheques list: eight fields joined by TAB (no TAB
// at the end) - cheque number, day, month name, four-digit year, payee, amount in figures,
// memo, printed mark ("0" when loaded, "1" once printed in this run). The item's handle is the
// transaction's record handle. Every window and thread of both cheque printers reads the
// queue through this line.
#include "platform/gui/core/String.h"
#include "store/TransactionRecord.h"

struct _QUEUELINE {
  String szCheque, szDay, szMonth, szYear, szPayee, szAmount, szMemo;
  short sPrinted = 0;  // 1: printed in this run of the program; kQueueUnreadable: see below
};

// The mark of a queued entry whose transaction could not be read: its line says so in the
// payee's place and holds no amount; no run prints it, and Remove takes it from the queue.
inline constexpr short kQueueUnreadable = -1;
String QueueLineUnreadable(const String& text);
inline bool QueueLineIsUnreadable(const _QUEUELINE& q) { return q.sPrinted == kQueueUnreadable; }

// Splits a line at TAB into the fields in order; fields beyond the eighth are ignored, and a
// field the line lacks leaves its member as it was.
void QueueLineSplit(const String& line, _QUEUELINE* fields);

// The line of a transaction record, its printed mark "0". The amount is shown without sign in
// the national format; the month is its language text, cut to three characters when it has
// five or more.
String QueueLineOf(const _REC& rec);

// The same eight fields joined again (the print thread rewrites a line's mark). A TAB within
// a field is joined as a blank: the separators stay out of the fields.
String QueueLineJoin(const _QUEUELINE& fields);

// The leading cheque number of a line (up to its first TAB), as a number.
std::int64_t QueueLineNumber(const String& line);
