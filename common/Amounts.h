#pragma once
// Amounts as text. An amount is a Scaled holding a whole number of the smallest currency
// unit (hundredths with two national decimals: 12.34 is 1234); the national number of
// decimals says only how many of its right-hand digits are shown after the separator.
// All four functions only read the national settings and are safe on any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"

// Sign modes of ScaledToDollar.
inline constexpr std::int16_t kAmountMagnitude = 0;  // the column or caller shows the sign
inline constexpr std::int16_t kAmountSigned = 1;     // a leading "-" for a negative amount

// What the user typed, with the national decimal separator, as smallest units. Every
// character but the digits, "-" and the separator is dropped; decimals beyond the national
// number are cut, never rounded; text without digits gives 0.
Scaled DollarToScaled(const String& text);

// How a typed amount reads under the national settings: the check every amount field makes
// before DollarToScaled takes its text, which would otherwise drop a separator it does not
// know and read "3.20" under de_DE as 320,00.
enum class AmountTyped : std::int16_t {
  kRead,             // an amount (the empty text too, which is 0)
  kBadGroups,        // digits between thousands separators other than three, or a group after the point
  kOtherSeparator,   // a "." or "," that is neither national separator
  kTwoPoints,        // more than one decimal separator
  kTooManyDecimals,  // a digit other than 0 beyond the national decimals
};
AmountTyped AmountTypedCheck(const String& text);
// The message that refuses a typed amount: the text, why, and an amount as it is written.
String AmountTypedRefusal(const String& text, AmountTyped why);

// The amount as shown: optional "-" (sign mode 1 only), the integer digits grouped in threes
// by the thousands separator, and the decimal separator with exactly the national number of
// decimals. A fraction of a smallest unit is not shown.
String ScaledToDollar(const Scaled& amount, std::int16_t signMode);
// The same appended to out: for a writer of an amount a record.
void ScaledToDollarAppend(std::string& out, const Scaled& amount, std::int16_t signMode);

struct NationalSettings;
// What ScaledToDollar shows for a whole part of `digits` (its digits alone, no sign) under
// nat, appended to out: for the writers that put many amounts into one text.
void DollarDigitsAppend(std::string& out, bool negative, std::string_view digits, std::int16_t signMode,
                        const NationalSettings& nat);
// The same for a whole number of smallest units.
void UnitsToDollarAppend(std::string& out, std::int64_t units, std::int16_t signMode, const NationalSettings& nat);

// A decimal text with "." as its point (the text form of a computed Scaled) as smallest
// units of two decimals (useNational 0) or of the national number (non-zero): truncated
// (rounding 0) or rounded by the first dropped digit alone (above 5 away from zero).
Scaled DecimalPointToScaled(const String& text, std::int16_t rounding, std::int16_t useNational);

// The amount rounded to whole main units (a multiple of 10^decimals), still in smallest
// units: with up to three decimals more than half a unit rounds away from zero, an exact
// half toward it; with more decimals the rest is cut.
Scaled DecimalPointToWhole(const Scaled& amount);
