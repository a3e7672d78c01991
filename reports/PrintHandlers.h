#pragma once
// The three buttons of a print dialog, shared by the report library's print dialog and those
// of the programs that print lists of their own (the year archives): each dialog brings its
// own thread slot, cancel flag, print thread and close check.
#include <atomic>
#include <functional>

#include "platform/gui/window/Window.h"
#include "reports/Reports.h"

struct PrintDialogParts {
  _WINDOW* dialog = nullptr;
  Thread* slot = nullptr;                  // the running print thread, null when none
  std::atomic<short>* cancel = nullptr;    // 1 asks the print thread to stop
  std::function<void()> thread;            // the print thread's body
  std::function<bool()> closeCheck;        // true when the dialog may close now
};

// Printer setup: the printer setup window of the printer functions.
QD_REPORTS_EXPORT void PrintSetupClick();
// Print: starts the print thread with the dialog as owner, its cancel flag cleared, when
// none runs; while one runs, nothing.
QD_REPORTS_EXPORT void PrintStartClick(const PrintDialogParts& parts);
// Cancel: the dialog's close check, then the dialog dismissed with 0 when it allows.
QD_REPORTS_EXPORT void PrintCancelClick(const PrintDialogParts& parts);
