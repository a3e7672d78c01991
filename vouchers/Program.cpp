// The second cheque printer's start values and registrations; its start and end are the ones
// both printers share.
#include "cheques/shared/AddressBook.h"
#include "platform/gui/window/guikit.h"
#include "vouchers/ChequeDialog.h"
#include "vouchers/Designs.h"
#include "vouchers/Icons.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/Vouchers.h"

void VouchersData::Reset() {
  CurrentDesign = _DESIGN();
  PrintMode = kPrintQueued;
}

void VouchersRegister() {
  VouchersIconsRegister();
  ChequeControlsRegister();
  WinRegisterDlgTemplate(0, ChequeMainTemplate(kVouchersIds));
  SetupRegister();
  ChequeDialogRegister();
  AddressRegister();
  PrintChequesRegister();
}

// The shared handlers reach this program's controls through these ids.
void VouchersStateStart() {
  ChequeStateStart(VouchersWindow(), kVouchersIds);
  Vouchers().Reset();
}

const ChequeProgram kVouchersProgram = {"qdvouchers", kVouchersTemplate, DLG_VouchersProc, VouchersStateStart,
                                        VouchersRegister};

int QdvouchersMain(int argc, char** argv) { return ChequeProgramMain(argc, argv, kVouchersProgram); }
