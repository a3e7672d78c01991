#pragma once
// Register lines of the reconcile, find and detail lists: one line in memory
// (_LBBOOKITEMS), its text form of nine TAB-separated fields, the function that fills a line
// from a transaction and the one that reads a line's text back. The reconcile program keeps
// its list in text order, so the first field (the sort key) orders it.
#include <cstdint>

#include "balances/Module.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

struct _LBBOOKITEMS {
  String szKey;      // sort key
  String szDate;     // the date as shown
  String szNumber;   // cheque number, or the code's name, or empty
  String szPayee;    // trimmed
  String szAmount;   // signed amount as shown
  String szBalance;  // running balance as shown
  std::int32_t lHandle = 0;  // kept by the list's owner (detail lines: 0)
  short sMark = 0;           // chosen by the list's owner
  std::int32_t hPost = 0;    // postdated item of the record, 0 none
};

// Marks of the detail lines (the detail list draws its bitmap and columns by them).
enum DetailMark : short {
  kMarkPlain = 0,        // transaction or interest posting (forecast, range balance)
  kMarkPostdated = 1,    // carries a postdated item, or a projected occurrence of one
  kMarkRecord = 9,       // split listing: a record without splits
  kMarkWithSplits = 10,  // split listing: a record with splits
  kMarkSplit = 11,       // split listing: a split line
};

// Longest text of a detail line in bytes (the list's line buffer held 300 with its end).
inline constexpr int kDetailLineMax = 299;

// Fills szKey, szDate, szNumber, szPayee, szAmount, szBalance and hPost from rec; lHandle
// and sMark stay. card becomes the library's current card. With sortByColumn 0 the key is
// the date key ("%04d%02d%02d"); otherwise byDate, byNumber, byPayee choose it in that
// order. profile: the caller's open card profile, used to read a code's name and left open
// (0: the function opens the card profile for the lookup and closes it again).
void RecordFormatReconcileStr(short card, _REC* rec, _LBBOOKITEMS* item, short sortByColumn,
                              short byDate, short byNumber, short byPayee, ProfileCache profile);

// -1 (item untouched) when text holds no TAB; otherwise 0 with the fields of the text, the
// missing ones at their defaults (" " texts, "0" amounts, mark and hPost 0; lHandle kept).
short ParseSubItemText(const String& text, _LBBOOKITEMS* item);

// The date key of a date: "%04d%02d%02d".
String DateKey(short year, short month, short day);

// A detail line: the six texts, "0", the mark and hPost, TAB-separated, cut to
// kDetailLineMax bytes (never inside a UTF-8 sequence).
String DetailLineText(const _LBBOOKITEMS& item, short mark);

// Characters (not bytes) of a text, as the column widths count them.
short TextCharacters(const String& text);

// Raises the widths to the line's fields (the number only when withNumber), then the
// balance width to the amount width.
void DetailWidthsRaise(DetailWidths* widths, const _LBBOOKITEMS& item, bool withNumber = true);
