// The editor's smaller commands: the statement imports and the Cancel command that waits
// for them, the calculator buttons, Settings, and the postdate boxes. Windows of other parts
// of the suite that are not installed are reported to the user instead of being opened.
#include "platform/gui/core/Date.h"
#include "posting/entry/Entry.h"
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
  while (_ENTRYLINE* line = FirstTop()) RemoveLine(line);
  m.wTransMain.Unload();
}


void EntryThreadEnded(const Thread& thread) {
  EntryModuleData& m = Entry();
  if (thread.IsNull() || thread != m.ThreadImport) return;
  m.ThreadImport = Thread();
  if (m.bImportStop) {
    m.bImportStop = 0;
    Frame1M_CancelClick();
  }
}

// ---- Calculator and settings ----

// The field takes the value the calculator ends with. An empty text (the calculator program
// already open, or nothing calculated) leaves the amount the user typed as it was.
void CalculatorClick(USHORT field) {
  const String result = Entry().calculator(&Entry().wTransMain);
  if (!GuiStrTrim(result).IsEmpty()) SetFieldText(field, result);
}

void SettingsClick() { EntryMessage(EntryText(1962), MB_OK | MB_INFORMATION, 0); }

// ---- Postdating ----

void Frame1CB_PostdateClick() {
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
  CNGetData(LineId(line), &rec);
  if (rec.sYear < GuiYear(GuiNow())) {
    EntryMessage(EntryText(157), MB_OK | MB_ERROR, 5010);
    return;
  }
  EntryMessage(EntryText(1964), MB_OK | MB_INFORMATION, 0);
}

void Frame1PB_EditPostClick() {
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  ProfileCache cache = 0;
  _POST post;
  post.hPost = line->hPost;
  short deleted = 0;
  const short r = PostRead(&cache, Entry().hFolder, &post, &deleted);
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  if (r != 0) {
    errorlog("Frame1PB_EditPostClick : PostRead = " + GuiStr(r));
    EntryMessage(EntryText(177), MB_OK | MB_ERROR, 5009);
    return;
  }
  EntryMessage(EntryText(1964), MB_OK | MB_INFORMATION, 0);
}
