// Frame1, the category editor's window: its creation, the dispatch of its commands and
// notifications, the rules that enable the buttons, Enter on a node, the pick-up, Refresh,
// the reload's start and end, and help.
#include <limits>

#include "common/Common.h"
#include "common/WinPos.h"
#include "headings/Headings.h"
#include "platform/gui/window/guikit.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace {

constexpr std::int32_t kTextQuondar = 57, kTextCategories = 149, kTextSettings = 140, kTextHelpTitle = 49,
                       kTextIncome = 146, kTextExpense = 147, kTextCategory = 110, kTextStatus = 542,
                       kTextSearch = 452, kTextTax = 925, kTextPromoteHint = 9531, kTextSwapToExpenseHint = 9532,
                       kTextDemoteHint = 9533, kTextPickUpHint = 9534, kTextDropHint = 9535, kTextMergeHint = 9536,
                       kTextSwapToIncomeHint = 9537;
constexpr ULONG kPanelWindow = 1277, kPanelTree = 1278, kPanelName = 1279, kHelpTable = 4998;

String T(std::int32_t n) { return StrFromTable(n); }
void Enable(USHORT id, bool on) { Frame1()[id].Enable(on); }
bool IsEnabled(USHORT id) { return Frame1()[id].IsEnabled(); }

// The card: a number of a short's range, else 0, which the record store refuses.
short CardArgument() {
  const long long n = GuiVal(GuiCmdLineArg(1)).ToInt64();
  return n < 1 || n > std::numeric_limits<short>::max() ? 0 : static_cast<short>(n);
}

void Labels(HWND hwnd) {
  String used("");
  const auto label = [&](USHORT id, std::int32_t text, const char* tail = "") {
    WinSetDlgItemText(hwnd, id, (TildeIt(text, &used) + String(tail)).c_str());
  };
  label(kSearchButton, kTextSearch, "...");
  const std::pair<USHORT, USHORT> pairs[] = {{kIncomeChange, kExpenseChange}, {kIncomeAppend, kExpenseAppend},
                                             {kIncomeInsert, kExpenseInsert}, {kIncomeDelete, kExpenseDelete},
                                             {kIncomeRefresh, kExpenseRefresh}};
  const std::int32_t texts[] = {60, 448, 58, 63, 76};
  for (int i = 0; i < 5; ++i) {
    label(pairs[i].first, texts[i]);
    label(pairs[i].second, texts[i]);
  }
  for (USHORT id : {kIncomeTax, kExpenseTax}) WinSetDlgItemText(hwnd, id, T(kTextTax).c_str());
  // The move buttons show only arrows: each says what it does beside it.
  for (short side : {kSideIncome, kSideExpense}) {
    const SideIds& s = IdsOf(side);
    const std::pair<USHORT, std::int32_t> hints[] = {
        {s.promote, kTextPromoteHint}, {s.swap, side == kSideIncome ? kTextSwapToExpenseHint : kTextSwapToIncomeHint},
        {s.demote, kTextDemoteHint},   {s.pickUp, kTextPickUpHint},
        {s.drop, kTextDropHint},       {s.merge, kTextMergeHint}};
    for (const auto& [id, text] : hints) WinSetWindowHint(WinWindowFromID(hwnd, id), T(text).c_str());
  }
  WinSetDlgItemText(hwnd, kNameGroup, T(kTextCategory).c_str());
  WinSetDlgItemText(hwnd, kStatusGroup, T(kTextStatus).c_str());
  for (short side : {kSideIncome, kSideExpense}) {
    static String titles[3];
    titles[side] = T(side == kSideIncome ? kTextIncome : kTextExpense);
    CNRINFO info;
    info.flWindowAttr = CV_TREE | CV_ICON | CV_MINI | CA_TREELINE | CA_CONTAINERTITLE | CA_TITLESEPARATOR;
    info.pszCnrTitle = titles[side].c_str();
    TreeOf(side).Send(CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR | CMA_CNRTITLE);
  }
}

void HelpCreate(HWND hwnd) {
  const String title = T(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kHelpTable;
  Cats().hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (Cats().hwndHelp) WinAssociateHelpInstance(Cats().hwndHelp, hwnd);
}

void Help(ULONG panel) {
  if (Cats().hwndHelp) WinSendMsg(Cats().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

void ContextHelp() {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const USHORT id = focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  Help(id == kIncomeTree || id == kExpenseTree ? kPanelTree : id == kName ? kPanelName : kPanelWindow);
}

void FrameCreate(HWND hwnd) {
  HeadingsState& s = Cats();
  if (GuiCmdLineCnt() < 2) {
    GuiExitApp(0);
    return;
  }
  WinAddSwitchEntry(hwnd, (String("QD [") + T(kTextQuondar) + String(" - ") + T(kTextCategories) + String("]")).c_str());
  s.CatsFolder = CardArgument();
  WinCentreOn(HWND_DESKTOP, hwnd);
  CatsMoveFinish();  // a move a stop cut short, before the trees are read
  CatsReload(kSideBoth);
  WinSetWindowText(hwnd, (String("Quondar - ") + T(kTextCategories)).c_str());
  Labels(hwnd);
  HelpCreate(hwnd);
  if (const HWND settings = GetHWND(String("QD [") + T(kTextSettings) + String("]")))
    WinPostMsg(settings, UM_CHILD_READY, MPFROM2SHORT(1, 0), 0);
}

// Enter on a node: its whole subtree opened, its names shown, its tax flag read.
void NodeEnter(short side, _CATNODE* node) {
  if (!node || CatsBusy()) return;
  RECORDCORE* cursor = &node->core;
  do TreeOf(side).Send(CM_EXPANDTREE, reinterpret_cast<MPARAM>(cursor), 0);
  while (ContainerRecordNext(&TreeOf(side), &node->core, &cursor) == 0);
  Frame1()[kName].SetText(String(node->text));
  Frame1()[kLongName].SetText(String(node->longname));
  ProfileHandle cache;
  _CATEGORY c;
  c.hCat = static_cast<std::int32_t>(node->handle);
  short deleted = 0;
  if (CategoryRead(cache.cache(), Cats().CatsFolder, &c, 0, &deleted) == 0)
    Frame1()[IdsOf(side).tax].SetCheck(c.bTax ? 1 : 0);
}

// The reload works on the window's controls: the window ends once it has ended, and the
// window's thread never waits for it.
void CloseWith(LONG result) {
  if (Cats().CatsLoader) {
    Cats().closeWith = result;
    return;
  }
  Frame1().Dismiss(result);
}

void ChangeClick(short side) {
  if (Selected(side)) CatsRename(Selected(side), GuiStrTrim(Frame1()[kName].GetText()), side);
}

void Command(USHORT id) {
  for (short side : {kSideIncome, kSideExpense}) {
    const SideIds& s = IdsOf(side);
    if (id == s.change) return ChangeClick(side);
    if (id == s.append) return CatsAppend(side);
    if (id == s.insert) return CatsInsert(side);
    if (id == s.del) return CatsDelete(side);
    if (id == s.refresh) {
      CatsReload(side);
      return;
    }
    if (id == s.promote) return CatsPromote(side);
    if (id == s.swap) return CatsSwapType(side, OtherSide(side));
    if (id == s.demote) return CatsDemote(side);
    if (id == s.pickUp) return CatsPickUp(side);
    if (id == s.drop) return CatsDropUnder(side);
    if (id == s.merge) return CatsMerge(side);
  }
  if (id == kSearchButton) FindOpen();
  else if (id == kClose) CloseWith(1);
  else if (id == kHelpButton) Help(kPanelWindow);
}

void TreeNotice(short side, USHORT code, MPARAM mp2) {
  switch (code) {
    case CN_ENTER: {
      const auto* e = reinterpret_cast<const NOTIFYRECORDENTER*>(mp2);
      NodeEnter(side, e ? reinterpret_cast<_CATNODE*>(e->pRecord) : nullptr);
      break;
    }
    case CN_EMPHASIS: {
      const auto* e = reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2);
      // The rules follow the node that is selected once the change is done, whichever order
      // the container reports the loss and the gain in.
      if (e && (e->fEmphasisMask & CRA_SELECTED)) SelectionRules(side, Selected(side));
      break;
    }
    case CN_ENDEDIT: {
      const auto* e = reinterpret_cast<const CNREDITDATA*>(mp2);
      if (e && e->pRecord && e->ppszText && *e->ppszText)
        CatsRename(reinterpret_cast<_CATNODE*>(e->pRecord), String(*e->ppszText), side);
      break;
    }
    case CN_EXPANDTREE: CatsExpand(reinterpret_cast<_CATNODE*>(mp2), side); break;
    case CN_HELP: Help(kPanelTree); break;
    default: break;
  }
}

void Control(USHORT id, USHORT code, MPARAM mp2) {
  if (id == kIncomeTree) TreeNotice(kSideIncome, code, mp2);
  else if (id == kExpenseTree) TreeNotice(kSideExpense, code, mp2);
  else if (id == kName && code == EN_CHANGE) NameFieldRules();
}

void ThreadEnd(Thread ended) {
  HeadingsState& s = Cats();
  if (ended != s.CatsLoader) return;
  s.CatsLoader = Thread();
  Enable(kIncomeRefresh, true);
  Enable(kExpenseRefresh, true);
  if (s.closeWith >= 0) Frame1().Dismiss(s.closeWith);
}

}  // namespace

HeadingsState& Cats() {
  static HeadingsState state;
  return state;
}

HeadingsOutside& CatsOutside() {
  static HeadingsOutside outside;
  return outside;
}

void HeadingsStateReset() {
  Cats() = HeadingsState{};
  CatsOutside().categoryWrite = CategoryWrite;
}

_WINDOW& Frame1() {
  static _WINDOW window;
  return window;
}

HWND FrameHandle() { return Frame1().Handle(); }

bool CatsBusy() { return static_cast<bool>(Cats().CatsLoader); }

bool CatsReload(short side) {
  HeadingsState& s = Cats();
  if (s.CatsLoader) return false;  // one reload at a time
  PickUpEnd();
  s.CatsFillSide = side;
  s.CatsLoader = GuiCreateThread(tCatsFill, 0, &Frame1());
  return true;
}

void PickUpEnd() {
  HeadingsState& s = Cats();
  s.CatsPicked = nullptr;
  for (short side : {kSideIncome, kSideExpense}) {
    Enable(IdsOf(side).drop, false);
    Enable(IdsOf(side).merge, false);
    WinSetWindowPointer(TreeOf(side).Handle(), 0);
  }
  if (s.pickPointer) WinDestroyPointer(s.pickPointer);
  s.pickPointer = 0;
}

void CatsPickUp(short side) {
  HeadingsState& s = Cats();
  const SideIds& own = IdsOf(side);
  if (IsEnabled(own.drop) || IsEnabled(own.merge)) {
    PickUpEnd();
    return;
  }
  if (CatsBusy()) return;
  _CATNODE* node = Selected(side);
  if (!node) return;
  PickUpEnd();
  s.CatsPicked = node;
  // Over the picked node's tree the pointer carries it, until Drop under or Merge ends it.
  s.pickPointer = WinLoadPointer(HWND_DESKTOP, 0, kPickPointer);
  WinSetWindowPointer(TreeOf(side).Handle(), s.pickPointer);
  Enable(own.drop, true);
  Enable(own.merge, true);
}

void NameFieldRules() {
  const bool named = !GuiStrTrim(Frame1()[kName].GetText()).IsEmpty();
  for (short side : {kSideIncome, kSideExpense}) {
    const SideIds& s = IdsOf(side);
    if (!named) {
      Enable(s.change, false);
      Enable(s.tax, false);
    } else if (Selected(side)) {
      Enable(s.change, true);
      Enable(s.tax, true);
    }
    Enable(s.append, named);
    Enable(s.insert, named);
  }
}

void SelectionRules(short side, _CATNODE* node) {
  const SideIds& s = IdsOf(side);
  const bool leaf = node && !FirstChild(side, node);
  for (USHORT id : {s.del, s.swap, s.pickUp}) Enable(id, leaf);
  Enable(s.promote, leaf && ParentOf(side, node));
  Enable(s.demote, leaf && PrevSibling(side, node));
}

MRESULT Frame1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP: ContextHelp(); return 0;
    case GUI_CREATE: FrameCreate(hwnd); return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      GuiEventLoop(0);
      return 0;
    case GUI_THREAD_ENDED: ThreadEnd(Thread::FromMP(mp1)); break;
    case WM_CLOSE: CloseWith(0); return 0;
    case WM_DESTROY:
      if (Cats().hwndHelp) WinDestroyHelpInstance(Cats().hwndHelp);
      Cats().hwndHelp = 0;
      break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
