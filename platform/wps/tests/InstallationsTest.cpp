// Two installations of the suite on one machine: each has its own objects under the same ids
// and its own desktop entries, and a registry of an older release, where an id named one object
// for the whole user, opens with each object in the installation its setup names.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gui/core/RunProgram.h"
#include "platform/testing/TempHome.h"
#include "platform/wps/Wps.h"
#include "platform/wps/tests/Probe.h"

namespace fs = std::filesystem;

namespace {

using wps_test::ReadProbe;

// One statement on the registry file as another program (an older release's) runs it.
bool Sql(const fs::path& registry, const std::string& statement) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(registry.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

class Installations : public ::testing::Test {
 protected:
  void SetUp() override {
    guirun::SetProgramDir(QD_TEST_DIR);
    fs::create_directories(other_);
  }
  void TearDown() override { guirun::SetProgramDir(""); }

  // The objects every installation makes under the same ids: the suite's folder, a card's
  // folder in it, and the calculator's program object starting in the installation's data.
  static void MakeSuite(const fs::path& data, const std::string& card) {
    ASSERT_NE(WinCreateObject("WPFolder", "Quondar", "OBJECTID=<QDFOLDER322>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS), 0u);
    ASSERT_NE(WinCreateObject("WPFolder", card, "OBJECTID=<QDFOLI3221>", "<QDFOLDER322>", CO_REPLACEIFEXISTS), 0u);
    ASSERT_NE(WinCreateObject("WPProgram", "Calculator",
                              "OBJECTID=<QDABACUS322>;STARTUPDIR=" + data.string() +
                                  ";EXENAME=run_probe.exe;PARAMETERS=" + (data / "probe").string(),
                              "<QDFOLDER322>", CO_REPLACEIFEXISTS),
              0u);
  }
  static std::string Title(const std::string& id) {
    const HOBJECT h = WinQueryObject(id.c_str());
    const auto info = h ? wps::QueryObjectInfo(h) : std::nullopt;
    return info ? info->title : std::string("(none)");
  }

  testing_support::TempHome home_;
  fs::path here_ = fs::canonical(home_.install());  // the current directory: this installation
  fs::path other_ = home_.root() / "opt" / "quondar";
};

// The second installation's card renames its own folder, opens its own calculator and goes
// with its own folder; the first one's stay as they were, and each desktop entry is its own.
TEST_F(Installations, EachKeepsItsOwnObjectsUnderTheSameIds) {
  MakeSuite(here_, "Household");
  const HOBJECT ourCalculator = WinQueryObject("<QDABACUS322>");
  HOBJECT theirCalculator = 0;
  {
    const wps::InstallationScope there(other_.string());
    EXPECT_EQ(WinQueryObject("<QDABACUS322>"), 0u) << "none of ours is theirs";
    MakeSuite(other_, "Office");
    theirCalculator = WinQueryObject("<QDABACUS322>");
    EXPECT_EQ(Title("<QDFOLI3221>"), "Office");
  }
  EXPECT_NE(theirCalculator, ourCalculator);
  EXPECT_EQ(WinQueryObject("<QDABACUS322>"), ourCalculator);
  EXPECT_EQ(Title("<QDFOLI3221>"), "Household") << "their card did not rename ours";
  // Each opens its own program in its own data.
  ASSERT_TRUE(WinSetObjectData(ourCalculator, "OPEN=DEFAULT"));
  EXPECT_EQ(ReadProbe(here_ / "probe").at(1), here_.string());
  EXPECT_FALSE(fs::exists(other_ / "probe"));
  // Two entries, each starting in its own installation.
  const auto ours = wps::QueryObjectInfo(ourCalculator), theirs = wps::QueryObjectInfo(theirCalculator);
  ASSERT_TRUE(ours && theirs);
  EXPECT_EQ(ours->installation, here_.string());
  EXPECT_EQ(theirs->installation, fs::canonical(other_).string());
  EXPECT_NE(wps::DesktopEntryPath(*ours), wps::DesktopEntryPath(*theirs));
  EXPECT_NE(testing_support::ReadFileBytes(wps::DesktopEntryPath(*ours)).find("\nPath=" + here_.string() + "\n"),
            std::string::npos);
  EXPECT_NE(testing_support::ReadFileBytes(wps::DesktopEntryPath(*theirs)).find("\nPath=" + other_.string() + "\n"),
            std::string::npos);
  // Their folder goes with what is in it; ours stays whole.
  {
    const wps::InstallationScope there(other_.string());
    EXPECT_TRUE(WinDestroyObject(WinQueryObject("<QDFOLDER322>")));
    EXPECT_EQ(WinQueryObject("<QDFOLI3221>"), 0u);
  }
  EXPECT_FALSE(fs::exists(wps::DesktopEntryPath(*theirs)));
  EXPECT_EQ(WinQueryObject("<QDABACUS322>"), ourCalculator);
  EXPECT_TRUE(fs::exists(wps::DesktopEntryPath(*ours)));
  EXPECT_EQ(Title("<QDFOLI3221>"), "Household");
}

// One directory, however it is spelled, is one installation; the scope ends with its owner.
TEST_F(Installations, ADirectoryIsOneInstallationHoweverItIsSpelled) {
  fs::create_symlink(other_, home_.root() / "link");
  const struct {
    std::string spelling;
  } cases[] = {{other_.string()}, {other_.string() + "/"}, {(home_.root() / "link").string()},
               {(other_ / ".." / "quondar").string()}, {(other_ / ".").string()}};
  HOBJECT made = 0;
  {
    const wps::InstallationScope there(other_.string());
    made = WinCreateObject("WPFolder", "Quondar", "OBJECTID=<QDFOLDER322>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
    ASSERT_NE(made, 0u);
  }
  for (const auto& c : cases) {
    const wps::InstallationScope there(c.spelling);
    EXPECT_EQ(wps::Installation(), fs::canonical(other_).string()) << c.spelling;
    EXPECT_EQ(WinQueryObject("<QDFOLDER322>"), made) << c.spelling;
  }
  EXPECT_EQ(wps::Installation(), here_.string()) << "back in the current directory's";
  EXPECT_EQ(WinQueryObject("<QDFOLDER322>"), 0u);
}

// A registry as an older release left it after the fault: the installer had written its copy's
// paths over the build's calculator, and a desk kept its card and account objects. Each object
// goes to the installation its setup names, keeps its handle, and its entry is written anew
// under its new name; the handles never given out stay unused.
TEST_F(Installations, AnOlderRegistryOpensWithEachObjectInItsInstallation) {
  const std::string live = here_.string(), copy = other_.string();
  const fs::path data = fs::path(std::getenv("XDG_DATA_HOME"));
  const fs::path registry = data / "quondar" / "objects.db";
  fs::create_directories(registry.parent_path());
  fs::create_directories(data / "applications");
  struct Old {
    int handle;
    std::string id, className, location, setup, owner;  // owner: "" for none
  } rows[] = {
      {1, "<QDFOLDER322>", "WPFolder", "<WP_DESKTOP>", "OBJECTID=<QDFOLDER322>;ICONFILE=" + live + "/Icons\\qdfold0.ico;",
       live},
      {2, "<QDABACUS322>", "wpProgram", "<QDFOLDER322>",
       "OBJECTID=<QDABACUS322>;STARTUPDIR=" + copy + ";EXENAME=" + copy + "/bin/qdabacus;", copy},
      {3, "<QDFOLI3221>", "WPFolder", "<QDFOLDER322>", "OBJECTID=<QDFOLI3221>;ICONFILE=" + live + "/Icons\\qdfold0.ico;",
       live},
      {4, "<QDACC322_1_1>", "WPProgram", "<QDFOLI3221>",
       "OBJECTID=<QDACC322_1_1>;STARTUPDIR=" + live + "/;EXENAME=" + live + "/qdledger.exe;PARAMETERS=0 1 1;", live},
      {5, "<QDERRLOG322>", "wpProgram", "<QDFOLDER322>", "OBJECTID=<QDERRLOG322>;EXENAME=e.exe;PARAMETERS=" + copy +
       "/qderror.log;", copy},
      {6, "<QDINSIDE>", "WPProgram", "<QDFOLI3221>", "OBJECTID=<QDINSIDE>;EXENAME=run_probe.exe;", live},
      {7, "<QDNOWHERE>", "WPProgram", "<WP_DESKTOP>", "OBJECTID=<QDNOWHERE>;EXENAME=run_probe.exe;", ""},
      {8, "<QDRELATIVE>", "WPProgram", "<WP_DESKTOP>", "OBJECTID=<QDRELATIVE>;STARTUPDIR=C:\\QD;", ""},
  };
  ASSERT_TRUE(Sql(registry, "CREATE TABLE objects(handle INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE, class "
                            "TEXT NOT NULL, title TEXT NOT NULL, location TEXT NOT NULL, setup TEXT NOT NULL)"));
  for (const Old& r : rows) {
    const std::string sql = "INSERT INTO objects VALUES(" + std::to_string(r.handle) + ", '" + r.id + "', '" +
                            r.className + "', 'T', '" + r.location + "', '" + r.setup + "')";
    ASSERT_TRUE(Sql(registry, sql)) << sql;
  }
  // Objects up to 40 were once made; the last ones were destroyed.
  ASSERT_TRUE(Sql(registry, "UPDATE sqlite_sequence SET seq = 40 WHERE name = 'objects'"));
  testing_support::WriteFileBytes(data / "applications" / "quondar-qdabacus322.desktop", "[Desktop Entry]\n");
  testing_support::WriteFileBytes(data / "applications" / "quondar-qdacc322_1_1.desktop", "[Desktop Entry]\n");
  for (const Old& r : rows) {
    SCOPED_TRACE(r.id);
    const auto info = wps::QueryObjectInfo(static_cast<HOBJECT>(r.handle));
    ASSERT_TRUE(info) << "the object keeps its handle";
    EXPECT_EQ(info->installation, r.owner);
    EXPECT_EQ(info->id, r.id);
    const bool ours = r.owner == live, theirs = r.owner == copy;
    EXPECT_EQ(WinQueryObject(r.id.c_str()), ours ? static_cast<HOBJECT>(r.handle) : 0u);
    {
      const wps::InstallationScope there(copy);
      EXPECT_EQ(WinQueryObject(r.id.c_str()), theirs ? static_cast<HOBJECT>(r.handle) : 0u);
    }
    const std::string entry = wps::DesktopEntryPath(*info);
    const bool program = r.className != "WPFolder";
    if (program) {
      EXPECT_EQ(fs::exists(entry), ours || theirs) << entry;
    }
  }
  EXPECT_FALSE(fs::exists(data / "applications" / "quondar-qdabacus322.desktop")) << "the older entry goes";
  EXPECT_FALSE(fs::exists(data / "applications" / "quondar-qdacc322_1_1.desktop"));
  // A new object gets a handle no object ever had.
  const HOBJECT fresh = WinCreateObject("WPProgram", "New", "OBJECTID=<QDNEW>", "<WP_DESKTOP>", CO_FAILIFEXISTS);
  EXPECT_GT(fresh, 40u);
  // An older release's program still writes: its object belongs to no installation of ours.
  EXPECT_TRUE(Sql(registry, "INSERT INTO objects(id, class, title, location, setup) "
                            "VALUES('<QDNEW>', 'WPProgram', 'Old', '<WP_DESKTOP>', '')"));
  EXPECT_EQ(WinQueryObject("<QDNEW>"), fresh);
}

}  // namespace
