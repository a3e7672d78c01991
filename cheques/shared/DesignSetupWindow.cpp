/*
 * One static window serves every edit: DesignSetupLoad binds and loads it, DesignSetupRun runs it
 * modally, and DesignSetupClose unloads it before the next use.
 */
#include "cheques/shared/DesignSetupWindow.h"

#include "cheques/shared/ChequePrinter.h"
#include "platform/gui/window/guikit.h"

_WINDOW& DesignSetup() {
  static _WINDOW window;
  return window;
}

bool DesignSetupLoad(USHORT templateId, PFNWP proc) {
  _WINDOW& setup = DesignSetup();
  _WINDOW* main = ChequeState().windows.main;
  setup.Set(nullptr, templateId, "Dialog", proc);
  if (!setup.Load(main)) return false;
  GuiSetFont(&setup, GuiGetFont(main));
  return true;
}

LONG DesignSetupRun() { return DesignSetup().Process(); }

void DesignSetupClose() {
  // Without a handle nothing is loaded, so closing after a failed load does nothing.
  if (DesignSetup().Handle()) DesignSetup().Unload();
}
