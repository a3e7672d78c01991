// A stand-in for a companion program that the launchers start (built as "qdreminders" and
// as "qdabacus"): it appends one line to "<its name>.starts" in its current directory, its
// arguments joined by "|" (an empty line when it has none). Given "--window <title>" it
// also shows a window under that task-list title until the window is closed, which answers
//   WM_USER + 0x54 (sent): minimises itself;
//   WM_USER + 0x55 (sent): 1 when it is shown, not minimised, and the active window.
#include <fstream>
#include <string>

#include "platform/gui/window/Window.h"

namespace {

MRESULT StandInProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_USER + 0x54:
      WinSetWindowPos(h, 0, 0, 0, 0, 0, SWP_MINIMIZE);
      return 1;
    case WM_USER + 0x55: {
      SWP swp;
      WinQueryWindowPos(h, &swp);
      return (swp.fl & SWP_MINIMIZE) == 0 && WinIsWindowVisible(h) && WinQueryActiveWindow(HWND_DESKTOP) == h ? 1 : 0;
    }
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = argv[0];
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  std::string title;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--window" && i + 1 < argc) {
      title = argv[++i];
      continue;
    }
    if (!line.empty()) line += "|";
    line += argv[i];
  }
  {
    std::ofstream out(name + ".starts", std::ios::app);
    out << line << "\n";
  }
  if (title.empty()) return 0;
  GuiInitApp(name.c_str(), title.c_str());
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3000, nullptr, title.c_str(), 0, 0, 100, 50, 0,
                                        FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, nullptr, {}});
  _WINDOW frame;
  frame.Set(nullptr, 3000, "Frame", StandInProc);
  if (!frame.Load()) return 1;
  WinAddSwitchEntry(frame.Handle(), title.c_str());
  frame.Process();
  frame.Unload();
  GuiExitWindows();
  return 0;
}
