#pragma once
// Tests only: a release 3.10 data tree below a scratch source directory, its profiles
// written as old binary profiles and its records laid out from the old record table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/prf/Prf.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"
#include "upgrade/release310/Reader310.h"
#include "upgrade/testing/TreeListing.h"

namespace old310 {

namespace fs = std::filesystem;
using testing_support::IniApps;
using testing_support::IniKeys;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

// A profile value as release 3.10 stored it: the text and its zero byte.
inline std::string Text0(const std::string& s) { return s + '\0'; }

class Tree310 : public ::testing::Test {
 protected:
  TempHome home;
  fs::path src;
  void SetUp() override {
    // The record store's log writes with its switch on.
    const HINI h = PrfOpenProfile("qdhub.ini");
    const char on[2] = {1, 0};
    PrfWriteProfileData(h, "Debug", "Debug", on, 2);
    PrfCloseProfile(h);
    src = home.file("old");
    fs::create_directories(src);
    SetSource(String(src.string() + "\\"));
  }
  std::string log() const { return ReadFileBytes(home.file("qderror.log")); }
  fs::path folder(int f) const { return src / ("folio." + std::to_string(f)); }
  void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    WriteFileBytes(p, bytes);
  }
  void folios(const IniApps& apps) { write(src / "folio.0" / "folios.ini", WriteBinaryIni(apps)); }
};

}  // namespace old310
