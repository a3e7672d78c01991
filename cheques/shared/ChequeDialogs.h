#pragma once
// What the two cheque printers' Cheque dialogs do alike: their binding, labels, choices, help
// by focus and address button. Each printer names its own template, procedure and control ids.
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

// The ids of the Cheque dialog that the shared handlers use.
struct ChequeDialogIds {
  USHORT number, payee, amount, words, addressList, address, help, payeeLabel, memoLabel, memo, currency;
};

// The Cheque dialog (class "DLG_Cheque"), program-wide: its class and template registered,
// bound and loaded over owner (false: not loaded), run modally (1 OK, 0 Cancel) and closed.
_WINDOW& ChequeDialog();
void ChequeDialogClassRegister(PFNWP proc, const DLGTEMPLATE& dialogTemplate);
bool ChequeDialogLoad(_WINDOW* owner, USHORT templateId, PFNWP proc);
LONG ChequeDialogRun();
void ChequeDialogClose();
// At its creation: OK, Cancel and Help labelled with their own mnemonics, the payee and memo
// labels, the currency symbol of the national settings, centred, and the entry limits.
void ChequeDialogLabel(const ChequeDialogIds& ids);
// One list of forms filled; the selected one (none when out of range) is also the edit text
// of an editable list, which is otherwise emptied.
void ChoicesFill(_WINDOW& list, const std::vector<String>& texts, short selected, bool editable);
// The help panel for the control that has the focus.
ULONG ChequeHelpPanel(const ChequeDialogIds& ids, USHORT focus);
// The address dialog for the payee shown; its lines replace the address list, and are stored
// when the user ticked Save.
void ChequeAddressClick(_WINDOW& dialog, const ChequeDialogIds& ids);
// The commands both printers' Cheque dialogs have: OK (1), Cancel (0) and the address button.
void ChequeDialogCommand(const ChequeDialogIds& ids, USHORT id);
