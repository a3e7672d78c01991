/*
 * Draws a picture off screen with a QPainter and hands it back as PNG bytes, turning the plain Pic
 * values into Qt types on the way in. Pen, brush and font settings stay in the one painter and
 * apply to what is drawn after them. All drawing has to come before Bytes, which ends the painter
 * for good and encodes the image. WinImageReadable stands apart and needs no picture.
 */
#include "platform/pm/pmpicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <vector>


namespace {

QColor ColourOf(PicColour c) {
  const QColor q(c.red, c.green, c.blue);
  // The factor is a percentage that divides brightness: 200 halves it, 100 leaves the colour as
  // given.
  return c.darker == 100 ? q : q.darker(c.darker);
}

QPolygonF PolygonOf(std::initializer_list<PicPoint> points) {
  QPolygonF out;
  for (const PicPoint& p : points) out << QPointF(p.x, p.y);
  return out;
}

QRectF RectOf(PicRect r) { return QRectF(r.x, r.y, r.width, r.height); }

std::string PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// The image before its painter: the painter must end before the image goes.
struct WinPicture::Canvas {
  QImage image;
  QPainter painter;
  Canvas(int width, int height) : image(width, height, QImage::Format_ARGB32) {
    // A QImage made from a size alone has undefined pixels; cleared first, whatever is not drawn
    // on stays transparent.
    image.fill(Qt::transparent);
    painter.begin(&image);
  }
};

WinPicture::WinPicture(int width, int height, bool smooth) : canvas_(std::make_unique<Canvas>(width, height)) {
  if (smooth) canvas_->painter.setRenderHint(QPainter::Antialiasing);
}

WinPicture::~WinPicture() {
  if (canvas_->painter.isActive()) canvas_->painter.end();
}

void WinPicture::Pen(PicColour colour) { canvas_->painter.setPen(ColourOf(colour)); }

void WinPicture::Pen(PicColour colour, double width, PicStroke stroke, PicCap cap) {
  canvas_->painter.setPen(QPen(ColourOf(colour), width, stroke == PicStroke::kDotted ? Qt::DotLine : Qt::SolidLine,
                               cap == PicCap::kRound ? Qt::RoundCap : Qt::SquareCap));
}

void WinPicture::NoPen() { canvas_->painter.setPen(Qt::NoPen); }

void WinPicture::Brush(PicColour colour) { canvas_->painter.setBrush(ColourOf(colour)); }

void WinPicture::Font(bool bold, int pixelSize) {
  // Starts from the current font, so its family and other traits survive the change.
  QFont f = canvas_->painter.font();
  f.setBold(bold);
  f.setPixelSize(pixelSize);
  canvas_->painter.setFont(f);
}

void WinPicture::Line(PicPoint from, PicPoint to) { canvas_->painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y)); }
void WinPicture::Line(PicPixel from, PicPixel to) { canvas_->painter.drawLine(from.x, from.y, to.x, to.y); }
void WinPicture::Rect(PicRect r) { canvas_->painter.drawRect(RectOf(r)); }
// Without smoothing, a one-pixel pen marks one pixel more than the size: x 0 and width 10 outline
// columns 0 to 10.
void WinPicture::Rect(PicCells r) { canvas_->painter.drawRect(r.x, r.y, r.width, r.height); }

void WinPicture::RoundedRect(PicRect r, double xRadius, double yRadius) {
  canvas_->painter.drawRoundedRect(RectOf(r), xRadius, yRadius);
}

void WinPicture::RoundedRect(PicCells r, double xRadius, double yRadius) {
  canvas_->painter.drawRoundedRect(r.x, r.y, r.width, r.height, xRadius, yRadius);
}

void WinPicture::Ellipse(PicRect r) { canvas_->painter.drawEllipse(RectOf(r)); }

void WinPicture::Ellipse(PicPoint centre, double xRadius, double yRadius) {
  canvas_->painter.drawEllipse(QPointF(centre.x, centre.y), xRadius, yRadius);
}

// Angles are sixteenths of a degree, counter-clockwise from three o'clock: start 1440 is the top,
// span 5760 a full turn.
void WinPicture::Arc(PicRect r, int start, int span) { canvas_->painter.drawArc(RectOf(r), start, span); }
void WinPicture::Polygon(std::initializer_list<PicPoint> corners) { canvas_->painter.drawPolygon(PolygonOf(corners)); }
void WinPicture::Polyline(std::initializer_list<PicPoint> points) { canvas_->painter.drawPolyline(PolygonOf(points)); }
void WinPicture::Point(PicPoint p) { canvas_->painter.drawPoint(QPointF(p.x, p.y)); }
void WinPicture::Point(PicPixel p) { canvas_->painter.drawPoint(p.x, p.y); }
void WinPicture::Fill(PicCells r, PicColour colour) { canvas_->painter.fillRect(r.x, r.y, r.width, r.height, ColourOf(colour)); }

void WinPicture::Text(PicCells r, const char* text) {
  canvas_->painter.drawText(QRect(r.x, r.y, r.width, r.height), Qt::AlignCenter, QString::fromUtf8(text));
}

std::string WinPicture::Bytes() {
  // A second call finds the painter already ended and encodes the same image again.
  if (canvas_->painter.isActive()) canvas_->painter.end();
  return PngBytes(canvas_->image);
}

bool WinImageReadable(const std::string& bytes) {
  // Decodes the image in whichever format Qt can read, not PNG alone; empty input is false without
  // a try.
  return !bytes.empty() &&
         !QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())).isNull();
}
