// The library's own icon 1000, the calendar that the forecast and range dialogs show on their
// date buttons. The library has no resource file of its own, so it draws the picture once
// and registers it as an icon of its module.
#include <QImage>
#include <QPainter>

#include "platform/pm/pmimage.h"
#include "balances/Windows.h"

namespace {

std::string CalendarPng() {
  constexpr int kSide = 16;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, kSide - 3, kSide - 4);  // the page
  p.fillRect(2, 3, kSide - 4, 3, QColor(192, 0, 0));  // its top band
  p.setPen(QColor(96, 96, 96));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) p.drawPoint(3 + col * 3, 8 + row * 2);  // the days
  p.end();
  return WinImageBytes(image);
}

}  // namespace

void IconsRegister(HMODULE module) { WinRegisterIcon(module, kCalendarIcon, CalendarPng()); }

void CalendarButtonImage(HWND dlg, USHORT id) {
  WinSendDlgItemMsg(dlg, id, PBM_SETIMAGE, static_cast<MPARAM>(WinLoadPointer(HWND_DESKTOP, BalancesModuleHandle(), kCalendarIcon)), 0);
}
