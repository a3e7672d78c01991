// A window of the suite as the installer sees it in the task list: a frame under the title
// given as the argument ("QD [Household]"), "ready" once it is listed, the end when the test
// closes standard input.
#include "platform/testing/StandInWindow.h"

namespace {
constexpr ULONG kEnd = WM_USER + 1;
MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kEnd) GuiExitApp(0);
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
}  // namespace

int main(int argc, char** argv) {
  GuiInitApp("suite_window", argc > 1 ? argv[1] : "QD [test]");
  GuiInitWindows();
  return testing_support::StandInWindowRun(argc > 1 ? argv[1] : "QD [test]", Proc, kEnd);
}
