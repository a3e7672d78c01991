// A second program on the same profile files, for the tests that need two processes.
//   prf_peer writemany FILE APP PREFIX COUNT  writes PREFIX0.. one call each; exit 1 on any failure
//   prf_peer increment FILE APP KEY COUNT     adds 1 to a decimal counter COUNT times, atomically
//   prf_peer watch FILE                       keeps FILE open and answers lines on stdin:
//                                               "get APP KEY" -> the value or "<absent>"
//                                               "put APP KEY VALUE" -> "ok" or "fail"
//   prf_peer handover FILE APP KEY VALUE GO  waits until the file GO is there ("-": does not
//                                             wait), hands FILE over to one of ours, then
//                                             writes VALUE; exit 1 when the hand-over
//                                             failed, 2 when the write did
//   prf_peer national                         prints the user profile's "PM_National" as
//                                             key=value lines in stored order; exit 3 when a
//                                             value is not one text with its zero byte
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/prf/HandOver.h"
#include "platform/prf/Prf.h"

namespace {

int writeMany(const char* file, const char* app, const std::string& prefix, int count) {
  const HINI h = PrfOpenProfile(file);
  if (!h) return 2;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const std::string key = prefix + std::to_string(i), value = "v" + std::to_string(i);
    if (!PrfWriteProfileData(h, app, key.c_str(), value.data(), static_cast<ULONG>(value.size())))
      ++failures;
  }
  PrfCloseProfile(h);
  if (failures) std::fprintf(stderr, "%d writes failed\n", failures);
  return failures ? 1 : 0;
}

int increment(const char* file, const char* app, const char* key, int count) {
  const HINI h = PrfOpenProfile(file);
  if (!h) return 2;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const BOOL ok = PrfUpdateProfileData(h, app, key, [](std::string& v, bool) {
      v = std::to_string(std::atoll(v.c_str()) + 1);
      return true;
    });
    if (!ok) ++failures;
  }
  PrfCloseProfile(h);
  return failures ? 1 : 0;
}

int watch(const char* file) {
  const HINI h = PrfOpenProfile(file);
  if (!h) return 2;
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op, app, key, value;
    in >> op >> app >> key >> value;
    if (op == "get") {
      char buf[256];
      ULONG size = sizeof buf;
      if (PrfQueryProfileData(h, app.c_str(), key.c_str(), buf, &size))
        std::cout << std::string(buf, size) << std::endl;
      else
        std::cout << "<absent>" << std::endl;
    } else if (op == "put") {
      const BOOL ok = PrfWriteProfileData(h, app.c_str(), key.c_str(), value.data(),
                                          static_cast<ULONG>(value.size()));
      std::cout << (ok ? "ok" : "fail") << std::endl;
    }
  }
  PrfCloseProfile(h);
  return 0;
}

int handOver(const char* file, const char* app, const char* key, const std::string& value, const std::string& go) {
  // Both programs of a test start their hand-overs at once, not one after the other's start.
  while (go != "-" && !std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!prf::HandOverProfile(file)) return 1;
  const HINI h = PrfOpenProfile(file);
  const BOOL ok = h && PrfWriteProfileData(h, app, key, value.data(), static_cast<ULONG>(value.size()));
  if (h) PrfCloseProfile(h);
  return ok ? 0 : 2;
}

int national() {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, "PM_National", nullptr, &size)) return 1;
  std::string keys(size, '\0');
  if (!PrfQueryProfileData(HINI_USERPROFILE, "PM_National", nullptr, keys.data(), &size)) return 1;
  int rc = 0;
  for (std::size_t at = 0; at < size && keys[at]; at += std::strlen(keys.c_str() + at) + 1) {
    const char* key = keys.c_str() + at;
    ULONG n = 0;
    PrfQueryProfileSize(HINI_USERPROFILE, "PM_National", key, &n);
    std::string v(n, '\0');
    PrfQueryProfileData(HINI_USERPROFILE, "PM_National", key, v.data(), &n);
    if (n == 0 || v.find('\0') != n - 1) rc = 3;
    std::cout << key << "=" << v.c_str() << "\n";
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "writemany" && argc == 6) return writeMany(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (cmd == "increment" && argc == 6) return increment(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (cmd == "watch" && argc == 3) return watch(argv[2]);
  if (cmd == "handover" && argc == 7) return handOver(argv[2], argv[3], argv[4], argv[5], argv[6]);
  if (cmd == "national" && argc == 2) return national();
  std::fprintf(stderr, "usage: prf_peer writemany|increment|watch|handover|national ...\n");
  return 64;
}
