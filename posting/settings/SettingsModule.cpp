// The module data of the postdated item dialog and the settings notebook, their start (the
// templates and the client class), the helpers they share, and the rewriting of the
// transactions that refer to a code, class or postdated item.
#include <mutex>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/gui/window/guikit.h"
#include "platform/prf/Prf.h"
#include "posting/Posting.h"
#include "posting/entry/Entry.h"
#include "posting/settings/SettingsData.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

namespace {

// Lets the registration run once however many openers ask for it; a second thread waits until the
// first has finished.
std::once_flag g_started;

void Register() {
  const HMODULE module = WinModuleHandle(kPostingLibraryName);
  GuiRegisterSpinButton();
  GuiRegisterContainer();
  GuiRegisterPicButton();
  SettingsRegisterPost(module);
  SettingsRegisterFrame(module);
  SettingsRegisterPages(module);
}

// The initialiser makes the call while the program's statics are set up, so no caller has to.
const bool g_recorded = GuiRecordDLL(SettingsStart);

}  // namespace

// Built on the first call, so it is ready even during static initialisation. Only the building is
// guarded by the language: apart from the atomic settingsRunning, the fields have no protection
// between threads.
SettingsModuleData& Settings() {
  static SettingsModuleData m;
  return m;
}

void SettingsStart() { std::call_once(g_started, Register); }
// Not the editor's start: it resets the module data the windows share (the card and
// account of an open editor among them).
void SettingsEnsureStarted() { SettingsStart(); }
HMODULE SettingsModuleHandle() { return WinModuleHandle(kPostingLibraryName); }

String SText(std::int32_t n) { return StrFromTable(n); }

void SettingsHelp(ULONG panel) {
  if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

// A helpId of 0 leaves the Help button out.
ULONG SettingsMessage(const String& text, ULONG style, ULONG helpId) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", helpId,
                       style | MB_MOVEABLE | (helpId != 0 ? MB_HELP : 0));
}

String ItemString(HWND dlg, USHORT id) { return String(WinQueryWindowString(WinWindowFromID(dlg, id))); }

// Each round takes one lead byte and then its continuation bytes (10xxxxxx). "éàüx" gives its
// first three letters, six bytes; a shorter text comes back whole.
String First3(const String& text) {
  const std::string s = text.str();
  std::size_t n = 0;
  for (int chars = 0; n < s.size() && chars < 3; ++chars) {
    ++n;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  }
  return String(s.substr(0, n));
}

// These return references into the editor's own data: an assignment such as SetFolder() = card
// changes what an open editor sees too.
short& SetFolder() { return Entry().hFolder; }
short& SetAccount() { return Entry().hAccount; }
HWND& SetHelp() { return Entry().hwndHelp; }
String& SetFont() { return Entry().TransFont; }
short& ChequesByCard() { return Entry().bChequesByCard; }
_WINDOW* EditorObject() { return &Entry().wTransMain; }
HWND EditorWindow() { return EntryDlg(); }

bool EditorSelectedLine(short* year, short* month, short* day) {
  // The selection is asked for only when an editor is open. On false the three outputs are left as
  // they were.
  _ENTRYLINE* line = EntryDlg() ? FirstSelected() : nullptr;
  if (!line) return false;
  _REC rec;
  CNGetLine(line, &rec);
  *year = rec.sYear;
  *month = rec.sMonth;
  *day = rec.sDay;
  return true;
}

void EditorSetLinePost(std::int32_t hPost) {
  if (_ENTRYLINE* line = EntryDlg() ? FirstSelected() : nullptr) {
    // Set before the redraw, so that the list is drawn with the new item. Without an editor or a
    // selected line nothing happens.
    line->hPost = hPost;
    RedrawList();
  }
}

// Turns the box on itself, while EditorPostdateButtonFollowsBox only reads the box and sets the
// button to match.
void EditorPostdateSet() {
  if (!EntryDlg()) return;
  SetCheck(kPostdate, 1);
  EnableItem(kEditPost, true);
}

void EditorPostdateButtonFollowsBox() {
  if (EntryDlg()) EnableItem(kEditPost, Check(kPostdate) != 0);
}

// Uses the editor's controls without testing for an open editor, so the caller must know that
// there is one.
void EditorRefillLists() {
  EntryModuleData& e = Entry();
  _WINDOW& w = e.wTransMain;
  CodesReadList(w.Control(kNumber), 0);
  if (e.bEditMode == 0) {
    // The next free cheque number goes in at the top, above the codes; handle 0 marks it as no
    // code.
    const SHORT i = w.Control(kNumber)->InsertItem(GuiStr(ChequeFindNext()), 0);
    if (i >= 0) w.Control(kNumber)->SetItemHandle(i, 0);
  }
  MemorizedReadList(w.Control(kPayee), 0, 0);
  ClassesReadList(w.Control(kClass), 0);
  _WINDOW* cats = w.Control(kCategory);
  cats->DeleteAll();
  ProfileHandle cache;
  _CATEGORY cat;
  short deleted = 0, started = 0;
  String keys;
  // deleted, started and keys carry the walk from one call to the next and must not be reset
  // inside the loop. Any result but 0 ends it.
  while (CategoriesList(cache.cache(), e.hFolder, &cat, 1, &deleted, &started, &keys) == 0) {
    if (deleted) continue;
    // The list is sorted, so the handle must go to the index InsertItem returns; a negative index
    // means that nothing was inserted.
    const SHORT i = cats->InsertItem(cat.szCat + String(cat.sCatType == 1 ? " +" : " -"), LIT_SORTASCENDING);
    if (i >= 0) cats->SetItemHandle(i, cat.hCat);
  }
  cache.Close();
  // Accounts share the category list, so this has to come after DeleteAll.
  AccountsReadList(cats, e.hFolder, 1);
}

short& SettingsLedgerReload() { return Settings().bLedgerReload; }
