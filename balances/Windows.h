#pragma once
// What the library's window files share: the window bindings of the process, the window
// the dialogs follow, the worker threads, and small helpers.
#include <cstdint>
#include <vector>

#include "balances/Balances.h"
#include "balances/Forecast.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"

// Template ids of the library.
inline constexpr USHORT kPasswordTemplate = 3000, kForecastTemplate = 3006, kZoomTemplate = 3035,
                        kRangeTemplate = 3037, kAdjustTemplate = 3042, kColoursTemplate = 3051;
inline constexpr USHORT kZoomList = 3036;
// Hidden fields that the forecast and range dialogs copy into the detail list window.
inline constexpr USHORT kFieldCard = 3031, kFieldAccount = 3032, kFieldMode = 3033, kFieldCaller = 3034;
inline constexpr USHORT kHelpButton = 3029;

// Ours: hands the zoom window a batch of detail lines to append (mp1 const
// std::vector<DetailLine>*, or of ZoomItem with mp2 1), on the window's own thread.
constexpr ULONG UM_ZOOM_APPEND = WM_USER + 0x300;

struct BalancesWindows {
  _WINDOW* fontWindow = nullptr;  // the window the dialogs follow (the desktop at first)
  Thread forecastThread, rangeThread;
  _WINDOW zoom;                   // the detail list window, one per process
  _WINDOW forecast, range;        // their dialogs
};
BalancesWindows& BalancesWin();

// Registers classes and templates once.
void BalancesEnsureStarted();

// Runs the forecast or range dialog (template id, procedure) for a card's account as both
// do: the module data takes the call's card, account, caller and help; the dialog's hidden
// fields carry them to its worker; the detail list window goes with the dialog. Nothing
// opens while a detail list window exists.
void BalancesRunDialog(_WINDOW& dialog, ULONG templateId, PFNWP proc, short card, short account,
                       _WINDOW* owner, std::int32_t caller, std::int32_t help, short domestic);

// The id of the control that has the focus.
USHORT FocusId();
// The forecast and range dialogs' date fields: Up and Down scroll the date in the field that
// has the focus when it is one of the two given. True when the key was taken.
bool DateFieldKey(USHORT first, USHORT second, MPARAM mp1, MPARAM mp2);

// Texts.
String Text(std::int32_t n);
void SetItemText(HWND dlg, USHORT id, const String& text);
String ItemText(HWND dlg, USHORT id);

// Sends HM_DISPLAY_HELP with the panel to the library's help instance (none: nothing).
void BalancesShowHelp(ULONG panel);
// The help hook of the calling thread's queue, for the library's help instance.
void BalancesHookHelp();
void BalancesReleaseHelp();

// Loads the detail list window hidden, owned by the dialog, and copies the dialog's hidden
// fields 3031 to 3034 into it. false when it could not be loaded.
bool ZoomLoadFor(_WINDOW* dialog);
// Appends lines to the detail list in one batch (from any thread).
struct ZoomItem {
  String text;
  std::int32_t handle = 0;
};
void ZoomAppend(const std::vector<ZoomItem>& items);
void ZoomAppendLines(const std::vector<DetailLine>& lines);
// Shows and activates the detail list window, its list redrawn with the final widths.
void ZoomShow();
// The detail list window's OK: its caption (text 70) enabled.
void ZoomPrepareOk();

// Template registration of each window file (run once by the start).
void PasswordRegister(HMODULE module);
void ZoomRegister(HMODULE module);
void ForecastRegister(HMODULE module);
void RangeRegister(HMODULE module);
void AdjustRegister(HMODULE module);
void ColoursRegister(HMODULE module);
void IconsRegister(HMODULE module);

// Icon 1000 of the library: the calendar on the date buttons of the forecast and range
// dialogs, which are the kit's picture buttons showing it.
inline constexpr ULONG kCalendarIcon = 1000;
void CalendarButtonImage(HWND dlg, USHORT id);
MRESULT PasswordClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DZoomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
