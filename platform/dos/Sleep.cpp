/*
 * Gives up the processor for a zero wait, otherwise blocks for at least the requested time.
 */
#include "platform/dos/Sleep.h"

#include <chrono>
#include <thread>

APIRET DosSleep(std::uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return dos::kNoError;
}
