#include "common/National.h"

#include <mutex>

#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"

namespace {

NationalSettings& Settings() {
  static NationalSettings settings;
  return settings;
}

std::once_flag g_read;

// A text that begins with a digit (after blanks and a sign) holds a number; anything else
// ("", "abc") says nothing and leaves the fallback.
bool HoldsNumber(const String& text) {
  int i = 0;
  while (text[i] == ' ') ++i;
  if (text[i] == '-' || text[i] == '+') ++i;
  return text[i] >= '0' && text[i] <= '9';
}

NationalSettings ReadFromProfile() {
  NationalSettings s;  // the fallbacks
  // Each text is stored exactly as read, blanks and all: a blank is a valid separator.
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
  if (PrfGetString(HINI_USERPROFILE, kNationalApp, "iDigits", &digits, 1) == 0 &&
      HoldsNumber(digits)) {
    const std::int16_t n = GuiVal(digits).ToShort();
    s.digits = n < 0 ? 0 : n;
  }

  // Equal separators would make a shown "1.234.50" read back as 1.23: the thousands
  // separator gives way to the other of "." and ",".
  if (s.thousands == s.decimal) s.thousands = (s.decimal == String(",")) ? "." : ",";
  return s;
}

}  // namespace

// A program whose start-up has not read the settings yet reads them at the first use, once,
// so that amounts are never formatted with the fallbacks when the profile says otherwise.
const NationalSettings& CommonNational() {
  std::call_once(g_read, [] { Settings() = ReadFromProfile(); });
  return Settings();
}

void NationalSettingsRead() {
  std::call_once(g_read, [] {});  // a later first use must not read them over again
  Settings() = ReadFromProfile();
}
