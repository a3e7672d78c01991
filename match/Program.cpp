// The reconcile program's start and end, the window procedure with its dispatch, the placing
// of the uncleared list, the close protocol and the end of the loading thread.
#include "calculator/Launchers.h"
#include "common/WinPos.h"
#include "match/ItemDialog.h"
#include "match/Trend.h"
#include "match/Reconcile.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

RecState& Rec() {
  static RecState state;
  return state;
}
_WINDOW& FRec() {
  static _WINDOW w;
  return w;
}
RecHooks& Hooks() {
  static RecHooks hooks;
  return hooks;
}
String RecString(std::int32_t n) { return StrFromTable(n); }

void RecHelpShow(ULONG panel) {
  if (Rec().hwndHelp == 0) return;
  WinSendMsg(Rec().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(panel), static_cast<MPARAM>(HM_RESOURCEID));
}

void RecErrorBox(std::int32_t text) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), RecString(text).c_str(), "Quondar", 5009,
                MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
}

namespace {

void HelpShow(USHORT focusId) {
  ULONG panel = 1202;
  switch (focusId) {
    case kPrevBalance: panel = 1211; break;
    case kItems: panel = 1207; break;
    case kItemAdd: panel = 1208; break;
    case kItemDelete: panel = 1209; break;
    case kStatementDate: panel = 1212; break;
    case kNewBalance: case kRecalc: panel = 1206; break;
    case kUncleared: panel = 1213; break;
    case kToolFromDate: panel = 1339; break;
    default: break;
  }
  RecHelpShow(panel);
}

// Opens the transaction entry window; refused while a load runs (the list is incomplete).
void EntryOpen(short mode, bool keepsPending) {
  if (Rec().ThreadUncleared) return;
  UnclearedMarksSave();
  if (!keepsPending) Rec().bEditPending = mode;
  RecEntryOpen(mode);
}

bool CtrlDown() { return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0; }

void StatusHint(USHORT id) {
  std::int32_t text = 0;
  const char* dots = "...";
  switch (id) {
    case kToolCreate: text = 485, dots = ".."; break;
    case kToolReconcile: text = kTextReconcile; break;
    case kToolGraphs: text = 458; break;
    case kToolPrint: text = 268; break;
    case kToolDelete: text = 63; break;
    case kToolCalculator: text = 456; break;
    case kToolCalendar: text = 897; break;
    default: return;
  }
  FRec().Control(kStatus)->SetText(RecString(text) + dots);
}

// Up and Down step the statement date while it was the last field to get the focus; Down
// is taken too, so that it never goes on to move the focus as well.
BOOL StatementDateKeys(MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if (Rec().idFocusField != kStatementDate || (fs & KC_ALT) || !(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP)) return FALSE;
  if (vk != VK_UP && vk != VK_DOWN) return FALSE;
  StatementDateStep(vk == VK_UP ? 1 : 0);
  return TRUE;
}

// Statement-date keys and the suite's own messages, before the window's dispatch.
BOOL FRecPreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  *result = 0;
  switch (msg) {
    case UM_LEDGER_CHANGED: FRecLedgerChanged(); return TRUE;
    case UM_ENTRY_READY:
      if (Rec().bEditPending) UnclearedEditSelected();
      *result = static_cast<MRESULT>(Rec().bEditPending);
      return TRUE;
    case WM_CHAR: return StatementDateKeys(mp1, mp2);
    case WM_HELP: HelpShow(static_cast<USHORT>(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID))); return TRUE;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kItems || SHORT1FROMMP(mp1) == kUncleared) {
        *result = RecListMeasure(WinWindowFromID(hwnd, SHORT1FROMMP(mp1)));
        return *result != 0;
      }
      return FALSE;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kItems || SHORT1FROMMP(mp1) == kUncleared) {
        *result = RecListDraw(SHORT1FROMMP(mp1), reinterpret_cast<OWNERITEM*>(mp2));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

void FRecCommand(USHORT id) {
  switch (id) {
    case kCmdCreate: EntryOpen(0, true); break;
    case kCmdEdit: FRecM_EditClick(); break;
    case kCmdDelete: FRecM_DelRecClick(); break;
    case kCmdVoid: FRecM_VoidClick(); break;
    case kCmdMarkAll: FRecM_MarkAllClick(); break;
    case kCmdMarkNone: FRecM_MarkNoneClick(); break;
    case kCmdReconcile: FRecM_RecClick(); break;
    case kCmdClose:
      // Escape while the item dialog is up is the dialog's: where the window manager left the
      // keyboard with this window, it would close the window and lose the marks.
      if (DLG_RecItem().Handle()) DLG_RecItem().Dismiss(0);
      else if (FRecClose()) FRec().Dismiss(0);
      break;
    case kCmdSortDate: case kCmdSortNumber: case kCmdSortPayee: FRecM_SortClick(id); break;
    case kCmdCalculator: CalculatorShow(); break;
    case kCmdCalendar: CalendarShow(&FRec()); break;
    case kCmdGraphs: FRecM_GraphsClick(); break;
    case kCmdPrint: FRecM_PrintClick(); break;
    case kCmdHelp: FRecM_HelpClick(); break;
    case kPrevCalc: FRecPB_PreviousCalcClick(); break;
    case kItemAdd: FRecM_ItemAddClick(); break;
    case kItemDelete: FRecM_ItemDelClick(); break;
    case kDateButton: FRecPB_StatementDateClick(); break;
    case kNewCalc: FRecPB_NewBalanceCalcClick(); break;
    case kRecalc: FRecM_RecalcClick(); break;
    default: break;
  }
}

void FRecToolClick(USHORT id) {
  switch (id) {
    case kToolCreate: EntryOpen(CtrlDown() ? 1 : 0, false); break;
    case kToolReconcile: FRecM_RecClick(); break;
    case kToolPrint: FRecM_PrintClick(); break;
    case kToolGraphs: FRecM_GraphsClick(); break;
    case kToolDelete: FRecM_DelRecClick(); break;
    case kToolCalculator: CalculatorShow(); break;
    case kToolCalendar: CalendarShow(&FRec()); break;
    case kToolFromDate: FRecM_FromDateClick(); break;
    default: break;
  }
}

void FRecControl(USHORT id, USHORT code) {
  switch (id) {
    case kPrevBalance: case kNewBalance:
      if (code == EN_CHANGE) ClearedBalanceRefresh();
      FRecFieldFocus(id, code);
      break;
    case kStatementDate: FRecFieldFocus(id, code); break;
    case kItems:
      if (code == LN_SELECT) FRecItemSelect();
      if (code == LN_ENTER) FRecItemEdit();
      break;
    case kUncleared:
      if (code == LN_SELECT) FRecL_UnclearedSelect();
      if (code == LN_ENTER) FRecL_UnclearedEnter();
      if (code == LN_SETFOCUS) FRecUnclearedFocus();
      break;
    default:
      if (id >= kToolCreate && id <= kToolFromDate) {
        if (code == PBN_POINTEROVER) StatusHint(id);
        if (code == PBN_CLICKED) FRecToolClick(id);
      }
      break;
  }
}

}  // namespace

MRESULT FRecProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  if (FRecPreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&FRec());
  if (FRec().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND: FRecCommand(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) break;
      FRecControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case GUI_CREATE:
      FRecCreate();
      FRecLayout();
      return 0;
    case GUI_THREAD_ENDED: FRecThreadEnd(Thread::FromMP(mp1)); break;
    case WM_CLOSE:
      if (FRecClose()) FRec().Dismiss(0);
      return 0;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      FRecLayout();
      break;
    case WM_MOVE:
      if (WinIsWindowVisible(hwnd)) WinSavePos(kPosName, hwnd);
      break;
    case WM_PAINT: {
      RECTL r;
      const HPS hps = WinBeginPaint(hwnd, 0, &r);
      GuiFillBackground(hwnd, hps);
      FRecPaint(hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_INITMENU:
      if (SHORT1FROMMP(mp1) == kMenuOptions) FRecOptionsMenuInit();
      if (SHORT1FROMMP(mp1) == kMenuUtilities) FRecUtilitiesMenuInit();
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kToolFromDate) return FRecFromDateDraw(mp2);
      break;
    case WM_DESTROY: FRecDestroy(); break;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// The left column hangs below the tool bar, as far below it as the template has it (8 units):
// the bar keeps itself along the top of the client area, which the menu bar shortens, and the
// column kept at its distance from the bottom lay under the bar ("Previous balance:" cut).
void ColumnBelowBar(HWND frame, const RECTL& client, const SWP& bar) {
  static constexpr USHORT kColumn[] = {kPrevLabel, kPrevBalance, kPrevCalc,      kItemsLabel, kItems,
                                       kItemAdd,   kItemDelete,  kDateLabel,     kStatementDate, kDateButton,
                                       kNewLabel,  kNewBalance,  kNewCalc,       kRecalc};
  SWP label{};
  WinQueryWindowPos(WinWindowFromID(frame, kPrevLabel), &label);
  const LONG gap = WinDialogUnitsToPixels("8.Helv", 0, 8).cy;
  const LONG dy = (client.yTop - bar.cy - gap) - (label.y + label.cy);
  if (dy == 0) return;
  for (USHORT id : kColumn) {
    const HWND c = WinWindowFromID(frame, id);
    SWP at{};
    if (c && WinQueryWindowPos(c, &at)) WinSetWindowPos(c, 0, at.x, at.y + dy, 0, 0, SWP_MOVE);
  }
  WinInvalidateRect(frame, nullptr, TRUE);  // the frame drawn around the column
}

// The uncleared list takes the client area right of the left column, between the status
// panel and the tool bar. The column is 180 pixels, or what its controls need in a wider face.
void FRecLayout() {
  const HWND frame = FRec().Handle();
  if (!frame || !WinIsWindowVisible(frame)) return;
  RECTL r{};
  WinQueryWindowRect(frame, &r);
  SWP status{}, bar{}, column{};
  WinQueryWindowPos(WinWindowFromID(frame, kStatus), &status);
  WinQueryWindowPos(WinWindowFromID(frame, kToolBar), &bar);
  ColumnBelowBar(frame, r, bar);
  WinQueryWindowPos(WinWindowFromID(frame, kRecalc), &column);
  const LONG left = std::max<LONG>(180, column.x + column.cx + 4);
  const LONG h1 = status.cy, h2 = bar.cy;
  const bool updating = WinIsWindowVisible(frame);
  if (updating) WinEnableWindowUpdate(frame, FALSE);
  WinSetWindowPos(WinWindowFromID(frame, kUncleared), 0, r.xLeft + left, r.yBottom + h1 + 3,
                  r.xRight - r.xLeft - left - 3, r.yTop - r.yBottom - (h1 + h2 + 3), SWP_MOVE | SWP_SIZE);
  if (updating) WinEnableWindowUpdate(frame, TRUE);
  WinSavePos(kPosName, frame);
}

short FRecClose() {
  RecState& s = Rec();
  if (s.ThreadUncleared) {
    // The load ends first; the thread-ended event then closes the window (a reload wins).
    if (!s.bReloadPending) s.bStopLoad = 1;
    return 0;
  }
  if (s.hRecIni != 0) PrfClose(s.hRecIni);
  s.hRecIni = 0;
  if (s.hwndHelp != 0) {
    WinAssociateHelpInstance(0, FRec().Handle());
    WinDestroyHelpInstance(s.hwndHelp);
  }
  s.hwndHelp = 0;
  hwndHelpInstance = 0;
  return 1;
}

void FRecThreadEnd(Thread ended) {
  RecState& s = Rec();
  if (ended == s.ThreadUncleared) s.ThreadUncleared = Thread();
  if (s.bReloadPending) {
    s.bStopLoad = 0;
    s.bReloadPending = 0;
    UnclearedMarksSave();
    UnclearedLoadStart();
    return;
  }
  if (s.bStopLoad) {
    s.bStopLoad = 0;
    if (FRecClose()) FRec().Dismiss(0);
  }
}

// The book frees its reconcile slot.
void FRecDestroy() {
  RecState& s = Rec();
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  // A window destroyed without its close still gives its help instance up.
  if (s.hwndHelp != 0) WinDestroyHelpInstance(s.hwndHelp);
  s.hwndHelp = 0;
  hwndHelpInstance = 0;
  if (s.hwndBook && s.started)
    WinSendMsg(s.hwndBook, UM_CHILD_REGISTER, MPFROM2SHORT(1, 0), static_cast<MPARAM>(FRec().Handle()));
  if (s.hRecIni != 0) PrfClose(s.hRecIni);
  s.hRecIni = 0;
}

void ReconcileClassesRegister() {
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterPicButton();
  GuiRegisterToolBar();
  WinRegisterClass(GuiAppInfo(), "FRec", FRecProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  ReconcileTemplatesRegister();
  RecItemTemplateRegister();
  WinRegisterClass(GuiAppInfo(), "FGraphRec", FGraphRecProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  TrendTemplateRegister();
}

int ReconcileMain(int argc, char** argv) {
  GuiInitApp("qdmatch", "Reconcile");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  Rec() = RecState{};
  ReconcileClassesRegister();
  GuiInitDLLs();
  _WINDOW& frame = FRec();
  frame.Set(nullptr, kFRec, "FRec", FRecProc);
  if (frame.Load(GuiDesktopWindow())) {
    if (Rec().started) {
      WinShowWindow(frame.Handle(), TRUE);
      FRecLayout();
      frame.Process();
    }
    frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
