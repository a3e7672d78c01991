#include <gtest/gtest.h>

#include <QImage>

#include "common/Calendar.h"
#include "common/Draw.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// A window that paints a white background, a sunken frame from (10, 10) to (50, 30), then
// one more line in the same presentation space, and an etched line.
MRESULT PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &all, 0xFFFFFF);
  DrawAFrame(hps, 10, 10, 50, 30, 1);
  // Drawn after the frame: thick too.
  GpiSetColor(hps, 0x0000FF);
  const POINTL from{70, 10}, to{70, 40};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
  DrawALine(hps, 80, 50, 110, 999, 1, 1);
  WinEndPaint(hps);
  return 0;
}

QRgb Pixel(const QImage& image, int x, int y) {  // y counted upward from the bottom
  return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

}  // namespace

TEST(DrawPaint, FramesAndLinesOnTheScreen) {
  testing_support::TempHome home;
  WinInitialize(0);
  WinRegisterClass(0, "qdcommon_test_Paint", PaintProc, 0, 0);
  const HWND w = WinCreateWindow(HWND_DESKTOP, "qdcommon_test_Paint", "", WS_VISIBLE, 0, 0, 130, 70, 0,
                                 HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(w, 0u);
  pmtest::ProcessEvents(50);
  const QImage image = pmtest::Grab(w);
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), 130);
  // Sunken: outer ring grey at the left and top, white at the right and bottom; the inner
  // ring, 2 pixels in, black at the left and top.
  EXPECT_EQ(Pixel(image, 10, 20), 0x808080u);
  EXPECT_EQ(Pixel(image, 30, 30), 0x808080u);
  EXPECT_EQ(Pixel(image, 12, 20), 0x000000u);
  EXPECT_EQ(Pixel(image, 30, 28), 0x000000u);
  EXPECT_EQ(Pixel(image, 48, 20), 0x808080u);
  EXPECT_EQ(Pixel(image, 30, 20), 0xFFFFFFu) << "inside the frame";
  // The caller's next line is thick: two pixels wide.
  int blue = 0;
  for (int x = 66; x <= 74; ++x) blue += Pixel(image, x, 25) == 0x0000FFu ? 1 : 0;
  EXPECT_EQ(blue, 2);
  WinDestroyWindow(w);
}

namespace {

// Draws the calendar's cells (1, 7) and (2, 1) of May 1999, the 1st marked.
const CalendarGrid& May1999() {
  static const CalendarGrid grid = CalendarLayout(1999, 5);
  return grid;
}
MRESULT CellsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &all, 0xFFFFFF);
  CalendarDrawCell(hps, 10, 10, 30, 20, 7, May1999().at(1, 7).text, 1);  // day 1, marked
  CalendarDrawCell(hps, 50, 10, 30, 20, 1, May1999().at(2, 1).text, 1);  // day 2, a Sunday
  WinEndPaint(hps);
  return 0;
}

int CountColour(const QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
  int n = 0;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) n += Pixel(image, x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace

TEST(DrawPaint, CalendarDayCells) {
  testing_support::TempHome home;
  WinInitialize(0);
  WinRegisterClass(0, "qdcommon_test_Cells", CellsProc, 0, 0);
  const HWND w = WinCreateWindow(HWND_DESKTOP, "qdcommon_test_Cells", "", WS_VISIBLE, 0, 0, 100, 40, 0,
                                 HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(w, 0u);
  pmtest::ProcessEvents(50);
  const QImage image = pmtest::Grab(w);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(Pixel(image, 38, 26), 0xCCCCCCu) << "the cell's grey";
  EXPECT_EQ(Pixel(image, 10, 20), 0x808080u) << "the grey outline";
  EXPECT_GT(CountColour(image, 11, 11, 39, 29, 0x008000), 0) << "the marked day in green";
  EXPECT_GT(CountColour(image, 51, 11, 79, 29, 0x800000), 0) << "a Sunday in dark red";
  EXPECT_EQ(CountColour(image, 51, 11, 79, 29, 0x008000), 0);
  WinDestroyWindow(w);
}
