// Pictures drawn by programs for their icons: what the drawing calls put on the pixels and the
// image bytes that carry them.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "platform/pm/pmpicture.h"
#include "platform/pm/pmwin.h"

namespace {

// One fixed format without premultiplied alpha lets pixels be compared exactly with qRgb and qRgba
// values. Bytes that Qt can't read give a null image, which has size 0 by 0.
QImage Decode(const std::string& bytes) {
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))
      .convertToFormat(QImage::Format_ARGB32);
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { WinInitialize(0); }
};

TEST_F(PictureTest, WholePixelShapesLandOnTheirPixels) {
  WinPicture p(8, 6, false);
  // Colours columns and rows 1 and 2, so (2,2) is painted while (3,3) stays transparent.
  p.Fill(PicCells{1, 1, 2, 2}, PicColour{200, 10, 20});
  p.Pen(PicColour{0, 0, 255});
  p.Point(PicPixel{6, 4});
  // Both ends belong to the line: (3,5) is blue and (4,5) is untouched.
  p.Line(PicPixel{0, 5}, PicPixel{3, 5});
  const QImage image = Decode(p.Bytes());
  ASSERT_EQ(image.size(), QSize(8, 6));
  const struct {
    int x, y;
    QRgb want;
  } cases[] = {
      {0, 0, qRgba(0, 0, 0, 0)},        {1, 1, qRgb(200, 10, 20)}, {2, 2, qRgb(200, 10, 20)},
      {3, 3, qRgba(0, 0, 0, 0)},        {6, 4, qRgb(0, 0, 255)},   {0, 5, qRgb(0, 0, 255)},
      {3, 5, qRgb(0, 0, 255)},          {4, 5, qRgba(0, 0, 0, 0)}, {7, 0, qRgba(0, 0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(image.pixel(c.x, c.y), c.want) << "pixel " << c.x << "," << c.y;
}

TEST_F(PictureTest, DarkerColoursAreTheSystemsShade) {
  const PicColour base{30, 90, 170};
  for (int factor : {150, 160, 200}) {
    WinPicture p(2, 2, false);
    p.Fill(PicCells{0, 0, 2, 2}, PicDarker(base, factor));
    // Qt's own darker() is the yardstick; a factor of 200 halves the brightness, taking the blue
    // of 170 to about 85.
    const QRgb want = QColor(base.red, base.green, base.blue).darker(factor).rgb();
    EXPECT_EQ(Decode(p.Bytes()).pixel(1, 1), want) << "factor " << factor;
  }
}

// The dotted, round-capped outline with fractional measures only has to yield readable bytes here;
// no pixel of it is checked. The same bytes cut to their first 8 must be refused, as must an empty
// string and plain text.
TEST_F(PictureTest, ImageBytesAreReadableAndOthersAreNot) {
  WinPicture p(4, 4, true);
  p.Pen(kPicBlack, 1.5, PicStroke::kDotted, PicCap::kRound);
  p.Brush(kPicWhite);
  p.Ellipse(PicRect{0.5, 0.5, 3, 3});
  const std::string bytes = p.Bytes();
  EXPECT_TRUE(WinImageReadable(bytes));
  EXPECT_FALSE(WinImageReadable(""));
  EXPECT_FALSE(WinImageReadable("not a picture"));
  EXPECT_FALSE(WinImageReadable(bytes.substr(0, 8))) << "a cut file";
}

}  // namespace
