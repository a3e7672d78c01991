// The installer's start and end: the suite's start sequence with the welcome window as its
// main window. It needs no language module: its own texts are fixed.
#include "platform/gui/window/guikit.h"
#include "install/Install.h"

InstallState& Install() {
  static InstallState s;
  return s;
}

int InstallMain(int argc, char** argv) {
  GuiInitApp(kInstallName, kInstallTitle);
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  InstallState& s = Install();
  // A fresh start: the tests start the program more than once in one process.
  s.destDir = String("");
  s.sourceDir = String("");
  s.running = false;
  s.failed = false;
  s.closeAsked = false;
  s.help = 0;
  s.backupAsked = s.backupOption = s.backupValue = 0;
  s.steps = 0;
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterGauge();
  WinRegisterClass(GuiAppInfo(), "Frame1", WelcomeProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  InstallRegister();
  GuiInitDLLs();
  s.main.Set(nullptr, kWelcomeTemplate, "Frame", WelcomeProc);
  if (!s.main.Load(GuiDesktopWindow())) {
    GuiMainWindowError();
  } else {
    WinAddSwitchEntry(s.main.Handle(), kInstallTitle);
    s.main.Show();
    s.main.Process();
    s.main.Unload();
  }
  GuiExitDLLs();
  return GuiExitCode();
}
