// A stand-in for a companion program that the book or a launcher starts by its name, through a
// launcher script of that name in a program directory of the tests' own:
//   stand_in_companion --name NAME [--title TITLE] [--register-kind K] -- <its command line>
// It appends its command line, the words joined by "|" (an empty line when there are none), to
// "NAME.starts" in its current directory. "--window <title>" in the command line is no word of
// it but the title of a window to show, unless --title gives one. With a title it shows a frame
// under it in the task list until the frame is closed; with --register-kind it registers the
// frame with the book window whose handle is the command line's third word (UM_CHILD_REGISTER,
// MPFROM2SHORT(K, 1)) and unregisters it when it closes. The frame answers
//   WM_USER + 0x54 (sent): minimises itself;
//   WM_USER + 0x55 (sent): 1 when it is shown, not minimised, and the active window.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/window/Window.h"
#include "store/Messages.h"

namespace {

MRESULT CompanionProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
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
  std::string name, title, window, line;
  short kind = 0;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    if (word == "--name" && i + 1 < argc) name = argv[++i];
    else if (word == "--title" && i + 1 < argc) title = argv[++i];
    else if (word == "--register-kind" && i + 1 < argc) kind = static_cast<short>(std::atoi(argv[++i]));
    else break;
  }
  if (i >= argc || std::string(argv[i]) != "--" || name.empty()) {
    std::fprintf(stderr, "stand_in_companion: --name NAME [--title T] [--register-kind K] -- <command line>\n");
    return 2;
  }
  std::vector<std::string> words{name}, given{name};
  for (++i; i < argc; ++i) {
    given.emplace_back(argv[i]);
    if (std::string(argv[i]) == "--window" && i + 1 < argc) {
      window = argv[++i];
      continue;
    }
    words.emplace_back(argv[i]);
    if (words.size() > 2) line += "|";
    line += argv[i];
  }
  {
    std::ofstream out(name + ".starts", std::ios::app);
    out << line << "\n";
  }
  if (title.empty()) title = window;
  if (title.empty()) return 0;
  const HWND book = kind && words.size() > 3 ? static_cast<HWND>(std::strtoul(words[3].c_str(), nullptr, 10)) : 0;
  std::vector<char*> args;
  for (auto& w : given) args.push_back(w.data());
  GuiInitApp(name.c_str(), title.c_str());
  GuiSaveCmdLine(static_cast<int>(args.size()), args.data());
  GuiInitWindows();
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3000, nullptr, title.c_str(), 0, 0, 100, 50, 0,
                                        FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, nullptr, {}});
  _WINDOW frame;
  frame.Set(nullptr, 3000, "Frame", CompanionProc);
  if (!frame.Load()) return 1;
  WinAddSwitchEntry(frame.Handle(), title.c_str());
  if (book) WinSendMsg(book, UM_CHILD_REGISTER, MPFROM2SHORT(kind, 1), static_cast<MPARAM>(frame.Handle()));
  frame.Process();
  if (book) WinSendMsg(book, UM_CHILD_REGISTER, MPFROM2SHORT(kind, 0), 0);
  frame.Unload();
  GuiExitWindows();
  return 0;
}
