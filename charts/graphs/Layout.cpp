// The graphs window's painting and layout: the two graph designs, the window's paint with
// its panel frames, and the places of the panels, graphs and lists in the client area.
#include "charts/graphs/Graphs.h"
#include "common/Draw.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Random.h"
#include "platform/gui/window/guikit.h"
#include "charts/graphs/DetailLines.h"

namespace {

HWND Ctl(USHORT id) { return WinWindowFromID(Frame1().Handle(), id); }

// Starts from zeros, so a window that can't be queried counts as having no place and no size in
// the sums of Frame1Layout.
SWP Pos(USHORT id) {
  SWP s{};
  WinQueryWindowPos(Ctl(id), &s);
  return s;
}
// Without SWP_ZORDER the 0 passed for the sibling is ignored, and without a show or hide flag a
// hidden window stays hidden while it is placed.
void Place(USHORT id, const SWP& s) { WinSetWindowPos(Ctl(id), 0, s.x, s.y, s.cx, s.cy, SWP_MOVE | SWP_SIZE); }

}  // namespace

void GraphDesignsInit() {
  GraphsState& g = Graphs();
  // Two sets of 13 months share one value array, set after set: month 3 of set 0 is item 3, of set
  // 1 item 13 + 3 = 16. Frame1MouseMove relies on this spacing.
  GraphInit(g.MonthGraphDesign, Frame1().Control(kMonthGraph), GuiNullWindow(), GraphsText(kTextSummary),
            g.MonthGraphSets, 2, 13);
  g.MonthGraphDesign.graphType = GRAPH_BAR3D;
  g.MonthGraphDesign.xAxis.title = String("");
  g.MonthGraphDesign.yAxis.title = GraphsText(kTextAmount);
  const ULONG colours[2] = {0x00FF00, 0xFF0000};
  for (int s = 0; s < 2; ++s) {
    GraphDataSet& set = g.MonthGraphSets[s];
    set.description = String(s == 0 ? "DataSet[0] Description" : "DataSet[1] Description");
    set.itemsInUse = 13;
    set.colour = colours[s];
    set.barAttribute1 = 1;
    set.barAttribute2 = 0;
  }
  for (auto& item : g.MonthGraphItems) item.value = 0.0;

  GraphInit(g.ItemGraphDesign, Frame1().Control(kItemGraph), GuiNullWindow(), GraphsText(kTextTransactions),
            g.ItemGraphSets, 100, 1);
  // Copied from the month graph, so that design's type has to be set first.
  g.ItemGraphDesign.graphType = g.MonthGraphDesign.graphType;
  g.ItemGraphDesign.xAxis.title = String("");
  g.ItemGraphDesign.xLabels = String("");
  g.ItemGraphDesign.yAxis.title = GraphsText(kTextAmount);
  // Seed 2: an item keeps its colour from one run to the next.
  GuiSeed(2);
  // The draws are consumed in a fixed order, red, green, blue, set by set; another draw in between
  // would shift the colours of all later sets. Red 255, green 128, blue 0 pack to 0xFF8000.
  for (auto& set : g.ItemGraphSets) {
    const int red = GuiRandom(0, 255), green = GuiRandom(0, 255), blue = GuiRandom(0, 255);
    set.colour = static_cast<ULONG>(red << 16 | green << 8 | blue);
  }
  g.ItemGraphSetCount = 0;
  g.ItemGraphItemCount = 1;
}

void Frame1Paint(HWND hwnd) {
  GraphsState& g = Graphs();
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  GuiFillBackground(hwnd, hps);
  GraphDraw(g.MonthGraphDesign, g.MonthGraphSets, static_cast<SHORT>(g.MonthGraphSetCount), g.MonthGraphItems,
            static_cast<SHORT>(g.MonthGraphItemCount));
  // The item graph shares its place with the detail list, so it is drawn only while its window is
  // visible.
  if (WinIsWindowVisible(Ctl(kItemGraph)))
    GraphDraw(g.ItemGraphDesign, g.ItemGraphSets, static_cast<SHORT>(g.ItemGraphSetCount), g.ItemGraphItems,
              static_cast<SHORT>(g.ItemGraphItemCount));
  // A nonzero GraphsOnlyPaint limits the paint to the background and the graphs, leaving out the
  // panel frames and the container's records.
  if (g.GraphsOnlyPaint == 0) {
    for (USHORT id : {kStatusStrip, kLeftPanel, kUpperPanel, kLowerPanel}) {
      if (id == kUpperPanel && g.UpperGraphHidden) continue;
      const SWP s = Pos(id);
      DrawAFrame(hps, s.x, s.y, s.x + s.cx, s.y + s.cy, 1);
    }
    // Record count 0 means every record; the request is sent only when the container has a first
    // one.
    if (WinSendMsg(g.hwndContainer, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)))
      WinSendMsg(g.hwndContainer, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_NOREPOSITION));
  }
  WinEndPaint(hps);
}

// Integer arithmetic, halves toward zero, in the order the places depend on one another.
void Frame1Layout() {
  const HWND frame = Frame1().Handle();
  if (!frame) return;
  GraphsState& g = Graphs();
  RECTL client{};
  WinQueryWindowRect(frame, &client);
  const LONG W = client.xRight - client.xLeft, H = client.yTop - client.yBottom;
  // All places are read before any is changed: some sizes, such as the heights of the labels and
  // the toggle, are kept from the windows and feed the sums below. The y axis runs upward from the
  // bottom edge.
  SWP strip = Pos(kStatusStrip), cnr = Pos(kContainer), left = Pos(kLeftPanel), upper = Pos(kUpperPanel);
  SWP ulabel = Pos(kUpperLabel), toggle = Pos(kUpperToggle), mgraph = Pos(kMonthGraph), gauge = Pos(kGauge);
  SWP lower = Pos(kLowerPanel), list = Pos(kDetailList), title = Pos(kListTitle), ilabel = Pos(kItemLabel);
  SWP igraph = Pos(kItemGraph);
  strip.x = 4, strip.y = 3, strip.cx = W - 10;
  cnr.x = left.x + 4;
  // Has to come before the container's width and upper.x, which follow from it. With W = 900 and
  // left.x = 4, left.cx is 300, upper.x 309 and upper.cx 900 - 309 - 3 = 588.
  if (!g.KeepPanelSizes) left.cx = W / 3;
  cnr.cx = left.cx - 8;
  left.cy = H - left.y - 4;
  cnr.cy = H - cnr.y - 8;
  upper.x = left.x + left.cx + 5;
  upper.cx = W - upper.x - 3;
  // With H = 600 and left.y = 40, left.cy is 556, upper.y 40 + 278 + 5 = 323 and upper.cy 273, so
  // both panels end at 596. A lower panel of the same height ends at 313, 10 below the upper one.
  upper.y = left.y + left.cy / 2 + 5;
  upper.cy = H - upper.y - 4;
  ulabel.x = upper.x + toggle.cx + 14;
  ulabel.y = upper.y + 4;
  ulabel.cx = upper.cx - toggle.cx - 18;
  // With the upper graph hidden the toggle moves to the top of the window, and the lower panel
  // grows to 4 below it: for H = 600 and toggle.cy = 20 the toggle stands at 570 and the panel
  // ends at 566.
  toggle.y = g.UpperGraphHidden ? H - toggle.cy - 10 : ulabel.y;
  toggle.x = upper.x + 10;
  mgraph.x = upper.x + 4;
  mgraph.y = ulabel.y + ulabel.cy + 4;
  mgraph.cx = upper.cx - 8;
  mgraph.cy = upper.cy - ulabel.cy - 12;
  gauge.x = strip.x + 4, gauge.y = strip.y + 4, gauge.cx = strip.cx - 8, gauge.cy = strip.cy - 8;
  lower.x = upper.x;
  lower.cx = upper.cx;
  lower.y = left.y;
  if (g.UpperGraphHidden) lower.cy = left.cy - toggle.cy - 10;
  else if (!g.KeepPanelSizes) lower.cy = upper.cy;
  list.x = mgraph.x;
  list.y = left.y + 4;
  list.cx = mgraph.cx;
  list.cy = lower.cy - title.cy - 8;
  title.x = list.x;
  title.y = list.y + list.cy + 2;
  title.cx = list.cx;
  // The item label and the item graph above it lie over the detail list's own area, so these three
  // follow list.y and list.cy.
  ilabel.x = ulabel.x, ilabel.y = list.y, ilabel.cx = ulabel.cx;
  igraph.x = mgraph.x;
  igraph.y = list.y + ilabel.cy + 4;
  igraph.cx = mgraph.cx - 2;
  igraph.cy = list.cy - ilabel.cy - 10;
  const std::pair<USHORT, const SWP*> places[] = {
      {kStatusStrip, &strip}, {kContainer, &cnr}, {kLeftPanel, &left}, {kUpperPanel, &upper},
      {kUpperLabel, &ulabel}, {kUpperToggle, &toggle}, {kMonthGraph, &mgraph}, {kGauge, &gauge},
      {kLowerPanel, &lower}, {kDetailList, &list}, {kListTitle, &title}, {kItemLabel, &ilabel},
      {kItemGraph, &igraph}};
  for (const auto& [id, s] : places) Place(id, *s);
}

namespace {

// The first graphed month and its year as the Accounts command stored them (0, 0 without).
InitDateRecord StoredFirstMonth() {
  char stored[InitDateRecord::kSize];
  if (PrfGetStruct(Graphs().hIniGraphs, "GraphOptions", "InitDate", stored, 2, 2) != 0) return {};
  return InitDateRecord::decode(stored);
}

bool MonthGraphHit(LONG x, LONG y, SHORT* set, SHORT* item) {
  const GraphsState& g = Graphs();
  return GraphClickData(x, y, set, item, g.MonthGraphDesign, g.MonthGraphSets, static_cast<SHORT>(g.MonthGraphSetCount),
                        g.MonthGraphItems, static_cast<SHORT>(g.MonthGraphItemCount)) != 0;
}

bool ItemGraphHit(LONG x, LONG y, SHORT* set, SHORT* item) {
  const GraphsState& g = Graphs();
  return GraphClickData(x, y, set, item, g.ItemGraphDesign, g.ItemGraphSets, static_cast<SHORT>(g.ItemGraphSetCount),
                        g.ItemGraphItems, static_cast<SHORT>(g.ItemGraphItemCount)) != 0;
}

}  // namespace

void Frame1MouseMove(LONG x, LONG y) {
  const GraphsState& g = Graphs();
  SHORT set = 0, item = 0;
  if (MonthGraphHit(x, y, &set, &item)) {
    const InitDateRecord first = StoredFirstMonth();
    // Item 0 is the first month, so a sum above 12 falls in the next year: from November 2023,
    // item 1 gives 12 and stays in 2023, item 2 gives 13 and shows 2024. Thirteen months can't
    // cross a second year end.
    const int year = first.year + (first.month + item > 12 ? 1 : 0);
    // Both sets' values for the month are shown, whichever of its two bars was hit.
    Frame1().Control(kUpperLabel)->SetText(GuiMonthName(g.GraphMonths[item].month) + " " + GuiStr(year) + " (" +
                                           GraphValueText(g.MonthGraphItems[item].value) + " / " +
                                           GraphValueText(g.MonthGraphItems[13 + item].value) + ")");
    return;
  }
  Frame1().Control(kUpperLabel)->SetText("");
  if (ItemGraphHit(x, y, &set, &item)) {
    // Each set holds a single item, so item is 0 and the set number alone finds the value; with
    // more items per set this index would no longer fit.
    const double value = g.ItemGraphItems[set + item].value;
    _WINDOW* label = Frame1().Control(kItemLabel);
    label->SetColour(PP_FOREGROUNDCOLOR, value < 0 ? 0x800000 : 0);
    label->SetText(g.ItemGraphSets[set].description + " (" + GraphValueText(value) + ")");
    return;
  }
  Frame1().Control(kItemLabel)->SetText("");
  for (USHORT id : {kUpperToggle, kPanelWiden, kPanelNarrow}) {
    _WINDOW* button = Frame1().Control(id);
    // Reached only when the pointer is over neither graph. The property is read first, so it is
    // written once on leaving a button and not at every mouse move.
    if (button && button->GetProperty(kPropPicRaised) != 0) button->SetProperty(kPropPicRaised, 0);
  }
}

// The statistics of the bar under a double click (each item-graph bar keeps its item's own
// handle, so the statistics are those of the clicked item).
void Frame1DoubleClick(LONG x, LONG y) {
  const GraphsState& g = Graphs();
  SHORT set = 0, item = 0;
  if (MonthGraphHit(x, y, &set, &item)) {
    // Handle 0 stands for the summary instead of one item; set 0 asks for code 1, the other set
    // for code 2.
    CategoryStatsLoad(GraphsText(kTextSummary), 0, set == 0 ? 1 : 2, g.GraphMonths[item].month,
                      g.GraphMonths[item].year, 0);
    return;
  }
  if (!ItemGraphHit(x, y, &set, &item)) return;
  const std::int32_t handle = g.ItemGraphHandles[set];
  // A bar without a handle is ignored, since 0 would ask for the summary as in the call above.
  if (handle == 0) return;
  GraphMenuInit();
  CategoryStatsLoad(g.ItemGraphSets[set].description, handle, g.ItemGraphCodes[set], g.SummarizeMonth,
                    g.SummarizeYear, 0);
}

// ---- The detail list's lines -----------------------------------------------------------

MRESULT DetailListMeasure(HWND list) {
  HPS hps = WinGetPS(list);
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  // Kept for DetailListDraw and the container's drawing, which both place text by this width. If
  // no presentation space is had, it stays as it was and they use their own fallbacks.
  Graphs().ListCharWidth = fm.lAveCharWidth;
  return static_cast<MRESULT>(fm.lMaxBaselineExt);
}

namespace {

// Takes the row's height from the item and erases its own rectangle, so the selection colour
// covers just the cells and the row's 3-pixel margins stay white.
void Cell(OWNERITEM* item, LONG left, LONG right, const String& text, ULONG flags, bool selected) {
  RECTL r = item->rclItem;
  r.xLeft = left;
  r.xRight = right;
  WinDrawText(item->hps, -1, text.c_str(), &r, selected ? CLR_WHITE : CLR_BLACK, selected ? CLR_DARKGRAY : CLR_WHITE,
              flags | DT_VCENTER | DT_ERASERECT);
}

}  // namespace

MRESULT DetailListDraw(OWNERITEM* item) {
  const GraphsState& g = Graphs();
  _GRAPHLINE l;
  // The row number is the index in 3011, so rows and lines must keep the same order. Returning 0
  // tells the list box that the row was not drawn.
  if (DetailListItem(static_cast<int>(item->idItem), &l, kDetailRead, kListShown) != 0) return 0;
  WinFillRect(item->hps, &item->rclItem, CLR_WHITE);
  const bool selected = item->fsState != 0;
  const ULONG style = item->idItem == 0 ? DT_UNDERSCORE : 0;
  const LONG w = g.ListCharWidth > 0 ? g.ListCharWidth : 6;
  LONG x = item->rclItem.xLeft + 3;
  const LONG right = item->rclItem.xRight - 3;
  // Widths are in characters: with w = 8 the date cell runs from x = 3 to 3 + 13 * 8 = 107, where
  // the number begins.
  const std::pair<const String*, LONG> cells[] = {{&l.szDate, 13}, {&l.szNumber, g.DetailColWidth[0] + 3},
                                                  {&l.szPayee, g.DetailColWidth[1] + 3}, {&l.szItem, g.DetailColWidth[2] + 3}};
  for (const auto& [text, chars] : cells) {
    Cell(item, x, x + chars * w, *text, DT_LEFT | style, selected);
    x += chars * w;
  }
  Cell(item, x, right, l.szAccount, DT_LEFT | style, selected);
  // Drawn after the account, which runs to the right edge: the amount erases the end of a long
  // account name and stays readable.
  Cell(item, right - (g.DetailColWidth[4] + 3) * w, right, l.szAmount, DT_RIGHT | style, selected);
  // Clearing both states tells the list box that the selection is already drawn; otherwise it
  // would invert the row itself.
  item->fsState = item->fsStateOld = 0;
  return static_cast<MRESULT>(1);
}
