// The budget window: its procedure, creation and commands. It is loaded over the graphs
// window and run modally by its Budgets command; everything runs on the window thread.
#include "calculator/Launchers.h"
#include "charts/budgets/Budgets.h"
#include "charts/budgets/CategoriesList.h"
#include "charts/budgets/DeleteDialog.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/LanguageText.h"

// This state and the window object below are made at first use and last for the whole run, so
// values such as PanelSteps survive closing and reopening the window. Handles in it are set afresh
// by DLG_BudCreate.
BudgetsState& Budgets() {
  static BudgetsState state;
  return state;
}
BudgetHooks& BudgetTestHooks() {
  static BudgetHooks hooks;
  return hooks;
}
_WINDOW& DLG_Bud() {
  static _WINDOW w;
  return w;
}

namespace {

HWND Frame() { return DLG_Bud().Handle(); }
String T(std::int32_t n) { return StrFromTable(n); }

void MenuText(USHORT id, const String& text) {
  WinSendMsg(WinWindowFromID(Frame(), FID_MENU), MM_SETITEMTEXT, static_cast<MPARAM>(id),
             reinterpret_cast<MPARAM>(text.c_str()));
}

// The menu's mnemonics: the two submenus share one set of letters, their items another.
void MenuTexts() {
  // TildeIt marks a letter in each text and is handed the letters used so far, so the order of the
  // calls decides which text gets first choice.
  String used;
  MenuText(kBudMenuBudgets, TildeIt(kBudTextBudgets, &used));
  MenuText(kBudMenuHelp, TildeIt(kBudTextHelp, &used));
  // Letters need to differ only within one open menu, so the set starts empty again for each
  // submenu.
  used = String("");
  // The part after the tab is the key shown at the right. It is added after TildeIt so that its
  // letters take no part in the choice of mnemonic; the keys themselves work through the
  // accelerator table.
  MenuText(kBudCmdClose, TildeIt(kBudTextClose, &used) + "\tEsc");
  MenuText(kBudCmdBudgetYear, TildeIt(kBudTextBudgetYear, &used) + "...\tCtrl+Y");
  MenuText(kBudCmdDelete, TildeIt(kBudTextDelete, &used) + "...");
  MenuText(kBudCmdCalculator, TildeIt(kBudTextCalculator, &used) + "\tAlt+Shift+U");
  used = String("");
  MenuText(kBudCmdHelp, TildeIt(kBudTextHelp, &used));
}

// The first three characters of a text, a UTF-8 sequence counting as one.
String FirstCharacters(const String& text, int count) {
  const std::string& s = text.str();
  std::size_t end = 0;
  // Each turn takes a lead byte and then its continuation bytes (10xxxxxx). "März" with count 3
  // takes M (end 1), ä (end 3) and r (end 4), giving "Mär". A shorter text is returned whole.
  for (int n = 0; n < count && end < s.size(); ++n) {
    ++end;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  }
  return String(s.substr(0, end));
}

void ChartInit() {
  const GraphsState& g = Graphs();
  BudgetGraph& chart = Budgets().BudgetChart;
  // The design is tied to the chart's own sets and items, which live in Budgets() and so outlast
  // the window. Only the fixed parts are set here; the amounts come later from BudgetActualShow.
  GraphInit(chart.design, DLG_Bud().Control(kBudGraphArea), GuiNullWindow(), BudgetChartTitle(kSumIncome, String()),
            chart.sets, BudgetGraph::kSets, BudgetGraph::kItems);
  GraphDesign& d = chart.design;
  d.graphType = GRAPH_BAR3D;
  d.xAxis.labelFont = String("8.Helv");
  d.yAxis.title = T(kBudTextAmount);
  d.yAxis.labelFont = String("8.Helv");
  const char* descriptions[3] = {"DataSet[0] Description", "DataSet[1] Description", "DataSet[2] Description"};
  const ULONG colours[3] = {0x7FBFFF, 0xA1E0A1, 0xE0A1A1};
  for (int s = 0; s < BudgetGraph::kSets; ++s) {
    // Each set uses one item per graphed month, so GraphMonthCount must stay within the 13 items a
    // set has room for.
    chart.sets[s].itemsInUse = g.GraphMonthCount;
    chart.sets[s].description = String(descriptions[s]);
    chart.sets[s].colour = colours[s];
  }
  d.xAxis.title = String("");
  String labels;
  for (int i = 0; i < g.GraphMonthCount; ++i) {
    // The labels form one comma-separated list in month order, such as "Jan,Feb,Mar". Month 1
    // reads text 21 + 1 = 22.
    if (i > 0) labels += ",";
    labels += FirstCharacters(T(kBudTextMonthNames + g.GraphMonths[i].month), 3);
  }
  d.xLabels = labels;
  // Clears all 39 items, so nothing from an earlier opening of the window is left in the graph.
  for (auto& item : chart.items) item.value = 0.0;
}

void CompareColumnsTitle() {
  // The titles must outlive the columns: the container keeps the pointers.
  static String titles[4];
  const std::int32_t numbers[4] = {kBudTextMonth, kBudTextActual, kBudTextBudget, kBudTextDifference};
  const HWND container = WinWindowFromID(Frame(), kBudCompare);
  auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(container, CM_QUERYDETAILFIELDINFO, 0, static_cast<MPARAM>(CMA_FIRST)));
  // The query gives null for no columns and -1 for an error, and either ends the walk. Columns 0
  // and 5 hold pictures and keep their empty titles; columns 1 to 4 take titles[0] to titles[3].
  // The order must match kColumns in BudgetRows.cpp.
  for (int column = 0; f && f != reinterpret_cast<FIELDINFO*>(-1); ++column, f = f->pNextFieldInfo) {
    if (column < 1 || column > 4) continue;
    titles[column - 1] = T(numbers[column - 1]);
    f->pTitleData = titles[column - 1].c_str();
  }
  // The container does not notice changes made directly in its FIELDINFO structures until it gets
  // this message.
  WinSendMsg(container, CM_INVALIDATEDETAILFIELDINFO, 0, 0);
}

// Enter and the context menu on a categories row: the row is selected and then shown or
// opened as the first selected row, so the handlers get a row reference of their own
// (a record's address does not fit in their long).
void RowNotice(USHORT code, MPARAM mp2) {
  RECORDCORE* record = nullptr;
  SHORT key = 0;
  // The two notices pass different things in mp2: CN_ENTER a NOTIFYRECORDENTER holding the record
  // and the key flag, CN_CONTEXTMENU the record itself. Either record may be null when the pointer
  // is over empty space.
  if (code == CN_ENTER) {
    const auto* enter = reinterpret_cast<const NOTIFYRECORDENTER*>(mp2);
    record = enter ? enter->pRecord : nullptr;
    key = enter ? static_cast<SHORT>(enter->fKey) : 0;
  } else {
    record = reinterpret_cast<RECORDCORE*>(mp2);
  }
  if (record)
    WinSendMsg(Budgets().hwndCategories, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(record),
               MPFROM2SHORT(TRUE, CRA_SELECTED));
  if (code == CN_ENTER) {
    // Enter without a record does nothing, while the context menu goes on to DLG_BudItemOpen even
    // then, working on the row already selected. The -1 stands for the selected row in both calls.
    if (record) DLG_BudCategoryShow(-1, key);
    return;
  }
  DLG_BudItemOpen(-1);
}

void Control(USHORT id, USHORT code, MPARAM mp2, MRESULT* result) {
  switch (id) {
    case kBudCompare:
    case kBudCategories:
      if (code == CN_HELP) DLG_BudHelpShow(kHelpBudgetWindow);
      // The rows are the program's own: an edit never gets room for new text.
      if (code == CN_REALLOCPSZ) *result = static_cast<MRESULT>(FALSE);
      // Only the categories rows answer Enter and the context menu; the comparison rows share just
      // the help and edit handling above.
      if (id == kBudCategories && (code == CN_ENTER || code == CN_CONTEXTMENU)) RowNotice(code, mp2);
      break;
    case kBudNarrower:
    case kBudWider:
      if (code == PBN_CLICKED) id == kBudWider ? DLG_BudPanelWider() : DLG_BudPanelNarrower();
      if (code == PBN_POINTEROVER) DLG_BudPB_Hover(id);
      break;
    default: break;
  }
}

// Menu choices and accelerator keys both arrive here as WM_COMMAND with the same ids, so each
// command has a single path.
void Command(USHORT id) {
  switch (id) {
    case kBudCmdBudgetYear: DLG_BudMenuBudgetYear(); break;
    case kBudCmdDelete: DLG_BudMenuDelete(); break;
    case kBudCmdCalculator: DLG_BudMenuCalculator(); break;
    case kBudCmdClose: DLG_BudMenuClose(); break;
    case kBudCmdHelp: DLG_BudHelpShow(kHelpBudgetWindow); break;
    default: break;
  }
}

// Owner drawing in a state of its own, colours as RGB.
MRESULT DrawItem(USHORT id, OWNERITEM* item) {
  // The colour table and any other changes to the presentation space are undone by the restore
  // below, so the control that owns it goes on drawing with its own settings.
  const LONG saved = GpiSavePS(item->hps);
  GpiCreateLogColorTable(item->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  MRESULT r = 0;
  if (id == kBudCategories) {
    auto* cnr = static_cast<CNROWNERITEM*>(item);
    // The result goes back to the container: 1 means the part was drawn, 0 leaves it to the
    // container. For a tree row DLG_BudCategoryDraw draws only the CMA_TEXT part.
    r = DLG_BudCategoryDraw(item->hps, static_cast<ULONG>(item->idItem),
                            reinterpret_cast<BUDCATRECORD*>(cnr->cnr.pRecord), item->rclItem);
  } else {
    r = DLG_BudPB_Draw(item);
  }
  GpiRestorePS(item->hps, saved);
  return r;
}

}  // namespace

void DLG_BudHelpShow(std::int32_t panel) {
  if (Graphs().hwndHelp == 0) return;
  WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(panel), static_cast<MPARAM>(HM_RESOURCEID));
}

namespace {
bool budgetLoopRuns = false;
}  // namespace

bool BudgetWindowRunning() { return budgetLoopRuns; }

void BudgetWindowRun() {
  _WINDOW& w = DLG_Bud();
  w.Set(nullptr, kDlgBud, "DLG_Bud", BudProc);
  if (!w.Load(&Frame1())) return;
  // A load can succeed and still leave no window; the loop is then skipped but Unload runs all the
  // same. The flag is set just around Process, so BudgetWindowRunning is true only while the modal
  // loop itself runs.
  if (w.Handle()) {
    budgetLoopRuns = true;
    w.Process();
    budgetLoopRuns = false;
  }
  w.Unload();
}

MRESULT BudProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    DLG_BudHelpShow(kHelpBudgetWindow);
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_Bud());
  // Until the window object has its handle, the handlers below would look for controls under
  // handle 0, so early messages take the default path. GUI_CREATE is let through because it sets
  // the window up.
  if (DLG_Bud().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE:
      // The order matters: DLG_BudCreate finds the controls and fills them, then DLG_BudSize lays
      // them out.
      DLG_BudCreate();
      DLG_BudSize();
      return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL: {
      // A notice that GuiEventLoop refuses goes to the default procedure. An accepted one is
      // closed by GuiEventLoop(0) after the handler, so do not return between the two calls.
      if (!GuiEventLoop(msg)) break;
      MRESULT result = 0;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2, &result);
      GuiEventLoop(0);
      return result;
    }
    case WM_DRAWITEM: {
      const USHORT id = SHORT1FROMMP(mp1);
      if (id == kBudCategories || id == kBudNarrower || id == kBudWider)
        return DrawItem(id, reinterpret_cast<OWNERITEM*>(mp2));
      break;
    }
    case WM_PAINT: {
      RECTL update{};
      const HPS hps = WinBeginPaint(hwnd, 0, &update);
      // The background is filled first because DLG_BudPaint draws on top of it.
      GuiFillBackground(hwnd, hps);
      DLG_BudPaint(hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* swp = reinterpret_cast<const SWP*>(mp1);
      // A move alone changes no layout, so only a change of size is passed on. The break then lets
      // the frame procedure handle the message too, as it arranges the title bar, menu and
      // borders.
      if (swp && (swp->fl & SWP_SIZE)) {
        GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
        DLG_BudSize();
      }
      break;
    }
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_CLOSE:
      // Closing from the system menu takes the same path as the Close command, so the window's
      // position is saved either way.
      DLG_BudMenuClose();
      return 0;
    case WM_MOUSEMOVE: DLG_BudMouseMove(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); break;
    case WM_ACTIVATE:
      if (SHORT1FROMMP(mp1) == 1) DLG_BudActivate();
      break;
    case WM_BUTTON1DBLCLK: DLG_BudGraphDblClk(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void DLG_BudCreate() {
  const HWND frame = Frame();
  BudgetsState& b = Budgets();
  WinRestorePos(kBudgetPosName, frame, 1);
  b.hwndCategories = WinWindowFromID(frame, kBudCategories);
  // The old procedure is kept in the state so that BudgetCategoriesProc can hand on the messages
  // it does not deal with.
  b.CategoriesOldProc = WinSubclassWindow(b.hwndCategories, BudgetCategoriesProc);
  // The container lies inside the rectangle of kBudLeftPanel, so it is put on top to keep the
  // panel from covering it. With SWP_ZORDER alone the zero position and size are ignored.
  WinSetWindowPos(b.hwndCategories, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  CNRINFO tree;
  // CA_OWNERDRAW makes the container send WM_DRAWITEM for its rows, which leads through DrawItem
  // to DLG_BudCategoryDraw.
  tree.flWindowAttr = CV_TREE | CA_OWNERDRAW | CA_TREELINE;
  WinSendMsg(b.hwndCategories, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&tree), CMA_FLWINDOWATTR);
  DLG_Bud().SetText(T(kBudTextWindow));
  MenuTexts();
  DLG_Bud().Control(kBudHoverLine)->SetText("");
  // The steps from here build on each other: the titles need the columns, and BudgetActualShow
  // needs the columns for its rows and the chart that ChartInit prepares. The window opens on the
  // income summary.
  BudgetRowsColumnsMake(WinWindowFromID(frame, kBudCompare));
  CompareColumnsTitle();
  ChartInit();
  BudgetActualShow(kSumIncome, 1);
  BudgetCategoriesFill();
}

short DLG_BudSavePos() {
  WinSavePos(kBudgetPosName, Frame());
  return 1;
}

void DLG_BudMenuClose() {
  // The position is read from the live frame, so it is saved before the dismissal.
  DLG_BudSavePos();
  DLG_Bud().Dismiss(0);
}

void DLG_BudActivate() {
  // Activation repaints the whole window, except while BudgetChartRedraw is drawing the graph
  // itself.
  if (Budgets().ChartDrawing == 0) WinInvalidateRect(Frame(), nullptr, TRUE);
}

void DLG_BudMenuBudgetYear() {
  _WINDOW& dlg = DLG_Accounts();
  dlg.Set(nullptr, kDlgAccounts, "Dialog", DLG_AccountsProc);
  if (!dlg.Load(&Frame1())) return;
  // Of the build's settings only the budget year can change here.
  for (USHORT id : {kAccList, kAccSelectAll, kAccClearAll, kAccMonth, kAccYear, kAccMonths, kAccSplits, kAccLinking,
                    kAccSplitSum})
    dlg.Control(id)->Disable();
  // Any other way out of the dialog leaves the budget year and the totals as they were.
  if (dlg.Process() != kAccountsChosen) {
    dlg.Unload();
    return;
  }
  GraphsState& g = Graphs();
  // The controls must be read before Unload. A year of 0 stands for no budget year, chosen by the
  // kAccNone check box.
  g.BudgetYear = dlg.Control(kAccNone)->GetCheck() ? 0 : static_cast<short>(GuiSpinValue(dlg.Control(kAccBudgetYear)));
  dlg.Unload();
  // The totals are recomputed for the new year first, so that the selected row, shown again next,
  // finds the new BudgetAmounts.
  BudgetTotalsLoad();
  DLG_BudCategoryShow(-1, 0);
}

namespace {

void DeleteListFill(_WINDOW* list) {
  const GraphsState& g = Graphs();
  const auto Insert = [list](const String& text, std::int32_t handle) {
    // The list sorts as it inserts, so the handle is attached at the index InsertItem returns and
    // not at a running count.
    list->SetItemHandle(list->InsertItem(text, LIT_SORTASCENDING), handle);
  };
  ProfileHandle card;
  _CATEGORY c;
  short deleted = 0, started = 0;
  String keys;
  // started and keys carry the place in the scan from one call to the next, so they must not be
  // reset inside the loop. A result other than 0 ends it. The record is cleared after each turn so
  // that nothing from one category shows in the next.
  while (CategoriesList(card.cache(), g.hFolder, &c, 1, &deleted, &started, &keys) == 0) {
    if (!deleted) Insert(c.szCat, c.hCat);
    c = _CATEGORY{};
  }
  _ACCOUNT a;
  short accountsStarted = 0;
  String accountKeys;
  while (AccountsList(card.cache(), g.hFolder, &a, &accountsStarted, &accountKeys, 1) == 0) {
    // Accounts stand for transfers: the name goes in brackets, as in "[Savings]", and
    // kTransferCategoryBase is added to the handle so that one list can hold categories and
    // accounts and still tell them apart.
    Insert("[" + GuiStrTrim(a.szAccount) + "]", kTransferCategoryBase + a.hAccount);
    a = _ACCOUNT{};
  }
}

}  // namespace

void DLG_BudMenuDelete() {
  _WINDOW& dlg = DLG_BudDel();
  dlg.Set(nullptr, kDlgBudDel, "Dialog", BudDelProc);
  if (!dlg.Load(&DLG_Bud()) || !dlg.Handle()) return;
  dlg.SetText(T(kBudTextBudgets));
  dlg.Control(kDelCategoryGroup)->SetText(T(kBudTextCategories));
  dlg.Control(kDelYearGroup)->SetText(T(kBudTextBudgetYear));
  // The three buttons share one set of letters, so no two should get the same mnemonic. Close is
  // given first choice, then Help, then Delete.
  String used;
  dlg.Control(DID_CANCEL)->SetText(TildeIt(kBudTextClose, &used));
  dlg.Control(kDelHelp)->SetText(TildeIt(kBudTextHelp, &used));
  dlg.Control(kDelDelete)->SetText(TildeIt(kBudTextDelete, &used));
  WinCentreOn(Frame(), dlg.Handle());
  // The list is filled before Process starts the dialog's loop, so it is complete when the user
  // can first choose from it.
  DeleteListFill(dlg.Control(kDelCategories));
  dlg.Process();
  dlg.Unload();
}

void DLG_BudMenuCalculator() { CalculatorShow(); }
