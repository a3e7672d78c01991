// Timers, the pointer (position, wait pointer, icons), screen and system values, key
// states, the alarm and clipboard text.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <atomic>
#include <map>

#include "platform/dos/Module.h"
#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {
namespace {

// Serves the small system calls of the windowing layer from Qt: timers, pointers and icons, screen
// metrics, key states, alarm and clipboard. Timers are kept by window and id, and their timeouts
// are dispatched as WM_TIMER. Pointer handles index the shared Pointers state, which loading fills
// and PointerPixmap reads when something is drawn. Setting a pointer only records it, apart from
// the wait pointer; PointerMoveBegin and PointerMoveEnd must enclose a window's mouse-move
// handling for it to take effect there. Screen positions pass through ScreenRect, whose height
// turns Qt's downward y into an upward one and which a test can replace.
std::map<std::pair<HWND, ULONG>, QTimer*>& Timers() {
  static auto* t = new std::map<std::pair<HWND, ULONG>, QTimer*>;
  return *t;
}

struct Pointers {
  std::map<HPOINTER, QPixmap> images;
  // The pictures of an icon file by their width, where it holds more than one: a drawing of
  // that size takes its own picture rather than a scaled one.
  std::map<HPOINTER, std::map<int, QPixmap>> sizes;
  std::map<HPOINTER, LONG> system;  // system pointers by SPTR_ number
  // One counter numbers both loaded images and system pointers, so a handle is never in both maps.
  HPOINTER next = 0x100;
  // The last handle given to WinSetPointer, whether or not it names a known pointer.
  HPOINTER current = 0;
  bool waitShown = false;
  bool setInMove = false;  // WinSetPointer ran while a window handled a mouse move
};
Pointers& Ptr() {
  // Left alive on purpose of lifetime: its pixmaps must not be destroyed at exit after the Qt
  // application object has gone.
  static auto* p = new Pointers;
  return *p;
}

// A screen of another size a test stands in (empty: the real one).
QRect& SimulatedScreen() {
  static QRect r;
  return r;
}

HPOINTER AddImage(const QPixmap& pm) {
  // A picture that failed to load uses up no handle, and the 0 reaches the caller as the failure
  // result.
  if (pm.isNull()) return 0;
  HPOINTER h = Ptr().next++;
  Ptr().images[h] = pm;
  return h;
}

}  // namespace

// A simulated screen comes first, then the primary one, then a fixed size when Qt has no screen.
// Code that flips y must use this height in both directions or positions will not round-trip.
QRect ScreenRect() {
  if (!SimulatedScreen().isEmpty()) return SimulatedScreen();
  if (auto* s = QGuiApplication::primaryScreen()) return s->geometry();
  return QRect(0, 0, 1024, 768);
}

bool ScreenSimulated() { return !SimulatedScreen().isEmpty(); }

// QMargins takes left, top, right, bottom, so the 24 is the top edge.
QMargins SimulatedFrame() { return QMargins(4, 24, 4, 4); }

QRect ScreenFreeArea(const QWidget* on) {
  // A simulated screen reserves nothing for panels, so its whole area counts as free.
  if (!SimulatedScreen().isEmpty()) return SimulatedScreen();
  QScreen* s = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : ScreenRect();
}

void WinStopAllTimers(HWND hwnd) {
  auto& t = Timers();
  for (auto it = t.begin(); it != t.end();) {
    if (it->first.first == hwnd) {
      it->second->stop();
      // Deletion is deferred because a window can be stopping its timers from inside the WM_TIMER
      // call that one of them is still making.
      it->second->deleteLater();
      // Erasing gives the next valid iterator; advancing the erased one would be undefined.
      it = t.erase(it);
    } else {
      ++it;
    }
  }
}

// Tries an exact stored size, then scales the main image, then asks the Qt style for a system
// pointer; an unknown handle gives a null pixmap. With 16 and 32 stored, size 16 returns its own
// picture and 24 is scaled down from 32. Scaling keeps proportions, so 40x20 at size 32 becomes
// 32x16.
QPixmap PointerPixmap(HPOINTER p, int size) {
  auto& ptr = Ptr();
  if (auto it = ptr.sizes.find(p); it != ptr.sizes.end())
    if (auto exact = it->second.find(size); exact != it->second.end()) return exact->second;
  if (auto it = ptr.images.find(p); it != ptr.images.end())
    return it->second.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (auto it = ptr.system.find(p); it != ptr.system.end()) {
    // Stays in use for system pointers with no case below, such as the arrow or the wait pointer.
    QStyle::StandardPixmap sp = QStyle::SP_FileIcon;
    switch (it->second) {
      case SPTR_ICONINFORMATION: sp = QStyle::SP_MessageBoxInformation; break;
      case SPTR_ICONQUESTION: sp = QStyle::SP_MessageBoxQuestion; break;
      case SPTR_ICONERROR: sp = QStyle::SP_MessageBoxCritical; break;
      case SPTR_ICONWARNING: sp = QStyle::SP_MessageBoxWarning; break;
      case SPTR_MULTFILE: sp = QStyle::SP_DirIcon; break;
      default: break;
    }
    return QApplication::style()->standardIcon(sp).pixmap(size, size);
  }
  return QPixmap();
}

}  // namespace pm::detail

using namespace pm::detail;

// Starting an id that already runs on the window restarts it with the new interval instead of
// adding a second timer. An interval of 0 is raised to 1 ms, since a zero QTimer fires on each
// pass of the event loop. Returns 0 only when the window is not found; id 0 is stored as 0 but
// answered with 1.
ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG ms) {
  PM_GUI({
    if (!Find(hwnd)) return ULONG(0);
    auto& t = Timers();
    QTimer*& slot = t[{hwnd, id}];
    if (!slot) {
      // slot refers to the map's entry, so this assignment also registers the timer for
      // WinStopTimer.
      slot = new QTimer;
      QObject::connect(slot, &QTimer::timeout, slot, [hwnd, id] {
        // The window is looked up at each timeout, so a tick for a window that is gone is dropped.
        if (Find(hwnd)) Dispatch(hwnd, WM_TIMER, id, 0);
      });
    }
    slot->start(static_cast<int>(std::max<ULONG>(1, ms)));
    return id ? id : ULONG(1);
  });
}

// FALSE means no timer runs under this window and id. The timer may be stopped from its own
// WM_TIMER, hence the deferred deletion.
BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) {
  PM_GUI({
    auto& t = Timers();
    auto it = t.find({hwnd, id});
    if (it == t.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();
    t.erase(it);
    return TRUE;
  });
}

// Gives y counted from the bottom: on a screen 768 high, Qt's top row 0 becomes 767 and its row
// 767 becomes 0.
BOOL WinQueryPointerPos(HWND, POINTL* pt) {
  if (!pt) return FALSE;
  PM_GUI({
    QPoint p = QCursor::pos();
    pt->x = p.x();
    pt->y = ScreenRect().height() - 1 - p.y();
    return TRUE;
  });
}

// The handle is made on the first request and found again later, so the same id gives the same
// handle. Any id gets one, even if PointerPixmap has no special picture for it.
HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL) {
  PM_GUI({
    auto& p = Ptr();
    for (auto& [h, s] : p.system)
      if (s == id) return h;
    HPOINTER h = p.next++;
    p.system[h] = id;
    return h;
  });
}

BOOL WinSetWindowHint(HWND hwnd, PCSZ text) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    w->widget->setToolTip(text ? QString::fromUtf8(text) : QString());
    return TRUE;
  });
}

std::string WinQueryWindowHint(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    return w && w->widget ? w->widget->toolTip().toStdString() : std::string();
  });
}

// Gives the widget a fixed cursor made from the pointer's 32-pixel picture, with the hot spot in
// the middle. A handle without a picture returns FALSE and leaves the present cursor alone.
BOOL WinSetWindowPointer(HWND hwnd, HPOINTER pointer) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return FALSE;
    if (pointer == 0) {
      w->widget->unsetCursor();
      // An invalid QVariant removes the property, so WinQueryWindowPointer goes back to answering
      // 0.
      w->widget->setProperty("pm_pointer", QVariant());
      return TRUE;
    }
    const QPixmap pm = PointerPixmap(pointer, 32);
    if (pm.isNull()) return FALSE;
    w->widget->setCursor(QCursor(pm, pm.width() / 2, pm.height() / 2));
    w->widget->setProperty("pm_pointer", static_cast<uint>(pointer));
    return TRUE;
  });
}

HPOINTER WinQueryWindowPointer(HWND hwnd) {
  PM_GUI({
    Wnd* w = Find(hwnd);
    if (!w || !w->widget) return HPOINTER(0);
    return static_cast<HPOINTER>(w->widget->property("pm_pointer").toUInt());
  });
}

// Only the wait pointer acts at once, over the whole application. Other shapes are just recorded,
// for PointerMoveEnd to put on the widget under the mouse.
BOOL WinSetPointer(HWND, HPOINTER pointer) {
  PM_GUI({
    auto& p = Ptr();
    p.current = pointer;
    p.setInMove = true;
    auto it = p.system.find(pointer);
    bool wait = it != p.system.end() && it->second == SPTR_WAIT;
    if (wait && !p.waitShown) {
      // Qt stacks override cursors, so waitShown allows one push at a time; repeated wait calls
      // would otherwise need as many restores.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      p.waitShown = true;
    } else if (!wait && p.waitShown) {
      QApplication::restoreOverrideCursor();
      p.waitShown = false;
    }
    return TRUE;
  });
}

namespace pm::detail {

// Clears the mark so that PointerMoveEnd acts only on a pointer set during this move, not on one
// left from earlier.
void PointerMoveBegin() { Ptr().setInMove = false; }

// A window sets its pointer while it handles the mouse moving over it, as on the desktop it
// came from; Qt keeps a pointer per widget, shown while the mouse is over that widget.
void PointerMoveEnd(QWidget* self) {
  auto& p = Ptr();
  if (!p.setInMove || !self) return;
  const auto it = p.system.find(p.current);
  // A handle that is not a system pointer, such as a loaded icon, counts as the arrow and so
  // clears the widget's own cursor.
  const LONG id = it == p.system.end() ? SPTR_ARROW : it->second;
  switch (id) {
    case SPTR_SIZEWE: self->setCursor(Qt::SizeHorCursor); break;
    case SPTR_MOVE: self->setCursor(Qt::SizeAllCursor); break;
    case SPTR_TEXT: self->setCursor(Qt::IBeamCursor); break;
    case SPTR_WAIT: break;  // the wait pointer stands over every window
    default: self->unsetCursor(); break;
  }
}

LONG PointerShownOver(const QWidget* self) {
  // Without its own cursor a widget reports the one inherited from its parent, so the attribute is
  // tested first.
  if (!self || !self->testAttribute(Qt::WA_SetCursor)) return SPTR_ARROW;
  switch (self->cursor().shape()) {
    case Qt::SizeHorCursor: return SPTR_SIZEWE;
    case Qt::SizeAllCursor: return SPTR_MOVE;
    case Qt::IBeamCursor: return SPTR_TEXT;
    default: return SPTR_ARROW;
  }
}

}  // namespace pm::detail

HPOINTER WinQueryPointer(HWND) {
  PM_GUI({ return Ptr().current; });
}

// Returns left and bottom inclusive, right and top exclusive, with y counted from the bottom.
// QRect's right() and bottom() name the last pixel inside: on a 1024x768 screen with 40 rows
// reserved at the bottom, bottom() is 727, giving yBottom 40, yTop 768 and xRight 1024. For a
// window, the margins of its frame are taken off first.
BOOL WinQueryDesktopWorkArea(HWND hwnd, RECTL* area) {
  if (!area) return FALSE;
  PM_GUI({
    const Wnd* w = hwnd == HWND_DESKTOP ? nullptr : Find(hwnd);
    const QWidget* top = w && w->widget ? w->widget->window() : nullptr;
    QRect room = ScreenFreeArea(top);
    if (top) room = room.marginsRemoved(FrameOf(top));
    const int h = ScreenRect().height();
    *area = RECTL{room.left(), h - 1 - room.bottom(), room.right() + 1, h - room.top()};
    return TRUE;
  });
}

LONG WinQuerySysValue(HWND, LONG index) {
  PM_GUI({
    QStyle* st = QApplication::style();
    switch (index) {
      case SV_CXSCREEN: return static_cast<LONG>(ScreenRect().width());
      case SV_CYSCREEN: return static_cast<LONG>(ScreenRect().height());
      case SV_CXICON:
      case SV_CYICON: return static_cast<LONG>(st->pixelMetric(QStyle::PM_LargeIconSize));
      case SV_CXPOINTER:
      // Matches the size WinSetWindowPointer asks of PointerPixmap; change the two together.
      case SV_CYPOINTER: return LONG(32);
      case SV_CYTITLEBAR: return static_cast<LONG>(st->pixelMetric(QStyle::PM_TitleBarHeight));
      // Estimated from the application font plus 8 pixels: a font 16 high gives 24.
      case SV_CYMENU: return static_cast<LONG>(QFontMetrics(QApplication::font()).height() + 8);
      case SV_CXVSCROLL:
      case SV_CYHSCROLL: return static_cast<LONG>(st->pixelMetric(QStyle::PM_ScrollBarExtent));
      default: return LONG(0);
    }
  });
}

namespace {
// Atomic because HoldKeys writes it directly on the calling thread, without going through OnGui as
// SimulateScreen does.
std::atomic<USHORT> g_heldKeys{0};  // the test hook's modifier keys
}  // namespace

// Replaces the whole set of KC_ bits; 0 releases them all.
void pmtest::HoldKeys(USHORT modifiers) { g_heldKeys = modifiers; }

void pmtest::SimulateScreen(int width, int height) {
  // A width or height of 0 or less stores an empty rectangle, which brings the real screen back.
  OnGui([&] { SimulatedScreen() = width > 0 && height > 0 ? QRect(0, 0, width, height) : QRect(); });
}

// Asks the system for the modifiers as they are now and adds those held by the test hook. A
// pressed key gives 0x8000, which is positive in a LONG, so callers must test the bit and not the
// sign. Keys other than the three modifiers and two mouse buttons report 0.
LONG WinGetKeyState(HWND, LONG vk) {
  PM_GUI({
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    const USHORT held = g_heldKeys;
    if (held & KC_CTRL) m |= Qt::ControlModifier;
    if (held & KC_SHIFT) m |= Qt::ShiftModifier;
    if (held & KC_ALT) m |= Qt::AltModifier;
    bool down = (vk == VK_CTRL && (m & Qt::ControlModifier)) || (vk == VK_SHIFT && (m & Qt::ShiftModifier)) ||
                (vk == VK_ALT && (m & Qt::AltModifier)) ||
                (vk == VK_BUTTON1 && (QGuiApplication::mouseButtons() & Qt::LeftButton)) ||
                (vk == VK_BUTTON2 && (QGuiApplication::mouseButtons() & Qt::RightButton));
    return down ? LONG(0x8000) : LONG(0);
  });
}

BOOL WinAlarm(HWND, ULONG) {
  PM_GUI({
    QApplication::beep();
    return TRUE;
  });
}

// The length is passed along, so text with an embedded zero byte is not cut there.
BOOL WinSetClipboardText(const std::string& text) {
  PM_GUI({
    QApplication::clipboard()->setText(QString::fromUtf8(text.c_str(), static_cast<int>(text.size())));
    return TRUE;
  });
}

std::string WinQueryClipboardText() {
  PM_GUI({ return QApplication::clipboard()->text().toStdString(); });
}

HPOINTER WinLoadPointer(HWND, HMODULE module, ULONG id) {
  PM_GUI({
    QPixmap pm;
    if (const std::string* b = FindIconBytes(module, id)) {
      // Qt recognises the picture format from the bytes; if it cannot, the pixmap stays null and
      // AddImage returns 0.
      pm.loadFromData(reinterpret_cast<const uchar*>(b->data()), static_cast<uint>(b->size()));
    } else if (module && !IsLibraryModule(module)) {
      auto bytes = dos::QueryPointer(module, id);
      // An id with no pointer resource is tried as a bitmap before the load fails.
      if (!bytes) bytes = dos::QueryBitmap(module, id);
      if (bytes) pm.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()));
    }
    return AddImage(pm);
  });
}

HPOINTER WinLoadFileIcon(PCSZ fileName, BOOL) {
  std::string name = fileName ? fileName : "";
  // Paths of the stored data use "\"; the file system here uses "/".
  for (char& c : name)
    if (c == '\\') c = '/';
  PM_GUI({
    // An ICO file may hold several sizes: the largest is the icon, the others are kept for
    // drawings of their size.
    QImageReader reader(QString::fromUtf8(name.c_str()));
    std::map<int, QPixmap> frames;
    QPixmap largest;
    for (int i = 0, n = std::max(reader.imageCount(), 1); i < n; ++i) {
      // The reader already stands on the first picture, and formats that report no count are read
      // once, so jumping starts with the second.
      if (i > 0 && !reader.jumpToImage(i)) break;
      const QImage image = reader.read();
      if (image.isNull()) continue;
      QPixmap pm = QPixmap::fromImage(image);
      // Strictly wider, so of equal widths the first read stays. A file with 16, 32 and 48 ends
      // with 48 as the main image and all three in frames.
      if (largest.isNull() || pm.width() > largest.width()) largest = pm;
      if (pm.width() == pm.height()) frames.emplace(pm.width(), pm);
    }
    const HPOINTER h = AddImage(largest);
    if (h && frames.size() > 1) Ptr().sizes[h] = std::move(frames);
    return h;
  });
}

BOOL WinFreeFileIcon(HPOINTER ptr) { return WinDestroyPointer(ptr); }

// Frees a loaded image and its other sizes. System pointers are in neither map, so their shared
// handles survive and the answer is FALSE.
BOOL WinDestroyPointer(HPOINTER ptr) {
  PM_GUI({
    Ptr().sizes.erase(ptr);
    return Ptr().images.erase(ptr) ? TRUE : FALSE;
  });
}
