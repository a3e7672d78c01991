/*
 * Fills the queued-cheques list from the stored queue and later removes stored entries.
 * ChequeLoadStart runs tLoadCheques on a thread, which reads each key's record through ReadQueued,
 * places its line with InsertSorted and raises the shared column widths that the list's drawing
 * uses. The item handle set here ties a line to its stored key, which QueueEntryForget and
 * QueueLinesPrinted delete by that handle.
 */
#include "cheques/shared/QueueLoad.h"

#include <algorithm>
#include <cstdint>

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/QueueLine.h"
#include "shared/help/QueueHelpHook.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"

namespace {

constexpr std::int32_t kTextUnreadable = 9722;

// Widths count characters and only grow; the cap at 32767 keeps the cast to short in range.
void Raise(std::atomic<short>& width, const String& field) {
  const short n = static_cast<short>(std::min(field.Length(), 32767));
  if (n >= width) width = n;
}

// In front of the first line whose cheque number is greater; lines of equal numbers keep the
// order of loading.
void InsertSorted(_WINDOW* list, const String& line, std::int32_t cheque, std::int32_t handle) {
  // LIT_END stands when no listed number is greater: with 101 and 103 listed, 102 goes in at index
  // 1 and a second 103 at the end.
  SHORT at = LIT_END;
  for (SHORT i = 0, n = list->ItemCount(); i < n; ++i)
    if (QueueLineNumber(list->GetItemText(i)) > cheque) {
      at = i;
      break;
    }
  const SHORT index = list->InsertItem(line, at);
  if (index >= 0) list->SetItemHandle(index, handle);
}

// Reads one queued entry, which stays stored; false when its record cannot be read. handle:
// the record's, or the key's number when the entry holds none.
bool ReadQueued(HINI hub, AccountSet& set, const String& key, _REC* rec, std::int32_t* handle) {
  const ChequePrinterState& s = ChequeState();
  *rec = _REC();
  *handle = 0;
  // When the stored value gives no positive handle, the key's own number is used instead, so the
  // unreadable line can still be matched to its entry for removal.
  if (PrfGetStruct(hub, kChequeQueueApp, key, handle, sizeof *handle, 1) != 0 || *handle <= 0) {
    *handle = static_cast<std::int32_t>(GuiVal(key).ToInt64());
    return false;
  }
  rec->lhRec = *handle;
  rec->hAccount = s.hAccount;
  return RecordRead(set.file(), set.info(), s.hFolder, rec) == 0;
}

}  // namespace

void tLoadCheques() {
  ChequePrinterState& s = ChequeState();
  ProfileHandle hub(kSharedProfile);
  const std::vector<String> keys = PrfKeyNames(hub.get(), kChequeQueueApp);
  if (keys.empty()) return;
  QueueHelpHook hook;
  QueueColumns& c = s.columns;
  // Raise never lowers a width, so the old ones are cleared before loading.
  c.numberWidth = c.payeeWidth = c.amountWidth = 0;
  c.charWidth = 0;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) {
    errorlog("tLoadCheques : RecordOpenFile != 0");
    return;
  }
  _WINDOW* list = s.windows.main->Control(s.windows.ids.queued);
  const HWND listWindow = list->Handle();
  // Updating is off while lines go in; both the full loop and the break on a close reach the call
  // that turns it on again.
  WinEnableWindowUpdate(listWindow, FALSE);
  // Kept aside until the loop ends, so that these lines, which carry no cheque number, stay out of
  // the sorted part.
  std::vector<std::int32_t> unreadable;
  for (const String& key : keys) {
    if (s.loaderStep) s.loaderStep();
    // A close stops the loading; the entries not read stay queued for the next start.
    if (s.bClosePending) break;
    _REC rec;
    std::int32_t handle = 0;
    if (!ReadQueued(hub.get(), set, key, &rec, &handle)) {
      errorlog(String("tLoadCheques : queued cheque not readable, key ") + key);
      unreadable.push_back(handle);
      continue;
    }
    _QUEUELINE fields;
    const String line = QueueLineOf(rec);
    QueueLineSplit(line, &fields);
    Raise(c.numberWidth, fields.szCheque);
    Raise(c.payeeWidth, fields.szPayee);
    Raise(c.amountWidth, fields.szAmount);
    InsertSorted(list, line, rec.lCheq, rec.lhRec);
  }
  for (const std::int32_t handle : unreadable) {
    const SHORT at = list->InsertItem(QueueLineUnreadable(StrFromTable(kTextUnreadable)), LIT_END);
    if (at >= 0) list->SetItemHandle(at, handle);
  }
  set.Close();
  WinEnableWindowUpdate(listWindow, TRUE);
  if (list->ItemCount() > 0) s.windows.main->Control(s.windows.ids.print)->Enable();
}

void QueueEntryForget(std::int32_t handle) {
  ProfileHandle hub(kSharedProfile);
  PrfDeleteKey(hub.get(), kChequeQueueApp, GuiStr(handle));
}

bool QueueLineUnreadableAt(_WINDOW& list, SHORT at) {
  _QUEUELINE q;
  QueueLineSplit(list.GetItemText(at), &q);
  return QueueLineIsUnreadable(q);
}

void QueueLinesPrinted(const std::vector<SHORT>& lines) {
  const ChequeWindows& w = ChequeState().windows;
  _WINDOW* list = w.main ? w.main->Control(w.ids.queued) : nullptr;
  if (!list) return;
  ProfileHandle hub(kSharedProfile);
  for (const SHORT at : lines) {
    _QUEUELINE q;
    // Only the mark changes: the line is split and joined again so that its other fields stay as
    // listed.
    QueueLineSplit(list->GetItemText(at), &q);
    q.sPrinted = 1;
    list->SetItemText(at, QueueLineJoin(q));
    PrfDeleteKey(hub.get(), kChequeQueueApp, GuiStr(list->GetItemHandle(at)));
  }
}

void ChequeLoadStart() {
  ChequePrinterState& s = ChequeState();
  s.ThreadLoad = GuiCreateThread(tLoadCheques, 0, s.windows.main);
}
