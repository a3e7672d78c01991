#pragma once
// What the editor window's files share: the window's module data (one copy per process),
// the record of one line of its transaction list, the control ids of dialog 3000 and small
// helpers over the list.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "store/Accounts.h"
#include "platform/pm/pmrich.h"
#include "posting/Posting.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "calculator/Calculator.h"

// ---- Dialog 3000 ----
inline constexpr USHORT kEntryTemplate = 3000;
enum EntryId : USHORT {
  kDateLabel = 3001, kDate = 3002, kDateButton = 3003, kNumberLabel = 3004, kNumber = 3005,
  kPayeeLabel = 3006, kPayee = 3007, kCreditLabel = 3008, kCredit = 3009, kCreditCalc = 3010,
  kDebitLabel = 3011, kDebit = 3012, kDebitCalc = 3013, kCategoryLabel = 3014, kCategory = 3015,
  kClassLabel = 3016, kClass = 3017, kMemoLabel = 3018, kMemo = 3019, kPanelFrame = 3020,
  kPostdate = 3021, kUpdateLink = 3022, kUseSplitSum = 3023, kTax = 3024, kHide = 3025,
  kDeleted = 3026, kCleared = 3027, kVoided = 3028, kTransferCard = 3029, kPanelScroll = 3030,
  kForeign = 3031, kEditPost = 3032, kListLabel = 3033, kList = 3034, kStatusBar = 3035,
  kStatusField = 3036, kSave = 3037, kAppend = 3038, kAsSplit = 3039, kChange = 3040,
  kRemove = 3041, kBudget = 3042, kMemorize = 3043,
};
// Menu 3000.
enum EntryMenu : USHORT {
  kMenuOptions = 2000, kMenuSave = 2001, kMenuSettings = 2002, kMenuImportOfx = 2003,
  kMenuImportQif = 2004, kMenuCancel = 2005, kMenuRecords = 2006, kMenuAppend = 2007,
  kMenuAsSplit = 2008, kMenuChange = 2009, kMenuRemove = 2010, kMenuHelp = 2011,
};
inline constexpr USHORT kEntryFields[8] = {kDate, kNumber, kPayee, kCredit, kDebit, kCategory, kClass, kMemo};
inline constexpr LONG kGrey = 0xCCCCCC, kWhite = 0xFFFFFF;

// ---- One line of the transaction list ----
// The container's record: its fixed part, then the 26 columns in column order (a text
// column holds a pointer, as the container reads it, into the record's own storage below,
// so the container's freeing of a record frees its texts too).
struct _ENTRYLINE {
  RECORDCORE core;
  LONG hCode, hCat, hClass, hLinkAcct, lhRec, lhParent, lhLink;
  char* szPayee;
  char* szMemo;
  LONG bSplit, bUseSplitSum, bCleared, bDeleted, hPost;
  CDATE date;
  LONG lCheq;
  char* szAmount;
  char* szOwnAmount;
  LONG hTransFolder, bUpdateLink, hTransAccount;
  char* szTransFolder;
  char* szTransAccount;
  LONG bHidden, bTax, bVoid;
  // Storage of the texts.
  char payee[33], memo[26], amount[22], ownAmount[22], transFolder[33], transAccount[33];
  // A foreign conversion: the amount before it and the one it gave, so that using the
  // dialog again converts the original amount rather than the converted one.
  char foreignFrom[22], foreignTo[22];
  char text[160];  // date TAB number TAB payee TAB signed amount
};
inline constexpr int kEntryColumns = 26;
// From the import thread: transactions that become new lines, a batch in one trip to the
// window thread (mp1 0, mp2 std::vector<_REC>*; answer the lines added). The list lays
// itself out once a batch instead of once a line.
inline constexpr ULONG UM_IMPORT_LINES = 0x1070;

// ---- Module data ----
struct EntryModuleData {
  _WINDOW wTransMain;
  short hFolder = 0, hAccount = 0, bEditMode = 0;
  HWND hwndCaller = 0, hwndHelp = 0;
  String TransFont = "8.Helv";
  short sAccountType = 0, bChequesByCard = 1;
  short sAccountCurrency = 0;  // 0 the domestic currency
  short idLastFocus = 0, bChangeMode = 0, bAsSplitMode = 0;
  short bMemRecalled = 0, sMemRecalledTax = 0, bRecallShown = 0;
  short sEntryYear = 0, sEntryMonth = 0;
  short cxNumberColumn = 0, cxAmountColumn = 0;
  LONG cxChar = 8;
  short bImportStop = 0;
  short bSaveAfterImport = 0;  // a Save asked while an import ran, made at the import's end
  // The statement readers, null while they are not installed; the calculator's entry point.
  std::function<void()> importOfx, importQif;
  std::function<String(_WINDOW*)> calculator = CalculateIt;
  Thread ThreadImport;                 // the running statement import, null when none
  String undoTexts[7];                 // number, payee, credit, debit, category, class, memo before a recall
  FIELDINFO* columns[kEntryColumns] = {};
  PFNWP listProc = nullptr;  // the list's procedure before the subclassing
  bool hookInstalled = false;
  std::int32_t nextLineId = 1;
  LONG panelTop = -1;  // where the panel's first box stands  // numbers of the lines, as callers know them
  // Stored records whose lines were removed: the next save deletes them in the account.
  std::vector<std::int32_t> removedRecords;
  // While a batch of lines is added: the card profile their code names are read from, open
  // for the batch instead of once a line, and the names read so far (a statement names the
  // same few codes on every line).
  struct LineNames {
    ProfileHandle card;
    std::unordered_map<std::int32_t, String> codes;
  };
  LineNames* lineNames = nullptr;
};
EntryModuleData& Entry();
void EntryModuleReset();

// ---- Helpers ----
HWND EntryDlg();                    // the editor's window, 0 when none
HWND EntryList();                   // its transaction list
String EntryText(std::int32_t n);   // a numbered text
String FieldText(USHORT id);
void SetFieldText(USHORT id, const String& text);
void EnableItem(USHORT id, bool on);             // a control of the window
void EnableMenuItem(USHORT id, bool on);         // an item of its menu
void SetCheck(USHORT id, short state);
short Check(USHORT id);
void FieldColour(USHORT id, LONG rgb);
// A message box titled "Quondar", owned by the window that has the focus.
ULONG EntryMessage(const String& text, ULONG style, ULONG helpPanel);

_ENTRYLINE* LineOf(std::int32_t line);
// CNGetData of a line the caller holds (no search of the list for its number).
void CNGetLine(const _ENTRYLINE* line, _REC* rec);
std::int32_t LineId(const _ENTRYLINE* line);
_ENTRYLINE* FirstSelected();
_ENTRYLINE* ParentOf(const _ENTRYLINE* line);          // nullptr for a top line
_ENTRYLINE* FirstChild(const _ENTRYLINE* line);
_ENTRYLINE* NextSibling(const _ENTRYLINE* line);
_ENTRYLINE* FirstTop();
std::vector<_ENTRYLINE*> AllLines();                   // item order, every level
int LineCount();
void RemoveLine(_ENTRYLINE* line);                     // with its split lines
void RemoveLines(const std::vector<_ENTRYLINE*>& lines);  // in one pass over the list
// New top lines at the list's end for the records, each as CNShowData shows it, in one
// allocation and one insert (a statement's lines); the lines shown. A stop asked for
// (bImportStop) ends it.
ULONG CNShowNewLines(std::vector<_REC>& recs);
void RemoveAllLines();
void RedrawList();
void SelectLine(_ENTRYLINE* line, bool on);
bool IsTopLine(const _ENTRYLINE* line);
String LineAmountText(const _ENTRYLINE* line);         // szAmount, trimmed
void SetLineAmountPart(_ENTRYLINE* line, const Scaled& amount);  // the text's amount part
void SetLineAmount(_ENTRYLINE* line, const Scaled& amount);      // the stored amount and its text
void SetFixed(char* field, std::size_t size, const String& text);

// ---- Handlers of the window files ----
void EntryRegister(HMODULE module);
MRESULT EntryWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void FrameCreate(HWND hwnd);
bool EntryPreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result);
void EntryFieldFocus(USHORT id, USHORT code);
void EntryWatchCombos();  // the four combination boxes report their focus
void LineSelected(_ENTRYLINE* line);
void LineOpen(_ENTRYLINE* line);
BOOL LineDraw(OWNERITEM* item);
MRESULT CNSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void Frame1M_ChangeClick();
void Frame1M_RemoveClick();
void Frame1CB_SplitSumClick();
void Frame1CB_UpdateLinkClick();
void Frame1M_SaveClick();
void Frame1M_AppendClick();
void Frame1M_AsSplitClick();
void PanelLayout(short position);
void PanelScroll(USHORT command);
void LineAttribute(USHORT id);
void ApplySplitSum(_ENTRYLINE* top);
void Frame1CB_PayeeEnter();
void EntryPointerHit(LONG x, LONG y);
void LockRegister(HMODULE module);
void XFolderRegister(HMODULE module);
void CurrencyRegister(HMODULE module);
void BudgetRegister(HMODULE module);
void CategoryBudgetClick();
void Frame1PB_ForeignClick();
void MemSplitsRegister(HMODULE module);
MRESULT FrameDragOver(MPARAM dragInfo);
void FrameCNDrop(MPARAM dragInfo);
void FrameDropHelp(MPARAM dragInfo);
void Frame1M_ImportOFXClick();
void Frame1M_ImportQIFClick();
void Frame1M_CancelClick();
void EntryThreadEnded(const Thread& thread);
void Frame1CB_PostdateClick();
void Frame1PB_EditPostClick();
void Frame1CB_HideClick();
void CalculatorClick(USHORT field);
void SettingsClick();
bool StartSettings();  // the settings notebook in its own thread; false while one runs
