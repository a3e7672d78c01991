#pragma once
// The date module of the runtime. A date value is a double counting days: 1 is 1 January
// 1901 at midnight, the fraction is the time of day (0.5 = noon). The calendar is the
// proleptic Gregorian one for the years 0 to 9999; days before 1901 are values below 1
// (0 is 31 December 1900). The day of a value is floor(value), so a value below 0 still has
// a fraction between 0 and 1 as its time of day. Times are resolved to the millisecond.
// The reminders store these values as they are, so the origin must never move.
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"

// The current local date and time. Tests control it: GuiSetClock in this process, or the
// environment variable QUONDAR_CLOCK for a program a test starts, holding a fixed local time
// "YYYY-MM-DDTHH:MM:SS" (optionally ".mmm"; a date alone is midnight). An injected function
// wins over the variable; a variable that cannot be read is ignored.
double GuiNow();
void GuiSetClock(std::function<double()> clock);
void GuiResetClock();
inline constexpr const char* kClockVariable = "QUONDAR_CLOCK";

// The value of a date and time. Fields out of range carry into the next larger one (month 13
// is January of the next year, day 0 the last day of the month before, hour 24 the next day),
// so callers can step by adding to a field.
double GuiDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int millisecond = 0);

// True when the day exists in the calendar: year 1 to 9999, month 1 to 12, day 1 to the
// month's last (29 February only in a leap year). Nothing carries here, unlike GuiDateTime.
bool GuiDateValid(int year, int month, int day);

int GuiYear(double date);
int GuiMonth(double date);      // 1 to 12
int GuiDay(double date);        // 1 to 31
int GuiWeekday(double date);    // 0 = Sunday ... 6 = Saturday
int GuiDayOfYear(double date);  // 1 to 366
int GuiHour(double date);       // 0 to 23
int GuiMinute(double date);
int GuiSecond(double date);
int GuiMillisecond(double date);

// Week numbers counted from a first weekday (0 = Sunday): the number of days with that
// weekday from the first day of the year (month) up to and including the date, at least 1, so
// the days before the first such weekday belong to week 1 (they start no week of their own).
// A year can reach week 53, a month week 5. With the weekday of the month's first day this
// is (day - 1) / 7 + 1.
int GuiWeekOfYear(int weekday, double date);
int GuiWeekOfMonth(int weekday, double date);

String GuiMonthName(int month);  // "January" ... "December"; "" out of range

// Texts with fixed separators (the error log, backups, report headers); fields zero-padded.
String GuiDate(double date);        // "dd/mm/yy": 05/03/99
String GuiLongTime(double date);    // "hh:mm:ss", 24 hours
String GuiTime(double date);        // "hh:mm", 24 hours
String GuiMediumTime(double date);  // hour 1 to 12, ":", two-digit minutes, "am"/"pm": 5:41pm
