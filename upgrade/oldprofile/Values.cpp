/*
 * Turns stored texts into typed values and cuts lists and flag texts into handles. The number
 * readers all go through ReadText, whose nullopt for a missing key becomes the empty text and then
 * 0; ReadText itself serves callers that must tell missing from empty. Nothing here keeps state
 * between calls, and only CardProfile owns a handle, which it closes on destruction.
 */
#include "upgrade/oldprofile/Values.h"

#include "shared/profile/Profile.h"
#include "upgrade/oldprofile/OldProfile.h"

namespace oldprofile {

std::optional<String> ReadText(HINI hIni, const String& app, const String& key) {
  // Preset: an empty stored text leaves the target as it was, and must read as empty.
  String text("");
  if (PrfGetString(hIni, app, key, &text, 1) != 0) return std::nullopt;
  return text;
}

String ReadTextOrEmpty(HINI hIni, const String& app, const String& key) {
  return ReadText(hIni, app, key).value_or(String(""));
}

std::int16_t ReadShort(HINI hIni, const String& app, const String& key) {
  return GuiVal(ReadTextOrEmpty(hIni, app, key)).ToShort();
}

std::int32_t ReadLong(HINI hIni, const String& app, const String& key) {
  return GuiVal(ReadTextOrEmpty(hIni, app, key)).ToLong();
}

Scaled ReadAmount(HINI hIni, const String& app, const String& key) {
  return GuiVal(ReadTextOrEmpty(hIni, app, key));
}

std::int16_t ReadDeleted(HINI hIni, const String& app) { return ReadShort(hIni, app, String("bDeleted")); }

String NextElement(const String& text, char separator, String& rest) {
  const int at = GuiStrSearch(text, String(std::string(1, separator)));
  if (at < 0) {
    rest = String("");
    return text;
  }
  // For "12.0" and '.' the separator is at 2, so "12" is returned and rest becomes "0".
  rest = GuiStrMid(text, at + 1);
  return GuiStrLeft(text, at);
}

String RecordApp(const char* prefix, long long handle, const char* suffix) {
  return String(prefix) + GuiStr(handle) + String(suffix);
}

CardProfile::CardProfile(std::int16_t card) : h_(OpenOld(CardFile(card, String("genini.ini")))) {}
CardProfile::~CardProfile() {
  if (h_ != 0) PrfClose(h_);
}

std::string FlagsField(const String& stored) {
  std::string field = stored.str().substr(0, kFlagsWidth);
  field.resize(kFlagsWidth, ' ');
  return field;
}

FlagStop NextFlag(const std::string& field, int from) {
  // In "011" followed by blanks, a start at 1 finds 2, and a start at 4 meets the blank that ends
  // the list; a start above 998 gives kPassed at once.
  for (int n = from < 1 ? 1 : from; n <= kLastFlag; ++n) {
    const char c = field[static_cast<std::size_t>(n - 1)];
    if (c == ' ') return {FlagStop::kBlank, n};
    if (c == '1') return {FlagStop::kFound, n};
  }
  return {FlagStop::kPassed, 0};
}

}  // namespace oldprofile
