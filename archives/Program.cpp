// The backup program's start and end. It reads no argument: the font the desk passes is
// not applied.
#include "archives/Archives.h"
#include "platform/gui/window/guikit.h"

int ArchivesMain(int argc, char** argv) {
  GuiInitApp("archives", "QD [Archives]");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  Backup() = BackupState{};
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterStatic();
  GuiRegisterPicButton();
  ArchivesRegister();
  GuiInitDLLs();
  _WINDOW& window = BackupWindow();
  window.Set(nullptr, kBackupWindow, "DLG_Backup", DLG_BackupProc);
  if (window.Load(GuiDesktopWindow())) {
    WinShowWindow(window.Handle(), TRUE);
    window.Process();
    window.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
