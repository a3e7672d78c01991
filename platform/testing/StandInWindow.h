#pragma once
// A second program of a test that only needs a window the programs under test find in the
// task list: a small frame under the given title, "ready" on standard output once it is in
// the task list (with its window handle when asked), and the end when the test closes the
// program's standard input (the frame then gets `endMessage`, on which its procedure ends
// the program). Call it after GuiInitWindows.
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/gui/window/Window.h"

namespace testing_support {

inline int StandInWindowRun(const std::string& title, PFNWP proc, ULONG endMessage, bool readyWithHandle = false) {
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3000, nullptr, title.c_str(), 0, 0, 100, 50, 0, FCF_TITLEBAR, nullptr, {}});
  _WINDOW frame;
  frame.Set(nullptr, 3000, "Frame", proc);
  if (!frame.Load()) return 1;
  WinAddSwitchEntry(frame.Handle(), title.c_str());
  if (readyWithHandle)
    std::printf("ready %lu\n", static_cast<unsigned long>(frame.Handle()));
  else
    std::printf("ready\n");
  std::fflush(stdout);
  const HWND self = frame.Handle();
  std::thread([self, endMessage] {
    char c;
    while (read(0, &c, 1) > 0) {
    }
    WinPostMsg(self, endMessage, 0, 0);
  }).detach();
  frame.Process();
  frame.Unload();
  GuiExitWindows();
  return GuiExitCode();
}

}  // namespace testing_support
