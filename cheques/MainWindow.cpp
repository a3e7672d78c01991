// DLG_Cheques, the cheque printer's main window: its template, its labels, its help panels by
// focus and its commands; its creation and dispatch are the ones both printers share.
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/AddressBook.h"
#include "cheques/shared/ChequeMain.h"
#include "cheques/shared/DialogParts.h"
#include "cheques/shared/DesignList.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kHelpTable = 4998;

const DLGTEMPLATE kTemplate = {
    kChequesTemplate, nullptr, "Cheque Printer", 0, 0, 322, 118, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kQueuedLabel, "~Queued cheques:", 6, 106, 150, 8, SS_TEXT | DT_MNEMONIC},
        {WC_LISTBOX, kQueued, "", 6, 24, 150, 82, LS_OWNERDRAW | LS_HORZSCROLL | WS_TABSTOP},
        {WC_STATIC, kDesignsLabel, "~Designs:", 162, 106, 100, 8, SS_TEXT | DT_MNEMONIC},
        {WC_LISTBOX, kDesigns, "", 162, 24, 100, 82, LS_HORZSCROLL | WS_TABSTOP},
        {WC_BUTTON, kCreate, "Cre~ate...", 268, 92, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kEdit, "~Edit...", 268, 76, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kDelete, "De~lete", 268, 60, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kCopy, "Copy", 268, 44, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {GUI_PICBUTTON, kAddress, "Addre~ss", 268, 24, 48, 16, PBS_TWOSTATE | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Close", 6, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kRemove, "~Remove", 58, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kPrint, "~Print...", 110, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kHelp, "~Help", 268, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

void Relabel() {
  LabelsSet(ChequesWindow(), {
      {DID_CANCEL, kTextClose, ""},
      {kRemove, kTextRemove, ""},
      {kPrint, kTextPrint, "..."},
      {kHelp, kTextHelpButton, ""},
      {kCopy, kTextCopy, ""},
      {kCreate, kTextCreate, "..."},
      {kEdit, kTextEdit, "..."},
      {kDelete, kTextDelete, ""},
      {kAddress, kTextAddress, ""},
      {kQueuedLabel, kTextQueued, ":"},
      {kDesignsLabel, kTextDesigns, ":"},
  });
}

ULONG HelpPanel(USHORT focus) {
  switch (focus) {
    case kQueued: return 1282;
    case kDesigns: return 1283;
    case kAddress: return 1287;
    case kCreate: return 1284;
    case kDelete: return 1286;
    case kCopy: return 1001;
    case kEdit: return 1285;
    case kPrint: return 129;
    case kRemove: return 1288;
    default: return 1281;
  }
}

void DLG_ChequesCommand(USHORT id) {
  switch (id) {
    case DID_CANCEL: CloseClick(); break;
    case kRemove: QueueRemoveClick(); break;
    case kPrint: PrintClick(kDesigns, [] { PrintChequesRun(&ChequesWindow()); }); break;
    case kCreate: AddressShown() ? AddressCreateClick() : DesignCreateClick(); break;
    case kEdit: AddressShown() ? AddressEditClick() : DesignEditClick(); break;
    case kDelete: AddressShown() ? AddressDeleteClick() : DesignDeleteClick(); break;
    case kCopy: DesignCopyClick(); break;
    default: break;
  }
}

void DLG_ChequesControl(USHORT id, USHORT code) {
  if (id == kQueued && code == LN_SELECT) QueueSelect();
  if (id == kDesigns && code == LN_SELECT) DesignListSelect();
  if (id == kDesigns && code == LN_ENTER) AddressShown() ? AddressEditClick() : DesignEditClick();
  if (id == kAddress && code == PBN_CLICKED) AddressToggle();
}

const ChequeMainParts kParts = {kHelpTable, Relabel, HelpPanel, DLG_ChequesCommand, DLG_ChequesControl};

}  // namespace

ChequesData& Cheques() {
  static ChequesData data;
  return data;
}

_WINDOW& ChequesWindow() {
  static _WINDOW window;
  return window;
}

void ChequesTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT DLG_ChequesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeMainProc(hwnd, msg, mp1, mp2, kParts);
}
