#pragma once
// The national settings of the user profile ("PM_National"), made from the locale that the
// process environment names (LC_ALL, LC_*, LANG), as setlocale(LC_ALL, "") would choose
// it, but without changing the process's own locale.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace prf {

// What a locale says, as glibc gives it; empty texts and fracDigits -1 where it says nothing.
struct LocaleFacts {
  std::string decimalPoint;     // LC_NUMERIC
  std::string thousandsSep;     // LC_NUMERIC
  std::string currencySymbol;   // LC_MONETARY
  int fracDigits = -1;          // LC_MONETARY; glibc's CHAR_MAX counts as nothing
  std::string dateFormat;       // LC_TIME, strftime form ("%m/%d/%y")
  std::string telephonePrefix;  // LC_TELEPHONE, the international dialling code ("49")
};

// The facts of the environment's locale; those of "C" when it names none that is installed.
LocaleFacts EnvironmentLocaleFacts();

// The keys and texts of "PM_National", in the order they are written:
// "iDigits", "sDecimal", "sThousand", "sCurrency", "sDate", "iDate", "iCountry".
// The amounts of the record store count in units of 10^-iDigits and are parsed with
// sDecimal and sThousand, so these have fallbacks (2, ".", ","), the two separators are
// never the same, and a decimal separator of other than one byte gives way to ".".
std::vector<std::pair<std::string, std::string>> NationalSettings(const LocaleFacts& facts);

// The settings follow the locale the programs start under as long as the user has not set
// them. Beside "PM_National" ("settings") the profile keeps a copy of what was last written
// from a locale ("copy", application "PM_National_Locale"); a setting that still equals its
// copy came from a locale and takes the new locale's text, one that differs is the user's and
// stays. The number of decimals is written once and then kept: the stored amounts are whole
// numbers of that many decimals, and another count would misstate every one. An older release
// filled every setting once and kept no copy: such settings came from a locale and follow it
// too; settings that lack one of the keys, with no copy, are the user's own. Texts here are
// as stored, with their zero byte; nullopt is an application that does not exist.
using NationalValues = std::map<std::string, std::string>;
struct NationalWrite {
  std::string key, text;
  bool setting = true;  // written to the settings and the copy; false: to the copy alone
  bool operator==(const NationalWrite&) const = default;
};
std::vector<NationalWrite> NationalFollow(const std::optional<NationalValues>& settings,
                                          const std::optional<NationalValues>& copy,
                                          const std::vector<std::pair<std::string, std::string>>& locale);

}  // namespace prf
