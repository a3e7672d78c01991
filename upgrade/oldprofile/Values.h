#pragma once
// How the master-data records of releases 3.10 and 3.11 read their keys: every value is one
// text, numbers are decimal texts. Each read takes a text of its own, so that a key that is
// missing or stored empty never hands on the value of the key read before it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

namespace oldprofile {

// The stored text ("" when stored empty), nullopt when the key is missing.
std::optional<String> ReadText(HINI hIni, const String& app, const String& key);
// The text, the empty text when missing.
String ReadTextOrEmpty(HINI hIni, const String& app, const String& key);
// Numbers truncated toward zero; 0 when missing or empty.
std::int16_t ReadShort(HINI hIni, const String& app, const String& key);
std::int32_t ReadLong(HINI hIni, const String& app, const String& key);
Scaled ReadAmount(HINI hIni, const String& app, const String& key);
// "bDeleted" of the application: 0 when missing.
std::int16_t ReadDeleted(HINI hIni, const String& app);

// The next element of `text` up to `separator` (or the whole text); `rest` becomes what
// follows it (the empty text after the last).
String NextElement(const String& text, char separator, String& rest);

// "<prefix><handle><suffix>", e.g. "Codes.3." or "Codes.3.Fee".
String RecordApp(const char* prefix, long long handle, const char* suffix = ".");

// A card's "genini.ini" opened for one call only (release 3.10's postdated items).
class CardProfile {
 public:
  explicit CardProfile(std::int16_t card);
  ~CardProfile();
  CardProfile(const CardProfile&) = delete;
  CardProfile& operator=(const CardProfile&) = delete;
  HINI handle() const { return h_; }

 private:
  HINI h_;
};

// A flags text: character n (from 1) stands for handle n; "1" in use, a blank (or the end of
// the text) ends the list, anything else is a free handle. Only handles 1 to 998 count.
inline constexpr int kFlagsWidth = 999;
inline constexpr int kLastFlag = 998;
// The stored text in a field of 999 characters, blank-padded (a longer text is cut).
std::string FlagsField(const String& stored);
struct FlagStop {
  enum Kind { kFound, kBlank, kPassed } kind;
  int at;  // the handle found
};
// The first handle from `from` on that is in use, or where the list ends.
FlagStop NextFlag(const std::string& field, int from);

}  // namespace oldprofile
