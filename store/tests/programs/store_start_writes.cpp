// A program's start in the current directory, then one value into each profile of the
// installation that programs write: "App" / KEY = "v" + KEY (KEY "-": none). Waits for the file GO first
// ("-": does not), so that two such programs start together. Exit 2 when a write fails.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "store/Frame.h"
#include "store/InstallProfiles.h"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  const std::string key = argv[1], go = argv[2], value = "v" + key;
  while (go != "-" && !std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  StoreStart();
  for (const char* name : installprofile::kAll) {
    if (key == "-") break;
    const HINI h = PrfOpenProfile(name);
    const bool ok = h && PrfWriteProfileData(h, "App", key.c_str(), value.data(), static_cast<ULONG>(value.size()));
    if (h) PrfCloseProfile(h);
    if (!ok) return 2;
  }
  return 0;
}
