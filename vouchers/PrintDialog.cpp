// The Print Cheques dialog as both printers have it: Print starts the thread the print mode
// names (the queued cheques, the test pattern or the test cheque); Printer setup is the report
// library's.
#include "reports/PrintHandlers.h"
#include "vouchers/PrintCheques.h"

namespace {

void PrintClickHere() {
  const short mode = Vouchers().PrintMode;
  if (mode == kPrintQueued) PrintChequesStart(tPrintCheques, false);
  else PrintChequesStart(mode == kPrintPattern ? tPrintTestPattern : tPrintTestDesign, true);
}

const PrintChequesParts kParts = {{kPrintTemplate, kPrintGroup, kPrintStatus, kPrintPrint, kPrintSetup},
                                  "...", "Printer ~setup...", PrintClickHere, PrintSetupClick};

MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return PrintChequesProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

void PrintChequesRegister() { WinRegisterDlgTemplate(0, PrintChequesTemplate(kParts)); }

void PrintChequesRun(_WINDOW* owner, PrintModeKind mode) {
  Vouchers().PrintMode = mode;
  PrintChequesDialogRun(owner, kPrintTemplate, DLG_PrintProc);
  Vouchers().PrintMode = kPrintQueued;
}
