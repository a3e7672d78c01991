// The desktop objects the run makes: the folder, the eleven program objects with their ids,
// setup strings and titles, and what a reinstall keeps.
#include <cstdlib>

#include "install/tests/InstallFixture.h"

using namespace install_test;

namespace {

class Objects : public InstallFixture {
 protected:
  std::string Setup(const std::string& id) const {
    const auto o = Object(id);
    return o ? wps::FormatSetup(o->setup) : std::string();
  }
  std::string Title(const std::string& id) const {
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
// image the installer runs from; they are the copy's own, and the installation the installer
// runs in keeps no object of it (its desk goes on starting its own programs on its own data).
TEST_F(Objects, TheDesktopEntriesStartTheInstalledCopies) {
  MakeImage();
  Run([&](HWND w) { InstallInto(w, dest.string(), true, [](HWND d) { pmtest::Click(d, kNeverPrompt); }); });
  int seen = 0;
  for (const auto& [id, file] : {std::pair{"<QDHUB322>", "qdhub"}, {"<QDABACUS322>", "qdabacus"},
                                 {"<QDREPAIR322>", "qdrepair"}, {"<QDREMINDERS322>", "qdreminders"},
                                 {"<QDYEARFILES322>", "archives"}}) {
    EXPECT_FALSE(ObjectIn(fs::current_path(), id)) << id << " in the installer's own installation";
    const auto o = Object(id);
    if (!o) continue;  // a program the build does not make yet
    ++seen;
    EXPECT_EQ(o->installation, fs::canonical(dest).string()) << id;
    const std::string text = testing_support::ReadFileBytes(wps::DesktopEntryPath(*o));
    const std::string installed = (dest / "bin" / file).string();
    EXPECT_NE(text.find("\nExec=" + installed), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=" + installed + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=" + dest.string() + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find((image / "bin").string()), std::string::npos) << text;
  }
  EXPECT_GT(seen, 0) << "no entry written";
}

// "Always prompt" leaves the desk without parameters; a reinstall replaces the objects under
// their ids and keeps the folder with what the desk put in it.
TEST_F(Objects, AReinstallReplacesTheObjectsAndKeepsTheFolder) {
  MakeImage();
  Run([&](HWND w) { InstallInto(w, dest.string(), true, [](HWND d) { pmtest::Click(d, kNeverPrompt); }); });
  EXPECT_EQ(wps::SetupValue(Object("<QDHUB322>")->setup, "PARAMETERS"), "nbp");
  const HOBJECT folder = Handle("<QDFOLDER322>");
  std::vector<HOBJECT> handles;
  for (const auto& [id, file] : kObjects) handles.push_back(Handle(id));
  HOBJECT card = 0;
  {
    const wps::InstallationScope copy(dest.string());  // as the copy's desk makes it
    card = WinCreateObject("WPProgram", "Household", "OBJECTID=<QDCARD1>;EXENAME=qdhub.exe", "<QDFOLDER322>",
                           CO_FAILIFEXISTS);
  }
  ASSERT_NE(card, 0u);
  Run([&](HWND w) { InstallInto(w, dest.string()); });
  EXPECT_EQ(Handle("<QDFOLDER322>"), folder);
  EXPECT_EQ(Handle("<QDCARD1>"), card) << "the desk's card object stays";
  for (std::size_t i = 0; i < std::size(kObjects); ++i) {
    EXPECT_EQ(Handle(kObjects[i].first), handles[i]) << kObjects[i].first;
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
  EXPECT_FALSE(ObjectIn(image, "<QDINSTALL322>"));
  EXPECT_TRUE(ObjectIn(image, "<QDHUB322>"));
  EXPECT_FALSE(ObjectIn(image, "<QDREADME322>")) << "read.me is not at the top of the image";
}

}  // namespace
