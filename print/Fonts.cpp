// The job's font by font text: the font request, the character box from the size, and
// measuring the font again so that cells, columns and rows follow it.
#include "print/Fonts.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/pm/pmgpi.h"
#include "print/Print.h"
#include "print/PrinterState.h"

namespace {

constexpr LONG kJobFont = 1;  // the one local font the library defines

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

FontChoice ParseFontText(const std::string& text) {
  FontChoice c{FATTRS{}, 0, true};
  std::string face = text;
  const auto dot = text.find('.');
  if (dot != std::string::npos) {
    // The number at the start of the size part; reading stops where the number does. A size
    // no font has (below zero, past the largest, or no number at all, "1e308", "nan") makes the
    // text unusable: it is refused whole, never turned into an integer it does not fit.
    const double points = std::strtod(text.substr(0, dot).c_str(), nullptr);
    if (points >= 0 && points * 10 <= kMaxDecipoints)
      c.decipoints = static_cast<std::int32_t>(points * 10);
    else
      c.usable = false;
    face = text.substr(dot + 1);
  }
  face = Trim(face);
  // The face field holds 31 bytes and its zero; a longer name is cut between characters.
  std::size_t n = std::min<std::size_t>(face.size(), sizeof c.request.szFacename - 1);
  while (n > 0 && n < face.size() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  std::memcpy(c.request.szFacename, face.data(), n);
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  const std::pair<const char*, USHORT> words[] = {{"ITALIC", FATTR_SEL_ITALIC},       {"UNDERSCORE", FATTR_SEL_UNDERSCORE},
                                                  {"OUTLINE", FATTR_SEL_OUTLINE},     {"STRIKEOUT", FATTR_SEL_STRIKEOUT},
                                                  {"BOLD", FATTR_SEL_BOLD}};
  for (const auto& [word, bit] : words)
    if (upper.find(word) != std::string::npos) c.request.fsSelection |= bit;
  c.request.usRecordLength = kFattrsSize;
  c.request.lMatch = 0;
  c.request.idRegistry = 0;
  c.request.usCodePage = 0;  // the faces carry no code page here
  c.request.lMaxBaselineExt = 0;
  c.request.lAveCharWidth = 0;
  c.request.fsType = FATTR_TYPE_KERNING | FATTR_TYPE_MBCS;
  c.request.fsFontUse = 0;
  return c;
}

SIZEL CharBoxSixteenths(LONG rx, LONG ry, std::int32_t decipoints) {
  const auto box = [&](LONG r) { return static_cast<LONG>((std::int64_t{r} * 16 * decipoints + 360) / 720); };
  return SIZEL{box(rx), box(ry)};
}

std::int32_t Print_SetFont(String font) {
  PrinterState& s = Printer();
  const HPS hps = s.hpsJob;
  if (!hps) return 1;
  // One saved level however often the font changes: the caller's one reset pairs with it.
  if (s.bFontSet) Print_ResetFont();
  const FontChoice choice = ParseFontText(font.str());
  // The box in sixteenths of a device pel, turned into page units with 16 fraction bits.
  LONG res[2] = {0, 0};
  DevQueryCaps(s.hdc, CAPS_HORIZONTAL_FONT_RES, 2, res);
  const SIZEL sixteenths = CharBoxSixteenths(res[0], res[1], choice.decipoints);
  POINTL pts[2] = {{0, 0}, {sixteenths.cx, sixteenths.cy}};
  GpiConvert(hps, CVTC_DEVICE, CVTC_PAGE, 2, pts);
  const std::int64_t cx = (std::int64_t{pts[1].x} - pts[0].x) * 4096;
  const std::int64_t cy = (std::int64_t{pts[1].y} - pts[0].y) * 4096;
  const bool fits = cx >= 0 && cy >= 0 && cx <= INT32_MAX && cy <= INT32_MAX;
  // The level is saved either way, so that the caller's reset pairs with it.
  GpiSavePS(hps);
  s.bFontSet = true;
  if (!choice.usable || !fits) {
    // A font text that cannot be a font (a saved setting damaged) prints as a job without a
    // font of its own does: in the device's default font.
    GpiSetCharSet(hps, LCID_DEFAULT);
    MeasureFont(hps);
    CountColsRows();
    return 1;
  }
  GpiCreateLogFont(hps, nullptr, kJobFont, &choice.request);
  GpiSetCharSet(hps, kJobFont);
  SIZEF box;
  box.cx = static_cast<FIXED>(cx);
  box.cy = static_cast<FIXED>(cy);
  GpiSetCharBox(hps, &box);
  MeasureFont(hps);
  CountColsRows();
  return 0;
}

std::int32_t Print_ResetFont() {
  PrinterState& s = Printer();
  const HPS hps = s.hpsJob;
  if (!hps) return 0;
  s.bFontSet = false;
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, kJobFont);
  // The metrics stay those of the font just reset until the next measurement.
  return static_cast<std::int32_t>(GpiRestorePS(hps, -1));
}
