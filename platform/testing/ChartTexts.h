#pragma once
// The texts a chart shows, for tests of graphs drawn on Qt Charts: a label left over from an
// earlier drawing counts as well as the one beneath it, so a doubled label shows as two.
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QString>
#include <map>

namespace testing_support {

// How often each text is drawn in the view's scene, counting only items that show.
inline std::map<QString, int> ChartTextsShown(const QChartView& v) {
  std::map<QString, int> texts;
  for (QGraphicsItem* it : v.scene()->items()) {
    if (!it->isVisible()) continue;
    if (auto* t = dynamic_cast<QGraphicsTextItem*>(it)) ++texts[t->toPlainText()];
    if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(it)) ++texts[t->text()];
  }
  return texts;
}

inline int TimesShown(const std::map<QString, int>& texts, const QString& text) {
  const auto it = texts.find(text);
  return it == texts.end() ? 0 : it->second;
}

}  // namespace testing_support
