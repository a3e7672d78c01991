#pragma once
// One line of the archive viewer's list: the record behind it as texts and numbers, written
// into the list item's text with a tab between fields and read back from it for drawing and
// printing; the column widths the fill, the drawing and the print share; and the look of a
// line (its colours, which cells are struck, where its amount goes).
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

struct ArchiveLine {
  String szNumber;    // cheque number, else the code's name, else empty
  String szCategory;  // tree form ("Parent:Child")
  String szClass;
  short bSplit = 0;
  std::int32_t lhParent = 0;
  String szPayee;
  String szMemo;
  short sClearedTax = 0;   // cleared + 2 x tax
  short sDeletedVoid = 0;  // deleted + 2 x voided
  std::int32_t hPost = 0;
  short sFlag = 0;
  String szDate;  // one blank for a split line
  String szAmount;
  String szBalance;
  // 1: the archive's record holds a date or amount that the archive never writes (the file
  // is damaged); its memo says which, its date or amount shows blank and it adds to no balance.
  short sUnreadable = 0;
};

// What the memo of an unreadable line begins with, before the field as the archive holds it.
inline constexpr std::int32_t kTextUnreadableDate = 9641, kTextUnreadableAmount = 9642;

// The line of a record, its names read through the card profile handle. A date that is no day
// of the calendar, or an amount that is not a whole number of smallest units ("-" and digits),
// marks the line unreadable.
void ArchiveLineFormat(const _REC& rec, ArchiveLine* line, ProfileCache* phIni);
// The list item's text: the 15 fields in the order of ArchiveLine, one tab between two.
String ArchiveLineText(const ArchiveLine& line);
// 0 with the fields of text (blanks and zeros where it has fewer than 15); -1 when it holds
// no tab, line then unchanged.
short ArchiveLineParse(const String& text, ArchiveLine* line);

// The widths the viewer's columns take; they only grow while the viewer lives.
struct ArchiveMetricsData {
  short sNumberWidth = 0, sPayeeWidth = 0, sCategoryWidth = 0, sClassWidth = 0, sMemoWidth = 0, sAmountWidth = 0,
        sMoneyWidth = 0;
  std::int32_t lCharWidth = 0, lLineHeight = 0;
  // Raised to the lengths of line's texts.
  void Widen(const ArchiveLine& line);
};
ArchiveMetricsData& ArchiveMetrics();

// The unselected background of list item index: cyan for the even ones, white otherwise.
LONG ArchiveLineStripe(short index);

// How a line is drawn.
struct ArchiveLook {
  LONG text = 0, selectedText = 0, selectedBack = 0;
  bool struck = false;       // deleted alone (not also voided)
  bool balanceShown = true;  // neither deleted nor voided, not postdated and not unreadable
  int amountColumn = 0;      // -1 debit, 1 credit, 0 neither (an amount of 0)
};
ArchiveLook ArchiveLookOf(const ArchiveLine& line);
