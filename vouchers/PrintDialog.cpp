// The Print Cheques dialog: Print starts the thread the print mode names (the queued cheques,
// the test pattern or the test cheque), Printer setup chooses the printer, Cancel stops a
// running thread (the print-stop flag) or ends the dialog. The main window ends it when the
// thread has ended.
#include "cheques/shared/ChequeDialogs.h"
#include "common/WinPos.h"
#include "reports/PrintHandlers.h"
#include "store/LanguageText.h"
#include "vouchers/PrintCheques.h"

namespace {

const DLGTEMPLATE kTemplate = {
    kPrintTemplate, nullptr, "Print cheques...", 0, 0, 200, 64, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "8.Helv",
    {
        {WC_STATIC, kPrintGroup, "", 4, 24, 192, 36, SS_GROUPBOX},
        {WC_STATIC, kPrintStatus, "...", 8, 36, 184, 10, SS_TEXT | DT_CENTER},
        {WC_BUTTON, kPrintPrint, "~Print", 4, 4, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kPrintSetup, "Printer ~setup...", 64, 4, 72, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 140, 4, 56, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

void PrintCreate() { PrintChequesCreate(PrintChequesDialog(), kPrintStatus, kPrintPrint, kPrintSetup); }

void PrintClickHere() {
  ChequePrinterState& s = ChequeState();
  s.printStop = 0;
  const short mode = Vouchers().PrintMode;
  if (mode != kPrintQueued) {
    if (!s.ThreadTest)
      s.ThreadTest = GuiCreateThread(mode == kPrintPattern ? tPrintTestPattern : tPrintTestDesign, 0, &VouchersWindow());
    return;
  }
  if (s.ThreadPrint) return;
  QueueMarksClear();  // a new run prints the whole queue again
  s.ThreadPrint = GuiCreateThread(tPrintCheques, 0, &VouchersWindow());
}

void CancelClick() { PrintChequesCancelClick(PrintChequesDialog()); }

MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: PrintCreate(); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kPrintPrint: PrintClickHere(); break;
        case kPrintSetup: PrintSetupClick(); break;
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

void PrintChequesRun(_WINDOW* owner, PrintModeKind mode) {
  _WINDOW& d = PrintChequesDialog();
  d.Set(nullptr, kPrintTemplate, "Dialog", DLG_PrintProc);
  Vouchers().PrintMode = mode;
  if (d.Load(owner)) {
    if (owner != &VouchersWindow()) WinCentreOn(owner->Handle(), d.Handle());
    ChequeState().windows.printDialog = &d;
    d.Process();
    ChequeState().windows.printDialog = nullptr;
    d.Unload();
  }
  Vouchers().PrintMode = kPrintQueued;
}
