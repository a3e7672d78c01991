#pragma once
// The calendar window "qdcommon_F_Cald" (template 3015) and the date picker that opens it.
// One calendar per process: the window and its state are the library's.
#include <cstdint>

#include "common/CalendarGrid.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtypes.h"

// The date picker: opens the calendar on the date given (0 in a field: today's), runs it
// modally and writes the chosen day, with the month and year shown, into the three shorts.
// Cancelled (Esc, Close), the shorts keep the starting date. owner 0: the desktop. help: the
// caller's help instance (0: none), used by the calendar's help requests until the next call.
void CalendarPickDate(HWND owner, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                      std::int32_t help);
// (common/CommonWindows.h: the same with the owner's window object.)

// The window's state is its three hidden spin buttons: the year shown (0 to 9999), the
// month shown minus 1 (0 to 11) and the marked day minus 1 (0 to 30). Every operation reads
// them afresh and writes them through their value property.
inline constexpr unsigned short kCalendarYearHolder = 3016;
inline constexpr unsigned short kCalendarMonthHolder = 3017;
inline constexpr unsigned short kCalendarDayHolder = 3018;

// Lays out the month held by the window's state.
void CalendarWrite();
// Shows month 1 to 12 of the same year.
void CalendarNewMonth(std::int16_t month);
// One year back (step -1) or forward (any other step); 0 and 9999 wrap to each other.
void CalendarNewYear(std::int16_t step);
// Ends the calendar with -1.
void F_CaldM_Close();

// The calendar's window object and what goes with it: the grid as last laid out into the
// value set (the holders are the state; the grid follows from them).
struct CalendarState {
  _WINDOW window;      // template 3015, bound and loaded by the picker
  CalendarGrid grid;
  HWND frame = 0;      // while the picker runs
  HWND popup = 0;      // the last popup menu shown (it goes with the frame)
  std::int32_t help = 0;
  std::int32_t result = 0;  // the last end of the run
};
CalendarState& Calendar();

// What the grid's events do (the window procedure's handlers):
// a key (WM_CHAR flags, character, virtual key); true when it was the calendar's;
bool CalendarKey(std::uint16_t flags, std::uint16_t character, std::uint16_t virtualKey);
// a cell selected (the navigation cells act);
void CalendarSelectCell(int row, int column);
// a cell entered (double click or Enter): a day ends the run with its number;
void CalendarEnterCell(int row, int column);
// help panel 1000 to the stored help instance;
void CalendarShowHelp();
// menu commands 3501 to 3516;
void CalendarCommand(std::uint16_t id);
// drawing the day cell (row, column) of the grid in the cell rectangle (lower left x, y,
// width w, height h) of a presentation space in RGB mode: grey cell, the day in the colour
// of its weekday (green for the marked day), a grey and a white outline.
void CalendarDrawDayCell(std::uintptr_t hps, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, int row, int column);
// The same for a cell of column 1 to 7 with its text and the marked day 1 to 31.
void CalendarDrawCell(std::uintptr_t hps, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, int column, const String& text, std::int16_t markedDay);
