// The year archives program with the window system's test mode on. YEARFILES_END chooses how
// its window is closed once it runs: "button" presses Close, "titlebar" closes it as the
// title bar does. Before it ends it prints "exit <code>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pm/pmtest.h"
#include "yearfiles/YearFiles.h"

int main(int argc, char** argv) {
  pmtest::EnableTestMode();
  const char* end = std::getenv("YEARFILES_END");
  const std::string how = end ? end : "button";
  pmtest::QueueDialogAction([how](HWND dialog) {
    if (how == "titlebar") WinPostMsg(dialog, WM_CLOSE, 0, 0);
    else pmtest::Click(dialog, DID_CANCEL);
  });
  const int code = QdyearfilesMain(argc, argv);
  pmtest::DropQueuedAnswers();
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return code;
}
