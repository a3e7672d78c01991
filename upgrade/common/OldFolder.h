#pragma once
// A card (folder) as releases 3.10 and 3.11 kept it in "folios.ini": both readers hand it to
// the driver in the same shape, each under its own release's name.
#include <cstdint>

#include "platform/gui/core/String.h"

struct OldFolder {
  std::int16_t hFolder = 0;
  String szFolder;
  String szPassword;
  std::int16_t sAccess = 0;
  String szAccessCode;
  String szVersion;
  std::int32_t lNextCheque = 0;
  std::int16_t sMemorizeAlways = 0;
  std::int16_t bDeleted = 0;
};
