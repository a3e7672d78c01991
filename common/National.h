#pragma once
// The national settings of the common services: read once at the library's start from
// "PM_National" of the user profile (the suite's one reading, with its one fallback) and
// only read afterwards, so the amount and date functions may run on any thread at once
// without a lock.
#include "shared/amounts/National.h"

// The settings in use (the start-up's reading; the profile's at the first use before it).
const NationalSettings& CommonNational();

// Reads the settings from the user profile into the module data: the start step of the
// library. It runs before any window or worker exists; tests run it again after changing
// the profile. A missing key leaves its fallback; one that cannot work is logged and leaves it.
void NationalSettingsRead();
