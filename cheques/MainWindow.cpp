// DLG_Cheques, the cheque printer's main window: its template, its procedure, its creation
// (task-list entry, labels, last design, national settings, help, printer state, the book told
// the printer is up, the queue loader started) and its commands.
#include "cheques/Cheques.h"
#include "cheques/shared/AddressBook.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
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

_WINDOW* Item(USHORT id) { return ChequesWindow().Control(id); }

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
  label(kCopy, kTextCopy, "");
  label(kCreate, kTextCreate, "...");
  label(kEdit, kTextEdit, "...");
  label(kDelete, kTextDelete, "");
  label(kAddress, kTextAddress, "");
  label(kQueuedLabel, kTextQueued, ":");
  label(kDesignsLabel, kTextDesigns, ":");
}

void DLG_ChequesCreate(HWND hwnd) {
  WinAddSwitchEntry(hwnd, (String("QD [") + StrFromTable(kTextChequePrinting) + "]").c_str());
  if (GuiCmdLineCnt() < 3) return GuiExitApp(0);
  Cheques().started = true;
  ChequesWindow().SetText(StrFromTable(kTextChequePrinting));
  Relabel();
  ChequePrinterState& s = ChequeState();
  s.hFolder = GuiVal(GuiCmdLineArg(1)).ToShort();
  s.hAccount = GuiVal(GuiCmdLineArg(2)).ToShort();
  Cheques().lastDesign = LastDesignRead();
  WinCentreOn(0, hwnd);
  DesignListFill(true);
  ChequeNationalRead();
  ChequeHelpCreate(hwnd, kHelpTable);
  Print_OpenPrinter(kSharedProfile, "Designs", "cb", "pDesDriverData");
  ChequeBookTell();
  ChequeLoadStart();
}

USHORT FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }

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

void DLG_ChequesHelp() {
  WinSendMsg(ChequeState().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(HelpPanel(FocusId())), HM_RESOURCEID);
}

// Help, and the measuring and drawing of the queued-cheques list, before the dispatch.
BOOL PreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_HELP: DLG_ChequesHelp(); return TRUE;
    default: return QueueListOwnerDraw(hwnd, msg, mp1, mp2, kQueued, result);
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
  MRESULT result = 0;
  if (PreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&ChequesWindow());
  if (ChequesWindow().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_COMMAND: DLG_ChequesCommand(SHORT1FROMMP(mp1)); return 0;
    case GUI_CREATE: DLG_ChequesCreate(hwnd); return 0;
    case WM_DESTROY: HelpRelease(); break;
    case WM_CONTROL:
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) break;
      DLG_ChequesControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE:
      if (CloseQuery()) ChequesWindow().Dismiss(0);
      return 0;
    case GUI_THREAD_ENDED: ThreadEnded(Thread::FromMP(mp1)); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
