// DLG_Vouchers, the second cheque printer's main window: its template, its labels, its help
// (panel 1100 whatever has the focus) and its commands; its creation and dispatch are the ones
// both printers share.
#include "cheques/shared/ChequeMain.h"
#include "cheques/shared/DialogParts.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/Vouchers.h"

namespace {

constexpr USHORT kHelpTable = kVouchersTemplate;
constexpr ULONG kHelpPanel = 1100;

enum VouchersText : std::int32_t {
  kTextHelpButton = 51, kTextRemove = 61, kTextDelete = 63, kTextClose = 70, kTextPrint = 377, kTextEdit = 442,
  kTextCreate = 448, kTextAddress = 722, kTextDesigns = 724, kTextQueued = 749,
};

const DLGTEMPLATE kTemplate = {
    kVouchersTemplate, nullptr, "Cheque Printer", 0, 0, 322, 118, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kQueuedLabel, "~Queued cheques:", 6, 106, 150, 8, SS_TEXT | DT_MNEMONIC},
        {WC_LISTBOX, kQueued, "", 6, 24, 150, 82, LS_OWNERDRAW | LS_HORZSCROLL | WS_TABSTOP},
        {WC_STATIC, kDesignsLabel, "~Designs:", 162, 106, 100, 8, SS_TEXT | DT_MNEMONIC},
        {WC_LISTBOX, kDesigns, "", 162, 24, 100, 82, LS_HORZSCROLL | WS_TABSTOP},
        {WC_BUTTON, kCreate, "Cre~ate...", 268, 92, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kEdit, "~Edit...", 268, 76, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kDelete, "De~lete", 268, 60, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {GUI_PICBUTTON, kAddress, "Addre~ss", 268, 40, 48, 16, PBS_TWOSTATE | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Close", 6, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kRemove, "~Remove", 58, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kPrint, "~Print...", 110, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kHelp, "~Help", 268, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

void Relabel() {
  LabelsSet(VouchersWindow(), {
      {DID_CANCEL, kTextClose, ""},
      {kRemove, kTextRemove, ""},
      {kPrint, kTextPrint, "..."},
      {kHelp, kTextHelpButton, ""},
      {kCreate, kTextCreate, "..."},
      {kEdit, kTextEdit, "..."},
      {kDelete, kTextDelete, ""},
      {kAddress, kTextAddress, ""},
      {kQueuedLabel, kTextQueued, ":"},
      {kDesignsLabel, kTextDesigns, ":"},
  });
}

// One panel whatever has the focus.
ULONG HelpPanel(USHORT) { return kHelpPanel; }

void DLG_VouchersCommand(USHORT id) {
  switch (id) {
    case DID_CANCEL: CloseClick(); break;
    case kRemove: QueueRemoveClick(); break;
    case kPrint: PrintClick(kDesigns, [] { PrintChequesRun(&VouchersWindow(), kPrintQueued); }); break;
    case kCreate: DesignCreateClick(); break;
    case kEdit: DesignEditClick(); break;
    case kDelete: DesignDeleteClick(); break;
    default: break;
  }
}

void DLG_VouchersControl(USHORT id, USHORT code) {
  if (id == kQueued && code == LN_SELECT) QueueSelect();
  if (id == kDesigns && code == LN_SELECT) DesignListSelect();
  if (id == kDesigns && code == LN_ENTER) DesignEditClick();
  if (id == kAddress && code == PBN_CLICKED) AddressToggle();
}

const ChequeMainParts kParts = {kHelpTable, Relabel, HelpPanel, DLG_VouchersCommand, DLG_VouchersControl};

}  // namespace

VouchersData& Vouchers() {
  static VouchersData data;
  return data;
}

_WINDOW& VouchersWindow() {
  static _WINDOW window;
  return window;
}

void VouchersTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT DLG_VouchersProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeMainProc(hwnd, msg, mp1, mp2, kParts);
}
