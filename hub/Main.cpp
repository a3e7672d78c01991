// The desk program: the suite's start window.
#include "hub/Desk.h"

// Sets up the GUI library, the control classes and the desk's windows, then loads the main frame,
// runs it until it ends and unloads it; a failed load shows an error instead, and shutdown follows
// either way.
int main(int argc, char** argv) {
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
