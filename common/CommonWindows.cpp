// The library's binding to the runtime: its start step, recorded when the library is
// loaded. The services by window object live beside their windows.
#include "common/CommonWindows.h"

#include "common/Common.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"

namespace {

HWND HandleOf(_WINDOW* w) { return w ? w->Handle() : 0; }

// Loading the library does nothing but record its start step, which the program runs in
// GuiInitDLLs before its main window exists.
const bool g_recorded = GuiRecordDLL(CommonStart);

}  // namespace

void WinCentreOn(_WINDOW* anchor, _WINDOW* window) { WinCentreOn(HandleOf(anchor), HandleOf(window)); }
