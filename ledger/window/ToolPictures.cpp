// The pictures of the tool bar's buttons, drawn once and registered as icons of the program's
// own module under the buttons' ids.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "platform/pm/pmimage.h"
#include "ledger/window/Companions.h"
#include "ledger/window/FrameIds.h"
#include "platform/pm/pmwin.h"

namespace {

// Runs one drawing on a fresh 20 by 20 image and returns the result as bytes for WinRegisterIcon.
// Coordinates in the drawings count from the top left with y growing downward, so anything outside
// 0 to 20 is cut off.
std::string Picture(const std::function<void(QPainter&)>& draw) {
  QImage image(20, 20, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels; without the fill, the parts a drawing leaves untouched
  // would show garbage instead of the tool bar behind.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  // The painter has to let go of the image before its pixels are read.
  p.end();
  return WinImageBytes(image);
}

const QColor kInk(40, 40, 60), kPaper(255, 255, 250), kBlue(30, 90, 180), kRed(200, 30, 30), kGreen(30, 140, 60);

// Leaves its own pen and brush set on the painter, so a caller picks its pen after this call. The
// sheet spans 4.5 to 15.5 across and 2.5 to 17.5 down, which puts its centre at (10, 10).
void Page(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 2.5, 11, 15));
}

}  // namespace

// Later calls return at once, because the flag outlives the call. It is a plain bool without a
// lock.
void ToolBarPicturesRegister() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::pair<USHORT, std::function<void(QPainter&)>> pictures[] = {
      {3008, [](QPainter& p) {  // Create: a page with a plus
         Page(p);
         p.setPen(QPen(kGreen, 2.2));
         p.drawLine(QPointF(10, 6), QPointF(10, 14));
         p.drawLine(QPointF(6, 10), QPointF(14, 10));
       }},
      {3009, [](QPainter& p) {  // Shred: a page cut into strips
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(4.5, 2.5, 11, 7));
         p.setBrush(QColor(90, 90, 90));
         p.drawRect(QRectF(2.5, 9.5, 15, 3));
         p.setPen(QPen(kInk, 1.4));
         // The strips lean slightly left: the one for 6.0 runs from x 5.5 at the top to 5 at the
         // bottom.
         for (double x : {6.0, 9.0, 12.0, 15.0}) p.drawLine(QPointF(x - 0.5, 13), QPointF(x - 1, 18));
       }},
      {3010, [](QPainter& p) {  // Set flag: a pennant
         p.setPen(QPen(kInk, 1.6));
         p.drawLine(QPointF(5, 2), QPointF(5, 18));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         // The pole is 1.6 wide around x 5, so its right edge is at 5.8, where the pennant starts.
         p.drawPolygon(QPolygonF({QPointF(5.8, 2.5), QPointF(16, 6), QPointF(5.8, 10)}));
       }},
      {3011, [](QPainter& p) {  // Reconcile: a tick on a page
         Page(p);
         p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
         p.drawPolyline(QPolygonF({QPointF(6.5, 10), QPointF(9, 13.5), QPointF(14, 6)}));
       }},
      {3012, [](QPainter& p) {  // Search: a magnifier
         p.setPen(QPen(kInk, 2));
         p.setBrush(QColor(200, 225, 255));
         p.drawEllipse(QRectF(3, 3, 10, 10));
         p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
         // The lens has centre (8, 8) and radius 5, so its rim crosses the diagonal near 11.5 and
         // the thick handle joins it without a gap.
         p.drawLine(QPointF(12, 12), QPointF(17, 17));
       }},
      {3013, [](QPainter& p) {  // Forecast: a line going on upward
         p.setPen(QPen(kInk, 1));
         p.drawLine(QPointF(2.5, 17.5), QPointF(17.5, 17.5));
         p.drawLine(QPointF(2.5, 2.5), QPointF(2.5, 17.5));
         p.setPen(QPen(kBlue, 2));
         p.drawPolyline(QPolygonF({QPointF(4, 14), QPointF(8, 11), QPointF(11, 12)}));
         p.setPen(QPen(kBlue, 2, Qt::DotLine));
         // Starts at the solid line's last point, so the two read as one curve.
         p.drawLine(QPointF(11, 12), QPointF(17, 5));
       }},
      {3014, [](QPainter& p) {  // Print cheques: a printer with a slip
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(5.5, 2.5, 9, 6));
         p.setBrush(QColor(150, 150, 160));
         p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 1.5, 1.5);
         p.setBrush(QColor(210, 240, 210));
         // Drawn last to lie over the body, which ends at 14.5, while the slip runs from 12.5 to
         // 17.5.
         p.drawRect(QRectF(5.5, 12.5, 9, 5));
       }},
      {3015, [](QPainter& p) {  // Reports: a page of lines
         Page(p);
         p.setPen(QPen(kBlue, 1.2));
         for (double y : {6.0, 9.0, 12.0, 15.0}) p.drawLine(QPointF(6.5, y), QPointF(13.5, y));
       }},
      {3016, [](QPainter& p) {  // Graphs: bars
         p.setPen(QPen(kInk, 1));
         const QColor bars[] = {kBlue, kGreen, kRed};
         const double tops[] = {9, 4, 12};
         for (int i = 0; i < 3; ++i) {
           p.setBrush(bars[i]);
           // The height is taken from the base line, so the bars all end at 17.5: the second has
           // top 4 and height 13.5.
           p.drawRect(QRectF(3.5 + i * 5, tops[i], 4, 17.5 - tops[i]));
         }
       }},
      {3017, [](QPainter& p) {  // Colours: a palette
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(235, 210, 160));
         p.drawEllipse(QRectF(2, 3, 16, 14));
         const QColor dots[] = {kRed, kGreen, kBlue, QColor(240, 200, 0)};
         const QPointF at[] = {QPointF(6, 7), QPointF(10, 5.5), QPointF(14, 7.5), QPointF(13, 12)};
         // Colours and positions are paired by index, so both arrays and this count change
         // together.
         for (int i = 0; i < 4; ++i) {
           p.setBrush(dots[i]);
           p.drawEllipse(at[i], 1.8, 1.8);
         }
       }},
      {3018, [](QPainter& p) {  // Calculator: keys under a display
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(QColor(220, 220, 225));
         p.drawRoundedRect(QRectF(4.5, 1.5, 11, 17), 1.5, 1.5);
         p.setBrush(QColor(190, 220, 190));
         p.drawRect(QRectF(6, 3, 8, 3.5));
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 3; ++c) p.drawRect(QRectF(6.2 + c * 2.8, 8.5 + r * 3, 2, 2));
       }},
      {3019, [](QPainter& p) {  // Calendar: a month sheet
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(2.5, 3.5, 15, 14));
         p.setBrush(kRed);
         p.drawRect(QRectF(2.5, 3.5, 15, 4));
         p.setPen(QPen(kInk, 0.8));
         // Points take their colour and size from the pen, not the brush. Rows fall at 10, 12.6
         // and 15.2, below the red band that ends at 7.5.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 4; ++c) p.drawPoint(QPointF(5 + c * 3.3, 10 + r * 2.6));
       }},
  };
  // Each drawing gets its own painter through Picture, so no pen or brush carries over from one
  // entry to the next.
  for (const auto& [id, draw] : pictures) WinRegisterIcon(0, id, Picture(draw));
}
