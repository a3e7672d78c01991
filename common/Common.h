#pragma once
// The common services library (qdcommon): start-up and module data.
//
// Public API, by header:
//   common/National.h       the national settings in use (CommonNational)
//   common/Amounts.h        DollarToScaled, ScaledToDollar, DecimalPointToScaled,
//                           DecimalPointToWhole
//   common/Dates.h          DateParse, DateFormat, DateUp, DateDown, DateStep, DateScrollUp,
//                           DateScrollDown, DateGetNumOfWeeks
//   common/WinPos.h         WinSavePos, WinRestorePos, WinCentreOn, TildeIt ("WinPos" values)
//   common/PickItems.h      what the pick list offers, by kind; common/PickList.h ListList
//   common/CalendarGrid.h   the month grid; common/Calendar.h CalendarWrite, CalendarNewMonth,
//                           CalendarNewYear, F_CaldM_Close, CalendarPickDate
//   common/Draw.h           DrawALine, DrawAFrame
//   common/Dialogs.h        InfoShowProduct, CategoryNewType, RecordAttribs
//   common/CommonWindows.h  the same services taking the runtime's _WINDOW objects
#include <utility>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

inline constexpr const char* kCommonLibraryName = "qdcommon";

// Window classes of the library's own windows.
inline constexpr const char* kPickListClass = "qdcommon_DLG_Index";
inline constexpr const char* kProdInfoClass = "qdcommon_DLG_ProdInfo";
inline constexpr const char* kCalendarClass = "qdcommon_F_Cald";

// The module handle under which the library keeps its templates.
HMODULE CommonModule();

// The library's start: registers its window classes and templates and reads the national
// settings. The program runs it before its main window exists; the windowed functions also
// make sure of the registrations themselves, so a program that never ran it still gets its
// windows.
void CommonStart();
void CommonRegisterWindows();

// Runs the handler of an event inside the runtime's event-nesting guard, as every handler
// of the suite runs. False when five handlers are already running: the handler is not run
// and the caller gives the event the default processing instead, so that a chain of
// notifications raising notifications ends.
template <class Handler>
bool CommonGuarded(ULONG msg, Handler&& handler) {
  if (!GuiEventLoop(msg)) return false;
  std::forward<Handler>(handler)();
  GuiEventLoop(0);
  return true;
}

// Loads a bound window of the library with its owner: the owner's window object when the
// caller has one (the null window or the desktop: none), else the owner's handle (0: none).
bool CommonLoad(_WINDOW& window, _WINDOW* owner, HWND ownerHandle);

// Paints a window of the library: its background, then a 3-D frame with the corners (l, b)
// and (w - l, h - b) of its client area (raised unless sunken).
MRESULT CommonPaintFramed(HWND hwnd, bool sunken);
