// A stand-in for the transaction settings window: one window under the title given as its
// argument, in the task list, that prints every UM_CHILD_READY it gets as
// "child-ready <mp1 low> <mp1 high> <mp2>". It prints "ready <its handle>" when it is up and
// ends when its standard input closes.
#include <cstdio>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/Messages.h"

namespace {

constexpr ULONG kEnd = WM_USER + 0x51;

MRESULT SettingsProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_CHILD_READY:
      std::printf("child-ready %u %u %lu\n", SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), static_cast<unsigned long>(mp2));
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
  GuiInitApp("headings_settings", "Settings");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  return testing_support::StandInWindowRun(argc > 1 ? argv[1] : "QD [Settings]", SettingsProc, kEnd, true);
}
