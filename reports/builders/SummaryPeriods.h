#pragma once
// The period calendar of the summary report: eight period kinds (none, week, fortnight, half
// month, month, quarter, half year, year), the cut-off (last day) of each period in turn, and
// the label that names a period by its cut-off.
#include <vector>

#include "platform/gui/core/String.h"

enum SummaryPeriodKind : short {
  kPeriodNone = 0,
  kPeriodWeek = 1,
  kPeriodFortnight = 2,
  kPeriodHalfMonth = 3,
  kPeriodMonth = 4,
  kPeriodQuarter = 5,
  kPeriodHalfYear = 6,
  kPeriodYear = 7,
};

// Half-month state of the walk in progress: 1 when the last cut-off given out was a month end.
extern short bHalfMonthEnd;

// Advances *pCutoff to the next cut-off of kind; 0 when advanced, 1 for a kind without
// periods (the cut-off then becomes dStart when it was 0). A cut-off of 0 starts a walk at
// dStart: only that call takes the first-cut-off rule, so a start that is itself a cut-off
// (the 15th, a month end, ...) moves on at the next call instead of giving it again.
short SummarizeGetNextCutoffDate(double* pCutoff, double dStart, short kind, short* halfMonthEnd);
// The same with the run's kind (ReportGrouping) and bHalfMonthEnd.
short SummarizeGetNextCutoffDate(double* pCutoff, double dStart);

// One period: its first and last day.
struct SummaryPeriod {
  double start = 0, cutoff = 0;
};
// The periods of a report from dFrom to dTo: the last one holds dTo (its cut-off may lie
// after it). Empty for a kind without periods. A stop request ends the list early.
std::vector<SummaryPeriod> SummaryPeriods(short kind, double dFrom, double dTo);

// "Month ending: 31 March 2024": the kind's label, the cut-off's day, month name and year.
String SummaryPeriodLabel(short kind, double cutoff);
