// Delete on the address book in the main window (the Address button turns the designs list
// into the list of address names, as both printers do): the user is asked first.
#include "cheques/Cheques.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextAskDelete = 63;

_WINDOW& Item(USHORT id) { return ChequesWindow()[id]; }

}  // namespace

void AddressDeleteClick() {
  const SHORT at = Item(kDesigns).Selection();
  if (at < 0) return;
  const String name = Item(kDesigns).GetItemText(at);
  if (WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (StrFromTable(kTextAskDelete) + ": " + name + "?").c_str(),
                    "Quondar", 0, MB_YESNO | MB_QUERY | MB_MOVEABLE) != MBID_YES)
    return;
  AddressListedDelete(at);
}
