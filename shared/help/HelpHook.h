#pragma once
// The suite's help hook: installed on a thread's message queue, it turns a window-mode help
// request (F1 in a window, a message box's Help button) into the panel whose number is the
// id of the active window or message box, shown by the program's help instance.
#include "platform/pm/pmwin.h"

// Each program and library that links this module has its own copy (hidden from the
// dynamic linker, so that one library's instance never stands in for another's).
#define QD_HELPHOOK_LOCAL __attribute__((visibility("hidden")))

// The help instance of the program or library that links this module; 0 while there is
// none. The code that creates the instance sets it and clears it when it is destroyed.
extern QD_HELPHOOK_LOCAL HWND hwndHelpInstance;

// The hook (the system's help hook signature): 1 when the request was handled.
QD_HELPHOOK_LOCAL BOOL HelpHook(HAB hab, SHORT mode, SHORT topic, SHORT subtopic, RECTL* position);
