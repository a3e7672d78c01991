#pragma once
// What the tests of the programs' print dialogs share: Printer setup pressed in a dialog and
// another queue chosen in the setup window, as a user does.
#include <string>

#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "print/SetupWindow.h"

namespace print_test {

// Presses the dialog's Printer setup (id setup) and chooses the queue listed as queue with OK;
// the text of the dialog's control nameId (the printer's name) once it has changed, or as it
// stayed. The command arrives posted: the setup window runs while events are served.
inline std::string ChooseInPrinterSetup(HWND dialog, USHORT setup, USHORT nameId, const std::string& queue) {
  const auto shown = [&] { return WinQueryWindowString(WinWindowFromID(dialog, nameId)); };
  const std::string before = shown();
  pmtest::QueueDialogAction([queue](HWND window) {
    const HWND list = WinWindowFromID(window, kQueueListId);
    for (LONG i = 0; i < WinQueryLboxCount(list); ++i)
      if (WinQueryLboxItemString(list, i) == queue) pmtest::ClickItem(window, kQueueListId, static_cast<int>(i));
    pmtest::Click(window, DID_OK);
  });
  pmtest::Click(dialog, setup);
  pmtest::WaitFor([&] { return pmtest::PendingAnswers().dialogActions == 0 && shown() != before; }, 10000);
  return shown();
}

}  // namespace print_test
