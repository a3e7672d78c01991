// The graphs program's start and end, the window procedure with its dispatch, the create
// handler with its set-up thread, the end of a build thread and the close protocol.
#include "charts/budgets/Budgets.h"
#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "shared/amounts/National.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/CategoryMoves.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

GraphsState& Graphs() {
  static GraphsState state;
  return state;
}
// Atomic because the window's side sets it in Frame1Close while the build runs on a thread of its
// own.
std::atomic<bool>& BuildStopAsked() {
  static std::atomic<bool> asked{false};
  return asked;
}
_WINDOW& Frame1() {
  static _WINDOW w;
  return w;
}
_WINDOW& DLG_Accounts() {
  static _WINDOW w;
  return w;
}
GraphsHooks& Hooks() {
  static GraphsHooks hooks;
  return hooks;
}
SetupGate& GraphsSetupDone() {
  static SetupGate gate;
  return gate;
}

// The gate stays open once opened, so a Wait that comes later passes at once; only Close shuts it
// again.
void SetupGate::Open() {
  std::lock_guard<std::mutex> hold(lock_);
  open_ = true;
  opened_.notify_all();
}
void SetupGate::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  open_ = false;
}
// The condition is tested before sleeping and after each wake-up, so neither an already open gate
// nor a spurious wake-up gives a wrong answer.
void SetupGate::Wait() {
  std::unique_lock<std::mutex> hold(lock_);
  opened_.wait(hold, [this] { return open_; });
}
bool SetupGate::IsOpen() {
  std::lock_guard<std::mutex> hold(lock_);
  return open_;
}

String GraphsText(std::int32_t n) { return StrFromTable(n); }

// 0 stands for a grouping without a text of its own; GraphsTitle then gives the plain title with
// no " - " part.
std::int32_t GroupingText(short grouping) {
  switch (grouping) {
    case kGroupCodes: return kTextCodes;
    case kGroupDescription: return kTextDescription;
    case kGroupCategories: return kTextCategories;
    case kGroupClasses: return kTextClasses;
    default: return 0;
  }
}

String GraphsTitle(short grouping) {
  const std::int32_t text = GroupingText(grouping);
  return text ? GraphsText(kTextGraphs) + " - " + GraphsText(text) : GraphsText(kTextGraphs);
}

namespace {

// Set while a close waits for the running build to stop; the build's end closes.
bool g_closeWaits = false;
// Set when the Close command met a running build: the build's end must then leave the program as
// well, not just dismiss the window as it does after WM_CLOSE.
bool g_exitAfterClose = false;

// Without a help instance the handle is 0 and every help request is silently dropped.
void HelpShow(ULONG panel) {
  if (Graphs().hwndHelp == 0) return;
  WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(panel), static_cast<MPARAM>(HM_RESOURCEID));
}

// The detail list's lines and the picture buttons' focus outlines, before the dispatch.
BOOL Frame1PreDispatch(ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  *result = 0;
  // TRUE means the message is finished and *result is its answer; FALSE lets Frame1Proc go on with
  // it.
  switch (msg) {
    case WM_HELP: HelpShow(1274); return TRUE;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) != kDetailList) return FALSE;
      *result = DetailListMeasure(WinWindowFromID(Frame1().Handle(), kDetailList));
      // A zero from the list's measuring or drawing counts as not handled, so the message goes on
      // to the ordinary dispatch.
      return *result != 0;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kContainer) return (*result = ContainerOwnerDraw(mp2)) != 0;
      if (SHORT1FROMMP(mp1) != kDetailList) return FALSE;
      *result = DetailListDraw(reinterpret_cast<OWNERITEM*>(mp2));
      return *result != 0;
    default: return FALSE;
  }
}

void Frame1Control(USHORT id, USHORT code) {
  switch (id) {
    case kContainer:
      if (code == CN_HELP) HelpShow(1276);
      break;
    case kUpperToggle:
      if (code == PBN_CLICKED) UpperGraphToggleClick();
      if (code == PBN_POINTEROVER) PicButtonHover(id);
      break;
    case kPanelNarrow:
      if (code == PBN_CLICKED) PanelNarrowClick();
      if (code == PBN_POINTEROVER) PicButtonHover(id);
      break;
    case kPanelWiden:
      if (code == PBN_CLICKED) PanelWidenClick();
      if (code == PBN_POINTEROVER) PicButtonHover(id);
      break;
    default: break;
  }
}

// The picture buttons never show their dotted focus outline; the rest is the button's own.
MRESULT PicButtonDrawItem(const OWNERITEM* item) { return item->idItem == PBD_FOCUSFRAME ? 1 : 0; }

// Frame1Close returns 0 while a build runs; the exit is then only noted, and Frame1ThreadEnded
// carries it out once the build thread is gone.
void CloseCommand() {
  if (Frame1Close()) {
    GuiExitApp(0);
    return;
  }
  g_exitAfterClose = true;
}

}  // namespace

void GraphsCommandRun(USHORT id) {
  // The summarize choices are a range of ids, tested before the switch. The "none" id gives -1 and
  // the others their distance from kCmdSummarizeFirst, so kCmdSummarizeFirst + 2 selects 2.
  if (id >= kCmdSummarizeNone && id <= kCmdSummarizeLast) {
    SummarizeSelect(id == kCmdSummarizeNone ? -1 : static_cast<short>(id - kCmdSummarizeFirst));
    return;
  }
  switch (id) {
    case kCmdCodes: GroupingCommand(kGroupCodes); break;
    case kCmdDescription: GroupingCommand(kGroupDescription); break;
    case kCmdCategories: GroupingCommand(kGroupCategories); break;
    case kCmdClasses: GroupingCommand(kGroupClasses); break;
    case kCmdBudgets: BudgetsCommand(); break;
    case kCmdSummary: SummaryCommand(); break;
    case kCmdAccounts: AccountsCommand(); break;
    case kCmdCategoryEditor: CategoriesCommand(); break;
    case kCmdClose: CloseCommand(); break;
    case kCmdHide: HideCommand(); break;
    case kCmdZoom: ZoomCommand(); break;
    case kCmdGraph: GraphCommand(); break;
    case kCmdItems: ItemsCommand(); break;
    case kCmdRefresh: RefreshCommand(); break;
    case kCmdHelp: HelpShow(1274); break;
    default: break;
  }
}

// Cases that return have answered the message themselves; those that break do their part and still
// pass it to GuiDefFrameProc.
MRESULT Frame1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  if (Frame1PreDispatch(msg, mp1, mp2, &result)) return result;
  // Answered ahead of the handle test below, so the binding can be asked for even before it has a
  // handle.
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&Frame1());
  // Until the binding has its handle only GUI_CREATE is dispatched, as the handlers below work
  // through Frame1().Handle().
  if (Frame1().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      Frame1Layout();
      break;
    case WM_COMMAND: GraphsCommandRun(SHORT1FROMMP(mp1)); return 0;
    case GUI_CREATE:
      Frame1Create();
      Frame1Layout();
      return 0;
    case WM_PAINT: Frame1Paint(hwnd); return 0;
    case GUI_THREAD_ENDED: Frame1ThreadEnded(Thread::FromMP(mp1)); break;
    // mp1 is the address of a std::function, run here on the window's own thread. The sender owns
    // it and must keep it alive until the call has returned.
    case UM_BUILD_WORK: (*reinterpret_cast<const std::function<void()>*>(mp1))(); return 0;
    case WM_MOUSEMOVE: Frame1MouseMove(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); break;
    case WM_BUTTON1DBLCLK: Frame1DoubleClick(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); break;
    case WM_BUTTON2UP: Frame1Button2Up(SHORT1FROMMP(mp1)); break;
    case WM_CLOSE:
      if (Frame1Close()) Frame1().Dismiss(0);
      return 0;
    case WM_CONTROL:
      // When GuiEventLoop refuses the message, the notification takes the default path; otherwise
      // the call with 0 after the handlers closes the bracket, so no handler may return from
      // between the two.
      if (!GuiEventLoop(msg)) break;
      if (SHORT1FROMMP(mp1) == kContainer) ContainerNotify(SHORT2FROMMP(mp1), mp2);
      Frame1Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kUpperToggle || SHORT1FROMMP(mp1) == kPanelNarrow || SHORT1FROMMP(mp1) == kPanelWiden) {
        return PicButtonDrawItem(reinterpret_cast<const OWNERITEM*>(mp2));
      }
      break;
    case WM_INITMENU:
      if (SHORT1FROMMP(mp1) == kMenuGraph) GraphMenuInit();
      if (SHORT1FROMMP(mp1) == kMenuItem) ItemMenuInit();
      break;
    case WM_DESTROY: Frame1Destroy(); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

namespace {

String MenuText(std::int32_t number, String* used, const char* suffix) {
  return TildeIt(number, used) + suffix;
}

// Works by window handle and not through the bindings, because the set-up thread calls it too. The
// text is sent, not posted, so it need only live until the call returns.
void SetMenuText(USHORT id, const String& text) {
  const HWND menu = WinWindowFromID(Frame1().Handle(), FID_MENU);
  WinSendMsg(menu, MM_SETITEMTEXT, static_cast<MPARAM>(id), reinterpret_cast<MPARAM>(text.c_str()));
}

void HelpInstanceCreate() {
  const String title = GraphsText(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  const HWND help = WinCreateHelpInstance(GuiAppInfo(), &init);
  Graphs().hwndHelp = help;
  // Graphs().hwndHelp is then 0, which HelpShow and Frame1Destroy both take to mean that there is
  // no help and no hook to release.
  if (!help) return;
  hwndHelpInstance = help;
  WinAssociateHelpInstance(help, Frame1().Handle());
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

// The grouping of the first build: the budget mode's categories, else the stored one.
// Read before the Accounts dialog starts the first build, so the build never meets a
// grouping that changes under it.
void LastOptionRead() {
  GraphsState& g = Graphs();
  if (g.BudgetMode != 0) return;
  short stored = 0;
  // A non-zero return from the profile read, such as for a missing entry, falls back to the
  // categories.
  g.LastOption = PrfGetStruct(g.hIniGraphs, "Graphs", "LastOption", &stored, 2, 1) == 0
                     ? stored
                     : static_cast<short>(kGroupCategories);
}

}  // namespace

void Frame1Create() {
  GraphsState& g = Graphs();
  g_closeWaits = g_exitAfterClose = false;
  // A count of 1 or less means no folder or account was passed, so the program ends before any
  // profile is opened.
  if (GuiCmdLineCnt() <= 1) {
    GuiExitApp(0);
    return;
  }
  g.hIniGraphs = PrfOpen(kGraphsProfile);
  PrfDeleteApp(g.hIniGraphs, "GraphOptions");
  const HWND frame = Frame1().Handle();
  WinRestorePos(kPosName, frame, 1);
  g.hFolder = GuiVal(GuiCmdLineArg(1)).ToShort();
  g.hAccount = GuiVal(GuiCmdLineArg(2)).ToShort();
  g.BudgetMode = GuiVal(GuiCmdLineArg(3)).ToShort();
  CategoryMoveFinish(g.hFolder);  // a category's move a stopped program left, before any is read
  // Budget mode fixes the grouping here, and LastOptionRead leaves it alone for the same reason.
  if (g.BudgetMode != 0) g.LastOption = kGroupCategories;
  // Every binding of the window's controls is made here, before the set-up thread reads
  // them: the bindings are never added to while another thread looks them up.
  for (USHORT id = kStatusStrip; id <= kPanelWiden; ++id) Frame1().Control(id);
  // The graph designs are set up here, not on the set-up thread: the Accounts dialog's OK
  // writes the month labels and the title into them, and must come after.
  GraphDesignsInit();
  // The columns must exist before the set-up thread starts, since that thread walks them to fill
  // GraphFields.
  ContainerColumnsMake(WinWindowFromID(frame, kContainer));
  // Closed before the thread is created: the other way round, a quick thread could open the gate
  // first and this call would shut it again, leaving every waiter stuck.
  GraphsSetupDone().Close();
  GuiCreateThread(tGraphsSetup, 0, GuiNullWindow());
  g.hwndContainer = WinWindowFromID(frame, kContainer);
  WinSetWindowPos(g.hwndContainer, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  ContainerSubclass(g.hwndContainer);
  Frame1().SetText(GraphsText(kTextGraphs));
  String used;
  SetMenuText(kMenuGraph, TildeIt(kTextGraph, &used));
  SetMenuText(kMenuItem, TildeIt(kTextItem, &used));
  SetMenuText(kMenuHelp, TildeIt(kTextHelp, &used));
  SetMenuText(kMenuSummarize, TildeIt(kTextSummarize, &used));
  HelpInstanceCreate();
  LastOptionRead();
  WinShowWindow(frame, TRUE);
  AccountsCommand();
  // The title is set again after the Accounts dialog, now with the grouping that is in force.
  Frame1().SetText(GraphsTitle(g.LastOption));
}

// Runs on its own thread beside the window: collects the container's columns, reads the national
// digits, fills in the menu texts and tells the account's window and the desk that the graphs are
// up. Opening the gate is its last act.
void tGraphsSetup() {
  GraphsState& g = Graphs();
  if (Hooks().inSetup) Hooks().inSetup();
  const HWND cnr = WinWindowFromID(Frame1().Handle(), kContainer);
  FIELDINFO* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
  // Follows the column chain from the first; it stops when the array is full or the chain ends,
  // and in the latter case the remaining entries keep what they had.
  for (std::size_t i = 0; i < g.GraphFields.size() && f; ++i) {
    g.GraphFields[i] = f;
    f = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), CMA_NEXT));
  }
  g.NationalDigits = NationalSettingsFromProfile().digits;
  // Window calls by handle: this thread does not touch the window's bindings.
  const HWND frame = Frame1().Handle();
  WinSetWindowText(WinWindowFromID(frame, kUpperLabel), "");
  WinSetWindowText(WinWindowFromID(frame, kItemLabel), "");
  String used;
  struct Label { USHORT id; std::int32_t text; const char* suffix; };
  // Groups shorter than nine are padded with zeroed entries, which the loop below recognises by
  // their id of 0 and skips.
  const Label groups[3][9] = {
      {{kCmdClose, kTextClose, "\tEsc"}, {kCmdCodes, kTextCodes, "\tCtrl+O"},
       {kCmdDescription, kTextDescription, "\tCtrl+D"}, {kCmdCategories, kTextCategories, "\tCtrl+C"},
       {kCmdClasses, kTextClasses, "\tCtrl+L"}, {kCmdBudgets, kTextBudgets, "...\tCtrl+B"},
       {kCmdSummary, kTextSummary, "...\tCtrl+S"}, {kCmdAccounts, kTextAccounts, "...\tCtrl+A"},
       {kCmdCategoryEditor, kTextCategories, "..."}},
      {{kCmdHide, kTextHide, "\tCtrl+H"}, {kCmdZoom, kTextZoom, "\tCtrl+Z"}, {kCmdGraph, kTextGraph, "\tCtrl+G"},
       {kCmdRefresh, kTextRefresh, ""}},
      {{kCmdHelp, kTextHelp, ""}}};
  for (const auto& group : groups) {
    // Each group starts with an empty string, so what TildeIt notes for one group does not affect
    // the next.
    used = String("");
    for (const Label& l : group)
      if (l.id) SetMenuText(l.id, MenuText(l.text, &used, l.suffix));
  }
  _FOLDER folder;
  folder.hFolder = g.hFolder;
  {
    ProfileHandle folders;
    FolderRead(folders.cache(), &folder);
  }
  _ACCOUNT account;
  account.hAccount = g.hAccount;
  short rc = 0;
  {
    ProfileHandle card;
    rc = AccountRead(card.cache(), g.hFolder, &account);
  }
  if (rc == 0) {
    // The account's window is found by its title: folder "Home" and account "Cash" give "QD [Home]
    // [Cash]". If no such window is open, nothing is posted.
    const HWND book = GetHWND(String("QD [") + GuiStrTrim(folder.szFolder) + "] [" + GuiStrTrim(account.szAccount) + "]");
    if (book) WinPostMsg(book, UM_CHILD_READY, MPFROM2SHORT(3, 1), 0);
  } else {
    errorlog(String("Frame1Create : AccountRead == ") + GuiStr(rc));
  }
  const HWND desk = GetHWND(String("QD [") + GraphsText(kTextDesk) + "]");
  if (desk) WinPostMsg(desk, UM_CHILD_READY, MPFROM2SHORT(3, 1), 0);
  // Reached after a failed AccountRead too, so an error in the set-up never leaves a waiter
  // blocked.
  GraphsSetupDone().Open();
}

// Runs for any thread's end, the set-up thread's included, but acts on the build thread's alone. A
// waiting close is finished first and skips the rest; otherwise the menus, list texts and month
// graph are brought up to date with the new lines.
void Frame1ThreadEnded(Thread ended) {
  GraphsState& g = Graphs();
  if (ended.IsNull() || ended != g.GraphThread) return;
  // Cleared before anything else, because Frame1Close puts the close off for as long as this is
  // set.
  g.GraphThread = Thread();
  if (g_closeWaits) {
    g_closeWaits = false;
    if (Frame1Close()) {
      Frame1().Dismiss(0);
      if (g_exitAfterClose) GuiExitApp(0);
    }
    return;
  }
  const HWND frame = Frame1().Handle();
  const HWND menu = WinWindowFromID(frame, FID_MENU);
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuGraph, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  // The Item menu is enabled only when the container holds at least one record.
  if (WinSendMsg(g.hwndContainer, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)))
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuItem, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  // The grouping is stored once its build has ended, and not when that build was stopped for a
  // close.
  PrfPutStruct(g.hIniGraphs, "Graphs", "LastOption", &g.LastOption, 2, 1);
  ContainerTextsRefresh(g.hwndContainer);
  const MonthFigures built = std::move(Tables().monthFigures);
  // Moving empties the containers but leaves the plain line count as it was, so a fresh object is
  // assigned for the next build to count from zero.
  Tables().monthFigures = MonthFigures{};
  // The sums are used only if the shown list's count is their line count plus one: 500 summed
  // lines need a count of 501. Otherwise the graph is drawn from a pass over the list.
  MonthGraphRefresh(&built);
  Frame1().Control(kGauge)->Hide();
  // An item dialog that is already loaded is kept and just has two of its lists emptied, since
  // their entries belong to the earlier build; otherwise it is loaded now.
  if (DLG_GraphItems().Handle()) {
    DLG_GraphItems().Control(3086)->DeleteAll();
    DLG_GraphItems().Control(3088)->DeleteAll();
  } else {
    DLG_GraphItems().Set(nullptr, kDlgGraphItems, "Dialog", DLG_GraphItemsProc);
    DLG_GraphItems().Load(&Frame1());
  }
  WinInvalidateRect(frame, nullptr, TRUE);
  if (g.BudgetMode != 0) {
    // Reset before the command runs, so the budgets open by themselves after the first build only.
    g.BudgetMode = 0;
    BudgetsCommand();
  }
}

// Returns 1 when everything is closed and the caller may dismiss the window, 0 when a build still
// runs. In that case the build is asked to stop and Frame1ThreadEnded calls this again.
short Frame1Close() {
  GraphsState& g = Graphs();
  if (g.GraphThread) {
    // The build stops first: it writes to "qdcharts.ini" until its end, which closes.
    BuildStopAsked() = true;
    g_closeWaits = true;
    return 0;
  }
  if (DLG_GraphItems().Handle()) DLG_GraphItems().Unload();
  ItemPopupDestroy();
  // The position is read from the live window, so it is saved here, before the caller dismisses
  // it.
  WinSavePos(kPosName, Frame1().Handle());
  if (g.hIniGraphs != 0) PrfClose(g.hIniGraphs);
  // Zeroed so that another call does not close the same profile handle twice.
  g.hIniGraphs = 0;
  return 1;
}

void Frame1Destroy() {
  GraphsState& g = Graphs();
  SummarizePopupDestroy();
  if (g.hwndHelp == 0) return;
  // The hook goes before the instance it serves, the reverse of the order in HelpInstanceCreate,
  // with the same arguments it was set with.
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  WinDestroyHelpInstance(g.hwndHelp);
  hwndHelpInstance = 0;
  g.hwndHelp = 0;
}

void NotBuiltYet(const String& what) {
  const String text = what + " " + GraphsText(kTextNotBuilt);
  WinMessageBox(HWND_DESKTOP, Frame1().Handle(), text.c_str(), GraphsText(kTextGraphs).c_str(), 0,
                MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

// Must run before GraphsMain loads the frame: a window can only be created from a class that is
// already registered.
void GraphsClassesRegister() {
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterSpinButton();
  GuiRegisterContainer();
  GuiRegisterGauge();
  GuiRegisterPicButton();
  WinRegisterClass(GuiAppInfo(), "Frame1", Frame1Proc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  GraphsTemplatesRegister();
  BudgetClassesRegister();
  BudgetTemplatesRegister();
}

int GraphsMain(int argc, char** argv) {
  GuiInitApp("qdcharts", "QD [Graphs]");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  // Both states start from their defaults before any window exists, since loading the frame leads
  // to Frame1Create, which fills them.
  Graphs() = GraphsState{};
  Budgets() = BudgetsState{};
  GraphsClassesRegister();
  GuiInitDLLs();
  _WINDOW& frame = Frame1();
  frame.Set(nullptr, kFrame1, "Frame1", Frame1Proc);
  if (frame.Load(GuiDesktopWindow())) {
    // The message loop runs only if the frame still has a handle after loading; Unload follows in
    // either case.
    if (frame.Handle()) frame.Process();
    frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
