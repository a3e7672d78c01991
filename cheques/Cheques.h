#pragma once
// The cheque printer qdcheques: its main window "Cheque Printer" (template 3036), run as a
// dialog, with the queued cheques of one account on the left and the card's cheque designs
// (or the payee address book) on the right. Its program-wide state is the one both cheque
// printers share (cheques/shared/ChequePrinter.h), and the values of its own below.
#include <atomic>
#include <cstdint>
#include <functional>

#include "cheques/shared/ChequeMain.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/DesignList.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "store/Frame.h"

// ---- Main window and control ids ---------------------------------------------------------
enum ChequesId : USHORT {
  kChequesTemplate = 3036,
  kQueuedLabel = 3037, kQueued = 3038, kDesignsLabel = 3039, kDesigns = 3040,
  kRemove = 3042, kPrint = 3043, kHelp = 3035, kCreate = 3044, kEdit = 3045, kDelete = 3046,
  kCopy = 3047, kAddress = 3048,
};
inline constexpr ChequeMainIds kChequesIds{kChequesTemplate, kQueuedLabel, kQueued, kDesignsLabel, kDesigns,
                                           kCreate,          kEdit,        kDelete, kCopy,         kAddress,
                                           kRemove,          kPrint,       kHelp};

// Texts of the language module the window shows by number.
enum ChequesText : std::int32_t { kTextChequePrinting = 513, kTextDesigns = 724 };

// What only this cheque printer keeps for the whole process.
struct ChequesData {
  short sDesignScale = 4;       // designer scale, screen pels per millimetre
  short sDesignWidth = 153;     // cheque width and height in the designer, millimetres
  short sDesignHeight = 70;
  // Left clip of the printer's current form in millimetres, as the last print run read it;
  // written by the print threads, read by the designer's status.
  std::atomic<std::int32_t> lFormLeftClip{0};
  short bTestDesign = 0;        // 1 while the Print Cheques dialog runs for a test
  void Reset();                 // the start values
};
ChequesData& Cheques();

// ---- Program and main window -------------------------------------------------------------
int QdchequesMain(int argc, char** argv);
extern const ChequeProgram kChequesProgram;
_WINDOW& ChequesWindow();
void ChequesRegister();          // the program's window classes and templates
void ChequesStateStart();        // the process state at its start values
MRESULT DLG_ChequesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Design list (filled and selected as cheques/shared/DesignList.h does) ---------------
void DesignCreateClick();
void DesignEditClick();
void DesignDeleteClick();
void DesignCopyClick();
// Delete in the address state of the list (the Address button down), asked first.
void AddressDeleteClick();
// The name of a copy of base: base, cut to fit, + ":" + the first n from 1 that no item of the
// list and no design of the card's name index has.
String DesignCopyName(ProfileCache* card, const String& base);
