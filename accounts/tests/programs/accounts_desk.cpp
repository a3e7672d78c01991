// A stand-in for the programs the account editor tells of a save: one window titled
// "QD [" text n "]" (n its argument: 19 the desk, 803 the QIF converter) that writes each
// message it gets from the editor as a line "<message> <card> <account> <mp2>". It prints
// "ready" when its window is in the task list, and ends when its standard input closes.
#include <cstdio>
#include <cstdlib>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace {

constexpr ULONG kEnd = WM_USER + 0x51;

MRESULT DeskProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_ACCOUNT_SAVED:
      std::printf("%u %u %u %lu\n", static_cast<unsigned>(msg), SHORT1FROMMP(mp1), SHORT2FROMMP(mp1),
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
  GuiInitApp("accounts_desk", "Desk");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  const int text = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(kDeskTitleText);
  const String title = String("QD [") + StrFromTable(text) + "]";
  return testing_support::StandInWindowRun(title.str(), DeskProc, kEnd);
}
