#pragma once
// The date subtotals of the Transactions report: before each record the pass asks whether a
// week, fortnight, half month, month, quarter, half year or year has ended, and writes a
// subtotal entry and a balance-to-date entry for each, tagged "U1" to "U7". The work file
// carries all seven levels at once; the reader keeps only the level of the chosen grouping,
// so choosing another date grouping needs no new pass.
#include "platform/gui/core/Scaled.h"
#include "common/RunningSum.h"
#include "store/TransactionRecord.h"

class WorkFileOut;

// Levels of the date subtotals (the groupings 1 to 7).
enum DateLevel : short {
  kLevelWeek = 1,
  kLevelFortnight = 2,
  kLevelHalfMonth = 3,
  kLevelMonth = 4,
  kLevelQuarter = 5,
  kLevelHalfYear = 6,
  kLevelYear = 7,
};

// The period state of one account; the pass starts it afresh for every account.
struct DatePeriods {
  short WeekStartDay = 0;  // weekday (0 Sunday) of 1 January of the year in progress
  short PrevWeek = -1;
  short PrevFortnightWeek = -1;
  int HalfMonthState = 0;  // the half month, quarter and half year in progress, each counted
  short PrevMonth = 0;     // from year 0 (HalfMonthOf, QuarterOf, HalfYearOf)
  int QuarterState = 0;
  short PrevYear = 0;
  int HalfYearState = 0;
  bool started = false;  // StartAt has run
  // The week of the last date asked for: the records of a day come together.
  double weekDate = -1;
  short weekDateStart = -1, weekOfDate = 0;
  short WeekOf(short weekStart, double date);
  RunningSum SumWeek, SumFortnight, SumHalfMonth, SumMonth, SumQuarter, SumHalfYear, SumYear;

  // The state at the start of an account, from the report's first day.
  static DatePeriods From(short year, short month, short day);
  // At the account's first record of the period: the week, month and year it falls in.
  void StartAt(const _REC& rec, double date);
  // The periods counted from year 0: two dates lie in one period when these are equal.
  static int HalfMonthOf(short year, short month, short day);
  static int MonthOf(short year, short month);
  static int QuarterOf(short year, short month);
  static int HalfYearOf(short year, short month);
  // A counted amount goes into all seven sums.
  void Add(const Scaled& amount);
};

// Writes the subtotal entry of every period that ends before rec (every level when bClose is
// set), each followed by its balance-to-date entry; 1 when it wrote one, else 0.
short BuildFileSubtotal(WorkFileOut& out, DatePeriods& periods, const _REC& rec, double date,
                        const Scaled& balance, short bClose);
// The balance-to-date entry of one level.
void BuildFileSubtotalBalToDate(WorkFileOut& out, short level, const Scaled& balance);
