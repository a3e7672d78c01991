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

bool HasDigitOrMinus(const std::string& text) {
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '-') return true;
  return false;
}

// One byte, neither a digit nor "-": the amount texts keep the point by its byte, and a
// digit or sign there would be read as part of the number.
bool UsableDecimal(const String& text) { return text.str().size() == 1 && !HasDigitOrMinus(text.str()); }

// Any text (none groups without one) that no digit or sign is read out of; one holding the
// decimal point's byte would end the number's whole part early.
bool UsableThousands(const String& text, const String& decimal) {
  return !HasDigitOrMinus(text.str()) && (text == decimal || text.str().find(decimal.str()) == std::string::npos);
}

// One byte, not a digit: a date is read back by its fields of digits, so a shown date with
// no separator, or one of several bytes, would not read as itself.
bool UsableDateSeparator(const String& text) {
  return text.str().size() == 1 && !(text.str()[0] >= '0' && text.str()[0] <= '9');
}

bool UsableDateOrder(const String& text) {
  return text == String("0") || text == String("1") || text == String("2") || text == String("3");
}

}  // namespace

NationalSettings NationalSettingsFromProfile(std::vector<std::string>* refused) {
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

  // A setting that cannot show a value that reads back as itself gives way to its fallback.
  const NationalSettings fallback;
  auto check = [&](bool usable, const char* key, String& value, const String& fallbackValue) {
    if (usable) return;
    value = fallbackValue;
    if (refused) refused->push_back(key);
  };
  check(UsableDecimal(s.decimal), "sDecimal", s.decimal, fallback.decimal);
  check(UsableThousands(s.thousands, s.decimal), "sThousand", s.thousands, fallback.thousands);
  check(UsableDateSeparator(s.dateSeparator), "sDate", s.dateSeparator, fallback.dateSeparator);
  check(UsableDateOrder(s.dateOrder), "iDate", s.dateOrder, fallback.dateOrder);

  // Equal separators would make a shown "1.234.50" read back as 1.23.
  if (s.thousands == s.decimal) s.thousands = (s.decimal == String(",")) ? "." : ",";
  return s;
}
