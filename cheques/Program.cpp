// The cheque printer's start and end: the main window runs modally until it is dismissed or
// the program is told to end; with fewer than two arguments it ends at once with 0.
#include "cheques/shared/AddressBook.h"
#include "cheques/ChequeDialog.h"
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/Designs.h"
#include "platform/gui/window/guikit.h"

void ChequesData::Reset() {
  lastDesign = 0;
  sDesignScale = 4;
  sDesignWidth = 153;
  sDesignHeight = 70;
  lFormLeftClip = 0;
  bTestDesign = 0;
  started = false;
}

void ChequesRegister() {
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterSpinButton();
  GuiRegisterPicButton();
  GuiRegisterStatusBar();
  ChequesTemplateRegister();
  DesignsRegister();
  ChequeDialogRegister();
  AddressRegister();
  PrintChequesRegister();
}

// The shared handlers reach this program's controls through these ids.
void ChequesStateStart() {
  ChequeStateReset();
  ChequeWindows& w = ChequeState().windows;
  w.main = &ChequesWindow();
  w.queueList = kQueued;
  w.print = kPrint;
  w.remove = kRemove;
  w.create = kCreate;
  w.address = kAddress;
  w.designs = kDesigns;
  Cheques().Reset();
}

int QdchequesMain(int argc, char** argv) {
  GuiInitApp("qdcheques", "Cheque Printer");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  ChequesStateStart();
  ChequesRegister();
  GuiInitDLLs();
  _WINDOW& main = ChequesWindow();
  main.Set(nullptr, kChequesTemplate, "Dialog", DLG_ChequesProc);
  if (main.Load(GuiDesktopWindow())) {
    if (Cheques().started) {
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
