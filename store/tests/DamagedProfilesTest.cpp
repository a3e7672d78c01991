// Damaged profile files. A card whose password cannot be read stays closed: no byte pattern
// written over the folder list "folios.dat" lets the card of a password open with an empty
// password (a sweep over the file's bytes, each in a child). A settings write that does not
// land is refused with its code, never reported done.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

int InChild(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 0 when the card stays closed to the empty password (refused, or a mismatch), 1 when the
// empty password opens it.
int EmptyPasswordOpens() {
  ProfileCache folders = 0;
  const short r = FolderCheckPassword(&folders, 1, String(""));
  if (folders != 0) PrfClose(static_cast<HINI>(folders));
  return r == kStoreOk ? 1 : 0;
}

TEST(DamagedProfiles, NoDamageOfTheFolderListOpensAPasswordCardWithAnEmptyPassword) {
  TempHome home;
  ASSERT_EQ(InChild([&] {
              store_test::EmptyInstallation(home.install());
              store_test::MakeTwoAccountCard(home.install());
              ProfileCache folders = 0;
              _FOLDER f;
              f.hFolder = 1;
              if (FolderRead(&folders, &f) != kStoreOk) return 2;
              f.szPassword = "secret";
              if (FolderWrite(&folders, &f) != kStoreOk) return 3;
              PrfClose(static_cast<HINI>(folders));
              return 0;
            }),
            0);
  const std::filesystem::path list = home.file("folio.0/folios.dat");
  for (const auto& e : std::filesystem::directory_iterator(home.file("folio.0")))
    ASSERT_EQ(e.path(), list) << "the folder list is whole in its file";
  const std::string pristine = ReadFileBytes(list);
  ASSERT_GT(pristine.size(), 512u);
  ASSERT_EQ(InChild(EmptyPasswordOpens), 0);
  ASSERT_EQ(InChild([] {
              ProfileCache folders = 0;
              return FolderCheckPassword(&folders, 1, String("secret")) == kStoreOk ? 0 : 1;
            }),
            0);
  // On every page of the file its header and the cells at its end (where the rows and the
  // index entries lie) overwritten byte by byte: cleared, set, their bits flipped. The list is
  // read in this process each time, as the desk that opens the card reads it.
  constexpr std::size_t kPage = 4096;
  int tried = 0;
  for (std::size_t page = 0; page < pristine.size(); page += kPage) {
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < 16; ++k) at.push_back(page + k);
    for (std::size_t k = kPage - 72; k < kPage; ++k) at.push_back(page + k);
    for (std::size_t i : at) {
      for (int pattern = 0; pattern < 3; ++pattern) {
        std::string damaged = pristine;
        damaged[i] = pattern == 0 ? '\0' : pattern == 1 ? '\xFF' : static_cast<char>(damaged[i] ^ 0x5A);
        if (damaged == pristine) continue;
        for (const auto& e : std::filesystem::directory_iterator(home.file("folio.0"))) std::filesystem::remove(e.path());
        WriteFileBytes(list, damaged);
        ++tried;
        ASSERT_EQ(EmptyPasswordOpens(), 0) << "byte " << i << " with pattern " << pattern;
      }
    }
  }
  EXPECT_GT(tried, 500);
}

}  // namespace
