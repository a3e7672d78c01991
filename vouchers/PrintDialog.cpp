// The Print Cheques dialog: Print starts the thread the print mode names (the queued cheques,
// the test pattern or the test cheque), Printer setup chooses the printer, Cancel stops a
// running thread (the print-stop flag) or ends the dialog. The main window ends it when the
// thread has ended.
#include "cheques/shared/ChequeDialogs.h"
#include "cheques/shared/DialogParts.h"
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

void PrintCreate(HWND) { PrintChequesCreate(PrintChequesDialog(), kPrintStatus, kPrintPrint, kPrintSetup); }

void PrintClickHere() {
  const short mode = Vouchers().PrintMode;
  if (mode == kPrintQueued) PrintChequesStart(tPrintCheques, false);
  else PrintChequesStart(mode == kPrintPattern ? tPrintTestPattern : tPrintTestDesign, true);
}

void CancelClick() { PrintChequesCancelClick(PrintChequesDialog()); }

void PrintCommand(USHORT id) {
  switch (id) {
    case kPrintPrint: PrintClickHere(); break;
    case kPrintSetup: PrintSetupClick(); break;
    case DID_CANCEL: CancelClick(); break;
    default: break;
  }
}

const ChequeDialogParts kParts = {PrintChequesDialog, PrintCreate, nullptr, PrintCommand, nullptr, CancelClick};

MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeDialogProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

void PrintChequesRegister() { WinRegisterDlgTemplate(0, kTemplate); }

void PrintChequesRun(_WINDOW* owner, PrintModeKind mode) {
  Vouchers().PrintMode = mode;
  PrintChequesDialogRun(owner, kPrintTemplate, DLG_PrintProc);
  Vouchers().PrintMode = kPrintQueued;
}
