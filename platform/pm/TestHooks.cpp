// Driving windows from tests as a user would: queued answers for modal loops, clicks and
// keys delivered through Qt's own event handling, menu choices, pictures of windows.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/pm/Controls.h"
#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {
namespace {
std::mutex g_mutex;
std::deque<std::function<void(HWND)>> g_actions;

QWidget* ControlWidget(HWND dialog, USHORT id) {
  HWND c = id ? WinWindowFromID(dialog, id) : dialog;
  Wnd* w = Find(c);
  if (!w || !w->widget) return nullptr;
  if (w->control) return w->control->FocusWidget(*w);
  return w->inner ? w->inner.data() : w->widget.data();
}

void SendMouse(QWidget* target, QPoint local, QEvent::Type type) {
  QPointF g = target->mapToGlobal(QPointF(local));
  QMouseEvent e(type, QPointF(local), g, Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &e);
}

// A key sent with Shift, Ctrl or Alt leaves the application's modifier state held, as no
// release of the modifier itself follows: a key pressed without modifiers lets go.
void ReleaseModifiers() {
  if (!qApp) return;
  QWidget nobody;
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_unknown, Qt::NoModifier);
    QCoreApplication::sendEvent(&nobody, &key);
  }
}

void SendKeyEvents(QWidget* target, MPARAM mp1, MPARAM mp2) {
  std::unique_ptr<QKeyEvent> down(MessageToKey(mp1, mp2));
  QCoreApplication::sendEvent(target, down.get());
  std::unique_ptr<QKeyEvent> up(MessageToKey(MAKELONG(SHORT1FROMMP(mp1) | KC_KEYUP, SHORT2FROMMP(mp1)), mp2));
  QCoreApplication::sendEvent(target, up.get());
}

// While a popup is open (a dropped list, a menu) the system hands it every key.
QWidget* OpenPopupFocus() {
  QWidget* popup = QApplication::activePopupWidget();
  if (!popup) return nullptr;
  return popup->focusWidget() ? popup->focusWidget() : popup;
}

// A key for a control while a popup is open: the control's own dropped list takes it, as it
// takes a user's key; for another control the popup closes first, as the click that puts the
// keyboard there closes it. nullptr: no popup takes the key.
QWidget* PopupTakingKeyFor(HWND dialog, USHORT id) {
  QWidget* popup = QApplication::activePopupWidget();
  Wnd* c = Find(id ? WinWindowFromID(dialog, id) : dialog);
  if (!popup || !c || !c->widget) return nullptr;
  // A box's own list is its child; a list dropped beside its field hands its focus to it.
  const auto within = [&](QWidget* w) { return w && (w == c->widget || c->widget->isAncestorOf(w)); };
  if (within(popup->parentWidget()) || within(popup->focusProxy())) return OpenPopupFocus();
  if (auto* box = qobject_cast<QComboBox*>(popup->parentWidget())) box->hidePopup();
  else popup->close();
  return nullptr;
}

QAction* FindAction(QWidget* host, USHORT cmd, QMenu** owner) {
  for (QAction* a : host->actions()) {
    if (a->menu()) {
      if (QAction* f = FindAction(a->menu(), cmd, owner)) {
        if (!*owner) *owner = a->menu();
        return f;
      }
    } else if (!a->isSeparator() && a->property("pm_id").toUInt() == cmd) {
      if (auto* m = qobject_cast<QMenu*>(host)) *owner = m;
      return a;
    }
  }
  return nullptr;
}
}  // namespace

void NotifyModalLoopStarted(HWND dlg) {
  std::function<void(HWND)> action;
  {
    std::lock_guard lock(g_mutex);
    if (g_actions.empty()) return;
    action = std::move(g_actions.front());
    g_actions.pop_front();
  }
  QTimer::singleShot(0, [dlg, action] {
    if (Find(dlg)) action(dlg);
  });
}

std::size_t QueuedDialogActions(bool drop) {
  std::lock_guard lock(g_mutex);
  const std::size_t n = g_actions.size();
  if (drop) g_actions.clear();
  return n;
}

std::size_t QueuedMessageBoxAnswers(bool drop);  // MsgBox.cpp

}  // namespace pm::detail

using namespace pm::detail;

// The test support's check after every test (platform/testing finds it by this name when a
// test has the window layer loaded): drops the answers left queued and the message boxes
// recorded, and tells how many answers of each kind nobody took. What a test's program
// asked of the window system ends with the test, as it would with the program: a quit it
// asked for, which would otherwise end the next test's loops before they run, and the
// modifier keys it held.
extern "C" __attribute__((visibility("default"))) void pmtest_EndOfTest(std::size_t* messageBoxes,
                                                                         std::size_t* dialogActions) {
  const pmtest::QueuedAnswers left = pmtest::DropQueuedAnswers();
  pmtest::ClearMessageBoxes();
  if (qApp && pm::detail::OnGuiThread()) QCoreApplication::sendPostedEvents();  // a quit still on its way
  pm::detail::ClearQuit();
  pmtest::HoldKeys(0);
  pm::detail::ReleaseModifiers();
  if (messageBoxes) *messageBoxes = left.messageBoxes;
  if (dialogActions) *dialogActions = left.dialogActions;
}

namespace pmtest {

void QueueDialogAction(std::function<void(HWND)> action) {
  std::lock_guard lock(g_mutex);
  g_actions.push_back(std::move(action));
}

QueuedAnswers PendingAnswers() { return {QueuedMessageBoxAnswers(false), QueuedDialogActions(false)}; }

QueuedAnswers DropQueuedAnswers() { return {QueuedMessageBoxAnswers(true), QueuedDialogActions(true)}; }

bool Click(HWND dialog, USHORT id) {
  return OnGui([&] {
    QWidget* w = ControlWidget(dialog, id);
    if (!w || !w->isVisible()) return false;
    QPoint c = w->rect().center();
    // A check box or radio button takes a click on its box and label only.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) c = QPoint(std::min(6, w->width() / 2), w->height() / 2);
    SendMouse(w, c, QEvent::MouseButtonPress);
    if (Find(WinWindowFromID(dialog, id))) SendMouse(w, c, QEvent::MouseButtonRelease);
    return true;
  });
}

bool ClickOnScreen(HWND dialog, USHORT id) {
  return OnGui([&] {
    Wnd* w = Find(WinWindowFromID(dialog, id));
    if (!w || !w->widget || !w->widget->isVisible()) return false;
    const QPoint at = w->widget->mapToGlobal(w->widget->rect().center());
    if (QWidget* popup = QApplication::activePopupWidget()) {
      SendMouse(popup, popup->mapFromGlobal(at), QEvent::MouseButtonPress);
    } else if (!PressAt(at, Qt::LeftButton, Qt::NoModifier)) {
      return false;
    }
    if (QWidget* under = QApplication::widgetAt(at)) SendMouse(under, under->mapFromGlobal(at), QEvent::MouseButtonRelease);
    return true;
  });
}

namespace {
QWindow* FrameWindowOf(HWND hwnd) {
  Wnd* w = Find(TopLevel(hwnd));
  return w && w->widget ? w->widget->window()->windowHandle() : nullptr;
}
}  // namespace

bool TakesInput(HWND window) {
  return OnGui([&] {
    QWindow* frame = FrameWindowOf(window);
    if (!frame || !frame->isVisible()) return false;
    QWindow* modal = QGuiApplication::modalWindow();
    return !modal || modal == frame || modal->isAncestorOf(frame, QWindow::IncludeTransients);
  });
}

bool KeptAboveOwner(HWND window) {
  return OnGui([&] {
    Wnd* w = Find(TopLevel(window));
    QWindow* frame = FrameWindowOf(window);
    if (!w || !frame || !w->owner) return false;
    QWindow* owner = FrameWindowOf(w->owner);
    return owner && owner != frame && frame->transientParent() == owner;
  });
}

bool MoveMouse(HWND window, int x, int y) {
  return OnGui([&] {
    Wnd* w = Find(window);
    if (!w || !w->widget) return false;
    const QPointF local(x, y);
    QMouseEvent e(QEvent::MouseMove, local, w->widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->widget, &e);
    return true;
  });
}

LONG PointerOver(HWND window) {
  return OnGui([&] {
    Wnd* w = Find(window);
    return PointerShownOver(w ? w->widget.data() : nullptr);
  });
}

bool SendKey(HWND dialog, USHORT id, USHORT vk, USHORT mods) {
  return OnGui([&] {
    if (QWidget* popup = PopupTakingKeyFor(dialog, id)) {
      SendKeyEvents(popup, MAKELONG(static_cast<USHORT>(KC_VIRTUALKEY | (mods & (KC_SHIFT | KC_CTRL | KC_ALT))), 1), MAKELONG(0, vk));
      return true;
    }
    QWidget* w = ControlWidget(dialog, id);
    if (!w) return false;
    ActivateWidget(w->window());
    w->setFocus(Qt::OtherFocusReason);
    const QPointer<QWidget> kept(w);
    pmtest::AwaitActivation();
    if (!kept) return false;  // closed while it waited
    SendKeyEvents(w, MAKELONG(static_cast<USHORT>(KC_VIRTUALKEY | (mods & (KC_SHIFT | KC_CTRL | KC_ALT))), 1), MAKELONG(0, vk));
    return true;
  });
}

// Where the keyboard goes now: an open popup (a dropped list, a menu) takes the keys
// before the focus window, as the system hands them. What the window's gaining the focus
// does (a list dropped on entering a box) happens first, as for a user.
QWidget* KeyboardWidget() {
  pmtest::AwaitActivation();
  // Within the popup, the widget that has its focus (a dropped list's view) gets them.
  if (QWidget* popup = OpenPopupFocus()) return popup;
  // Not granted in time: the keys go where that window's focus is, as once it is active.
  return FocusWidgetNow();
}

bool TypeKey(USHORT vk, USHORT mods) {
  return OnGui([&] {
    QWidget* w = KeyboardWidget();
    if (!w) return false;
    SendKeyEvents(w, MAKELONG(static_cast<USHORT>(KC_VIRTUALKEY | (mods & (KC_SHIFT | KC_CTRL | KC_ALT))), 1), MAKELONG(0, vk));
    return true;
  });
}

bool TypeChar(char ch, USHORT mods) {
  return OnGui([&] {
    QWidget* w = KeyboardWidget();
    if (!w) return false;
    SendKeyEvents(w, MAKELONG(static_cast<USHORT>(KC_CHAR | (mods & (KC_SHIFT | KC_CTRL | KC_ALT))), 1), MAKELONG(static_cast<unsigned char>(ch), 0));
    return true;
  });
}

std::vector<ShownText> ShownTexts(HWND window) {
  return OnGui([&] {
    std::vector<ShownText> out;
    std::function<void(HWND)> walk = [&](HWND h) {
      Wnd* w = Find(h);
      if (!w || !w->widget || (h != window && w->widget->isHidden())) return;
      ShownText t;
      if (w->control && w->control->Measure(*w, &t)) {
        t.hwnd = h;
        t.id = w->id;
        out.push_back(t);
      }
      for (HWND c : ChildrenOf(h)) walk(c);
    };
    walk(window);
    return out;
  });
}

void SetFaceOverride(const std::string& family, int points) {
  OnGui([&] { pm::detail::SetFaceOverride(family, points); });
}

bool SendChar(HWND dialog, USHORT id, char ch, USHORT mods) {
  return OnGui([&] {
    if (QWidget* popup = PopupTakingKeyFor(dialog, id)) {
      SendKeyEvents(popup, MAKELONG(static_cast<USHORT>(KC_CHAR | (mods & (KC_SHIFT | KC_CTRL | KC_ALT))), 1), MAKELONG(static_cast<unsigned char>(ch), 0));
      return true;
    }
    QWidget* w = ControlWidget(dialog, id);
    if (!w) return false;
    ActivateWidget(w->window());
    w->setFocus(Qt::OtherFocusReason);
    const QPointer<QWidget> kept(w);
    pmtest::AwaitActivation();
    if (!kept) return false;  // closed while it waited
    SendKeyEvents(w, MAKELONG(static_cast<USHORT>(KC_CHAR | (mods & (KC_SHIFT | KC_CTRL | KC_ALT))), 1), MAKELONG(static_cast<unsigned char>(ch), 0));
    return true;
  });
}

bool TypeText(HWND dialog, USHORT id, const std::string& text) {
  return OnGui([&] {
    QWidget* w = ControlWidget(dialog, id);
    if (!w) return false;
    ActivateWidget(w->window());
    w->setFocus(Qt::OtherFocusReason);
    const QPointer<QWidget> kept(w);
    pmtest::AwaitActivation();
    if (!kept) return false;  // closed while it waited
    for (QChar c : QString::fromUtf8(text.c_str())) {
      QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(w, &down);
      QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(w, &up);
    }
    return true;
  });
}

bool ClickItem(HWND dialog, USHORT id, int index, bool doubleClick) {
  return OnGui([&] {
    HWND c = WinWindowFromID(dialog, id);
    Wnd* w = Find(c);
    auto* list = w ? qobject_cast<QAbstractItemView*>(w->widget.data()) : nullptr;
    if (!list || !list->model() || index < 0 || index >= list->model()->rowCount()) return false;
    const QModelIndex item = list->model()->index(index, 0);
    list->scrollTo(item);
    QPoint p = list->visualRect(item).center();
    QWidget* vp = list->viewport();
    SendMouse(vp, p, QEvent::MouseButtonPress);
    SendMouse(vp, p, QEvent::MouseButtonRelease);
    if (doubleClick) {
      SendMouse(vp, p, QEvent::MouseButtonDblClick);
      SendMouse(vp, p, QEvent::MouseButtonRelease);
    }
    return true;
  });
}

bool ChooseMenuItem(HWND frameOrMenu, USHORT cmd) {
  return OnGui([&] {
    Wnd* w = Find(frameOrMenu);
    if (!w) return false;
    Wnd* m = w->kind == Kind::Menu ? w : Find(w->menu);
    if (!m || !m->widget) return false;
    QMenu* owner = nullptr;
    QAction* a = FindAction(m->widget, cmd, &owner);
    if (!a) return false;
    // As a user does: the submenu opens (and hears of it) before the item is chosen.
    if (owner) emit owner->aboutToShow();
    if (!a->isEnabled()) return false;
    a->trigger();
    return true;
  });
}

bool ClickMenuBar(HWND frame, int index) {
  return OnGui([&] {
    Wnd* w = Find(frame);
    Wnd* m = w ? Find(w->menu) : nullptr;
    auto* bar = m ? qobject_cast<QMenuBar*>(m->widget.data()) : nullptr;
    if (!bar || index < 0 || index >= bar->actions().size()) return false;
    const QPoint at = bar->actionGeometry(bar->actions().at(index)).center();
    SendMouse(bar, at, QEvent::MouseButtonPress);
    SendMouse(bar, at, QEvent::MouseButtonRelease);
    return true;
  });
}

void ProcessEvents(int ms) {
  if (!OnGuiThread()) return;
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
  } while (t.elapsed() < ms);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // Asleep between looks: a wait that keeps asking holds a processor the work it waits for
  // (a build's threads, a program beside) wants. What it waits for ends with a message to
  // the window thread mostly, which wakes it; the tick sees the rest.
  std::optional<QTimer> tick;
  if (OnGuiThread()) tick.emplace().start(1);
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    if (tick) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Under a window manager the window asked to be active becomes so a little later, and only
// then gains the focus: keys wait for that, as a user types into an active window.
bool AwaitActivation(int timeoutMs) {
  return OnGui([&] { return WaitFor([] { return ActivationPending() == nullptr; }, timeoutMs); });
}

QWidget* WidgetOf(HWND hwnd) {
  return OnGui([&]() -> QWidget* {
    Wnd* w = Find(hwnd);
    return w ? w->widget.data() : nullptr;
  });
}

namespace {
std::string FrameOutside(QWidget* top) {
  const QRect room = ScreenFreeArea(top), frame = top->geometry().marginsAdded(FrameOf(top));
  std::string out;
  const auto side = [&](int by, const char* where) {
    if (by <= 0) return;
    out += (out.empty() ? "" : ", ") + std::to_string(by) + " pixels " + where;
  };
  side(room.left() - frame.left(), "left of the screen");
  side(frame.right() - room.right(), "right of the screen");
  side(room.top() - frame.top(), "above the top");
  side(frame.bottom() - room.bottom(), "below the bottom");
  if (out.empty()) return out;
  return "\"" + top->windowTitle().toStdString() + "\": " + out + " (frame " + std::to_string(frame.width()) + "x" +
         std::to_string(frame.height()) + " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
         " on " + std::to_string(room.width()) + "x" + std::to_string(room.height()) + ")";
}
}  // namespace

std::string OutsideFreeArea(HWND window) {
  return OnGui([&]() -> std::string {
    if (window == 0) {
      std::string all;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->isHidden() && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip)
          if (const std::string one = FrameOutside(top); !one.empty()) all += one + "\n";
      return all;
    }
    Wnd* w = Find(window);
    QWidget* top = w && w->widget ? w->widget->window() : nullptr;
    return top && top->isVisible() ? FrameOutside(top) : std::string();
  });
}

QImage Grab(HWND hwnd) {
  return OnGui([&] {
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return QImage();
    return w->widget->grab().toImage();
  });
}

bool SaveGrab(HWND hwnd, const std::string& path) {
  QImage img = Grab(hwnd);
  return !img.isNull() && img.save(QString::fromStdString(path), "PNG");
}

}  // namespace pmtest
