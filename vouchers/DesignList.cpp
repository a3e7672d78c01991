// Create..., Edit... and Delete on the designs of the main window's list (3030, filled and
// toggled to the address book as both printers do), and Delete on addresses, unasked, in the
// address state.
#include "cheques/shared/AddressBook.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "vouchers/Designs.h"
#include "vouchers/Vouchers.h"

namespace {

constexpr std::int32_t kTextReplaceDesign = 9721;

_WINDOW* Item(USHORT id) { return VouchersWindow().Control(id); }

SHORT ListedHandle(std::int32_t handle) {
  _WINDOW* list = Item(kDesigns);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i)
    if (list->GetItemHandle(i) == handle) return i;
  return -1;
}

// The handle of the stored design of that name (trimmed), 0 when there is none.
std::int32_t StoredNamed(const String& name) {
  ProfileHandle card;
  _DESIGN d;
  d.szDesign = GuiStrTrim(name);
  if (GuiStrTrim(name).Length() == 0) return 0;
  return DesignGetFromName(card.cache(), ChequeState().hFolder, &d) == 0 ? d.hDesign : 0;
}

// The record store writes a new design over the stored one of the same name: the user says so
// first.
bool ReplaceAllowed(const String& name) {
  if (StoredNamed(name) == 0) return true;
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextReplaceDesign).c_str(),
                       "Quondar", 0, MB_YESNO | MB_QUERY | MB_MOVEABLE) == MBID_YES;
}

void AddressDelete() {
  if (const SHORT at = Item(kDesigns)->Selection(); at >= 0) AddressListedDelete(at);
}

}  // namespace

void DesignCreateClick() {
  if (AddressShown()) return AddressCreateClick();
  if (!DesignSetupOpen()) return;
  DesignItemsFill();
  if (DesignSetupRun() == 1 && ReplaceAllowed(DesignSetup()[kSetupName].GetText())) {
    _DESIGN design;
    design.hDesign = 0;
    if (DesignSave(&design) == 0) {
      // A replaced design keeps its one line.
      const SHORT at = ListedHandle(design.hDesign);
      if (at >= 0) {
        Item(kDesigns)->SetItemText(at, GuiStrTrim(design.szDesign));
      } else if (const SHORT in = Item(kDesigns)->InsertItem(GuiStrTrim(design.szDesign), LIT_SORTASCENDING);
                 in >= 0) {
        Item(kDesigns)->SetItemHandle(in, design.hDesign);
      }
    }
  }
  DesignSetupClose();
}

void DesignEditClick() {
  if (AddressShown()) return AddressEditClick();
  const SHORT at = DesignListSelected();
  if (at < 0 || !DesignSetupOpen()) return;
  _DESIGN design;
  design.hDesign = Item(kDesigns)->GetItemHandle(at);
  if (DesignLoad(&design) != 0) return DesignSetupClose();
  DesignItemsFill();
  DesignSetup()[kSetupUndo].Enable();
  if (DesignSetupRun() == 1 && DesignSave(&design) == 0) {
    Item(kDesigns)->SetItemText(at, GuiStrTrim(design.szDesign));
    Item(kDesigns)->SetItemHandle(at, design.hDesign);
  }
  DesignSetupClose();
}

void DesignDeleteClick() {
  if (AddressShown()) return AddressDelete();
  const SHORT at = DesignListSelected();
  if (at < 0) return;
  _WINDOW* list = Item(kDesigns);
  ProfileHandle card;
  if (DesignDelete(card.cache(), ChequeState().hFolder, list->GetItemHandle(at), kDesignRemove) != 0) return;
  list->DeleteItem(at);
  list->DeselectAll();
  DesignButtonsEnable(false);
}
