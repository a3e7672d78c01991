#pragma once
// The national settings of the common services: read once at the library's start from
// "PM_National" of the user profile and only read afterwards, so the amount and date
// functions may run on any thread at once without a lock.
#include <cstdint>

#include "platform/gui/core/String.h"

struct NationalSettings {
  String thousands = ",";      // "sThousand": groups the integer digits of a shown amount
  String decimal = ".";        // "sDecimal": the point of typed and shown amounts
  String dateSeparator = "/";  // "sDate": written between the fields of a shown date
  String dateOrder = "0";      // "iDate": compared as text with "0" to "3", never converted
  std::int16_t digits = 2;     // "iDigits": decimals shown of a whole number of smallest units
};

// The fallbacks stand where the profile says nothing. The two separators are kept apart and
// two decimals assumed, so that an amount shown with the fallbacks reads back as itself (the
// record store counts amounts in hundredths with the same fallback).
inline constexpr const char* kNationalApp = "PM_National";
inline constexpr std::int16_t kFallbackDigits = 2;

// The settings in use (the start-up's reading; the fallbacks before it).
const NationalSettings& CommonNational();

// Reads the settings from the user profile into the module data: the start step of the
// library. It runs before any window or worker exists; tests run it again after changing
// the profile. Nothing is reported: a missing key leaves its fallback.
void NationalSettingsRead();
