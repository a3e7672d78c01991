// The repair window (template 3000, client "Frame1"): the tree of cards and accounts, the
// "Backup" check box, the status line of the repair's steps, OK, Close and Help.
#include <cstddef>
#include <cstring>

#include "common/Common.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "repair/Repair.h"
#include "store/LanguageText.h"

namespace {

const DLGTEMPLATE kTemplate = {
    kRepairTemplate, kRepairClass, "qdrepair", 0, 0, 210, 186, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER, nullptr,
    {
        {WC_CONTAINER, kRepairTree, "", 6, 52, 198, 128,
         CCS_SINGLESEL | CCS_READONLY | CCS_MINIICONS | WS_TABSTOP},
        {WC_BUTTON, kRepairBackup, "Backup", 8, 38, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_STATIC, kRepairStatus, "", 6, 20, 198, 16, SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK},
        {WC_BUTTON, kRepairOk, "OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kRepairClose, "Close", 60, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kRepairHelp, "Help", 114, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

HWND Tree() { return WinWindowFromID(Repair().main.Handle(), kRepairTree); }

void ShowHelp() {
  if (Repair().help != 0) WinSendMsg(Repair().help, HM_DISPLAY_HELP, kRepairHelpPanel, HM_RESOURCEID);
}

// The tree view with its two numeric columns: the rows' card and account numbers, kept with
// each row for the OK rule and the repair, never shown.
void TreeSetUp() {
  const HWND tree = Tree();
  auto* first = reinterpret_cast<FIELDINFO*>(WinSendMsg(tree, CM_ALLOCDETAILFIELDINFO, 2, 0));
  if (first && first->pNextFieldInfo) {
    first->flData = CFA_ULONG | CFA_FIREADONLY;
    first->offStruct = offsetof(RepairRow, card);
    first->pNextFieldInfo->flData = CFA_ULONG | CFA_FIREADONLY;
    first->pNextFieldInfo->offStruct = offsetof(RepairRow, account);
    FIELDINFOINSERT fii;
    fii.pFieldInfoOrder = reinterpret_cast<FIELDINFO*>(CMA_FIRST);
    fii.cFieldInfoInsert = 2;
    WinSendMsg(tree, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(first), reinterpret_cast<MPARAM>(&fii));
  }
  CNRINFO info;
  info.flWindowAttr = CV_TREE | CV_ICON | CV_MINI | CA_TREELINE;
  WinSendMsg(tree, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
}

void HelpCreate() {
  RepairState& s = Repair();
  HELPINIT init;
  init.helpWindowTitle = "Quondar Help";
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kRepairTemplate;
  s.help = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (s.help == 0) {
    WinMessageBox(HWND_DESKTOP, s.main.Handle(), "Error creating help instance.", "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  WinAssociateHelpInstance(s.help, s.main.Handle());
}

void FrameCreate() {
  RepairState& s = Repair();
  s.main.SetText(StrFromTable(kTextRepairTitle));
  String used("");
  s.main[kRepairOk].SetText(TildeIt(kTextOk, &used));
  s.main[kRepairClose].SetText(TildeIt(kTextClose, &used));
  s.main[kRepairHelp].SetText(TildeIt(kTextHelp, &used));
  s.main[kRepairBackup].SetText(TildeIt(kTextBackup, &used));
  TreeSetUp();
  RepairStartFill();
  HelpCreate();
  WinCentreOn(GuiDesktopWindow(), &s.main);
}

// OK is on exactly while an account row is selected. The selection is read again at each
// change rather than taken from the row that changed: the tree tells the newly selected row
// before the one that lost its selection, so the changed row alone would leave OK on over a
// card row (or off over an account row).
void TreeEmphasis(const NOTIFYRECORDEMPHASIS* n) {
  if (!n || !(n->fEmphasisMask & CRA_SELECTED)) return;
  const HWND tree = Tree();
  auto* selected = reinterpret_cast<RECORDCORE*>(WinSendMsg(tree, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED));
  if (reinterpret_cast<MPARAM>(selected) == static_cast<MPARAM>(-1)) selected = nullptr;
  Repair().main[kRepairOk].Enable(RepairRowAccount(tree, selected) != 0);
}

// Closing waits for the fill thread: it still sends rows to the tree.
bool CloseAllowed() {
  if (RepairFilling()) return false;
  RepairState& s = Repair();
  if (s.help != 0) WinDestroyHelpInstance(s.help);
  s.help = 0;
  return true;
}

void CloseClick() {
  if (CloseAllowed()) GuiExitApp(0);
}

void FrameClose() {
  if (CloseAllowed()) Repair().main.Dismiss(0);
}

ULONG RowColumn(HWND tree, const RECORDCORE* row, bool second) {
  if (!row) return 0;
  auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(tree, CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
  if (f && second) f = reinterpret_cast<FIELDINFO*>(WinSendMsg(tree, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), CMA_NEXT));
  if (!f || !(f->flData & CFA_ULONG)) return 0;
  ULONG v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(row) + f->offStruct, sizeof v);
  return v;
}

}  // namespace

RepairState& Repair() {
  static RepairState s;
  return s;
}

void RepairStatus(const String& text) {
  RepairState& s = Repair();
  s.statusShown.push_back(text);
  s.main[kRepairStatus].SetText(text);
  WinUpdateWindow(WinWindowFromID(s.main.Handle(), kRepairStatus));
}

ULONG RepairRowCard(HWND tree, const RECORDCORE* row) { return RowColumn(tree, row, false); }
ULONG RepairRowAccount(HWND tree, const RECORDCORE* row) { return RowColumn(tree, row, true); }

void RepairRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT RepairProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The pre-dispatch step: help requests, from the Help button among others.
  if (msg == WM_HELP) {
    ShowHelp();
    return 0;
  }
  if (!Repair().main.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: FrameCreate(); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kRepairOk: RepairOkClick(); break;
        case kRepairClose: CloseClick(); break;
        default: break;
      }
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kRepairTree) {
        const USHORT code = SHORT2FROMMP(mp1);
        if (code == CN_EMPHASIS || code == CN_HELP) {
          CommonGuarded(msg, [&] {
            if (code == CN_EMPHASIS) TreeEmphasis(reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2));
            else ShowHelp();
          });
          return 0;
        }
      }
      break;
    case WM_CLOSE: FrameClose(); return 0;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
