// The calculator program qdabacus: no window of its own that the user sees; it runs the
// calculator library's window through CalculateIt and ends when that closes.
#include "calculator/program/Program.h"

#include "calculator/Calculator.h"
#include "platform/gui/window/Window.h"

namespace {

constexpr USHORT kMainFrame = 3000;
constexpr const char* kMainClass = "Frame1";

// A frame that is never shown, 89 x 42 dialog units, with a client of class "Frame1".
const DLGTEMPLATE kMainTemplate = {kMainFrame, kMainClass, "Calculator", 0, 0, 89, 42, 0,
                                   FCF_TITLEBAR | FCF_SYSMENU, nullptr, {}};

_WINDOW& MainFrame() {
  static _WINDOW frame;
  return frame;
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE:
      // The calculator runs inside the create event; its result is not wanted here.
      CalculateIt(GuiDesktopWindow());
      // A calculator that could not start (a module missing) has asked for code 1
      // already, which the program's end must not turn into success.
      if (GuiExitCode() == 0) GuiExitApp(0);
      return 0;
    case WM_PAINT:
      GuiFillBackground(hwnd);
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_CLOSE:
      MainFrame().Dismiss(0);
      return 0;
    default:
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int QdabacusMain(int argc, char** argv) {
  GuiInitApp("qdabacus", "Calculator");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  WinRegisterClass(GuiAppInfo(), kMainClass, FrameProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  GuiInitDLLs();
  WinRegisterDlgTemplate(0, kMainTemplate);
  _WINDOW& frame = MainFrame();
  frame.Set(nullptr, kMainFrame, kMainClass, FrameProc);
  if (frame.Load(GuiDesktopWindow())) {
    const ULONG entry = WinAddSwitchEntry(frame.Handle(), "Calculator");
    frame.Process();
    if (entry) WinRemoveSwitchEntry(entry);
    frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
