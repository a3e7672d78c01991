#pragma once
// The month grid of the calendar window: 6 rows by 7 columns (Sunday to Saturday) of day
// cells, blank cells and, in the last row, the navigation cells "<<", "<", "?", ">", ">>".
// Kept apart from the window so that the layout, the colours and the placement read and
// test as plain values.
#include <array>
#include <cstdint>

#include "platform/gui/core/String.h"

inline constexpr int kCalendarRows = 6;
inline constexpr int kCalendarColumns = 7;
// Row 6, columns 3 to 7: the navigation cells.
inline constexpr int kCalendarNavRow = 6;
inline constexpr int kCalendarNavFirstColumn = 3;

struct CalendarCell {
  String text = " ";
  bool disabled = true;
  bool ownerDraw = false;  // day cells: drawn by the calendar itself
};

struct CalendarGrid {
  String title;  // "May 1999"
  std::array<CalendarCell, kCalendarRows * kCalendarColumns> cells;
  int selectedRow = 1, selectedColumn = 1;  // where the selection is parked

  // Rows 1 to 6, columns 1 to 7.
  CalendarCell& at(int row, int column) { return cells[(row - 1) * kCalendarColumns + (column - 1)]; }
  const CalendarCell& at(int row, int column) const {
    return cells[(row - 1) * kCalendarColumns + (column - 1)];
  }
};

// The grid of month 1 to 12 of year 0 to 9999. The selection rests on a blank cell, never on
// a day or a navigation cell, so that choosing a navigation cell is always a change of
// selection, and can be made again and again.
CalendarGrid CalendarLayout(std::int16_t year, std::int16_t month);
// The blank cell where the selection is parked: (1, 1) when the month does not begin on a
// Sunday, else (6, 2).
void CalendarParkSelection(CalendarGrid& grid);

// Colours (RGB) of a day cell.
inline constexpr std::uint32_t kCalendarCellBackground = 0xCCCCCC;
inline constexpr std::uint32_t kCalendarSunday = 0x800000;
inline constexpr std::uint32_t kCalendarSaturday = 0x0000FF;
inline constexpr std::uint32_t kCalendarWeekday = 0x000000;
inline constexpr std::uint32_t kCalendarMarked = 0x008000;
inline constexpr std::uint32_t kCalendarShadow = 0x808080;
inline constexpr std::uint32_t kCalendarLight = 0xFFFFFF;
// The text colour of the day cell in column 1 to 7 with that text; the marked day is green
// in every month shown (the mark is by day number alone).
std::uint32_t CalendarDayColour(int column, const String& text, std::int16_t markedDay);

// The lower-left corner of a frame of fw x fh centred on the pointer (px, py) and kept
// inside a screen of sw x sh.
struct CalendarPoint {
  std::int32_t x = 0, y = 0;
};
CalendarPoint CalendarPlaceOnPointer(std::int32_t px, std::int32_t py, std::int32_t sw,
                                     std::int32_t sh, std::int32_t fw, std::int32_t fh);
