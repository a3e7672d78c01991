/*
 * Fills one list with either the card's designs or the address book's names, and keeps the buttons
 * in step with it. The state of the Address button decides which, so AddressToggle has to run
 * after that button has changed. Design items carry their handle and names carry none, which is
 * how DesignListSelected tells them apart.
 */
#include "cheques/shared/DesignList.h"

#include "cheques/shared/AddressBook.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "shared/profile/Profile.h"
#include "store/Designs.h"

namespace {

constexpr std::int32_t kTextAddresses = 723, kTextDesigns = 724;

_WINDOW* MainItem(USHORT id) { return ChequeState().windows.main->Control(id); }
_WINDOW* List() { return MainItem(ChequeState().windows.ids.designs); }

// The names are the keys stored under kAddressNamesApp; their values are not read here.
void AddressNamesFill() {
  ProfileHandle hub(kSharedProfile);
  for (const String& name : PrfKeyNames(hub.get(), kAddressNamesApp)) List()->InsertItem(name, LIT_SORTASCENDING);
}

}  // namespace

void DesignButtonsEnable(bool on) {
  const ChequeMainIds& ids = ChequeState().windows.ids;
  for (USHORT id : {ids.edit, ids.erase, ids.copy})
    if (id != 0) MainItem(id)->Enable(on);
}

void DesignListFill(bool selectLast) {
  _WINDOW* list = List();
  list->DeleteAll();
  ProfileHandle card;
  _DESIGN design;
  short deleted = 0, started = 0;
  String cursor;
  // started and cursor carry the position from one call to the next, so they live outside the
  // loop; a nonzero result ends it.
  while (DesignsList(card.cache(), ChequeState().hFolder, &design, &deleted, &started, &cursor) == 0) {
    if (deleted) continue;
    const SHORT at = list->InsertItem(GuiStrTrim(design.szDesign), LIT_SORTASCENDING);
    // A failed insertion gives a negative index, to which no handle could be attached.
    if (at < 0) continue;
    list->SetItemHandle(at, design.hDesign);
    if (selectLast && design.hDesign == ChequeState().lastDesign) list->Select(at);
  }
  // This only switches the buttons on; switching them off is left to DesignListSelect and
  // AddressToggle.
  if (list->Selection() >= 0) DesignButtonsEnable(true);
}

void DesignListSelect() {
  _WINDOW* list = List();
  const SHORT at = list->Selection();
  if (at < 0) {
    DesignButtonsEnable(false);
    return;
  }
  DesignButtonsEnable(true);
  LastDesignWrite(AddressShown() ? 0 : list->GetItemHandle(at));
}

SHORT DesignListSelected() {
  _WINDOW* list = List();
  const SHORT at = list->Selection();
  // A name at index 3 with handle 0 gives -1, and a design there with handle 12 gives 3.
  return at >= 0 && list->GetItemHandle(at) > 0 ? at : SHORT(-1);
}

void AddressToggle() {
  const ChequeMainIds& ids = ChequeState().windows.ids;
  List()->DeleteAll();
  String used("");
  if (AddressShown()) {
    MainItem(ids.designsLabel)->SetText(TildeIt(kTextAddresses, &used) + ":");
    if (MainItem(ids.queued)->Selection() < 0) MainItem(ids.create)->Disable();
    MainItem(ids.print)->Disable();
    AddressNamesFill();
  } else {
    MainItem(ids.designsLabel)->SetText(TildeIt(kTextDesigns, &used) + ":");
    DesignListFill(false);
    MainItem(ids.create)->Enable();
    MainItem(ids.print)->Enable();
  }
  // Neither refill selects an item, so no design is left for these buttons to work on.
  DesignButtonsEnable(false);
}

void AddressListedDelete(SHORT at) {
  _WINDOW* list = List();
  // The name is the key for both deletions in the profile, so it is read before the item goes; the
  // index has to be a valid one.
  const String name = list->GetItemText(at);
  ProfileHandle hub(kSharedProfile);
  PrfDeleteApp(hub.get(), AddressApp(name));
  PrfDeleteKey(hub.get(), kAddressNamesApp, name);
  list->DeleteItem(at);
}
