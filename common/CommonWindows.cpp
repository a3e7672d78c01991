// The library's binding to the runtime: its start step, recorded when the library is
// loaded, and the services by window object.
#include "common/CommonWindows.h"

#include "common/Calendar.h"
#include "common/Common.h"
#include "common/Dialogs.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"

namespace {

HWND HandleOf(_WINDOW* w) { return w ? w->Handle() : 0; }

// Loading the library does nothing but record its start step, which the program runs in
// GuiInitDLLs before its main window exists.
const bool g_recorded = GuiRecordDLL(CommonStart);

}  // namespace

void WinCentreOn(_WINDOW* anchor, _WINDOW* window) { WinCentreOn(HandleOf(anchor), HandleOf(window)); }

void CalendarPickDate(_WINDOW* owner, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                      std::int32_t help) {
  CalendarPickDate(HandleOf(owner), year, month, day, help);
}

void InfoShowProduct(_WINDOW* owner) { InfoShowProduct(HandleOf(owner)); }

std::int16_t CategoryNewType(_WINDOW* owner, const String& name, std::int16_t* type, std::int16_t* tax) {
  return CategoryNewType(HandleOf(owner), name, type, tax);
}

std::int16_t RecordAttribs(_WINDOW* owner, std::int32_t help, std::int16_t count, std::int16_t* tax,
                           std::int16_t* deleted, std::int16_t* cleared, std::int16_t* voided,
                           std::int16_t* postdated, std::int16_t* linked) {
  return RecordAttribs(HandleOf(owner), help, count, tax, deleted, cleared, voided, postdated, linked);
}
