#include "common/National.h"

#include <atomic>
#include <mutex>

#include "store/Frame.h"

namespace {

NationalSettings& Settings() {
  static NationalSettings settings;
  return settings;
}

std::mutex g_mutex;
// Set once the settings are read: a report formats an amount of every record, and the lock
// is taken only until then.
std::atomic<bool> g_read{false};

}  // namespace

// A program whose start-up has not read the settings yet reads them at the first use, once,
// so that amounts are never formatted with the fallbacks when the profile says otherwise.
const NationalSettings& CommonNational() {
  if (g_read.load(std::memory_order_acquire)) return Settings();
  std::lock_guard lock(g_mutex);
  if (!g_read.load(std::memory_order_relaxed)) Settings() = NationalSettingsLogged();
  g_read.store(true, std::memory_order_release);
  return Settings();
}

void NationalSettingsRead() {
  std::lock_guard lock(g_mutex);
  Settings() = NationalSettingsLogged();
  g_read.store(true, std::memory_order_release);  // a later first use must not read them over again
}

// The test support's step after every test (platform/testing finds it in each library): the
// next test, a program of its own installation, reads its own settings at their first use.
extern "C" __attribute__((visibility("default"))) void qdtest_ForgetProcessState() {
  std::lock_guard lock(g_mutex);
  g_read.store(false, std::memory_order_release);
}
