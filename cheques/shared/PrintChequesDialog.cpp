/*
 * Runs the modal Print Cheques dialog and starts the worker threads behind it.
 * PrintChequesDialogRun loads the window and publishes it in the shared state, the print button's
 * handler comes from the printer's own parts, and PrintChequesStart creates the thread. The dialog
 * then stays open until ThreadEnded dismisses it, or until Cancel does so while no print or test
 * thread runs.
 */
#include "cheques/shared/PrintChequesDialog.h"

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextTitle = 459, kTextPrint = 377, kTextSetup = 342, kTextCancel = 52;

void PrintChequesCreate(const PrintChequesIds& ids) {
  _WINDOW& d = PrintChequesDialog();
  _WINDOW* main = ChequeState().windows.main;
  WinCentreOn(main ? main->Handle() : 0, d.Handle());
  Print_ShowSelectedPrinter(d.Handle(), ids.group, ids.status);
  d.SetText(StrFromTable(kTextTitle) + "...");
  String used("");
  d[ids.print].SetText(TildeIt(kTextPrint, &used));
  d[ids.setup].SetText(TildeIt(kTextSetup, &used));
  d[DID_CANCEL].SetText(TildeIt(kTextCancel, &used));
  if (main) GuiSetFont(&d, GuiGetFont(main));
}

void CancelClick() {
  ChequePrinterState& s = ChequeState();
  // The loader is not asked about here, because it does not belong to this dialog and may go on
  // after it closes.
  if (s.ThreadTest || s.ThreadPrint) {
    s.printStop = 1;  // the thread stops at its next check; its end closes the dialog
    return;
  }
  PrintChequesDialog().Dismiss(0);
}

}  // namespace

// The buttons take y 4 to 18 and the group box 24 to 60, so the status line at 36 to 46 lies
// inside the box.
DLGTEMPLATE PrintChequesTemplate(const PrintChequesParts& p) {
  const PrintChequesIds& i = p.ids;
  return {
      i.dialogTemplate, nullptr, "Print cheques...", 0, 0, 200, 64, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      "8.Helv",
      {
          {WC_STATIC, i.group, "", 4, 24, 192, 36, SS_GROUPBOX},
          {WC_STATIC, i.status, p.statusText, 8, 36, 184, 10, SS_TEXT | DT_CENTER},
          {WC_BUTTON, i.print, "~Print", 4, 4, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
          {WC_BUTTON, i.setup, p.setupText, 64, 4, 72, 14, BS_PUSHBUTTON | WS_TABSTOP},
          {WC_BUTTON, DID_CANCEL, "~Cancel", 140, 4, 56, 14, BS_PUSHBUTTON | WS_TABSTOP},
      }};
}

MRESULT PrintChequesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const PrintChequesParts& parts) {
  switch (msg) {
    case GUI_CREATE: PrintChequesCreate(parts.ids); return 0;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      if (id == parts.ids.print) parts.printClick();
      else if (id == parts.ids.setup) {
        parts.setupClick();
        Print_ShowSelectedPrinter(hwnd, parts.ids.group, parts.ids.status);  // the setup may have chosen another
      }
      else if (id == DID_CANCEL) CancelClick();
      return 0;
    }
    // Closing the window takes the same way as Cancel; otherwise the dialog could vanish while its
    // thread is still printing.
    case WM_CLOSE: CancelClick(); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

_WINDOW& PrintChequesDialog() {
  static _WINDOW window;
  return window;
}

void PrintChequesDialogRun(_WINDOW* owner, USHORT templateId, PFNWP proc) {
  _WINDOW& d = PrintChequesDialog();
  d.Set(nullptr, templateId, "Dialog", proc);
  if (!d.Load(owner)) return;
  ChequePrinterState& s = ChequeState();
  // PrintChequesCreate centres the dialog on the main window, so another owner needs a second
  // centring. The owner has to be an existing window here.
  if (owner != s.windows.main) WinCentreOn(owner->Handle(), d.Handle());
  // The pointer is set only while the dialog runs, so ThreadEnded cannot dismiss one that has
  // finished.
  s.windows.printDialog = &d;
  d.Process();
  s.windows.printDialog = nullptr;
  d.Unload();
}

void PrintChequesStart(void (*thread)(), bool test) {
  ChequePrinterState& s = ChequeState();
  s.printStop = 0;
  // In test mode Print starts the test print alone: a second press while it runs does
  // nothing, never a run of the queued cheques.
  if (test) {
    // The handle doubles as the running mark: it stays set until ThreadEnded clears it, and only
    // then can another test start.
    if (!s.ThreadTest) s.ThreadTest = GuiCreateThread(thread, 0, s.windows.main);
    return;
  }
  if (s.ThreadPrint) return;
  // The marks are cleared before the thread exists, so the new run cannot meet those of the last
  // one. The check above keeps a second press from clearing them during a run.
  QueueMarksClear();  // a new run prints the whole queue again
  s.ThreadPrint = GuiCreateThread(thread, 0, s.windows.main);
}
