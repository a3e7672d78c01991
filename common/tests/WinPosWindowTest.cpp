/*
 * Runs the saving, restoring and centring of window positions against a real frame window, and the
 * scrolling of a date in the field that has the focus. Each test starts with a fresh frame at 30,
 * 40 of 200 x 100 and a temporary home, so the expected numbers follow from that size. Positions
 * are saved under a key in the profile, the frame is moved away, and its place is read back after
 * the restore.
 */
#include <gtest/gtest.h>

#include "common/Dates.h"
#include "common/WinPos.h"
#include "common/tests/NationalFixture.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

namespace {

// Holds the frame that each test moves. The sizes 200 and 100 given in SetUp recur in the expected
// values, so changing them there means changing those too.
class WindowPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    frame_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "frame", 0, 30, 40, 200, 100, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    // A fatal failure in SetUp keeps the test body from running without a frame.
    ASSERT_NE(frame_, 0u);
  }
  void TearDown() override { WinDestroyWindow(frame_); }
  SWP Pos() const {
    SWP swp;
    WinQueryWindowPos(frame_, &swp);
    return swp;
  }
  ULONG StoredSize(const char* key) const {
    const HINI h = PrfOpenProfile(kWinPosProfile);
    ULONG size = 0;
    // A failed query counts as size 0, so a key that is not there cannot show a leftover size.
    if (!PrfQueryProfileSize(h, kWinPosApp, key, &size)) size = 0;
    PrfCloseProfile(h);
    return size;
  }
  testing_support::TempHome home_;
  HWND frame_ = 0;
};

}  // namespace

TEST_F(WindowPlaces, SaveWritesSixteenBytesAndRestoreMovesThere) {
  EXPECT_EQ(WinSavePos("Test", frame_), 0);
  EXPECT_EQ(StoredSize("Test"), 16u);
  const auto stored = WinPosRead("Test");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->x, 30);
  EXPECT_EQ(stored->y, 40);
  EXPECT_EQ(stored->width, 200);
  EXPECT_EQ(stored->height, 100);

  // Both place and size are changed, so that each restore below shows which of the two it brings
  // back: flag 0 the place alone, flag 1 the size as well.
  WinSetWindowPos(frame_, 0, 300, 200, 250, 120, SWP_MOVE | SWP_SIZE);
  EXPECT_EQ(WinRestorePos("Test", frame_, 0), 0);
  EXPECT_EQ(Pos().x, 30);
  EXPECT_EQ(Pos().y, 40);
  EXPECT_EQ(Pos().cx, 250) << "size kept when only the position is restored";
  WinRestorePos("Test", frame_, 1);
  EXPECT_EQ(Pos().cx, 200);
  EXPECT_EQ(Pos().cy, 100);
}

TEST_F(WindowPlaces, NothingStoredOrOffTheScreenOpensCentred) {
  const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  WinRestorePos("Never", frame_, 1);
  EXPECT_EQ(Pos().x, (sw - 200) / 2);
  EXPECT_EQ(Pos().y, (sh - 100) / 2);

  // The left edge is 500 pixels past the right side of the screen, so no part of the window would
  // show.
  WinPosWrite("Gone", WinPosValue{sw + 500, 10, 200, 100});
  // Moves the frame off the centre, where the restore above left it; otherwise a restore that did
  // nothing would pass.
  WinSetWindowPos(frame_, 0, 0, 0, 0, 0, SWP_MOVE);
  WinRestorePos("Gone", frame_, 1);
  EXPECT_EQ(Pos().x, (sw - 200) / 2) << "a place off every screen";
  EXPECT_EQ(Pos().y, (sh - 100) / 2);
}

TEST_F(WindowPlaces, MaximizedWindowIsNotSaved) {
  // These values differ from the frame's own, so a save that overwrote them would show up.
  WinPosWrite("Kept", WinPosValue{1, 2, 3, 4});
  WinSetWindowPos(frame_, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  if (!(Pos().fl & SWP_MAXIMIZE)) GTEST_SKIP() << "this screen cannot maximize a window";
  WinSavePos("Kept", frame_);
  const auto stored = WinPosRead("Kept");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->x, 1);
  EXPECT_EQ(stored->width, 3);
}

TEST_F(WindowPlaces, CentreOnAnAnchor) {
  const HWND anchor = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "anchor", 0, 50, 60, 400, 300, 0,
                                      HWND_TOP, 2, nullptr, nullptr);
  WinCentreOn(anchor, frame_);
  // 50 + (400 - 200) / 2 = 150 across, and 60 + (300 - 100) / 2 = 160 for y.
  EXPECT_EQ(Pos().x, 150);
  EXPECT_EQ(Pos().y, 160);
  WinDestroyWindow(anchor);
}

// A dialog centred on an owner near an edge of the screen comes up inside the screen, the
// least way moved; one as large as the screen at its corner.
TEST_F(WindowPlaces, CentredOnAnAnchorNearAnEdgeItStaysInsideTheScreen) {
  const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // ax to acy place the anchor; x and y are where the 200 x 100 frame must end. In the first case
  // the plain centre is x = sw - 100 + (100 - 200) / 2 = sw - 150, which would reach 50 pixels
  // past the edge, so x becomes sw - 200. In the second, -40 - 50 = -90 is raised to 0.
  struct Case {
    const char* what;
    LONG ax, ay, acx, acy;
    LONG x, y;
  } cases[] = {
      {"right and top edges", sw - 100, sh - 50, 100, 50, sw - 200, sh - 100},
      {"left and bottom edges", -40, -30, 100, 50, 0, 0},
      {"a pixel inside stays", sw - 300, 200, 300, 100, sw - 250, 200},
  };
  for (const Case& c : cases) {
    const HWND anchor = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "anchor", 0, c.ax, c.ay, c.acx, c.acy, 0, HWND_TOP, 2,
                                        nullptr, nullptr);
    WinCentreOn(anchor, frame_);
    EXPECT_EQ(Pos().x, c.x) << c.what;
    EXPECT_EQ(Pos().y, c.y) << c.what;
    WinDestroyWindow(anchor);
  }
}

TEST_F(WindowPlaces, ScrollingTheFocusedDateField) {
  common_test::SetNational({{"iDate", "0"}, {"sDate", "/"}, {"iDigits", "2"}});
  const HWND entry = WinCreateWindow(frame_, WC_ENTRYFIELD, "12/31/2026", WS_VISIBLE, 5, 5, 100, 20,
                                     frame_, HWND_TOP, 10, nullptr, nullptr);
  // The scroll calls take no window and work on the field with the focus, so the frame is shown
  // and activated before the entry gets it.
  WinShowWindow(frame_, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, frame_);
  WinSetFocus(HWND_DESKTOP, entry);
  // Focus reaches a window through the event queue.
  ASSERT_TRUE(pmtest::WaitFor([entry] { return WinQueryFocus(HWND_DESKTOP) == entry; }, 3000));
  // Going up from the last day of the year carries into month and year; the two steps down then
  // cross back to 12/30.
  DateScrollUp();
  EXPECT_EQ(WinQueryWindowString(entry), "01/01/2027");
  DateScrollDown();
  DateScrollDown();
  EXPECT_EQ(WinQueryWindowString(entry), "12/30/2026");
}
