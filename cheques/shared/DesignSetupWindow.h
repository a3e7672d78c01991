#pragma once
// The Design Setup dialog of both cheque printers as a window, program-wide: the other
// routines of an edit reach it directly. Each printer gives its template and procedure.
#include "platform/gui/window/Window.h"

_WINDOW& DesignSetup();
// Bound to the template and procedure and loaded over the main window in its font (false:
// not loaded); the caller shows it.
bool DesignSetupLoad(USHORT templateId, PFNWP proc);
LONG DesignSetupRun();  // modal: 1 OK, 0 Cancel
void DesignSetupClose();
