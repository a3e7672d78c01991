// Opens the printer on a screen of the resolution given and prints what a font text makes
// of the job's character box and metrics: "res <x> <y> box <cx> <cy> rows <n> <n>".
// Arguments: the offscreen screen's configuration file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "print/Print.h"
#include "print/PrinterState.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + std::string(argv[1])).c_str(), 1);
  // The screen's resolution as it stands, not turned into a scale factor.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  GuiInitWindows();
  pmtest::EnableTestMode();
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
  if (Print_OpenPrinter("qdhub.ini", "Reports", "cb", "pDriverData") != 1) return 3;
  if (Print_BeginJob("Report", "Probe", "COP=1", 8, 0) != 1) return 4;
  std::int32_t before = 0, w = 0;
  Print_QueryFontMetrics(&before, &w);
  Print_SetFont(argv[2]);
  LONG res[2] = {};
  DevQueryCaps(Printer().hdc, CAPS_HORIZONTAL_FONT_RES, 2, res);
  SIZEF box;
  GpiQueryCharBox(static_cast<HPS>(Print_GetHPS()), &box);
  std::int32_t h = 0;
  Print_QueryFontMetrics(&h, &w);
  short cols = 0, rows = 0;
  Print_GetColsRows(&cols, &rows);
  std::printf("res %d %d box %d %d rowheight %d %d\n", res[0], res[1], box.cx >> 12, box.cy >> 12, before, h);
  std::fflush(stdout);
  Print_AbortJob();
  Print_ClosePrinter();
  return 0;
}
