#pragma once
// The font of the running job, chosen by a font text: the request made of the text, and the
// character box that gives the font its size.
#include <cstdint>
#include <string>

#include "platform/spl/pmspl.h"

struct FontChoice {
  FATTRS request;           // face, attribute bits, match by face name, kerning and mixed text
  std::int32_t decipoints;  // the size asked for
};
// "8.Helv": 80 decipoints of face "Helv"; the words Italic, Underscore, Outline, Strikeout
// and Bold anywhere in the text, in any case, set their bits.
FontChoice ParseFontText(const std::string& text);
// The character box of a size on a device of rx by ry pels per inch, in sixteenths of a pel,
// rounded to the nearest sixteenth.
SIZEL CharBoxSixteenths(LONG rx, LONG ry, std::int32_t decipoints);
