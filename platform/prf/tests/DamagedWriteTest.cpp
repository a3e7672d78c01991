// A write into a damaged profile file that does not land (the file reads it back otherwise,
// or not at all) is refused, never reported done: every page's header and last cells of a
// settings profile overwritten byte by byte (cleared, set, bits flipped), then a write of a key that stood and of a new
// one, each read back through the same handle and through a new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

std::optional<std::string> Get(HINI h, const char* app, const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(h, app, key, &size)) return std::nullopt;
  std::string v(size, '\0');
  if (!PrfQueryProfileData(h, app, key, v.data(), &size)) return std::nullopt;
  v.resize(size);
  return v;
}

void RemoveProfile(const fs::path& p) {
  for (const char* tail : {"", "-wal", "-shm", "-journal"}) fs::remove(p.string() + tail);
}

TEST(DamagedWrite, AWriteThatDoesNotLandInADamagedFileIsRefused) {
  TempHome home;
  const fs::path file = home.file("qdhub.ini");
  {
    const HINI h = PrfOpenProfile(file.c_str());
    ASSERT_NE(h, 0u);
    for (int i = 0; i < 300; ++i) {
      const std::string app = "App" + std::to_string(i % 7), key = "Key" + std::to_string(i);
      const std::string value(20 + i % 40, static_cast<char>('a' + i % 26));
      ASSERT_TRUE(PrfWriteProfileData(h, app.c_str(), key.c_str(), value.data(), static_cast<ULONG>(value.size())));
    }
    PrfCloseProfile(h);
  }
  const std::string pristine = ReadFileBytes(file);
  ASSERT_GT(pristine.size(), 8192u);
  constexpr std::size_t kPage = 4096;
  int refused = 0, tried = 0;
  for (std::size_t page = 0; page < pristine.size(); page += kPage) {
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < 8; ++k) at.push_back(page + k);
    for (std::size_t k = kPage - 24; k < kPage; ++k) at.push_back(page + k);
    for (std::size_t i : at) {
      // A header byte with each pattern, a cell byte with the one its place picks.
      for (int pattern = 0; pattern < 3; ++pattern) {
        if (i % kPage >= 8 && pattern != static_cast<int>(i % 3)) continue;
        std::string damaged = pristine;
        damaged[i] = pattern == 0 ? '\0' : pattern == 1 ? '\xFF' : static_cast<char>(damaged[i] ^ 0x5A);
        if (damaged == pristine) continue;
        RemoveProfile(file);
        WriteFileBytes(file, damaged);
        ++tried;
        const HINI h = PrfOpenProfile(file.c_str());
        if (h == 0) continue;  // refused whole: nothing is written
        for (const char* key : {"Key5", "Fresh"}) {
          const std::string value = std::string("written ") + key;
          const bool done = PrfWriteProfileData(h, "App5", key, value.data(), static_cast<ULONG>(value.size())) != 0;
          if (!done) {
            ++refused;
            continue;
          }
          EXPECT_EQ(Get(h, "App5", key), value) << "byte " << i << " pattern " << pattern << " key " << key;
          const HINI again = PrfOpenProfile(file.c_str());
          if (again != 0) {
            EXPECT_EQ(Get(again, "App5", key), value) << "byte " << i << " pattern " << pattern << " key " << key
                                                      << ", read by a new handle";
            PrfCloseProfile(again);
          }
        }
        PrfCloseProfile(h);
      }
    }
  }
  EXPECT_GT(tried, 200);
  EXPECT_GT(refused, 0) << "some damage refuses the write";
}

}  // namespace
