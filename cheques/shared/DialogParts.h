#pragma once
// What the cheque printers' windows do alike with their parts: labels with mnemonics of their
// own, the help panel shown, and one dispatch for their dialogs, each naming its handlers.
#include <cstdint>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

// One label: the control, its text by number, what follows the text ("", "...", ":").
struct ChequeLabel {
  USHORT id;
  std::int32_t text;
  const char* after;
};
// The labels in order; every label shares one text of mnemonic letters, so no two get the
// same one.
void LabelsSet(_WINDOW& window, const std::vector<ChequeLabel>& labels);

// The help instance of the shared state shows the panel.
void ChequeHelpShow(ULONG panel);
// The id of the control that has the focus.
USHORT FocusId();

// What one dialog does its own way.
struct ChequeDialogParts {
  _WINDOW& (*window)();
  void (*create)(HWND hwnd);
  ULONG (*helpPanel)(USHORT focus);         // nullptr: help is left to the frame
  void (*command)(USHORT id);
  void (*control)(USHORT id, USHORT code);  // nullptr: notifications are left to the frame
};
// Creation, help by focus, commands, notifications (between the event loop's marks) and the
// close (the dialog ends with 0); everything else goes to the frame.
MRESULT ChequeDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeDialogParts& parts);
