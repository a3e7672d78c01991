// A list box starts a drag with button 2: the pointer moved the drag distance with the button
// down gives the list's procedure WM_BEGINDRAG once, and the release that ends it is no click.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <vector>

#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// The window procedure below is a plain function with no pointer to a fixture, so what it records
// lives at file scope. SetUp empties both vectors, since they outlast each test.
std::vector<ULONG> g_seen;
std::vector<MPARAM> g_points;
PFNWP g_listProc = nullptr;

// Notes the drag and click messages in order of arrival, then hands each message on to the list's
// former procedure so the list keeps working. The first parameter is kept for drags only, so an
// index into g_points counts drags, not entries of g_seen.
MRESULT Subclass(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BEGINDRAG || msg == WM_BUTTON2CLICK || msg == WM_BUTTON1CLICK) {
    g_seen.push_back(msg);
    if (msg == WM_BEGINDRAG) g_points.push_back(mp1);
  }
  return g_listProc(h, msg, mp1, mp2);
}

class ListDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_points.clear();
    WinInitialize(0);
    pmtest::EnableTestMode();
    owner_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 20, 20, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
    list_ = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | LS_EXTENDEDSEL, 0, 0, 300, 200, owner_, HWND_TOP, 10,
                            nullptr, nullptr);
    ASSERT_NE(list_, 0u);
    for (const char* t : {"one", "two", "three"})
      WinSendMsg(list_, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)), reinterpret_cast<MPARAM>(t));
    g_listProc = WinSubclassWindow(list_, Subclass);
    // Qt delivers a scroll area's mouse events to its viewport, so the test needs that widget and
    // finds it by the window handle kept in the area's property.
    for (QWidget* w : QApplication::allWidgets())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->property("pm_hwnd").toUInt() == list_)
        viewport_ = area->viewport();
    ASSERT_NE(viewport_, nullptr);
  }
  void TearDown() override { WinDestroyWindow(owner_); }

  // The held buttons are those after the event, as Qt reports them: a press includes its own
  // button, a release leaves it out, and a move names no button of its own.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, viewport_->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport_, &e);
  }

  testing_support::TempHome home_;
  HWND owner_ = 0, list_ = 0;
  QWidget* viewport_ = nullptr;
};

TEST_F(ListDrag, Button2MovedTheDragDistanceBeginsOneDragAndIsNoClick) {
  const QPoint at(20, 10);
  Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  // Four pixels past the threshold: with a drag distance of 10 the pointer goes from y 10 to y 24.
  const QPoint to = at + QPoint(0, QApplication::startDragDistance() + 4);
  Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
  // Moving on with the button still down must not begin a second drag.
  Mouse(QEvent::MouseMove, to + QPoint(0, 10), Qt::NoButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  // Stops the test here on a mismatch, so g_points[0] below is not read from an empty vector.
  ASSERT_EQ(g_seen, std::vector<ULONG>{WM_BEGINDRAG});
  // Where the button went down, from the list's bottom left.
  EXPECT_EQ(SHORT1FROMMP(g_points[0]), 20);
  // Qt counts y down from the top, the message up from the bottom: in a viewport 100 high, y 10
  // becomes 89.
  EXPECT_EQ(SHORT2FROMMP(g_points[0]), viewport_->height() - 1 - 10);
}

TEST_F(ListDrag, Button2WithoutMovingIsAClickAndButton1DragsNothing) {
  const QPoint at(20, 10);
  Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, at + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, at + QPoint(0, 30), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(g_seen, (std::vector<ULONG>{WM_BUTTON2CLICK, WM_BUTTON1CLICK}));
}

}  // namespace
