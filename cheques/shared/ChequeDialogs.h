#pragma once
// What the two cheque printers' print dialogs do alike: the Print Cheques dialog's creation
// and its Cancel, and the Cheque dialog's help by focus and its address button. Each printer
// names its own control ids.
#include "platform/gui/window/Window.h"

// Titled with text 459 + "...", its buttons labelled, centred on the main window in its font,
// the status line empty.
void PrintChequesCreate(_WINDOW& dialog, USHORT status, USHORT print, USHORT setup);
// While a print or test thread runs it is told to stop (its end closes the dialog); otherwise
// the dialog ends with 0.
void PrintChequesCancelClick(_WINDOW& dialog);

// The ids of the Cheque dialog that the shared handlers use.
struct ChequeDialogIds {
  USHORT number, payee, amount, words, addressList, address;
};
// The help panel for the control that has the focus.
ULONG ChequeHelpPanel(const ChequeDialogIds& ids, USHORT focus);
// The address dialog for the payee shown; its lines replace the address list, and are stored
// when the user ticked Save.
void ChequeAddressClick(_WINDOW& dialog, const ChequeDialogIds& ids);
