// Windows, classes and messages: the table of windows by handle, the GUI-thread executor,
// sending and posting (to other programs through the message bus), window words, texts,
// positions with the origin at the bottom left, visibility, focus and the default
// procedures.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/pm/Controls.h"
#include "platform/pm/Internal.h"
#include "platform/pm/BusLink.h"
#include "platform/pm/pmtrack.h"

// Qt is not built for ThreadSanitizer, so it cannot see that a message handed to the window
// thread orders what the sender wrote before it: the sender marks the hand-over released and
// the receiver acquired (the QD_TSAN build; nothing elsewhere).
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void*);
extern "C" void __tsan_release(void*);
#define QD_TSAN_ACQ(p) __tsan_acquire(p)
#define QD_TSAN_REL(p) __tsan_release(p)
#else
#define QD_TSAN_ACQ(p)
#define QD_TSAN_REL(p)
#endif

namespace pm::detail {
namespace {

// Posted messages ride on Qt's event queue of the GUI thread, which keeps their order.
constexpr QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::User + 101);
constexpr QEvent::Type kDrainBus = static_cast<QEvent::Type>(QEvent::User + 102);

struct PostedMessage : QEvent {
  PostedMessage(HWND h, ULONG m, MPARAM a, MPARAM b) : QEvent(kPostedMessage), hwnd(h), msg(m), mp1(a), mp2(b) {}
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
};

class Executor : public QObject {
 public:
  void customEvent(QEvent* e) override {
    QD_TSAN_ACQ(e);
    if (e->type() == kPostedMessage) {
      auto* p = static_cast<PostedMessage*>(e);
      if (p->msg == WM_QUIT) {
        QuitAll();
        return;
      }
      if (Find(p->hwnd)) Dispatch(p->hwnd, p->msg, p->mp1, p->mp2);
    } else if (e->type() == kDrainBus) {
      bus::Drain();
    }
  }
};

Executor* g_exec = nullptr;
std::atomic<bool> g_quit{false};

struct Registry {
  std::unordered_map<HWND, std::unique_ptr<Wnd>> windows;
  std::vector<HWND> order;  // creation order, for children and z-order queries
  std::map<std::string, ClassInfo> classes;
  HWND nextLocal = 0x00010000;
};
Registry& Reg() {
  // Kept to the end of the process: windows may still be asked for while statics end.
  static auto* r = new Registry;
  return *r;
}

// The handles of this program's windows, readable from any thread: a message posted from a
// worker learns whether its window is local without a trip to the window thread.
// Each window also gets a serial never given again in this process: a handle number comes
// back for a later window once its block is taken again, a serial does not.
struct LocalHandles {
  std::mutex m;
  std::unordered_map<HWND, std::uint64_t> serials;
  std::uint64_t last = 0;
};
LocalHandles& Locals() {
  static auto* l = new LocalHandles;
  return *l;
}
bool IsLocalWindow(HWND hwnd) {
  LocalHandles& l = Locals();
  std::lock_guard lock(l.m);
  return l.serials.count(hwnd) != 0;
}

}  // namespace

void QuitAll();

bool OnGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void EnsureApplication() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "quondar";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  if (!g_exec && OnGuiThread()) g_exec = new Executor;
}

void RunOnGui(const std::function<void()>& fn) {
  if (OnGuiThread()) {
    fn();
    return;
  }
  if (!g_exec) return;  // no window system yet: nothing to carry the call to
  auto call = [&fn] { QD_TSAN_ACQ((void*)&fn); fn(); QD_TSAN_REL((void*)&fn); };
  QD_TSAN_REL((void*)&fn);
  QMetaObject::invokeMethod(g_exec, call, Qt::BlockingQueuedConnection);
  QD_TSAN_ACQ((void*)&fn);
}

void PostToGui(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (g_exec) {
    auto* ev = new PostedMessage(hwnd, msg, mp1, mp2);
    QD_TSAN_REL(ev);
    QCoreApplication::postEvent(g_exec, ev);
  }
}

void WakeForBus() {
  if (g_exec) QCoreApplication::postEvent(g_exec, new QEvent(kDrainBus));
}

bool QuitRequested() { return g_quit.load(); }
void ClearQuit() { g_quit = false; }

void QuitAll() {
  g_quit = true;
  for (auto& [h, w] : Reg().windows)
    for (auto* loop : w->loopStack) loop->exit(0);
  for (auto* loop : g_mainLoops) loop->exit(0);
}

Wnd* Find(HWND hwnd) {
  auto& r = Reg();
  auto it = r.windows.find(hwnd);
  return it == r.windows.end() ? nullptr : it->second.get();
}

HWND HandleOf(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QVariant v = w->property("pm_hwnd");
    if (v.isValid()) return static_cast<HWND>(v.toUInt());
  }
  return 0;
}

// One place decides where handles come from: the bus makes them unique across programs.
HWND NewHandle(bool* fromBus) {
  *fromBus = false;
  if (HWND h = bus::AllocateHandle()) {
    *fromBus = true;
    return h;
  }
  // Built without the bus: handles local to this program.
  auto& r = Reg();
  while (r.windows.count(r.nextLocal) || r.nextLocal <= HWND_BOTTOM) ++r.nextLocal;
  return r.nextLocal++;
}

void ReleaseHandle(Wnd& w) {
  if (w.fromBus) bus::ReleaseHandle(w.hwnd);
}

Wnd& AddWindow(std::unique_ptr<Wnd> w) {
  auto& r = Reg();
  HWND h = w->hwnd;
  r.order.push_back(h);
  auto& slot = r.windows[h];
  slot = std::move(w);
  {
    LocalHandles& l = Locals();
    std::lock_guard lock(l.m);
    l.serials[h] = ++l.last;
  }
  return *slot;
}

void RemoveWindow(HWND hwnd) {
  auto& r = Reg();
  r.windows.erase(hwnd);
  std::erase(r.order, hwnd);
  LocalHandles& l = Locals();
  std::lock_guard lock(l.m);
  l.serials.erase(hwnd);
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  auto& r = Reg();
  for (HWND h : r.order) {
    auto it = r.windows.find(h);
    if (it != r.windows.end() && it->second->parent == parent && !it->second->destroying) out.push_back(h);
  }
  return out;
}

std::vector<HWND> AllWindows() { return Reg().order; }

const ClassInfo* FindClass(const std::string& name) {
  auto& c = Reg().classes;
  auto it = c.find(name);
  return it == c.end() ? nullptr : &it->second;
}

void RegisterClassInfo(const ClassInfo& ci) { Reg().classes[ci.name] = ci; }

MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Wnd* w = Find(hwnd);
  if (!w) return 0;
  PFNWP p = w->proc;
  return p ? p(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

QWidget* ParentWidget(HWND parent) {
  if (parent == HWND_DESKTOP || parent == 0) return nullptr;
  Wnd* p = Find(parent);
  return p ? p->inner.data() : nullptr;
}

int ParentHeight(HWND parent) {
  if (QWidget* pw = ParentWidget(parent)) return pw->height();
  return ScreenRect().height();
}

// The window last asked to be active: a window manager grants it later, when it will.
static QPointer<QWidget> g_activationAsked;

void ActivateWidget(QWidget* top) {
  if (!top) return;
  top->raise();
  top->activateWindow();
  g_activationAsked = top;
  // The headless platform of the tests has no window manager to grant the activation.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) QApplication::setActiveWindow(top);
}

QWidget* ActivationPending() {
  QWidget* asked = g_activationAsked.data();
  if (asked && QApplication::activeWindow() == asked) g_activationAsked = nullptr;  // granted
  if (!g_activationAsked || !asked->isVisible()) return nullptr;
  return asked;
}

QWidget* FocusWidgetNow() {
  if (QWidget* asked = ActivationPending(); asked && asked->focusWidget()) return asked->focusWidget();
  return QApplication::focusWidget();
}

QRect ToQt(HWND parent, LONG x, LONG y, LONG cx, LONG cy) {
  int h = ParentHeight(parent);
  return QRect(x, h - y - cy, cx, cy);
}

void PlaceFromBottom(QWidget* q, HWND parent, const QRect& g) {
  q->setGeometry(g);
  if (!q->isWindow()) q->setProperty("pm_bottom", ParentHeight(parent) - g.y() - g.height());
  // A hidden window hears of its new size only when shown: its children move now, so that
  // they answer their real places at once.
  if (!q->isVisible()) KeepChildrenAtBottom(q, nullptr);
}

}  // namespace pm::detail

using namespace pm::detail;

// ---- Anchor block and queue ------------------------------------------------------------

HAB WinInitialize(ULONG) {
  EnsureApplication();
  if (OnGuiThread()) {
    static bool once = false;
    if (!once) {
      once = true;
      RegisterControlClasses();
      bus::Attach();
      StartRemoteDrive();
    }
  }
  return 1;
}
BOOL WinTerminate(HAB) { return TRUE; }

void WinDispatchWhile(const std::function<bool()>& waiting, ULONG timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (waiting() && std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void WinLockServing(std::recursive_mutex& mutex) {
  if (!OnGuiThread()) {
    mutex.lock();
    return;
  }
  while (!mutex.try_lock()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
HMQ WinCreateMsgQueue(HAB, LONG) { return WinQueryQueueHmq(); }
BOOL WinDestroyMsgQueue(HMQ) { return TRUE; }
HMQ WinQueryQueueHmq() {
  static std::atomic<HMQ> next{1};
  thread_local HMQ mine = next++;
  return mine;
}

// ---- Classes -------------------------------------------------------------------------

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData) {
  if (!className || !*className) return FALSE;
  PM_GUI({
    RegisterClassInfo({className, proc, classStyle, cbWindowData});
    return TRUE;
  });
}

// ---- Windows -------------------------------------------------------------------------

HWND WinCreateWindow(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND, ULONG id, void* ctlData, void*) {
  PM_GUI({ return CreateWindowOf(parent, cls ? cls : "", text ? text : "", style, x, y, cx, cy, owner, id, ctlData, nullptr); });
}

BOOL WinDestroyWindow(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // The window hears of its end first, then its children, as the system orders it.
    Dispatch(hwnd, WM_DESTROY, 0, 0);
    for (HWND c : ChildrenOf(hwnd)) WinDestroyWindow(c);
    // Owned top-level windows (dialogs of this window) go with it.
    for (HWND o : AllWindows()) {
      Wnd* ow = Find(o);
      if (ow && ow->owner == hwnd && ow->parent == HWND_DESKTOP && !ow->destroying) WinDestroyWindow(o);
    }
    w = Find(hwnd);
    if (!w) return TRUE;
    WinStopAllTimers(hwnd);
    for (auto* loop : w->loopStack) loop->exit(0);
    if (w->menu && w->menu != hwnd) WinDestroyWindow(w->menu);
    QWidget* widget = w->widget.data();
    ReleaseHandle(*w);
    auto keep = std::move(w->control);  // the control may be in its own call: free it later
    RemoveWindow(hwnd);
    if (widget) {
      widget->setProperty("pm_hwnd", QVariant());
      widget->hide();
      widget->deleteLater();
    }
    if (keep) DeferDelete(std::move(keep), widget);
    return TRUE;
  });
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  if (hwnd == 0) return FALSE;
  // Off the window thread the handles' own table answers, without a trip there.
  const BOOL local = OnGuiThread() ? (Find(hwnd) ? TRUE : FALSE) : (IsLocalWindow(hwnd) ? TRUE : FALSE);
  if (local) return TRUE;
  return bus::IsAlive(hwnd) ? TRUE : FALSE;
}

std::uint64_t WinWindowSerial(HWND hwnd) {
  LocalHandles& l = Locals();
  std::lock_guard lock(l.m);
  const auto it = l.serials.find(hwnd);
  return it == l.serials.end() ? 0 : it->second;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return static_cast<PFNWP>(nullptr);
    PFNWP old = w->proc;
    w->proc = proc;
    return old;
  });
}

PFNWP WinQueryWindowProc(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    return w ? w->proc : static_cast<PFNWP>(nullptr);
  });
}

std::string WinQueryClassName(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    return w ? w->cls : std::string();
  });
}

// ---- Messages ------------------------------------------------------------------------

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd == 0) return 0;
  if (OnGuiThread()) {
    if (Find(hwnd)) return Dispatch(hwnd, msg, mp1, mp2);
  } else {
    LONG index = 0;
    if (msg == LM_INSERTITEM && static_cast<USHORT>(SHORT1FROMMP(mp1)) == static_cast<USHORT>(LIT_END) &&
        AppendFromWorker(hwnd, reinterpret_cast<const char*>(mp2), &index))
      return static_cast<MRESULT>(static_cast<ULONG>(index));
    if (msg == LM_SETITEMTEXT &&
        SetTextFromWorker(hwnd, static_cast<USHORT>(SHORT1FROMMP(mp1)), reinterpret_cast<const char*>(mp2)))
      return static_cast<MRESULT>(TRUE);
    bool local = false;
    MRESULT r = 0;
    RunOnGui([&] {
      if (Find(hwnd)) {
        local = true;
        r = Dispatch(hwnd, msg, mp1, mp2);
      }
    });
    if (local) return r;
  }
  // Not a window of this program: another program's, through the bus.
  return bus::Send(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_QUIT && hwnd == 0) {
    PostToGui(0, WM_QUIT, mp1, mp2);
    return TRUE;
  }
  if (hwnd == 0) return FALSE;
  const bool local = OnGuiThread() ? Find(hwnd) != nullptr : IsLocalWindow(hwnd);
  if (local) {
    PostToGui(hwnd, msg, mp1, mp2);
    return TRUE;
  }
  return bus::Post(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

MRESULT WinSendDlgItemMsg(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND c = WinWindowFromID(dlg, id);
  return c ? WinSendMsg(c, msg, mp1, mp2) : 0;
}

void WinRunMessageLoop() {
  EnsureApplication();
  if (!OnGuiThread()) return;
  if (QuitRequested()) return;
  QEventLoop loop;
  g_mainLoops.push_back(&loop);
  loop.exec();
  std::erase(g_mainLoops, &loop);
}

// ---- Relations, words ------------------------------------------------------------------

HWND WinWindowFromID(HWND parent, ULONG id) {
  PM_GUI({
    if (id == FID_CLIENT) return Find(parent) ? parent : HWND(0);
    if (id == FID_MENU) {
      Wnd* p = Find(parent);
      return p ? p->menu : HWND(0);
    }
    // Asked for every line a list shows: one pass over the windows, no list of them made.
    auto& r = Reg();
    for (HWND c : r.order) {
      auto it = r.windows.find(c);
      if (it == r.windows.end()) continue;
      const Wnd& w = *it->second;
      if (w.parent == parent && w.id == id && !w.destroying && w.kind != Kind::Menu) return c;
    }
    return HWND(0);
  });
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return HWND(0);
    switch (cmd) {
      case QW_PARENT: return w->parent;
      case QW_OWNER: return w->owner;
      default: break;
    }
    auto visible = [](std::vector<HWND> v) {
      std::erase_if(v, [](HWND h) {
        Wnd* c = Find(h);
        return !c || c->kind == Kind::Menu;
      });
      return v;
    };
    if (cmd == QW_TOP || cmd == QW_BOTTOM) {
      auto kids = visible(ChildrenOf(hwnd));
      if (kids.empty()) return HWND(0);
      return cmd == QW_TOP ? kids.front() : kids.back();
    }
    auto sib = visible(ChildrenOf(w->parent));
    if (sib.empty()) return HWND(0);
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (cmd) {
      case QW_NEXT: return (it != sib.end() && it + 1 != sib.end()) ? *(it + 1) : HWND(0);
      case QW_PREV: return (it != sib.end() && it != sib.begin()) ? *(it - 1) : HWND(0);
      default: return HWND(0);
    }
  });
}

static std::uintptr_t* WordSlot(Wnd* w, LONG index) {
  if (!w) return nullptr;
  // QWL_USER is slot 0; the class's own words follow at byte offsets 0, 4, 8, ...
  std::size_t slot = index == QWL_USER ? 0 : (index >= 0 ? static_cast<std::size_t>(index) / 4 + 1 : SIZE_MAX);
  if (slot == SIZE_MAX) return nullptr;
  if (slot >= w->words.size()) {
    if (slot > 1024) return nullptr;
    w->words.resize(slot + 1, 0);
  }
  return &w->words[slot];
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return USHORT(0);
    if (index == QWS_ID) return w->id;
    auto* s = WordSlot(w, index);
    return s ? static_cast<USHORT>(*s) : USHORT(0);
  });
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return ULONG(0);
    if (index == QWL_STYLE) return w->style;
    auto* s = WordSlot(w, index);
    return s ? static_cast<ULONG>(*s) : ULONG(0);
  });
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value) {
  PM_GUI({
    auto* s = WordSlot(Find(hwnd), index);
    if (!s) return FALSE;
    *s = value;
    return TRUE;
  });
}

void* WinQueryWindowPtr(HWND hwnd, LONG index) {
  PM_GUI({
    auto* s = WordSlot(Find(hwnd), index);
    return s ? reinterpret_cast<void*>(*s) : static_cast<void*>(nullptr);
  });
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, void* p) {
  PM_GUI({
    auto* s = WordSlot(Find(hwnd), index);
    if (!s) return FALSE;
    *s = reinterpret_cast<std::uintptr_t>(p);
    return TRUE;
  });
}

BOOL WinSetOwner(HWND hwnd, HWND owner) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return FALSE;
    w->owner = owner;
    return TRUE;
  });
}

BOOL WinSetParent(HWND hwnd, HWND parent, BOOL) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    bool visible = w->widget->isVisible();
    w->parent = parent;
    QWidget* pw = ParentWidget(parent);
    w->widget->setParent(pw, pw ? Qt::Widget : Qt::Window);
    PlaceFromBottom(w->widget, parent, ToQt(parent, swp.x, swp.y, swp.cx, swp.cy));
    if (visible) w->widget->show();
    return TRUE;
  });
}

// ---- Texts -----------------------------------------------------------------------------

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  std::string t = text ? text : "";
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return FALSE;
    w->text = t;
    if (w->control) w->control->SetText(*w, t);
    else if (w->kind == Kind::Frame && w->widget) w->widget->setWindowTitle(QString::fromUtf8(t.c_str()));
    return TRUE;
  });
}

std::string WinQueryWindowString(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w) return std::string();
    if (w->control) return w->control->Text(*w);
    return w->text;
  });
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer) {
  if (!buffer || bufferLength <= 0) return 0;
  std::string t = WinQueryWindowString(hwnd);
  std::size_t n = std::min<std::size_t>(t.size(), static_cast<std::size_t>(bufferLength - 1));
  // Never cut a UTF-8 sequence in two.
  while (n > 0 && n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, t.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

LONG WinQueryWindowTextLength(HWND hwnd) { return static_cast<LONG>(WinQueryWindowString(hwnd).size()); }

BOOL WinSetDlgItemText(HWND dlg, ULONG id, PCSZ text) {
  HWND c = WinWindowFromID(dlg, id);
  return c ? WinSetWindowText(c, text) : FALSE;
}

LONG WinQueryDlgItemText(HWND dlg, ULONG id, LONG bufferLength, char* buffer) {
  HWND c = WinWindowFromID(dlg, id);
  if (!c) {
    if (buffer && bufferLength > 0) buffer[0] = '\0';
    return 0;
  }
  return WinQueryWindowText(c, bufferLength, buffer);
}

BOOL WinSetDlgItemShort(HWND dlg, ULONG id, USHORT value, BOOL isSigned) {
  std::string t = isSigned ? std::to_string(static_cast<SHORT>(value)) : std::to_string(value);
  return WinSetDlgItemText(dlg, id, t.c_str());
}

BOOL WinQueryDlgItemShort(HWND dlg, ULONG id, SHORT* result, BOOL isSigned) {
  char buf[64];
  WinQueryDlgItemText(dlg, id, sizeof buf, buf);
  char* end = nullptr;
  long v = std::strtol(buf, &end, 10);
  if (end == buf || v > 65535 || v < -32768 || (!isSigned && v < 0)) return FALSE;
  if (result) *result = static_cast<SHORT>(v);
  return TRUE;
}

// ---- Positions -----------------------------------------------------------------------

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp) {
  if (!swp) return FALSE;
  PM_GUI({
    if (hwnd == HWND_DESKTOP) {
      QRect sr = ScreenRect();
      *swp = SWP{};
      swp->hwnd = HWND_DESKTOP;
      swp->cx = sr.width();
      swp->cy = sr.height();
      swp->fl = SWP_SHOW;
      return TRUE;
    }
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    QWidget* q = w->widget;
    int ph = ParentHeight(w->parent);
    QRect g = q->geometry();
    if (w->parent == HWND_DESKTOP && q->isWindow()) g = q->geometry();
    *swp = SWP{};
    swp->hwnd = hwnd;
    swp->x = g.x();
    swp->y = ph - g.y() - g.height();
    swp->cx = g.width();
    swp->cy = g.height();
    if (q->isWindow()) {
      if (q->isMinimized()) swp->fl |= SWP_MINIMIZE;
      if (q->isMaximized()) swp->fl |= SWP_MAXIMIZE;
    }
    if (q->isVisible()) swp->fl |= SWP_SHOW;
    return TRUE;
  });
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  // A window of another program can only be brought to the front, by its own program.
  if (!OnGui([&] { return Find(hwnd) != nullptr; }))
    return ((fl & (SWP_ACTIVATE | SWP_SHOW | SWP_RESTORE)) && bus::Activate(hwnd)) ? TRUE : FALSE;
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    QWidget* q = w->widget;
    if ((fl & SWP_RESTORE) && w->parent == HWND_DESKTOP) PlaceTopLevel(*w);
    if (fl & SWP_RESTORE) q->showNormal();
    if (fl & SWP_MINIMIZE) q->showMinimized();
    if (fl & SWP_MAXIMIZE) q->showMaximized();
    if (fl & (SWP_MOVE | SWP_SIZE)) {
      SWP cur;
      WinQueryWindowPos(hwnd, &cur);
      LONG nx = (fl & SWP_MOVE) ? x : cur.x, ny = (fl & SWP_MOVE) ? y : cur.y;
      LONG ncx = (fl & SWP_SIZE) ? cx : cur.cx, ncy = (fl & SWP_SIZE) ? cy : cur.cy;
      QRect g = ToQt(w->parent, nx, ny, std::max<LONG>(0, ncx), std::max<LONG>(0, ncy));
      // A frame keeps its fixed size, also one made the child of another window: only a
      // new size given here changes it.
      if (q->minimumSize() == q->maximumSize() && (q->isWindow() || w->kind == Kind::Frame))
        q->setFixedSize(g.size());
      PlaceFromBottom(q, w->parent, g);
      if ((fl & SWP_SIZE) && !q->isVisible()) FrameLayoutNow(q);
      // A window that grows on the screen (up and right, from its lower left corner) stays
      // on it: past the top, the window manager would push its lower edge below the screen.
      if (q->isWindow() && q->isVisible()) KeepInsideScreen(q);
    }
    if (fl & SWP_SHOW) {
      if (w->parent == HWND_DESKTOP) ShowTopLevel(*w);
      else q->show();
    }
    if (fl & SWP_HIDE) q->hide();
    if (fl & SWP_ZORDER) {
      if (insertBehind == HWND_BOTTOM) q->lower();
      else q->raise();
    }
    if (fl & SWP_ACTIVATE) ActivateWidget(q->window());
    return TRUE;
  });
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
  if (!rect) return FALSE;
  PM_GUI({
    if (hwnd == HWND_DESKTOP) {
      QRect sr = ScreenRect();
      *rect = RECTL{0, 0, sr.width(), sr.height()};
      return TRUE;
    }
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    QWidget* q = w->inner ? w->inner.data() : w->widget.data();
    *rect = RECTL{0, 0, q->width(), q->height()};
    return TRUE;
  });
}

// Screen position of a point of hwnd (origin bottom left of its inner area).
static bool ToScreen(HWND hwnd, POINTL& p) {
  int sh = ScreenRect().height();
  if (hwnd == HWND_DESKTOP || hwnd == 0) return true;
  Wnd* w = Find(hwnd);
  if (!w || !w->widget) return false;
  QWidget* q = w->inner ? w->inner.data() : w->widget.data();
  QPoint g = q->mapToGlobal(QPoint(p.x, q->height() - 1 - p.y));
  p.x = g.x();
  p.y = sh - 1 - g.y();
  return true;
}
static bool FromScreen(HWND hwnd, POINTL& p) {
  int sh = ScreenRect().height();
  if (hwnd == HWND_DESKTOP || hwnd == 0) return true;
  Wnd* w = Find(hwnd);
  if (!w || !w->widget) return false;
  QWidget* q = w->inner ? w->inner.data() : w->widget.data();
  QPoint l = q->mapFromGlobal(QPoint(p.x, sh - 1 - p.y));
  p.x = l.x();
  p.y = q->height() - 1 - l.y();
  return true;
}

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count) {
  PM_GUI({
    for (LONG i = 0; i < count; ++i)
      if (!ToScreen(from, points[i]) || !FromScreen(to, points[i])) return FALSE;
    return TRUE;
  });
}

// ---- Visibility, enabling, painting --------------------------------------------------

BOOL WinShowWindow(HWND hwnd, BOOL show) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    if (show) {
      // Showing a window also switches its drawing back on (after WinEnableWindowUpdate
      // FALSE), as the callers that fill a list unseen and then show it rely on.
      if (!w->updatesEnabled) {
        w->updatesEnabled = true;
        w->widget->setUpdatesEnabled(true);
        w->widget->update();
      }
      if (w->parent == HWND_DESKTOP) ShowTopLevel(*w);
      else w->widget->show();
      w->style |= WS_VISIBLE;
    } else {
      w->widget->hide();
      w->style &= ~WS_VISIBLE;
    }
    return TRUE;
  });
}

BOOL WinIsWindowVisible(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    // A child counts as visible when it and its parents are shown, as the system says.
    return w->widget->isVisible() ? TRUE : FALSE;
  });
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    bool was = w->widget->isEnabled();
    w->widget->setEnabled(enable != 0);
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (was != (enable != 0)) Dispatch(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return TRUE;
  });
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    return (w && w->widget && w->widget->isEnabled()) ? TRUE : FALSE;
  });
}

BOOL WinEnableControl(HWND dlg, ULONG id, BOOL enable) {
  HWND c = WinWindowFromID(dlg, id);
  return c ? WinEnableWindow(c, enable) : FALSE;
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    w->updatesEnabled = enable != 0;
    w->widget->setUpdatesEnabled(enable != 0);
    if (enable) w->widget->update();
    return TRUE;
  });
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    QWidget* q = w->inner ? w->inner.data() : w->widget.data();
    // A window invalidated while a window it lies in is painting the same place is painted
    // after it in this pass. Asking again would paint the outer window under it once more
    // in the next pass, and an outer window that invalidates it as it paints (the book's
    // frame its balance panel) would be painted without end.
    const QRect area = rect && !w->control
                           ? QRect(rect->xLeft, q->height() - rect->yTop, rect->xRight - rect->xLeft, rect->yTop - rect->yBottom)
                           : q->rect();
    if (PaintedInThisPass(w->widget.data(), w->widget->rect()) || PaintedInThisPass(q, area)) return TRUE;
    if (w->control) {
      w->control->Invalidate(*w);
    } else if (rect) {
      q->update(QRect(rect->xLeft, q->height() - rect->yTop, rect->xRight - rect->xLeft, rect->yTop - rect->yBottom));
    } else {
      q->update();
    }
    return TRUE;
  });
}

BOOL WinUpdateWindow(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    w->widget->repaint();
    return TRUE;
  });
}

// ---- Activation and focus ------------------------------------------------------------

static HWND TopLevelOf(HWND hwnd) {
  Wnd* w = Find(hwnd);
  while (w && w->parent != HWND_DESKTOP && w->parent != 0) {
    Wnd* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : 0;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(TopLevelOf(hwnd));
    if (!w || !w->widget) return FALSE;
    ActivateWidget(w->widget);
    return TRUE;
  });
}

HWND WinQueryActiveWindow(HWND) {
  PM_GUI({
    QWidget* a = QApplication::activeWindow();
    if (!a) a = QApplication::activeModalWidget();
    return a ? HandleOf(a) : HWND(0);
  });
}

BOOL WinSetFocus(HWND, HWND hwnd) {
  if (!OnGui([&] { return Find(hwnd) != nullptr; })) return bus::Activate(hwnd) ? TRUE : FALSE;
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    HWND top = TopLevelOf(hwnd);
    if (Wnd* t = Find(top); t && t->widget && t->widget->isVisible() && QApplication::activeWindow() != t->widget) ActivateWidget(t->widget);
    QWidget* q = w->control ? w->control->FocusWidget(*w) : (w->inner ? w->inner.data() : w->widget.data());
    if (!q->focusPolicy()) q->setFocusPolicy(Qt::StrongFocus);
    q->setFocus(Qt::OtherFocusReason);
    return TRUE;
  });
}

HWND WinQueryFocus(HWND) {
  PM_GUI({
    QWidget* f = FocusWidgetNow();
    return f ? HandleOf(f) : HWND(0);
  });
}

// ---- Default procedures --------------------------------------------------------------

static bool IsTopLevel(Wnd* w) { return w && (w->parent == HWND_DESKTOP || w->parent == 0); }

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!OnGuiThread()) return WinSendMsg(hwnd, msg, mp1, mp2);
  bool handled = false;
  bool ran = RunDefaultOfPending(hwnd, msg, &handled);
  Wnd* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CHAR: {
      // A key a program sends acts where the focus is; one a child passes up came from
      // there already (only Tab still moves the focus on).
      const USHORT vk = SHORT2FROMMP(mp2);
      const bool tab = (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && (vk == VK_TAB || vk == VK_BACKTAB);
      if (!ran && (g_keyPassingUp == 0 || tab)) handled = DeliverSyntheticKey(*w, mp1, mp2);
      if (handled) return TRUE;
      // Return that no control took presses the default button of the window holding the
      // controls (a dialog's client window as much as a dialog).
      const USHORT fs = SHORT1FROMMP(mp1);
      if (!(fs & KC_KEYUP) && (fs & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE) &&
          PressDefaultButton(hwnd))
        return TRUE;
      // A key the window does not take goes on to its owner, as the system passes it.
      HWND up = w->owner ? w->owner : w->parent;
      if (up && up != HWND_DESKTOP && !IsTopLevel(w)) {
        ++g_keyPassingUp;
        MRESULT r = WinSendMsg(up, WM_CHAR, mp1, mp2);
        --g_keyPassingUp;
        return r;
      }
      return FALSE;
    }
    case WM_TRACKFRAME: return static_cast<MRESULT>(WinTrackFrame(hwnd, static_cast<ULONG>(mp1)));
    case WM_TRANSLATEACCEL: {
      if (IsTopLevel(w)) return TranslateAccelMsg(hwnd, reinterpret_cast<QMSG*>(mp1)) ? TRUE : FALSE;
      HWND up = w->parent;
      return up ? WinSendMsg(up, WM_TRANSLATEACCEL, mp1, mp2) : FALSE;
    }
    case WM_HELP: {
      if (IsTopLevel(w)) {
        HelpRequest(hwnd, SHORT1FROMMP(mp1));
        return 0;
      }
      HWND up = w->owner ? w->owner : w->parent;
      return up ? WinSendMsg(up, WM_HELP, mp1, mp2) : 0;
    }
    case WM_CLOSE:
      if (IsTopLevel(w)) {
        if (w->dialog) WinPostMsg(hwnd, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        else WinPostMsg(0, WM_QUIT, 0, 0);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* swp = reinterpret_cast<const SWP*>(mp1);
      if (swp && (swp->fl & SWP_SIZE)) Dispatch(hwnd, WM_SIZE, mp2, MPFROM2SHORT(swp->cx, swp->cy));
      if (swp && (swp->fl & SWP_MOVE)) Dispatch(hwnd, WM_MOVE, 0, 0);
      return 0;
    }
    case WM_FOCUSCHANGE:
      return Dispatch(hwnd, WM_SETFOCUS, mp1, SHORT1FROMMP(mp2));
    case WM_CONTEXTMENU:
      if (!IsTopLevel(w)) {
        HWND up = w->owner ? w->owner : w->parent;
        if (up && up != HWND_DESKTOP) return WinSendMsg(up, WM_CONTEXTMENU, mp1, mp2);
      }
      return 0;
    default:
      return handled ? TRUE : 0;
  }
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!OnGuiThread()) return WinSendMsg(hwnd, msg, mp1, mp2);
  Wnd* w = Find(hwnd);
  if (!w) return 0;
  // A frame's keys and close request are not a dialog's.
  if (!w->dialog) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case WM_CHAR: {
      USHORT fs = SHORT1FROMMP(mp1);
      USHORT vk = SHORT2FROMMP(mp2);
      if (!(fs & KC_KEYUP) && (fs & KC_VIRTUALKEY)) {
        if (vk == VK_ESC) {
          RunDefaultOfPending(hwnd, msg, nullptr);
          WinPostMsg(hwnd, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
          return TRUE;
        }
        if (vk == VK_ENTER || vk == VK_NEWLINE) {
          RunDefaultOfPending(hwnd, msg, nullptr);
          ClickDefaultButton(hwnd);
          return TRUE;
        }
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

ERRORID WinGetLastError(HAB) { return 0; }

BOOL WinStartBus(PCSZ programName) { return bus::Start(programName ? programName : "") ? TRUE : FALSE; }
void WinStopBus() { bus::Stop(); }

PFNWP WinQueryClassProc(PCSZ className) {
  if (!className) return nullptr;
  std::string n = className;
  PM_GUI({
    const ClassInfo* ci = FindClass(n);
    return ci ? ci->proc : static_cast<PFNWP>(nullptr);
  });
}

namespace {
// The task list of a program that is not on the bus.
struct LocalSwitch {
  std::mutex m;
  std::vector<SWITCHENTRY> entries;
  ULONG next = 1;
};
LocalSwitch& Local() {
  static auto* l = new LocalSwitch;
  return *l;
}
std::string CutTitle(PCSZ title) { return WinSwitchTitle(title); }
}  // namespace

std::string WinSwitchTitle(PCSZ title) {
  std::string t = title ? title : "";
  if (t.size() > 63) {
    std::size_t n = 63;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    t.resize(n);
  }
  return t;
}

ULONG WinAddSwitchEntry(HWND hwnd, PCSZ title) {
  if (bus::Started()) return static_cast<ULONG>(bus::AddSwitchEntry(CutTitle(title), hwnd));
  auto& l = Local();
  std::lock_guard lock(l.m);
  SWITCHENTRY e{l.next++, hwnd, static_cast<int>(QCoreApplication::applicationPid()), CutTitle(title)};
  l.entries.push_back(e);
  return e.entry;
}

BOOL WinChangeSwitchEntry(ULONG entry, PCSZ title) {
  if (bus::Started()) return bus::ChangeSwitchEntry(entry, CutTitle(title)) ? TRUE : FALSE;
  auto& l = Local();
  std::lock_guard lock(l.m);
  for (auto& e : l.entries)
    if (e.entry == entry) {
      e.title = CutTitle(title);
      return TRUE;
    }
  return FALSE;
}

BOOL WinRemoveSwitchEntry(ULONG entry) {
  if (bus::Started()) return bus::RemoveSwitchEntry(entry) ? TRUE : FALSE;
  auto& l = Local();
  std::lock_guard lock(l.m);
  auto n = std::erase_if(l.entries, [&](const SWITCHENTRY& e) { return e.entry == entry; });
  return n ? TRUE : FALSE;
}

std::vector<SWITCHENTRY> WinQuerySwitchList() {
  if (bus::Started()) return bus::QuerySwitchList();
  auto& l = Local();
  std::lock_guard lock(l.m);
  // Entries of windows that are gone are not listed.
  std::vector<SWITCHENTRY> out;
  for (const auto& e : l.entries)
    if (WinIsWindow(0, e.hwnd)) out.push_back(e);
  return out;
}
