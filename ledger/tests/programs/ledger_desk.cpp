// A stand-in service desk for the book's tests: one window titled as the desk ("QD [" text
// 19 "]"), which answers the book's announcements with the number given as its argument and
// writes each one it gets as a line "<message> <mp1> <state> <card>". It prints "ready" when
// its window is in the task list, and ends when its standard input closes.
#include <cstdio>
#include <cstdlib>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/LanguageText.h"

namespace {

constexpr ULONG kBookState = 0x1014, kBookStateId = 0x1021, kEnd = WM_USER + 0x51;
MRESULT g_answer = 0;

MRESULT DeskProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kBookState:
    case kBookStateId:
      std::printf("%u %lu %u %u\n", static_cast<unsigned>(msg), static_cast<unsigned long>(mp1),
                  SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      std::fflush(stdout);
      return g_answer;
    case kEnd:
      GuiExitApp(0);
      return 0;
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  GuiInitApp("ledger_desk", "Desk");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  g_answer = argc > 1 ? static_cast<MRESULT>(std::atoi(argv[1])) : 0;
  const String title = String("QD [") + StrFromTable(kDeskTitleText) + "]";
  return testing_support::StandInWindowRun(title.str(), DeskProc, kEnd);
}
