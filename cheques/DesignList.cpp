// The designs list of the main window (list 3040): the card's cheque designs by name, each
// item carrying its design's handle, and the design selected last, which the next start
// selects again.
#include "cheques/Cheques.h"
#include "cheques/shared/QueueLoad.h"
#include "shared/profile/Profile.h"
#include "store/Designs.h"

namespace {

_WINDOW* Item(USHORT id) { return ChequesWindow().Control(id); }

void DesignButtonsEnable(bool on) {
  for (USHORT id : {kEdit, kDelete, kCopy}) Item(id)->Enable(on);
}

}  // namespace

void DesignListFill(bool selectLast) {
  _WINDOW* list = Item(kDesigns);
  list->DeleteAll();
  ProfileHandle card;
  _DESIGN design;
  short deleted = 0, started = 0;
  String cursor;
  while (DesignsList(card.cache(), ChequeState().hFolder, &design, &deleted, &started, &cursor) == 0) {
    if (deleted) continue;
    const SHORT at = list->InsertItem(GuiStrTrim(design.szDesign), LIT_SORTASCENDING);
    if (at < 0) continue;
    list->SetItemHandle(at, design.hDesign);
    if (selectLast && design.hDesign == Cheques().lastDesign) list->Select(at);
  }
  if (list->Selection() >= 0) DesignButtonsEnable(true);
}

// In the address state the items carry no handle: "0" is written then.
void DesignListSelect() {
  _WINDOW* list = Item(kDesigns);
  const SHORT at = list->Selection();
  if (at < 0) {
    DesignButtonsEnable(false);
    return;
  }
  DesignButtonsEnable(true);
  const String handle = AddressShown() ? String("0") : GuiStr(list->GetItemHandle(at));
  ProfileHandle hub(kSharedProfile);
  PrfPutString(hub.get(), kLastDesignApp, kLastDesignKey, &handle, 1);
}
