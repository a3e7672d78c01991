// The Print Cheques dialog as both printers have it: Print starts the cheque print thread, or
// in test mode the test print; Printer setup is the printer library's.
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "print/Print.h"

namespace {

// In test mode Print starts the test print alone.
void PrintClickHere() {
  const bool test = Cheques().bTestDesign != 0;
  PrintChequesStart(test ? tPrintTestDesign : tPrintCheques, test);
}

void SetupClick() { Print_SetPrinter(); }

const PrintChequesParts kParts = {{kPrintTemplate, kPrintGroup, kPrintProgress, kPrintPrint, kPrintSetup},
                                  "", "Printer ~setup", PrintClickHere, SetupClick};

// The designer stays above the dialog of its test print.
MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ACTIVATE && SHORT1FROMMP(mp1) && Designer().Handle())
    WinSetWindowPos(Designer().Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  return PrintChequesProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

void PrintChequesRegister() { WinRegisterDlgTemplate(0, PrintChequesTemplate(kParts)); }

void PrintChequesRun(_WINDOW* owner) { PrintChequesDialogRun(owner, kPrintTemplate, DLG_PrintProc); }
