#pragma once
// The main window and the start of both cheque printers. Each printer gives its own ids, its
// own parts (help panels, commands, controls) and its own program (name, template, procedure,
// start values, registrations); the template, labels, creation, dispatch and run are the same.
#include "cheques/shared/ChequePrinter.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

// The title of both programs' main windows before they are labelled.
inline constexpr const char* kChequePrinterTitle = "Cheque Printer";

// The main window's template: the queued cheques on the left, the designs on the right with
// the design buttons (and Address) beside them, Close, Remove, Print... and Help below.
DLGTEMPLATE ChequeMainTemplate(const ChequeMainIds& ids);

// The window classes of the controls both printers' windows use.
void ChequeControlsRegister();

// What one cheque printer's main window does its own way.
struct ChequeMainParts {
  USHORT helpTable;                         // the help table of the window's panels
  ULONG (*helpPanel)(USHORT focus);         // the help panel for the control with the focus
  void (*command)(USHORT id);               // a button's command
  void (*control)(USHORT id, USHORT code);  // a control's notification
};
// The main window's procedure (on the window and ids of the shared state): help and the
// queued cheques' drawing first; at its creation (with fewer than two arguments the program
// ends with 0) the task-list entry, labels, arguments, remembered design, designs list,
// national settings, help, printer state, the book told the printer is up and the queue
// loader started.
MRESULT ChequeMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeMainParts& parts);

// One cheque printer as its start sees it.
struct ChequeProgram {
  const char* name;         // the program's name, "qdcheques"
  USHORT mainTemplate;      // its main window's template
  PFNWP mainProc;           // and procedure
  void (*stateStart)();     // the process state at its start values
  void (*registerAll)();    // its window classes and templates
};
// The program's start and end: the main window runs modally until it is dismissed or the
// program is told to end; with fewer than two arguments it ends at once with 0.
int ChequeProgramMain(int argc, char** argv, const ChequeProgram& program);
