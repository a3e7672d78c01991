// The program's start and end: the window runs modally until it is dismissed; without an
// argument its creation ends the program at once with 0.
#include "headings/Headings.h"

int HeadingsMain(int argc, char** argv) {
  GuiInitApp("qdheadings", "Categories");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  HeadingsStateReset();
  GuiInitDLLs();
  HeadingsRegister();
  _WINDOW& frame = Frame1();
  frame.Set(nullptr, kFrameTemplate, "Frame", Frame1Proc);
  if (frame.Load(GuiDesktopWindow())) {
    WinShowWindow(frame.Handle(), TRUE);
    frame.Process();
    frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
