#pragma once
// The services that take the runtime's window objects (_WINDOW) rather than handles: what
// the suite's window files call. The null window stands for the desktop.
#include <cstdint>

#include "platform/gui/core/String.h"

class _WINDOW;

void WinCentreOn(_WINDOW* anchor, _WINDOW* window);
void CalendarPickDate(_WINDOW* owner, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                      std::int32_t help);
void InfoShowProduct(_WINDOW* owner);
std::int16_t CategoryNewType(_WINDOW* owner, const String& name, std::int16_t* type, std::int16_t* tax);
std::int16_t RecordAttribs(_WINDOW* owner, std::int32_t help, std::int16_t count, std::int16_t* tax,
                           std::int16_t* deleted, std::int16_t* cleared, std::int16_t* voided,
                           std::int16_t* postdated, std::int16_t* linked);
