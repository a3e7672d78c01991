// Making windows of a class, the routing of Qt events into messages through the window's
// procedure, keys both ways, fonts named "size.face" and presentation parameters.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <cstring>

#include "platform/pm/Controls.h"
#include "platform/pm/Internal.h"
#include "platform/pm/RichInternal.h"

namespace pm::detail {

void PushPaint(HWND hwnd, QWidget* w, const QRegion& region);  // Gpi.cpp
void PopPaint();

namespace {

thread_local QWidget* t_passthrough = nullptr;
thread_local QEvent* t_synthetic = nullptr;  // the key of a message being delivered to a widget

struct Pending {
  HWND hwnd;
  ULONG msg;
  QEvent* e;
  const std::function<bool(QEvent*)>* base;
  bool ran = false;
  bool result = false;
};
thread_local std::vector<Pending*> t_pending;

MRESULT DeliverWithPending(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, QEvent* e,
                           const std::function<bool(QEvent*)>& base, bool* ran) {
  Pending p{hwnd, msg, e, &base};
  t_pending.push_back(&p);
  MRESULT r = Dispatch(hwnd, msg, mp1, mp2);
  std::erase(t_pending, &p);
  *ran = p.ran;
  return r;
}

struct VkMap {
  USHORT vk;
  int key;
};
constexpr VkMap kVk[] = {
    {VK_BACKSPACE, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},        {VK_BACKTAB, Qt::Key_Backtab},
    {VK_NEWLINE, Qt::Key_Return},      {VK_ENTER, Qt::Key_Enter},    {VK_SHIFT, Qt::Key_Shift},
    {VK_CTRL, Qt::Key_Control},        {VK_ALT, Qt::Key_Alt},        {VK_ESC, Qt::Key_Escape},
    {VK_SPACE, Qt::Key_Space},         {VK_PAGEUP, Qt::Key_PageUp},  {VK_PAGEDOWN, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},             {VK_HOME, Qt::Key_Home},      {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},               {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},
    {VK_INSERT, Qt::Key_Insert},       {VK_DELETE, Qt::Key_Delete},  {VK_F1, Qt::Key_F1},
    {VK_F2, Qt::Key_F2},               {VK_F3, Qt::Key_F3},          {VK_F4, Qt::Key_F4},
    {VK_F5, Qt::Key_F5},               {VK_F6, Qt::Key_F6},          {VK_F7, Qt::Key_F7},
    {VK_F8, Qt::Key_F8},               {VK_F9, Qt::Key_F9},          {VK_F10, Qt::Key_F10},
    {VK_F11, Qt::Key_F11},             {VK_F12, Qt::Key_F12},
};

MPARAM PointParam(QWidget* self, const QPointF& pos) {
  int x = static_cast<int>(pos.x());
  int y = self->height() - 1 - static_cast<int>(pos.y());
  return MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(x)), static_cast<USHORT>(static_cast<SHORT>(y)));
}

USHORT KcFromModifiers(Qt::KeyboardModifiers m) {
  USHORT fs = 0;
  if (m & Qt::ShiftModifier) fs |= KC_SHIFT;
  if (m & Qt::ControlModifier) fs |= KC_CTRL;
  if (m & Qt::AltModifier) fs |= KC_ALT;
  return fs;
}

std::vector<std::unique_ptr<Control>>& Graveyard() {
  static auto* g = new std::vector<std::unique_ptr<Control>>;
  return *g;
}

}  // namespace

void DeferDelete(std::unique_ptr<Control> c, QWidget* widget) {
  // The widget's own signals may still reach the control while the widget ends.
  if (widget) {
    Control* raw = c.release();
    QObject::connect(widget, &QObject::destroyed, [raw] { delete raw; });
    return;
  }
  Graveyard().push_back(std::move(c));
  QTimer::singleShot(0, [] { Graveyard().clear(); });
}

void KeyToMessage(const QKeyEvent* k, MPARAM* mp1, MPARAM* mp2) {
  USHORT fs = KcFromModifiers(k->modifiers());
  if (k->type() == QEvent::KeyRelease) fs |= KC_KEYUP;
  if (k->isAutoRepeat()) fs |= KC_PREVDOWN;
  USHORT vk = 0;
  for (const auto& m : kVk)
    if (m.key == k->key()) vk = m.vk;
  USHORT ch = 0;
  if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
    // With Ctrl or Alt Qt gives no printable text; the system gives the letter itself.
    bool upper = (k->modifiers() & Qt::ShiftModifier) != 0;
    ch = static_cast<USHORT>((upper ? 'A' : 'a') + (k->key() - Qt::Key_A));
    if (!k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      ch = k->text().at(0).unicode();
  } else if (!k->text().isEmpty() && k->text().at(0).unicode() >= 0x20) {
    ch = k->text().at(0).unicode();
  } else if (k->key() >= 0x20 && k->key() < 0x7F) {
    ch = static_cast<USHORT>(k->key());
  }
  if (vk) fs |= KC_VIRTUALKEY;
  if (ch) fs |= KC_CHAR;
  if (vk == VK_SPACE) ch = ' ';
  *mp1 = MAKELONG(fs, static_cast<USHORT>(1 | (k->nativeScanCode() & 0xFF) << 8));
  *mp2 = MAKELONG(ch, vk);
}

QKeyEvent* MessageToKey(MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  Qt::KeyboardModifiers mods;
  if (fs & KC_SHIFT) mods |= Qt::ShiftModifier;
  if (fs & KC_CTRL) mods |= Qt::ControlModifier;
  if (fs & KC_ALT) mods |= Qt::AltModifier;
  int key = 0;
  QString text;
  if (fs & KC_VIRTUALKEY)
    for (const auto& m : kVk)
      if (m.vk == vk) key = m.key;
  if (!key && (fs & KC_CHAR) && ch) {
    QChar c(ch);
    key = c.toUpper().unicode();
    if (!(fs & (KC_CTRL | KC_ALT))) text = QString(c);
  }
  if (key == Qt::Key_Tab && (fs & KC_SHIFT)) key = Qt::Key_Backtab;
  if (key == Qt::Key_Space) text = " ";
  if (key == Qt::Key_Return || key == Qt::Key_Enter) text = "\r";
  return new QKeyEvent((fs & KC_KEYUP) ? QEvent::KeyRelease : QEvent::KeyPress, key, mods, text);
}

bool DeliverSyntheticKey(Wnd& w, MPARAM mp1, MPARAM mp2) {
  QWidget* target = nullptr;
  if (w.control) target = w.control->FocusWidget(w);
  else if (w.parent == HWND_DESKTOP || w.parent == 0) {
    // A key sent to a dialog acts where its focus is (a posted Tab moves the focus on).
    QWidget* f = FocusWidgetNow();
    if (f && w.widget && w.widget->isAncestorOf(f)) target = f;
    else target = w.inner ? w.inner.data() : w.widget.data();
  } else {
    target = w.inner ? w.inner.data() : w.widget.data();
  }
  if (!target) return false;
  std::unique_ptr<QKeyEvent> k(MessageToKey(mp1, mp2));
  QWidget* saved = t_passthrough;
  t_passthrough = target;
  // Tab moves the focus as the window's own tab stops say.
  if (k->type() == QEvent::KeyPress && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
    t_passthrough = saved;
    QWidget* f = FocusWidgetNow();
    if (!f || !target->window()->isAncestorOf(f)) return false;
    return MoveTab(k->key() == Qt::Key_Tab);
  }
  k->setAccepted(true);
  QEvent* outer = t_synthetic;
  t_synthetic = k.get();
  QCoreApplication::sendEvent(target, k.get());
  t_synthetic = outer;
  t_passthrough = saved;
  return k->isAccepted();
}

bool RunDefaultOfPending(HWND hwnd, ULONG msg, bool* handled) {
  for (auto it = t_pending.rbegin(); it != t_pending.rend(); ++it) {
    Pending* p = *it;
    if (p->hwnd == hwnd && p->msg == msg && !p->ran) {
      p->ran = true;
      p->e->setAccepted(true);
      p->result = (*p->base)(p->e);
      if (handled) *handled = p->e->isAccepted();
      return true;
    }
  }
  return false;
}

bool Route(HWND hwnd, QWidget* self, QEvent* e, const std::function<bool(QEvent*)>& base, int roles) {
  if (!hwnd || t_passthrough == self || !OnGuiThread()) return base(e);
  Wnd* w = Find(hwnd);
  if (!w || w->destroying) return base(e);
  bool ran = false;
  const bool input = (roles & kRouteInput) != 0, frame = (roles & kRouteFrame) != 0;
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      if (!input) return base(e);
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_unknown || k->key() == 0) return base(e);
      // A key delivered for a message that the target leaves goes up Qt's parents: it
      // was a message already and is not one again.
      if (e == t_synthetic) return base(e);
      MPARAM mp1, mp2;
      KeyToMessage(k, &mp1, &mp2);
      if (e->type() == QEvent::KeyPress) {
        QMSG q{hwnd, WM_CHAR, mp1, mp2};
        WinSendMsg(hwnd, WM_TRANSLATEACCEL, reinterpret_cast<MPARAM>(&q), 0);
        if (q.msg != WM_CHAR) {
          Dispatch(q.hwnd, q.msg, q.mp1, q.mp2);
          e->accept();
          return true;
        }
      }
      DeliverWithPending(hwnd, WM_CHAR, mp1, mp2, e, base, &ran);
      // We pass keys on ourselves (the default procedure hands them to the owner).
      e->accept();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      if (!input) return base(e);
      auto* m = static_cast<QMouseEvent*>(e);
      bool two = m->button() == Qt::RightButton;
      if (m->button() != Qt::LeftButton && !two) return base(e);
      ULONG msg = e->type() == QEvent::MouseButtonPress ? (two ? WM_BUTTON2DOWN : WM_BUTTON1DOWN)
                  : e->type() == QEvent::MouseButtonRelease ? (two ? WM_BUTTON2UP : WM_BUTTON1UP)
                                                            : (two ? WM_BUTTON2DBLCLK : WM_BUTTON1DBLCLK);
      MPARAM pt = PointParam(self, m->position());
      MPARAM fl = MPFROM2SHORT(0, KcFromModifiers(m->modifiers()));
      DeliverWithPending(hwnd, msg, pt, fl, e, base, &ran);
      if (e->type() == QEvent::MouseButtonRelease && Find(hwnd))
        Dispatch(hwnd, two ? WM_BUTTON2CLICK : WM_BUTTON1CLICK, pt, fl);
      e->accept();
      return true;
    }
    case QEvent::MouseMove: {
      if (!input) return base(e);
      auto* m = static_cast<QMouseEvent*>(e);
      PointerMoveBegin();
      DeliverWithPending(hwnd, WM_MOUSEMOVE, PointParam(self, m->position()), MPFROM2SHORT(0, KcFromModifiers(m->modifiers())), e, base, &ran);
      PointerMoveEnd(self);
      return true;
    }
    case QEvent::Paint:
      if (!input) return base(e);
      PushPaint(hwnd, self, static_cast<QPaintEvent*>(e)->region());
      DeliverWithPending(hwnd, WM_PAINT, 0, 0, e, base, &ran);
      PopPaint();
      return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      if (!input) return base(e);
      // A combination box's list dropping down or closing moves Qt's focus to the list and
      // back; the box keeps the focus all along, its list being part of it, so its window
      // hears of no change (re-entering it would redo what entering it does).
      if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason && qobject_cast<QComboBox*>(self))
        return base(e);
      bool in = e->type() == QEvent::FocusIn;
      // The other window of the change: Qt moves its focus before it tells the old widget,
      // so losing names the new focus, and gaining names the one that lost it last.
      static HWND lastLost = 0;
      HWND other = 0;
      if (in) {
        other = lastLost;
      } else {
        other = HandleOf(QApplication::focusWidget());
        lastLost = hwnd;
      }
      if (other == hwnd) other = 0;
      DeliverWithPending(hwnd, WM_FOCUSCHANGE, other, MPFROM2SHORT(in ? 1 : 0, 0), e, base, &ran);
      if (!ran) base(e);  // Qt's own focus bookkeeping must always run
      return true;
    }
    case QEvent::ContextMenu:
      if (!input) return base(e);
      DeliverWithPending(hwnd, WM_CONTEXTMENU, 0, 0, e, base, &ran);
      return true;
    case QEvent::Close:
      if (!frame) return base(e);
      e->ignore();  // the window ends only by WinDestroyWindow: its procedure decides
      Dispatch(hwnd, WM_CLOSE, 0, 0);
      return true;
    case QEvent::Resize:
    case QEvent::Move: {
      if (!frame) return base(e);
      bool r = base(e);
      SWP swp;
      if (WinQueryWindowPos(hwnd, &swp)) {
        swp.fl = e->type() == QEvent::Resize ? SWP_SIZE : SWP_MOVE;
        MPARAM old = 0;
        if (e->type() == QEvent::Resize) {
          auto* rs = static_cast<QResizeEvent*>(e);
          old = MPFROM2SHORT(rs->oldSize().width() < 0 ? 0 : rs->oldSize().width(), rs->oldSize().height() < 0 ? 0 : rs->oldSize().height());
        }
        Dispatch(hwnd, WM_WINDOWPOSCHANGED, reinterpret_cast<MPARAM>(&swp), old);
      }
      return r;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      if (!frame) return base(e);
      bool r = base(e);
      Dispatch(hwnd, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? 1 : 0, hwnd);
      return r;
    }
    case QEvent::Show:
    case QEvent::Hide: {
      if (!frame) return base(e);
      // An owned window stands above its owner and takes the user's input while the owner
      // runs modal: the window system learns of the owner before the window is first mapped.
      if (e->type() == QEvent::Show && self->isWindow() && w->widget == self && w->owner && w->owner != HWND_DESKTOP)
        KeepAboveOwner(*w);
      bool r = base(e);
      Dispatch(hwnd, WM_SHOW, e->type() == QEvent::Show ? 1 : 0, 0);
      return r;
    }
    default:
      return base(e);
  }
}

// ---- Fonts and colours -----------------------------------------------------------------

namespace {
// Tests put every proportional face (and size) of the windows under another one, to see
// that templates keep their proportions in any face.
std::string g_faceOverride;
int g_pointsOverride = 0;

// An installed face that really is fixed-pitch: the fixed system font when it is, else the
// first face of the font database that is.
QString FixedFamily() {
  static const QString family = [] {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(f).fixedPitch()) return QFontInfo(f).family();
    for (const char* known : {"DejaVu Sans Mono", "Liberation Mono", "Nimbus Mono PS", "Noto Mono", "Courier New"}) {
      const QString k = QString::fromLatin1(known);
      if (QFontDatabase::hasFamily(k) && QFontDatabase::isFixedPitch(k) && QFontInfo(QFont(k)).fixedPitch()) return k;
    }
    for (const QString& fam : QFontDatabase::families())
      if (QFontDatabase::isFixedPitch(fam) && QFontInfo(QFont(fam)).fixedPitch()) return fam;
    return QFontInfo(f).family();
  }();
  return family;
}
}  // namespace

void SetFaceOverride(const std::string& family, int points) {
  g_faceOverride = family;
  g_pointsOverride = points;
}

QFont FontFromName(const std::string& name) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (!g_faceOverride.empty()) f = QFont(QString::fromUtf8(g_faceOverride.c_str()));
  if (name.empty()) {
    if (g_pointsOverride > 0) f.setPointSize(g_pointsOverride);
    return f;
  }
  auto dot = name.find('.');
  int size = 0;
  std::string face = name;
  if (dot != std::string::npos) {
    size = std::atoi(name.substr(0, dot).c_str());
    face = name.substr(dot + 1);
  }
  QString q = QString::fromUtf8(face.c_str());
  // The system's faces map to the desktop's: a face that really is fixed-pitch for the
  // fixed ones, the sans-serif face for the others; the text form stays as stored.
  bool mono = q.startsWith("Courier", Qt::CaseInsensitive) || q.startsWith("System VIO", Qt::CaseInsensitive) ||
              q.startsWith("System Monospaced", Qt::CaseInsensitive) || q.contains("Mono", Qt::CaseInsensitive);
  if (mono) {
    f = QFont(FixedFamily());
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
  } else {
    // A face installed under that very name (one chosen in the font dialog) is used as it is.
    if (g_faceOverride.empty() && QFontDatabase::families().contains(q)) f = QFont(q);
    if (g_pointsOverride > 0) size = g_pointsOverride;
  }
  if (size > 0) f.setPointSize(size);
  if (q.contains("Bold", Qt::CaseInsensitive)) f.setBold(true);
  if (q.contains("Italic", Qt::CaseInsensitive)) f.setItalic(true);
  return f;
}

DialogUnit DialogUnitOf(const std::string& font) {
  // The average width of the 52 letters, not Qt's whole-pixel average character width: a
  // template keeps its proportions in any face and size.
  QFontMetricsF fm(FontFromName(font.empty() ? "8.Helv" : font));
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  DialogUnit u;
  u.x = fm.horizontalAdvance(letters) / 52.0 / 4.0;
  u.y = fm.height() / 8.0;
  return u;
}


std::string InheritedFont(HWND hwnd) {
  for (Wnd* w = Find(hwnd); w; w = Find(w->parent)) {
    if (!w->font.empty()) return w->font;
    if (w->parent == HWND_DESKTOP) break;
  }
  return "8.Helv";
}

QColor ColourFromRgb(ULONG rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void ApplyPresentation(Wnd& w) {
  if (!w.widget) return;
  if (!w.font.empty()) w.widget->setFont(FontFromName(w.font));
  QPalette pal = w.widget->palette();
  bool any = false;
  if (auto it = w.colours.find(PP_FOREGROUNDCOLOR); it != w.colours.end()) {
    QColor c = ColourFromRgb(it->second);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    any = true;
  }
  if (auto it = w.colours.find(PP_BACKGROUNDCOLOR); it != w.colours.end()) {
    QColor c = ColourFromRgb(it->second);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    w.widget->setAutoFillBackground(true);
    any = true;
  }
  if (any) {
    w.widget->setPalette(pal);
    if (w.inner && w.inner != w.widget) w.inner->setPalette(pal);
  }
}

QString WithoutMnemonic(const QString& shown) {
  QString plain;
  for (int i = 0; i < shown.size(); ++i) {
    if (shown[i] == u'&' && i + 1 < shown.size()) ++i;  // "&x" shows x, "&&" shows "&"
    plain += shown[i];
  }
  return plain;
}

std::string QtText(const std::string& t) {
  std::string out;
  out.reserve(t.size());
  for (char c : t) {
    if (c == '&') out += "&&";
    else if (c == '~') out += '&';
    else out += c;
  }
  return out;
}

HWND TopLevel(HWND hwnd) {
  Wnd* w = Find(hwnd);
  while (w && w->parent != HWND_DESKTOP && w->parent != 0) {
    Wnd* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : 0;
}

// ---- Making windows --------------------------------------------------------------------

void KeepChildrenAtBottom(QWidget* self, const QResizeEvent* e) {
  // A window placed through the window system keeps the distance it was last given (it may
  // have been placed again at the new size already); any other child moves with the edge,
  // when the old size is known (a window sized while hidden hears of it only when shown).
  const int dh = e && e->oldSize().isValid() ? e->size().height() - e->oldSize().height() : 0;
  for (QObject* o : self->children())
    if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) {
      const QVariant bottom = c->property("pm_bottom");
      if (bottom.isValid()) c->move(c->x(), self->height() - bottom.toInt() - c->height());
      else if (dh) c->move(c->x(), c->y() + dh);
    }
}

namespace {
// A window of a class of the program's own (WinCreateWindow): its children keep their
// distance from its bottom left, and Tab goes by its children's tab stops.
class PlainWidget : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;
 protected:
  void resizeEvent(QResizeEvent* e) override {
    Routed<QWidget>::resizeEvent(e);
    KeepChildrenAtBottom(this, e);
  }
  bool focusNextPrevChild(bool next) override { return MoveTab(next) || Routed<QWidget>::focusNextPrevChild(next); }
};

MRESULT ControlClassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Wnd* w = Find(h);
  if (!w || !w->control) return WinDefWindowProc(h, msg, mp1, mp2);
  bool handled = false;
  MRESULT r = w->control->Proc(*w, msg, mp1, mp2, &handled);
  return handled ? r : WinDefWindowProc(h, msg, mp1, mp2);
}
}  // namespace


void RegisterControlClasses() {
  RegisterClassInfo({WC_BUTTON, ControlClassProc, 0, 0, MakeButton});
  RegisterClassInfo({WC_STATIC, ControlClassProc, 0, 0, MakeStatic});
  RegisterClassInfo({WC_ENTRYFIELD, ControlClassProc, 0, 0, MakeEntry});
  RegisterClassInfo({WC_MLE, ControlClassProc, 0, 0, MakeMle});
  RegisterClassInfo({WC_LISTBOX, ControlClassProc, 0, 0, MakeListBox});
  RegisterClassInfo({WC_COMBOBOX, ControlClassProc, 0, 0, MakeComboBox});
  RegisterClassInfo({WC_SCROLLBAR, ControlClassProc, 0, 0, MakeScrollBar});
  RegisterRichClasses();  // container, notebook, spin button, slider, value set
}

HWND CreateWindowOf(HWND parent, const std::string& cls, const std::string& text, ULONG style,
                    LONG x, LONG y, LONG cx, LONG cy, HWND owner, ULONG id, void* ctlData,
                    const char* font) {
  if (parent == 0) parent = HWND_DESKTOP;
  if (parent != HWND_DESKTOP && parent != HWND_OBJECT && !Find(parent)) return 0;
  const ClassInfo* ci = FindClass(cls);
  if (!ci) return 0;
  auto wp = std::make_unique<Wnd>();
  Wnd& w0 = *wp;
  w0.hwnd = NewHandle(&w0.fromBus);
  w0.cls = cls;
  w0.proc = ci->proc;
  w0.parent = parent == HWND_OBJECT ? HWND_DESKTOP : parent;
  w0.owner = owner;
  w0.id = static_cast<USHORT>(id);
  w0.style = style;
  w0.text = text;
  w0.words.assign(1 + (ci->cbWindowData + 3) / 4, 0);
  if (font) w0.font = font;
  w0.kind = ci->make ? Kind::Control : Kind::Plain;
  Wnd& w = AddWindow(std::move(wp));
  HWND hwnd = w.hwnd;
  QWidget* pw = ParentWidget(w.parent);
  if (ci->make) {
    Made m = ci->make(w, pw);
    w.widget = m.widget;
    w.inner = m.widget;
    w.control = std::move(m.control);
  } else {
    auto* pl = new PlainWidget(pw);
    pl->hwnd = hwnd;
    pl->setMouseTracking(true);
    pl->setFocusPolicy(Qt::ClickFocus);
    w.widget = pl;
    w.inner = pl;
    if (!pw) pl->setWindowTitle(QString::fromUtf8(text.c_str()));
  }
  w.widget->setProperty("pm_hwnd", static_cast<uint>(hwnd));
  PlaceFromBottom(w.widget, w.parent, ToQt(w.parent, x, y, cx, cy));
  ApplyPresentation(w);
  if (w.control && !text.empty()) w.control->SetText(w, text);
  if (style & WS_DISABLED) w.widget->setEnabled(false);
  if (parent == HWND_OBJECT) w.widget->hide();
  else if (style & WS_VISIBLE) w.widget->show();
  else w.widget->hide();
  // WM_CREATE answered TRUE refuses the window.
  if (Dispatch(hwnd, WM_CREATE, reinterpret_cast<MPARAM>(ctlData), 0)) {
    WinDestroyWindow(hwnd);
    return 0;
  }
  return hwnd;
}

}  // namespace pm::detail

using namespace pm::detail;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void* value) {
  if (!value) return FALSE;
  std::string font;
  ULONG colour = 0;
  if (id == PP_FONTNAMESIZE) font.assign(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
  else if (size >= 4) std::memcpy(&colour, value, 4);
  else return FALSE;
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return FALSE;
    if (id == PP_FONTNAMESIZE) w->font = font;
    else w->colours[id] = colour & 0xFFFFFF;
    ApplyPresentation(*w);
    if (w->control) w->control->Invalidate(*w);
    Dispatch(hwnd, WM_PRESPARAMCHANGED, id, 0);
    return TRUE;
  });
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* found, ULONG size, void* value,
                        ULONG options) {
  PM_GUI({
    for (Wnd* w = Find(hwnd); w; w = (options & QPF_NOINHERIT) ? nullptr : Find(w->parent)) {
      for (ULONG id : {id1, id2}) {
        if (!id) continue;
        if (id == PP_FONTNAMESIZE && !w->font.empty()) {
          if (found) *found = id;
          ULONG n = std::min<ULONG>(size, static_cast<ULONG>(w->font.size() + 1));
          if (n) {
            std::memcpy(value, w->font.c_str(), n);
            static_cast<char*>(value)[n - 1] = '\0';
          }
          return n;
        }
        if (auto it = w->colours.find(id); it != w->colours.end() && size >= 4) {
          if (found) *found = id;
          std::memcpy(value, &it->second, 4);
          return ULONG(4);
        }
      }
      if (w->parent == HWND_DESKTOP) break;
    }
    return ULONG(0);
  });
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return FALSE;
    if (id == PP_FONTNAMESIZE) w->font.clear();
    else w->colours.erase(id);
    if (w->widget) {
      w->widget->setPalette(QPalette());
      if (id == PP_FONTNAMESIZE) w->widget->setFont(QFont());
    }
    ApplyPresentation(*w);
    Dispatch(hwnd, WM_PRESPARAMCHANGED, id, 0);
    return TRUE;
  });
}

SIZEL WinDialogUnitsToPixels(const char* font, LONG cxUnits, LONG cyUnits) {
  PM_GUI({
    const DialogUnit u = DialogUnitOf(font ? font : "8.Helv");
    SIZEL s;
    s.cx = std::lround(cxUnits * u.x);
    s.cy = std::lround(cyUnits * u.y);
    return s;
  });
}
