#pragma once
// The service desk (qdhub): the window the suite starts from. One process, one thread: the
// window thread. This header holds what the desk's files share: the ids of its windows and
// controls, the records of its two containers, the desk-wide state and the handlers that one
// file calls in another.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/RecordSupport.h"
#include "store/Frame.h"
#include "store/Messages.h"

// ---- Windows and controls --------------------------------------------------------------
constexpr USHORT kFrameId = 3009;
constexpr USHORT kCardsCnr = 3010, kAccountsCnr = 3011, kToolBar = 3012;
constexpr USHORT kTbCalculator = 3013, kTbCalendar = 3014, kTbNetWorth = 3015, kTbReports = 3016,
                 kTbGraphs = 3017, kTbBackup = 3018, kTbCreateRecord = 3019, kTbBudgets = 3020,
                 kTbDetails = 3021;
constexpr USHORT kStatusTop = 3022, kFieldProduct = 3023, kFieldCount = 3024, kFieldNetWorth = 3025;
constexpr USHORT kStatusBottom = 3026, kFieldBalance = 3027, kFieldAccessed = 3028, kFieldReconciled = 3029;
constexpr USHORT kSizeBarId = 3068;

// Menu items of the main window (menu 3009).
enum DeskMenu : USHORT {
  kMenuCards = 2000, kMenuCardAccess = 2001, kMenuCardClose = 2002, kMenuCardNew = 2003,
  kMenuCardDestroy = 2004, kMenuCardSetup = 2005, kMenuArchives = 2006, kMenuSettings = 2007,
  kMenuCurrencies = 2008, kMenuGraphs = 2009, kMenuNetWorth = 2010, kMenuReports = 2011,
  kMenuImportQif = 2012, kMenuExit = 2013,
  kMenuAccounts = 2014, kMenuAccountAccess = 2015, kMenuAccountClose = 2016, kMenuAccountNew = 2017,
  kMenuAccountDelete = 2018, kMenuAccountEdit = 2019, kMenuCreateRecord = 2020,
  kMenuRecalculate = 2021, kMenuImportOfx = 2022, kMenuImportQifStatement = 2023,
  kMenuExportQif = 2024, kMenuExportCsv = 2025, kMenuBudgets = 2026, kMenuStatus = 2027,
  kMenuStatusClose = 2028, kMenuStatusRestore = 2029,
  kMenuUtilities = 2030, kMenuCalculator = 2031, kMenuCalendar = 2032,
  kMenuWindow = 2033, kMenuFont = 2034, kMenuSort = 2035, kMenuSortName = 2036,
  kMenuSortNumber = 2037, kMenuSortBalance = 2038, kMenuSortType = 2039,
  kMenuHelp = 2040, kMenuHelpContents = 2041, kMenuGeneralHelp = 2042, kMenuProductInfo = 2044,
};
constexpr USHORT kWindowListFirst = 900, kWindowListLast = 999;
// Ours: posted at the end of the start-up, so that New or Access runs with the desk shown.
constexpr USHORT kDeskStarted = 0x7F00;

// Icons of the desk's own module.
constexpr ULONG kIconCardClosed = 1001, kIconCardOpen = 1008;
constexpr ULONG kIconBank = 1002;  // types 0..5: 1002, 1003, 1004, 1006, 1005, 1007

// ---- Container records -----------------------------------------------------------------
// Texts that a column shows are kept inside the record itself (the column's pointer points
// at the record's own buffer), so removing a record with CMA_FREE frees everything.
struct _CARDITEM {
  RECORDCORE core;
  ULONG hFolder;            // column 1: the card number
  char* pszNetWorth;        // column 2 (hidden): the net worth as text
  char text[40];
  char netWorth[48];
};

struct _ACCOUNTITEM {
  RECORDCORE core;
  HPOINTER hptrType;        // 1 the type icon
  LONG sType;               // 2 (hidden)
  char* pszName;            // 3
  char* pszNumber;          // 4
  char* pszBalance;         // 5
  char* pszAccessed;        // 6 "Last Accessed", shown by the national settings
  char* pszReconciled;      // 7 "Last reconciled"
  LONG lUnused8;            // 8 (hidden)
  LONG lStartMark;          // 9 (hidden): 1 while its book is asked for
  LONG lUnused10;           // 10 (hidden)
  LONG hAccount;            // 11 (hidden)
  LONG hFolder;             // 12 (hidden)
  LONG bClosed;             // 13 (hidden)
  CDATE dAccessed, dReconciled;  // the two dates as stored
  // The identifier the line's book gets on its command line and hands back: a number of
  // this desk process, never reused, that the desk looks up among its lines.
  LONG lLineId;
  char text[1024];
  char name[40], number[40], balance[48], accessed[24], reconciled[24];
};

// ---- Desk-wide state (the window thread alone touches it) -------------------------------
struct DeskState {
  HWND hwndHelp = 0;
  short sBackupDue = 0;
  short hFolderSelected = 0;
  short bContextSource = 0;
  ULONG accountSortColumn = 0;  // 0: none; else 2 type, 3 name, 4 number, 5 balance
  FIELDINFO* accountFields[13] = {};
  LONG nextLineId = 1;
  double today = 0;             // start-up's date value at 01:01:01.001
};
DeskState& Desk();
_WINDOW& Frame();
HWND& SizeBarHandle();
HWND FrameHandle();
HWND CardsCnr();
HWND AccountsCnr();

// The program: its start, the main window's message loop and its end; the exit code.
int DeskMain(int argc, char** argv);
// The program entry's steps as the tests run them.
void DeskRegisterClasses();
void DeskReset();
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Helpers ----------------------------------------------------------------------------
String Text(std::int32_t n);
void SetField(USHORT id, const String& text);
String FieldText(USHORT id);
void EnableTool(USHORT id, bool on);
bool ToolEnabled(USHORT id);
void EnableMenuItem(USHORT id, bool on);
bool MenuItemEnabled(USHORT id);
void CheckMenuItem(USHORT id, bool on);
bool MenuItemChecked(USHORT id);
void ErrorBox(const String& text, ULONG helpPanel = 0, ULONG icon = MB_ERROR);
// A profile that is there but cannot be read is named in a message: true then. The caller
// must not go on as if it were missing (a first card made over it), nor write it. The null
// name asks about the user profile.
bool ProfileDamagedTold(const String& name);
String DeskFont();
void CopyText(char* into, std::size_t size, const String& text);
PRECORDCORE FirstRecord(HWND cnr);
PRECORDCORE NextRecord(HWND cnr, PRECORDCORE r);
PRECORDCORE FirstWithEmphasis(HWND cnr, ULONG emphasis, PRECORDCORE after = nullptr);
bool HasEmphasis(PRECORDCORE r, ULONG emphasis);
void SetEmphasis(HWND cnr, PRECORDCORE r, ULONG emphasis, bool on);
void InvalidateRecord(HWND cnr, PRECORDCORE r);
void InvalidateAll(HWND cnr);
void DeskIconsRegister();
HPOINTER DeskIcon(ULONG id);

// ---- Start-up, main window and close ------------------------------------------------------
void FrameCreate();
void FrameLayout();
short FrameClose();
void FrameM_ExitClick();

// ---- Backup reminder ---------------------------------------------------------------------
// One argument of the command line (already without its "-" or "/" and upper-cased) applied
// to the reminder state; the "LastBackup" keys are read and written through hIni.
void BackupSwitchApply(const String& arg, double today, HINI hIni, short* due);
// After all arguments: the "rLast" check and write.
void BackupSwitchFinish(double today, HINI hIni, short* due);
// At close: 1 when the desk may close (0: Cancel at the question).
short BackupAtClose();

// ---- Accounts container ------------------------------------------------------------------
void AccountsColumnsCreate();
void AccountsFill(_CARDITEM* card, short objectsOnly);
void AccountBalanceGet(short card, _ACCOUNT* account, Scaled* balance, Scaled* netWorth,
                       String* balanceText, ProfileCache* accountsIni, ProfileCache* settingsIni);
Scaled AccountBalanceRenew(short card, _ACCOUNT* account, _ACCOUNTITEM* record, ProfileCache* settingsIni);
LONG AccountsStatusShow(short renew);
BOOL AccountsFilter(PRECORDCORE r, void* card);
SHORT AccountsCompare(PRECORDCORE a, PRECORDCORE b, void* ascending);
SHORT CardsCompare(PRECORDCORE a, PRECORDCORE b, void* ascending);
void AccountsSelect(_ACCOUNTITEM* record, bool selected);
// The line's reconcile date, or "Never", on the status line.
void AccountReconciledShow(const _ACCOUNTITEM* record);
void AccountsSourceClear();
void AccountsSortBy(ULONG column);
void FrameM_SortNameClick();
void FrameM_SortNumberClick();
void FrameM_SortBalanceClick();
void FrameM_SortTypeClick();
void AccountSortSave();
void DeskDetailsViewToggle();
void DetailsViewSet(bool on, HINI hIni);
bool DetailsViewOn();
LONG SplitBarPosition();
void DetailsViewHintShow();
// Window > Font: the font dialog, the chosen font kept under "Desk"/"szFont" and set on the
// whole main window. The dialog is reached through the pointer, which tests may replace.
void FrameM_FontClick();
// The foreign currencies dialog over the desk; it writes its changes into "qdhub.ini" itself.
void DeskCurrenciesShow();
extern short (*DeskFontSelect)(_WINDOW* owner, String* font, const String& current, std::int32_t help);
String RateText(const String& stored);
String AccountRecordText(const _ACCOUNT& account);
_ACCOUNTITEM* AccountLineFind(short card, short account);
_ACCOUNTITEM* AccountLineById(LONG id);

// ---- Cards -------------------------------------------------------------------------------
_CARDITEM* CardLine(short card);
_CARDITEM* SelectedCard();
bool CardIsOpen(const _CARDITEM* card);
_CARDITEM* CardInsert(const String& name, short number, ULONG icon);
void CardsSelect(_CARDITEM* record, bool selected);
void CardOpenToggle(_CARDITEM* record);
short CardAllowAccess(_CARDITEM* record, _FOLDER* folder);
// An open card's accounts listed anew (one was saved elsewhere), without asking its password again.
void CardAccountsReload(_CARDITEM* record);
void FrameM_CardAccessClick();
void FrameM_CardCloseClick();
void FrameM_CardNewClick();
void FrameM_CardSetupClick();
void FrameM_CardDestroyClick();
void CardsMenuInit();
void CardsContextMenu(_CARDITEM* record);
void CardsHelp();
void CardDialogRegister();
// The text put in a masked field of the card dialog in place of a stored password or access
// code: the stored hash never leaves the record store, and an unchanged field keeps it.
extern const char* const kSecretUnchanged;

// ---- Starting the other programs ----------------------------------------------------------
void DeskBackupStart();
void DeskCalculatorShow();
void DeskCalendarShow();
void DeskQifImportStart();
void DeskQifExportStart();
void DeskGraphsShow();
// Reports: the report run over the selected card (its password asked first), in the desk's
// process; an open report window is brought forward instead.
void DeskReportsShow();
void DeskBudgetsShow();
void WindowMenuFill(HWND menu);
void WindowMenuSelect(USHORT id);
void ToolbarHintShow(USHORT button);
void Activate(HWND window);
// The three steps: a window by title, the desktop object, the program file.
void StartPattern(const String& title, bool focusOnly, const char* objectId, const String& setup,
                  const char* program, const String& arguments);

// ---- Messages from the other programs -----------------------------------------------------
BOOL FramePreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* reply);
short AccountsSetEmphasis(_ACCOUNTITEM* line, short opened, short card);
void FrameAccountSaved(short card, short account);
void FrameAccountReread(short card, short account);
void FrameAccountsRefresh(short card, short account);
void FrameCardClose(short card);
void FrameChildReady(short kind, short state);

// ---- Account commands ----------------------------------------------------------------------
void AccountBooksOpen(_ACCOUNTITEM* line, short key);
void FrameM_AccountAccessClick();
void FrameM_AccountCloseClick();
void FrameM_AccountNewClick();
void FrameM_AccountEditClick();
void AccountsMenuInit();
void AccountsContextMenu(_ACCOUNTITEM* line);
void DeskTransInvoke(short mode);
// The transaction settings notebook of the selected account, in the desk's process.
void DeskSettingsShow();
void FrameM_RecalculateClick();
_ACCOUNTITEM* CommandAccount(_ACCOUNTITEM* after = nullptr);

// ---- Desktop objects and the start-up pass -------------------------------------------------
void CardsLoad();
// A card's account lines, and the card's line with them, out of the desk.
void CardAccountLinesRemove(short card);
void CardLineRemove(_CARDITEM* card);
// Drops the lines of cards whose record is gone (told after a restore).
void CardsDropGone();
void DeskStartedCommand();
void AccountObjectCreate(short card, const _ACCOUNT& account, const String& title, short replace);
void OrphanAccountsRegister(_CARDITEM* card);
void CardObjectNew(const _FOLDER& folder);
void CardObjectSetup(const _FOLDER& folder);
void CardObjectDestroy(short card);
String ProgramDirectory();
// The id of an account's program object on the desktop.
String AccountObjectId(short card, short account);

// ---- Net worth and account status ------------------------------------------------------------
struct NetworthLine {
  String szName, szBalance;
  short sType = 0, bClosed = 0, hAccount = 0;
};
void NetworthLineParse(const String& text, NetworthLine* line);
void NetworthDialogRegister();
void FrameM_NetworthClick();
void FrameM_StatusCloseClick();

// ---- Deleting accounts, drag and drop --------------------------------------------------------
void DeleteDialogRegister();
void FrameM_AccountDeleteClick();
void ContainerDragStart(HWND cnr, PRECORDCORE line, short number, short kind);
void AccountsInitDrag(CNRDRAGINIT* init);
void CardsInitDrag(CNRDRAGINIT* init);
MRESULT AccountsDropAnswer(CNRDRAGINFO* over);
void AccountsDropHelp(CNRDRAGINFO* help);

// ---- CSV export ----------------------------------------------------------------------------
// A field in double quotes, a quote inside it doubled; a line of such fields, comma-separated.
std::string CsvField(const String& value);
std::string CsvLine(const std::vector<String>& values);
void CsvDialogRegister();
void CsvExportShow();

// ---- Sizing bar --------------------------------------------------------------------------
void SizeBarMoved();
