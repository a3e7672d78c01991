// A stand-in for the book or the desk: one window under the title given as its argument, in
// the task list, that prints every UM_CHILD_READY it gets as "<message> <mp1> <mp2>"
// (hexadecimal message and mp1). It prints "ready <its handle>" when it is up and ends when
// its standard input closes.
#include <cstdio>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/Messages.h"

namespace {

constexpr ULONG kEnd = WM_USER + 0x51;

MRESULT ListenerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_CHILD_READY:
      std::printf("0x%04lx 0x%08lx %lu\n", static_cast<unsigned long>(msg), static_cast<unsigned long>(mp1),
                  static_cast<unsigned long>(mp2));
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
  GuiInitApp("charts_listener", "Listener");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  return testing_support::StandInWindowRun(argc > 1 ? argv[1] : "QD [Card] [Account]", ListenerProc, kEnd, true);
}
