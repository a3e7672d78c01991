// The character sets of statement and QIF files. QIF declares none: what Windows programs
// write is Windows-1252, what others write UTF-8, and a text that is not valid UTF-8 can
// only be the former. OFX names its own in its header.
#include <cstdint>

#include "posting/settings/Imports.h"

namespace {

// Windows-1252's 0x80 to 0x9F; the five bytes it leaves undefined are U+FFFD.
constexpr std::uint16_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

void Append(std::string* out, std::uint32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool ImportIsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0, least = 0;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, least = 0x10000;
    else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no UTF-8.
    if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += len;
  }
  return true;
}

std::string ImportFrom1252(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) out += ch;
    else Append(&out, c < 0xA0 ? kHigh[c - 0x80] : c);
  }
  return out;
}

std::string ImportText(std::string_view text) {
  return ImportIsUtf8(text) ? std::string(text) : ImportFrom1252(text);
}
