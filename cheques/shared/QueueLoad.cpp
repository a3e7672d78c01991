#include "cheques/shared/QueueLoad.h"

#include <algorithm>
#include <cstdint>

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/QueueLine.h"
#include "shared/help/QueueHelpHook.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/RecordRead.h"

namespace {


void Raise(std::atomic<short>& width, const String& field) {
  const short n = static_cast<short>(std::min(field.Length(), 32767));
  if (n >= width) width = n;
}

// In front of the first line whose cheque number is greater; lines of equal numbers keep the
// order of loading.
void InsertSorted(_WINDOW* list, const String& line, std::int32_t cheque, std::int32_t handle) {
  SHORT at = LIT_END;
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i)
    if (QueueLineNumber(list->GetItemText(i)) > cheque) {
      at = i;
      break;
    }
  const SHORT index = list->InsertItem(line, at);
  if (index >= 0) list->SetItemHandle(index, handle);
}

// Reads one queued entry and deletes its key; false when its record cannot be read.
bool ReadQueued(HINI hub, AccountSet& set, const String& key, _REC* rec) {
  const ChequePrinterState& s = ChequeState();
  *rec = _REC();
  std::int32_t handle = 0;
  PrfGetStruct(hub, kChequeQueueApp, key, &handle, sizeof handle, 1);
  PrfDeleteKey(hub, kChequeQueueApp, key);
  rec->lhRec = handle;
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
  c.numberWidth = c.payeeWidth = c.amountWidth = 0;
  c.charWidth = 0;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) {
    errorlog("tLoadCheques : RecordOpenFile != 0");
    return;
  }
  _WINDOW* list = s.windows.main->Control(s.windows.ids.queued);
  const HWND listWindow = list->Handle();
  WinEnableWindowUpdate(listWindow, FALSE);
  for (const String& key : keys) {
    if (s.loaderStep) s.loaderStep();
    if (s.bClosePending) {
      // The entries not read yet go too: the book queues afresh on its next print.
      set.Close();
      PrfDeleteApp(hub.get(), kChequeQueueApp);
      WinEnableWindowUpdate(listWindow, TRUE);
      return;
    }
    _REC rec;
    if (!ReadQueued(hub.get(), set, key, &rec)) continue;
    _QUEUELINE fields;
    const String line = QueueLineOf(rec);
    QueueLineSplit(line, &fields);
    Raise(c.numberWidth, fields.szCheque);
    Raise(c.payeeWidth, fields.szPayee);
    Raise(c.amountWidth, fields.szAmount);
    InsertSorted(list, line, rec.lCheq, rec.lhRec);
  }
  set.Close();
  WinEnableWindowUpdate(listWindow, TRUE);
  if (list->ItemCount() > 0) s.windows.main->Control(s.windows.ids.print)->Enable();
}

void ChequeLoadStart() {
  ChequePrinterState& s = ChequeState();
  s.ThreadLoad = GuiCreateThread(tLoadCheques, 0, s.windows.main);
}
