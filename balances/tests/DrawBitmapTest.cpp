// DrawBitmapCentred places a bitmap by its own size: the same picture as the bitmap drawn
// at the centred corner by hand, halves rounded down, also when it is larger than the box.
#include <gtest/gtest.h>

#include <QImage>

#include "balances/Balances.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"

namespace {

HBITMAP g_bitmap = 0;
RECTL g_box{};
bool g_centred = true;  // false: draw at the hand-computed corner
BOOL g_result = FALSE;

MRESULT PaintProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(h, msg, mp1, mp2);
  RECTL r;
  HPS ps = WinBeginPaint(h, 0, &r);
  WinQueryWindowRect(h, &r);
  WinFillRect(ps, &r, CLR_RED);
  if (g_centred) {
    g_result = DrawBitmapCentred(ps, g_bitmap, &g_box);
  } else {
    BITMAPINFOHEADER2 info;
    GpiQueryBitmapInfoHeader(g_bitmap, &info);
    auto floorHalf = [](LONG v) { return v >= 0 ? v / 2 : (v - 1) / 2; };
    POINTL at{g_box.xLeft + floorHalf(g_box.xRight - g_box.xLeft - static_cast<LONG>(info.cx)),
              g_box.yBottom + floorHalf(g_box.yTop - g_box.yBottom - static_cast<LONG>(info.cy))};
    WinDrawBitmap(ps, g_bitmap, nullptr, &at, 0, 0, DBM_NORMAL);
  }
  WinEndPaint(ps);
  return 0;
}

QImage Paint(HWND w, bool centred) {
  g_centred = centred;
  WinInvalidateRect(w, nullptr, FALSE);
  return pmtest::Grab(w);
}

}  // namespace

TEST(DrawBitmapCentred, PlacesTheBitmapByItsOwnSize) {
  testing_support::TempHome home;
  WinInitialize(0);
  pmtest::EnableTestMode();
  ASSERT_TRUE(WinRegisterClass(0, "balances_test_Paint", PaintProc, 0, 0));
  const HWND w = WinCreateWindow(HWND_DESKTOP, "balances_test_Paint", "", WS_VISIBLE, 10, 10, 120, 60, 0, HWND_TOP,
                                 1, nullptr, nullptr);
  ASSERT_NE(w, 0u);
  // The system's check boxes side by side: far from the 8 x 8 of the margin bitmaps.
  g_bitmap = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  BITMAPINFOHEADER2 info;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(g_bitmap, &info));
  ASSERT_GT(info.cx, 8u);
  const auto cx = static_cast<LONG>(info.cx), cy = static_cast<LONG>(info.cy);
  struct Case {
    const char* what;
    RECTL box;
  } cases[] = {
      {"a margin wider and taller than the bitmap", {4, 6, 4 + cx + 21, 6 + cy + 9}},
      {"a box exactly its size", {30, 20, 30 + cx, 20 + cy}},
      {"a box narrower and lower than the bitmap, odd difference", {50, 25, 50 + cx - 5, 25 + cy - 3}},
  };
  for (const Case& c : cases) {
    g_box = c.box;
    g_result = FALSE;
    const QImage centred = Paint(w, true);
    EXPECT_TRUE(g_result) << c.what;
    const QImage byHand = Paint(w, false);
    ASSERT_FALSE(centred.isNull()) << c.what;
    EXPECT_TRUE(centred == byHand) << c.what;
  }
  // The bitmap shows: without it the window is plain.
  const HBITMAP keep = g_bitmap;
  g_bitmap = 0;
  const QImage plain = Paint(w, true);
  g_bitmap = keep;
  EXPECT_FALSE(plain == Paint(w, true));
  g_box = {0, 0, 20, 20};
  EXPECT_FALSE(DrawBitmapCentred(0, g_bitmap, &g_box)) << "no presentation space";
  GpiDeleteBitmap(g_bitmap);
  g_centred = true;
  EXPECT_TRUE(Paint(w, true).isNull() == false);
  EXPECT_FALSE(g_result) << "a deleted bitmap is not drawn";
  WinDestroyWindow(w);
}
