// The graphs window's commands: the groupings, Refresh and Accounts that start a build, the
// budget window, the category editor, the lower panel's switch, the two submenus' states
// and the three picture buttons that rearrange the panels.
#include "charts/budgets/Budgets.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "common/WinPos.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Frame.h"

namespace {

HWND Menu() { return WinWindowFromID(Frame1().Handle(), FID_MENU); }
// The attribute serves as both mask and value, so only that one bit of the item changes:
// (MIA_CHECKED, MIA_CHECKED) sets the mark, (MIA_CHECKED, 0) clears it, and a disabled item stays
// disabled.
void MenuAttr(USHORT id, USHORT attr, bool on) {
  WinSendMsg(Menu(), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(attr, on ? attr : 0));
}
// The menu itself holds the state: GraphCommand and BudgetsCommand decide by the marks read back
// here, not by a variable.
bool MenuHas(USHORT id, USHORT attr) {
  return (SHORT1FROMMP(WinSendMsg(Menu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(attr))) & attr) != 0;
}
void MenuText(USHORT id, const String& text) {
  WinSendMsg(Menu(), MM_SETITEMTEXT, static_cast<MPARAM>(id), reinterpret_cast<MPARAM>(text.c_str()));
}
_WINDOW* C(USHORT id) { return Frame1().Control(id); }
_WINDOW* A(USHORT id) { return DLG_Accounts().Control(id); }

bool ContainerHasRecords() {
  return WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)) != 0;
}

// The first n characters (not bytes) of a text.
String FirstCharacters(const String& text, int n) {
  const std::string& s = text.str();
  std::size_t at = 0;
  for (int k = 0; k < n && at < s.size(); ++k) {
    // One step takes a character's first byte, the inner loop its UTF-8 continuation bytes
    // (10xxxxxx), so no character is cut in half: "März" with n = 3 gives the four bytes of "Mär".
    // A shorter text comes back whole.
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  }
  return String(s.substr(0, at));
}

// Puts every month entry back to a disabled, unchecked placeholder. GraphMonthsSet then enables as
// many as there are months, so this must run before it; otherwise entries of a longer earlier
// period would stay usable.
void SummarizeMenuReset(String* used) {
  MenuText(kCmdSummarizeNone, TildeIt(kTextNone, used));
  MenuAttr(kCmdSummarizeNone, MIA_CHECKED, true);
  const String none = String("(") + GraphsText(kTextNone) + ")";
  for (USHORT id = kCmdSummarizeFirst; id <= kCmdSummarizeLast; ++id) {
    MenuText(id, none);
    MenuAttr(id, MIA_CHECKED, false);
    MenuAttr(id, MIA_DISABLED, true);
  }
}

// The months graphed from the dialog's first month and year, and their Summarize entries.
void GraphMonthsSet(short month, short year, String* used) {
  GraphsState& g = Graphs();
  String labels;
  for (short i = 0; i < g.GraphMonthCount; ++i) {
    // Rolls over into the next year: a start of 11/2023 with four months gives 11/2023, 12/2023,
    // 1/2024 and 2/2024.
    if (month > 12) month = 1, ++year;
    g.GraphMonths[i] = {month, year};
    const USHORT id = static_cast<USHORT>(kCmdSummarizeFirst + i);
    MenuAttr(id, MIA_DISABLED, false);
    MenuText(id, TildeIt(month + kTextMonthFirst - 1, used) + "\t" + GuiStr(year));
    labels = i == 0 ? FirstCharacters(GraphsText(month + kTextMonthFirst - 1), 3)
                    : labels + "," + FirstCharacters(GraphsText(month + kTextMonthFirst - 1), 3);
    ++month;
  }
  // PeriodText reads GraphMonths, so the titles can only be made once the loop has filled it.
  g.MonthGraphDesign.xLabels = labels;
  g.MonthGraphDesign.title = PeriodText(kTextSummary);
  g.ItemGraphDesign.title = String("");
  C(kListTitle)->SetText(PeriodText(kTextTransactions));
}

// One record per chosen account, in the list's order. An account that cannot be read keeps
// the type the dialog listed for it: a guessed credit card would turn its signs round.
void GraphAccountsWrite() {
  GraphsState& g = Graphs();
  ProfileHandle card;
  _WINDOW* list = A(kAccList);
  for (LONG i = list->Selection(LIT_FIRST); i != LIT_NONE; i = list->Selection(i)) {
    GraphAccountRecord r;
    r.name = list->GetItemText(i);
    r.account = static_cast<short>(list->GetItemHandle(i));
    // The type is taken at the same index as the account, so kAccTypes must list its entries in
    // the order of kAccList.
    r.type = static_cast<short>(A(kAccTypes)->GetItemHandle(i));
    _ACCOUNT a;
    a.hAccount = r.account;
    if (AccountRead(card.cache(), g.hFolder, &a) == 0) r.type = a.sType;
    char bytes[GraphAccountRecord::kSize];
    r.encode(bytes);
    // The account number is the key, so each account has one entry. Entries of accounts no longer
    // chosen go only because AccountsChoiceApply deletes the whole section first.
    PrfPutStruct(g.hIniGraphs, "GraphAccounts", GuiStr(r.account), bytes, GraphAccountRecord::kSize, 1);
  }
}

// What the dialog chose, into the program's state and "qdcharts.ini".
void AccountsChoiceApply() {
  GraphsState& g = Graphs();
  // Must be set before GraphMonthsSet, which loops to this count.
  g.GraphMonthCount = static_cast<short>(GuiSpinValue(A(kAccMonths)));
  // A budget year of 0 stands for no year chosen.
  g.BudgetYear = A(kAccNone)->GetCheck() ? 0 : static_cast<short>(GuiSpinValue(A(kAccBudgetYear)));
  g.MonthGraphSets[0].itemsInUse = g.MonthGraphSets[1].itemsInUse = g.GraphMonthCount;
  PrfDeleteApp(g.hIniGraphs, "GraphAccounts");
  PrfDeleteApp(g.hIniGraphs, "GraphOptions");
  String used;
  SummarizeMenuReset(&used);
  InitDateRecord first;
  // The selection counts from 0 and months from 1: the first entry, index 0, is month 1.
  first.month = static_cast<short>(A(kAccMonth)->Selection() + 1);
  first.year = static_cast<short>(GuiSpinValue(A(kAccYear)));
  char date[InitDateRecord::kSize];
  first.encode(date);
  PrfPutStruct(g.hIniGraphs, "GraphOptions", "InitDate", date, InitDateRecord::kSize, 1);
  GraphMonthsSet(first.month, first.year, &used);
  GraphAccountsWrite();
  g.OptLinking = A(kAccLinking)->GetCheck();
  g.OptSplits = A(kAccSplits)->GetCheck();
  g.OptUseSplitSum = A(kAccSplitSum)->GetCheck();
}

}  // namespace

String PeriodText(std::int32_t textNumber) {
  const GraphsState& g = Graphs();
  // A count of 0 would index element -1; it is held at 0, and the period then starts and ends with
  // the same month. With three months from 11/2023 the last index is 2 and the text ends in
  // "11/2023 - 1/2024".
  const int last = std::max(0, g.GraphMonthCount - 1);
  const GraphMonth& a = g.GraphMonths[0];
  const GraphMonth& b = g.GraphMonths[last];
  return GraphsText(textNumber) + " : " + GuiStr(a.month) + "/" + GuiStr(a.year) + " - " + GuiStr(b.month) + "/" +
         GuiStr(b.year);
}

void GroupingCommand(short grouping) {
  GraphsState& g = Graphs();
  // While a build's thread exists the command does nothing, so neither title nor LastOption moves
  // away from the grouping being built.
  if (g.GraphThread) return;
  Frame1().SetText(GraphsTitle(grouping));
  g.LastOption = grouping;
  GraphBuildStart();
}

void RefreshCommand() {
  // The title is rewritten only when a build really started.
  if (!GraphBuildStart()) return;
  C(kListTitle)->SetText(PeriodText(kTextTransactions));
}

void AccountsCommand() {
  GraphsState& g = Graphs();
  // Checked before the dialog opens, because AccountsChoiceApply replaces the months and accounts.
  if (g.GraphThread) return;
  _WINDOW& dlg = DLG_Accounts();
  dlg.Set(nullptr, kDlgAccounts, "Dialog", DLG_AccountsProc);
  if (!dlg.Load(&Frame1())) return;
  if (dlg.Process() != kAccountsChosen) {
    dlg.Unload();
    return;
  }
  // Reads the dialog's controls, so it has to run before Unload; the build comes last, when the
  // new choice is in place.
  AccountsChoiceApply();
  dlg.Unload();
  GraphBuildStart();
}

void BudgetsCommand() {
  // Brings the menu up to date first: the disabled mark tested next is derived there from the
  // checked grouping.
  GraphMenuInit();
  if (MenuHas(kCmdBudgets, MIA_DISABLED)) return;
  BudgetWindowRun();
}

void CategoriesCommand() {
  // The category editor is a program of its own; until it is installed, say so.
  if (guirun::ResolveProgram("qdheadings.exe").empty()) {
    NotBuiltYet(GraphsText(kTextCategories));
    return;
  }
  GuiRunProgram("qdheadings.exe", GuiStr(Graphs().hFolder), 2);
}

void GraphCommand() {
  // The check mark tells which of the two is showing, the item graph or the detail list, so it
  // must change together with their visibility.
  if (MenuHas(kCmdGraph, MIA_CHECKED)) {
    C(kItemGraph)->Hide();
    C(kItemLabel)->Hide();
    C(kDetailList)->Show();
    MenuAttr(kCmdGraph, MIA_CHECKED, false);
  } else {
    // Stays true when list 3088 already has entries: the graph is then drawn at once, without
    // asking. Only an empty list is filled and the dialog run, and any result but 1 leaves the
    // detail list showing.
    bool chosen = true;
    if (DLG_GraphItems().Handle() && DLG_GraphItems().Control(3088)->ItemCount() == 0) {
      GraphItemsFill();
      chosen = DLG_GraphItems().Process() == 1;
    }
    if (chosen && DLG_GraphItems().Handle()) {
      ItemGraphBuild();
      C(kDetailList)->Hide();
      C(kItemGraph)->Show();
      C(kItemLabel)->Show();
      MenuAttr(kCmdGraph, MIA_CHECKED, true);
    }
  }
  // The mark is read back after both branches, so Items is enabled exactly while the graph is
  // checked, also when the dialog was left without a choice.
  MenuAttr(kCmdItems, MIA_DISABLED, !MenuHas(kCmdGraph, MIA_CHECKED));
}

void ItemsCommand() {
  if (!DLG_GraphItems().Handle()) return;
  // Unlike GraphCommand, this refills the list and asks each time.
  GraphItemsFill();
  if (DLG_GraphItems().Process() != 1) return;
  ItemGraphBuild();
  GraphsRepaint(2);
}

void ContainerEnter(GRAPHRECORD* record) {
  if (!record) return;
  CategoryStatsLoad(String(record->FullName), static_cast<std::int32_t>(record->handle),
                    static_cast<short>(record->Kind), 0, 0, 1);
}

void GraphMenuInit() {
  const GraphsState& g = Graphs();
  // Relies on the ids from kCmdCodes to kCmdClasses being consecutive and in the order of the
  // grouping numbers: LastOption 2 checks kCmdCodes + 2.
  for (USHORT id = kCmdCodes; id <= kCmdClasses; ++id) MenuAttr(id, MIA_CHECKED, id == kCmdCodes + g.LastOption);
  // Reads the mark the loop above has just set, so it must follow it.
  MenuAttr(kCmdBudgets, MIA_DISABLED, !MenuHas(kCmdCategories, MIA_CHECKED));
  const bool anything = ContainerHasRecords() || DetailLineCount(kListShown) > 0;
  for (USHORT id : {kCmdCodes, kCmdDescription, kCmdCategories, kCmdClasses, kCmdSummary})
    MenuAttr(id, MIA_DISABLED, !anything);
  const String editor = String("QD [") + GraphsText(kTextEditorTitle) + " - " + GraphsText(kTextCategories) + "]";
  // The editor is recognised by its window title alone, so the text built above has to match that
  // title.
  MenuAttr(kCmdCategoryEditor, MIA_DISABLED, GetHWND(editor) != 0);
}

void ItemMenuInit() {
  const GraphsState& g = Graphs();
  const GRAPHRECORD* s = ContainerSelected();
  MenuAttr(kCmdHide, MIA_DISABLED, !s);
  MenuAttr(kCmdZoom, MIA_DISABLED, !s);
  // With no record selected, both marks are cleared and both entries disabled.
  MenuAttr(kCmdHide, MIA_CHECKED, s && s->Shown == 0);
  MenuAttr(kCmdZoom, MIA_CHECKED, s && s->Zoomed == 1);
  MenuAttr(kCmdRefresh, MIA_DISABLED, static_cast<bool>(g.GraphThread));
  MenuAttr(kCmdItems, MIA_DISABLED, !MenuHas(kCmdGraph, MIA_CHECKED));
  const std::int32_t text = GroupingText(g.LastOption);
  // A grouping whose text number is 0 leaves the entry's wording as it was.
  if (text) MenuText(kCmdItems, GraphsText(text) + "...\tCtrl+X");
}

namespace {

void AfterPanelChange() {
  // The layout runs while KeepPanelSizes still has the caller's value; clearing it first would
  // lose the request.
  Frame1Layout();
  Graphs().KeepPanelSizes = 0;
  WinInvalidateRect(Frame1().Handle(), nullptr, TRUE);
}

}  // namespace

void UpperGraphToggleClick() {
  GraphsState& g = Graphs();
  if (g.UpperGraphHidden == 0) {
    for (USHORT id : {kUpperPanel, kMonthGraph, kUpperLabel}) C(id)->Hide();
    g.KeepPanelSizes = g.UpperGraphHidden = 1;
    SWP left{}, toggle{}, lower{};
    WinQueryWindowPos(WinWindowFromID(Frame1().Handle(), kLeftPanel), &left);
    WinQueryWindowPos(WinWindowFromID(Frame1().Handle(), kUpperToggle), &toggle);
    WinQueryWindowPos(WinWindowFromID(Frame1().Handle(), kLowerPanel), &lower);
    // The lower panel takes the left panel's height less the toggle and a gap of 10: heights 400
    // and 20 give 370. With SWP_SIZE alone the position passed is ignored.
    WinSetWindowPos(WinWindowFromID(Frame1().Handle(), kLowerPanel), 0, lower.x, lower.y, lower.cx,
                    left.cy - (toggle.cy + 10), SWP_SIZE);
  } else {
    for (USHORT id : {kUpperPanel, kMonthGraph, kUpperLabel}) C(id)->Show();
    // KeepPanelSizes is not set on this path, unlike when hiding.
    g.UpperGraphHidden = 0;
  }
  AfterPanelChange();
  C(kUpperToggle)->SetText(g.UpperGraphHidden ? "\u25BC" : "\u25B2");
}

namespace {

// A negative amount narrows the panel; its height and position stay.
void LeftPanelWiden(LONG by) {
  const HWND panel = WinWindowFromID(Frame1().Handle(), kLeftPanel);
  SWP s{};
  WinQueryWindowPos(panel, &s);
  WinSetWindowPos(panel, 0, s.x, s.y, s.cx + by, s.cy, SWP_SIZE);
}

}  // namespace

void PanelWidenClick() {
  GraphsState& g = Graphs();
  g.KeepPanelSizes = 1;
  // PanelShift counts the net steps of 10 pixels: after three widenings it is 3, and three
  // narrowings bring it back to 0.
  ++g.PanelShift;
  LeftPanelWiden(10);
  Frame1Layout();
  g.KeepPanelSizes = 0;
  C(kPanelNarrow)->Enable();
  WinInvalidateRect(Frame1().Handle(), nullptr, TRUE);
}

void PanelNarrowClick() {
  GraphsState& g = Graphs();
  g.KeepPanelSizes = 1;
  --g.PanelShift;
  LeftPanelWiden(-10);
  Frame1Layout();
  g.KeepPanelSizes = 0;
  // Back at the starting width the button disables itself, which keeps the count from going below
  // 0; PanelWidenClick enables it again.
  if (g.PanelShift == 0) C(kPanelNarrow)->Disable();
  WinInvalidateRect(Frame1().Handle(), nullptr, TRUE);
}

// The pointer over a picture button raises it; the window's own pointer moves lower it again.
void PicButtonHover(USHORT id) {
  _WINDOW* button = C(id);
  // The property is written only on the change, so repeated pointer moves over a raised button set
  // nothing.
  if (button && button->GetProperty(kPropPicRaised) == 0) button->SetProperty(kPropPicRaised, 1);
}
