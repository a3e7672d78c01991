// The desktop objects the run makes: the folder, the eleven program objects with their ids,
// setup strings and titles, and what a reinstall keeps.
#include <cstdlib>

#include "install/tests/InstallFixture.h"

using namespace install_test;

namespace {

class Objects : public InstallFixture {
 protected:
  static std::string Setup(const std::string& id) {
    const auto o = Object(id);
    return o ? wps::FormatSetup(o->setup) : std::string();
  }
  static std::string Title(const std::string& id) {
    const auto o = Object(id);
    return o ? o->title : std::string("(none)");
  }
};

// The eleven objects and the file each stands for.
const std::pair<const char*, const char*> kObjects[] = {
    {"<QDHUB322>", "qdhub.exe"},         {"<QDABACUS322>", "qdabacus.exe"},   {"<QDREMINDERS322>", "qdreminders.exe"},
    {"<QDREMINDERSS322>", "qdreminders.exe"}, {"<QDYEARFILES322>", "archives.exe"}, {"<QDREADME322>", "read.me"},
    {"<QDWHATNEW322>", "whats.new"},     {"<QDBUGDREP322>", "problem.txt"},   {"<QDINSTALL322>", "install.exe"},
    {"<QDMIGRATE322>", "migrate.exe"},   {"<QDREPAIR322>", "qdrepair.exe"}};
// A program the build does not make yet has no object.
bool Made(const char* file) { return !InstalledName(file).empty(); }

TEST_F(Objects, ADefaultRunMakesTheFolderAndElevenObjects) {
  MakeImage();
  Run([&](HWND w) {
    InstallInto(w, dest.string(), true, [](HWND d) {
      pmtest::Click(d, kByWeekday);
      WinSendMsg(WinWindowFromID(d, kWeekdayList), LM_SELECTITEM, static_cast<MPARAM>(1), TRUE);
    });
  });
  const std::string d = dest.string();
  const auto folder = Object("<QDFOLDER322>");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->title, "Quondar\n3.22");
  EXPECT_EQ(folder->location, "<WP_DESKTOP>");
  EXPECT_EQ(wps::SetupValue(folder->setup, "ICONFILE"), d + "/Icons/qdfold0.ico");
  for (const auto& [id, file] : kObjects) {
    const auto o = Object(id);
    ASSERT_EQ(o.has_value(), Made(file)) << id;
    if (o) {
      EXPECT_EQ(o->location, "<QDFOLDER322>") << id;
    }
  }
  EXPECT_EQ(Setup("<QDHUB322>"), "OBJECTID=<QDHUB322>;PARAMETERS=w2;STARTUPDIR=" + d + ";CCVIEW=NO;EXENAME=" + d +
                                     "/bin/qdhub;")
      << "Monday";
  EXPECT_EQ(Setup("<QDABACUS322>"),
            "OBJECTID=<QDABACUS322>;STARTUPDIR=" + d + ";CCVIEW=NO;EXENAME=" + d + "/bin/qdabacus;");
  if (Made("qdreminders.exe")) {
    EXPECT_EQ(Setup("<QDREMINDERSS322>"), "OBJECTID=<QDREMINDERSS322>;PARAMETERS=/S;STARTUPDIR=" + d +
                                              ";CCVIEW=NO;EXENAME=" + d + "/bin/qdreminders;");
    EXPECT_EQ(Title("<QDREMINDERSS322>"), "Calendar Start-up Check");
  }
  EXPECT_EQ(Setup("<QDREADME322>"), "OBJECTID=<QDREADME322>;EXENAME=e.exe;PARAMETERS=" + d + "/read.me;");
  EXPECT_EQ(Title("<QDHUB322>"), "Quondar\nService Desk");
  EXPECT_EQ(Title("<QDREPAIR322>"), "Data Repair");
  EXPECT_EQ(Title("<QDREADME322>"), "Read Me");
}

// The desktop entries start the installed copies in the destination, not the programs of the
// image the installer runs from.
TEST_F(Objects, TheDesktopEntriesStartTheInstalledCopies) {
  MakeImage();
  Run([&](HWND w) { InstallInto(w, dest.string(), true, [](HWND d) { pmtest::Click(d, kNeverPrompt); }); });
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const fs::path apps = (xdg && *xdg == '/' ? fs::path(xdg) : fs::path(std::getenv("HOME")) / ".local/share") / "applications";
  int seen = 0;
  for (const auto& [id, file] : {std::pair{"qdhub322", "qdhub"}, {"qdabacus322", "qdabacus"}, {"qdrepair322", "qdrepair"},
                                 {"qdreminders322", "qdreminders"}}) {
    const fs::path entry = apps / (std::string("quondar-") + id + ".desktop");
    if (!fs::exists(entry)) continue;  // a program the build does not make yet
    ++seen;
    const std::string text = testing_support::ReadFileBytes(entry);
    const std::string installed = (dest / "bin" / file).string();
    EXPECT_NE(text.find("\nExec=" + installed), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=" + installed + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find((image / "bin").string()), std::string::npos) << text;
  }
  EXPECT_GT(seen, 0) << "no entry written in " << apps;
}

// "Always prompt" leaves the desk without parameters; a reinstall replaces the objects under
// their ids and keeps the folder with what the desk put in it.
TEST_F(Objects, AReinstallReplacesTheObjectsAndKeepsTheFolder) {
  MakeImage();
  Run([&](HWND w) { InstallInto(w, dest.string(), true, [](HWND d) { pmtest::Click(d, kNeverPrompt); }); });
  EXPECT_EQ(wps::SetupValue(Object("<QDHUB322>")->setup, "PARAMETERS"), "nbp");
  const HOBJECT folder = WinQueryObject("<QDFOLDER322>");
  std::vector<HOBJECT> handles;
  for (const auto& [id, file] : kObjects) handles.push_back(WinQueryObject(id));
  const HOBJECT card =
      WinCreateObject("WPProgram", "Household", "OBJECTID=<QDCARD1>;EXENAME=qdhub.exe", "<QDFOLDER322>", CO_FAILIFEXISTS);
  ASSERT_NE(card, 0u);
  Run([&](HWND w) { InstallInto(w, dest.string()); });
  EXPECT_EQ(WinQueryObject("<QDFOLDER322>"), folder);
  EXPECT_EQ(WinQueryObject("<QDCARD1>"), card) << "the desk's card object stays";
  for (std::size_t i = 0; i < std::size(kObjects); ++i) {
    EXPECT_EQ(WinQueryObject(kObjects[i].first), handles[i]) << kObjects[i].first;
    EXPECT_EQ(handles[i] != 0, Made(kObjects[i].second)) << kObjects[i].first;
  }
  EXPECT_EQ(wps::SetupValue(Object("<QDHUB322>")->setup, "PARAMETERS"), std::nullopt) << "Always prompt";
}

// Installed into its own distribution, the programs are skipped and no installer object is
// made, though the installer is there; files that are not in the destination get none.
TEST_F(Objects, TheInstallerObjectOnlyWhileProgramsIsEnabled) {
  MakeImage();
  fs::copy_file(QD_MODULE_DIR "/qd_str.dll", image / "qd_useng.dll");
  Run([&](HWND w) {
    pmtest::QueueMessageBoxAnswer(MBID_YES);
    InstallInto(w, image.string());
  });
  EXPECT_TRUE(fs::exists(image / "bin/install"));
  EXPECT_EQ(WinQueryObject("<QDINSTALL322>"), 0u);
  EXPECT_NE(WinQueryObject("<QDHUB322>"), 0u);
  EXPECT_EQ(WinQueryObject("<QDREADME322>"), 0u) << "read.me is not at the top of the image";
}

}  // namespace
