#pragma once
// Tests only: a scratch installation with an old release's source directory "old" below it,
// the record store's log switched on, and ways to lay files into the old tree. A reader's
// fixture derives from it and hands `src` to its reader's source call in its own SetUp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/prf/Prf.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"

namespace old_source {

class OldSourceTest : public ::testing::Test {
 protected:
  testing_support::TempHome home;
  std::filesystem::path src;
  void SetUp() override {
    // The record store's log writes with its switch on.
    const HINI h = PrfOpenProfile("qdhub.ini");
    const char on[2] = {1, 0};
    PrfWriteProfileData(h, "Debug", "Debug", on, 2);
    PrfCloseProfile(h);
    src = home.file("old");
    std::filesystem::create_directories(src);
  }
  std::string log() const { return testing_support::ReadFileBytes(home.file("qderror.log")); }
  std::filesystem::path folder(int f) const { return src / ("folio." + std::to_string(f)); }
  void write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    testing_support::WriteFileBytes(p, bytes);
  }
};

}  // namespace old_source
