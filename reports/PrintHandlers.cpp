// The shared print dialog buttons.
#include "reports/PrintHandlers.h"

#include "print/Print.h"

void PrintSetupClick() { Print_SetPrinter(); }

void PrintStartClick(const PrintDialogParts& parts) {
  if (!parts.slot->IsNull()) return;
  // Cleared before the thread is created, since a 1 left by an earlier cancel would ask the new
  // print to stop.
  parts.cancel->store(0);
  *parts.slot = GuiCreateThread(parts.thread, 0, parts.dialog);
}

void PrintCancelClick(const PrintDialogParts& parts) {
  if (parts.closeCheck()) parts.dialog->Dismiss(0);
}
