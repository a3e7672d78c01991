#pragma once
// The shared installation with profiles and two data directories, a drive (a directory of
// the scratch world) to back up onto, and helpers to read what a backup wrote.
#include <filesystem>
#include <string>
#include <vector>

#include "archives/Runs.h"
#include "common/testing/Installation.h"
#include "platform/dos/FaultCount.h"
#include "platform/gui/window/Window.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace archives_test {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

class ArchivesFixture : public programs_testing::ProgramTest {
 protected:
  ArchivesFixture() : ProgramTest("archives", "QD [Archives]") {}
  void SetUp() override {
    ProgramTest::SetUp();
    pmtest::ClearMessageBoxes();
    drive_ = home_.root() / "drive";
    fs::create_directories(drive_);
    Profile("qdhub.ini", "Desk", "Card", "Household");
    Profile("qdrec.ini", "Marks", "1.1", "x");
    for (const char* folio : {"folio.0", "folio.1"}) fs::create_directories(home_.file(folio));
    Profile("folio.0/folios.dat", "folios", "1", "Household");
    Profile("folio.1/accts.dat", "accounts", "1", "Current");
    WriteFileBytes(home_.file("folio.1/1.DTA"), std::string("record data \0\x01\x02", 15));
    WriteFileBytes(home_.file("folio.1/1.IDX"), std::string(300, 'i'));
    WriteFileBytes(home_.file("notes.txt"), "not a profile");  // not backed up
  }

  // A profile value written through the profile layer (a real SQLite profile in WAL mode).
  void Profile(const std::string& file, const char* app, const char* key, const std::string& value) {
    ProfileHandle p{String(file.c_str())};
    ASSERT_TRUE(p) << file;
    const String v(value.c_str());
    ASSERT_EQ(PrfPutString(p.get(), app, key, &v, 1), 0) << file;
  }
  static std::string ProfileValue(const fs::path& file, const char* app, const char* key) {
    ProfileHandle p{String(file.string().c_str())};
    String v;
    if (!p || PrfGetString(p.get(), app, key, &v, 1) != 0) return "<none>";
    return v.str();
  }
  struct Moment {
    int y, m, d, h, min;
  };
  static void SetClockAt(Moment t) {
    const double now = GuiDateTime(t.y, t.m, t.d, t.h, t.min);
    GuiSetClock([now] { return now; });
  }
  fs::path Root() const { return drive_ / "qd322.bak"; }
  // "rLastActualBackup" of the installation's "qdhub.ini" (-1: none), and a value put there.
  double LastBackup() const {
    ProfileHandle hub{String(home_.file("qdhub.ini").string().c_str())};
    double v = 0;
    if (PrfGetStruct(hub.get(), "LastBackup", "rLastActualBackup", &v, 8, 1) != 0) return -1;
    return v;
  }
  void LastBackupPut(double v) const {
    ProfileHandle hub{String(home_.file("qdhub.ini").string().c_str())};
    ASSERT_EQ(PrfPutStruct(hub.get(), "LastBackup", "rLastActualBackup", &v, 8, 1), 0);
  }

  archives::RunLog Log() {
    return archives::RunLog{[this](const std::string& l) { lines_.push_back(l); },
                            [this](std::int32_t t, const std::string& detail) {
                              failures_.push_back(t);
                              details_.push_back(detail);
                            }};
  }
  archives::BackupPlan Plan(double start, bool zip = false, const std::string& zipProgram = "") const {
    archives::BackupPlan p;
    p.install = home_.install();
    p.drive = drive_;
    p.zip = zip;
    p.zipProgram = zipProgram;
    p.start = start;
    return p;
  }
  // A restore of set 1 with write n failing (a flush, a copy, a rename); whether it went
  // through. What it told is in failures_ and details_.
  bool RestoreFailingAt(std::uint64_t n) {
    failures_.clear();
    details_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    const bool ok = archives::RestoreRun(Restore(1), Log());
    dos::FaultArm(0);
    return ok;
  }
  archives::RestorePlan Restore(int set, const std::string& unzip = "") const {
    archives::RestorePlan p;
    p.install = home_.install();
    p.drive = drive_;
    p.set = set;
    p.unzipProgram = unzip;
    return p;
  }

  fs::path drive_;
  std::vector<std::string> lines_;
  std::vector<std::int32_t> failures_;
  std::vector<std::string> details_;  // what each failure named
};

}  // namespace archives_test
