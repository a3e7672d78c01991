#pragma once
// Dates as text, in the order and with the separator of the national settings. Dates are
// year, month and day shorts; a day of 0 is a month-only date (a month of a year).
#include <cstdint>

#include "platform/gui/core/String.h"

// Results of DateParse.
inline constexpr std::int16_t kDateRead = 0;
inline constexpr std::int16_t kDateUnreadable = 1;  // year, month and day are all set to 0
// DateGetNumOfWeeks for a weekday outside 0 to 6.
inline constexpr std::int16_t kDateBadWeekday = -1;

// Reads a date text: any character but a digit separates fields; one separator is a
// month-only date, two a full date in the national order. A year of fewer than four digits
// takes the current century's two digits before its last two ("99" in 2026 is 2099; one
// digit is a year of the decade: "5" is 2005). Fields are not checked against the calendar.
std::int16_t DateParse(const String& text, std::int16_t* year, std::int16_t* month, std::int16_t* day);

// The date as shown: four-digit year, two-digit month and day, the national order and
// separator; a day past the month's end becomes its last day; day 0 or less: month-only form.
String DateFormat(std::int16_t year, std::int16_t month, std::int16_t day);

// One day (Ctrl held: one month) later or earlier, always in the full national form; a text
// that does not read sounds the two error tones and comes back unchanged.
String DateUp(const String& text);
String DateDown(const String& text);

// The same stepping with the month choice given (DateUp and DateDown ask the keyboard).
String DateStep(const String& text, bool forward, bool byMonth);

// Steps the date text of the window that has the keyboard focus.
void DateScrollUp();
void DateScrollDown();

// How many times weekday (0 = Sunday to 6) falls in the month: 4 or 5; kDateBadWeekday
// for another weekday number.
std::int16_t DateGetNumOfWeeks(std::int16_t year, std::int16_t month, std::int16_t weekday);

// The two tones of a date that does not read: 1300 Hz then 1100 Hz, 100 ms each.
void DateErrorTones();
