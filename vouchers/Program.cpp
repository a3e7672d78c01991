// The second cheque printer's start and end: the main window runs modally until it is
// dismissed or the program is told to end; with fewer than two arguments it ends at once with 0.
#include "cheques/shared/AddressBook.h"
#include "platform/gui/window/guikit.h"
#include "vouchers/ChequeDialog.h"
#include "vouchers/Designs.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/Vouchers.h"

void VouchersData::Reset() {
  lastDesign = 0;
  CurrentDesign = _DESIGN();
  PrintMode = kPrintQueued;
  started = false;
}

void VouchersRegister() {
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterSpinButton();
  GuiRegisterPicButton();
  VouchersTemplateRegister();
  SetupRegister();
  ChequeDialogRegister();
  AddressRegister();
  PrintChequesRegister();
}

// The shared handlers reach this program's controls through these ids.
void VouchersStateStart() {
  ChequeStateReset();
  ChequeWindows& w = ChequeState().windows;
  w.main = &VouchersWindow();
  w.queueList = kQueued;
  w.print = kPrint;
  w.remove = kRemove;
  w.create = kCreate;
  w.address = kAddress;
  w.designs = kDesigns;
  Vouchers().Reset();
}

int QdvouchersMain(int argc, char** argv) {
  GuiInitApp("qdvouchers", "Cheque Printer");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  VouchersStateStart();
  VouchersRegister();
  GuiInitDLLs();
  _WINDOW& main = VouchersWindow();
  main.Set(nullptr, kVouchersTemplate, "Dialog", DLG_VouchersProc);
  if (main.Load(GuiDesktopWindow())) {
    if (Vouchers().started) {
      WinShowWindow(main.Handle(), TRUE);
      main.Process();
    }
    main.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
