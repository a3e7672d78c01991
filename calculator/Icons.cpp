// The library's icons: 1000 on the off key (a power sign) and 3000 of the frame (a small
// adding machine). The library has no resource file of its own, so it draws them once and
// registers them as icons of its module.
#include <QImage>
#include <QPainter>

#include <string>

#include "platform/pm/pmimage.h"
#include "calculator/Window.h"

namespace {

std::string Png(const QImage& image) {
  return WinImageBytes(image);
}

std::string PowerPng() {
  constexpr int kSide = 32;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(176, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
  p.drawLine(QPointF(16, 4), QPointF(16, 15));
  p.end();
  return Png(image);
}

std::string FramePng() {
  constexpr int kSide = 32;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(205, 205, 205));
  p.drawRoundedRect(4, 2, 24, 28, 3, 3);
  p.setBrush(Qt::white);
  p.drawRect(7, 5, 18, 7);  // the tape
  p.setBrush(QColor(80, 80, 200));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) p.drawRect(7 + col * 6, 15 + row * 5, 4, 3);
  p.end();
  return Png(image);
}

}  // namespace

void CalcIconsRegister(HMODULE module) {
  WinRegisterIcon(module, kOffIcon, PowerPng());
  WinRegisterIcon(module, kCalcFrame, FramePng());
}
