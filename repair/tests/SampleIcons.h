#pragma once
// Icon files for a scratch installation ("Icons\qdfold0.ico" and the account types'), which
// the installer would have copied: a coloured square with a letter each, in the ICO format.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include <filesystem>

namespace repair_test {

inline void MakeSampleIcons(const std::filesystem::path& installation) {
  const QString dir = QString::fromStdString((installation / "Icons").string());
  QDir().mkpath(dir);
  struct Icon {
    const char* file;
    QColor colour;
    char letter;
  } icons[] = {{"qdfold0.ico", QColor(200, 150, 40), 'F'}, {"bank.ico", QColor(40, 90, 180), 'B'},
               {"credit.ico", QColor(160, 40, 40), 'C'},  {"cash.ico", QColor(40, 140, 60), '$'},
               {"asset.ico", QColor(110, 60, 150), 'A'},  {"liabil.ico", QColor(190, 90, 20), 'L'},
               {"invest.ico", QColor(20, 130, 140), 'I'}};
  for (const Icon& i : icons) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(i.colour);
    p.setPen(i.colour.darker());
    p.drawRoundedRect(1, 1, 29, 29, 5, 5);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString(QChar(i.letter)));
    p.end();
    image.save(dir + "/" + i.file, "ICO");
  }
}

}  // namespace repair_test
