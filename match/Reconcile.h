#pragma once
// The reconcile program qdmatch: one window (template 3000, class "FRec") that sets one
// account's uncleared transactions against a bank statement. Its state is program-wide, as
// the loading thread and every handler share it.
#include <cstdint>
#include <functional>

#include "balances/ListLines.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "store/Accounts.h"
#include "store/InstallProfiles.h"

// ---- Window and control ids (template, menu and accelerator table 3000) ----------------
enum RecId : USHORT {
  kFRec = 3000,
  kPrevLabel = 3001, kPrevBalance = 3002, kPrevCalc = 3003, kItemsLabel = 3004, kItems = 3005,
  kItemAdd = 3006, kItemDelete = 3007, kDateLabel = 3008, kStatementDate = 3009, kDateButton = 3010,
  kNewLabel = 3011, kNewBalance = 3012, kNewCalc = 3013, kRecalc = 3014, kUncleared = 3015,
  kToolBar = 3016, kToolCreate = 3017, kToolReconcile = 3018, kToolPrint = 3019, kToolGraphs = 3020,
  kToolDelete = 3021, kToolCalculator = 3022, kToolCalendar = 3023, kToolFromDate = 3024,
  kMarkedCredits = 3025, kMarkedDebits = 3026, kClearedBalance = 3027, kStatus = 3028,
};
enum RecCommand : USHORT {
  kMenuOptions = 2000, kCmdCreate = 2001, kCmdEdit = 2002, kCmdDelete = 2003, kCmdVoid = 2004,
  kCmdMarkAll = 2005, kCmdMarkNone = 2006, kCmdReconcile = 2007, kCmdClose = 2008,
  kMenuSort = 2009, kCmdSortDate = 2010, kCmdSortNumber = 2011, kCmdSortPayee = 2012,
  kMenuUtilities = 2013, kCmdCalculator = 2014, kCmdCalendar = 2015, kCmdGraphs = 2016,
  kCmdPrint = 2017, kCmdHelp = 2018,
};
// Texts of the language module the window shows by number.
enum RecTextNumber : std::int32_t {
  kTextRecordNotWritten = 16, kTextDesk = 19, kTextReconcile = 440, kTextLoading = 472,
  kTextRecords = 275, kTextReady = 475, kTextDifference = 502, kTextItemNotWritten = 505,
  kTextBadStatementDate = 571, kTextNewBalanceHint = 476, kTextStatementDateHint = 489,
  kTextUnclearedHint = 554, kTextHelpTitle = 49,
};

inline constexpr const char* kRecProfile = installprofile::kReconcile;
inline constexpr const char* kMarksSuffix = ".TmpCleared";
inline constexpr const char* kItemsSuffix = ".recitems";
inline constexpr const char* kPosName = "Reconcile";
inline constexpr ULONG kHelpTable = 4998;  // the help table the instance is created with
inline constexpr int kLineMax = 500;  // an uncleared line's buffer

struct RecListWidths {
  short sNumberWidth = 0, sPayeeWidth = 0, sAmountWidth = 0;  // characters; they only grow
  std::int32_t lAveCharWidth = 0;                             // pixels of the list font
};

// ---- Window state ----------------------------------------------------------------------
struct RecState {
  short hFolder = 0;
  short hAccount = 0;
  HWND hwndBook = 0;
  _ACCOUNT CurAccount;
  HINI hRecIni = 0;              // "qdrec.ini", open from create until the window closes
  std::int32_t hwndHelp = 0;
  Scaled iMarkedCredits;         // marked amounts above one main unit
  Scaled iMarkedDebits;          // the other marked amounts, with their signs
  RecListWidths RecListLayout;
  Thread ThreadUncleared;        // the running load; null when none runs
  volatile short bStopLoad = 0;
  volatile short bReloadPending = 0;
  short bEditPending = 0;
  short idFocusField = 0;
  // The list holds every line of the last load with its marks restored. A stopped load
  // leaves it part-filled: its lines must never replace the marks saved before it.
  volatile bool listComplete = false;
  bool started = false;          // the create event went through its checks
  bool keepAtClose = false;      // the close question was answered Yes
};
RecState& Rec();
_WINDOW& FRec();

// What the tests put between the loading thread's steps (nothing in the program).
struct RecHooks {
  std::function<void()> atRecord;  // before each record of the walk
};
RecHooks& Hooks();

// ---- Program and window ----------------------------------------------------------------
int ReconcileMain(int argc, char** argv);
void ReconcileClassesRegister();
void ReconcileTemplatesRegister();
MRESULT FRecProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void FRecCreate();
void FRecLayout();
short FRecClose();
void FRecThreadEnd(Thread ended);
void FRecDestroy();
String RecString(std::int32_t n);
void RecHelpShow(ULONG panel);          // through the window's help instance, when there is one
void RecErrorBox(std::int32_t text);    // text n in the window's error box (help panel 5009)

// ---- Uncleared list --------------------------------------------------------------------
void tUnclearedLoad();
void UnclearedLoadStart();  // empties the list and starts the loading thread
void FRecLedgerChanged();
void UnclearedMarksSave();
// The marks saved in the profile, back onto the lines and into the marked totals; false
// when a stop of the load cut it short.
bool UnclearedMarksRestore();
// The five texts of credit/debit item n: code, description, category, amount, type.
bool RecItemRead(LONG handle, String texts[5]);
short RecItemFormat(short index, _LBBOOKITEMS* item);
String RecApplication(const char* suffix);  // "<card>.<account>" and the suffix
String UnclearedLine(const _LBBOOKITEMS& item, short mark);
void WidthsRaise(const _LBBOOKITEMS& item);
// C and D: the credit and the debit items of list 3005 that can be read. Every amount the
// window adds up is in whole smallest units, as the record store and the fields' texts give them.
void ItemTotals(Scaled* credits, Scaled* debits);
// Adds (sign 1) or takes away (-1) a marked amount from its total.
void MarkedAdd(const Scaled& amount, int sign);
Scaled ClearedBalance(const Scaled& previous, const Scaled& credits, const Scaled& debits);
// The statement date field's date; false for a text that reads as no date or as a day the
// calendar does not have (02/31/2027, month 13): items written on it would carry that day.
bool StatementDateRead(short* year, short* month, short* day);
// Panels 3025 to 3027: the credits (marked and items), the debits (marked and items, shown
// without their sign) and the cleared balance.
void PanelsShow(const Scaled& previous, const Scaled& credits, const Scaled& debits);
// One month after a date, on its day or the new month's last.
void NextMonth(short* year, short* month, short* day);

// ---- Marks and items kept for the next reconciliation ----------------------------------
// The close of a window with marks or credit/debit items asks whether they are kept for the
// next reconciliation of the account (Yes), dropped (No), or the window stays (Cancel,
// false). Nothing to keep: true at once.
bool FRecCloseAsked();
// At the close itself, after a Yes: the marks saved and the keep noted.
void KeptWrite();
// At the start, before anything is listed: true when the last close kept them; the keep
// counts for this start only.
bool KeptTaken();
// The kept credit/debit items into list 3005, then the kept marks onto the listed lines.
void KeptRestore();

// ---- Marks, sorting, the cleared balance -----------------------------------------------
void UnclearedMarkToggle(short index, short keepPosition);
void ClearedBalanceRefresh();
void UnclearedListSort();
void FRecL_UnclearedSelect();
void FRecL_UnclearedEnter();
void FRecM_MarkAllClick();
void FRecM_MarkNoneClick();
void FRecM_SortClick(USHORT command);

// ---- Window handlers -------------------------------------------------------------------
void FRecM_ItemAddClick();
void FRecItemSelect();
void FRecItemEdit();
void FRecM_ItemDelClick();
void FRecOptionsMenuInit();
void FRecUtilitiesMenuInit();
void FRecM_HelpClick();
void FRecFieldFocus(USHORT id, USHORT code);  // 3002, 3009, 3012 gaining or losing the focus
void FRecUnclearedFocus();
void FRecM_FromDateClick();
MRESULT FRecFromDateDraw(MPARAM mp2);

// ---- Commands --------------------------------------------------------------------------
void RecEntryOpen(short mode);  // TransInvoke for the window's account
void FRecM_EditClick();
void UnclearedEditSelected();
void FRecM_PrintClick();
void FRecPB_StatementDateClick();
void FRecPB_PreviousCalcClick();
void FRecPB_NewBalanceCalcClick();
void StatementDateStep(short direction);  // 1 later, 0 earlier
void FRecPaint(HPS hps);
void FRecM_DelRecClick();
void FRecM_VoidClick();
void FRecM_GraphsClick();

// ---- Drawing ---------------------------------------------------------------------------
MRESULT RecListMeasure(HWND list);
MRESULT RecListDraw(USHORT id, OWNERITEM* item);

// ---- Completing ------------------------------------------------------------------------
void FRecM_RecClick();
void FRecM_RecalcClick();
void RecToolBarMake();
// A button or panel of the tool bar (they are the bar's children).
_WINDOW* RecTool(USHORT id);
