// The editor's smaller commands: the statement imports and the Cancel command that waits
// for them, the calculator buttons, Settings, and the postdate boxes. Statement readers that
// are not installed are reported to the user instead of being run.
#include "platform/gui/core/Date.h"
#include "posting/Settings.h"
#include "posting/entry/Entry.h"
#include "posting/settings/SettingsData.h"
#include "store/ErrorLog.h"
#include "store/Posts.h"

// ---- Statement imports ----

namespace {

void StartImport(const std::function<void()>& reader) {
  EntryModuleData& m = Entry();
  if (!m.ThreadImport.IsNull()) return;  // one import at a time
  if (!reader) {
    EntryMessage(EntryText(1963), MB_OK | MB_INFORMATION, 0);
    return;
  }
  m.bImportStop = 0;  // a stop asked of an earlier import (its window kept open) is not this one's
  m.bSaveAfterImport = 0;
  m.ThreadImport = GuiCreateThread(reader, 0, &m.wTransMain);
}

}  // namespace

void Frame1M_ImportOFXClick() { StartImport(Entry().importOfx); }
void Frame1M_ImportQIFClick() { StartImport(Entry().importQif); }

// The window never waits for the import: it asks it to stop and closes when its end is
// reported.
void Frame1M_CancelClick() {
  EntryModuleData& m = Entry();
  if (!m.wTransMain.Handle()) return;
  if (!m.ThreadImport.IsNull()) {
    m.bImportStop = 1;
    return;
  }
  if (FirstTop() && EntryMessage(EntryText(216), MB_YESNO | MB_QUERY, 5016) != MBID_YES) return;
  RemoveAllLines();
  m.wTransMain.Unload();
}


void EntryThreadEnded(const Thread& thread) {
  EntryModuleData& m = Entry();
  if (thread.IsNull() || thread != m.ThreadImport) return;
  m.ThreadImport = Thread();
  const bool save = m.bSaveAfterImport != 0;
  m.bSaveAfterImport = 0;
  if (m.bImportStop) {
    m.bImportStop = 0;
    Frame1M_CancelClick();
  } else if (save) {
    Frame1M_SaveClick();
  }
}

// ---- Calculator and settings ----

// The field takes the value the calculator ends with. An empty text (the calculator program
// already open, or nothing calculated) leaves the amount the user typed as it was.
void CalculatorClick(USHORT field) {
  const String result = Entry().calculator(&Entry().wTransMain);
  if (!GuiStrTrim(result).IsEmpty()) SetFieldText(field, result);
}

// The notebook runs in a thread of its own and fills the editor's four lists again when it
// closes; one notebook at a time, so a second start while it runs does nothing.
bool StartSettings() {
  if (SettingsNotebookRunning() || SettingsFrameWindow() != 0) return false;
  SettingsEnsureStarted();
  Settings().settingsRunning = true;
  GuiCreateThread(tSettings, 0, GuiNullWindow());
  return true;
}

void SettingsClick() {
  if (SettingsNotebookRunning() || SettingsFrameWindow() != 0) return;
  EntryModuleData& m = Entry();
  m.TransFont = GuiGetFont(&m.wTransMain);
  for (USHORT id : {kNumber, kPayee, kCategory, kClass}) m.wTransMain.Control(id)->DeleteAll();
  StartSettings();
}

// ---- Postdating ----

namespace {

constexpr USHORT kPostName = 3046, kPostReplyTo = 3077, kPostFromEntry = 3078, kPostShared = 3079;

// Loads the postdated item dialog over the editor, writing its choice into the selected line.
HWND LoadPostDialog() {
  SettingsEnsureStarted();
  EntryModuleData& m = Entry();
  Settings().bPostShared = 0;
  if (!PostDialogLoad(&m.wTransMain)) return 0;
  const HWND dlg = PostDialogWindow();
  if (!dlg) return 0;
  GuiSetFont(PostDialog(), GuiGetFont(&m.wTransMain));
  WinSetDlgItemText(dlg, kPostReplyTo, "0");
  WinCheckButton(dlg, kPostFromEntry, 1);
  WinCheckButton(dlg, kPostShared, 0);
  return dlg;
}

void ShowPostDialog(HWND dlg) {
  PostDialogButtonRule();
  WinShowWindow(dlg, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, dlg);
}

}  // namespace

void Frame1CB_PostdateClick() {
  if (PostDialogWindow() != 0) return;
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  if (Check(kPostdate) == 1) {
    // Detached from the line only; the postdated item stays in the card.
    line->hPost = 0;
    RedrawList();
    SetCheck(kPostdate, 0);
    return;
  }
  _REC rec;
  CNGetLine(line, &rec);
  if (rec.sYear < GuiYear(GuiNow())) {
    EntryMessage(EntryText(157), MB_OK | MB_ERROR, 5010);
    return;
  }
  const HWND dlg = LoadPostDialog();
  if (!dlg) return;
  String name = GuiStrTrim(String(line->payee));
  if (line->hPost >= 1) {
    ProfileHandle cache;
    _POST post;
    post.hPost = line->hPost;
    short deleted = 0;
    if (PostRead(cache.cache(), Entry().hFolder, &post, &deleted) == 0 && !deleted) name = GuiStrTrim(post.szPost);
    cache.Close();
  }
  WinSetDlgItemText(dlg, kPostName, name.c_str());
  _WINDOW* list = PostDialog()->Control(kPostName);
  for (LONG i = 0; i < list->ItemCount(); ++i)
    if (GuiStrTrim(list->GetItemText(i)) == name) {
      PostDialogSelect(list->GetItemHandle(i));
      break;
    }
  ShowPostDialog(dlg);
}

void Frame1PB_EditPostClick() {
  if (const HWND open = PostDialogWindow()) {
    WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    return;
  }
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  ProfileHandle cache;
  _POST post;
  post.hPost = line->hPost;
  short deleted = 0;
  const short r = PostRead(cache.cache(), Entry().hFolder, &post, &deleted);
  cache.Close();
  if (r != 0) {
    errorlog("Frame1PB_EditPostClick : PostRead = " + GuiStr(r));
    EntryMessage(EntryText(177), MB_OK | MB_ERROR, 5009);
    return;
  }
  const HWND dlg = LoadPostDialog();
  if (!dlg) return;
  WinSetDlgItemText(dlg, kPostName, GuiStrTrim(post.szPost).c_str());
  PostDialogSelect(line->hPost);
  ShowPostDialog(dlg);
}
