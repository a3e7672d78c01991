#pragma once
// Printing: the Print Cheques dialog (template 3038) from which a run or a test print starts,
// the print thread tPrintCheques that prints the queued cheques with the selected design, one
// Cheque dialog each, and the test prints tPrintTestDesign (sample cheques of the design being
// set up) and tPrintTestPattern (rulers in printer pels). All place texts in printer pels: x
// from the left edge, y down from the top of the page to the base line.
#include <cstdint>
#include <functional>
#include <vector>

#include "cheques/shared/PrintChequesDialog.h"
#include "platform/gui/window/Window.h"
#include "vouchers/Vouchers.h"

enum PrintChequesId : USHORT {
  kPrintTemplate = 3038, kPrintGroup = 3001, kPrintStatus = 3039, kPrintPrint = 3033, kPrintSetup = 3040,
};

void PrintChequesRegister();
// Runs the dialog modally over owner with the print mode (back to the queued cheques after).
void PrintChequesRun(_WINDOW* owner, PrintModeKind mode);

void tPrintCheques();
void tPrintTestDesign();
void tPrintTestPattern();

// The remembered forms of the amount ("Designs" / "sLastAmountIdx", "sLastAmount2Idx").
inline constexpr const char* kFormatApp = "Designs";
inline constexpr const char* kLastAmountKey = "sLastAmountIdx";
inline constexpr const char* kLastAmount2Key = "sLastAmount2Idx";

// One text placed on the page; the tests see each one (nothing in the program).
struct PrintedText {
  short x = 0, y = 0;
  String text, font;
};
std::function<void(const PrintedText&)>& TextPrinted();
// The one way the threads place a text: in the font (none: the printer's current), then reset.
void PrintTextAt(short x, short y, const String& text, const String& font);
// The test pattern's rulers: along the top, every 20 pels from x = 1 at the height r, "1" then
// "2", "4", "6", "8", "*" in turn; down the left, every 25 pels from y = 1 but at r, 25, 50, ...
std::vector<PrintedText> TopRuler(std::int32_t width, std::int32_t r);
std::vector<PrintedText> LeftRuler(std::int32_t height, std::int32_t r);
