#pragma once
// The tape kept in "qdhub.ini" and printed: the print dialog (template 3026) and its
// thread. TapeLoad, TapeSave and tPrint_Results are exported in Calculator.h.
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

inline constexpr const char* kTapeApp = "Calc.pTape";

enum CalcPrintId : USHORT {
  kPrintDialog = 3026, kPrintGroup = 3027, kPrintStatus = 3031, kPrintButton = DID_OK,
  kPrintSetup = 3029, kPrintCancel = DID_CANCEL,
};
enum CalcPrintText : std::int32_t {
  kTextCancel = 52, kTextPage = 276, kTextPrinterSetup = 342, kTextPrintOpen = 588,
};

struct PrintTapeState {
  _WINDOW dialog;                  // DLG_Print while the print command runs it
  Thread ThreadPrintTape;          // the running print thread, null when none
  volatile std::int16_t bStopPrintTape = 0;
  bool closeAfterPrint = false;    // the calculator was closed while its tape printed
};
PrintTapeState& PrintTape();

// What the print thread hands the printer; tests watch the pages through their own.
struct TapePrinter {
  std::function<std::int32_t(const String& font)> setFont;
  std::function<short(short column, short row, const String& text, short alignment)> printColRow;
  std::function<short()> newPage;
};
TapePrinter TapePrinterReal();
TapePrinter& TapePrinting();

void TapeTemplatesRegister(HMODULE module);
void Frame1M_PrintClick();
// A close of the calculator: false while its tape prints (the close then follows the end
// of the print, so the tape is never taken away under the thread).
bool TapeCloseAllowed();
