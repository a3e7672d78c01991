// The icon files of the installation: every name the programs load from "Icons" is there
// after the build, loads through WinLoadFileIcon, holds a picture for each drawing size, and
// a mini drawing shows the file's own small picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// The account types' icons (budgets, transfers, the desk, the repair's tree) and the card
// folder closed and open.
const std::vector<std::string> kLoaded = {"Icons\\bank.ico",  "Icons\\credit.ico", "Icons\\cash.ico",
                                          "Icons\\asset.ico", "Icons\\liabil.ico", "Icons\\invest.ico",
                                          "Icons\\qdfold0.ico", "Icons\\qdfold1.ico"};

// Turns "Icons\\bank.ico" into "Icons/bank.ico": the programs' names keep the backslash, which a
// POSIX file system would take as part of the file name.
std::string LocalName(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// The pictures of an icon file keyed by width, so a second one of the same width replaces the
// first. A file the reader cannot open gives an empty map. All are brought to one pixel format so
// that they can be compared with one another.
std::map<int, QImage> Pictures(const std::string& path) {
  std::map<int, QImage> out;
  QImageReader reader(QString::fromStdString(path), "ico");
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    QImage image = reader.read();
    if (!image.isNull()) out[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
  }
  return out;
}

// Counts the pixels that are more than half opaque; their colour plays no part.
int Drawn(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
  return n;
}

// What Painter draws and how: the test sets both before it invalidates the window, as the window
// procedure gets no argument of the test's own.
HPOINTER g_icon = 0;
ULONG g_flags = 0;
MRESULT Painter(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(h, msg, mp1, mp2);
  RECTL r;
  HPS ps = WinBeginPaint(h, 0, &r);
  // In RGB mode the fill colour below is read as white, not as an index into a colour table.
  GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(ps, &r, 0xFFFFFF);
  if (g_icon) WinDrawPointer(ps, 0, 0, g_icon, g_flags);
  WinEndPaint(ps);
  return 0;
}

class IconFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    pmtest::EnableTestMode();
  }
  testing_support::TempHome home{true};
  HAB hab = 0;
};

TEST_F(IconFiles, EveryNameTheProgramsLoadIsInTheInstallationAndLoads) {
  std::vector<QImage> larges;
  for (const std::string& name : kLoaded) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(home.file(LocalName(name))));
    const HPOINTER icon = WinLoadFileIcon(name.c_str(), FALSE);
    EXPECT_NE(icon, 0u);
    EXPECT_TRUE(WinFreeFileIcon(icon));
    const auto pictures = Pictures(home.file(LocalName(name)).string());
    // The map is keyed by width, so two entries mean two different widths.
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(pictures.count(32) && pictures.count(16));
    EXPECT_EQ(pictures.at(32).height(), 32);
    EXPECT_EQ(pictures.at(16).height(), 16);
    // A picture, not an empty square nor a filled one.
    EXPECT_GT(Drawn(pictures.at(32)), 32 * 32 / 5);
    // Of 1024 pixels 205 to 1023 must be drawn, as 1024 / 5 is 204 in whole numbers; the small
    // picture needs at least 52 of its 256.
    EXPECT_LT(Drawn(pictures.at(32)), 32 * 32);
    EXPECT_GT(Drawn(pictures.at(16)), 16 * 16 / 5);
    for (const QImage& other : larges) EXPECT_NE(other, pictures.at(32)) << "each icon its own picture";
    larges.push_back(pictures.at(32));
  }
}

TEST_F(IconFiles, AMiniDrawingShowsTheFilesSmallPictureAndANormalOneTheLarge) {
  ASSERT_TRUE(WinRegisterClass(hab, "IconPainter", Painter, 0, 0));
  const HWND window =
      WinCreateWindow(HWND_DESKTOP, "IconPainter", "", WS_VISIBLE, 0, 0, 40, 40, 0, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(window, 0u);
  const auto pictures = Pictures(home.file("Icons/bank.ico").string());
  ASSERT_TRUE(pictures.count(32) && pictures.count(16));
  // Were the small picture just the large one scaled down, a mini drawing that scaled the large
  // one would pass unnoticed.
  ASSERT_NE(pictures.at(32).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation), pictures.at(16))
      << "the small picture is drawn on its own";
  g_icon = WinLoadFileIcon("Icons\\bank.ico", FALSE);
  ASSERT_NE(g_icon, 0u);
  for (const auto& [flags, size] : std::vector<std::pair<ULONG, int>>{{DP_MINI, 16}, {DP_NORMAL, 32}}) {
    SCOPED_TRACE(size);
    g_flags = flags;
    WinInvalidateRect(window, nullptr, FALSE);
    // Lets the paint reach Painter with the new flags before the window is grabbed.
    pmtest::ProcessEvents(20);
    const QImage grab = pmtest::Grab(window).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(grab.height(), 40);
    // The lower left corner of the window holds the picture laid on white.
    QImage expected(size, size, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      p.drawImage(0, 0, pictures.at(size));
    }
    // Window coordinates count up from the bottom, image rows down from the top: size 16 takes
    // rows 24 to 39 of the 40, size 32 rows 8 to 39.
    const QImage drawn = grab.copy(0, 40 - size, size, size);
    int differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
        // Up to 8 steps a channel are allowed for rounding where half transparent edges are
        // blended with white.
        if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8)
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_TRUE(WinFreeFileIcon(g_icon));
  // Painter skips a zero icon, so a paint that still comes cannot draw the freed one.
  g_icon = 0;
  WinDestroyWindow(window);
}

}  // namespace
