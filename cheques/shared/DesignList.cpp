#include "cheques/shared/DesignList.h"

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "shared/profile/Profile.h"
#include "store/Designs.h"

namespace {

_WINDOW* List() { return ChequeState().windows.main->Control(ChequeState().windows.ids.designs); }

}  // namespace

void DesignButtonsEnable(bool on) {
  const ChequeWindows& w = ChequeState().windows;
  for (USHORT id : {w.ids.edit, w.ids.erase, w.ids.copy})
    if (id != 0) w.main->Control(id)->Enable(on);
}

void DesignListFill(bool selectLast) {
  _WINDOW* list = List();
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
    if (selectLast && design.hDesign == ChequeState().lastDesign) list->Select(at);
  }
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
  return at >= 0 && list->GetItemHandle(at) > 0 ? at : SHORT(-1);
}
