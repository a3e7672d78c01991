#pragma once
// What the postdated item dialog, the settings notebook and its pages share: their template
// ids, the module data that is theirs alone (the card, account, font, help instance and
// cheque numbering flag are the editor's, one copy per process), and small helpers.
#include <atomic>
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "posting/Settings.h"
#include "store/Frame.h"

inline constexpr USHORT kPostTemplate = 3044;
inline constexpr USHORT kFSetTemplate = 3101;
inline constexpr USHORT kListPageTemplate = 3088;
inline constexpr USHORT kChequePageTemplate = 3102;
inline constexpr USHORT kFeesPageTemplate = 3110;
inline constexpr const char* kFSetClass = "qdposting_FSet";
inline constexpr USHORT kHelpButton = 3076;
inline constexpr USHORT kNotebookId = 100;
// Fixed entries of the fees list (the two lines above the codes).
inline constexpr std::int32_t kFeeEntryAll = 1000, kFeeEntryFirst = 1001;
// The shared set-ups of the reminders calendar.
inline constexpr short kSharedPostsFolder = 1000;

struct SettingsModuleData {
  // The postdated item dialog.
  _WINDOW DLG_Post;
  short sPostYear = 0, sPostMonth = 0, sPostDay = 0;
  String szPostName;
  short bPostShared = 0;   // set by the calendar's opener only while the dialog is created
  bool postShown = false;  // the name field's changes count once the opener has shown it
  bool postHook = false;
  // The notebook.
  _WINDOW FSet, DLG_Set1, DLG_Set2, DLG_Set4;
  HWND hwndNotebook = 0;
  short bLedgerReload = 0;
  std::atomic<bool> settingsRunning{false};  // read by the thread that opened it
};
SettingsModuleData& Settings();

void SettingsEnsureStarted();
HMODULE SettingsModuleHandle();
void SettingsRegisterPages(HMODULE module);  // the three page templates
void SettingsRegisterPost(HMODULE module);   // the postdated item dialog
void SettingsRegisterFrame(HMODULE module);  // the notebook frame and its client class

String SText(std::int32_t n);  // a numbered text of the language module
// A message box titled "Quondar", owned by the window that has the focus, movable.
ULONG SettingsMessage(const String& text, ULONG style, ULONG helpId);
void SettingsHelp(ULONG panel);  // to the editor's help instance, when one is known
String ItemString(HWND dlg, USHORT id);
// The first three characters of a text (never cutting a UTF-8 sequence).
String First3(const String& text);

// Page procedures.
MRESULT DLG_Set1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DLG_Set2Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DLG_Set4Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void DLG_Set1Fill(HWND page);            // the list page's Refresh
void DLG_Set2ShowNext(HWND page, short byCard);  // a click on a picture button
void DLG_Set4Prepare(HWND page);         // the fees page brought up

// The postdated item dialog, for its openers.
bool PostDialogLoad(_WINDOW* owner);
void PostDialogButtonRule();
void PostDialogSelect(std::int32_t handle);

// ---- What the windows use of the editor's side (one copy per process) ----
short& SetFolder();        // hFolder: the card served
short& SetAccount();       // hAccount
HWND& SetHelp();           // hwndHelp
String& SetFont();         // TransFont
short& ChequesByCard();    // bChequesByCard
_WINDOW* EditorObject();   // wTransMain
HWND EditorWindow();       // 0 when no editor is open in this process
// The editor's first selected line: its date and number; false when there is none.
bool EditorSelectedLine(short* year, short* month, short* day);
void EditorSetLinePost(std::int32_t hPost);     // the selected line's postdated item, redrawn
void EditorPostdateSet();                       // "~Postdate..." on, its change button enabled
void EditorPostdateButtonFollowsBox();          // the change button as the box says
void EditorRefillLists();                       // codes, memorized, classes, categories
