// The commands Create..., Edit..., Delete and Copy on the designs of the main window's list
// (3040, filled as both printers fill it).
#include <algorithm>

#include "cheques/Cheques.h"
#include "cheques/Designs.h"
#include "cheques/shared/QueueLoad.h"
#include "shared/profile/Profile.h"
#include "store/Designs.h"
#include "store/LanguageText.h"

namespace {

_WINDOW* Item(USHORT id) { return ChequesWindow().Control(id); }

constexpr std::int32_t kTextAskDelete = 63, kTextAskCopy = 66, kTextReplaceDesign = 9721;

bool Ask(const String& text) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0,
                       MB_YESNO | MB_QUERY | MB_MOVEABLE) == MBID_YES;
}

void DesignInsert(const _DESIGN& d) {
  _WINDOW* list = Item(kDesigns);
  const SHORT at = list->InsertItem(GuiStrTrim(d.szDesign), LIT_SORTASCENDING);
  if (at >= 0) list->SetItemHandle(at, d.hDesign);
}

// The listed item of that name (trimmed, exact), or -1.
SHORT ListedNamed(const String& name) {
  _WINDOW* list = Item(kDesigns);
  const String wanted = GuiStrTrim(name);
  for (SHORT i = 0, n = list->ItemCount(); i < n; ++i)
    if (list->GetItemText(i) == wanted) return i;
  return -1;
}

// The dialog runs until it is cancelled, or OK is pressed with a name that is new or that the
// user agrees to replace: a listed design is never overwritten unasked.
bool SetupConfirmed(SHORT* replaced) {
  for (;;) {
    if (DesignSetupRun() != 1) return false;
    *replaced = ListedNamed(DesignSetup()[kSetupName].GetText());
    if (*replaced < 0 || Ask(StrFromTable(kTextReplaceDesign))) return true;
  }
}

_DESIGN ClearedDesign(std::int32_t handle) {
  _DESIGN d;
  d.hDesign = handle;
  return d;
}

}  // namespace

void DesignCreateClick() {
  if (AddressShown()) return;
  _DESIGN design = ClearedDesign(0);
  if (!DesignWindowsOpen()) return;
  SHORT replaced = -1;
  if (SetupConfirmed(&replaced)) {
    design.hDesign = 0;
    if (DesignSave(&design) == 0) {
      // The record store wrote over the design of that name: its line stays, once.
      if (replaced >= 0) Item(kDesigns)->SetItemHandle(replaced, design.hDesign);
      else DesignInsert(design);
    }
  }
  DesignWindowsClose();
}

void DesignEditClick() {
  if (AddressShown()) return;
  const SHORT at = DesignListSelected();
  if (at < 0) return;
  _DESIGN design = ClearedDesign(Item(kDesigns)->GetItemHandle(at));
  if (!DesignWindowsOpen()) return;
  if (DesignLoad(&design) != 0) return DesignWindowsClose();
  DesignSetup()[kSetupUndo].Enable();
  if (DesignSetupRun() == 1 && DesignSave(&design) == 0) {
    Item(kDesigns)->SetItemText(at, GuiStrTrim(design.szDesign));
    Item(kDesigns)->SetItemHandle(at, design.hDesign);
  }
  DesignWindowsClose();
}

void DesignDeleteClick() {
  if (AddressShown()) return;
  const SHORT at = DesignListSelected();
  if (at < 0) return;
  _WINDOW* list = Item(kDesigns);
  if (!Ask(StrFromTable(kTextAskDelete) + ": " + list->GetItemText(at) + "?")) return;
  ProfileHandle card;
  if (DesignDelete(card.cache(), ChequeState().hFolder, list->GetItemHandle(at), kDesignRemove) != 0) return;
  list->DeleteItem(at);
  list->DeselectAll();
  DesignButtonsEnable(false);
}

// The base cut to width bytes, never within a character.
String CutTo(const String& base, int width) {
  std::string field(static_cast<std::size_t>(std::max(width, 0)), ' ');
  GuiStrFill(field.data(), width, base);
  return GuiStrTrim(String(std::move(field)));
}

// Taken when listed, or known to the card's name index (a design the list does not show by
// that name, as a copy cut by an earlier version left it).
bool NameTaken(ProfileCache* card, const String& name) {
  if (ListedNamed(name) >= 0) return true;
  _DESIGN indexed;
  indexed.szDesign = name;
  return DesignGetFromName(card, ChequeState().hFolder, &indexed) != 1;
}

// "<base>:<n>" for the first free n, the base cut so that the whole name fits the 32 characters
// a design name holds: the stored name and its index entry then agree, and a copy never takes
// the name, and with it the record, of another design.
String DesignCopyName(ProfileCache* card, const String& base) {
  for (int n = 1;; ++n) {
    const String suffix = String(":") + GuiStr(n);
    const String name = CutTo(base, kDesignNameLimit - suffix.Length()) + suffix;
    if (!NameTaken(card, name)) return name;
  }
}

void DesignCopyClick() {
  if (AddressShown()) return;
  const SHORT at = DesignListSelected();
  if (at < 0) return;
  _WINDOW* list = Item(kDesigns);
  if (!Ask(StrFromTable(kTextAskCopy) + ": " + list->GetItemText(at) + "?")) return;
  ProfileHandle card;
  _DESIGN design = ClearedDesign(list->GetItemHandle(at));
  short deleted = 0;
  if (DesignRead(card.cache(), ChequeState().hFolder, &design, &deleted) != 0) return;
  design.szDesign = DesignCopyName(card.cache(), GuiStrTrim(design.szDesign));
  design.hDesign = 0;
  if (DesignWrite(card.cache(), ChequeState().hFolder, &design) == 0) DesignInsert(design);
}
