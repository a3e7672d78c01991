// The Archives window driven as a user drives it: the drive and set lists, the Restore rule
// of zipped sets, the estimate, Backup and Restore with their threads (buttons held and
// closing refused while one runs), other windows of the suite, and the templates' fit.
#include <algorithm>

#include "archives/Archives.h"
#include "platform/pm/pmgpi.h"
#include "archives/tests/Fixture.h"
#include "common/tests/NationalFixture.h"
#include "platform/gui/window/guikit.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TemplateFit.h"
#include "store/Frame.h"

namespace archives_test {
namespace {

// The desk as a second program, writing each ready message it gets as "<mp1 in hexadecimal> <mp2>".
const std::vector<std::string> kDeskArgs = {"--title", "QD [Service Desk]", "--log", "UM_CHILD_READY={mp1:x8} {mp2}",
                                             "--log", "UM_RESTORE_DONE=restored {mp1} {mp2}"};

class WindowTest : public ArchivesFixture {
 protected:
  void SetUp() override {
    ArchivesFixture::SetUp();
    const String d(drive_.string().c_str());
    ProfileHandle hub{String("qdhub.ini")};
    PrfPutString(hub.get(), kArchivesApp, "BackupDrive", &d, 1);
  }
  void TearDown() override {
    if (BackupWindow().Handle()) {
      pmtest::WaitFor([] { return !ThreadRunning(); }, 20000);
      BackupWindow().Unload();
    }
    ArchivesFixture::TearDown();
  }
  bool Open() {
    Backup() = BackupState{};
    ArchivesRegister();
    BackupWindow().Set(nullptr, kBackupWindow, "DLG_Backup", DLG_BackupProc);
    const bool loaded = BackupWindow().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    pmtest::ProcessEvents(20);
    return loaded;
  }
  static HWND Dlg() { return BackupWindow().Handle(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)); }
  static _WINDOW& Ctl(USHORT id) { return *BackupWindow().Control(id); }
  static void Press(USHORT id) {
    pmtest::Click(Dlg(), id);
    pmtest::ProcessEvents(30);
  }
  void Programs(const std::string& zip, const std::string& unzip) {
    Ctl(kZipField).SetText(String(zip.c_str()));
    Ctl(kUnzipField).SetText(String(unzip.c_str()));
    ZipBoxRule();
  }
  // A zipped backup through the window whose archiver fails, to its end.
  void FailedZipBackup() {
    Programs(testing_support::TestProgram("test_archiver"), testing_support::TestProgram("test_archiver"));
    Press(kZipBox);
    setenv("TEST_ARCHIVER_FAIL", "1", 1);
    Press(kBackupButton);
    Finish();
    unsetenv("TEST_ARCHIVER_FAIL");
  }
  // Waits for the running thread and its end event.
  static void Finish() {
    ASSERT_TRUE(pmtest::WaitFor([] { return !ThreadRunning(); }, 30000));
    pmtest::ProcessEvents(30);
  }
  // The log's rows wider than the list's inside, each named.
  static std::vector<std::string> RowsTooWide() {
    const HWND list = WinWindowFromID(Dlg(), kLog);
    RECTL r{};
    WinQueryWindowRect(list, &r);
    const LONG inside = r.xRight - r.xLeft - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    const HPS hps = WinGetPS(list);
    std::vector<std::string> wide;
    for (const std::string& row : Items(kLog))
      if (GpiQueryTextWidth(hps, static_cast<LONG>(row.size()), row.c_str()) > inside) wide.push_back(row);
    WinReleasePS(hps);
    return wide;
  }
  static std::vector<std::string> Items(USHORT id) {
    std::vector<std::string> out;
    for (LONG i = 0; i < Ctl(id).ItemCount(); ++i) out.push_back(Ctl(id).GetItemText(i).str());
    return out;
  }
};

TEST_F(WindowTest, BackupWritesASetThatTheListShows) {
  SetClockAt({2026, 12, 27, 9, 31});
  ASSERT_TRUE(Open());
  EXPECT_EQ(SelectedDrive(), drive_.string()) << "the stored drive is listed and chosen";
  EXPECT_TRUE(Items(kSets).empty());
  ASSERT_TRUE(Enabled(kBackupButton));
  EXPECT_FALSE(Enabled(kRestoreButton));
  Press(kBackupButton);
  Finish();
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << "the end of the run is told, once";
  // It names the data it took: this installation's folder.
  const std::string data = fs::current_path().string();
  EXPECT_EQ(pmtest::MessageBoxes()[0].text,
            StrFromTable(archives::kTextBackupDone).str() + "\n\nThe set holds the data in " + data);
  ASSERT_EQ(Items(kSets), std::vector<std::string>{"#1 - 27 December 2026 - 09:31"});
  EXPECT_TRUE(Enabled(kCloseButton));
  EXPECT_TRUE(Enabled(kBackupButton));
}

// The drives offered are where a user keeps a backup: the home folder, mounted media and any
// folder chosen, never the system's own mounts.
TEST_F(WindowTest, DrivesAreTheHomeMediaAndChosenFoldersNeverSystemMounts) {
  ASSERT_TRUE(Open());
  const std::vector<std::string> drives = Items(kDrives);
  EXPECT_NE(std::find(drives.begin(), drives.end(), std::string(std::getenv("HOME"))), drives.end());
  EXPECT_NE(std::find(drives.begin(), drives.end(), drive_.string()), drives.end()) << "the stored drive";
  for (const std::string& d : drives) {
    SCOPED_TRACE(d);
    EXPECT_NE(d, "/");
    for (const char* system : {"/dev", "/sys", "/proc", "/run/", "/etc", "/boot", "/usr", "/var"}) {
      if (d.rfind("/run/media/", 0) != 0) {
        EXPECT_NE(d.rfind(system, 0), 0u);
      }
    }
  }
  const fs::path usb = home_.root() / "usb stick";
  fs::create_directories(usb);
  GuiTestQueueFileDialog(String(usb.string().c_str()));
  Press(kDriveChoose);
  EXPECT_EQ(SelectedDrive(), usb.string()) << "the chosen folder is listed and chosen";
  EXPECT_EQ(ProfileValue(home_.file("qdhub.ini"), kArchivesApp, "BackupDrive"), usb.string()) << "and kept";
  GuiTestQueueFileDialog(String());  // Cancel changes nothing
  Press(kDriveChoose);
  EXPECT_EQ(SelectedDrive(), usb.string());
  EXPECT_EQ(Items(kDrives).size(), drives.size() + 1);
}

TEST_F(WindowTest, AZippedSetNeedsTheBoxToBeRestored) {
  fs::create_directories(Root() / "2");
  WriteFileBytes(Root() / "index.2", std::string("\xea\x07\x01\x00\x02\x00\x03\x00\x04\x00", 10));
  WriteFileBytes(Root() / "2" / "2.zip", "");
  ASSERT_TRUE(Open());
  Programs(testing_support::TestProgram("test_archiver"), testing_support::TestProgram("test_archiver"));
  ASSERT_TRUE(Enabled(kZipBox));
  ASSERT_EQ(Items(kSets).size(), 1u);
  EXPECT_EQ(Items(kSets)[0], "#2 - 2 January 2026 - 03:04 (zip)");
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  EXPECT_TRUE(Enabled(kDeleteSet));
  EXPECT_FALSE(Enabled(kRestoreButton));
  Press(kZipBox);
  EXPECT_TRUE(WinQueryButtonCheckstate(Dlg(), kZipBox));
  EXPECT_TRUE(Enabled(kRestoreButton));
}

// The zip form stages a whole copy on the drive and packs it beside the copy: the check asks
// for both.
TEST_F(WindowTest, TheEstimateCountsTheStagedCopyForZipping) {
  EXPECT_EQ(BackupNeeds(1001, false), 1001u);
  EXPECT_EQ(BackupNeeds(1001, true), 1501u);
  EXPECT_EQ(archives::BackupEstimate(home_.install()),
            fs::file_size(home_.file("folio.1/1.DTA")) + fs::file_size(home_.file("folio.1/1.IDX")) +
                fs::file_size(home_.file("folio.1/accts.dat")) + fs::file_size(home_.file("folio.0/folios.dat")));
}

TEST_F(WindowTest, ASuiteWindowOpenAtTheStartKeepsRestoreDisabledAndTheDeskHearsOfIt) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  testing_support::ChildProcess desk(testing_support::TestProgram("stand_in_desk"), kDeskArgs);
  ASSERT_EQ(desk.readLine(), "ready");
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Backup().bRestoreAllowed);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  EXPECT_TRUE(Enabled(kDeleteSet));
  EXPECT_FALSE(Enabled(kRestoreButton));
  desk.closeStdin();
  EXPECT_EQ(desk.readLine(), "0x00010004 0");
  desk.wait();
}

TEST_F(WindowTest, AnyOtherSuiteWindowAtTheStartKeepsRestoreDisabled) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const HWND other = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
  const ULONG entry = WinAddSwitchEntry(other, "QD [Test]");
  ASSERT_NE(entry, 0u);
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Backup().bRestoreAllowed);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  EXPECT_FALSE(Enabled(kRestoreButton));
  BackupWindow().Unload();
  WinRemoveSwitchEntry(entry);
  WinDestroyWindow(other);
  // Its own entry alone does not count.
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Backup().bRestoreAllowed);
}

TEST_F(WindowTest, RestoreAsksAndChecksAgainForOtherPrograms) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  WriteFileBytes(home_.file("folio.1/1.DTA"), "changed");
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Backup().bRestoreAllowed);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  ASSERT_TRUE(Enabled(kRestoreButton));
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Press(kRestoreButton);
  EXPECT_FALSE(ThreadRunning());
  EXPECT_EQ(ReadFileBytes(home_.file("folio.1/1.DTA")), "changed");
  // A program of the suite started since: the restore is refused.
  testing_support::ChildProcess other(testing_support::TestProgram("stand_in_desk"), kDeskArgs);
  ASSERT_EQ(other.readLine(), "ready");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Press(kRestoreButton);
  EXPECT_FALSE(ThreadRunning());
  EXPECT_FALSE(Enabled(kRestoreButton));
  EXPECT_EQ(pmtest::MessageBoxes().back().text, StrFromTable(archives::kTextSuiteOpen).str());
  EXPECT_EQ(ReadFileBytes(home_.file("folio.1/1.DTA")), "changed");
  other.closeStdin();
  other.wait();
}

TEST_F(WindowTest, ARestoreOnYesBringsTheSetBack) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const std::string saved = ReadFileBytes(home_.file("folio.1/1.DTA"));
  WriteFileBytes(home_.file("folio.1/1.DTA"), "changed");
  ASSERT_TRUE(Open());
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Press(kRestoreButton);
  Finish();
  EXPECT_EQ(ReadFileBytes(home_.file("folio.1/1.DTA")), saved);
  // The log's last line names the folder the old data was kept in: whole, within the list.
  const std::vector<std::string> log = Items(kLog);
  EXPECT_TRUE(RowsTooWide().empty()) << ::testing::PrintToString(RowsTooWide());
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& row) {
    return row.find("before-restore-") != std::string::npos;
  })) << ::testing::PrintToString(log);
}

// A log line wider than the list goes on in rows of the list's width, indented, cut at its
// blanks; a word wider than the list is cut where it reaches the edge. No word is lost.
TEST_F(WindowTest, ALogLineWiderThanTheListGoesOnInRowsOfItsWidth) {
  ASSERT_TRUE(Open());
  const std::string words = StrFromTable(archives::kTextSetAside).str() + ": before-restore-2026-03-31-142501";
  const std::string path(300, 'x');
  const struct {
    std::string text;
    bool rows;  // more than one row
  } cases[] = {{"Copying", false}, {words, true}, {words + " " + words, true}, {"/" + path + "/folio.1", true}};
  for (const auto& c : cases) {
    LogClear();
    LogLine(String(c.text.c_str()));
    const std::vector<std::string> rows = Items(kLog);
    EXPECT_EQ(rows.size() > 1, c.rows) << c.text;
    EXPECT_TRUE(RowsTooWide().empty()) << ::testing::PrintToString(RowsTooWide());
    std::string joined = rows.empty() ? std::string() : rows[0];
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].rfind(kLogIndent, 0), 0u) << rows[i];
      const std::string rest = rows[i].substr(std::string(kLogIndent).size());
      joined += (c.text[joined.size()] == ' ' ? " " : "") + rest;
    }
    EXPECT_EQ(joined, c.text);
  }
}

// A desk started while the restore runs lists the cards as they stood: it is told when the
// restore has put the set's cards in place.
TEST_F(WindowTest, ADeskStartedDuringARestoreIsToldWhenItIsDone) {
  const std::string archiver = testing_support::TestProgram("test_archiver");
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow(), true, archiver), Log()));
  const fs::path gate = home_.root() / "gate";
  setenv("TEST_ARCHIVER_GATE", gate.c_str(), 1);
  ASSERT_TRUE(Open());
  Programs(archiver, archiver);
  Press(kZipBox);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Press(kRestoreButton);
  ASSERT_TRUE(ThreadRunning());
  testing_support::ChildProcess desk(testing_support::TestProgram("stand_in_desk"), kDeskArgs);
  ASSERT_EQ(desk.readLine(), "ready");
  WriteFileBytes(gate, "go");
  Finish();
  unsetenv("TEST_ARCHIVER_GATE");
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, StrFromTable(archives::kTextRestoreDone).str())
      << ::testing::PrintToString(Items(kLog));
  // A mark sent after it: the desk reads messages in the order they were sent, so a missing
  // one shows as the mark instead of a wait.
  WinPostMsg(GetHWND("QD [Service Desk]"), UM_CHILD_READY, MPFROM2SHORT(9, 9), 0);
  EXPECT_EQ(desk.readLine(), "restored 0 0");
  desk.closeStdin();
  desk.wait();
}

TEST_F(WindowTest, WhileARunGoesTheButtonsAreHeldAndClosingIsRefused) {
  const fs::path gate = home_.root() / "gate";
  setenv("TEST_ARCHIVER_GATE", gate.c_str(), 1);
  ASSERT_TRUE(Open());
  Programs(testing_support::TestProgram("test_archiver"), testing_support::TestProgram("test_archiver"));
  Press(kZipBox);
  Press(kBackupButton);
  ASSERT_TRUE(ThreadRunning());
  for (USHORT id : {kBackupButton, kRestoreButton, kDeleteSet, kCloseButton}) EXPECT_FALSE(Enabled(id)) << id;
  WinSendMsg(Dlg(), WM_CLOSE, 0, 0);
  WinSendMsg(Dlg(), WM_COMMAND, kCloseButton, 0);
  EXPECT_NE(BackupWindow().Handle(), 0u);
  DLG_BackupPB_BackupClick();  // a second click starts nothing
  WriteFileBytes(gate, "go");
  Finish();
  unsetenv("TEST_ARCHIVER_GATE");
  EXPECT_TRUE(Enabled(kCloseButton));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << ::testing::PrintToString(Items(kLog));
  EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(StrFromTable(archives::kTextBackupDone).str() + "\n\n", 0), 0u);
  ASSERT_EQ(Items(kSets).size(), 1u);
  EXPECT_NE(Items(kSets)[0].find(" (zip)"), std::string::npos);
}

TEST_F(WindowTest, AFailedBackupShowsTheFailureBox) {
  ASSERT_TRUE(Open());
  FailedZipBackup();
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(archives::kTextStepFailed).str());
  EXPECT_FALSE(Backup().lastRunOk);
  EXPECT_TRUE(Items(kSets).empty());
}

// The set list shows what is on the drive after a run or a removal that failed part-way:
// a failed backup took away the set it was replacing, a failed removal the set's stamp.
TEST_F(WindowTest, AFailedBackupOrRemovalListsWhatIsLeftOnTheDrive) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiDateTime(2026, 4, 1, 10, 0)), Log()));
  ASSERT_TRUE(archives::BackupRun(Plan(GuiDateTime(2026, 4, 2, 10, 0)), Log()));
  ASSERT_TRUE(archives::NextSetWrite(Root(), 1));
  ASSERT_TRUE(Open());
  ASSERT_EQ(Items(kSets).size(), 2u);
  FailedZipBackup();
  EXPECT_FALSE(Backup().lastRunOk);
  EXPECT_EQ(Items(kSets), std::vector<std::string>{"#2 - 2 April 2026 - 10:00"});
  EXPECT_FALSE(Items(kLog).empty()) << "the log keeps what the run said";
  // Set 2's archive cannot be removed (a folder with a file in it stands in its place).
  fs::create_directories(Root() / "2" / "2.zip" / "in the way");
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kSets, 0));
  pmtest::ProcessEvents(20);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Press(kDeleteSet);
  EXPECT_EQ(pmtest::MessageBoxes().back().text, StrFromTable(archives::kTextNotRemoved).str());
  EXPECT_TRUE(archives::ListSets(Root()).empty());
  EXPECT_TRUE(Items(kSets).empty());
}

TEST_F(WindowTest, TheTemplateFitsAndAPicture) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  ArchivesRegister();
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  // Under English and then German national settings, the backup set listed in both; the
  // store's separators are put back for the tests after this one.
  const StoreModuleData kept = StoreModule();
  for (bool german : {false, true}) {
    const std::string lang = german ? "de" : "en";
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    ASSERT_TRUE(Open()) << lang;
    const auto shown = testing_support::WhatDoesNotFit(Dlg(), lang);
    EXPECT_TRUE(shown.empty()) << lang << "\n" << testing_support::Describe(shown);
    testing_support::SavePicture(Dlg(), "archives-" + lang);
    testing_support::PauseForALook();
    BackupWindow().Unload();
  }
  StoreModule().decimalSeparator = kept.decimalSeparator;
  StoreModule().decimalDigits = kept.decimalDigits;
}

}  // namespace
}  // namespace archives_test
