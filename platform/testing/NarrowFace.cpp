/*
 * Builds a renamed copy of DejaVu Sans in memory: finds two tables through the font's table
 * directory, patches them, then registers the bytes with Qt. Each edit keeps the byte count, so
 * the directory's offsets and lengths stay true. An empty name is the result when a step fails.
 */
#include "platform/testing/NarrowFace.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace testing_support {

namespace {

constexpr const char* kFamily = "Quondar Avg";  // as long as "DejaVu Sans": renamed in place

// The unsigned cast keeps bytes from 0x80 up from sign-extending over the higher ones; at + 3 must
// lie inside b.
std::uint32_t Big32(const QByteArray& b, int at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The offset and length of a table of the font file, or (0, 0).
std::pair<int, int> Table(const QByteArray& font, const char* tag) {
  const int tables = (static_cast<unsigned char>(font[4]) << 8) | static_cast<unsigned char>(font[5]);
  // Entries of 16 bytes follow a 12-byte header: entry 2 starts at 44, its offset field at 52 and
  // its length at 56. The size test stops at a directory cut short.
  for (int i = 0; i < tables && 12 + 16 * i + 16 <= font.size(); ++i) {
    const int at = 12 + 16 * i;
    if (font.mid(at, 4) == QByteArray(tag, 4)) return {static_cast<int>(Big32(font, at + 8)), static_cast<int>(Big32(font, at + 12))};
  }
  return {0, 0};
}

// Big-endian, and right for ASCII only, as each high byte is zero.
QByteArray Utf16(const char* text) {
  QByteArray out;
  for (const char* p = text; *p; ++p) out.append('\0').append(*p);
  return out;
}

std::string Make() {
  QByteArray font;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                           "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf"}) {
    QFile f(QString::fromLatin1(path));
    if (f.open(QIODevice::ReadOnly)) {
      font = f.readAll();
      break;
    }
  }
  if (font.size() < 12) return {};
  const auto [os2, os2Length] = Table(font, "OS/2");
  const auto [names, namesLength] = Table(font, "name");
  if (os2Length < 4 || namesLength == 0 || names + namesLength > font.size()) return {};
  // xAvgCharWidth, the width the character cells are measured by, to four fifths.
  const int average = static_cast<std::int16_t>((static_cast<unsigned char>(font[os2 + 2]) << 8) | static_cast<unsigned char>(font[os2 + 3]));
  // Integer arithmetic: 1000 becomes 800.
  const int narrow = average * 4 / 5;
  font[os2 + 2] = static_cast<char>((narrow >> 8) & 0xFF);
  font[os2 + 3] = static_cast<char>(narrow & 0xFF);
  QByteArray table = font.mid(names, namesLength);
  // Names may be stored as single bytes or as UTF-16, so both forms are replaced, 11 characters
  // for 11.
  table.replace(QByteArray("DejaVu Sans"), QByteArray(kFamily));
  table.replace(Utf16("DejaVu Sans"), Utf16(kFamily));
  font.replace(names, namesLength, table);
  const int id = QFontDatabase::addApplicationFontFromData(font);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  return families.contains(QString::fromLatin1(kFamily)) ? kFamily : std::string();
}

}  // namespace

std::string NarrowAverageFace() {
  // Made at the first call, which needs the Qt application object to exist; a failure is kept too.
  static const std::string family = Make();
  return family;
}

}  // namespace testing_support
