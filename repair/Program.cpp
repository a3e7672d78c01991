// The program's start and end: the suite's start sequence with the repair window as its
// main window.
#include "platform/gui/window/guikit.h"
#include "repair/Repair.h"
#include "store/LanguageText.h"

int RepairProgram(int argc, char** argv) {
  GuiInitApp(kRepairName, kRepairTitle);
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  GuiRegisterButton();
  GuiRegisterContainer();
  WinRegisterClass(GuiAppInfo(), kRepairClass, RepairProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  RepairRegister();
  GuiInitDLLs();
  // Without its language module the window would show no text at all.
  if (ModuleMissingTold(kLanguageModuleName)) {
    GuiExitDLLs();
    return 1;
  }
  RepairState& s = Repair();
  s.statusShown.clear();  // a fresh start: the tests start the program more than once
  s.main.Set(nullptr, kRepairTemplate, "Frame", RepairProc);
  if (!s.main.Load(GuiDesktopWindow())) {
    GuiMainWindowError();
  } else {
    WinAddSwitchEntry(s.main.Handle(), kRepairTitle);
    s.main.Show();
    s.main.Process();
    s.main.Unload();
  }
  GuiExitDLLs();
  return GuiExitCode();
}
