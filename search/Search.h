#pragma once
// The find program qdsearch: the search form DLG_Repl (template 3000) over one account, its
// program-wide state, the control ids the template, the handlers and the worker share, and
// the program's start.
#include <atomic>
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "store/Accounts.h"
#include "store/Categories.h"  // kTransferCategoryBase: an account used as a transfer category

// Column widths of the result list, grown by the line builder, read by the drawing.
struct ResultLayoutData {
  short sNumberLen = 0, sPayeeLen = 0, sAmountLen = 0;
  std::int32_t lCharWidth = 0;  // average character width of the list's font, pixels
};

// The window's state: one process serves one account in one window.
struct SearchState {
  short hFolder = 0, hAccount = 0;
  HWND hwndBook = 0;    // the account's book, 0 when none
  _ACCOUNT CurAccount;
  String FolderName{""};
  ResultLayoutData ResultLayout;
  Thread ThreadFind;                    // the one worker slot
  std::atomic<short> bStopThread{0};    // the window asks the running worker to stop
  short bEditPending = 0;
  short idFocus = 0;
  HWND hwndHelp = 0;
  // The book reported changed records while a worker ran: Clear and Search follow the
  // worker's end, so the list is never emptied under a worker that keeps appending.
  bool bReloadPending = false;
  bool started = false;  // the start-up checks passed and the window serves the account
};
SearchState& Search();
void SearchStateReset();

// Template 3000 and its controls.
inline constexpr USHORT kReplTemplate = 3000;
enum ReplId : USHORT {
  kFieldLabel = 3001, kField = 3002, kStatusLabel = 3003, kStatus = 3004, kRangeLabel = 3005,
  kFromDate = 3006, kFromCalendar = 3007, kToLabel = 3008, kToDate = 3009, kToCalendar = 3010,
  kSearchLabel = 3011, kCompare = 3012, kValue = 3013, kValueCalc = 3014, kCaseSensitive = 3015,
  kExactMatch = 3016, kOmitSplits = 3017, kReplaceLabel = 3018, kReplace = 3019, kReplaceCalc = 3020,
  kResultsGroup = 3021, kCategoryLabel = 3022, kClassLabel = 3023, kMemoLabel = 3024, kResults = 3025,
  kStatusBar = 3026, kHint = 3027, kHits = 3028, kTotal = 3029, kToolBar = 3030,
  kToolEntry = 3031, kToolSearch = 3032, kToolPrint = 3033, kToolRemove = 3034, kToolCalculator = 3035,
  kToolCalendar = 3036,
};
enum ReplCommand : USHORT {
  kMenuRecords = 2000, kCmdSearch = 2001, kCmdReplace = 2002, kCmdCreate = 2003, kCmdEdit = 2004,
  kCmdShred = 2005, kCmdAttributes = 2006, kCmdRemove = 2007, kCmdClear = 2008, kCmdClose = 2009,
  kMenuUtilities = 2010, kCmdCalculator = 2011, kCmdCalendar = 2012, kCmdPrint = 2013,
  kCmdPrinterSetup = 2014, kCmdHelp = 2015,
};

// Items of the field list 3002, by the index the worker tests.
enum SearchField : short {
  kFieldNumber = 0, kFieldPayee = 1, kFieldAmount = 2, kFieldCategory = 3, kFieldClass = 4,
  kFieldMemo = 5, kFieldAll = 6,
};
// Items of the status list 3004.
enum SearchStatus : short {
  kStatusAny = 0, kStatusDeleted = 1, kStatusPostdated = 2, kStatusVoided = 3, kStatusTax = 4,
};

// Texts of the language module the find window uses in more than one file.
inline constexpr std::int32_t kTextTitle = 865, kTextHits = 524, kTextTotal = 299;

// The window.
_WINDOW& DLG_Repl();
HWND ReplHandle();
void ReplRegister();  // template, menu bar and accelerators
MRESULT DLG_ReplProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool DLG_ReplCreate(HWND hwnd);  // false: the program ends with 0 before the window is used

// The form and its search.
void DLG_ReplM_SearchClick();
void DLG_ReplCB_FieldSelect();
void DLG_ReplCB_SearchChange();
void DLG_ReplTB_SearchClick(bool ctrlDown);
void DLG_ReplTB_Hint(USHORT button);
void DLG_ReplEF_RangeFocus();
void SearchEnable(bool on);  // the Search command and its tool-bar button together
void ReplMenuEnable(USHORT id, bool on);

// The result list, its commands and their states.
void DLG_ReplLB_ResultsSelect();
void DLG_ReplM_RemoveClick();
void DLG_ReplM_ClearClick();
void DLG_ReplTB_RemoveClick(bool ctrlDown);
void DLG_ReplTB_RemoveHint();
void DLG_ReplM_RecordsInit();
void DLG_ReplM_UtilitiesInit();
void DLG_ReplCB_StatusSelect();
void DLG_ReplCB_SearchSelect();
void DLG_ReplM_PrintClick();
void DLG_ReplTB_PrintClick();
void CommandsAfterSearch();  // the tool bar and the Records menu after a search's end

// Bulk changes of the listed records.
void DLG_ReplM_ReplaceClick();
void DLG_ReplM_ShredClick();
void DLG_ReplM_AttributesClick();

// Transaction entry, the tools beside the fields, help, focus and closing.
void DLG_ReplM_CreateClick();
void DLG_ReplM_EditClick();
void DLG_ReplTB_EntryClick(bool ctrlDown);
void DLG_ReplEditReady();
void DLG_ReplPB_FromDateClick();
void DLG_ReplPB_ToDateClick();
void DLG_ReplPB_SearchCalcClick();
void DLG_ReplPB_ReplaceCalcClick();
void DLG_ReplM_HelpClick();
void DLG_ReplButtonUp(short x, short y);
bool DLG_ReplQueryClose();
void DLG_ReplThreadEnd(Thread ended, LONG code);
void DLG_ReplLedgerChanged();

// Status fields: the zero texts a search and Clear start from.
String HitsText(long long count);
void ShowZeroTotals();

// The program: "qdsearch card account book-window".
int QdsearchMain(int argc, char** argv);
