// DLG_Vouchers, the second cheque printer's main window: its help (panel 1100 whatever has
// the focus) and its commands; its template (without Copy), labels, creation and dispatch are
// the ones both printers share.
#include "cheques/shared/ChequeMain.h"
#include "platform/gui/window/guikit.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/Vouchers.h"

namespace {

constexpr USHORT kHelpTable = kVouchersTemplate;
constexpr ULONG kHelpPanel = 1100;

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

const ChequeMainParts kParts = {kHelpTable, HelpPanel, DLG_VouchersCommand, DLG_VouchersControl};

}  // namespace

VouchersData& Vouchers() {
  static VouchersData data;
  return data;
}

_WINDOW& VouchersWindow() {
  static _WINDOW window;
  return window;
}

MRESULT DLG_VouchersProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeMainProc(hwnd, msg, mp1, mp2, kParts);
}
