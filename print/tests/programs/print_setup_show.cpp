// Opens the printer and runs the printer setup window for a look on a real display; prints
// the window's result and the chosen queue when it is dismissed.
#include <cstdio>

#include "platform/gui/window/Window.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "print/Print.h"

int main() {
  GuiInitWindows();
  SplTestAddQueue("Draft", "Draft copies on the second floor", "Draft");
  SplTestAddQueue("Plain", "", "Plain");
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
  if (Print_OpenPrinter("qdhub.ini", "Reports", "cb", "pDriverData") != 1) return 1;
  const std::int32_t r = Print_SetPrinter();
  std::printf("result %d queue %s\n", r, Print_GetSelectedPrinter().c_str());
  Print_ClosePrinter();
  return 0;
}
