// The find program with the window system's test mode on: once its window runs, it is closed
// as the Close command closes it. Before it ends it prints "exit <code>".
#include <cstdio>

#include "platform/pm/pmtest.h"
#include "search/Search.h"

int main(int argc, char** argv) {
  pmtest::EnableTestMode();
  pmtest::QueueDialogAction([](HWND dialog) { WinPostMsg(dialog, WM_COMMAND, kCmdClose, 0); });
  const int code = QdsearchMain(argc, argv);
  pmtest::DropQueuedAnswers();
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return code;
}
