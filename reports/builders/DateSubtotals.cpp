// The seven date subtotals of the Transactions report.
#include "reports/builders/DateSubtotals.h"

#include <string>

#include "common/Amounts.h"
#include "platform/gui/core/Date.h"
#include "reports/builders/WorkFileOut.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextFortnight = 334, kTextWeek = 335, kTextHalfMonth = 336, kTextMonth = 337,
                       kTextQuarter = 338, kTextHalfYear = 339, kTextYear = 340, kTextBalanceToDate = 373;

short WeekdayOfNewYear(short year) { return static_cast<short>(GuiWeekday(GuiDateTime(year, 1, 1))); }

void SubtotalEntry(WorkFileOut& out, short level, std::int32_t text, RunningSum& sum, const Scaled& balance) {
  const std::string tag = std::to_string(level);
  out.Line("O4");
  out.Field('U', tag);
  out.Line("^");
  out.Line("O5");
  out.Field('U', tag);
  out.Field('N', StrFromTable(text).str() + ":");
  out.Field('T', ScaledToDollar(sum.Value(), 1).str());
  out.Line("^");
  sum.Clear();
  BuildFileSubtotalBalToDate(out, level, balance);
}

}  // namespace

DatePeriods DatePeriods::From(short /*year*/, short /*month*/, short /*day*/) { return DatePeriods(); }

int DatePeriods::HalfMonthOf(short year, short month, short day) { return (year * 12 + month - 1) * 2 + (day > 15 ? 1 : 0); }
int DatePeriods::MonthOf(short year, short month) { return year * 12 + month - 1; }
int DatePeriods::QuarterOf(short year, short month) { return year * 4 + (month - 1) / 3; }
int DatePeriods::HalfYearOf(short year, short month) { return year * 2 + (month > 6 ? 1 : 0); }

void DatePeriods::StartAt(const _REC& rec, double date) {
  // Once per account: a fortnight carried across a new year may pass through -1 again.
  if (started) return;
  started = true;
  PrevMonth = rec.sMonth;
  PrevYear = rec.sYear;
  HalfMonthState = HalfMonthOf(rec.sYear, rec.sMonth, rec.sDay);
  QuarterState = QuarterOf(rec.sYear, rec.sMonth);
  HalfYearState = HalfYearOf(rec.sYear, rec.sMonth);
  WeekStartDay = WeekdayOfNewYear(rec.sYear);
  PrevWeek = static_cast<short>(GuiWeekOfYear(WeekStartDay, date));
  PrevFortnightWeek = PrevWeek;
}

short DatePeriods::WeekOf(short weekStart, double date) {
  if (date != weekDate || weekStart != weekDateStart) {
    weekDate = date;
    weekDateStart = weekStart;
    weekOfDate = static_cast<short>(GuiWeekOfYear(weekStart, date));
  }
  return weekOfDate;
}

void DatePeriods::Add(const Scaled& amount) {
  for (RunningSum* s : {&SumWeek, &SumFortnight, &SumHalfMonth, &SumMonth, &SumQuarter, &SumHalfYear, &SumYear})
    s->Add(amount);
}

void BuildFileSubtotalBalToDate(WorkFileOut& out, short level, const Scaled& balance) {
  const std::string tag = std::to_string(level);
  out.Line("O5");
  out.Field('U', tag);
  out.Field('N', StrFromTable(kTextBalanceToDate).str() + ":");
  out.Field('T', ScaledToDollar(balance, 1).str());
  out.Line("^");
  out.Line("O98");
  out.Field('U', tag);
  out.Line("^");
}

short BuildFileSubtotal(WorkFileOut& out, DatePeriods& p, const _REC& rec, double date, const Scaled& balance,
                        short bClose) {
  const bool close = bClose != 0;
  const short day = rec.sDay, month = rec.sMonth, year = rec.sYear;
  const bool newYear = year != p.PrevYear;
  // Weeks are counted from the weekday of each year's 1 January: a new year begins a week.
  const short weekStart = newYear ? WeekdayOfNewYear(year) : p.WeekStartDay;
  const short week = p.WeekOf(weekStart, date);
  // Week numbers start again at 1 in a new year: the last fortnight's week is counted from
  // the new year's start too, or no fortnight would end before the next year's close.
  if (newYear && p.PrevYear > 0)
    p.PrevFortnightWeek = static_cast<short>(p.PrevFortnightWeek - GuiWeekOfYear(p.WeekStartDay, GuiDateTime(p.PrevYear, 12, 31)));
  // Each period closes exactly when the record's period differs from the last one's, the
  // year included: March of one year is never the March of the next.
  const int halfMonth = DatePeriods::HalfMonthOf(year, month, day), monthKey = DatePeriods::MonthOf(year, month),
            quarter = DatePeriods::QuarterOf(year, month), halfYear = DatePeriods::HalfYearOf(year, month);
  short wrote = 0;
  if (week - p.PrevFortnightWeek >= 2 || close) {
    SubtotalEntry(out, kLevelFortnight, kTextFortnight, p.SumFortnight, balance);
    p.PrevFortnightWeek = week;
    wrote = 1;
  }
  if (week != p.PrevWeek || newYear || close) {
    SubtotalEntry(out, kLevelWeek, kTextWeek, p.SumWeek, balance);
    wrote = 1;
  }
  if (halfMonth != p.HalfMonthState || close) {
    SubtotalEntry(out, kLevelHalfMonth, kTextHalfMonth, p.SumHalfMonth, balance);
    wrote = 1;
  }
  if (monthKey != DatePeriods::MonthOf(p.PrevYear, p.PrevMonth) || close) {
    SubtotalEntry(out, kLevelMonth, kTextMonth, p.SumMonth, balance);
    wrote = 1;
  }
  if (quarter != p.QuarterState || close) {
    SubtotalEntry(out, kLevelQuarter, kTextQuarter, p.SumQuarter, balance);
    wrote = 1;
  }
  if (halfYear != p.HalfYearState || close) {
    SubtotalEntry(out, kLevelHalfYear, kTextHalfYear, p.SumHalfYear, balance);
    wrote = 1;
  }
  if (newYear || close) {
    SubtotalEntry(out, kLevelYear, kTextYear, p.SumYear, balance);
    wrote = 1;
  }
  p.WeekStartDay = weekStart;
  p.PrevWeek = week;
  p.PrevYear = year;
  p.PrevMonth = month;
  p.HalfMonthState = halfMonth;
  p.QuarterState = quarter;
  p.HalfYearState = halfYear;
  return wrote;
}
