// A stand-in accounts book: one window under the title given as its argument, in the task
// list, that writes every registration it gets as "register <kind> <state> <window>" and
// every child's ready message as "child-ready <mp1 in hexadecimal> <mp2>". It prints
// "ready <its handle>" when it is up and ends when its standard input closes.
#include <cstdio>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/Messages.h"

namespace {

constexpr ULONG kEnd = WM_USER + 0x51;

MRESULT BookProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_CHILD_REGISTER:
      std::printf("register %u %u %lu\n", SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), static_cast<unsigned long>(mp2));
      std::fflush(stdout);
      return 0;
    case UM_CHILD_READY:
      std::printf("child-ready 0x%08lx %lu\n", static_cast<unsigned long>(mp1), static_cast<unsigned long>(mp2));
      std::fflush(stdout);
      return 0;
    case kEnd:
      GuiExitApp(0);
      return 0;
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  GuiInitApp("stand_in_book", "Account");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  const char* title = argc > 1 ? argv[1] : "QD [Card] [Account]";
  return testing_support::StandInWindowRun(title, BookProc, kEnd, true);
}
