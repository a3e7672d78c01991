// The converter of card 1 run as a user runs it, then closed:
//   import <file>   the file imported with classes, categories, its register and memorized items
//   open <account>  the account opened as its book opens it (the next open after a stop)
// A test stops it before a chosen write with QUONDAR_FAULT_WRITE=N (or fails that write, with
// QUONDAR_FAULT_MODE=fail). Prints "step <writes> <line>" as each progress line comes, and at
// its end "message <text>" for every message box, the writes it made and "exit <code>"; the
// lines of the Link Errors window, when the import shows it, as "linkerror <line>".
#include <cstdio>
#include <string>

#include "convert/Convert.h"
#include "platform/dos/FaultCount.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "store/AccountSet.h"
#include "store/RecordWrite.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string what = argv[1], arg = argv[2];
  pmtest::EnableTestMode();
  int code = 0;
  if (what == "open") {
    const short account = static_cast<short>(std::stoi(arg));
    AccountSet set(1, account);
    if (!set.IsOpen()) return 3;
    AccountStoppedSaveFinish(set.file(), set.info(), set.cache(), 1, account);
  } else {
    ProgressSetHook([](const String& line) {
      std::printf("step %llu %s\n", static_cast<unsigned long long>(dos::FaultWrites()), line.c_str());
      std::fflush(stdout);
    });
    pmtest::QueueDialogAction([&](HWND w) {
      for (USHORT id : {kOptClasses, kOptCategories, kOptRegular}) WinCheckButton(w, id, 1);
      WinCheckButton(w, kOptMemorized, 1);
      WinSetDlgItemText(w, kFileField, arg.c_str());
      pmtest::ProcessEvents(20);
      pmtest::Click(w, kImport);
      pmtest::ProcessEvents(20);
      pmtest::WaitFor([] { return !Convert().ThreadQIFImport; }, 120000);
      WinSendMsg(w, WM_COMMAND, kCancel, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    // The Link Errors window, when the import shows it: its lines printed, then closed.
    pmtest::QueueDialogAction([](HWND w) {
      const HWND list = WinWindowFromID(w, 3023);
      const SHORT n = static_cast<SHORT>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
      for (SHORT i = 0; i < n; ++i) {
        char text[256] = {};
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), reinterpret_cast<MPARAM>(text));
        std::printf("linkerror %s\n", text);
      }
      std::fflush(stdout);
      WinSendMsg(w, WM_COMMAND, 2004, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    });
    char a0[] = "qdconvert", a1[] = "1", a2[] = "1", a3[] = "0";
    char* args[] = {a0, a1, a2, a3, nullptr};
    code = ConvertMain(4, args);
    pmtest::DropQueuedAnswers();
  }
  for (const pmtest::MessageBoxRecord& box : pmtest::MessageBoxes()) std::printf("message %s\n", box.text.c_str());
  std::printf("writes %llu\nexit %d\n", static_cast<unsigned long long>(dos::FaultWrites()), code);
  std::fflush(stdout);
  return code;
}
