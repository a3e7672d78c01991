#pragma once
// Ids of the book window (template, menu and accelerator table 3000), shared by the template,
// the dispatch and the handlers.
#include "platform/pm/pmtypes.h"

constexpr USHORT kFrameId = 3000;
constexpr USHORT kNotebookId = 100;

// Controls
constexpr USHORT kTimer = 3001;
constexpr USHORT kStatusBar = 3002;
constexpr USHORT kStatusMessage = 3003, kStatusDate = 3004, kStatusTime = 3005;
constexpr USHORT kBalancePanel = 3006;
constexpr USHORT kToolBar = 3007;
constexpr USHORT kToolFirst = 3008, kToolLast = 3019;  // picture buttons of the tool bar
constexpr USHORT kShowId = 3020;                       // hidden button of the tool bar
constexpr USHORT kGauge = 3021;
constexpr USHORT kTwoRows = 3022;
constexpr USHORT kHeadDate = 3023, kHeadNumber = 3024, kHeadPayee = 3025;
constexpr USHORT kHeadDeposits = 3026, kHeadPayments = 3027;
constexpr USHORT kHeadCategory = 3028, kHeadClass = 3029, kHeadMemo = 3030;
constexpr USHORT kHeadBalance = 3031;
constexpr USHORT kDateChange = 3032;
constexpr USHORT kToggleTax = 3033, kToggleDeleted = 3034, kToggleCleared = 3035, kToggleVoided = 3036;
constexpr USHORT kSpareList = 3037;

// Submenus
constexpr USHORT kMenuBook = 2000, kMenuPage = 2001, kMenuGoTo = 2002, kMenuEnding = 2024;
constexpr USHORT kMenuRecords = 2032, kMenuRecall = 2035, kMenuSort = 2052;
constexpr USHORT kMenuUtilities = 2062, kMenuWindow = 2068, kMenuHelp = 2071;

// Commands named by the handlers of this folder
constexpr USHORT kCmdJanuary = 2003, kCmdDecember = 2014;
constexpr USHORT kCmdFirstLine = 2015, kCmdLastLine = 2016;
constexpr USHORT kCmdDomestic = 2022;
constexpr USHORT kCmdReconcile = 2023;
constexpr USHORT kCmdArchives = 2029;
constexpr USHORT kCmdClose = 2030;
constexpr USHORT kCmdCreate = 2033, kCmdEdit = 2034;
constexpr USHORT kCmdSearch = 2050;
constexpr USHORT kCmdSortDate = 2053;
constexpr USHORT kCmdImportOFX = 2060, kCmdImportQIF = 2061;
constexpr USHORT kCmdGraphs = 2065, kCmdPrintCheques = 2066;

// Items of the ledger context menus taken before the command table
constexpr USHORT kCtxCreate = 3301, kCtxEdit = 3302, kCtxShred = 3303, kCtxSearch = 3305;
constexpr USHORT kCtxReconcile = 3306, kCtxClose = 3307, kCtxAttribs = 3308, kCtxCalculator = 3100;
constexpr USHORT kCtxMemorize = 3313, kCtxPostdate = 3314, kCtxSetFlag = 3315, kCtxCalendar = 3101;
constexpr ULONG kLedgerMenu = 3300;  // the ledger's context menu in the resource module

// Help panels
constexpr ULONG kHelpBook = 1170, kHelpNotebook = 1194, kHelpErrors = 5009;
