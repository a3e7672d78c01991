// The summary's period calendar.
#include "reports/builders/SummaryPeriods.h"

#include <string>

#include "platform/gui/core/Date.h"
#include "reports/RunState.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

// Computes the last day of each summary period and, from those, the list of periods and their
// labels. Dates are day numbers held in doubles, so adding 1 moves on a day. SummaryPeriods steps
// one cut-off forward repeatedly and starts each period the day after the previous cut-off. It
// keeps its own half-month flag, so it leaves this shared one alone.
short bHalfMonthEnd = 0;

namespace {

constexpr int kSaturday = 6;
constexpr std::int32_t kMonthNameBefore = 21;
constexpr std::int32_t kLabels[] = {0, 824, 365, 366, 367, 368, 369, 370};

double MonthEnd(int year, int month) {
  // Callers may pass a month past 12: December plus 3 is 15, which becomes March of the next year.
  while (month > 12) {
    month -= 12;
    ++year;
  }
  return GuiDateTime(year, month, GetMaxDay(static_cast<short>(year), static_cast<short>(month)));
}

double NextSaturday(double date) {
  // Starting a day later keeps the walk moving: from a Saturday it gives the next one, not the
  // same day.
  double d = date + 1;
  while (GuiWeekday(d) != kSaturday) d += 1;
  return d;
}

}  // namespace

short SummarizeGetNextCutoffDate(double* pCutoff, double dStart, short kind, short* halfMonthEnd) {
  const bool first = *pCutoff == 0;
  if (first) *pCutoff = dStart;
  if (kind < kPeriodWeek || kind > kPeriodYear) return 1;
  const double c = *pCutoff;
  const int y = GuiYear(c), m = GuiMonth(c), d = GuiDay(c);
  double next = c;
  switch (kind) {
    case kPeriodWeek: next = NextSaturday(c); break;
    case kPeriodFortnight: next = NextSaturday(c) + 7; break;
    case kPeriodHalfMonth:
      // From 20 January the cut-offs run 31 January, 15 February, end of February; the flag tells
      // which half comes next.
      if (first ? d <= 15 : *halfMonthEnd == 1) {
        next = first ? GuiDateTime(y, m, 15) : (m == 12 ? GuiDateTime(y + 1, 1, 15) : GuiDateTime(y, m + 1, 15));
        *halfMonthEnd = 0;
      } else {
        next = MonthEnd(y, m);
        *halfMonthEnd = 1;
      }
      break;
    case kPeriodMonth: next = first ? MonthEnd(y, m) : MonthEnd(y, m + 1); break;
    // A May start gives (4 / 3 + 1) * 3 = 6, so the end of June.
    case kPeriodQuarter: next = first ? MonthEnd(y, ((m - 1) / 3 + 1) * 3) : MonthEnd(y, m + 3); break;
    case kPeriodHalfYear:
      if (first) next = m <= 6 ? GuiDateTime(y, 6, 30) : GuiDateTime(y, 12, 31);
      else next = m == 6 ? GuiDateTime(y, 12, 31) : GuiDateTime(y + 1, 6, 30);
      break;
    case kPeriodYear: next = first ? GuiDateTime(y, 12, 31) : GuiDateTime(y + 1, 12, 31); break;
    default: break;
  }
  *pCutoff = next;
  return 0;
}

short SummarizeGetNextCutoffDate(double* pCutoff, double dStart) {
  return SummarizeGetNextCutoffDate(pCutoff, dStart, ReportGrouping, &bHalfMonthEnd);
}

std::vector<SummaryPeriod> SummaryPeriods(short kind, double dFrom, double dTo) {
  std::vector<SummaryPeriod> out;
  short half = 0;
  double cutoff = 0;
  if (SummarizeGetNextCutoffDate(&cutoff, dFrom, kind, &half) != 0) return out;
  double start = dFrom;
  // Each period is tested for a stop: a long walk of empty periods must end too.
  while (start <= dTo && bReportCancel.load() == 0) {
    out.push_back({start, cutoff});
    start = cutoff + 1;
    // The cut-off is no longer 0, so dFrom is ignored here.
    SummarizeGetNextCutoffDate(&cutoff, dFrom, kind, &half);
  }
  return out;
}

String SummaryPeriodLabel(short kind, double cutoff) {
  // Also keeps kind within kLabels.
  if (kind < kPeriodWeek || kind > kPeriodYear) return String("");
  return String(StrFromTable(kLabels[kind]).str() + ": " + std::to_string(GuiDay(cutoff)) + " " +
                StrFromTable(kMonthNameBefore + GuiMonth(cutoff)).str() + " " + std::to_string(GuiYear(cutoff)));
}
