// The graph control: the hit test in the graph's values, the same test over a graph drawn in
// a window (the bar it names is the one painted under the point, in its set's colour), the
// pointer passing through the graph to the window beneath, redrawing on changed values,
// item labels that repeat, and the key.
#include "platform/gui/graph/Graph.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/pm/pmtest.h"
#include "platform/testing/ChartTexts.h"
#include "platform/testing/TempHome.h"

namespace {

// Registering the template and loading the frame both go through this handle, so the frame finds
// the template it names.
HMODULE Mod() { return WinModuleHandle("graphtest"); }
constexpr USHORT kFrame = 400, kGraph = 3006, kKey = 3031;

// Counts on through the whole run and is not reset between tests, so a test compares two readings
// instead of expecting a fixed number.
int g_paints = 0;
GraphDesign* g_paintDesign = nullptr;  // drawn from the window's paint when set
GraphDataSet* g_paintSets = nullptr;
GraphDataItem* g_paintItems = nullptr;

// Paints only the background until a test sets g_paintDesign; from then on every WM_PAINT also
// calls GraphDraw. The 2 sets and 13 items are fixed here and must agree with the arrays the
// pointers lead to.
MRESULT FrameProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    ++g_paints;
    GuiFillBackground(h);
    if (g_paintDesign) GraphDraw(*g_paintDesign, g_paintSets, 2, g_paintItems, 13);
    return 0;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

// The graph and its key are static controls side by side, 4 to 244 and 248 to 316 across a 320
// wide dialog. GraphInit is later given these two controls as its windows.
void RegisterTemplate() {
  WinRegisterDlgTemplate(Mod(), DLGTEMPLATE{kFrame, nullptr, "Graph", 10, 10, 320, 200, WS_VISIBLE,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, "8.Helv", {
      {WC_STATIC, kGraph, "", 4, 4, 240, 190, SS_FGNDRECT},
      {WC_STATIC, kKey, "", 248, 4, 68, 190, SS_BKGNDRECT},
  }});
}

// Null until the first draw, because the chart view is made as a child of the control's widget
// only when GraphDraw runs.
QChartView* ChartOf(HWND graph) {
  QWidget* w = pmtest::WidgetOf(graph);
  return w ? w->findChild<QChartView*>() : nullptr;
}

// The middle of set s's bar in column i, in the frame's client coordinates (origin at the
// bottom left), as Qt Charts lays the bars out.
POINTL BarMiddle(HWND graph, int s, int sets, int i, double value) {
  // The graph must have been drawn before this is called: the chart and its series are used
  // without a check.
  QChartView* v = ChartOf(graph);
  auto* series = qobject_cast<QBarSeries*>(v->chart()->series().value(0));
  // A column's bars start at i - 0.25 and share a width of 0.5. Set 1 of 2 in column 3 gives 3 -
  // 0.25 + 1.5 * 0.25 = 3.125.
  const double x = i - kGraphBarWidth / 2 + (s + 0.5) * kGraphBarWidth / sets;
  // Half the value is the middle of the bar, above or below zero. Callers pass a scaled value to
  // aim elsewhere: 2.6 times the value lands at 1.3 times the bar's height, above its top.
  const QPointF inChart = v->chart()->mapToPosition(QPointF(x, value / 2), series);
  const QPoint inView = v->mapFromScene(v->chart()->mapToScene(inChart));
  QWidget* parent = pmtest::WidgetOf(graph)->parentWidget();
  const QPoint inParent = v->mapTo(parent, inView);
  // Qt counts rows from the top, the click coordinates from the bottom, so row 0 becomes height -
  // 1. GraphClickData turns it back the same way.
  return POINTL{inParent.x(), parent->height() - 1 - inParent.y()};
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiInitWindows();
    pmtest::EnableTestMode();
    RegisterTemplate();
    frame.Set(nullptr, kFrame, "Frame", FrameProc, Mod());
    ASSERT_TRUE(frame.Load());
    // Has to follow Load, which creates the controls, and come before the colours, since GraphInit
    // puts every set back to its defaults.
    GraphInit(design, frame.Control(kGraph), frame.Control(kKey), "Income and expense", sets, 2, 13);
    sets[0].colour = 0x00FF00;
    sets[1].colour = 0xFF0000;
    design.xLabels = "Dec,Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec";
    for (int i = 0; i < 13; ++i) {
      // Set 0 rises from 100 to 220 and set 1, stored from index 13 on, falls from -50 to -110, so
      // each column has a bar on either side of zero.
      items[i].value = 100 + 10 * i;
      items[13 + i].value = -(50 + 5 * i);
    }
  }
  void TearDown() override {
    // The design is a member of the fixture that is about to go. Clearing this one pointer is
    // enough, as FrameProc looks at the other two only when it is set.
    g_paintDesign = nullptr;
    frame.Unload();
  }
  // The event loop runs after the draw so that layout and painting can catch up before a test maps
  // points or grabs pixels.
  void Draw() {
    GraphDraw(design, sets, 2, items, 13);
    pmtest::ProcessEvents(50);
  }
  BOOL Click(POINTL p, SHORT* s, SHORT* i) { return GraphClickData(p.x, p.y, s, i, design, sets, 2, items, 13); }
  HWND Graph() { return frame.Control(kGraph)->Handle(); }

  testing_support::TempHome home;
  _WINDOW frame;
  GraphDesign design;
  GraphDataSet sets[2];
  GraphDataItem items[26];
};

TEST(GraphBarAt, NamesTheBarUnderAPointInTheGraphsValues) {
  GraphDataSet sets[2];
  sets[0].itemsInUse = 13;
  sets[1].itemsInUse = 4;
  GraphDataItem items[26];
  items[3].value = 40;
  items[13 + 3].value = -20;
  items[5].value = 0;
  items[9].value = 7;
  items[13 + 9].value = 8;  // beyond set 1's items in use
  // Set 0's bar in column 3 is aimed at with x = 2.875: (2.875 - 2.75) / 0.5 = 0.25 across the
  // bars, times 2 sets is 0.5, hence set 0. At 3.4 the column is still 3, but 1.3 lies past the
  // bars. The left edge, exactly 0 across, counts as a hit; 1 would not.
  struct Case {
    const char* name;
    double x, y;
    BOOL hit;
    SHORT set, item;
  } cases[] = {
      {"set 0 of column 3", 3 - 0.125, 20, TRUE, 0, 3},
      {"set 1 of column 3, below zero", 3 + 0.125, -10, TRUE, 1, 3},
      {"top of set 0's bar", 3 - 0.125, 40, TRUE, 0, 3},
      {"above set 0's bar", 3 - 0.125, 41, FALSE, 0, 0},
      {"below zero under a positive bar", 3 - 0.125, -1, FALSE, 0, 0},
      {"between the columns", 3.4, 20, FALSE, 0, 0},
      {"left edge of the bars", 3 - 0.25, 20, TRUE, 0, 3},
      {"an item of value 0 has no bar", 5 - 0.125, 0, FALSE, 0, 0},
      {"set 1 beyond its items in use", 9 + 0.125, 4, FALSE, 0, 0},
      {"set 0 beside it", 9 - 0.125, 4, TRUE, 0, 9},
      {"left of the first column", -0.6, 1, FALSE, 0, 0},
      {"right of the last column", 13.0, 1, FALSE, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from -1, which is no valid index, shows that a hit really wrote both results.
    SHORT set = -1, item = -1;
    EXPECT_EQ(GraphBarAt(c.x, c.y, sets, 2, items, 13, &set, &item), c.hit) << c.name;
    if (c.hit) {
      EXPECT_EQ(set, c.set) << c.name;
      EXPECT_EQ(item, c.item) << c.name;
    }
  }
}

TEST(GraphBarAt, OneItemPerSetSplitsTheOnlyColumnAmongTheSets) {
  GraphDataSet sets[100];
  GraphDataItem items[100];
  for (int s = 0; s < 100; ++s) {
    sets[s].itemsInUse = 1;
    items[s].value = s + 1;
  }
  for (int s : {0, 57, 99}) {
    SHORT set = -1, item = -1;
    // Each bar is only 0.005 wide. For set 57 x is 0.0375, which is 0.575 across the bars and 57.5
    // in sets, cut down to 57. The y of 0.5 is below the lowest bar's value of 1.
    const double x = -kGraphBarWidth / 2 + (s + 0.5) * kGraphBarWidth / 100;
    ASSERT_TRUE(GraphBarAt(x, 0.5, sets, 100, items, 1, &set, &item)) << s;
    EXPECT_EQ(set, s);
    EXPECT_EQ(item, 0);
  }
  EXPECT_FALSE(GraphBarAt(0, 0.5, sets, 0, items, 1, nullptr, nullptr)) << "no sets in use";
}

TEST_F(GraphTest, InitGivesTheWindowsTitleAndEveryItemInUse) {
  GraphDesign d;
  // The type and the colour below are set away from their defaults first, so the checks prove that
  // GraphInit resets them.
  d.graphType = GRAPH_LINE;
  GraphDataSet s[3];
  s[2].colour = 0x123456;
  // No array of 500 items is needed, because GraphInit only records the count in each set.
  GraphInit(d, frame.Control(kGraph), GuiNullWindow(), "Title", s, 3, 500);
  EXPECT_EQ(d.graphWindow, Graph());
  EXPECT_EQ(d.keyWindow, 0u) << "the null window: no key";
  EXPECT_EQ(d.title, String("Title"));
  EXPECT_EQ(d.graphType, GRAPH_BAR3D);
  for (const auto& set : s) {
    EXPECT_EQ(set.itemsInUse, 500);
    EXPECT_EQ(set.colour, 0u);
    EXPECT_EQ(set.description, String(""));
  }
}

TEST_F(GraphTest, ClickDataNamesTheBarPaintedUnderThePoint) {
  Draw();
  const QImage shot = pmtest::Grab(frame.Handle());
  QWidget* client = pmtest::WidgetOf(Graph())->parentWidget();
  // The picture covers the whole frame while the points count within the client area, so the
  // client's offset has to be added before a pixel is read.
  const QPoint clientAt = client->mapTo(pmtest::WidgetOf(frame.Handle()), QPoint(0, 0));
  for (int i : {0, 1, 6, 12}) {
    for (int s : {0, 1}) {
      const double value = items[s * 13 + i].value;
      const POINTL p = BarMiddle(Graph(), s, 2, i, value);
      SHORT set = -1, item = -1;
      ASSERT_TRUE(Click(p, &set, &item)) << "set " << s << " item " << i;
      EXPECT_EQ(set, s);
      EXPECT_EQ(item, i);
      const QColor painted = shot.pixelColor(clientAt.x() + p.x, clientAt.y() + client->height() - 1 - p.y);
      // The mask drops the alpha byte. An exact colour can be expected because the view draws
      // without antialiasing.
      EXPECT_EQ(painted.rgb() & 0xFFFFFF, s == 0 ? 0x00FF00u : 0xFF0000u) << "set " << s << " item " << i;
    }
  }
  // Item 4 is 140, so the point stands at 182, in the right column but over the bar's top.
  const POINTL above = BarMiddle(Graph(), 0, 2, 4, items[4].value * 2.6);
  SHORT set, item;
  EXPECT_FALSE(Click(above, &set, &item)) << "above the bar";
  EXPECT_FALSE(Click(POINTL{1, 1}, &set, &item)) << "beside the graph";
}

TEST_F(GraphTest, RepeatedLabelsKeepAColumnEach) {
  Draw();
  QChartView* v = ChartOf(Graph());
  ASSERT_NE(v, nullptr);
  auto* series = qobject_cast<QBarSeries*>(v->chart()->series().value(0));
  ASSERT_NE(series, nullptr);
  // The axis keeps one column per distinct text, so the two "Dec" labels would share one if
  // ColumnLabels did not tell them apart.
  EXPECT_EQ(series->barSets().value(0)->count(), 13);
  SHORT set = -1, item = -1;
  ASSERT_TRUE(Click(BarMiddle(Graph(), 0, 2, 12, items[12].value), &set, &item));
  EXPECT_EQ(item, 12) << "the second December is a column of its own";
}

TEST_F(GraphTest, ThePointerPassesThroughTheGraphToItsWindow) {
  Draw();
  const POINTL p = BarMiddle(Graph(), 1, 2, 2, items[15].value);
  QWidget* client = pmtest::WidgetOf(Graph())->parentWidget();
  const QPoint at(p.x, client->height() - 1 - p.y);
  // childAt skips widgets that are transparent to the mouse. ViewFor marks the static control
  // itself that way, not just the view on it; otherwise the control would be found here.
  EXPECT_EQ(client->childAt(at), nullptr) << "the window's own mouse messages carry the hover and clicks";
}

TEST_F(GraphTest, ChangedValuesAreDrawnAgainAndHiddenGraphsAreNotHit) {
  Draw();
  const POINTL high = BarMiddle(Graph(), 0, 2, 3, items[3].value * 3.6);  // at 1.8 times its height
  SHORT set, item;
  EXPECT_FALSE(Click(high, &set, &item));
  // Item 3 goes from 130 to 260, past the 234 that the point stood for on the first drawing's
  // axis. The new draw is needed because the click is mapped through the chart as last drawn.
  items[3].value *= 2;
  Draw();
  EXPECT_TRUE(Click(high, &set, &item)) << "the bar grew under the point";
  const POINTL p = BarMiddle(Graph(), 0, 2, 3, items[3].value);
  frame.Control(kGraph)->Hide();
  // The view and its series still exist after Hide; the miss comes from the visibility check on
  // the graph's window.
  EXPECT_FALSE(Click(p, &set, &item)) << "a hidden graph";
}

// Every redraw with new labels and a new value range leaves one axis each way, the series
// on both, and each label drawn once: none of an earlier drawing's left over it.
TEST_F(GraphTest, RedrawsLeaveOneAxisEachWayAndEachLabelOnce) {
  design.yAxis.title = "Amount";
  const struct {
    const char* labels;
    double scale;
  } draws[] = {{"Dec,Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec", 1},
               {"Jan,Feb", 10},
               {"Jan,Feb,Mar", 0.5},
               {"Feb,Mar", 60}};
  // The highest values drawn are 325, 500, 37.5 and 3000, so the axis range both grows and
  // shrinks. Nothing is checked in between, which lets leftovers of any drawing show at the end.
  for (const auto& d : draws) {
    design.xLabels = d.labels;
    for (int i = 0; i < 26; ++i) items[i].value = (i % 13 + 1) * 25 * d.scale;  // the first up to 325, the last 3000
    // The number of columns follows the items in use, not the labels, so it is set to the label
    // count: one comma in "Feb,Mar" gives 2.
    for (auto& s : sets) s.itemsInUse = static_cast<SHORT>(QString(d.labels).count(',') + 1);
    Draw();
  }
  QChartView* v = ChartOf(Graph());
  ASSERT_NE(v, nullptr);
  QChart* c = v->chart();
  ASSERT_EQ(c->axes(Qt::Horizontal).size(), 1);
  ASSERT_EQ(c->axes(Qt::Vertical).size(), 1);
  ASSERT_EQ(c->series().size(), 1);
  const auto attached = c->series()[0]->attachedAxes();
  EXPECT_EQ(attached.size(), 2);
  EXPECT_TRUE(attached.contains(c->axes(Qt::Horizontal)[0]));
  EXPECT_TRUE(attached.contains(c->axes(Qt::Vertical)[0]));
  const auto texts = testing_support::ChartTextsShown(*v);
  auto times = [&](const char* t) { return testing_support::TimesShown(texts, t); };
  EXPECT_EQ(times("Feb"), 1);
  EXPECT_EQ(times("Mar"), 1);
  EXPECT_EQ(times("Jan"), 0) << "a label of an earlier drawing";
  EXPECT_EQ(times("Amount"), 1);
  EXPECT_EQ(times("0"), 1);
  EXPECT_EQ(times("300"), 0) << "a value label of an earlier range";
}

TEST_F(GraphTest, DrawnFromThePaintOfItsWindow) {
  g_paintDesign = &design;
  g_paintSets = sets;
  g_paintItems = items;
  WinInvalidateRect(frame.Handle(), nullptr, TRUE);
  // Draw is not called in this test, so a chart can appear only through FrameProc's paint.
  ASSERT_TRUE(pmtest::WaitFor([&] { return ChartOf(Graph()) != nullptr; }));
  pmtest::ProcessEvents(50);
  const int paints = g_paints;
  pmtest::ProcessEvents(100);
  // Unchanged contents make the view return early without rebuilding, so painting does not feed
  // itself. One late paint is allowed for.
  EXPECT_LE(g_paints - paints, 1) << "drawing the graph does not paint its window again and again";
  SHORT set = -1, item = -1;
  EXPECT_TRUE(Click(BarMiddle(Graph(), 1, 2, 7, items[20].value), &set, &item));
  EXPECT_EQ(set, 1);
  EXPECT_EQ(item, 7);
}

TEST_F(GraphTest, KeyShowsEachSetsColour) {
  sets[0].description = "Income";
  sets[1].description = "Expense";
  Draw();
  // The key has a view of its own in a second window, which GraphDraw does not touch.
  GraphDrawKey(design, sets, 2);
  pmtest::ProcessEvents(50);
  const QImage key = pmtest::Grab(frame.Control(kKey)->Handle());
  bool green = false, red = false;
  // Searches the whole picture because the boxes' places depend on the font height; one pixel of
  // the exact colour is enough.
  for (int y = 0; y < key.height(); ++y)
    for (int x = 0; x < key.width(); ++x) {
      const QRgb c = key.pixel(x, y) & 0xFFFFFF;
      green |= c == 0x00FF00;
      red |= c == 0xFF0000;
    }
  EXPECT_TRUE(green);
  EXPECT_TRUE(red);
  pmtest::SaveGrab(frame.Handle(), std::string(QD_TEST_DIR) + "/graph-control.png");
}

}  // namespace
