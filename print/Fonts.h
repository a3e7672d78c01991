#pragma once
// The font of the running job, chosen by a font text: the request made of the text, and the
// character box that gives the font its size.
#include <cstdint>
#include <string>

#include "platform/spl/pmspl.h"

struct FontChoice {
  FATTRS request;           // face, attribute bits, match by face name, kerning and mixed text
  std::int32_t decipoints;  // the size asked for
  bool usable;              // false: the size is none a font has; the text is refused
};
// The largest size a font text may ask for: 720 points, whose box still fits the character
// box's 16 fraction bits on a device of 2,400 pels per inch.
constexpr std::int32_t kMaxDecipoints = 7200;
// "8.Helv": 80 decipoints of face "Helv"; the words Italic, Underscore, Outline, Strikeout
// and Bold anywhere in the text, in any case, set their bits. Print_SetFont refuses a text
// that is not usable, or whose box does not fit the device, and prints in the default font.
FontChoice ParseFontText(const std::string& text);
// The character box of a size on a device of rx by ry pels per inch, in sixteenths of a pel,
// rounded to the nearest sixteenth.
SIZEL CharBoxSixteenths(LONG rx, LONG ry, std::int32_t decipoints);
