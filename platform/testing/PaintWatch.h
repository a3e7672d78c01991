#pragma once
// For window tests that must know when a widget is drawn: calls seen() at each paint of the
// widget, while the watch lives.
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace testing_support {

class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* widget, std::function<void()> seen) : widget_(widget), seen_(std::move(seen)) {
    if (widget_) widget_->installEventFilter(this);
  }
  ~PaintWatch() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  PaintWatch(const PaintWatch&) = delete;
  PaintWatch& operator=(const PaintWatch&) = delete;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) seen_();
    return false;
  }

 private:
  QWidget* widget_;
  std::function<void()> seen_;
};

}  // namespace testing_support
