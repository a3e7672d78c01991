#pragma once
// The accounts book (qdledger): one account of one card as a notebook of year pages. This
// header holds the book state, the process-wide variables every part of the book reads and
// writes by these names, and the entry points of the book window.
//
// The state is shared by the window thread and the book's threads without locks: the thread
// slots are written on the window thread only (ThreadWaiting by the worker for itself), the
// flags are single shorts written whole. CurAccount is the window thread's alone: the others
// ask it to read the account again (UM_BOOK_ACCOUNT).
#include <array>
#include <atomic>
#include <cstdint>

#include "balances/Colours.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "store/Accounts.h"
#include "store/Messages.h"
#include "store/RecordWrite.h"

// The book's own: the loader hands a batch of built lines to the window thread in one trip.
constexpr ULONG UM_LOADER_INSERT = 0x1060;    // mp1 0, mp2 LoaderBatch*; answer the last index or < 0
// The journal pass hands the emptied page on show to the loader (the window thread fills the slot).
constexpr ULONG UM_LOADER_START = 0x1061;
constexpr ULONG UM_LOADER_POST = 0x1063;      // mp1 0, mp2 LoaderBatch* the receiver takes over (posted)
constexpr ULONG UM_LOADER_GAUGE = 0x1065;     // mp1 TRUE: the gauge over the status field at 0; FALSE: the field back
constexpr ULONG UM_LOADER_END = 0x1066;       // mp1 0, mp2 const LoaderEnd*: the loaded page shown, in one trip
// The journal pass hands the column widths its lines need to the window thread (sent).
constexpr ULONG UM_PASS_WIDTHS = 0x1064;      // mp1 0, mp2 const _LEDGERLAYOUT*: the layout raised to them
// The worker has the page on show reloaded by the window thread, which fills the loader's slot.
constexpr ULONG UM_BOOK_REFRESH = 0x1062;
// The worker has the window thread read the book's account again (posted; both 0).
constexpr ULONG UM_BOOK_ACCOUNT = 0x1067;

// ---- Book state ----
extern _WINDOW Frame;                 // template 3000, class "Frame"
extern short hFolder;                 // card
extern short hAccount;                // account within the card
extern std::int32_t lDeskRecord;      // the desk's record of the account line, 0 without desk
extern _ACCOUNT CurAccount;
extern String LedgerFont;
extern LedgerColours LedgerColoursInUse;  // "LedgerColours": ten RGB colours by role
extern HWND hwndNotebook;
extern HWND hwndHelp;
extern HWND hwndReconcile;
extern HWND hwndFind;
extern HWND hwndYearArchives;
extern Thread ThreadRecsLoad;
extern Thread ThreadUpdates;
extern Thread ThreadIt;
extern Thread ThreadWaiting;
extern String ThreadItCommand;
extern std::atomic<short> bRecsLoading;
extern std::atomic<short> bLoadRequested;
extern std::atomic<short> bFolderAccess;
extern std::atomic<short> bCloseWhenIdle;
extern std::atomic<short> bEditPending;

// Sets every variable to its initial value (the main routine, and tests between books).
void BookStateReset();

// ---- The program ----
// The main routine: start, the main window, its message loop, end; the exit code.
int BookMain(int argc, char** argv);
void BookClassesRegister();
// Templates, menu and accelerators of the program's own module (id 3000).
void BookTemplatesRegister();

// ---- The main window ----
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
short FramePreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result);
void FrameCreate();
void FrameLayout();
void FrameThreadEnded(Thread ended, int exitCode);
short FrameCloseCheck();
void FramePositionSave();
void FrameShowFirstPage();
void FramePaint(HPS hps);
void FrameDestroy();
void FrameM_CloseClick();
void FrameM_FirstLineClick();
void FrameM_LastLineClick();
void FrameM_ImportOFXClick();
void FrameM_ImportQIFClick();
void FrameM_ExpandToggleClick();
void FrameM_ShowIDClick();
// Labels menu 3000 from the language module (mnemonics unique within each menu).
void FrameMenuLabel();

// The book's title as it stands in the task list, and the title lookups of the suite.
String BookTitle();

// Writes the main window's place and size as "Pos" of the account's ".settings" when the
// window is restored (neither minimized nor maximized).
void FramePosWrite();

// ---- Timer tick, balance panel, editor hand-off, Records menu, two rows ----
void FrameTimerTick();
void BalanceDraw();
// CurAccount read again from the card (the window thread's, as BalanceDraw does at its start).
void BookAccountReread();
void TransInvokeFromBook(short mode);
void RecordsSendToEdit();
void RecordsMenuInit();
void FrameM_CreateClick();
void FrameM_EditClick();
void FrameM_ExpandClick();

// ---- The worker and the commands that start it, reloads, sorting ----
void tThreadIt();
void FrameM_MonthClick(USHORT id);
void FrameM_FirstPageClick();
void FrameM_PreviousPageClick();
void FrameM_NextPageClick();
void FrameM_LastPageClick();
void FrameM_ForecastClick();
void FrameM_RangeBalanceClick();
void FrameM_RecalculateClick();
void FrameM_AdjustClick();
void FrameM_ReverseClick();
void FrameM_RefreshClick();
void FrameM_DomesticClick();
void FrameM_SortDateClick();
void FrameM_SortCodeClick();
void FrameM_SortDescriptionClick();
void FrameM_SortCategoryClick();
void FrameM_SortClassClick();
void FrameM_SortMemoClick();
void FrameM_SortBalanceClick();
void SortMenuInit();
void HeadingClick(USHORT id);

// ---- Transfer mark, flags, hiding, postdating ----
void FrameM_FlagClick(short flag, short includeHidden);
void LedgerRecordPostSet(std::int32_t hPost);
void FrameM_ClearXferClick();
void FrameM_SetFlagClick();
void FrameM_HideClick();
void FrameM_ShowClick();
void FrameM_PostdateClick();
void FrameM_ShredClick();
void FrameM_AttribsClick();
void FrameM_DateChangeClick();
void FrameM_TaxToggleClick();
void FrameM_DeletedToggleClick();
void FrameM_ClearedToggleClick();
void FrameM_VoidedToggleClick();
// Writes the four toggle states into the selected records: 0 done, 1 nothing done.
short LedgerAttribToggle();
void FrameM_ReCodeClick();
void FrameM_ReCatClick();
void FrameM_ReClassClick();
void FrameM_MemorizeClick();
void FrameM_ReMemClick();
void MemRecallRegister();
// Postdated transactions falling due: whether the due list holds any, and the run.
bool PostsDue();
void UpdatePosts();  // the template of the recall dialog (3038)
// The run's writes of an item; tests make one fail as a full disk would.
extern short (*PostsDueWrite)(short sFile, AInfo* info, ProfileCache cache, short card, _REC* rec, short link);
