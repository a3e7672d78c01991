// The editor's own icons: the six account types and the calculator, calendar and long
// description buttons. The program has no resource file, so it draws them once at start and
// registers them as icons of its own module.
#include <QImage>
#include <QPainter>

#include <string>

#include "platform/pm/pmimage.h"
#include "accounts/Accounts.h"

namespace {

constexpr int kSide = 32;

std::string Png(const QImage& image) {
  return WinImageBytes(image);
}

// A coloured tile with a short sign on it.
std::string Tile(QColor colour, const char* sign) {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(2.5, 2.5, kSide - 5, kSide - 5), 5, 5);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(std::string(sign).size() > 1 ? 13 : 18);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QString::fromUtf8(sign));
  p.end();
  return Png(image);
}

std::string Calendar() {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(Qt::white);
  p.drawRect(4, 5, 24, 23);
  p.setBrush(QColor(190, 40, 40));
  p.drawRect(4, 5, 24, 6);
  p.setBrush(QColor(90, 90, 90));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) p.drawRect(7 + col * 6, 14 + row * 5, 2, 2);
  p.end();
  return Png(image);
}

std::string Calculator() {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(205, 205, 205));
  p.drawRoundedRect(6, 3, 20, 26, 3, 3);
  p.setBrush(QColor(200, 230, 200));
  p.drawRect(9, 6, 14, 6);
  p.setBrush(QColor(80, 80, 200));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) p.drawRect(9 + col * 5, 15 + row * 4, 3, 2);
  p.end();
  return Png(image);
}

std::string Page() {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(QColor(255, 253, 220));
  p.drawRect(7, 3, 18, 26);
  for (int line = 0; line < 5; ++line) p.drawLine(10, 8 + line * 4, 22, 8 + line * 4);
  p.end();
  return Png(image);
}

}  // namespace

void AccountsIconsRegister() {
  WinRegisterIcon(0, kIconBank, Tile(QColor(30, 90, 170), "B"));
  WinRegisterIcon(0, kIconCreditCard, Tile(QColor(180, 120, 20), "CC"));
  WinRegisterIcon(0, kIconCash, Tile(QColor(40, 140, 60), "$"));
  WinRegisterIcon(0, kIconLiability, Tile(QColor(170, 40, 40), "L"));
  WinRegisterIcon(0, kIconAsset, Tile(QColor(110, 60, 150), "A"));
  WinRegisterIcon(0, kIconInvestment, Tile(QColor(20, 130, 130), "%"));
  WinRegisterIcon(0, kIconCalculator, Calculator());
  WinRegisterIcon(0, kIconCalendar, Calendar());
  WinRegisterIcon(0, kIconDescription, Page());
}
