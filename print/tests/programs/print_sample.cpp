// Prints a sample page on the PDF queue into the file given, for a look at the output:
// successive lines, aligned texts, rules and a few fonts.
#include <cstdio>
#include <string>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "print/Print.h"
#include "print/PrinterState.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  GuiInitWindows();
  pmtest::EnableTestMode();
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
  if (Print_OpenPrinter("qdhub.ini", "Sample", "cb", "pDriverData") != 1) return 3;
  SplSetOutputFile(Printer().pQueues[Printer().lSelected].pDriverData, argv[1]);
  if (Print_BeginJob("Sample", "QD Sample", "COP=1", 8, 0) != 1) return 4;
  for (int i = 1; i <= 5; ++i) Print_Print(("Line " + std::to_string(i) + " printed by Print_Print").c_str());
  Print_DrawLine(0, 6, 80, 6, 0);
  Print_PrintColRow(0, 8, "Left at 0", 0);
  Print_PrintColRow(40, 9, "Centred on 40", 1);
  Print_PrintColRow(70, 10, "Ends at 70", 2);
  Print_DrawLine(70, 7, 70, 11, 0);
  Print_SetFont("14.Helv Bold");
  Print_PrintColRow(1, 8, "14 point bold", 0);
  Print_ResetFont();
  Print_SetFont("10.Courier Underscore");
  Print_PrintColRow(1, 14, "Courier underscored 0123456789", 0);
  Print_ResetFont();
  Print_SetFont("12.Helv Italic Strikeout");
  Print_PrintColRow(1, 16, "Italic struck out", 0);
  Print_ResetFont();
  Print_EndJob();
  Print_ClosePrinter();
  return 0;
}
