/*
 * Holds the one state object of the process and the main window's handlers that work on it.
 * ChequeStateStart has to run before the handlers, which find their controls through the window
 * and ids it stores. The three thread handles govern closing: while one of them is set, CloseQuery
 * only notes the request in bClosePending. ThreadEnded empties the handles and ends the program
 * once the last is gone and a close is pending.
 */
#include "cheques/shared/ChequePrinter.h"

#include "cheques/shared/QueueLoad.h"

#include "print/Print.h"
#include "shared/help/HelpHook.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextNoDesign = 832;

_WINDOW* Main() { return ChequeState().windows.main; }
_WINDOW* Item(USHORT id) { return Main() ? Main()->Control(id) : nullptr; }
// Does nothing for id 0, which stands for a button the printer does not have, or while the main
// window is not set.
void EnableItem(USHORT id, bool on) {
  if (_WINDOW* w = Item(id); w && id != 0) w->Enable(on);
}

}  // namespace

ChequePrinterState& ChequeState() {
  static ChequePrinterState state;
  return state;
}

// The fields are set one by one because the atomics make the state non-assignable. The main window
// and the ids are kept; only the dialog pointer is dropped.
void ChequeStateReset() {
  ChequePrinterState& s = ChequeState();
  const ChequeWindows windows = s.windows;
  s.hFolder = s.hAccount = 0;
  s.lastDesign = 0;
  s.started = false;
  s.national = ChequeNational{};
  s.hwndHelp = 0;
  s.ThreadLoad = s.ThreadPrint = s.ThreadTest = Thread();
  s.bClosePending = 0;
  s.printStop = 0;
  s.columns.numberWidth = s.columns.payeeWidth = s.columns.amountWidth = 0;
  s.columns.charWidth = 0;
  s.windows = windows;
  s.windows.printDialog = nullptr;
  s.loaderStep = nullptr;
}

void ChequeStateStart(_WINDOW& main, const ChequeMainIds& ids) {
  ChequeStateReset();
  ChequeState().windows = {.main = &main, .ids = ids};
}

// An address id of 0, or a button without a window yet, counts as not pressed, so the list is then
// taken to show designs.
bool AddressShown() {
  const USHORT id = ChequeState().windows.ids.address;
  _WINDOW* button = id ? Item(id) : nullptr;
  return button && button->Handle() && button->GetProperty(kPropPressed) != 0;
}

void QueueSelect() {
  const ChequeWindows& w = ChequeState().windows;
  const bool selected = Item(w.ids.queued)->Selection() >= 0;
  if (selected) {
    EnableItem(w.ids.create, true);
    EnableItem(w.ids.remove, true);
    return;
  }
  EnableItem(w.ids.remove, false);
  // In the design state Create does not depend on a queued cheque, so it is left as it was.
  if (AddressShown()) EnableItem(w.ids.create, false);
}

void QueueRemoveClick() {
  // The user's Remove is the one way besides a finished print that a cheque leaves the queue.
  const ChequeWindows& w = ChequeState().windows;
  _WINDOW* list = Item(w.ids.queued);
  const SHORT at = list->Selection();
  if (at < 0) return;
  // The entry is forgotten first, because its handle can be read only while the line is still in
  // the list.
  QueueEntryForget(list->GetItemHandle(at));
  list->DeleteItem(at);
  // No line stays selected: the list would otherwise move the selection to the next line,
  // and a second Remove would take a cheque the user never chose.
  list->DeselectAll();
  EnableItem(w.ids.remove, false);
  if (list->ItemCount() > 0) return;
  EnableItem(w.ids.print, false);
  if (AddressShown()) EnableItem(w.ids.create, false);
}

short CloseQuery() {
  ChequePrinterState& s = ChequeState();
  if (s.ThreadPrint || s.ThreadTest || s.ThreadLoad) {
    s.bClosePending = 1;
    return 0;
  }
  Print_ClosePrinter();
  return 1;
}

void CloseClick() {
  if (CloseQuery()) GuiExitApp(0);
}

void ThreadEnded(Thread ended) {
  ChequePrinterState& s = ChequeState();
  const auto dismissPrintDialog = [&s] {
    if (s.windows.printDialog && s.windows.printDialog->Handle()) s.windows.printDialog->Dismiss(1);
  };
  // The null check matters: an empty handle would equal an unused ThreadTest and be taken for the
  // end of a test print.
  if (!ended.IsNull() && ended == s.ThreadTest) {
    s.ThreadTest = Thread();
    dismissPrintDialog();
  } else if (!ended.IsNull() && ended == s.ThreadLoad) {
    s.ThreadLoad = Thread();
  } else if (!ended.IsNull() && ended == s.ThreadPrint) {
    s.ThreadPrint = Thread();
    dismissPrintDialog();
  }
  // With a close pending while loader and print both run, the loader's end still finds ThreadPrint
  // set and does nothing more; the print's end then exits.
  if (!s.ThreadLoad && !s.ThreadPrint && !s.ThreadTest && s.bClosePending) GuiExitApp(0);
}

void PrintClick(USHORT designs, const std::function<void()>& runDialog) {
  if (Item(designs)->Selection() < 0) {
    // Owned by the main window, so that the box stands above it wherever the focus was.
    WinMessageBox(HWND_DESKTOP, Main() ? Main()->Handle() : WinQueryFocus(HWND_DESKTOP),
                  StrFromTable(kTextNoDesign).c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  if (runDialog) runDialog();
}

void HelpRelease() {
  ChequePrinterState& s = ChequeState();
  // The hook is installed only after the instance was created, so a zero handle means there is
  // neither to undo, and a second call is harmless.
  if (s.hwndHelp == 0) return;
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  WinDestroyHelpInstance(s.hwndHelp);
  s.hwndHelp = 0;
  hwndHelpInstance = 0;
}
