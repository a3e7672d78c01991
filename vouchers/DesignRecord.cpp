// A design between the record store and the Design Setup dialog: the general settings in the
// dialog's controls, the positions and fonts of the items in CurrentDesign. The item list
// shows the items the four check boxes make printable.
#include <algorithm>

#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "vouchers/Designs.h"
#include "vouchers/Vouchers.h"

namespace {

constexpr std::int32_t kTextDesignNotDone = 831;
constexpr ULONG kHelpDesignNotDone = 5009;
// A new design: one cheque a page, about 3.1 inches high at the printer's 96 pels an inch,
// its items where a cheque has them (from the cheque's top left, in pels), none on another.
constexpr short kDefaultPerPage = 0, kDefaultWidth = 76, kDefaultHeight = 300;
// Rows are indexed by ItemSlot, so their order must follow that enum: row kSlotMemo (6) gives x
// 30, y 230. The y is where the text's base line goes, not its top.
constexpr short kDefaultAt[kItemSlots][2] = {
    {660, 20},  // number
    {520, 50},  // date
    {620, 50},  // year
    {90, 100},  // payee
    {600, 100}, // amount
    {30, 140},  // amount in words
    {30, 230},  // memo
    {30, 270},  // stub
    {90, 170},  // address
};

_WINDOW& Item(USHORT id) { return DesignSetup()[id]; }

// Passes result straight through, so a caller can log, show the box and return in one statement.
short Failed(const String& logLine, short result) {
  errorlog(logLine);
  DesignErrorBox();
  return result;
}

struct ListedItem {
  int slot;
  std::int32_t text;
};
// The order here is the order of the lines in the dialog's item list; the slot, not the row, says
// which entry of the record an item uses.
constexpr ListedItem kItems[kItemSlots] = {{kSlotNumber, 139}, {kSlotDate1, 138}, {kSlotDate2, 43},
                                           {kSlotPayee, 290},  {kSlotAmount1, 717}, {kSlotAmount2, 718},
                                           {kSlotMemo, 115},   {kSlotStub, 719},  {kSlotAddress, 722}};

// The year is an item of its own only while the date fields are not combined. The slots left to
// the default have no check box and are listed whatever the settings.
bool Listed(int slot) {
  switch (slot) {
    case kSlotNumber: return Item(kSetupNumber).GetCheck() != 0;
    case kSlotDate2: return Item(kSetupCombine).GetCheck() == 0;
    case kSlotStub: return Item(kSetupStub).GetCheck() != 0;
    case kSlotAddress: return Item(kSetupAddress).GetCheck() != 0;
    default: return true;
  }
}

}  // namespace

void DesignErrorBox() {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextDesignNotDone).c_str(), "Quondar",
                kHelpDesignNotDone, MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

// A font entry is a fixed-width field that need not end in a zero, so the length is given
// explicitly; the trim then removes the padding.
String SlotFont(const _DESIGN& d, int slot) {
  return GuiStrTrim(String(std::string(d.chFonts[slot], kDesignFontWidth).c_str()));
}

void SlotFontSet(_DESIGN* d, int slot, const String& font) {
  const std::string text = GuiStrTrim(font).c_str();
  // Blanks go in first so that a shorter name leaves nothing of the longer one before it.
  // "10.Helv" takes 7 places and leaves 25 blanks; a text over the width is cut.
  std::fill(d->chFonts[slot], d->chFonts[slot] + kDesignFontWidth, ' ');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), kDesignFontWidth), d->chFonts[slot]);
}

void CurrentDesignDefaults() {
  _DESIGN& d = Vouchers().CurrentDesign;
  d = _DESIGN();
  d.sChequesPerPage = kDefaultPerPage;
  d.sWidth = kDefaultWidth;
  d.sHeight = kDefaultHeight;
  d.sPrnYear = 1;
  for (int i = 0; i < kDesignItems; ++i) {
    // Entries from kItemSlots up have no default place of their own and get 1, 1.
    d.xPos[i] = i < kItemSlots ? kDefaultAt[i][0] : short(1);
    d.yPos[i] = i < kItemSlots ? kDefaultAt[i][1] : short(1);
    d.lMaxBaselineExt[i] = 0;
    SlotFontSet(&d, i, kDefaultFont);
  }
}

// Every failure returns before the first control is set, so the dialog and CurrentDesign then keep
// what they held. The caller supplies only hDesign.
short DesignLoad(_DESIGN* pDes) {
  if (pDes->hDesign <= 0) return Failed(String("DesignLoad : pDes->hDesign = ") + GuiStr(pDes->hDesign), -1);
  short deleted = 0;
  {
    ProfileHandle card;
    const short read = DesignRead(card.cache(), ChequeState().hFolder, pDes, &deleted);
    if (read != 0) return Failed(String("DesignLoad : DesignRead = ") + GuiStr(read), -1);
  }
  if (DesignRefused(*pDes, kDesignBounds)) return -1;
  Item(kSetupName).SetText(GuiStrTrim(pDes->szDesign));
  GuiSpinSetValue(&Item(kSetupPerPage), pDes->sChequesPerPage);
  GuiSpinSetValue(&Item(kSetupSize), pDes->sHeight);
  Item(kSetupNumber).SetCheck(pDes->sPrnNumber);
  // The box is the inverse of the field: sPrnYear 0 means a combined date and a checked box, 1 a
  // separate year.
  Item(kSetupCombine).SetCheck(pDes->sPrnYear == 0 ? 1 : 0);
  Item(kSetupStub).SetCheck(pDes->sPrnStub);
  Item(kSetupAddress).SetCheck(pDes->sPrnAddr);
  _DESIGN& c = Vouchers().CurrentDesign;
  c.sChequesPerPage = pDes->sChequesPerPage;
  c.sHeight = pDes->sHeight;
  for (int i = 0; i < kDesignItems; ++i) {
    c.xPos[i] = pDes->xPos[i];
    c.yPos[i] = pDes->yPos[i];
    std::copy_n(pDes->chFonts[i], kDesignFontWidth, c.chFonts[i]);
    c.lMaxBaselineExt[i] = 0;
  }
  return 0;
}

// Leaves hDesign as the caller set it: 0 for a new design, the loaded handle for an edited one.
// The dialog must still be loaded, as the name and settings are read from its controls.
short DesignSave(_DESIGN* pDes) {
  pDes->szDesign = Item(kSetupName).GetText();
  pDes->sChequesPerPage = static_cast<short>(GuiSpinValue(&Item(kSetupPerPage)));
  pDes->sHeight = static_cast<short>(GuiSpinValue(&Item(kSetupSize)));
  // The print thread compares these switches with 1, so a set box is stored as exactly 1.
  pDes->sPrnNumber = Item(kSetupNumber).GetCheck() ? 1 : 0;
  pDes->sPrnYear = Item(kSetupCombine).GetCheck() ? 0 : 1;
  pDes->sPrnStub = Item(kSetupStub).GetCheck() ? 1 : 0;
  pDes->sPrnAddr = Item(kSetupAddress).GetCheck() ? 1 : 0;
  pDes->sWidth = pDes->sScale = 0;
  const _DESIGN& c = Vouchers().CurrentDesign;
  for (int i = 0; i < kDesignItems; ++i) {
    pDes->xPos[i] = c.xPos[i];
    pDes->yPos[i] = c.yPos[i];
    // Reading and setting again, rather than copying, stores each font trimmed and padded with
    // blanks.
    SlotFontSet(pDes, i, SlotFont(c, i));
    pDes->lMaxBaselineExt[i] = 0;
  }
  ProfileHandle card;
  const short written = DesignWrite(card.cache(), ChequeState().hFolder, pDes);
  if (written != 0) Failed(String("DesignSave : DesignWrite = ") + GuiStr(written), written);
  return written;
}

void DesignItemsFill() {
  _WINDOW& list = Item(kSetupItems);
  list.DeleteAll();
  for (const ListedItem& item : kItems) {
    if (!Listed(item.slot)) continue;
    const SHORT at = list.InsertItem(StrFromTable(item.text), LIT_END);
    // The handle carries the slot because rows shift when items are left out: without the cheque
    // number the date is in row 0 but still has slot 1.
    if (at >= 0) list.SetItemHandle(at, item.slot);
  }
}
