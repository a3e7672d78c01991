// The cheque printer's start values and registrations; its start and end are the ones both
// printers share.
#include "cheques/shared/AddressBook.h"
#include "cheques/ChequeDialog.h"
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/Designs.h"
#include "platform/gui/window/guikit.h"

void ChequesData::Reset() {
  sDesignScale = 4;
  sDesignWidth = 153;
  sDesignHeight = 70;
  lFormLeftClip = 0;
  bTestDesign = 0;
}

void ChequesRegister() {
  ChequeControlsRegister();
  GuiRegisterStatusBar();
  WinRegisterDlgTemplate(0, ChequeMainTemplate(kChequesIds));
  DesignsRegister();
  ChequeDialogRegister();
  AddressRegister();
  PrintChequesRegister();
}

// The shared handlers reach this program's controls through these ids.
void ChequesStateStart() {
  ChequeStateStart(ChequesWindow(), kChequesIds);
  Cheques().Reset();
}

const ChequeProgram kChequesProgram = {"qdcheques", kChequesTemplate, DLG_ChequesProc, ChequesStateStart,
                                       ChequesRegister};

int QdchequesMain(int argc, char** argv) { return ChequeProgramMain(argc, argv, kChequesProgram); }
