#pragma once
// The Print Cheques dialog of both cheque printers: Print starts the thread the printer names
// (the queued cheques, or a test print), Printer setup chooses the printer, Cancel stops a
// running thread (through the print-stop flag) or ends the dialog. The main window ends it
// when the thread has ended.
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

// The ids of one printer's dialog, its template's and its controls'.
struct PrintChequesIds {
  USHORT dialogTemplate, group, status, print, setup;
};

// What one printer's dialog has its own way.
struct PrintChequesParts {
  PrintChequesIds ids;
  const char* statusText;  // the template's texts of the status line and Printer setup
  const char* setupText;
  void (*printClick)();    // Print: which thread to start (PrintChequesStart)
  void (*setupClick)();    // Printer setup
};

// Its template: the status line in its group box, Print, Printer setup and Cancel below.
DLGTEMPLATE PrintChequesTemplate(const PrintChequesParts& parts);
// Its procedure: at its creation titled with text 459 + "...", its buttons labelled, centred
// on the main window in its font, the status line empty and the group box naming the
// selected printer (again after Printer setup).
MRESULT PrintChequesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const PrintChequesParts& parts);

// The dialog, program-wide.
_WINDOW& PrintChequesDialog();
// Bound to the template and procedure and run modally over owner (centred on it when it is
// not the main window); the shared state knows it while it runs.
void PrintChequesDialogRun(_WINDOW* owner, USHORT templateId, PFNWP proc);
// Print: the print-stop flag cleared; a test print starts its thread when no test runs; a run
// of the queued cheques, when none runs, marks every line unprinted and starts its thread.
void PrintChequesStart(void (*thread)(), bool test);
