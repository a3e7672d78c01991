// Moving a window with the mouse (WM_TRACKFRAME): every pointer move while the button is held
// moves the window by as much, y upward; the release ends it. The window gets no mouse input
// of its own meanwhile.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include "platform/pm/Internal.h"
#include "platform/pm/pmtrack.h"

namespace {

using namespace pm::detail;

class Tracker : public QObject {
 public:
  Tracker(HWND hwnd, QPoint from, SWP at) : hwnd_(hwnd), from_(from), at_(at) {}
  static Tracker*& Running() {
    static Tracker* running = nullptr;
    return running;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        const QPoint to = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        WinSetWindowPos(hwnd_, 0, at_.x + (to.x() - from_.x()), at_.y - (to.y() - from_.y()), 0, 0, SWP_MOVE);
        return true;
      }
      case QEvent::MouseButtonRelease: End(); return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: return true;
      default: return false;
    }
  }

 private:
  void End() {
    qApp->removeEventFilter(this);
    Running() = nullptr;
    deleteLater();
  }
  HWND hwnd_;
  QPoint from_;
  SWP at_;
};

}  // namespace

BOOL WinTrackFrame(HWND hwnd, ULONG flags) {
  if (!OnGuiThread()) return static_cast<BOOL>(WinSendMsg(hwnd, WM_TRACKFRAME, static_cast<MPARAM>(flags), 0));
  if ((flags & TF_MOVE) != TF_MOVE || Tracker::Running() || !Find(hwnd)) return FALSE;
  SWP at;
  if (!WinQueryWindowPos(hwnd, &at)) return FALSE;
  auto* tracker = new Tracker(hwnd, QCursor::pos(), at);
  Tracker::Running() = tracker;
  qApp->installEventFilter(tracker);
  return TRUE;
}
