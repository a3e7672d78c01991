#include "platform/gui/graph/Graph.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPointer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/pm/Internal.h"

using pm::detail::ColourFromRgb;
using pm::detail::Find;
using pm::detail::FontFromName;
using pm::detail::OnGui;

namespace {

// What a graph showed when it was last drawn: drawn again only when it changes, since a
// program draws from its paint, which comes often.
struct Shown {
  String title, titleFont, xTitle, xTitleFont, xLabelFont, yTitle, yTitleFont, yLabelFont;
  std::vector<QString> labels;
  std::vector<String> names;
  std::vector<ULONG> colours;
  std::vector<std::vector<double>> values;  // per set, its items in use
  bool operator==(const Shown&) const = default;
};

// Columns of the graph: the most items in use of any set, never more than a set holds.
int ColumnCount(const GraphDataSet* sets, SHORT setsInUse, SHORT itemsPerSet) {
  int columns = 0;
  for (int s = 0; s < setsInUse; ++s) columns = std::max<int>(columns, sets[s].itemsInUse);
  return std::clamp(columns, 0, std::max<int>(itemsPerSet, 0));
}

int ItemsShown(const GraphDataSet& set, SHORT itemsPerSet) {
  return std::clamp<int>(set.itemsInUse, 0, std::max<int>(itemsPerSet, 0));
}

// The item labels, one per column. The category axis keeps one column per distinct text,
// so a label met again (the same month a year later) is told apart by zero-width spaces.
std::vector<QString> ColumnLabels(const String& joined, int columns) {
  const QStringList parts = QString::fromUtf8(joined.c_str()).split(QLatin1Char(','));
  std::vector<QString> labels;
  for (int i = 0; i < columns; ++i) {
    QString label = i < parts.size() && !joined.IsNull() ? parts[i] : QString();
    while (std::find(labels.begin(), labels.end(), label) != labels.end()) label += QChar(0x200B);
    labels.push_back(label);
  }
  return labels;
}

Shown WhatToShow(const GraphDesign& d, const GraphDataSet* sets, SHORT setsInUse,
                 const GraphDataItem* items, SHORT itemsPerSet) {
  Shown s{d.title, d.titleFont, d.xAxis.title, d.xAxis.titleFont, d.xAxis.labelFont,
          d.yAxis.title, d.yAxis.titleFont, d.yAxis.labelFont, {}, {}, {}, {}};
  s.labels = ColumnLabels(d.xLabels, ColumnCount(sets, setsInUse, itemsPerSet));
  for (int k = 0; k < setsInUse; ++k) {
    s.names.push_back(sets[k].description);
    s.colours.push_back(sets[k].colour);
    std::vector<double> v;
    for (int i = 0; i < ItemsShown(sets[k], itemsPerSet); ++i) v.push_back(items[k * itemsPerSet + i].value);
    s.values.push_back(std::move(v));
  }
  return s;
}

QString Q(const String& s) { return QString::fromUtf8(s.c_str()); }

// The value axis from 0 to the furthest bar either way, in round steps.
void FitValueAxis(QValueAxis* axis, const Shown& s) {
  double low = 0, high = 0;
  for (const auto& v : s.values)
    for (double x : v) {
      low = std::min(low, x);
      high = std::max(high, x);
    }
  if (low == high) high = 1;
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  const double span = axis->max() - axis->min();
  axis->setLabelFormat(span >= 10 ? "%.0f" : "%.2f");
}

// The graph in its window: a chart view over the whole window, following its size.
class GraphView : public QChartView {
 public:
  explicit GraphView(QWidget* window) : QChartView(new QChart, window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setRenderHint(QPainter::Antialiasing, false);
    setFrameShape(QFrame::NoFrame);
    chart()->legend()->hide();
    chart()->setBackgroundRoundness(0);
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
    // One pair of axes for the chart's life: an axis taken off leaves its labels in the scene
    // until the event loop deletes it, drawn over the new axis's until then.
    chart()->addAxis(x_, Qt::AlignBottom);
    chart()->addAxis(y_, Qt::AlignLeft);
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
  }
  void Show(const Shown& s) {
    if (drawn_ && s == shown_) return;
    shown_ = s;
    drawn_ = true;
    Build();
  }
  QBarSeries* Series() const { return series_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      FitLabels();
    }
    return QChartView::eventFilter(watched, e);
  }

 private:
  void Build() {
    QChart* c = chart();
    c->removeAllSeries();
    c->setTitle(Q(shown_.title));
    c->setTitleFont(FontFromName(shown_.titleFont.c_str()));
    series_ = new QBarSeries;
    series_->setBarWidth(kGraphBarWidth);
    for (std::size_t k = 0; k < shown_.values.size(); ++k) {
      auto* set = new QBarSet(Q(shown_.names[k]));
      set->setColor(ColourFromRgb(shown_.colours[k]));
      set->setBorderColor(ColourFromRgb(shown_.colours[k]));
      for (double v : shown_.values[k]) set->append(v);
      series_->append(set);
    }
    c->addSeries(series_);
    x_->setCategories(QStringList(shown_.labels.begin(), shown_.labels.end()));
    AxisLook(x_, shown_.xTitle, shown_.xTitleFont, shown_.xLabelFont);
    AxisLook(y_, shown_.yTitle, shown_.yTitleFont, shown_.yLabelFont);
    FitValueAxis(y_, shown_);
    series_->attachAxis(x_);
    series_->attachAxis(y_);
    FitLabels();
  }
  // The item labels stand upright when they do not fit across their columns (the axis
  // would cut them to "..." otherwise); the axis leaves a few pixels of each column free.
  void FitLabels() {
    const QFontMetrics m(x_->labelsFont());
    int widest = 0;
    for (const QString& l : shown_.labels) widest = std::max(widest, m.horizontalAdvance(l));
    const double across = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() * 0.8;
    const double room = across / (static_cast<double>(shown_.labels.size()) + 1) - 8;
    x_->setLabelsAngle(widest > room ? -90 : 0);
  }
  static void AxisLook(QAbstractAxis* a, const String& title, const String& titleFont, const String& labelFont) {
    a->setTitleText(Q(title));
    a->setTitleVisible(!title.IsNull() && title.Length() > 0);
    a->setTitleFont(FontFromName(titleFont.c_str()));
    a->setLabelsFont(FontFromName(labelFont.c_str()));
  }

  Shown shown_;
  bool drawn_ = false;
  QPointer<QBarSeries> series_;
  QBarCategoryAxis* x_ = new QBarCategoryAxis;  // the chart's, from the constructor on
  QValueAxis* y_ = new QValueAxis;
};

// The key in its window: a colour box and the description of each set, one a line.
class KeyView : public QWidget {
 public:
  explicit KeyView(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
  }
  void Show(std::vector<std::pair<QString, ULONG>> lines, std::vector<QFont> fonts) {
    if (lines == lines_ && fonts == fonts_) return;
    lines_ = std::move(lines);
    fonts_ = std::move(fonts);
    update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    int top = 6;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      p.setFont(fonts_[i]);
      const int h = p.fontMetrics().height();
      p.fillRect(QRect(6, top + (h - 10) / 2, 10, 10), ColourFromRgb(lines_[i].second));
      p.setPen(Qt::black);
      p.drawText(QRect(22, top, width() - 28, h), Qt::AlignLeft | Qt::AlignVCenter, lines_[i].first);
      top += h + 4;
    }
  }

 private:
  std::vector<std::pair<QString, ULONG>> lines_;
  std::vector<QFont> fonts_;
};

// The views by the window they fill. A window gone takes its view with it; a later window
// with the same handle gets a view of its own.
template <class View>
View* ViewFor(std::map<HWND, QPointer<View>>& views, HWND window, bool make) {
  pm::detail::Wnd* w = Find(window);
  if (!w || !w->widget) return nullptr;
  QPointer<View>& v = views[window];
  if (v && v->parentWidget() != w->widget) v.clear();
  if (!v && make) {
    // The pointer's messages belong to the window under the graph (its hover and clicks).
    w->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    v = new View(w->widget);
  }
  return v.data();
}

std::map<HWND, QPointer<GraphView>> g_graphs;  // GUI thread only
std::map<HWND, QPointer<KeyView>> g_keys;

}  // namespace

void GraphInit(GraphDesign& design, _WINDOW* graphWindow, _WINDOW* keyWindow, const String& title,
               GraphDataSet* sets, SHORT setCount, SHORT itemsPerSet) {
  design = GraphDesign{};
  design.graphWindow = graphWindow ? graphWindow->Handle() : 0;
  design.keyWindow = keyWindow ? keyWindow->Handle() : 0;
  design.title = title;
  for (int s = 0; s < setCount; ++s) {
    sets[s] = GraphDataSet{};
    sets[s].description = String("");
    sets[s].itemsInUse = itemsPerSet;
  }
}

void GraphDraw(const GraphDesign& design, const GraphDataSet* sets, SHORT setsInUse,
               const GraphDataItem* items, SHORT itemsPerSet) {
  const Shown s = WhatToShow(design, sets, std::max<SHORT>(setsInUse, 0), items, itemsPerSet);
  OnGui([&] {
    if (GraphView* v = ViewFor(g_graphs, design.graphWindow, true)) v->Show(s);
  });
}

void GraphDrawKey(const GraphDesign& design, const GraphDataSet* sets, SHORT setsInUse) {
  std::vector<std::pair<QString, ULONG>> lines;
  std::vector<std::string> fonts;
  for (int k = 0; k < setsInUse; ++k) {
    lines.emplace_back(Q(sets[k].description), sets[k].colour);
    fonts.emplace_back(sets[k].font.c_str());
  }
  OnGui([&] {
    std::vector<QFont> qfonts;
    for (const auto& f : fonts) qfonts.push_back(FontFromName(f));
    if (KeyView* v = ViewFor(g_keys, design.keyWindow, true)) v->Show(std::move(lines), std::move(qfonts));
  });
}

BOOL GraphBarAt(double x, double y, const GraphDataSet* sets, SHORT setsInUse,
                const GraphDataItem* items, SHORT itemsPerSet, SHORT* set, SHORT* item) {
  if (setsInUse <= 0 || itemsPerSet <= 0) return FALSE;
  const int column = static_cast<int>(std::floor(x + 0.5));
  if (column < 0 || column >= ColumnCount(sets, setsInUse, itemsPerSet)) return FALSE;
  const double across = (x - (column - kGraphBarWidth / 2)) / kGraphBarWidth;  // 0..1 over the bars
  if (across < 0 || across >= 1) return FALSE;
  const int s = std::min<int>(static_cast<int>(across * setsInUse), setsInUse - 1);
  if (column >= ItemsShown(sets[s], itemsPerSet)) return FALSE;
  const double v = items[s * itemsPerSet + column].value;
  if (v == 0 || y < std::min(0.0, v) || y > std::max(0.0, v)) return FALSE;
  if (set) *set = static_cast<SHORT>(s);
  if (item) *item = static_cast<SHORT>(column);
  return TRUE;
}

BOOL GraphClickData(LONG x, LONG y, SHORT* set, SHORT* item, const GraphDesign& design,
                    const GraphDataSet* sets, SHORT setsInUse, const GraphDataItem* items,
                    SHORT itemsPerSet) {
  QPointF value;
  const bool over = OnGui([&] {
    GraphView* v = ViewFor(g_graphs, design.graphWindow, false);
    pm::detail::Wnd* w = Find(design.graphWindow);
    if (!v || !w || !v->Series() || !w->widget->isVisible()) return false;
    QWidget* parent = w->widget->parentWidget();
    if (!parent) return false;
    const QPoint inParent(x, parent->height() - 1 - y);
    const QPoint inView = v->mapFrom(parent, inParent);
    if (!v->rect().contains(inView)) return false;
    const QPointF inChart = v->chart()->mapFromScene(v->mapToScene(inView));
    if (!v->chart()->plotArea().contains(inChart)) return false;
    value = v->chart()->mapToValue(inChart, v->Series());
    return true;
  });
  return over && GraphBarAt(value.x(), value.y(), sets, setsInUse, items, itemsPerSet, set, item);
}
