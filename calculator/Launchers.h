#pragma once
// Bringing up a companion program from another program's window: the calculator and the
// reminders calendar. Each activates the program's running window when there is one, else
// opens its desktop object, else starts its program file from the suite's program
// directory. Both return at once and report nothing; the reconcile and find programs share
// them.
#include "platform/gui/core/String.h"

class _WINDOW;

// The reminders calendar's title text: "QD [" + text 897 + "]" is its running window.
inline constexpr int kRemindersTitleText = 897;
inline constexpr const char* kCalculatorObjectId = "<QDABACUS322>";
inline constexpr const char* kRemindersObjectId = "<QDREMINDERS322>";

void CalculatorShow();
// The calendar is shown in the font of mainWindow (a text such as "8.Helv").
void CalendarShow(_WINDOW* mainWindow);
// The same steps given the font text itself.
void CalendarShowInFont(const String& font);
