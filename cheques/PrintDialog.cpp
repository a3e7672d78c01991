// The Print Cheques dialog: Print starts the cheque print thread, or in test mode the test
// print, Printer setup chooses the printer, Cancel stops a running thread (through the
// print-stop flag) or ends the dialog. The main window ends it when the thread has ended.
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/ChequeDialogs.h"
#include "cheques/shared/DialogParts.h"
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

void PrintCreate(HWND) { PrintChequesCreate(PrintChequesDialog(), kPrintProgress, kPrintPrint, kPrintSetup); }

// In test mode Print starts the test print alone.
void PrintClickHere() {
  const bool test = Cheques().bTestDesign != 0;
  PrintChequesStart(test ? tPrintTestDesign : tPrintCheques, test);
}

void CancelClick() { PrintChequesCancelClick(PrintChequesDialog()); }

void PrintCommand(USHORT id) {
  switch (id) {
    case kPrintPrint: PrintClickHere(); break;
    case kPrintSetup: Print_SetPrinter(); break;
    case DID_CANCEL: CancelClick(); break;
    default: break;
  }
}

const ChequeDialogParts kParts = {PrintChequesDialog, PrintCreate, nullptr, PrintCommand, nullptr, CancelClick};

// The designer stays above the dialog of its test print.
MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ACTIVATE && SHORT1FROMMP(mp1) && Designer().Handle())
    WinSetWindowPos(Designer().Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  return ChequeDialogProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

void PrintChequesRegister() { WinRegisterDlgTemplate(0, kTemplate); }

void PrintChequesRun(_WINDOW* owner) { PrintChequesDialogRun(owner, kPrintTemplate, DLG_PrintProc); }
