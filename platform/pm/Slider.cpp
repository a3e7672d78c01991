// The slider: an arm on a shaft with a number of positions (increments), tick marks of
// their own lengths with scale texts at them, detents the user can click to move the arm
// to, and a ribbon strip from home to the arm that the owner may draw; the owner hears of
// each move (SLN_CHANGE) and of tracking.
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/pm/RichInternal.h"

namespace pm::detail {
namespace {

struct SliderCtl;

class SliderWidget : public Routed<QSlider> {
 public:
  using Routed<QSlider>::Routed;
  SliderCtl* ctl = nullptr;
  QRect Groove() const { return Part(QStyle::SC_SliderGroove); }
  QRect Handle() const { return Part(QStyle::SC_SliderHandle); }
  // The middle of the arm's place at an increment, along the shaft (Qt coordinates).
  int At(int value) const {
    QStyleOptionSlider o;
    initStyleOption(&o);
    QRect g = Groove(), h = Handle();
    bool horizontal = orientation() == Qt::Horizontal;
    int len = horizontal ? h.width() : h.height();
    int span = (horizontal ? g.width() : g.height()) - len;
    int pos = QStyle::sliderPositionFromValue(minimum(), maximum(), value, std::max(0, span), o.upsideDown);
    return (horizontal ? g.left() : g.top()) + pos + len / 2;
  }
 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
 private:
  QRect Part(QStyle::SubControl sc) const {
    QStyleOptionSlider o;
    initStyleOption(&o);
    return style()->subControlRect(QStyle::CC_Slider, &o, sc, this);
  }
};

struct SliderCtl : Control {
  static constexpr int kDetentReach = 4;  // pixels either side of a detent that a click takes
  HWND hwnd = 0;
  SliderWidget* slider = nullptr;
  std::map<int, std::string> scaleText;
  std::map<int, int> tickSize;
  std::map<ULONG, int> detents;  // id -> increment
  ULONG nextDetent = 1;
  int quiet = 0;

  void SetIncrements(int n) {
    ++quiet;
    slider->setRange(0, std::max(0, n - 1));
    --quiet;
  }
  bool IsTick(int t) const { return t >= slider->minimum() && t <= slider->maximum(); }
  bool Horizontal() const { return slider->orientation() == Qt::Horizontal; }

  // A tick's place: on the shaft's far side from the detents (Qt coordinates).
  QPoint TickPoint(int t) const {
    QRect g = slider->Groove();
    return Horizontal() ? QPoint(slider->At(t), g.bottom() + 2) : QPoint(g.right() + 2, slider->At(t));
  }

  // Asks the owner to draw the ribbon strip; true: it did.
  bool OwnerDraws(QPainter& p, const QRect& strip) {
    Wnd* w = Find(hwnd);
    if (!w || !(w->style & SLS_OWNERDRAW)) return false;
    int h = slider->height();
    OWNERITEM oi;
    oi.hwnd = hwnd;
    oi.rclItem = RECTL{strip.left(), h - strip.bottom() - 1, strip.right() + 1, h - strip.top()};
    oi.idItem = SDA_RIBBONSTRIP;
    p.save();
    oi.hps = MakePainterPS(&p, h, slider->font(), false);
    MRESULT r = WinSendMsg(w->owner ? w->owner : w->parent, WM_DRAWITEM, w->id, reinterpret_cast<MPARAM>(&oi));
    FreePainterPS(oi.hps);
    p.restore();
    return r != 0;
  }

  void Paint(QPainter& p) {
    Wnd* w = Find(hwnd);
    QRect g = slider->Groove();
    if (w && (w->style & SLS_RIBBONSTRIP)) {
      // From the home end to the middle of the arm.
      int arm = slider->At(slider->value());
      QRect strip = Horizontal() ? QRect(QPoint(g.left(), g.center().y() - 2), QPoint(arm, g.center().y() + 2))
                                 : QRect(QPoint(g.center().x() - 2, arm), QPoint(g.center().x() + 2, g.bottom()));
      if (!OwnerDraws(p, strip)) p.fillRect(strip, slider->palette().color(QPalette::Highlight));
    }
    p.setPen(slider->palette().color(QPalette::WindowText));
    QFontMetrics fm(slider->font());
    for (auto [t, len] : tickSize) {
      if (len <= 0 || !IsTick(t)) continue;
      QPoint at = TickPoint(t);
      QPoint end = Horizontal() ? at + QPoint(0, len) : at + QPoint(len, 0);
      p.drawLine(at, end);
    }
    for (auto& [t, text] : scaleText) {
      if (text.empty() || !IsTick(t)) continue;
      QString q = QString::fromUtf8(text.c_str());
      auto it = tickSize.find(t);
      int len = it == tickSize.end() ? 0 : it->second;
      QPoint at = TickPoint(t);
      if (Horizontal()) {
        // Centred under the tick, but kept inside the window at the ends of the scale.
        int wdt = fm.horizontalAdvance(q);
        int x = std::clamp(at.x() - wdt / 2, 0, std::max(0, slider->width() - wdt));
        p.drawText(QRect(x, at.y() + len + 1, wdt, fm.height()), Qt::AlignCenter, q);
      } else {
        p.drawText(QRect(at.x() + len + 2, at.y() - fm.height() / 2, fm.horizontalAdvance(q), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, q);
      }
    }
    // Detents: small wedges on the other side of the shaft, pointing at it.
    p.setBrush(slider->palette().color(QPalette::WindowText));
    for (auto& [id, t] : detents) {
      int c = slider->At(t);
      QPolygon wedge;
      if (Horizontal()) wedge << QPoint(c - 3, g.top() - 5) << QPoint(c + 3, g.top() - 5) << QPoint(c, g.top() - 1);
      else wedge << QPoint(g.left() - 5, c - 3) << QPoint(g.left() - 5, c + 3) << QPoint(g.left() - 1, c);
      p.drawPolygon(wedge);
    }
  }

  // A press beside the shaft on a detent moves the arm there. true: it did.
  bool PressDetent(QPoint q) {
    QRect g = slider->Groove();
    bool beside = Horizontal() ? q.y() < g.top() : q.x() < g.left();
    if (!beside) return false;
    for (auto& [id, t] : detents) {
      if (std::abs((Horizontal() ? q.x() : q.y()) - slider->At(t)) > kDetentReach) continue;
      if (t != slider->value()) slider->setValue(t);  // tells the owner as any move does
      return true;
    }
    return false;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    switch (msg) {
      case WM_CREATE: {
        // Control data: an SLDCDATA, or a template's MAKELONG(increments, SLDC_TEMPLATE).
        if (const auto* p = reinterpret_cast<const ULONG*>(mp1)) {
          if (SHORT2FROMMP(*p) == SLDC_TEMPLATE) SetIncrements(SHORT1FROMMP(*p));
          else if (*p == sizeof(SLDCDATA)) SetIncrements(reinterpret_cast<const SLDCDATA*>(p)->usScale1Increments);
        }
        *handled = false;
        return 0;
      }
      case SLM_SETSLIDERINFO:
        if (SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) {
          ++quiet;
          slider->setValue(static_cast<int>(static_cast<LONG>(mp2)));
          --quiet;
          return TRUE;
        }
        return FALSE;
      case SLM_QUERYSLIDERINFO:
        if (SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) return static_cast<MRESULT>(slider->value());
        if (SHORT1FROMMP(mp1) == SMA_SHAFTDIMENSIONS) return MAKELONG(static_cast<USHORT>(slider->width()), static_cast<USHORT>(slider->height()));
        return 0;
      case SLM_SETTICKSIZE: {
        USHORT tick = SHORT1FROMMP(mp1), len = SHORT2FROMMP(mp1);
        if (tick == SMA_SETALLTICKS) {
          for (int i = slider->minimum(); i <= slider->maximum(); ++i) tickSize[i] = len;
        } else {
          if (!IsTick(tick)) return FALSE;
          tickSize[tick] = len;
        }
        slider->update();
        return TRUE;
      }
      case SLM_QUERYTICKSIZE: {
        auto it = tickSize.find(SHORT1FROMMP(mp1));
        return it == tickSize.end() ? 0 : static_cast<MRESULT>(it->second);
      }
      case SLM_QUERYTICKPOS: {
        int t = SHORT1FROMMP(mp1);
        if (!IsTick(t)) return 0;
        QPoint q = TickPoint(t);
        return MAKELONG(static_cast<USHORT>(q.x()), static_cast<USHORT>(slider->height() - 1 - q.y()));
      }
      case SLM_SETSCALETEXT:
        if (!IsTick(SHORT1FROMMP(mp1))) return FALSE;
        scaleText[SHORT1FROMMP(mp1)] = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        slider->update();
        return TRUE;
      case SLM_QUERYSCALETEXT: {
        auto it = scaleText.find(SHORT1FROMMP(mp1));
        std::string t = it == scaleText.end() ? std::string() : it->second;
        // Never more than the caller's buffer holds, cut with its zero.
        auto* buf = reinterpret_cast<char*>(mp2);
        std::size_t size = SHORT2FROMMP(mp1);
        if (buf && size > 0) {
          std::size_t n = std::min(t.size(), size - 1);
          std::memcpy(buf, t.data(), n);
          buf[n] = '\0';
        }
        return static_cast<MRESULT>(t.size());
      }
      case SLM_ADDDETENT: {
        int t = static_cast<int>(static_cast<LONG>(mp1));
        if (!IsTick(t)) return 0;
        ULONG id = nextDetent++;
        detents[id] = t;
        slider->update();
        return id;
      }
      case SLM_QUERYDETENTPOS: {
        auto it = detents.find(static_cast<ULONG>(mp1));
        return it == detents.end() ? 0 : MAKELONG(static_cast<USHORT>(it->second), TRUE);
      }
      case SLM_REMOVEDETENT:
        if (!detents.erase(static_cast<ULONG>(mp1))) return FALSE;
        slider->update();
        return TRUE;
      case WM_SETFOCUS: {
        MRESULT rr = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? SLN_SETFOCUS : SLN_KILLFOCUS);
        return rr;
      }
      default:
        *handled = false;
        return 0;
    }
  }
};

void SliderWidget::paintEvent(QPaintEvent* e) {
  Routed<QSlider>::paintEvent(e);
  QPainter p(this);
  if (ctl) ctl->Paint(p);
}

void SliderWidget::mousePressEvent(QMouseEvent* e) {
  if (ctl && e->button() == Qt::LeftButton && !(Find(hwnd) && (Find(hwnd)->style & SLS_READONLY)) && ctl->PressDetent(e->position().toPoint())) return;
  Routed<QSlider>::mousePressEvent(e);
}

}  // namespace

Made MakeSlider(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<SliderCtl>();
  auto* s = new SliderWidget(pw);
  s->hwnd = w.hwnd;
  s->ctl = ctl.get();
  s->setOrientation((w.style & SLS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  if (w.style & SLS_READONLY) s->setAttribute(Qt::WA_TransparentForMouseEvents);
  ctl->hwnd = w.hwnd;
  ctl->slider = s;
  ctl->SetIncrements(11);
  SliderCtl* c = ctl.get();
  HWND hwnd = w.hwnd;
  QObject::connect(s, &QSlider::valueChanged, s, [c, hwnd](int v) {
    if (c->quiet) return;
    if (Wnd* w = Find(hwnd)) Notify(*w, c->slider->isSliderDown() ? SLN_SLIDERTRACK : SLN_CHANGE, static_cast<MPARAM>(v));
  });
  QObject::connect(s, &QSlider::sliderReleased, s, [c, hwnd] {
    if (Wnd* w = Find(hwnd)) Notify(*w, SLN_CHANGE, static_cast<MPARAM>(c->slider->value()));
  });
  return {s, std::move(ctl)};
}

}  // namespace pm::detail
