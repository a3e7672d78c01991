// DLG_Cheques, the cheque printer's main window: its help panels by focus and its commands;
// its template, labels, creation and dispatch are the ones both printers share.
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/AddressBook.h"
#include "cheques/shared/ChequeMain.h"
#include "cheques/shared/DesignList.h"
#include "platform/gui/window/guikit.h"

namespace {

constexpr USHORT kHelpTable = 4998;

// Maps the control with the focus to its help panel; any control not listed gets the general panel
// 1281.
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

// Create, Edit and Delete act on addresses while AddressShown() holds and on designs otherwise, so
// the same buttons serve both. Copy has no address counterpart here.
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

// A double click or Enter in the kDesigns list takes the same path as the Edit button, including
// the choice between address and design.
void DLG_ChequesControl(USHORT id, USHORT code) {
  if (id == kQueued && code == LN_SELECT) QueueSelect();
  if (id == kDesigns && code == LN_SELECT) DesignListSelect();
  if (id == kDesigns && code == LN_ENTER) AddressShown() ? AddressEditClick() : DesignEditClick();
  if (id == kAddress && code == PBN_CLICKED) AddressToggle();
}

// What this printer adds to the shared main window: ChequeMainProc receives these through
// DLG_ChequesProc.
const ChequeMainParts kParts = {kHelpTable, HelpPanel, DLG_ChequesCommand, DLG_ChequesControl};

}  // namespace

// The one instance for the program, created at the first call. The designer and the print threads
// work on this same data.
ChequesData& Cheques() {
  static ChequesData data;
  return data;
}

_WINDOW& ChequesWindow() {
  static _WINDOW window;
  return window;
}

MRESULT DLG_ChequesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ChequeMainProc(hwnd, msg, mp1, mp2, kParts);
}
