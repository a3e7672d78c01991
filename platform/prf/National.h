#pragma once
// The national settings of the user profile ("PM_National"), made from the locale that the
// process environment names (LC_ALL, LC_*, LANG), as setlocale(LC_ALL, "") would choose
// it, but without changing the process's own locale.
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

}  // namespace prf
