#include "shared/amounts/National.h"

#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"

namespace {

// A text that begins with a digit (after blanks and a sign) holds a number; anything else
// ("", "abc") says nothing and leaves the fallback.
bool HoldsNumber(const String& text) {
  int i = 0;
  while (text[i] == ' ') ++i;
  if (text[i] == '-' || text[i] == '+') ++i;
  return text[i] >= '0' && text[i] <= '9';
}

}  // namespace

NationalSettings NationalSettingsFromProfile() {
  NationalSettings s;  // the fallbacks
  auto read = [&](const char* key, String& into) {
    // Read into a null text: a stored empty text reads as no text at all, and it is a valid
    // setting (an empty thousands separator groups without one).
    String got;
    if (PrfGetString(HINI_USERPROFILE, kNationalApp, key, &got, 1) == 0)
      into = got.IsNull() ? String("") : got;
  };
  read("sThousand", s.thousands);
  read("sDecimal", s.decimal);
  read("sDate", s.dateSeparator);
  read("iDate", s.dateOrder);

  String digits;
  if (PrfGetString(HINI_USERPROFILE, kNationalApp, "iDigits", &digits, 1) == 0 && HoldsNumber(digits)) {
    const std::int16_t n = GuiVal(digits).ToShort();
    s.digits = n < 0 ? 0 : n;
  }

  // Equal separators would make a shown "1.234.50" read back as 1.23.
  if (s.thousands == s.decimal) s.thousands = (s.decimal == String(",")) ? "." : ",";
  return s;
}
