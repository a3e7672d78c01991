// mkicons: draws the icon files the programs load by name from "Icons" below the
// installation directory (the account types, the card folder, the flags) and writes each as
// an ICO file holding a 32x32 and a 16x16 picture. A host tool of the build only.
//
//   mkicons [--flags] <output directory>   --flags adds the flags "1.ico" to "3.ico"
//   mkicons --pointers <directory>   the account types' pointers 1000 to 1005 of the resource
//                                    module as 32x32 PNG files (kept in resources/icons/)
//
// Every picture is drawn on a 32-unit grid; the 16x16 one is drawn anew at half scale (not
// shrunk from the large one), with lines of whole pixels, so it stays sharp in the lists.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&, bool small)>;

QPen Outline(const QColor& c, bool small) {
  QPen pen(c, small ? 2.0 : 1.5);  // in grid units: one pixel at 16, 1.5 at 32
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// A bank: a temple front with a pediment, three columns and steps.
void Bank(QPainter& p, bool small) {
  const QColor stone(70, 100, 160), dark(30, 50, 100);
  p.setPen(Outline(dark, small));
  p.setBrush(stone);
  p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30, 10), QPointF(2, 10)}));
  p.drawRect(QRectF(3, 26, 26, 4));
  p.setBrush(QColor(200, 210, 230));
  p.drawRect(QRectF(4, 10, 24, 3));
  p.setBrush(stone);
  for (double x : {5.0, 14.0, 23.0}) p.drawRect(QRectF(x, 13, 4, 13));
}

// A credit card: a blue card with a black stripe and a gold chip.
void Credit(QPainter& p, bool small) {
  p.setPen(Outline(QColor(20, 40, 110), small));
  p.setBrush(QColor(50, 100, 200));
  p.drawRoundedRect(QRectF(1, 6, 30, 20), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 20));
  p.drawRect(QRectF(1.5, 10, 29, 4));
  p.setBrush(QColor(230, 190, 50));
  p.drawRect(QRectF(5, 17, 6, 5));
  if (!small) {
    p.setBrush(QColor(220, 230, 250));
    p.drawRect(QRectF(14, 20, 14, 2));
  }
}

// Cash: a green banknote with a coin in front of it.
void Cash(QPainter& p, bool small) {
  p.setPen(Outline(QColor(20, 90, 30), small));
  p.setBrush(QColor(90, 180, 90));
  p.drawRect(QRectF(1, 5, 28, 16));
  p.setBrush(QColor(200, 235, 200));
  p.drawEllipse(QPointF(15, 13), 4.5, 4.5);
  p.setPen(Outline(QColor(140, 100, 10), small));
  p.setBrush(QColor(240, 200, 60));
  p.drawEllipse(QPointF(22, 22), 8, 8);
  if (!small) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(22, 22), 5, 5);
  }
}

// An asset: a house with a red roof, a door and a window.
void Asset(QPainter& p, bool small) {
  p.setPen(Outline(QColor(90, 60, 30), small));
  p.setBrush(QColor(240, 220, 170));
  p.drawRect(QRectF(6, 14, 20, 16));
  p.setPen(Outline(QColor(120, 20, 20), small));
  p.setBrush(QColor(200, 40, 40));
  p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(31, 16), QPointF(1, 16)}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 70, 30));
  p.drawRect(QRectF(14, 20, 6, 10));
  p.setBrush(QColor(110, 170, 230));
  p.drawRect(QRectF(8, 18, 4, 4));
}

// A liability: a bill with lines and a red arrow pointing down.
void Liability(QPainter& p, bool small) {
  p.setPen(Outline(QColor(90, 90, 90), small));
  p.setBrush(QColor(250, 250, 245));
  p.drawRect(QRectF(2, 1, 18, 26));
  p.setPen(Outline(QColor(120, 120, 140), small));
  for (double y : small ? std::vector<double>{8, 14, 20} : std::vector<double>{7, 11, 15, 19, 23})
    p.drawLine(QPointF(6, y), QPointF(16, y));
  p.setPen(Outline(QColor(130, 10, 10), small));
  p.setBrush(QColor(210, 30, 30));
  p.drawPolygon(QPolygonF({QPointF(21, 8), QPointF(27, 8), QPointF(27, 20), QPointF(31, 20), QPointF(24, 30),
                           QPointF(17, 20), QPointF(21, 20)}));
}

// An investment: bars on an axis and a rising green line with its arrow head.
void Investment(QPainter& p, bool small) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 170, 210));
  p.drawRect(QRectF(6, 22, 5, 7));
  p.drawRect(QRectF(14, 17, 5, 12));
  p.drawRect(QRectF(22, 12, 5, 17));
  p.setPen(Outline(QColor(40, 40, 40), small));
  p.drawLine(QPointF(3, 2), QPointF(3, 29));
  p.drawLine(QPointF(3, 29), QPointF(30, 29));
  QPen line(QColor(20, 150, 40), small ? 3.0 : 2.5);
  line.setCapStyle(Qt::RoundCap);
  line.setJoinStyle(Qt::RoundJoin);
  p.setPen(line);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(5, 22), QPointF(12, 15), QPointF(18, 18), QPointF(26, 7)}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 150, 40));
  p.drawPolygon(QPolygonF({QPointF(30, 2), QPointF(29, 11), QPointF(22, 5)}));
}

// The card's folder, closed or open.
void Folder(QPainter& p, bool small, bool open) {
  p.setPen(Outline(QColor(140, 100, 10), small));
  p.setBrush(QColor(220, 170, 40));
  p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(12, 6), QPointF(15, 9), QPointF(30, 9), QPointF(30, 28),
                           QPointF(2, 28)}));
  if (open) {
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(6, 11, 20, 10));
    p.setBrush(QColor(250, 210, 80));
    p.drawPolygon(QPolygonF({QPointF(6, 15), QPointF(31, 15), QPointF(27, 28), QPointF(2, 28)}));
  } else {
    p.setBrush(QColor(250, 205, 70));
    p.drawRect(QRectF(2, 12, 28, 16));
  }
}

// A flag on a pole, in the colour of its number.
void Flag(QPainter& p, bool small, const QColor& colour) {
  p.setPen(Outline(QColor(60, 60, 60), small));
  p.drawLine(QPointF(6, 2), QPointF(6, 30));
  p.setPen(Outline(colour.darker(160), small));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(28, 8), QPointF(7, 17)}));
}

QImage Picture(const Draw& draw, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  draw(p, size < 32);
  p.end();
  return image;
}

// One picture as a one-image ICO file, through Qt's ICO writer.
bool EncodeIco(const QImage& image, QByteArray* out) {
  QBuffer buffer(out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "ico");
  return writer.write(image);
}

std::uint32_t Read32(const QByteArray& b, int at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
void Append16(QByteArray* b, std::uint16_t v) {
  b->append(static_cast<char>(v & 0xFF));
  b->append(static_cast<char>(v >> 8));
}
void Append32(QByteArray* b, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b->append(static_cast<char>((v >> shift) & 0xFF));
}

// Qt writes one picture per ICO file: the pictures of both sizes are joined into one file by
// taking each file's directory entry (16 bytes after the 6-byte header) and image data and
// writing a common directory with the data offsets moved.
bool JoinIcos(const std::vector<QByteArray>& singles, QByteArray* out) {
  constexpr int kHeader = 6, kEntry = 16;
  std::vector<QByteArray> entries, data;
  for (const QByteArray& s : singles) {
    if (s.size() < kHeader + kEntry || s[2] != 1 || s[3] != 0 || s[4] != 1 || s[5] != 0) return false;
    const std::uint32_t length = Read32(s, kHeader + 8), offset = Read32(s, kHeader + 12);
    if (offset + static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(s.size())) return false;
    entries.push_back(s.mid(kHeader, 8));  // width, height, colours, reserved, planes, bit count
    data.push_back(s.mid(static_cast<int>(offset), static_cast<int>(length)));
  }
  out->clear();
  Append16(out, 0);
  Append16(out, 1);  // icon
  Append16(out, static_cast<std::uint16_t>(singles.size()));
  std::uint32_t at = kHeader + kEntry * static_cast<std::uint32_t>(singles.size());
  for (std::size_t i = 0; i < singles.size(); ++i) {
    out->append(entries[i]);
    Append32(out, static_cast<std::uint32_t>(data[i].size()));
    Append32(out, at);
    at += static_cast<std::uint32_t>(data[i].size());
  }
  for (const QByteArray& d : data) out->append(d);
  return true;
}

bool WriteIcon(const QString& dir, const char* name, const Draw& draw) {
  std::vector<QByteArray> singles;
  for (int size : {32, 16}) {
    QByteArray bytes;
    if (!EncodeIco(Picture(draw, size), &bytes)) return false;
    singles.push_back(bytes);
  }
  QByteArray ico;
  if (!JoinIcos(singles, &ico)) return false;
  QFile file(dir + "/" + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(ico) == ico.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const QString option = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool pointers = option == "--pointers", flags = option == "--flags";
  if (argc != 2 && !pointers && !flags) {
    std::fprintf(stderr, "usage: mkicons [--flags | --pointers] <output directory>\n");
    return 2;
  }
  const char* target = argv[argc - 1];
  const QString dir = QString::fromLocal8Bit(target);
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "mkicons: cannot make %s\n", target);
    return 1;
  }
  struct Icon {
    const char* name;
    Draw draw;
  };
  if (pointers) {
    // The account types in their order: bank, credit card, cash, asset, liability, investment.
    const std::vector<Icon> types = {{"1000.png", Bank},  {"1001.png", Credit},    {"1002.png", Cash},
                                     {"1003.png", Asset}, {"1004.png", Liability}, {"1005.png", Investment}};
    for (const Icon& icon : types) {
      if (!Picture(icon.draw, 32).save(dir + "/" + icon.name, "PNG")) {
        std::fprintf(stderr, "mkicons: cannot write %s/%s\n", target, icon.name);
        return 1;
      }
    }
    return 0;
  }
  std::vector<Icon> icons = {
      {"bank.ico", Bank},
      {"credit.ico", Credit},
      {"cash.ico", Cash},
      {"asset.ico", Asset},
      {"liabil.ico", Liability},
      {"invest.ico", Investment},
      {"qdfold0.ico", [](QPainter& p, bool s) { Folder(p, s, false); }},
      {"qdfold1.ico", [](QPainter& p, bool s) { Folder(p, s, true); }},
  };
  if (flags) {
    icons.push_back({"1.ico", [](QPainter& p, bool s) { Flag(p, s, QColor(220, 30, 30)); }});
    icons.push_back({"2.ico", [](QPainter& p, bool s) { Flag(p, s, QColor(40, 170, 50)); }});
    icons.push_back({"3.ico", [](QPainter& p, bool s) { Flag(p, s, QColor(40, 90, 220)); }});
  }
  for (const Icon& icon : icons) {
    if (!WriteIcon(dir, icon.name, icon.draw)) {
      std::fprintf(stderr, "mkicons: cannot write %s/%s\n", target, icon.name);
      return 1;
    }
  }
  return 0;
}
