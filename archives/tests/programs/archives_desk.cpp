// A stand-in for the desk: one window titled "QD [Service Desk]" in the task list that prints
// every UM_CHILD_READY it gets as "<mp1> <mp2>" (hexadecimal mp1) and every UM_RESTORE_DONE
// as "restored <mp1> <mp2>". It prints "ready" when it is up and ends when its standard
// input closes.
#include <cstdio>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/Messages.h"

namespace {

constexpr ULONG kEnd = WM_USER + 0x52;

MRESULT DeskProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_CHILD_READY:
      std::printf("0x%08lx %lu\n", static_cast<unsigned long>(mp1), static_cast<unsigned long>(mp2));
      std::fflush(stdout);
      return 0;
    case UM_RESTORE_DONE:
      std::printf("restored %lu %lu\n", static_cast<unsigned long>(mp1), static_cast<unsigned long>(mp2));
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
  GuiInitApp("archives_desk", "Desk");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  return testing_support::StandInWindowRun("QD [Service Desk]", DeskProc, kEnd);
}
