#pragma once
// Sets "PM_National" of the scratch user profile and reads it into the library, as the
// library's start does in a program.
#include <initializer_list>
#include <string>
#include <utility>

#include "common/National.h"
#include "platform/prf/Prf.h"
#include "store/Frame.h"

namespace common_test {

// Replaces the whole application by the given keys and texts (none: no "PM_National").
inline void SetNational(std::initializer_list<std::pair<const char*, const char*>> keys) {
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
  for (const auto& [key, text] : keys) PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key, text);
  NationalSettingsRead();
}

// The usual amount settings with the given separators and decimals.
inline void SetAmounts(const char* thousands, const char* decimal, int digits) {
  const std::string d = std::to_string(digits);
  SetNational({{"sThousand", thousands}, {"sDecimal", decimal}, {"iDigits", d.c_str()},
               {"sDate", "/"}, {"iDate", "0"}});
}

// Amounts and dates for the libraries above the record store, which keeps its own copy of
// the decimals it stores amounts with.
inline void SetNationalAll(const char* thousands, const char* decimal, int digits, const char* dateSep = "/",
                           const char* dateOrder = "0") {
  const std::string d = std::to_string(digits);
  SetNational({{"sThousand", thousands}, {"sDecimal", decimal}, {"iDigits", d.c_str()},
               {"sDate", dateSep}, {"iDate", dateOrder}});
  StoreModule().decimalSeparator = decimal;
  StoreModule().decimalDigits = static_cast<short>(digits);
}

}  // namespace common_test
