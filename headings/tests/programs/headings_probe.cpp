// The category editor with the window system's test mode on: once its window runs, it prints
// the task-list titles of its own windows and is closed as the Close button closes it. Before
// it ends it prints "exit <code>".
#include <cstdio>
#include <unistd.h>

#include "headings/Headings.h"
#include "platform/pm/pmtest.h"

int main(int argc, char** argv) {
  pmtest::EnableTestMode();
  pmtest::QueueDialogAction([](HWND dialog) {
    for (const SWITCHENTRY& e : WinQuerySwitchList())
      if (e.hwnd == dialog) std::printf("title %s\n", e.title.c_str());
    std::fflush(stdout);
    WinPostMsg(dialog, WM_COMMAND, kClose, 0);
  });
  const int code = HeadingsMain(argc, argv);
  pmtest::DropQueuedAnswers();
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return code;
}
