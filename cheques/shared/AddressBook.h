#pragma once
// The payee address book in "qdhub.ini": "AddrNames" lists the names (key and value the name),
// "Addr." + name holds "Line1" to "Line5", only the lines ever entered non-empty. The Cheque
// Address dialog (template 3053) shows and edits one address.
#include <array>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/prf/Prf.h"

inline constexpr const char* kAddressNamesApp = "AddrNames";
inline constexpr int kAddressLines = 5;
using AddressLines = std::array<String, kAddressLines>;

// "Addr." followed by the name as it is.
String AddressApp(const String& name);
// The stored lines, line n at index n - 1; a missing line is the empty text.
AddressLines AddressRead(HINI hub, const String& name);
// The lines found for a payee (its name trimmed), in line order, missing ones skipped.
std::vector<String> AddressLookup(HINI hub, const String& payee);

enum AddressId : USHORT {
  kAddressTemplate = 3053, kAddressCheque = 3066, kAddressPayee = 3067, kAddressGroup = 3054,
  kAddressLine1Label = 3055, kAddressLine1 = 3056, kAddressSave = 3065, kAddressHelp = 3035,
};
void AddressRegister();
_WINDOW& AddressDialog();

// The dialog for one address, its lines filled from lines, the save box ticked (and shown
// only when saveBox); 1 on OK with the lines as entered and *save the box's state (ticked
// and enabled), 0 on Cancel.
LONG AddressDialogRun(_WINDOW* owner, const String& chequeNumber, const String& name, AddressLines* lines,
                      bool saveBox, bool* save);
// Stores the non-empty lines (trimmed) under the name and enters the name in "AddrNames".
void AddressStore(HINI hub, const String& name, const AddressLines& lines);

// Create... in the address state: the address of the selected queued cheque's payee, its
// name listed once on OK. Edit...: the selected listed name's address. Both on the windows
// named in the shared state.
void AddressCreateClick();
void AddressEditClick();
