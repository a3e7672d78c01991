// The desk program's start and end: the suite's start sequence with the desk's frame as its
// main window.
#include "hub/Desk.h"

int DeskMain(int argc, char** argv) {
  GuiInitApp("qdhub", "Service Desk");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows(GuiAppInfo());
  DeskReset();
  GuiRegisterSpinButton();
  GuiRegisterContainer();
  GuiRegisterPicButton();
  GuiRegisterStatusBar();
  GuiRegisterToolBar();
  DeskRegisterClasses();
  GuiInitDLLs();
  Frame().Set(nullptr, kFrameId, "Frame", FrameProc);
  if (Frame().Load(GuiDesktopWindow())) {
    Frame().Process();
    Frame().Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
