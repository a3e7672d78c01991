#include "common/National.h"

#include <mutex>

#include "store/Frame.h"

namespace {

NationalSettings& Settings() {
  static NationalSettings settings;
  return settings;
}

std::once_flag g_read;

}  // namespace

// A program whose start-up has not read the settings yet reads them at the first use, once,
// so that amounts are never formatted with the fallbacks when the profile says otherwise.
const NationalSettings& CommonNational() {
  std::call_once(g_read, [] { Settings() = NationalSettingsLogged(); });
  return Settings();
}

void NationalSettingsRead() {
  std::call_once(g_read, [] {});  // a later first use must not read them over again
  Settings() = NationalSettingsLogged();
}
