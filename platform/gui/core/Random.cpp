#include "platform/gui/core/Random.h"

#include <cstdint>
#include <mutex>

namespace {

// A 32-bit linear congruential generator (Numerical Recipes' constants), its high 16 bits
// taken: the low bits of such a generator repeat with short periods.
std::mutex g_lock;
std::uint32_t g_state = 1;

std::uint32_t Next() {
  g_state = g_state * 1664525u + 1013904223u;
  return g_state >> 16;
}

}  // namespace

void GuiSeed(unsigned seed) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_state = seed;
}

int GuiRandom(int low, int high) {
  if (high <= low) return low;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
  std::lock_guard<std::mutex> hold(g_lock);
  // One draw gives 16 bits; a wider range takes two, so its far end can be drawn too.
  const std::uint32_t r = span <= 0x10000u ? Next() : (Next() << 16) | Next();
  return static_cast<int>(low + static_cast<std::int64_t>(r % span));
}
