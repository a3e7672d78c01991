#pragma once
// Printing: the Print Cheques dialog (template 3049) from which a run starts, the print thread
// tPrintCheques that prints the queued cheques with the selected design, one cheque dialog
// each, and the test print tPrintTestDesign of the layout on screen.
#include <cstdint>
#include <functional>

#include "cheques/Designs.h"
#include "cheques/shared/PrintChequesDialog.h"
#include "platform/gui/window/Window.h"

enum PrintChequesId : USHORT {
  kPrintTemplate = 3049, kPrintGroup = 3017, kPrintProgress = 3050, kPrintPrint = 3043, kPrintSetup = 3051,
};

void PrintChequesRegister();
// Runs the dialog modally over owner (the main window, or the Design Setup dialog for a test).
void PrintChequesRun(_WINDOW* owner);

void tPrintCheques();
void tPrintTestDesign();

// What the tests see of every field the threads print (nothing in the program): the field and
// the page offset it was printed with.
std::function<void(const _PRINTFIELD&, std::int32_t)>& FieldPrinted();
