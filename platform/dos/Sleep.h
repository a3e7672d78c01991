#pragma once
// Sleeping the calling thread.
#include <cstdint>

#include "platform/dos/DosError.h"

// Sleeps ms milliseconds; 0 gives up the rest of the time slice. Always kNoError.
APIRET DosSleep(std::uint32_t ms);
