#pragma once
// The balances library (qdbalances): the card password check, the register lines of the
// reconcile and find lists, split loading, the ledger colours, the balance forecast, the
// range balance and the ending balance adjustment with their detail list window, and the
// flag chooser.
//
// Public API, by header:
//   balances/Balances.h   the windowed entry points below
//   balances/ListLines.h  _LBBOOKITEMS, RecordFormatReconcileStr, ParseSubItemText
//   balances/Forecast.h   ForecastCompute (the forecast without its windows), rate reading
//   balances/Range.h      RangeCompute
//   balances/Adjust.h     AdjustListLoad, AdjustSelectedBalance
//   balances/Splits.h     SplitLinesLoad
//   balances/Colours.h    the stored ledger colours ("Colours2")
//   balances/Module.h     the library's module data
#include <cstdint>

#include "isam/high/isamhigh.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"
#include "store/Frame.h"
#include "store/Messages.h"

class _WINDOW;

inline constexpr const char* kBalancesLibraryName = "qdbalances";
inline constexpr const char* kPasswordClass = "qdbalances_DLG_Pwd";
inline constexpr const char* kZoomClass = "qdbalances_DZoom";

// The library's initialisation: registers its window classes and templates and sets the
// module data to its start values. Recorded with GuiRecordDLL when the library is loaded,
// so the program runs it in GuiInitDLLs; the entry points also make sure of it.
void BalancesStart();
HMODULE BalancesModuleHandle();

// 0 when the card may be used (no password, or the right one given within three tries),
// 1 when not (wrong three times, the dialog closed, or the card unreadable).
short FolderAllowAccess(short card, _WINDOW* owner);

// Fills the open detail list window with the records of "Selection.<account>" and their
// split lines (the library's current card and account).
void RecordsLoadSplits(short file, AInfo* info, ProfileCache profile);

// The ledger colours dialog of an account; every way out saves and tells notifyWindow.
void ColoursSetInLedger(short card, short account, _WINDOW* owner, std::int32_t helpInstance,
                        std::int32_t notifyWindow);
void ColourWheelSet(short colour);

// The balance forecast dialog and its worker.
void BalanceForecast(short card, short account, _WINDOW* owner, std::int32_t callerWindow,
                     std::int32_t help, short domestic);
void tForecast();

// The flag chooser: returns 0 at once; the choice comes back as UM_FLAG_CHOSEN.
std::int32_t RecordSetFlag(std::int32_t hwndCaller, std::int32_t hwndHelp);

// The range balance dialog and its worker.
void BalanceRange(short card, short account, _WINDOW* owner, std::int32_t hwndLedger,
                  std::int32_t hwndHelp, short domestic);
void tRangeBalance();

// The ending balance adjustment dialog.
void BalanceAdjust(short card, short account, _WINDOW* owner, std::int32_t hwndHelp);

// Draws the bitmap centred in the rectangle (halves rounded down); WinDrawBitmap's result.
BOOL DrawBitmapCentred(HPS hps, HBITMAP bitmap, const RECTL* rect);
// The zoom window's move handler: saves the visible window's place under "Zoom".
void DZoomMove(HWND frame);

// The detail list window of this process (0 when none).
HWND BalancesZoomWindow();
