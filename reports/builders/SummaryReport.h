#pragma once
// The summary report: for each chosen payee, category, class or code the total of the records
// the transactions pass filed under it, for the whole report or split into periods; categories
// in an income and an expense pass, grouped under their top-level category. Each item's
// records are read once, however many periods the report has.
#include <cstdint>
#include <optional>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/SummaryPeriods.h"
#include "reports/builders/WorkFileOut.h"
#include "store/Categories.h"

// Results of one item's records.
enum SummaryItemResult : short {
  kSummaryDone = 0,
  kSummaryFilesFailed = 1,  // an account's record files cannot be opened: nothing written
  kSummaryFailed = -1,      // no record list, an unreadable record (said), or a stop
};

// What the items of one summary share: the record files, options, rates and names.
struct SummaryRun {
  SubtotalRun base;
  std::vector<SummaryPeriod> periods;  // empty: no periods
  short kind = 0;
  // The gauge's share: the items taken so far (the one being summarized among them) of those
  // the run looks at.
  std::int64_t itemAt = 0, items = 0;
};

// The lines of one item: with periods a line per period that is not left out (label indented
// by indent, amount at "E25"), without periods the amount of the line the caller opened.
// Counted amounts are added to *pTotal.
short SummarizeItem(HINI hIniList, WorkFileOut& out, const String& szList, const String& szItem, Scaled* pTotal,
                    short bOffsetAmount, SummaryRun& run);
// One category of the category summary: the group heading when it begins a group, its lines
// and its total; 1 when a record could not be read (the work file is then given up).
short SummarizeCategoryItems(HINI hIniList, WorkFileOut& out, const _CATEGORY& category, const String& szGroup,
                             Scaled* pPassTotal, Scaled* pGroupTotal, short bNewGroup, SummaryRun& run);

// The thread function; exit code 0.
int tPreSummary();
