// Frames and dialogs from templates in dialog units: the registry of templates by module
// and id, the frame widget (menu bar above its client area, children kept at their distance
// from the bottom left), modal loops that nest, and dismissing with a result.
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <map>

#include "platform/pm/Controls.h"
#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {
namespace {

struct ItemData {
  std::string cls, text, font;
  USHORT id;
  SHORT x, y, cx, cy;
  ULONG style, ctlData;
};
struct TemplateData {
  USHORT id;
  std::string cls, title, font;
  SHORT x, y, cx, cy;
  ULONG style, frameFlags;
  std::vector<ItemData> items;
};

using Key = std::pair<HMODULE, ULONG>;
struct Resources {
  std::map<Key, TemplateData> dialogs;
  std::map<Key, MENUTEMPLATE> menus;
  std::map<Key, ACCELTEMPLATE> accels;
  std::map<Key, std::string> icons;
  std::map<std::string, HMODULE> modules;
};
Resources& Res() {
  static auto* r = new Resources;
  return *r;
}
std::mutex g_resMutex;  // templates may be registered from any thread's library start-up

constexpr HMODULE kLibraryModuleBase = 0x7F000000;

// The client area: children keep their distance from its bottom left when it changes size,
// as windows with the origin at the bottom left do.
class ClientArea : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;
 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    KeepChildrenAtBottom(this, e);
  }
  // Tab goes by the template's tab stops, not Qt's focus chain.
  bool focusNextPrevChild(bool next) override { return MoveTab(next) || Routed<QWidget>::focusNextPrevChild(next); }
};

class FrameWidget : public Routed<QWidget> {
 public:
  FrameWidget() : Routed<QWidget>(nullptr) {}
  bool focusNextPrevChild(bool next) override { return MoveTab(next) || Routed<QWidget>::focusNextPrevChild(next); }
  QMenuBar* menuBar = nullptr;
  ClientArea* client = nullptr;
  void Layout() {
    int mh = (menuBar && !menuBar->isHidden()) ? menuBar->sizeHint().height() : 0;
    if (menuBar) menuBar->setGeometry(0, 0, width(), mh);
    if (client) client->setGeometry(0, mh, width(), height() - mh);
  }
 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Layout();
  }
};

}  // namespace

void FrameLayoutNow(QWidget* top) {
  if (auto* fw = dynamic_cast<FrameWidget*>(top)) fw->Layout();
}

HMODULE ModuleHandleFor(const std::string& name) {
  std::lock_guard lock(g_resMutex);
  auto& m = Res().modules;
  auto it = m.find(name);
  if (it != m.end()) return it->second;
  HMODULE h = kLibraryModuleBase + static_cast<HMODULE>(m.size()) + 1;
  m[name] = h;
  return h;
}

bool IsLibraryModule(HMODULE module) { return module == 0 || module > kLibraryModuleBase; }

bool TemplateExists(HMODULE module, ULONG id) {
  std::lock_guard lock(g_resMutex);
  return Res().dialogs.count({module, id}) != 0;
}

const MENUTEMPLATE* FindMenuTemplate(HMODULE module, ULONG id) {
  std::lock_guard lock(g_resMutex);
  auto it = Res().menus.find({module, id});
  return it == Res().menus.end() ? nullptr : &it->second;
}
const ACCELTEMPLATE* FindAccelTemplate(HMODULE module, ULONG id) {
  std::lock_guard lock(g_resMutex);
  auto it = Res().accels.find({module, id});
  return it == Res().accels.end() ? nullptr : &it->second;
}
const std::string* FindIconBytes(HMODULE module, ULONG id) {
  std::lock_guard lock(g_resMutex);
  auto it = Res().icons.find({module, id});
  return it == Res().icons.end() ? nullptr : &it->second;
}

namespace {

// The window a top-level window belongs above: its owner's, or, while a dialog of the
// program runs, that dialog. The window manager keeps a transient above its parent (and
// lets it take input beside a modal dialog); without one, a modal dialog stays above it.
QWidget* WindowBelow(const Wnd& w) {
  QWidget* self = w.widget;
  QWidget* below = nullptr;
  if (Wnd* o = Find(w.owner); o && o->widget) below = o->widget->window();
  if (!below || !below->isVisible()) below = QApplication::activeModalWidget();
  if (!below || below == self || !below->isWindow()) return nullptr;
  for (QWidget* up = below; up; up = qobject_cast<QWidget*>(up->parent()))
    if (up == self) return nullptr;
  return below;
}

}  // namespace

QMargins FrameOf(const QWidget* q) {
  if (ScreenSimulated()) {
    const Qt::WindowType type = q->windowType();
    const bool framed = !(q->windowFlags() & Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip &&
                        type != Qt::SplashScreen;
    return framed ? SimulatedFrame() : QMargins();
  }
  auto margins = [](const QWidget* t) {
    const QRect f = t->frameGeometry(), g = t->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  if (q->isVisible()) return margins(q);
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t != q && t->isVisible() && t->frameGeometry() != t->geometry()) return margins(t);
  return {};
}

void KeepAboveOwner(const Wnd& w) {
  QWidget* below = WindowBelow(w);
  if (!below) return;
  w.widget->winId();
  below->winId();
  QWindow* self = w.widget->windowHandle();
  QWindow* parent = below->windowHandle();
  if (!self || !parent) return;
  for (QWindow* up = parent; up; up = up->transientParent())
    if (up == self) return;  // never a ring of transients
  if (self->transientParent() != parent) self->setTransientParent(parent);
}

// A window moved, not sized, so that its frame lies inside the screen's free area; one larger
// than the area keeps its top left corner inside.
void KeepInsideScreen(QWidget* q) {
  const QRect room = ScreenFreeArea(q);
  if (room.isEmpty()) return;
  const QRect g = q->geometry();
  const QRect outer = g.marginsAdded(FrameOf(q));
  // One way: into the room when it fits; otherwise only its top left corner, where it was
  // put when that lies inside.
  auto shift = [](int low, int high, int roomLow, int roomHigh) {
    if (high - low <= roomHigh - roomLow) {
      if (high > roomHigh) return roomHigh - high;
      if (low < roomLow) return roomLow - low;
      return 0;
    }
    return low < roomLow || low > roomHigh ? roomLow - low : 0;
  };
  const int dx = shift(outer.left(), outer.right(), room.left(), room.right());
  const int dy = shift(outer.top(), outer.bottom(), room.top(), room.bottom());
  if (dx != 0 || dy != 0) q->setGeometry(g.translated(dx, dy));
}

// Every top-level window, a program's main window too: one placed from a template, a stored
// place or a fixed position past an edge would open partly out of reach.
void PlaceTopLevel(Wnd& w) {
  if (!w.widget || w.widget->isVisible()) return;
  KeepAboveOwner(w);
  KeepInsideScreen(w.widget);
  // The window manager tells the frame's size once the window is up: looked at again then.
  QPointer<QWidget> q = w.widget.data();
  QTimer::singleShot(100, q, [q] {
    if (q && q->isVisible()) KeepInsideScreen(q);
  });
}

void ShowTopLevel(Wnd& w) {
  if (!w.widget) return;
  const bool placed = !w.widget->isVisible();
  PlaceTopLevel(w);
  w.widget->show();
  // Where the frame is known as soon as the window shows (headless), at once.
  if (placed) KeepInsideScreen(w.widget);
  ActivateWidget(w.widget);
}

namespace {

// A push button, or a control of a registered class (a kit's picture button) that is one:
// both are pressed by BM_CLICK.
bool IsPushButton(const Wnd& w) {
  if (w.cls == WC_BUTTON) return (w.style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
  return !w.cls.empty() && w.cls[0] != '#' && FindClass(w.cls) != nullptr;
}

}  // namespace

bool PressDefaultButton(HWND window) {
  for (HWND c : ChildrenOf(window)) {
    Wnd* w = Find(c);
    if (w && IsPushButton(*w) && (w->style & BS_DEFAULT) && w->widget && w->widget->isEnabled() &&
        w->widget->isVisible()) {
      WinSendMsg(c, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

void ClickDefaultButton(HWND dlg) {
  // The focused push button wins, else the one with the default style.
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  Wnd* f = Find(focus);
  if (f && f->parent == dlg && f->cls == WC_BUTTON && (f->style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON) {
    WinSendMsg(focus, BM_CLICK, 0, 0);
    return;
  }
  PressDefaultButton(dlg);
}

HWND CreateFromTemplate(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id,
                        void* createParams, bool sendInitDlg) {
  TemplateData t;
  {
    std::lock_guard lock(g_resMutex);
    auto it = Res().dialogs.find({module, id});
    if (it == Res().dialogs.end()) return 0;
    t = it->second;
  }
  if (parent == 0) parent = HWND_DESKTOP;
  const std::string font = t.font.empty() ? "8.Helv" : t.font;
  const DialogUnit du = DialogUnitOf(font);
  auto px = [](double units) { return static_cast<LONG>(std::lround(units)); };
  const SIZEL size{px(t.cx * du.x), px(t.cy * du.y)};
  const SIZEL pos{px(t.x * du.x), px(t.y * du.y)};
  auto wp = std::make_unique<Wnd>();
  Wnd& w0 = *wp;
  w0.hwnd = NewHandle(&w0.fromBus);
  w0.kind = Kind::Frame;
  w0.dialog = true;
  w0.cls = t.cls;
  const ClassInfo* ci = t.cls.empty() ? nullptr : FindClass(t.cls);
  w0.proc = proc ? proc : (ci ? ci->proc : nullptr);
  w0.parent = parent;
  w0.owner = owner;
  w0.id = t.id;
  w0.style = t.style;
  w0.text = t.title;
  w0.font = font;
  w0.words.assign(1 + (ci ? (ci->cbWindowData + 3) / 4 : 0), 0);
  Wnd& w = AddWindow(std::move(wp));
  HWND hwnd = w.hwnd;

  QWidget* pw = ParentWidget(parent);
  QWidget* top;
  if (!pw) {
    auto* fw = new FrameWidget;
    fw->hwnd = hwnd;
    fw->roles = kRouteFrame;
    fw->client = new ClientArea(fw);
    fw->client->hwnd = hwnd;
    fw->client->roles = kRouteInput;
    fw->client->setFocusPolicy(Qt::ClickFocus);
    fw->client->setMouseTracking(true);
    fw->client->setProperty("pm_hwnd", static_cast<uint>(hwnd));
    // The frame's parts as its template names them: title bar, system menu (the close
    // button), minimize and maximize buttons; with neither title nor menu, no frame at all.
    Qt::WindowFlags fl = owner ? Qt::Dialog : Qt::Window;
    if (!(t.frameFlags & (FCF_TITLEBAR | FCF_SYSMENU))) {
      fl |= Qt::FramelessWindowHint;
    } else {
      fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (t.frameFlags & FCF_SYSMENU) fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (t.frameFlags & FCF_MINBUTTON) fl |= Qt::WindowMinimizeButtonHint;
      if (t.frameFlags & FCF_MAXBUTTON) fl |= Qt::WindowMaximizeButtonHint;
    }
    fw->setWindowFlags(fl);
    fw->setWindowTitle(QString::fromUtf8(t.title.c_str()));
    w.inner = fw->client;
    top = fw;
  } else {
    auto* cw = new ClientArea(pw);
    cw->hwnd = hwnd;
    cw->setFocusPolicy(Qt::ClickFocus);
    top = cw;
    w.inner = cw;
  }
  w.widget = top;
  top->setProperty("pm_hwnd", static_cast<uint>(hwnd));
  top->setFont(FontFromName(font));
  if (!pw) {
    // Menu of the same id, then accelerators and icon of the same id.
    if (FindMenuTemplate(module, id)) {
      w.menu = CreateMenuBar(hwnd, module, id);
      if (auto* fw = dynamic_cast<FrameWidget*>(top); fw && Find(w.menu))
        fw->menuBar = qobject_cast<QMenuBar*>(Find(w.menu)->widget.data());
    }
    if (FindAccelTemplate(module, id)) w.accel = WinLoadAccelTable(0, module, id);
    if (const std::string* icon = FindIconBytes(module, id)) {
      QPixmap pm;
      if (pm.loadFromData(reinterpret_cast<const uchar*>(icon->data()), static_cast<uint>(icon->size()))) top->setWindowIcon(QIcon(pm));
    }
  }
  top->resize(size.cx, size.cy);
  if (auto* fw = dynamic_cast<FrameWidget*>(top)) fw->Layout();
  PlaceFromBottom(top, parent, ToQt(parent, pos.cx, pos.cy, size.cx, size.cy));
  if (auto* fw = dynamic_cast<FrameWidget*>(top)) {
    fw->Layout();
    // Without a sizing border the user cannot change the size; the program still can.
    if (!(t.frameFlags & FCF_SIZEBORDER)) fw->setFixedSize(size.cx, size.cy);
  }
  ApplyPresentation(w);

  // Controls, in template order (which is also the tab order).
  for (const ItemData& it : t.items) {
    // The edges are rounded, not the sizes, so that neighbours meet as the template means.
    const SIZEL ip{px(it.x * du.x), px(it.y * du.y)};
    const SIZEL is{px((it.x + it.cx) * du.x) - ip.cx, px((it.y + it.cy) * du.y) - ip.cy};
    ULONG style = it.style;
    if (!(style & WS_HIDE)) style |= WS_VISIBLE;
    style &= ~WS_HIDE;
    ULONG data = it.ctlData;
    CreateWindowOf(hwnd, it.cls, it.text, style, ip.cx, ip.cy, is.cx, is.cy, hwnd, it.id,
                   data ? &data : nullptr, it.font.empty() ? nullptr : it.font.c_str());
  }
  if (Wnd* again = Find(hwnd)) {
    if (t.style & WS_DISABLED) again->widget->setEnabled(false);
    if (pw && !(t.style & WS_HIDE)) again->widget->show();
  }
  if (sendInitDlg && Find(hwnd)) {
    // The focus starts at the first tab stop (or, without one, the first control that
    // takes the focus).
    HWND first = FirstTabStop(hwnd);
    for (HWND c : first ? std::vector<HWND>{} : ChildrenOf(hwnd)) {
      Wnd* cw = Find(c);
      if (cw && cw->widget && (cw->widget->focusPolicy() & Qt::TabFocus) && cw->widget->isEnabled()) {
        first = c;
        break;
      }
    }
    if (Dispatch(hwnd, WM_INITDLG, first, reinterpret_cast<MPARAM>(createParams)) == 0 && first) WinSetFocus(HWND_DESKTOP, first);
  }
  return Find(hwnd) ? hwnd : 0;
}

}  // namespace pm::detail

using namespace pm::detail;

std::vector<pmtest::TemplateEntry> pmtest::DialogTemplates() {
  std::lock_guard lock(g_resMutex);
  std::vector<TemplateEntry> out;
  for (const auto& [key, t] : Res().dialogs) {
    TemplateEntry e;
    e.module = key.first;
    e.id = key.second;
    e.title = t.title;
    for (const auto& [name, h] : Res().modules)
      if (h == key.first) e.moduleName = name;
    out.push_back(e);
  }
  return out;
}

HMODULE WinModuleHandle(const char* libraryName) {
  if (!libraryName || !*libraryName) return 0;
  return ModuleHandleFor(libraryName);
}

void WinRegisterDlgTemplate(HMODULE module, const DLGTEMPLATE& t) {
  TemplateData d;
  d.id = t.id;
  d.cls = t.cls ? t.cls : "";
  d.title = t.title ? t.title : "";
  d.font = t.font ? t.font : "";
  d.x = t.x, d.y = t.y, d.cx = t.cx, d.cy = t.cy;
  d.style = t.style;
  d.frameFlags = t.frameFlags;
  for (const DLGITEM& i : t.items)
    d.items.push_back(ItemData{i.cls ? i.cls : "", i.text ? i.text : "", i.font ? i.font : "", i.id,
                               i.x, i.y, i.cx, i.cy, i.style, i.ctlData});
  std::lock_guard lock(g_resMutex);
  Res().dialogs[{module, t.id}] = std::move(d);
}

void WinRegisterMenuTemplate(HMODULE module, const MENUTEMPLATE& t) {
  std::lock_guard lock(g_resMutex);
  Res().menus[{module, t.id}] = t;
}

void WinRegisterAccelTemplate(HMODULE module, const ACCELTEMPLATE& t) {
  std::lock_guard lock(g_resMutex);
  Res().accels[{module, t.id}] = t;
}

void WinRegisterIcon(HMODULE module, ULONG id, const std::string& bytes) {
  std::lock_guard lock(g_resMutex);
  Res().icons[{module, id}] = bytes;
}

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, void* createParams) {
  PM_GUI({ return CreateFromTemplate(parent, owner, proc, module, id, createParams, true); });
}

HWND WinLoadFrame(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, void* createParams) {
  PM_GUI({
    HWND h = CreateFromTemplate(parent, owner, proc, module, id, createParams, true);
    if (Wnd* w = Find(h)) w->dialog = false;
    return h;
  });
}

ULONG WinProcessDlg(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return ULONG(DID_ERROR);
    if (w->dismissed) {
      w->dismissed = false;
      return w->result;
    }
    if (QuitRequested()) return ULONG(0);
    QWidget* q = w->widget;
    bool modal = w->owner != 0 && w->parent == HWND_DESKTOP;
    if (modal && q) {
      // The owner waits while its dialog runs, as the system disables it.
      bool vis = q->isVisible();
      if (vis) q->hide();
      q->setWindowModality(Qt::ApplicationModal);
    }
    if (q && w->parent == HWND_DESKTOP) ShowTopLevel(*w);
    else if (q) q->show();
    QEventLoop loop;
    w->loopStack.push_back(&loop);
    ++w->loops;
    NotifyModalLoopStarted(hwnd);
    const int passingUp = std::exchange(g_keyPassingUp, 0);
    loop.exec();
    g_keyPassingUp = passingUp;
    w = Find(hwnd);
    if (!w) return ULONG(0);
    std::erase(w->loopStack, &loop);
    --w->loops;
    w->dismissed = false;
    if (modal && w->widget && w->loops == 0) {
      bool vis = w->widget->isVisible();
      if (vis) w->widget->hide();
      w->widget->setWindowModality(Qt::NonModal);
      if (vis) w->widget->show();
    }
    return w->result;
  });
}

BOOL WinDismissDlg(HWND hwnd, ULONG result) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return FALSE;
    w->result = result;
    w->dismissed = true;
    if (w->widget) w->widget->hide();
    if (!w->loopStack.empty()) w->loopStack.back()->exit(0);
    return TRUE;
  });
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, void* createParams) {
  HWND h = WinLoadDlg(parent, owner, proc, module, id, createParams);
  if (!h) return DID_ERROR;
  ULONG r = WinProcessDlg(h);
  WinDestroyWindow(h);
  return r;
}
