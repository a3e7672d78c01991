// The Design Setup dialog (template 3014): name, cheques per page, width, height, scale and
// the four switches of a design, with Default, Undo and Test. It stores nothing itself: OK
// ends it with 1 and its caller saves through DesignSave.
#include "cheques/Cheques.h"
#include "cheques/Designs.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/DialogParts.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextDesign = 738, kTextPerPage = 739, kTextDimensions = 740, kTextScale = 741,
                       kTextPrnNumber = 742, kTextPrnStub = 743, kTextCombine = 744, kTextPrnAddress = 745,
                       kTextDefault = 746, kTextTest = 747, kTextUndo = 65, kTextOK = 50, kTextCancel = 52,
                       kTextHelp = 51, kTextPerPageSixth = 726;
// The same limit DesignCopyName cuts to, so typed and generated names fit the same field.
constexpr SHORT kNameLimit = kDesignNameLimit;

// OK starts disabled until the name field reports a text, and Undo until DesignEditClick has
// loaded a stored design. Width, height and scale are read-only spin buttons, so their values
// change by spinning and the end of a spin is enough to follow them. Relabel replaces the English
// texts when the dialog is created.
const DLGTEMPLATE kTemplate = {
    kSetupTemplate, nullptr, "Design Setup", 0, 0, 227, 125, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kSetupNameLabel, "De~sign:", 6, 108, 44, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kSetupName, "", 54, 108, 164, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kSetupGroup, "", 4, 22, 219, 80, SS_GROUPBOX},
        {WC_STATIC, kSetupPerPageLabel, "Ch~eques per page:", 10, 82, 96, 8, SS_TEXT | DT_MNEMONIC},
        {GUI_SPINBUTTON, kSetupPerPage, "", 110, 80, 52, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP},
        {WC_STATIC, kSetupSizeLabel, "Di~mensions (W x H):", 10, 68, 96, 8, SS_TEXT | DT_MNEMONIC},
        {GUI_SPINBUTTON, kSetupWidth, "", 110, 66, 40, 12,
         SPBS_NUMERICONLY | SPBS_READONLY | SPBS_FASTSPIN | SPBS_MASTER | WS_TABSTOP},
        {WC_STATIC, kSetupBy, "x", 154, 68, 8, 8, SS_TEXT | DT_CENTER},
        {GUI_SPINBUTTON, kSetupHeight, "", 166, 66, 40, 12,
         SPBS_NUMERICONLY | SPBS_READONLY | SPBS_FASTSPIN | SPBS_MASTER | WS_TABSTOP},
        {WC_STATIC, kSetupScaleLabel, "~Window scale:", 10, 54, 96, 8, SS_TEXT | DT_MNEMONIC},
        {GUI_SPINBUTTON, kSetupScale, "", 110, 52, 40, 12,
         SPBS_NUMERICONLY | SPBS_READONLY | SPBS_FASTSPIN | SPBS_MASTER | WS_TABSTOP},
        {WC_BUTTON, kSetupNumber, "Print cheque ~number", 10, 38, 104, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kSetupCombine, "Co~mbine date fields", 116, 38, 104, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kSetupStub, "Cheque includes stu~b", 10, 26, 104, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kSetupAddress, "Print ~address", 116, 26, 104, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kSetupOK, "~OK", 4, 4, 34, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 40, 4, 34, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSetupUndo, "~Undo", 76, 4, 34, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSetupDefault, "~Default", 112, 4, 36, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSetupTest, "~Test...", 150, 4, 36, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSetupHelp, "~Help", 189, 4, 34, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Item(USHORT id) { return DesignSetup()[id]; }

void Relabel() {
  LabelsSet(DesignSetup(), {
      {kSetupOK, kTextOK, ""},
      {DID_CANCEL, kTextCancel, ""},
      {kSetupUndo, kTextUndo, ""},
      {kSetupHelp, kTextHelp, ""},
      {kSetupDefault, kTextDefault, ""},
      {kSetupTest, kTextTest, "..."},
      {kSetupNameLabel, kTextDesign, ":"},
      {kSetupPerPageLabel, kTextPerPage, ":"},
      {kSetupSizeLabel, kTextDimensions, " (W x H):"},
      {kSetupScaleLabel, kTextScale, ":"},
      {kSetupNumber, kTextPrnNumber, ""},
      {kSetupCombine, kTextCombine, ""},
      {kSetupStub, kTextPrnStub, ""},
      {kSetupAddress, kTextPrnAddress, ""},
  });
}

// The per-page button runs over a list of texts, so its 0 is the first entry, "1", and not a
// count. The design record keeps this same index.
void SpinsDefault() {
  GuiSpinSetValue(&Item(kSetupPerPage), 0);
  GuiSpinSetValue(&Item(kSetupWidth), kDefaultWidth);
  GuiSpinSetValue(&Item(kSetupHeight), kDefaultHeight);
  GuiSpinSetValue(&Item(kSetupScale), kDefaultScale);
}

// Sets the shared values without touching a control. SetupCreate needs this because the designer
// window is loaded only after the setup dialog and should find a valid size and scale.
void DesignerDefaults() {
  ChequesData& c = Cheques();
  c.sDesignWidth = kDefaultWidth;
  c.sDesignHeight = kDefaultHeight;
  c.sDesignScale = kDefaultScale;
}

void SetupCreate(HWND hwnd) {
  DesignerDefaults();
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  // Positions count from the bottom of the screen, so the dialog's height is subtracted to put it
  // 14 pixels below the top: on a screen 768 high, a dialog of 300 goes to 454.
  WinSetWindowPos(hwnd, 0, 14, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy - 14, 0, 0, SWP_MOVE);
  DesignSetup().SetText(StrFromTable(kTextDesign));
  Relabel();
  Item(kSetupName).SetLimit(kNameLimit);
  std::vector<String> perPage = {"1", "2", "3", "4", "5", StrFromTable(kTextPerPageSixth)};
  GuiSpinSetItems(&Item(kSetupPerPage), perPage);
  // The ranges come before SpinsDefault sets the values. Width and height use the bounds that
  // DesignLoad checks a stored record against.
  GuiSpinSetLimits(&Item(kSetupWidth), kDesignBounds.widthLow, kDesignBounds.widthHigh);
  GuiSpinSetLimits(&Item(kSetupHeight), kDesignBounds.heightLow, kDesignBounds.heightHigh);
  GuiSpinSetLimits(&Item(kSetupScale), 1, 10);
  SpinsDefault();
}

// Shared values and spin buttons get the same defaults first, so the closing DesignRescale divides
// and multiplies by one scale and the field positions keep their millimetres. Clearing the boxes
// hides the number, stub and address fields and shows the separate year field. The name is left as
// typed.
void SetupDefaultClick() {
  DesignerDefaults();
  SpinsDefault();
  for (USHORT id : {kSetupNumber, kSetupCombine, kSetupStub, kSetupAddress}) Item(id).SetCheck(0);
  SetupCheckRules();
  FieldsDefault(false);
  DesignRescale();
}

// Goes back to the stored record of the design selected in the main window's list, dropping the
// changes made since. Without a selection, or with a handle of 0, nothing happens.
void SetupUndoClick() {
  _WINDOW& designs = ChequesWindow()[kDesigns];
  const SHORT at = designs.Selection();
  if (at < 0) return;
  _DESIGN design;
  design.hDesign = designs.GetItemHandle(at);
  if (design.hDesign > 0 && DesignLoad(&design) == 0) {
    SetupCheckRules();
    DesignRescale();
  }
}

// The flag tells the print dialog that this run is a test. It is cleared as soon as the run
// returns, so that a later run from the main window is not taken for one.
void SetupTestClick() {
  ChequesData& c = Cheques();
  c.bTestDesign = 1;
  PrintChequesRun(&DesignSetup());
  c.bTestDesign = 0;
}

// Width and height share one panel, and a focus without a panel of its own gets the general 1291.
// The numbers do not follow the order of the controls: the stub is 1297 and the combine box 1298.
ULONG SetupHelpPanel(USHORT focus) {
  switch (focus) {
    case kSetupName: return 1292;
    case kSetupPerPage: return 1293;
    case kSetupWidth: case kSetupHeight: return 1294;
    case kSetupScale: return 1295;
    case kSetupNumber: return 1296;
    case kSetupCombine: return 1298;
    case kSetupStub: return 1297;
    case kSetupAddress: return 1299;
    case kSetupDefault: return 1300;
    case kSetupTest: return 1301;
    case kSetupUndo: return 1302;
    default: return 1291;
  }
}

// The number, stub and address boxes apply all the display rules again, while the combine box
// needs only those for the date fields.
void SetupControl(USHORT id, USHORT code) {
  switch (id) {
    case kSetupName:
      // OK follows each change of the name, so a design cannot be confirmed with an empty one.
      // This also covers the name DesignLoad puts in, if the field reports it as a change.
      if (code == EN_CHANGE) Item(kSetupOK).Enable(!Item(kSetupName).GetText().IsEmpty());
      if (code == EN_SETFOCUS) Item(kSetupName).SetSelection(0, kNameLimit);
      break;
    case kSetupWidth: case kSetupHeight: case kSetupScale:
      // Waits for the end of the spin, so the designer and all its fields are not moved at each
      // step while the button is held.
      if (code == SPBN_ENDSPIN) DesignRescale();
      break;
    case kSetupNumber: case kSetupStub: case kSetupAddress:
      if (code == BN_CLICKED || code == BN_DBLCLICKED) SetupCheckRules();
      break;
    case kSetupCombine:
      if (code == BN_CLICKED || code == BN_DBLCLICKED) SetupCombineClick();
      break;
    default: break;
  }
}

// The callers save only on a result of 1. Dismissing ends the run but must leave the controls
// readable, because DesignSave reads them before DesignWindowsClose takes the windows down.
void SetupCommand(USHORT id) {
  switch (id) {
    case kSetupOK: DesignSetup().Dismiss(1); break;
    case DID_CANCEL: DesignSetup().Dismiss(0); break;
    case kSetupDefault: SetupDefaultClick(); break;
    case kSetupUndo: SetupUndoClick(); break;
    case kSetupTest: SetupTestClick(); break;
    default: break;
  }
}

// Connects this dialog's functions to the procedure it shares with other cheque dialogs; the order
// of the entries is fixed by ChequeDialogParts.
const ChequeDialogParts kParts = {DesignSetup, SetupCreate, SetupHelpPanel, SetupCommand, SetupControl};

MRESULT DLG_SetupProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeDialogProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

void SetupRegister() { WinRegisterDlgTemplate(0, kTemplate); }

// Makes the visible fields match the boxes. It has to follow any SetCheck made by code, as in
// DesignLoad and SetupDefaultClick.
void SetupCheckRules() {
  Field(kSlotNumber).Show(Item(kSetupNumber).GetCheck() != 0);
  SetupCombineClick();
  Field(kSlotStub).Show(Item(kSetupStub).GetCheck() != 0);
  Field(kSlotAddress).Show(Item(kSetupAddress).GetCheck() != 0);
}

// When combined, the first date field carries the year as well and the second is hidden, as
// ChequeTextsOf fills them for printing.
void SetupCombineClick() {
  Field(kSlotDate2).Show(Item(kSetupCombine).GetCheck() == 0);
  // Date1 paints its other sample, and takes its width, once shown again.
  Field(kSlotDate1).Hide();
  Field(kSlotDate1).Show();
  WinInvalidateRect(Field(kSlotDate1).Handle(), nullptr, TRUE);
}

// Opens both windows or neither: if the designer fails to load, the setup dialog is closed again,
// so callers use DesignWindowsClose only after true. The setup dialog comes first because its
// creation sets the size and scale the designer starts with.
bool DesignWindowsOpen() {
  if (!DesignSetupLoad(kSetupTemplate, DLG_SetupProc)) return false;
  _WINDOW& designer = Designer();
  designer.Set(nullptr, kDesignerTemplate, "Frame", nullptr);
  if (!designer.Load(&ChequesWindow())) {
    DesignSetupClose();
    return false;
  }
  GuiSetFont(&designer, GuiGetFont(&ChequesWindow()));
  designer.Activate();
  designer.Show();
  WinShowWindow(DesignSetup().Handle(), TRUE);
  return true;
}

// Takes down the fields before the designer they stand on, and the setup dialog last. Windows
// without a handle are skipped, so fields that were never loaded do no harm.
void DesignWindowsClose() {
  for (int slot = 0; slot < kFieldSlots; ++slot)
    if (Field(slot).Handle()) Field(slot).Unload();
  if (Designer().Handle()) Designer().Unload();
  DesignSetupClose();
}

// Must run before DesignWindowsOpen, which loads the setup dialog and the designer by their
// template numbers.
void DesignsRegister() {
  SetupRegister();
  DesignerRegister();
  FontChoiceRegister();
}
