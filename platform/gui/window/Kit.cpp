// The kit's controls: picture button, tool bar, status bar and fields, gauge, colour wheel,
// and the kit's names for the window system's spin button, value set and container, which
// answer the kit's numbered properties.
#include <QConicalGradient>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>
#include <algorithm>
#include <cstring>

#include "platform/gui/window/guikit.h"
#include "platform/pm/RichInternal.h"

namespace {
using namespace pm::detail;

struct KitCtl : Control {
  // The kit's numbered properties; false: not one of this control's.
  virtual bool Property(Wnd&, bool set, int prop, GuiPropertyRequest& r) { return false; }
};

// The class procedure of the kit's own controls: properties, then the control's messages.
MRESULT KitProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Wnd* w = Find(h);
  if (!w || !w->control) return WinDefWindowProc(h, msg, mp1, mp2);
  if (msg == GUI_PROPERTY_GET || msg == GUI_PROPERTY_SET) {
    auto* r = reinterpret_cast<GuiPropertyRequest*>(mp2);
    auto* k = dynamic_cast<KitCtl*>(w->control.get());
    if (r && k && k->Property(*w, msg == GUI_PROPERTY_SET, static_cast<int>(mp1), *r)) {
      r->handled = true;
      return TRUE;
    }
    return FALSE;
  }
  bool handled = false;
  MRESULT res = w->control->Proc(*w, msg, mp1, mp2, &handled);
  return handled ? res : WinDefWindowProc(h, msg, mp1, mp2);
}

HWND OwnerOf(const Wnd& w) { return w.owner ? w.owner : w.parent; }

// ---- Picture button ------------------------------------------------------------------------
struct PicCtl;
class PicWidget : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;
  PicCtl* ctl = nullptr;
 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

struct PicCtl : KitCtl {
  HWND hwnd = 0;
  PicWidget* widget = nullptr;
  bool twoState = false, pressed = false, down = false, raised = false;
  HPOINTER image = 0;

  bool Property(Wnd&, bool set, int prop, GuiPropertyRequest& r) override {
    if (prop != kPropPicRaised) return false;
    if (!set) {
      r.value = raised ? 1 : 0;
      return true;
    }
    if (raised != (r.value != 0)) {
      raised = r.value != 0;
      widget->update();
    }
    return true;
  }

  // The caption is drawn inside the bevel, below the image when there is one.
  bool Measure(Wnd& w, pmtest::ShownText* t) override {
    const QString caption = QString::fromUtf8(QtText(w.text).c_str()).remove('&');
    if (caption.isEmpty()) return false;
    const QFontMetrics fm(widget->font());
    const QRect area = widget->rect().adjusted(3, 3, -3, -3);
    t->kind = "picture button";
    t->text = caption.toStdString();
    t->width = fm.horizontalAdvance(caption);
    t->room = area.width();
    t->height = fm.height() + (image ? 8 : 0);
    t->roomHeight = area.height();
    return true;
  }

  void Click() {
    if (twoState) pressed = !pressed;
    widget->update();
    // The click is told as the kit's notification only (no WM_COMMAND, which a dialog's
    // default processing would take as OK or Cancel for ids 1 and 2).
    if (Wnd* w = Find(hwnd)) Notify(*w, PBN_CLICKED, w->hwnd);
  }
  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    switch (msg) {
      case WM_CREATE:
        // A template's control data names an icon of the program's module.
        if (auto* id = reinterpret_cast<const ULONG*>(mp1); id && *id) image = WinLoadPointer(HWND_DESKTOP, 0, *id);
        *handled = false;
        return 0;
      case BM_SETCHECK: {
        bool old = pressed;
        pressed = SHORT1FROMMP(mp1) != 0;
        widget->update();
        return old ? 1 : 0;
      }
      case BM_QUERYCHECK: return pressed ? 1 : 0;
      case BM_CLICK: Click(); return TRUE;
      case PBM_SETIMAGE:
        image = static_cast<HPOINTER>(mp1);
        widget->update();
        return TRUE;
      default:
        *handled = false;
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    widget->update();
  }
  // Asks the owner to draw one phase; TRUE: it did.
  bool OwnerDraws(QPainter& p, LONG phase) {
    Wnd* w = Find(hwnd);
    if (!w) return false;
    OWNERITEM oi;
    oi.hwnd = hwnd;
    oi.fsState = (pressed || down) ? TRUE : FALSE;
    oi.fsStateOld = oi.fsState;
    oi.rclItem = RECTL{0, 0, widget->width(), widget->height()};
    oi.idItem = phase;
    p.save();
    oi.hps = MakePainterPS(&p, widget->height(), widget->font(), false);
    MRESULT r = WinSendMsg(OwnerOf(*w), WM_DRAWITEM, w->id, reinterpret_cast<MPARAM>(&oi));
    FreePainterPS(oi.hps);
    p.restore();
    return r != 0;
  }
};

void PicWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Wnd* w = Find(hwnd);
  bool sunken = ctl->pressed || ctl->down;
  if (!ctl->OwnerDraws(p, PBD_BACKGROUND)) {
    QStyleOptionButton o;
    o.initFrom(this);
    o.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p, this);
  }
  QRect area = rect().adjusted(3, 3, -3, -3);
  if (sunken) area.translate(1, 1);
  else if (ctl->raised) area.translate(-1, -1);
  QString caption = w ? QString::fromUtf8(QtText(w->text).c_str()).remove('&') : QString();
  QPixmap pm = ctl->image ? PointerPixmap(ctl->image, std::min(32, std::max(8, area.height() - (caption.isEmpty() ? 0 : fontMetrics().height())))) : QPixmap();
  if (!pm.isNull() && !ctl->OwnerDraws(p, PBD_IMAGE)) {
    int y = caption.isEmpty() ? area.center().y() - pm.height() / 2 : area.top();
    p.drawPixmap(area.center().x() - pm.width() / 2, y, pm);
  }
  if (!caption.isEmpty() && !ctl->OwnerDraws(p, PBD_TEXT)) {
    p.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    p.drawText(area, (pm.isNull() ? Qt::AlignVCenter : Qt::AlignBottom) | Qt::AlignHCenter, caption);
  }
  if (hasFocus() && !ctl->OwnerDraws(p, PBD_FOCUSFRAME)) {
    QPen pen(palette().color(QPalette::ButtonText));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(2, 2, -3, -3));
  }
}

void PicWidget::enterEvent(QEnterEvent* e) {
  Routed<QWidget>::enterEvent(e);
  if (Wnd* w = Find(hwnd)) Notify(*w, PBN_POINTEROVER, w->hwnd);
}
void PicWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    ctl->down = true;
    update();
  }
}
void PicWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !ctl->down) return;
  ctl->down = false;
  if (rect().contains(e->position().toPoint())) ctl->Click();
  else update();
}
void PicWidget::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ctl->Click();
  else QWidget::keyPressEvent(e);
}

Made MakePic(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<PicCtl>();
  auto* b = new PicWidget(pw);
  b->hwnd = w.hwnd;
  b->roles = kRouteFrame;
  b->ctl = ctl.get();
  b->setFocusPolicy((w.style & PBS_NOPOINTERFOCUS) ? Qt::TabFocus : Qt::StrongFocus);
  b->setAttribute(Qt::WA_Hover);
  ctl->hwnd = w.hwnd;
  ctl->widget = b;
  ctl->twoState = (w.style & PBS_TWOSTATE) != 0;
  return {b, std::move(ctl)};
}

// ---- Tool bar, status bar and fields: panels whose children tell the owner -----------------
struct PanelCtl : KitCtl {
  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    // The buttons and fields inside tell the panel's owner, as if they were its own.
    if (msg == WM_CONTROL || msg == WM_COMMAND || msg == WM_DRAWITEM || msg == WM_HELP) {
      *handled = true;
      HWND to = OwnerOf(w);
      return to && to != HWND_DESKTOP ? WinSendMsg(to, msg, mp1, mp2) : 0;
    }
    *handled = false;
    return 0;
  }
};

Made MakePanel(Wnd& w, QWidget* pw, QFrame::Shape shape, QFrame::Shadow shadow) {
  auto* f = new Routed<QFrame>(pw);
  f->hwnd = w.hwnd;
  f->roles = kRouteFrame;
  f->setFrameShape(shape);
  f->setFrameShadow(shadow);
  f->setAutoFillBackground(true);
  return {f, std::make_unique<PanelCtl>()};
}
Made MakeStatusBar(Wnd& w, QWidget* pw) { return MakePanel(w, pw, QFrame::Panel, QFrame::Raised); }

// ---- Tool bar ------------------------------------------------------------------------------
// The windows' layouts place everything below the tool bar from its height and never the bar
// itself, so the bar keeps itself along the top of its parent (the left edge for a column) at
// the parent's full width, and its buttons in a row in the order they were made.
struct ToolBarCtl;
class ToolBarFrame : public Routed<QFrame> {
 public:
  using Routed<QFrame>::Routed;
  ToolBarCtl* ctl = nullptr;
 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

struct ToolBarCtl : PanelCtl {
  static constexpr LONG kSeparator = 8;  // the gap a separator leaves
  HWND hwnd = 0;
  ToolBarFrame* frame = nullptr;
  bool vertical = false;
  std::vector<HWND> separatorsAfter;  // each separator follows this button (0: before the first)
  LONG margin = -1;                   // from the first button as it was placed, then kept
  bool pending = false, busy = false;
  QPointer<QWidget> watched;          // the parent whose size the bar follows

  void LayoutSoon() {
    if (pending) return;
    pending = true;
    QMetaObject::invokeMethod(frame, [this] {
      pending = false;
      Dock();
      Layout();
    }, Qt::QueuedConnection);
  }

  // Along the top (or the left edge) of the parent, as long as the parent is wide (or tall).
  void Dock() {
    Wnd* w = Find(hwnd);
    if (!w || w->parent == HWND_DESKTOP || busy) return;
    QWidget* pw = ParentWidget(w->parent);
    if (!pw) return;
    if (watched != pw) {
      if (watched) watched->removeEventFilter(frame);
      pw->installEventFilter(frame);
      watched = pw;
    }
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp)) return;
    busy = true;
    if (vertical) WinSetWindowPos(hwnd, 0, 0, 0, swp.cx, ParentHeight(w->parent), SWP_MOVE | SWP_SIZE);
    else WinSetWindowPos(hwnd, 0, 0, ParentHeight(w->parent) - swp.cy, pw->width(), swp.cy, SWP_MOVE | SWP_SIZE);
    busy = false;
  }

  // The buttons (and any other child) in the order they were made, each keeping its size,
  // centred across the bar; hidden ones take no room.
  void Layout() {
    if (busy) return;
    SWP bar;
    if (!WinQueryWindowPos(hwnd, &bar)) return;
    busy = true;
    std::vector<HWND> kids = ChildrenOf(hwnd);
    std::erase_if(separatorsAfter, [&](HWND h) { return h && std::find(kids.begin(), kids.end(), h) == kids.end(); });
    auto gaps = [&](HWND after) {
      return kSeparator * static_cast<LONG>(std::count(separatorsAfter.begin(), separatorsAfter.end(), after));
    };
    LONG at = -1;
    for (HWND k : kids) {
      Wnd* c = Find(k);
      if (!c || !c->widget) continue;
      c->widget->installEventFilter(frame);  // shown or hidden later: laid out again
      if (c->widget->isHidden()) continue;
      SWP s;
      if (!WinQueryWindowPos(k, &s)) continue;
      if (at < 0) {
        if (margin < 0) margin = std::clamp<LONG>(vertical ? bar.cy - (s.y + s.cy) : s.x, 0, 32);
        at = margin + gaps(0);
      }
      if (vertical) WinSetWindowPos(k, 0, (bar.cx - s.cx) / 2, bar.cy - at - s.cy, 0, 0, SWP_MOVE);
      else WinSetWindowPos(k, 0, at, (bar.cy - s.cy) / 2, 0, 0, SWP_MOVE);
      at += (vertical ? s.cy : s.cx) + gaps(k);
    }
    busy = false;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    switch (msg) {
      case TBM_ADDSEPARATOR: {
        std::vector<HWND> kids = ChildrenOf(hwnd);
        separatorsAfter.push_back(kids.empty() ? 0 : kids.back());
        LayoutSoon();
        *handled = true;
        return TRUE;
      }
      case TBM_ARRANGE:
        Dock();
        Layout();
        *handled = true;
        return TRUE;
      default: return PanelCtl::Proc(w, msg, mp1, mp2, handled);
    }
  }
};

bool ToolBarFrame::event(QEvent* e) {
  if (ctl && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved || e->type() == QEvent::Resize))
    ctl->LayoutSoon();
  return Routed<QFrame>::event(e);
}
bool ToolBarFrame::eventFilter(QObject* o, QEvent* e) {
  // The parent resized, or a button shown, hidden or resized. The bar follows its parent at
  // once: the parent's own size handler (a window's layout, which runs after this filter)
  // places the other children from the bar's place.
  if (!ctl) return false;
  if (e->type() == QEvent::Resize && o == ctl->watched) ctl->Dock();
  if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent || e->type() == QEvent::Resize) ctl->LayoutSoon();
  return false;
}

Made MakeToolBar(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<ToolBarCtl>();
  auto* f = new ToolBarFrame(pw);
  f->hwnd = w.hwnd;
  f->roles = kRouteFrame;
  f->ctl = ctl.get();
  f->setFrameShape(QFrame::Panel);
  f->setFrameShadow(QFrame::Raised);
  f->setAutoFillBackground(true);
  ctl->hwnd = w.hwnd;
  ctl->frame = f;
  ctl->vertical = (w.style & TBS_VERTICAL) != 0;
  ctl->LayoutSoon();
  return {f, std::move(ctl)};
}
struct FieldCtl : KitCtl {
  QLabel* label = nullptr;
  MRESULT Proc(Wnd&, ULONG, MPARAM, MPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    label->setText(QString::fromUtf8(t.c_str()));
  }
};
Made MakeStatusField(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<FieldCtl>();
  auto* l = new Routed<QLabel>(pw);
  l->hwnd = w.hwnd;
  l->roles = kRouteFrame;
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setIndent(3);
  ULONG a = w.style & (DT_CENTER | DT_RIGHT);
  l->setAlignment((a & DT_CENTER ? Qt::AlignHCenter : a & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  ctl->label = l;
  return {l, std::move(ctl)};
}

// ---- Gauge ---------------------------------------------------------------------------------
struct GaugeCtl : KitCtl {
  QProgressBar* bar = nullptr;
  // A progress bar draws itself at once on every new value; a gauge set by a worker at every
  // step then had the window thread drawing it between the steps. It is drawn with the
  // window's next drawing instead, once for any number of values.
  void Set(LONG v) {
    const int to = static_cast<int>(std::clamp<LONG>(v, 0, 100));
    if (to == bar->value()) return;
    bar->setUpdatesEnabled(false);
    bar->setValue(to);
    bar->setUpdatesEnabled(true);  // asks for the drawing
  }
  MRESULT Proc(Wnd&, ULONG msg, MPARAM mp1, MPARAM, bool* handled) override {
    *handled = true;
    switch (msg) {
      case GAM_SETPOS: Set(static_cast<LONG>(mp1)); return TRUE;
      case GAM_QUERYPOS: return static_cast<MRESULT>(bar->value());
      default: *handled = false; return 0;
    }
  }
  bool Property(Wnd&, bool set, int prop, GuiPropertyRequest& r) override {
    if (prop != kPropGaugePos && prop != kPropValue) return false;
    if (set) Set(r.value);
    else r.value = bar->value();
    return true;
  }
};
Made MakeGauge(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<GaugeCtl>();
  auto* b = new Routed<QProgressBar>(pw);
  b->hwnd = w.hwnd;
  b->roles = kRouteFrame;
  b->setRange(0, 100);
  b->setValue(0);
  b->setTextVisible(true);
  ctl->bar = b;
  return {b, std::move(ctl)};
}

// ---- Colour wheel --------------------------------------------------------------------------
struct WheelCtl;
class WheelWidget : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;
  WheelCtl* ctl = nullptr;
 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

struct WheelCtl : KitCtl {
  HWND hwnd = 0;
  WheelWidget* widget = nullptr;
  ULONG rgb = 0xFFFFFF;
  bool tracking = false;

  // The colour at a point of the wheel: hue by the angle, saturation by the distance from
  // the centre (white in the middle), full value.
  bool ColourAt(QPoint p, ULONG* out) const {
    QPointF c = QRectF(widget->rect()).center();
    double radius = std::min(widget->width(), widget->height()) / 2.0 - 2;
    if (radius <= 0) return false;
    double dx = p.x() - c.x(), dy = c.y() - p.y();
    double d = std::sqrt(dx * dx + dy * dy);
    double hue = std::atan2(dy, dx) * 180.0 / M_PI;
    if (hue < 0) hue += 360;
    QColor q = QColor::fromHsvF(hue / 360.0, std::min(1.0, d / radius), 1.0);
    *out = (static_cast<ULONG>(q.red()) << 16) | (static_cast<ULONG>(q.green()) << 8) | static_cast<ULONG>(q.blue());
    return true;
  }
  // The keyboard's way round the wheel: the hue by an angle, the saturation by a share,
  // the brightness kept; told as a press and its release are.
  void Step(double hueDegrees, double saturation) {
    QColor c((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    double h = c.hsvHueF() < 0 ? 0 : c.hsvHueF() * 360.0;
    h = std::fmod(h + hueDegrees + 360.0, 360.0);
    const double sat = std::clamp(c.hsvSaturationF() + saturation, 0.0, 1.0);
    const QColor q = QColor::fromHsvF(h / 360.0, sat, c.valueF());
    rgb = (static_cast<ULONG>(q.red()) << 16) | (static_cast<ULONG>(q.green()) << 8) | static_cast<ULONG>(q.blue());
    widget->update();
    if (Wnd* w = Find(hwnd)) Notify(*w, CWN_TRACKING, static_cast<MPARAM>(rgb));
    if (Wnd* w = Find(hwnd)) Notify(*w, CWN_RELEASED, static_cast<MPARAM>(rgb));
  }
  void Track(QPoint p, USHORT code) {
    ULONG c;
    if (!ColourAt(p, &c)) return;
    rgb = c;
    widget->update();
    if (Wnd* w = Find(hwnd)) Notify(*w, code, static_cast<MPARAM>(rgb));
  }
  MRESULT Proc(Wnd&, ULONG msg, MPARAM mp1, MPARAM, bool* handled) override {
    *handled = true;
    switch (msg) {
      case CWM_SETRGB:
        rgb = static_cast<ULONG>(mp1) & 0xFFFFFF;
        widget->update();
        return TRUE;
      case CWM_QUERYRGB: return rgb;
      default: *handled = false; return 0;
    }
  }
  bool Property(Wnd&, bool set, int prop, GuiPropertyRequest& r) override {
    int shift;
    switch (prop) {
      case kPropColour:
        if (set) rgb = static_cast<ULONG>(r.value) & 0xFFFFFF;
        else r.value = static_cast<LONG>(rgb);
        widget->update();
        return true;
      case kPropRed: shift = 16; break;
      case kPropGreen: shift = 8; break;
      case kPropBlue: shift = 0; break;
      default: return false;
    }
    // Setting a component is silent, as setting the colour is.
    if (set) rgb = (rgb & ~(0xFFu << shift)) | ((static_cast<ULONG>(std::clamp<LONG>(r.value, 0, 255))) << shift);
    else r.value = static_cast<LONG>((rgb >> shift) & 0xFF);
    widget->update();
    return true;
  }
};

void WheelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
  double side = std::min(r.width(), r.height());
  QRectF circle(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
  QConicalGradient hue(circle.center(), 0);
  for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(i / 6.0, 1.0), 1.0, 1.0));
  p.setPen(Qt::NoPen);
  p.setBrush(hue);
  p.drawEllipse(circle);
  QRadialGradient white(circle.center(), side / 2);
  white.setColorAt(0, Qt::white);
  white.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(white);
  p.drawEllipse(circle);
  // The current colour's place on the wheel.
  QColor c((ctl->rgb >> 16) & 0xFF, (ctl->rgb >> 8) & 0xFF, ctl->rgb & 0xFF);
  double h = c.hsvHueF() < 0 ? 0 : c.hsvHueF(), s = c.hsvSaturationF();
  QPointF at(circle.center().x() + std::cos(h * 2 * M_PI) * s * side / 2, circle.center().y() - std::sin(h * 2 * M_PI) * s * side / 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1));
  p.drawEllipse(at, 4, 4);
  if (hasFocus()) {
    QPen pen(palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
void WheelWidget::keyPressEvent(QKeyEvent* e) {
  constexpr double kHueStep = 5, kSaturationStep = 0.05;
  switch (e->key()) {
    case Qt::Key_Left: ctl->Step(-kHueStep, 0); break;
    case Qt::Key_Right: ctl->Step(kHueStep, 0); break;
    case Qt::Key_Up: ctl->Step(0, kSaturationStep); break;
    case Qt::Key_Down: ctl->Step(0, -kSaturationStep); break;
    default: QWidget::keyPressEvent(e); break;
  }
}
void WheelWidget::focusInEvent(QFocusEvent* e) {
  Routed<QWidget>::focusInEvent(e);
  update();
}
void WheelWidget::focusOutEvent(QFocusEvent* e) {
  Routed<QWidget>::focusOutEvent(e);
  update();
}
void WheelWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  ctl->tracking = true;
  ctl->Track(e->position().toPoint(), CWN_TRACKING);
}
void WheelWidget::mouseMoveEvent(QMouseEvent* e) {
  if (ctl->tracking) ctl->Track(e->position().toPoint(), CWN_TRACKING);
}
void WheelWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!ctl->tracking || e->button() != Qt::LeftButton) return;
  ctl->tracking = false;
  if (Wnd* w = Find(ctl->hwnd)) Notify(*w, CWN_RELEASED, static_cast<MPARAM>(ctl->rgb));
}

Made MakeWheel(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<WheelCtl>();
  auto* wg = new WheelWidget(pw);
  wg->hwnd = w.hwnd;
  wg->roles = kRouteFrame;
  wg->ctl = ctl.get();
  // The wheel is a tab stop where its template makes it one, and a click focuses it too.
  wg->setFocusPolicy(Qt::StrongFocus);
  ctl->hwnd = w.hwnd;
  ctl->widget = wg;
  return {wg, std::move(ctl)};
}

// ---- The rich controls under the kit's names -----------------------------------------------
// The window system's control does the work; the kit adds its numbered properties.
struct KitWrap : KitCtl {
  std::unique_ptr<Control> inner;
  enum Kind { Spin, Vset, Cnr } kind;
  KitWrap(std::unique_ptr<Control> c, Kind k) : inner(std::move(c)), kind(k) {}
  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    if (kind == Spin) {
      // The scroll-bar form of the value and the limits, which the runtime's value property uses.
      switch (msg) {
        case SBM_SETPOS: return inner->Proc(w, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(static_cast<SHORT>(SHORT1FROMMP(mp1))), 0, handled);
        case SBM_QUERYPOS: {
          LONG v = 0;
          inner->Proc(w, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE), handled);
          return static_cast<MRESULT>(static_cast<ULONG>(v));
        }
        default: break;
      }
    }
    return inner->Proc(w, msg, mp1, mp2, handled);
  }
  bool Property(Wnd& w, bool set, int prop, GuiPropertyRequest& r) override {
    bool handled = false;
    if (kind == Cnr && prop == kPropRecordCount && !set) {
      CNRINFO ci;
      inner->Proc(w, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci, &handled);
      r.value = static_cast<LONG>(ci.cRecords);
      return true;
    }
    if (kind == Spin && prop == kPropValue) {
      if (set) {
        inner->Proc(w, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(r.value), 0, &handled);
      } else {
        LONG v = 0;
        inner->Proc(w, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE), &handled);
        r.value = v;
      }
      return true;
    }
    return false;
  }
  void SetText(Wnd& w, const std::string& t) override { inner->SetText(w, t); }
  std::string Text(Wnd& w) override { return inner->Text(w); }
  QWidget* FocusWidget(Wnd& w) override { return inner->FocusWidget(w); }
  void Invalidate(Wnd& w) override { inner->Invalidate(w); }
};

template <Made (*Make)(Wnd&, QWidget*), KitWrap::Kind K>
Made MakeWrapped(Wnd& w, QWidget* pw) {
  Made m = Make(w, pw);
  m.control = std::make_unique<KitWrap>(std::move(m.control), K);
  return m;
}

BOOL Register(const char* name, Made (*make)(Wnd&, QWidget*)) {
  WinInitialize(0);
  return OnGui([&]() -> BOOL {
    RegisterClassInfo({name, KitProc, 0, 0, make});
    return TRUE;
  });
}

}  // namespace

BOOL GuiRegisterSpinButton(HAB) { return Register(GUI_SPINBUTTON, MakeWrapped<MakeSpinButton, KitWrap::Spin>); }
BOOL GuiRegisterValueSet(HAB) { return Register(GUI_VALUESET, MakeWrapped<MakeValueSet, KitWrap::Vset>); }
BOOL GuiRegisterContainer(HAB) { return Register(GUI_CONTAINER, MakeWrapped<MakeContainer, KitWrap::Cnr>); }
BOOL GuiRegisterPicButton(HAB) { return Register(GUI_PICBUTTON, MakePic); }
BOOL GuiRegisterColorWheel(HAB) { return Register(GUI_COLORWHEEL, MakeWheel); }
BOOL GuiRegisterToolBar(HAB) { return Register(GUI_TOOLBAR, MakeToolBar); }
BOOL GuiRegisterGauge(HAB) { return Register(GUI_GAUGE, MakeGauge); }
BOOL GuiRegisterStatusBar(HAB) {
  return Register(GUI_STATUSBAR, MakeStatusBar) && Register(GUI_STATUSFIELD, MakeStatusField) ? TRUE : FALSE;
}

BOOL GuiRegisterKitClasses(HAB hab) {
  BOOL ok = TRUE;
  for (BOOL (*f)(HAB) : {GuiRegisterSpinButton, GuiRegisterValueSet, GuiRegisterContainer, GuiRegisterPicButton,
                         GuiRegisterColorWheel, GuiRegisterToolBar, GuiRegisterGauge, GuiRegisterStatusBar})
    ok = f(hab) && ok;
  return ok;
}

// ---- Spin buttons through their binding -----------------------------------------------------

void GuiSpinSetLimits(_WINDOW* spin, LONG lower, LONG upper) {
  if (spin) spin->Send(SPBM_SETLIMITS, static_cast<MPARAM>(static_cast<ULONG>(upper)), static_cast<MPARAM>(static_cast<ULONG>(lower)));
}
void GuiSpinSetValue(_WINDOW* spin, LONG value) {
  if (spin) spin->Send(SPBM_SETCURRENTVALUE, static_cast<MPARAM>(static_cast<ULONG>(value)), 0);
}
LONG GuiSpinValue(_WINDOW* spin) {
  LONG v = 0;
  if (spin) spin->Send(SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  return v;
}
void GuiSpinSetItems(_WINDOW* spin, const std::vector<String>& texts) {
  if (!spin) return;
  std::vector<const char*> p;
  for (const String& t : texts) p.push_back(t.c_str());
  spin->Send(SPBM_SETARRAY, reinterpret_cast<MPARAM>(p.data()), static_cast<MPARAM>(p.size()));
}
