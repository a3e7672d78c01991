// DLG_Vouchers, the second cheque printer's main window: its template, its procedure, its
// creation (task-list entry, labels, remembered design, national settings, help, printer
// state, the book told the printer is up, the queue loader started) and its commands.
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "store/LanguageText.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/Vouchers.h"

namespace {

constexpr USHORT kHelpTable = kVouchersTemplate;
constexpr ULONG kHelpPanel = 1100;

enum VouchersText : std::int32_t {
  kTextHelpButton = 51, kTextRemove = 61, kTextDelete = 63, kTextClose = 70, kTextPrint = 377, kTextEdit = 442,
  kTextCreate = 448, kTextChequePrinting = 513, kTextAddress = 722, kTextDesigns = 724, kTextQueued = 749,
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

_WINDOW* Item(USHORT id) { return VouchersWindow().Control(id); }

// Every label shares one text of mnemonic letters, so no two get the same one.
void Relabel() {
  String used("");
  const auto label = [&used](USHORT id, std::int32_t text, const char* after) {
    Item(id)->SetText(TildeIt(text, &used) + after);
  };
  label(DID_CANCEL, kTextClose, "");
  label(kRemove, kTextRemove, "");
  label(kPrint, kTextPrint, "...");
  label(kHelp, kTextHelpButton, "");
  label(kCreate, kTextCreate, "...");
  label(kEdit, kTextEdit, "...");
  label(kDelete, kTextDelete, "");
  label(kAddress, kTextAddress, "");
  label(kQueuedLabel, kTextQueued, ":");
  label(kDesignsLabel, kTextDesigns, ":");
}

void DLG_VouchersCreate(HWND hwnd) {
  WinAddSwitchEntry(hwnd, (String("QD [") + StrFromTable(kTextChequePrinting) + "]").c_str());
  if (GuiCmdLineCnt() < 3) return GuiExitApp(0);
  Vouchers().started = true;
  VouchersWindow().SetText(StrFromTable(kTextChequePrinting));
  Relabel();
  ChequePrinterState& s = ChequeState();
  s.hFolder = GuiVal(GuiCmdLineArg(1)).ToShort();
  s.hAccount = GuiVal(GuiCmdLineArg(2)).ToShort();
  Vouchers().lastDesign = LastDesignRead();
  WinCentreOn(0, hwnd);
  DesignListFill(true);
  ChequeNationalRead();
  ChequeHelpCreate(hwnd, kHelpTable);
  Print_OpenPrinter(kSharedProfile, "Designs", "cb", "pDesDriverData");
  ChequeBookTell();
  ChequeLoadStart();
}

// Help (panel 1100 whatever has the focus), and the queued-cheques list's drawing, before
// the dispatch.
BOOL PreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_HELP:
      WinSendMsg(ChequeState().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(kHelpPanel), HM_RESOURCEID);
      return TRUE;
    default: return QueueListOwnerDraw(hwnd, msg, mp1, mp2, kQueued, result);
  }
}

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
  if (id == kDesigns && code == LN_SELECT) DesignSelect();
  if (id == kDesigns && code == LN_ENTER) DesignEditClick();
  if (id == kAddress && code == PBN_CLICKED) AddressToggle();
}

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
  MRESULT result = 0;
  if (PreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&VouchersWindow());
  if (VouchersWindow().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_COMMAND: DLG_VouchersCommand(SHORT1FROMMP(mp1)); return 0;
    case GUI_CREATE: DLG_VouchersCreate(hwnd); return 0;
    case WM_DESTROY: HelpRelease(); break;
    case WM_CONTROL:
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) break;
      DLG_VouchersControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE:
      if (CloseQuery()) VouchersWindow().Dismiss(0);
      return 0;
    case GUI_THREAD_ENDED: ThreadEnded(Thread::FromMP(mp1)); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
