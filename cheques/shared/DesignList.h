#pragma once
// The designs list of the main window (its id in the shared state): the card's cheque designs
// by name, each item carrying its design's handle, and the design selected last, which the
// next start selects again, or in the address state the payees' names of the address book.
// The buttons that work on a design follow the selection.
#include "platform/gui/window/Window.h"

// The list emptied and filled with the card's designs; selectLast: the remembered one is
// selected, and the design buttons enabled.
void DesignListFill(bool selectLast);
// A selection change: the design buttons follow it and the selected design is remembered (in
// the address state the items carry no handle: "0" is remembered then).
void DesignListSelect();
// The selected item of a stored design, or -1 when there is none or its handle is no design's.
SHORT DesignListSelected();
void DesignButtonsEnable(bool on);
// The Address button pressed: the list shows the address book's names (Create... only for a
// selected queued cheque, no Print...), or the designs again; no item is selected.
void AddressToggle();
// In the address state: the listed name at the index leaves the address book and the list.
void AddressListedDelete(SHORT at);
