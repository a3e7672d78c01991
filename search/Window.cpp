// DLG_ReplProc, the search form's window procedure: the pre-dispatch of the suite's own
// messages, drawing and keys, then the create event, the commands, the notifications, the
// thread-ended event and closing; with the window's state and its close and destroy.
#include "calculator/Launchers.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "search/Outside.h"
#include "search/Search.h"
#include "shared/help/HelpHook.h"
#include "store/Messages.h"

// Sees every message before the switch in DLG_ReplProc; when it returns true, its answer is final
// and neither the switch nor the default procedure runs.
bool DLG_ReplPreProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* answer);

namespace {

void DLG_ReplM_CloseClick() {
  if (DLG_ReplQueryClose()) DLG_Repl().Dismiss(1);
}

void DLG_ReplDestroy() {
  SearchState& s = Search();
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  // The book hears of the closing only if the start was completed and a book is known.
  if (s.started && s.hwndBook)
    WinSendMsg(s.hwndBook, UM_CHILD_REGISTER, MPFROM2SHORT(2, 0), static_cast<MPARAM>(ReplHandle()));
}

// The high bit tells that the key is down; the low bit only toggles with each press and is masked
// out.
bool CtrlDown() { return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0; }

// Menu items, accelerators and the small picture buttons beside the fields all arrive here by id;
// ToolBar calls it too for the calculator and the calendar.
void Command(USHORT id) {
  switch (id) {
    case kCmdSearch: DLG_ReplM_SearchClick(); break;
    case kCmdReplace: DLG_ReplM_ReplaceClick(); break;
    case kCmdCreate: DLG_ReplM_CreateClick(); break;
    case kCmdEdit: DLG_ReplM_EditClick(); break;
    case kCmdShred: DLG_ReplM_ShredClick(); break;
    case kCmdAttributes: DLG_ReplM_AttributesClick(); break;
    case kCmdRemove: DLG_ReplM_RemoveClick(); break;
    case kCmdClear: DLG_ReplM_ClearClick(); break;
    case kCmdClose: DLG_ReplM_CloseClick(); break;
    case kCmdCalculator: CalculatorShow(); break;
    case kCmdCalendar: CalendarShow(&DLG_Repl()); break;
    case kCmdPrint: DLG_ReplM_PrintClick(); break;
    case kCmdPrinterSetup: Print_SetPrinter(); break;
    case kCmdHelp: DLG_ReplM_HelpClick(); break;
    case kFromCalendar: DLG_ReplPB_FromDateClick(); break;
    case kToCalendar: DLG_ReplPB_ToDateClick(); break;
    case kValueCalc: DLG_ReplPB_SearchCalcClick(); break;
    case kReplaceCalc: DLG_ReplPB_ReplaceCalcClick(); break;
    default: break;
  }
}

// The tool bar's buttons: pressed (PBN_CLICKED) or the pointer over them (PBN_POINTEROVER).
void ToolBar(USHORT id, USHORT code) {
  if (code == PBN_POINTEROVER) {
    if (id == kToolRemove) DLG_ReplTB_RemoveHint();
    else DLG_ReplTB_Hint(id);
    return;
  }
  if (code != PBN_CLICKED) return;
  switch (id) {
    case kToolEntry: DLG_ReplTB_EntryClick(CtrlDown()); break;
    case kToolSearch: DLG_ReplTB_SearchClick(CtrlDown()); break;
    case kToolPrint: DLG_ReplTB_PrintClick(); break;
    case kToolRemove: DLG_ReplTB_RemoveClick(CtrlDown()); break;
    case kToolCalculator: Command(kCmdCalculator); break;
    case kToolCalendar: Command(kCmdCalendar); break;
    default: break;
  }
}

void Control(USHORT id, USHORT code) {
  switch (id) {
    case kField:
      if (code == CBN_LBSELECT) DLG_ReplCB_FieldSelect();
      break;
    case kStatus:
      if (code == CBN_LBSELECT) DLG_ReplCB_StatusSelect();
      break;
    case kValue:
      // Typing in the box and picking from its list are handled apart.
      if (code == CBN_EFCHANGE) DLG_ReplCB_SearchChange();
      else if (code == CBN_LBSELECT) DLG_ReplCB_SearchSelect();
      break;
    case kFromDate:
    case kToDate:
      if (code == EN_SETFOCUS) DLG_ReplEF_RangeFocus();
      break;
    case kResults:
      if (code == LN_SELECT) DLG_ReplLB_ResultsSelect();
      else if (code == LN_ENTER) DLG_ReplM_EditClick();
      break;
    case kToolEntry: case kToolSearch: case kToolPrint: case kToolRemove: case kToolCalculator: case kToolCalendar:
      ToolBar(id, code);
      break;
    default: break;
  }
}

}  // namespace

// One state for the whole process, made at first use; the window's handlers and the worker tSearch
// both work on it.
SearchState& Search() {
  static SearchState state;
  return state;
}

// Not to be called while a worker runs: it drops the thread's handle and withdraws a stop request,
// so the worker would go on unnoticed.
void SearchStateReset() {
  SearchState& s = Search();
  s.hFolder = s.hAccount = 0;
  s.hwndBook = 0;
  s.CurAccount = _ACCOUNT{};
  s.FolderName = String("");
  s.ResultLayout = ResultLayoutData{};
  s.ThreadFind = Thread();
  s.bStopThread = 0;
  s.bEditPending = 0;
  s.idFocus = 0;
  s.hwndHelp = 0;
  s.bReloadPending = false;
  s.started = false;
  OutsideReset();
}

_WINDOW& DLG_Repl() {
  static _WINDOW window;
  return window;
}

HWND ReplHandle() { return DLG_Repl().Handle(); }

void ReplMenuEnable(USHORT id, bool on) {
  // TRUE makes the menu bar look into its submenus for the id. The second pair is mask and value:
  // only the disabled bit changes, and 0 enables the item.
  WinSendMsg(WinWindowFromID(ReplHandle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
}

void SearchEnable(bool on) {
  ReplMenuEnable(kCmdSearch, on);
  DLG_Repl()[kToolSearch].Enable(on);
}

bool DLG_ReplQueryClose() {
  SearchState& s = Search();
  // A close during a search only asks the worker to stop and is refused. The end of the thread
  // does not close the window, so the user has to close once more.
  if (s.ThreadFind) {
    s.bStopThread = 1;
    return false;
  }
  Print_ClosePrinter();
  if (s.hwndHelp) WinDestroyHelpInstance(s.hwndHelp);
  // Both copies of the help handle are cleared, so a second call cannot destroy the instance
  // again.
  s.hwndHelp = 0;
  hwndHelpInstance = 0;
  return true;
}

void DLG_ReplThreadEnd(Thread ended, LONG) {
  SearchState& s = Search();
  if (ended != s.ThreadFind) return;
  // The thread is forgotten before anything else, so the new search does not find the old one
  // still recorded as running. The flag goes down before the restart as well, or the end of the
  // new run would start another. Two book changes during one run thus give one reload.
  s.ThreadFind = Thread();
  if (!s.bReloadPending) return;
  s.bReloadPending = false;
  DLG_ReplM_ClearClick();
  DLG_ReplM_SearchClick();
}

// The book brought changed records onto its pages. A running worker is asked to stop and the
// list is rebuilt once it has ended; emptying the list now would let it go on appending the
// rest of an old search to the emptied list.
void DLG_ReplLedgerChanged() {
  SearchState& s = Search();
  if (s.ThreadFind) {
    s.bReloadPending = true;
    s.bStopThread = 1;
    return;
  }
  DLG_ReplM_ClearClick();
  DLG_ReplM_SearchClick();
}

MRESULT DLG_ReplProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT answer = 0;
  if (DLG_ReplPreProc(hwnd, msg, mp1, mp2, &answer)) return answer;
  switch (msg) {
    case GUI_CREATE:
      if (!DLG_ReplCreate(hwnd)) GuiExitApp(0);
      return 0;
    case WM_COMMAND:
      Command(SHORT1FROMMP(mp1));
      return 0;
    case WM_CONTROL:
      // A notification that GuiEventLoop does not admit goes to the default procedure. An admitted
      // one has to reach the GuiEventLoop(0) below, so no early return belongs between them.
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE:
      if (DLG_ReplQueryClose()) DLG_Repl().Dismiss(0);
      return 0;
    case WM_INITMENU:
      if (SHORT1FROMMP(mp1) == kMenuRecords) DLG_ReplM_RecordsInit();
      if (SHORT1FROMMP(mp1) == kMenuUtilities) DLG_ReplM_UtilitiesInit();
      break;
    case WM_DESTROY:
      DLG_ReplDestroy();
      break;
    case GUI_THREAD_ENDED:
      DLG_ReplThreadEnd(Thread::FromMP(mp1), static_cast<LONG>(mp2));
      break;
    case WM_BUTTON1UP:
      // The casts keep the sign: a release 5 units left of the window arrives as 65531 and becomes
      // -5.
      DLG_ReplButtonUp(static_cast<short>(SHORT1FROMMP(mp1)), static_cast<short>(SHORT2FROMMP(mp1)));
      break;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      break;
    default:
      break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
