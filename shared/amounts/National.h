#pragma once
// The national settings, as every library of the suite reads them: application "PM_National"
// of the user profile, one reading with one fallback, so that an amount is stored, shown and
// typed with the same number of decimals and the same separators whatever keys are missing.
// Each library keeps its own copy, read at its start.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/core/String.h"

inline constexpr const char* kNationalApp = "PM_National";
inline constexpr std::int16_t kFallbackDigits = 2;

struct NationalSettings {
  String thousands = ",";      // "sThousand": groups the integer digits of a shown amount
  String decimal = ".";        // "sDecimal": the point of typed and shown amounts
  String dateSeparator = "/";  // "sDate": written between the fields of a shown date
  String dateOrder = "0";      // "iDate": compared as text with "0" to "3", never converted
  std::int16_t digits = kFallbackDigits;  // "iDigits": decimals of a whole number of smallest units
};

// Reads the settings from the user profile. A key that is absent leaves its fallback (the
// member initialisers above); an "iDigits" without a number leaves two decimals, a negative
// one gives none. The texts are kept exactly as stored, blanks included, as long as they can
// work: a decimal separator of one byte that is no digit or "-", a thousands separator that
// holds none of those nor the decimal separator (empty groups without one), a date separator
// of one byte that is no digit, a date order of "0" to "3". A setting that cannot work gives
// way to its fallback and its key is added to refused (when given), for the caller to log.
// When the thousands separator equals the decimal separator it gives way to the other of
// "." and ",", so that a shown amount reads back as itself.
NationalSettings NationalSettingsFromProfile(std::vector<std::string>* refused = nullptr);
