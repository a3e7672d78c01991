#pragma once
// The second cheque printer qdvouchers: its main window "Cheque Printer" (template 3026), run
// as a dialog, with the queued cheques of one account on the left and the card's cheque
// designs (or the payee address book) on the right. Its designs place every printed item by
// printer pels and a font. The program-wide state is the one both cheque printers share
// (cheques/shared/ChequePrinter.h), and the values of its own below.
#include <cstdint>

#include "cheques/shared/ChequeMain.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/DesignList.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "store/Designs.h"

// ---- Main window and control ids ---------------------------------------------------------
enum VouchersId : USHORT {
  kVouchersTemplate = 3026,
  kQueuedLabel = 3027, kQueued = 3028, kDesignsLabel = 3029, kDesigns = 3030,
  kRemove = 3032, kPrint = 3033, kHelp = 3024, kCreate = 3034, kEdit = 3035, kDelete = 3036, kAddress = 3037,
};
// No Copy button.
inline constexpr ChequeMainIds kVouchersIds{kVouchersTemplate, kQueuedLabel, kQueued, kDesignsLabel, kDesigns,
                                            kCreate,           kEdit,        kDelete, 0,             kAddress,
                                            kRemove,           kPrint,       kHelp};

// What the Print Cheques dialog starts.
enum PrintModeKind : short { kPrintQueued = 0, kPrintPattern = 1, kPrintTestCheque = 2 };

// What only this cheque printer keeps for the whole process.
struct VouchersData {
  _DESIGN CurrentDesign;        // the design whose items the Design Setup dialog edits
  short PrintMode = kPrintQueued;
  void Reset();                 // the start values
};
VouchersData& Vouchers();

// ---- Program and main window -------------------------------------------------------------
int QdvouchersMain(int argc, char** argv);
extern const ChequeProgram kVouchersProgram;
_WINDOW& VouchersWindow();
void VouchersRegister();          // the program's window classes and templates
void VouchersStateStart();        // the process state at its start values
MRESULT DLG_VouchersProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Designs list (filled and selected as cheques/shared/DesignList.h does) --------------
void DesignCreateClick();
void DesignEditClick();
void DesignDeleteClick();
