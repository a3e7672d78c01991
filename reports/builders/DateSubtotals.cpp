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

void SubtotalEntry(WorkFileOut& out, short level, std::int32_t text, Scaled& sum, const Scaled& balance) {
  const std::string tag = std::to_string(level);
  out.Line("O4");
  out.Field('U', tag);
  out.Line("^");
  out.Line("O5");
  out.Field('U', tag);
  out.Field('N', StrFromTable(text).str() + ":");
  out.Field('T', ScaledToDollar(sum, 1).str());
  out.Line("^");
  sum = Scaled();
  BuildFileSubtotalBalToDate(out, level, balance);
}

}  // namespace

DatePeriods DatePeriods::From(short /*year*/, short month, short day) {
  DatePeriods p;
  p.HalfMonthState = day > 15 ? 1 : 0;
  p.QuarterState = month > 9 ? 3 : month > 6 ? 2 : month > 3 ? 1 : 0;
  p.HalfYearState = month > 6 ? 1 : 0;
  return p;
}

void DatePeriods::StartAt(const _REC& rec, double date) {
  // Once per account: a fortnight carried across a new year may pass through -1 again.
  if (started) return;
  started = true;
  if (PrevMonth == 0) PrevMonth = rec.sMonth;
  if (PrevYear == 0) PrevYear = rec.sYear;
  if (PrevWeek == -1) {
    WeekStartDay = WeekdayOfNewYear(rec.sYear);
    PrevWeek = static_cast<short>(GuiWeekOfYear(WeekStartDay, date));
  }
  if (PrevFortnightWeek == -1) PrevFortnightWeek = static_cast<short>(GuiWeekOfYear(WeekStartDay, date));
}

void DatePeriods::Add(const Scaled& amount) {
  for (Scaled* s : {&SumWeek, &SumFortnight, &SumHalfMonth, &SumMonth, &SumQuarter, &SumHalfYear, &SumYear})
    *s += amount;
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
  const short week = static_cast<short>(GuiWeekOfYear(p.WeekStartDay, date));
  const short day = rec.sDay, month = rec.sMonth, year = rec.sYear;
  const bool newYear = year != p.PrevYear;
  // Week numbers start again at 1 in a new year: the last fortnight's week is counted from
  // the new year's start too, or no fortnight would end before the next year's close.
  if (newYear && p.PrevYear > 0)
    p.PrevFortnightWeek = static_cast<short>(p.PrevFortnightWeek - GuiWeekOfYear(p.WeekStartDay, GuiDateTime(p.PrevYear, 12, 31)));
  short wrote = 0;
  if (week - p.PrevFortnightWeek >= 2 || close) {
    SubtotalEntry(out, kLevelFortnight, kTextFortnight, p.SumFortnight, balance);
    p.PrevFortnightWeek = week;
    wrote = 1;
  }
  if (week != p.PrevWeek || close) {
    SubtotalEntry(out, kLevelWeek, kTextWeek, p.SumWeek, balance);
    wrote = 1;
  }
  if ((day > 15 && p.HalfMonthState == 0) || (day < 16 && p.HalfMonthState == 1) || close) {
    SubtotalEntry(out, kLevelHalfMonth, kTextHalfMonth, p.SumHalfMonth, balance);
    p.HalfMonthState = p.HalfMonthState == 1 ? 0 : 1;
    wrote = 1;
  }
  if (month != p.PrevMonth || close) {
    SubtotalEntry(out, kLevelMonth, kTextMonth, p.SumMonth, balance);
    wrote = 1;
  }
  if ((month > 3 && p.QuarterState == 0) || (month > 6 && p.QuarterState == 1) || (month > 9 && p.QuarterState == 2) ||
      newYear || close) {
    SubtotalEntry(out, kLevelQuarter, kTextQuarter, p.SumQuarter, balance);
    p.QuarterState = static_cast<short>((p.QuarterState + 1) % 4);
    if (newYear) p.QuarterState = 0;
    wrote = 1;
  }
  if ((month > 6 && p.HalfYearState == 0) || newYear || close) {
    SubtotalEntry(out, kLevelHalfYear, kTextHalfYear, p.SumHalfYear, balance);
    p.HalfYearState = p.HalfYearState == 1 ? 0 : 1;
    if (newYear) p.HalfYearState = 0;
    wrote = 1;
  }
  if (newYear || close) {
    SubtotalEntry(out, kLevelYear, kTextYear, p.SumYear, balance);
    wrote = 1;
  }
  if (week != p.PrevWeek) {
    if (newYear) p.WeekStartDay = WeekdayOfNewYear(year);
    p.PrevWeek = static_cast<short>(GuiWeekOfYear(p.WeekStartDay, date));
  }
  if (newYear) {
    p.PrevYear = year;
    p.WeekStartDay = WeekdayOfNewYear(year);
  }
  if (month != p.PrevMonth) p.PrevMonth = month;
  return wrote;
}
