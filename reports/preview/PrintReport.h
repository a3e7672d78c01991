#pragma once
// Printing the report the preview shows. The print thread prints from a copy of the line
// array, the column widths and flags, the titles and the font, taken on the preview's thread
// when Print is chosen: the commands of the preview may read another work file, change the
// settings or the widths while it prints, and none of that reaches the page being printed.
#include <cstdint>
#include <vector>

#include "platform/gui/core/String.h"
#include "reports/RunState.h"
#include "reports/preview/LineLayout.h"  // PrintCut

struct PrintCopy {
  std::vector<_REPORTLINE> lines;
  std::int32_t pageCount = 0;  // ReportPageNumber
  short type = 0;              // ReportType
  String title, subtitle, font;
  short paginate = 0, fillLastPage = 0;
  short date = 0, code = 0, info = 0, memo = 0, acct = 0, cat = 0, clr = 0;
  short widthCode = 0, widthPayee = 0, widthMemo = 0, widthCat = 0, widthAcct = 0, widthAmount = 0;
};

// Takes the copy the next print thread prints (on the preview's thread, before it starts).
void PrintCopyTake();
// The print thread: exit code 1 when the job cannot be started.
int tPrint();

