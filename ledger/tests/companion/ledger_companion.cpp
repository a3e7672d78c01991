// A stand-in for the companion programs the book starts (built as "qdmatch", "qdsearch",
// "qdyearfiles", "qdcharts" and "qdcheques" in a directory of their own): it appends one
// line to "<its name>.starts" in its current directory, its arguments joined by "|".
// Reconcile, find and year archives then show a window and register it with the book
// window named by their third argument (UM_CHILD_REGISTER, kinds 1, 2 and 3), and unregister
// it when it closes. Given "--window <title>" any of them shows a window under that title.
// The window answers
//   WM_USER + 0x54 (sent): minimises itself;
//   WM_USER + 0x55 (sent): 1 when it is shown, not minimised, and the active window.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/window/Window.h"

namespace {

constexpr ULONG kChildRegister = 0x101A;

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
  std::string title, line;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--window" && i + 1 < argc) {
      title = argv[++i];
      continue;
    }
    args.emplace_back(argv[i]);
    if (!line.empty()) line += "|";
    line += argv[i];
  }
  {
    std::ofstream out(name + ".starts", std::ios::app);
    out << line << "\n";
  }
  short kind = 0;
  if (name == "qdmatch") kind = 1, title = "QD [Reconcile]";
  if (name == "qdsearch") kind = 2, title = "QD [Find]";
  if (name == "qdyearfiles") kind = 3, title = "QD [Year archives]";
  if (title.empty()) return 0;
  const HWND book = kind && args.size() >= 3 ? static_cast<HWND>(std::strtoul(args[2].c_str(), nullptr, 10)) : 0;
  GuiInitApp(name.c_str(), title.c_str());
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3000, nullptr, title.c_str(), 0, 0, 100, 50, 0,
                                        FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, nullptr, {}});
  _WINDOW frame;
  frame.Set(nullptr, 3000, "Frame", StandInProc);
  if (!frame.Load()) return 1;
  WinAddSwitchEntry(frame.Handle(), title.c_str());
  if (book) WinSendMsg(book, kChildRegister, MPFROM2SHORT(kind, 1), static_cast<MPARAM>(frame.Handle()));
  frame.Process();
  if (book) WinSendMsg(book, kChildRegister, MPFROM2SHORT(kind, 0), 0);
  frame.Unload();
  GuiExitWindows();
  return 0;
}
