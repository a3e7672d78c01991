// The Print Cheques dialog: Print starts the cheque print thread, or in test mode the test
// print, Printer setup chooses the printer, Cancel stops a running thread (through the
// print-stop flag) or ends the dialog. The main window ends it when the thread has ended.
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/ChequeDialogs.h"
#include "common/WinPos.h"
#include "print/Print.h"
#include "store/LanguageText.h"

namespace {

const DLGTEMPLATE kTemplate = {
    kPrintTemplate, nullptr, "Print cheques...", 0, 0, 200, 64, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "8.Helv",
    {
        {WC_STATIC, kPrintGroup, "", 4, 24, 192, 36, SS_GROUPBOX},
        {WC_STATIC, kPrintProgress, "", 8, 36, 184, 10, SS_TEXT | DT_CENTER},
        {WC_BUTTON, kPrintPrint, "~Print", 4, 4, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kPrintSetup, "Printer ~setup", 64, 4, 72, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 140, 4, 56, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

void PrintCreate() { PrintChequesCreate(PrintChequesDialog(), kPrintProgress, kPrintPrint, kPrintSetup); }

void PrintClickHere() {
  ChequePrinterState& s = ChequeState();
  s.printStop = 0;
  // In test mode Print starts the test print alone: a second press while it runs does
  // nothing, never a run of the queued cheques.
  if (Cheques().bTestDesign) {
    if (!s.ThreadTest) s.ThreadTest = GuiCreateThread(tPrintTestDesign, 0, &ChequesWindow());
    return;
  }
  if (s.ThreadPrint) return;
  QueueMarksClear();  // a new run prints the whole queue again
  s.ThreadPrint = GuiCreateThread(tPrintCheques, 0, &ChequesWindow());
}

void CancelClick() { PrintChequesCancelClick(PrintChequesDialog()); }

MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: PrintCreate(); return 0;
    case WM_ACTIVATE:
      if (SHORT1FROMMP(mp1) && Designer().Handle())
        WinSetWindowPos(Designer().Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kPrintPrint: PrintClickHere(); break;
        case kPrintSetup: Print_SetPrinter(); break;
        case DID_CANCEL: CancelClick(); break;
        default: break;
      }
      return 0;
    case WM_CLOSE: CancelClick(); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

_WINDOW& PrintChequesDialog() {
  static _WINDOW window;
  return window;
}

void PrintChequesRegister() { WinRegisterDlgTemplate(0, kTemplate); }

void PrintChequesRun(_WINDOW* owner) {
  _WINDOW& d = PrintChequesDialog();
  d.Set(nullptr, kPrintTemplate, "Dialog", DLG_PrintProc);
  if (!d.Load(owner)) return;
  if (owner != &ChequesWindow()) WinCentreOn(owner->Handle(), d.Handle());
  ChequeState().windows.printDialog = &d;
  d.Process();
  ChequeState().windows.printDialog = nullptr;
  d.Unload();
}
