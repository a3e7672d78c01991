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

// Every damaged copy of a settings profile of 300 keys that opens, handed to tryWrites(handle,
// file, what) with a name for the damage; the count of copies that opened.
template <class F>
int ForEachDamagedCopy(F&& tryWrites) {
  TempHome home;
  const fs::path file = home.file("qdhub.ini");
  {
    const HINI h = PrfOpenProfile(file.c_str());
    EXPECT_NE(h, 0u);
    for (int i = 0; i < 300; ++i) {
      const std::string app = "App" + std::to_string(i % 7), key = "Key" + std::to_string(i);
      const std::string value(20 + i % 40, static_cast<char>('a' + i % 26));
      EXPECT_TRUE(PrfWriteProfileData(h, app.c_str(), key.c_str(), value.data(), static_cast<ULONG>(value.size())));
    }
    PrfCloseProfile(h);
  }
  const std::string pristine = ReadFileBytes(file);
  EXPECT_GT(pristine.size(), 8192u);
  constexpr std::size_t kPage = 4096;
  int tried = 0;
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
        tryWrites(h, file, "byte " + std::to_string(i) + " pattern " + std::to_string(pattern));
        PrfCloseProfile(h);
      }
    }
  }
  return tried;
}

TEST(DamagedWrite, AWriteThatDoesNotLandInADamagedFileIsRefused) {
  int refused = 0;
  const int tried = ForEachDamagedCopy([&](HINI h, const fs::path& file, const std::string& what) {
    for (const char* key : {"Key5", "Fresh"}) {
      const std::string value = std::string("written ") + key;
      const bool done = PrfWriteProfileData(h, "App5", key, value.data(), static_cast<ULONG>(value.size())) != 0;
      if (!done) {
        ++refused;
        continue;
      }
      EXPECT_EQ(Get(h, "App5", key), value) << what << " key " << key;
      const HINI again = PrfOpenProfile(file.c_str());
      if (again != 0) {
        EXPECT_EQ(Get(again, "App5", key), value) << what << " key " << key << ", read by a new handle";
        PrfCloseProfile(again);
      }
    }
  });
  EXPECT_GT(tried, 200);
  EXPECT_GT(refused, 0) << "some damage refuses the write";
}

// A scratch profile's update is checked at its commit, not write by write: the commit of a
// batch that did not land whole fails, and one that is reported done reads back whole.
TEST(DamagedWrite, AScratchUpdateThatDoesNotLandInADamagedFileFailsItsCommit) {
  int refused = 0;
  const int tried = ForEachDamagedCopy([&](HINI h, const fs::path& file, const std::string& what) {
    if (!PrfScratchProfile(h) || !PrfBeginUpdate(h)) return;
    const char* const keys[] = {"Key5", "Key12", "Fresh", "Fresh2"};
    bool written = true;
    for (const char* key : keys) {
      const std::string value = std::string("written ") + key;
      written = PrfWriteProfileData(h, "App5", key, value.data(), static_cast<ULONG>(value.size())) != 0 && written;
    }
    const bool committed = PrfEndUpdate(h, true) != 0;
    if (!committed) ++refused;
    EXPECT_TRUE(written || !committed) << what << ": a batch with a failed write committed";
    const HINI again = PrfOpenProfile(file.c_str());
    for (const char* key : keys) {
      const std::string value = std::string("written ") + key;
      if (committed) {
        EXPECT_EQ(Get(h, "App5", key), value) << what << " key " << key;
        if (again != 0) {
          EXPECT_EQ(Get(again, "App5", key), value) << what << " key " << key << ", read by a new handle";
        }
      } else if (again != 0) {
        EXPECT_NE(Get(again, "App5", key), value) << what << " key " << key << ": kept by a failed commit";
      }
    }
    if (again != 0) PrfCloseProfile(again);
  });
  EXPECT_GT(tried, 200);
  EXPECT_GT(refused, 0) << "some damage fails the commit";
}

}  // namespace
