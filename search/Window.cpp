// DLG_ReplProc, the search form's window procedure: the pre-dispatch of the suite's own
// messages, drawing and keys, then the create event, the commands, the notifications, the
// thread-ended event and closing; with the small handlers of the list and the window.
#include "calculator/Launchers.h"
#include "common/Amounts.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "search/ResultLines.h"
#include "search/Search.h"
#include "shared/help/HelpHook.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

bool DLG_ReplPreProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* answer);

namespace {

void MenuEnable(USHORT id, bool on) {
  WinSendMsg(WinWindowFromID(ReplHandle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
}

bool ListHasLines() { return DLG_Repl()[kResults].ItemCount() > 0; }
bool LineSelected() { return DLG_Repl()[kResults].Selection() != LIT_NONE; }

void DLG_ReplM_UtilitiesInit() { MenuEnable(kCmdPrint, ListHasLines()); }

void DLG_ReplM_CloseClick() {
  if (DLG_ReplQueryClose()) DLG_Repl().Dismiss(1);
}

void DLG_ReplDestroy() {
  SearchState& s = Search();
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  if (s.started && s.hwndBook)
    WinSendMsg(s.hwndBook, UM_CHILD_REGISTER, MPFROM2SHORT(2, 0), static_cast<MPARAM>(ReplHandle()));
}

bool CtrlDown() { return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0; }

void Command(USHORT id) {
  switch (id) {
    case kCmdSearch: DLG_ReplM_SearchClick(); break;
    case kCmdClear: DLG_ReplM_ClearClick(); break;
    case kCmdClose: DLG_ReplM_CloseClick(); break;
    case kCmdCalculator: CalculatorShow(); break;
    case kCmdCalendar: CalendarShow(&DLG_Repl()); break;
    case kCmdPrinterSetup: Print_SetPrinter(); break;
    default: break;  // the record commands and printing come with their own handlers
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
      if (code == CBN_EFCHANGE) DLG_ReplCB_SearchChange();
      break;
    case kFromDate:
    case kToDate:
      if (code == EN_SETFOCUS) DLG_ReplEF_RangeFocus();
      break;
    case kToolSearch:
      if (code == PBN_CLICKED) DLG_ReplTB_SearchClick(CtrlDown());
      else if (code == PBN_POINTEROVER) DLG_ReplTB_Hint(id);
      break;
    case kToolRemove:
      if (code == PBN_CLICKED && CtrlDown()) DLG_ReplM_ClearClick();
      break;
    case kToolCalculator:
    case kToolCalendar:
      if (code == PBN_CLICKED) Command(id == kToolCalculator ? kCmdCalculator : kCmdCalendar);
      else if (code == PBN_POINTEROVER) DLG_ReplTB_Hint(id);
      break;
    case kToolEntry:
    case kToolPrint:
      if (code == PBN_POINTEROVER) DLG_ReplTB_Hint(id);
      break;
    default: break;
  }
}

}  // namespace

SearchState& Search() {
  static SearchState state;
  return state;
}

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
}

_WINDOW& DLG_Repl() {
  static _WINDOW window;
  return window;
}

HWND ReplHandle() { return DLG_Repl().Handle(); }

void SearchEnable(bool on) {
  MenuEnable(kCmdSearch, on);
  DLG_Repl()[kToolSearch].Enable(on);
}

String HitsText(long long count) { return StrFromTable(kTextHits) + String(": ") + GuiStr(count); }

void ShowZeroTotals() {
  DLG_Repl()[kHits].SetText(HitsText(0));
  DLG_Repl()[kTotal].SetText(StrFromTable(kTextTotal) + String(": ") + ScaledToDollar(Scaled(0), kAmountMagnitude));
}

void DLG_ReplM_RecordsInit() {
  for (USHORT id : {kCmdReplace, kCmdRemove, kCmdClear, kCmdShred, kCmdPrint, kCmdEdit, kCmdAttributes})
    MenuEnable(id, false);
  if (!ListHasLines()) return;
  MenuEnable(kCmdReplace, DLG_Repl()[kField].Selection() < kFieldAll);
  const bool selected = LineSelected();
  for (USHORT id : {kCmdShred, kCmdRemove, kCmdEdit, kCmdAttributes}) MenuEnable(id, selected);
  MenuEnable(kCmdClear, true);
  MenuEnable(kCmdPrint, true);
  for (USHORT box : {kReplace, kValue}) {
    _WINDOW& b = DLG_Repl()[box];
    const SHORT picked = b.Selection();
    if (picked != LIT_NONE && b.GetItemHandle(picked) > kTransferCategoryBase) MenuEnable(kCmdReplace, false);
  }
}

// After the worker's end: the commands that the list's lines allow.
void CommandsAfterSearch() {
  const bool lines = ListHasLines();
  DLG_Repl()[kToolEntry].Enable();
  DLG_Repl()[kToolSearch].Enable();
  DLG_Repl()[kToolPrint].Enable(lines);
  DLG_Repl()[kToolRemove].Enable(lines);
  if (!lines) return;
  for (USHORT id : {kCmdReplace, kCmdClear, kCmdPrint}) MenuEnable(id, true);
  if (LineSelected())
    for (USHORT id : {kCmdRemove, kCmdShred, kCmdEdit, kCmdAttributes}) MenuEnable(id, true);
}

void DLG_ReplM_ClearClick() {
  DLG_Repl()[kResults].DeleteAll();
  for (USHORT id : {kCmdReplace, kCmdRemove, kCmdClear, kCmdShred, kCmdPrint, kCmdEdit, kCmdAttributes})
    MenuEnable(id, false);
  DLG_Repl()[kToolPrint].Disable();
  DLG_Repl()[kToolRemove].Disable();
  ShowZeroTotals();
}

void DLG_ReplCB_StatusSelect() {
  _WINDOW& status = DLG_Repl()[kStatus];
  if (status.Selection() > 0) {
    SearchEnable(true);
    return;
  }
  if (DLG_Repl()[kValue].GetText().IsEmpty()) SearchEnable(false);
  status.SetItemHandle(0, -1);
}

bool DLG_ReplQueryClose() {
  SearchState& s = Search();
  if (s.ThreadFind) {
    s.bStopThread = 1;
    return false;
  }
  Print_ClosePrinter();
  if (s.hwndHelp) WinDestroyHelpInstance(s.hwndHelp);
  s.hwndHelp = 0;
  hwndHelpInstance = 0;
  return true;
}

void DLG_ReplThreadEnd(Thread ended, LONG) {
  SearchState& s = Search();
  if (ended != s.ThreadFind) return;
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
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      break;
    default:
      break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
