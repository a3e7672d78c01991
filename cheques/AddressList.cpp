// The address book in the main window: the Address button turns the designs list into the
// list of address names, and Create..., Edit... and Delete then work on addresses. A new
// address is made for the payee of the queued cheque selected on the left.
#include "cheques/shared/AddressBook.h"
#include "cheques/Cheques.h"
#include "cheques/shared/QueueLine.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextAddresses = 723, kTextAskDelete = 63;

_WINDOW& Item(USHORT id) { return ChequesWindow()[id]; }

void NamesFill(HINI hub) {
  for (const String& name : PrfKeyNames(hub, kAddressNamesApp)) Item(kDesigns).InsertItem(name, LIT_SORTASCENDING);
}

}  // namespace

void AddressToggle() {
  _WINDOW& list = Item(kDesigns);
  list.DeleteAll();
  String used("");
  if (AddressShown()) {
    ProfileHandle hub(kSharedProfile);
    Item(kDesignsLabel).SetText(TildeIt(kTextAddresses, &used) + ":");
    if (Item(kQueued).Selection() < 0) Item(kCreate).Disable();
    Item(kPrint).Disable();
    Item(kCopy).Disable();
    NamesFill(hub.get());
  } else {
    Item(kDesignsLabel).SetText(TildeIt(kTextDesigns, &used) + ":");
    DesignListFill(false);
    Item(kCreate).Enable();
    Item(kPrint).Enable();
  }
  for (USHORT id : {kEdit, kDelete, kCopy}) Item(id).Disable();
}

void AddressDeleteClick() {
  _WINDOW& list = Item(kDesigns);
  const SHORT at = list.Selection();
  if (at < 0) return;
  const String name = list.GetItemText(at);
  if (WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (StrFromTable(kTextAskDelete) + ": " + name + "?").c_str(),
                    "Quondar", 0, MB_YESNO | MB_QUERY | MB_MOVEABLE) != MBID_YES)
    return;
  ProfileHandle hub(kSharedProfile);
  PrfDeleteApp(hub.get(), AddressApp(name));
  PrfDeleteKey(hub.get(), kAddressNamesApp, name);
  list.DeleteItem(at);
}
