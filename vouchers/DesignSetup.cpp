// The Design Setup dialog (template 3000): name, cheques per page, size and the four switches
// of a design in its controls; for the selected item its X, Y (printer pels) and font in
// CurrentDesign; the test pattern and the test cheque. It stores nothing itself: OK ends it
// with 1 and its caller saves through DesignSave.
#include "cheques/shared/DialogParts.h"
#include "common/WinPos.h"
#include "dialogs/Dialogs.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "store/LanguageText.h"
#include "vouchers/Designs.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/Vouchers.h"

namespace {

constexpr std::int32_t kTextDesign = 738, kTextPerPage = 739, kTextSize = 255, kTextPrnNumber = 742,
                       kTextPrnStub = 743, kTextCombine = 744, kTextPrnAddress = 745, kTextPattern = 747,
                       kTextTestCheque = 377, kTextUndo = 65, kTextOK = 50, kTextCancel = 52, kTextHelp = 51,
                       kTextPerPageSixth = 726;
constexpr ULONG kHelpPanel = 1100;
// The spins take their limits from the bounds that DesignLoad checks a stored design against, so
// the two cannot drift apart.
constexpr LONG kPelsLowest = kDesignBounds.heightLow, kPelsHighest = kDesignBounds.heightHigh;

// Positions count from the bottom left, so the name at y 154 is the top row and OK at y 4 the
// bottom one. Most controls start disabled; SetupEnable opens them once there is a name.
const DLGTEMPLATE kTemplate = {
    kSetupTemplate, nullptr, "Design Setup", 0, 0, 262, 170, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kSetupNameLabel, "De~sign:", 6, 154, 40, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kSetupName, "", 50, 154, 140, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kSetupPerPageLabel, "Ch~eques per page:", 6, 138, 84, 8, SS_TEXT | DT_MNEMONIC},
        {GUI_SPINBUTTON, kSetupPerPage, "", 94, 136, 60, 12, SPBS_READONLY | SPBS_MASTER | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kSetupSizeLabel, "Size:", 160, 138, 34, 8, SS_TEXT | DT_MNEMONIC},
        {GUI_SPINBUTTON, kSetupSize, "", 198, 136, 58, 12,
         SPBS_NUMERICONLY | SPBS_FASTSPIN | SPBS_MASTER | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupNumber, "Print cheque ~number", 6, 120, 122, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupCombine, "Co~mbine date fields", 132, 120, 124, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupStub, "Cheque includes stu~b", 6, 108, 122, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupAddress, "Print ~address", 132, 108, 124, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_LISTBOX, kSetupItems, "", 6, 24, 110, 80, WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kSetupXLabel, "X:", 122, 92, 14, 8, SS_TEXT},
        {GUI_SPINBUTTON, kSetupX, "", 140, 90, 58, 12,
         SPBS_NUMERICONLY | SPBS_FASTSPIN | SPBS_MASTER | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kSetupYLabel, "Y:", 122, 76, 14, 8, SS_TEXT},
        {GUI_SPINBUTTON, kSetupY, "", 140, 74, 58, 12,
         SPBS_NUMERICONLY | SPBS_FASTSPIN | SPBS_MASTER | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupFont, "Font...", 122, 56, 58, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kSetupFontShown, "10.Helv", 122, 40, 134, 10, SS_TEXT},
        {WC_BUTTON, kSetupPattern, "Test", 204, 88, 52, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupTestCheque, "Print", 204, 72, 52, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupOK, "~OK", 6, 4, 44, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 54, 4, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSetupUndo, "~Undo", 102, 4, 44, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupHelp, "~Help", 212, 4, 44, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Item(USHORT id) { return DesignSetup()[id]; }

// Replaces the template's English texts with those of the language table. "X:", "Y:" and "Font..."
// are not in the list and stay as the template has them.
void Relabel() {
  LabelsSet(DesignSetup(), {
      {kSetupOK, kTextOK, ""},
      {DID_CANCEL, kTextCancel, ""},
      {kSetupUndo, kTextUndo, ""},
      {kSetupHelp, kTextHelp, ""},
      {kSetupPattern, kTextPattern, ""},
      {kSetupTestCheque, kTextTestCheque, ""},
      {kSetupNameLabel, kTextDesign, ":"},
      {kSetupPerPageLabel, kTextPerPage, ":"},
      {kSetupSizeLabel, kTextSize, ":"},
      {kSetupNumber, kTextPrnNumber, ""},
      {kSetupCombine, kTextCombine, ""},
      {kSetupStub, kTextPrnStub, ""},
      {kSetupAddress, kTextPrnAddress, ""},
  });
}

// The defaults come first because the spins are set from CurrentDesign below. Since this resets
// CurrentDesign, a stored design has to be loaded after the dialog is opened, as DesignEditClick
// does.
void SetupCreate(HWND hwnd) {
  CurrentDesignDefaults();
  WinCentreOn(0, hwnd);
  DesignSetup().SetText(StrFromTable(kTextDesign));
  Relabel();
  // The spin's value is the entry's index, not the number shown: "3" is kept as 2, and the print
  // thread adds 1 again. The sixth entry, index 5, is printed as three to a page.
  GuiSpinSetItems(&Item(kSetupPerPage), {"1", "2", "3", "4", "5", StrFromTable(kTextPerPageSixth)});
  for (USHORT id : {kSetupX, kSetupY, kSetupSize}) GuiSpinSetLimits(&Item(id), kPelsLowest, kPelsHighest);
  // The spins show the new design's defaults, which a save stores: left as the limits set
  // them, the size read 4000 pels, some five page widths.
  const _DESIGN& d = Vouchers().CurrentDesign;
  GuiSpinSetValue(&Item(kSetupPerPage), d.sChequesPerPage);
  GuiSpinSetValue(&Item(kSetupSize), d.sHeight);
}

// The slot of the selected item, or -1.
int SelectedSlot() {
  // The row alone would not do, since unlisted items shift it; DesignItemsFill stores the slot as
  // each line's handle.
  _WINDOW& list = Item(kSetupItems);
  const SHORT at = list.Selection();
  return at >= 0 ? static_cast<int>(list.GetItemHandle(at)) : -1;
}

// Runs at each change of the name. While the name is empty OK stays disabled, so nothing can be
// saved; Cancel and Help are not in the list and stay usable.
void SetupEnable() {
  const bool named = !Item(kSetupName).GetText().IsEmpty();
  for (USHORT id : {kSetupOK, kSetupPerPage, kSetupNumber, kSetupCombine, kSetupStub, kSetupAddress, kSetupPattern,
                    kSetupTestCheque, kSetupUndo, kSetupItems, kSetupX, kSetupY})
    Item(id).Enable(named);
  // A font is set for one item, so the button also needs a selection. X and Y need none, as
  // PositionChange ignores a change without a selected item.
  Item(kSetupFont).Enable(named && SelectedSlot() >= 0);
  // Entry 0 is one cheque a page. The print thread uses the height only as the step to the next
  // cheque on the same page, so it has no effect there; with 300, a memo at y 230 is at 530 on the
  // second cheque.
  Item(kSetupSize).Enable(named && GuiSpinValue(&Item(kSetupPerPage)) != 0);
}

// Keeps CurrentDesign in step with the spin while the dialog is open. DesignSave reads the spin
// itself, so this copy is not what gets stored.
void PerPageChange() {
  const LONG at = GuiSpinValue(&Item(kSetupPerPage));
  Vouchers().CurrentDesign.sChequesPerPage = static_cast<short>(at);
  Item(kSetupSize).Enable(at != 0);
}

// Should setting the spins report a change, PositionChange merely writes the same values back to
// the same slot.
void ItemSelect() {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  const _DESIGN& d = Vouchers().CurrentDesign;
  GuiSpinSetValue(&Item(kSetupX), d.xPos[slot]);
  GuiSpinSetValue(&Item(kSetupY), d.yPos[slot]);
  Item(kSetupFontShown).SetText(SlotFont(d, slot));
  Item(kSetupFont).Enable();
}

// Stores the value at once, so another item can be selected without losing it. With the memo
// selected, 45 in X goes to xPos[6].
void PositionChange(USHORT spin) {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  // The cast loses nothing within the spin's limits, which end at 4000.
  const short value = static_cast<short>(GuiSpinValue(&Item(spin)));
  (spin == kSetupX ? Vouchers().CurrentDesign.xPos : Vouchers().CurrentDesign.yPos)[slot] = value;
}

// The font dialog always proposes its own default: it opens on no font.
void FontClick() {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  String font;
  // Any result but 0 leaves the item's font and the text shown as they were.
  if (FontSelect(&DesignSetup(), &font, "", static_cast<std::int32_t>(ChequeState().hwndHelp)) != 0) return;
  Item(kSetupFontShown).SetText(font);
  SlotFontSet(&Vouchers().CurrentDesign, slot, font);
}

// Goes back to the stored state of the design selected in the main window's list, not to a copy
// taken when the dialog opened. Repeated use gives the same result until that design is saved.
void UndoClick() {
  _WINDOW& designs = VouchersWindow()[kDesigns];
  const SHORT at = designs.Selection();
  // DesignLoad would log such a handle and show its error box; with no stored design to return to,
  // the click simply does nothing.
  if (at < 0 || designs.GetItemHandle(at) <= 0) return;
  _DESIGN design;
  design.hDesign = designs.GetItemHandle(at);
  // The load may change the check boxes, which decide the items listed, so the list is rebuilt.
  // The local record is then dropped: its values are in the controls and CurrentDesign.
  if (DesignLoad(&design) == 0) DesignItemsFill();
}

void TestClick(PrintModeKind mode) { PrintChequesRun(&DesignSetup(), mode); }

void SetupControl(USHORT id, USHORT code) {
  switch (id) {
    case kSetupName:
      if (code == EN_CHANGE) SetupEnable();
      // Selects the name on entry, so that typing replaces it.
      if (code == EN_SETFOCUS) Item(kSetupName).SetSelection(0, kDesignFontWidth);
      break;
    case kSetupPerPage:
      if (code == SPBN_CHANGE) PerPageChange();
      break;
    case kSetupSize:
      if (code == SPBN_CHANGE) Vouchers().CurrentDesign.sHeight = static_cast<short>(GuiSpinValue(&Item(kSetupSize)));
      break;
    case kSetupX: case kSetupY:
      if (code == SPBN_CHANGE) PositionChange(id);
      break;
    case kSetupNumber: case kSetupCombine: case kSetupStub: case kSetupAddress:
      // The second of two quick clicks arrives as a double click and toggles the box as well;
      // without that case the list would fall behind the boxes.
      if (code == BN_CLICKED || code == BN_DBLCLICKED) DesignItemsFill();
      break;
    case kSetupItems:
      if (code == LN_SELECT) ItemSelect();
      break;
    default: break;
  }
}

// The value given to Dismiss is what DesignSetupRun returns, and callers save only on 1. They
// close the dialog after that, since DesignSave still reads its controls.
void SetupCommand(USHORT id) {
  switch (id) {
    case kSetupOK: DesignSetup().Dismiss(1); break;
    case DID_CANCEL: DesignSetup().Dismiss(0); break;
    case kSetupUndo: UndoClick(); break;
    case kSetupFont: FontClick(); break;
    case kSetupPattern: TestClick(kPrintPattern); break;
    case kSetupTestCheque: TestClick(kPrintTestCheque); break;
    default: break;
  }
}

// One panel whatever has the focus.
ULONG SetupHelpPanel(USHORT) { return kHelpPanel; }

// The entries are matched by position, so their order has to follow ChequeDialogParts.
const ChequeDialogParts kParts = {DesignSetup, SetupCreate, SetupHelpPanel, SetupCommand, SetupControl};

MRESULT DLG_SetupProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeDialogProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

// Has to run before the first DesignSetupOpen, which asks for the template by its number.
void SetupRegister() { WinRegisterDlgTemplate(0, kTemplate); }

// Shows the dialog without running it, so the caller can load a design and fill the item list
// before DesignSetupRun. After true the caller owes a DesignSetupClose on every path; after false
// there is nothing to close.
bool DesignSetupOpen() {
  if (!DesignSetupLoad(kSetupTemplate, DLG_SetupProc)) return false;
  WinShowWindow(DesignSetup().Handle(), TRUE);
  return true;
}
