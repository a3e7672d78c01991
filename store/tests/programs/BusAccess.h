#pragma once
// What the record store's two-program tests share with their helper program.
#include "platform/pm/pmtypes.h"

namespace store_testing {

// The message that ends the helper program.
inline constexpr ULONG kQuitMessage = 0x1FFF;

}  // namespace store_testing
