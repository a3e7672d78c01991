// The program's start and end: the window runs modally until it is dismissed; when the
// start-up checks refuse the arguments, the card or the account, it ends at once with 0.
#include "common/Common.h"
#include "yearfiles/YearFiles.h"

int QdyearfilesMain(int argc, char** argv) {
  GuiInitApp("qdyearfiles", "Account");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  YearFiles() = YearFilesData{};
  GuiInitDLLs();
  ArcsRegister();
  _WINDOW& frame = ArcsWindow();
  frame.Set(nullptr, kArcsTemplate, "Dialog", DLG_ArcsProc);
  if (frame.Load(GuiDesktopWindow())) {
    if (YearFiles().started) {
      char text[256] = {};
      WinQueryWindowText(frame.Handle(), sizeof text, text);
      const ULONG entry = WinAddSwitchEntry(frame.Handle(), text);
      WinShowWindow(frame.Handle(), TRUE);
      frame.Process();
      if (entry) WinRemoveSwitchEntry(entry);
    }
    frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
