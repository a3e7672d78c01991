#pragma once
// The transaction library's postdated item dialog and transaction settings notebook: what
// the book, the reminders calendar, the desk and the editor call to open them, and the
// notebook's page helpers. The windows' code lives in posting/settings/.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"
#include "store/Messages.h"
#include "store/TransactionRecord.h"

class _WINDOW;
struct RECORDCORE;

// Registers the dialog templates and the notebook's client class (the entry points make
// sure of it themselves).
void SettingsStart();

// ---- Postdated item dialog ----
// Opens the dialog modelessly for a transaction of the book (the card's set-ups) or an event
// of the calendar (the shared set-ups of folder 1000). 0 created; 1 it was open already and
// is only brought forward. The choice comes back as UM_POSTDATE_SET (set-up handle, 0) to
// replyTo.
int PostFromBook(short card, short year, short month, short day, const String& name, _WINDOW* owner,
                 const String& font, std::int32_t replyTo, std::int32_t helpInstance);
int PostFromCalendar(short year, short month, short day, const std::int32_t* linked, const String& name,
                     _WINDOW* owner, const String& font, std::int32_t replyTo, std::int32_t helpInstance);
void DLG_PostSetOptions();
void DLG_PostShowSetup();
HWND PostDialogWindow();  // 0 while none is open
_WINDOW* PostDialog();    // the dialog's window object (for the editor's own opening)

// ---- Transaction settings notebook ----
void ExternalTransSettings(short card, short account, const String& font, std::int32_t helpInstance);
void tSettings();
void FSetNotebookCreate(short newStyle);
void FSetNotebookPageCreate(HWND page, const String& tabText);
void FSetNotebookPageSel(HWND page);
bool SettingsNotebookRunning();  // from the start of an opening to the end of its thread
HWND SettingsFrameWindow();  // 0 while the notebook is not open in this process
// The page windows while the notebook is open (0 otherwise): 0 lists, 1 cheques, 2 fees.
HWND SettingsPage(int page);
HWND SettingsNotebook();
// The memorized-splits question of the entry window while it is open (0 otherwise), and
// its hidden field that holds the handle of the memorized transaction it asks about.
HWND MemSplitsQuestion();
inline constexpr USHORT kMemSplitsHandleField = 3132;
// Set by a page whose change the account's book must show; read and cleared at the end.
short& SettingsLedgerReload();

// The sort of the list page's tree: -1, 0, 1 by the records' texts, byte by byte (the
// third argument is not used).
SHORT DLG_Set1CNSort(RECORDCORE* first, RECORDCORE* second, void* unused);

