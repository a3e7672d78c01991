// The budget window's layout, painting and pointer: the places of the panels, the graph and
// the containers in the client area, the picture buttons' steps of the left panel, the
// paint with its panel frames, the hover line over the bars and the double click that
// zooms into a bar.
#include "charts/budgets/Budgets.h"
#include "charts/budgets/ZoomWindow.h"
#include "common/Draw.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"

namespace {

HWND Frame() { return DLG_Bud().Handle(); }
HWND Ctl(USHORT id) { return WinWindowFromID(Frame(), id); }

SWP Pos(USHORT id) {
  SWP s{};
  WinQueryWindowPos(Ctl(id), &s);
  return s;
}
void Place(USHORT id, const SWP& s) { WinSetWindowPos(Ctl(id), 0, s.x, s.y, s.cx, s.cy, SWP_MOVE | SWP_SIZE); }

bool BarAt(SHORT x, SHORT y, SHORT* set, SHORT* item) {
  BudgetGraph& chart = Budgets().BudgetChart;
  return GraphClickData(x, y, set, item, chart.design, chart.sets, BudgetGraph::kSets, chart.items,
                        BudgetGraph::kItems) != 0;
}

// Returns a reference so that callers can both test and set the state. Every id other than the
// narrower button's ends up at the wider button's flag.
short& Raised(USHORT id) { return id == kBudNarrower ? Budgets().NarrowerRaised : Budgets().WiderRaised; }

// One step is 10 units of width. The new width is set first because DLG_BudSize reads it back from
// the control, and the sizing flag keeps it from returning to a third of the window.
void PanelStep(short by) {
  BudgetsState& b = Budgets();
  b.PanelSizing = 1;
  b.PanelSteps = static_cast<short>(b.PanelSteps + by);
  SWP left = Pos(kBudLeftPanel);
  WinSetWindowPos(Ctl(kBudLeftPanel), 0, left.x, left.y, left.cx + 10 * by, left.cy, SWP_SIZE);
  DLG_BudSize();
  b.PanelSizing = 0;
}

}  // namespace

// Integer arithmetic, halves toward zero, in the order the places depend on one another.
void DLG_BudSize() {
  if (!Frame()) return;
  RECTL client{};
  WinQueryWindowRect(Frame(), &client);
  const LONG W = client.xRight - client.xLeft, H = client.yTop - client.yBottom;
  // The present places are read first because some values are kept: the hover line's height, the
  // lower edge of the categories and, during a panel step, the left width and the lower panel's
  // height.
  SWP left = Pos(kBudLeftPanel), tree = Pos(kBudCategories), upper = Pos(kBudUpperPanel), hover = Pos(kBudHoverLine);
  SWP graph = Pos(kBudGraphArea), lower = Pos(kBudLowerPanel), compare = Pos(kBudCompare);
  const bool sizing = Budgets().PanelSizing != 0;
  left.x = 4, left.y = 4;
  tree.x = 8;
  // For a client width of 900 the left panel gets 300 and the categories 292. The upper panel then
  // starts at 4 + 300 + 5 = 309 and is 588 wide.
  if (!sizing) left.cx = W / 3;
  tree.cx = left.cx - 8;
  left.cy = H - (left.y + 4);
  tree.cy = H - (tree.y + 8);
  upper.x = left.x + left.cx + 5;
  upper.cx = W - upper.x - 3;
  // The y values count from the bottom. At height 600 the left panel is 592 high, so the upper
  // panel starts at 4 + 296 + 5 = 305 and is 291 high.
  upper.y = left.y + left.cy / 2 + 5;
  upper.cy = H - (upper.y + 4);
  hover.x = upper.x + 14;
  hover.y = upper.y + 4;
  hover.cx = upper.cx - 18;
  graph.x = upper.x + 4;
  graph.y = hover.y + hover.cy + 4;
  graph.cx = upper.cx - 8;
  graph.cy = upper.cy - hover.cy - 12;
  lower.x = upper.x;
  lower.cx = upper.cx;
  lower.y = left.y;
  if (!sizing) lower.cy = upper.cy;
  compare.x = graph.x;
  compare.y = left.y + 4;
  compare.cx = graph.cx;
  compare.cy = lower.cy - 8;
  const std::pair<USHORT, const SWP*> places[] = {
      {kBudLeftPanel, &left}, {kBudCategories, &tree}, {kBudUpperPanel, &upper}, {kBudHoverLine, &hover},
      {kBudGraphArea, &graph}, {kBudLowerPanel, &lower}, {kBudCompare, &compare}};
  // Nothing is moved until all places are worked out.
  for (const auto& [id, s] : places) Place(id, *s);
}

void DLG_BudPanelWider() {
  PanelStep(1);
  // A step has been added, so there is one to take back.
  WinEnableWindow(Ctl(kBudNarrower), TRUE);
  WinInvalidateRect(Frame(), nullptr, TRUE);
}

void DLG_BudPanelNarrower() {
  PanelStep(-1);
  // With no steps left the button is disabled, which keeps the count from going below zero through
  // it.
  if (Budgets().PanelSteps == 0) WinEnableWindow(Ctl(kBudNarrower), FALSE);
  WinInvalidateRect(Frame(), nullptr, TRUE);
}

void DLG_BudPB_Hover(USHORT id) {
  short& raised = Raised(id);
  // A raised button isn't invalidated again, so repeated pointer moves over it don't make it
  // flicker.
  if (raised != 0) return;
  raised = 1;
  WinInvalidateRect(Ctl(id), nullptr, TRUE);
}

// Answering 1 without drawing anything suppresses that part: the focus frame always, the
// background while the button is flat. Everything else gets 0.
MRESULT DLG_BudPB_Draw(OWNERITEM* item) {
  const USHORT id = WinQueryWindowUShort(item->hwnd, QWS_ID);
  if (item->idItem == PBD_FOCUSFRAME) return static_cast<MRESULT>(1);
  if (item->idItem == PBD_BACKGROUND && Raised(id) == 0) return static_cast<MRESULT>(1);
  return 0;
}

void DLG_BudPaint(HPS hps) {
  BudgetsState& b = Budgets();
  GraphDraw(b.BudgetChart.design, b.BudgetChart.sets, BudgetGraph::kSets, b.BudgetChart.items, BudgetGraph::kItems);
  if (b.ChartDrawing) return;
  for (USHORT id : {kBudLeftPanel, kBudUpperPanel, kBudLowerPanel}) {
    const SWP s = Pos(id);
    DrawAFrame(hps, s.x, s.y, s.x + s.cx, s.y + s.cy, 1);
  }
  const HWND compare = Ctl(kBudCompare);
  // The list is invalidated only when it holds a first record, and without moving its records.
  if (WinSendMsg(compare, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)))
    WinSendMsg(compare, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_NOREPOSITION));
}

void DLG_BudMouseMove(SHORT x, SHORT y) {
  const GraphsState& g = Graphs();
  const BudgetGraph& chart = Budgets().BudgetChart;
  SHORT set = 0, item = 0;
  _WINDOW* hover = DLG_Bud().Control(kBudHoverLine);
  if (BarAt(x, y, &set, &item)) {
    const InitDateRecord first = BudgetInitDate();
    // The item counts from 0: starting in November, item 1 is December of the same year (12),
    // while item 2 gives 13 and so the next year.
    const int year = first.year + (first.month + item > 12 ? 1 : 0);
    hover->SetText(GuiMonthName(g.GraphMonths[item].month) + " " + GuiStr(year) + " (" +
                   GraphValueText(chart.items[item].value) + " / " +
                   GraphValueText(chart.items[BudgetGraph::kItems + item].value) + " / " +
                   GraphValueText(chart.items[2 * BudgetGraph::kItems + item].value) + ")");
    return;
  }
  hover->SetText("");
  // Off the bars, any button raised by DLG_BudPB_Hover is lowered again; only those are repainted.
  for (USHORT id : {kBudWider, kBudNarrower}) {
    if (Raised(id) > 0) {
      Raised(id) = 0;
      WinInvalidateRect(Ctl(id), nullptr, TRUE);
    }
  }
}

void DLG_BudGraphDblClk(SHORT x, SHORT y) {
  if (GuiVal(DLG_Bud().Control(kBudShown)->GetText()).ToLong() != kSumVariance) return;
  SHORT set = 0, item = 0;
  // Only the first two sets can be zoomed into, not the bar of their difference.
  if (!BarAt(x, y, &set, &item) || (set != 0 && set != 1)) return;
  if (BudgetTestHooks().zoomAsked) BudgetTestHooks().zoomAsked(set, item);
  BudgetZoomShow(set, item);
}
