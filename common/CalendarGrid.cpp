/*
 * Computes a month as plain data. CalendarLayout fills the navigation cells, writes the day
 * numbers from the column of day 1 onward, then calls CalendarParkSelection, which needs the days
 * in place because it tests whether (1, 1) is blank. The colour and placement functions depend on
 * their arguments alone.
 */
#include "common/CalendarGrid.h"

#include <string>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "store/Frame.h"

CalendarGrid CalendarLayout(std::int16_t year, std::int16_t month) {
  CalendarGrid g;
  g.title = GuiMonthName(month) + String(" ") + GuiStr(year);
  static const char* const kNav[] = {"<<", "<", "?", ">", ">>"};
  for (int c = 0; c < 5; ++c) {
    CalendarCell& cell = g.at(kCalendarNavRow, kCalendarNavFirstColumn + c);
    cell.text = kNav[c];
    cell.disabled = false;
  }
  const int days = GetMaxDay(year, month);
  const int first = GuiWeekday(GuiDateTime(year, month, 1)) + 1;  // column of day 1
  int day = 1;
  // The longest reach, 31 days from a Saturday, takes indexes 6 to 36 and ends at (6, 2), just
  // before the first navigation cell at index 37.
  for (int index = first - 1; day <= days && index < kCalendarRows * kCalendarColumns; ++index, ++day) {
    CalendarCell& cell = g.cells[static_cast<std::size_t>(index)];
    // Two blanks before a one-digit day keep the numbers of a column aligned.
    cell.text = String((day < 10 ? "  " : "") + std::to_string(day));
    cell.disabled = false;
    cell.ownerDraw = true;
  }
  CalendarParkSelection(g);
  return g;
}

void CalendarParkSelection(CalendarGrid& g) {
  if (GuiStrTrim(g.at(1, 1).text).IsEmpty()) {
    g.selectedRow = 1;
    g.selectedColumn = 1;
  } else {
    // A month that begins on a Sunday ends by row 5, so (6, 2) is blank.
    g.selectedRow = 6;
    g.selectedColumn = 2;
  }
}

std::uint32_t CalendarDayColour(int column, const String& text, std::int16_t markedDay) {
  // Tested before the columns, so a marked Sunday or Saturday takes the mark's colour.
  if (GuiVal(text) == Scaled(markedDay)) return kCalendarMarked;
  if (column == 1) return kCalendarSunday;
  if (column == 7) return kCalendarSaturday;
  return kCalendarWeekday;
}

CalendarPoint CalendarPlaceOnPointer(std::int32_t px, std::int32_t py, std::int32_t sw,
                                     std::int32_t sh, std::int32_t fw, std::int32_t fh) {
  CalendarPoint p;
  const std::int32_t hw = fw / 2, hh = fh / 2;
  // With sw 1024 and fw 200, px 1000 gives 824, px 50 gives 0 and px 500 gives 400.
  p.x = (px + hw > sw) ? sw - fw : (px < hw) ? 0 : px - hw;
  p.y = (py + hh > sh) ? sh - fh : (py < hh) ? 0 : py - hh;
  return p;
}
