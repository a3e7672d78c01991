#pragma once
// The detail lines of the graphs window: every counted transaction or split line is one
// `_GRAPHLINE`, held as one TAB-separated text line in list 3011 (the lines shown) or in a
// hidden list (3013 hidden items, 3014 other months of a Summarize, 3015 parked by a zoom).
// DetailListItem is the one codec between the record and the text; the budget windows read
// the lines through it too.
//
// Line text, 14 fields joined by TAB:
// key "%04d%02d%02d" + item | year | month | day | number | payee | amount text | account |
// item | graph amount (Scaled text) | account type | item handle | series | zoom mark
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

struct _GRAPHLINE {
  short sYear = 0, sMonth = 0, sDay = 0;
  String szDate;     // as shown; set only by reading
  String szNumber;   // code name, cheque number or "(" 343 ")"
  String szPayee;    // payee or "(" 283 ")"
  String szAmount;   // the amount as shown, with its sign
  String szAccount;  // the record's account
  String szItem;     // the graph item the line counts toward
  Scaled iAmount;    // what the line adds to its series (0 for a transfer between chosen accounts)
  short sAcctType = 0;
  std::int32_t hItem = 0;  // the graph item's handle; also the list item's handle
  short sSeries = 0;       // 1 income, 2 expense, 3 other
  short ZoomMark = 0;      // 1 on the lines of a zoomed item
};

// The lists by number.
enum DetailList : short { kListShown = 0, kListHidden = 1, kListSummarized = 2, kListZoomed = 3 };
// The modes and the index that choose the operation.
inline constexpr short kDetailRead = 0;     // index >= 0: read; index < 0: insert sorted
inline constexpr short kDetailReplace = 1;  // any mode but 0
inline constexpr short kDetailHeader = -2;  // with index 0 and list 0: the header line
inline constexpr short kDetailInsert = -1;  // an index for the insert
inline constexpr short kDetailNoLine = -1;  // read: the item holds no line

// header: 0. replace: index. insert: the new item's position (0 for a list number outside
// 0 to 3). read: 0, or kDetailNoLine with the record unchanged.
// A list holds up to 65,532 lines: index and position run past 32,767 (int, not short).
int DetailListItem(int index, _GRAPHLINE* line, short mode, short list);
// The lines a list holds (its count read as the unsigned number it is).
int DetailLineCount(short list);

// A list's lines as they stand, each text with its item handle, for moving many at once.
using DetailListLine = std::pair<std::string, ULONG>;
std::vector<DetailListLine> DetailListLines(short list);
// Puts the lines at the end of the list, in pieces: a list takes at most 65,532 lines and
// refuses a whole piece it cannot take, so what fits still goes in.
void DetailListAppend(short list, const std::vector<DetailListLine>& lines);
// The same from NUL-terminated texts and their handles, side by side (nothing when the two
// differ in length). With the texts' lengths and their holder the list shows the texts where
// they lie, keeping the holder, instead of copying each.
void DetailListAppend(short list, const std::vector<const char*>& texts, const std::vector<ULONG>& handles,
                      const std::vector<ULONG>& lengths = {}, const std::shared_ptr<const void>& keep = nullptr);
// The lists' own sorted order: bytes compared with ASCII letters folded to capitals (an
// equal line goes after those already in, so sort with std::stable_sort).
bool DetailListOrder(const DetailListLine& a, const DetailListLine& b);
// The positions of lines in that order, stable: what std::stable_sort by DetailListOrder
// gives, each text folded once rather than at every comparison.
std::vector<std::size_t> DetailListSortedOrder(const std::vector<DetailListLine>& lines);
std::vector<std::size_t> DetailListSortedOrder(const std::vector<std::string_view>& texts);
void DetailListSort(std::vector<DetailListLine>* lines);

// The line text of a record (its null texts made empty, the column widths raised).
String DetailLineText(_GRAPHLINE* line);
// The same from the line's parts as they stand, for the build's many lines: a TAB in a text
// goes into the line as a blank, and the column widths are raised.
struct DetailLineParts {
  short year = 0, month = 0, day = 0;
  std::string_view number, payee, amount, account, item;
  const Scaled* graphAmount = nullptr;  // 0 when none
  short acctType = 0;
  std::int32_t itemHandle = 0;
  short series = 0, zoomMark = 0;
};
std::string DetailLineCompose(const DetailLineParts& parts);
// The same at the end of out (a text kept for many lines, which then allocates once).
void DetailLineComposeAppend(std::string* out, const DetailLineParts& parts);
// A line's amount as shown: ScaledToDollar with its sign, without GMP's text for a whole
// number of smallest units that fits a long (every stored amount that can be typed).
String DetailLineAmount(const Scaled& amount);
// Reads a line text into the record; false (record unchanged) when it holds no TAB.
bool DetailLineParse(const String& text, _GRAPHLINE* line);

// What the month graph takes from a line: its month, amount, item and series, read without
// the line's texts (as DetailLineParse reads them, but without formatting its date).
struct DetailLineFigures {
  short year = 0, month = 0;
  Scaled amount;
  std::int32_t item = 0;
  short series = 0;
};
// 0, or kDetailNoLine for an index that holds no line.
int DetailListFigures(int index, DetailLineFigures* figures, short list);

// The item handle of entry index of a list (0 when there is none).
std::int32_t DetailLineHandle(short list, int index);
// Moves entry index of list from to list to, text and handle unchanged: inserted sorted
// ascending, or at the end. False (nothing moved) when either list or the entry is missing.
bool DetailLineMove(short from, int index, short to, bool sorted);
// Every line of list from to the end of list to, in the lists' sorted order, at once: for a
// list to whose lines all sort before them (the shown list holding its header alone).
void DetailLinesReturnAll(short from, short to);
