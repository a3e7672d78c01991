// The installation run as a user starts it: what it copies, what it logs, when it asks for
// the backup reminder, how it stops, and what the gauge shows.
#include <unistd.h>

#include <chrono>

#include "install/tests/InstallFixture.h"
#include "platform/gui/core/Files.h"

using namespace install_test;

namespace {

class InstallRun : public InstallFixture {
 protected:
  // What a full run leaves in the destination: every file of the lists and the installed
  // language module.
  std::set<std::string> EveryTarget() const {
    std::set<std::string> out{"qd_str.dll"};
    for (const std::string& name : ListedNames())
      for (const DistributionFile& f : DistributionFiles(name)) out.insert(f.target);
    return out;
  }
  std::string Source(const std::string& relative) const { return (image / relative).string(); }
};

TEST_F(InstallRun, DefaultRunCopiesEveryFileAndAsksTheReminderOnceAfterTheDesk) {
  MakeImage();
  std::vector<std::string> log;
  bool closeOn = false, installOn = true;
  const int code = Run([&](HWND w) {
    InstallInto(w, dest.string());
    log = LogLines(w);
    closeOn = Enabled(w, DID_CANCEL);
    installOn = Enabled(w, DID_OK);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Tree(dest), EveryTarget());
  EXPECT_EQ(testing_support::ReadFileBytes(dest / "bin/qdledger"), "image qdledger.exe");
  EXPECT_EQ(reminderAsked, 1);
  ASSERT_FALSE(reminderLogLines.empty());
  EXPECT_EQ(reminderLogLines.back(), "Copying: " + Source("bin/qdhub")) << "asked right after the desk";
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Creating objects...");
  EXPECT_EQ(log.back(), "Installation complete.");
  ASSERT_FALSE(Install().gaugeShown.empty());
  EXPECT_EQ(Install().gaugeShown.back(), 100);
  for (int p : Install().gaugeShown) EXPECT_LE(p, 100);
  EXPECT_TRUE(closeOn) << "Close is back once the run has ended";
  EXPECT_FALSE(installOn) << "one installation per start";
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << MessageTexts();
  EXPECT_FALSE(fs::exists(fs::current_path() / "qd_str.dll")) << "nothing written into the current directory";
}

// A program's failed copy stops the run where it stands: nothing after it, no objects, a
// message and the installer's end with 1 (the book's reconcile program missing was only
// logged, and the run reported success). A missing icon is only logged.
TEST_F(InstallRun, AFailedCopyStopsTheRunOnlyWhereTheRunCannotDoWithoutIt) {
  struct Case {
    const char* missing;
    std::string source, target;
    bool stops;
  } cases[] = {
      {"qdhub.exe", "bin/qdhub", "bin/qdhub", true},
      {"qdmatch.exe", "bin/qdmatch", "bin/qdmatch", true},
      {"qdsearch.exe", "bin/qdsearch", "bin/qdsearch", true},
      {"qdcommon.dll", "lib/libqdcommon.so", "lib/libqdcommon.so", true},
      {"Icons\\bank.ico", "share/quondar/Icons/bank.ico", "Icons/bank.ico", false},
  };
  for (const Case& c : cases) {
    fs::remove_all(image);
    fs::remove_all(dest);
    fs::create_directories(dest);
    if (const HOBJECT folder = Handle("<QDFOLDER322>")) WinDestroyObject(folder);
    MakeImage({c.missing});
    std::vector<std::string> log;
    const bool asks = std::string(c.missing) != "qdhub.exe";
    std::vector<pmtest::MessageBoxRecord> boxes;
    const int code = Run([&](HWND w) {
      InstallInto(w, dest.string(), asks);
      log = LogLines(w);
      boxes = pmtest::MessageBoxes();
    });
    EXPECT_EQ(code, c.stops ? 1 : 0) << c.missing;
    const std::string failure = "Quondar was not installed: a file could not be copied. The list names it.\n\n"
                                "Everything the run had copied into " + dest.string() + " was taken back.";
    const bool told = std::any_of(boxes.begin(), boxes.end(),
                                  [&](const auto& b) { return b.text == failure && (b.style & MB_ERROR); });
    EXPECT_EQ(told, c.stops) << c.missing;
    const std::string error = "  ERROR - " + Source(c.source) + " -> " + (dest / c.target).string() + " (2)";
    EXPECT_NE(std::find(log.begin(), log.end(), error), log.end()) << c.missing;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.stops ? "ERROR - Quondar not installed" : "Installation complete.") << c.missing;
    EXPECT_EQ(Handle("<QDFOLDER322>") != 0, !c.stops) << c.missing;
    EXPECT_EQ(fs::exists(dest / "qd_str.dll"), !c.stops) << c.missing;
    EXPECT_EQ(reminderAsked, asks ? 1 : 0) << c.missing;
    // A run that stops leaves nothing it copied: no half installation to start.
    if (c.stops) {
      EXPECT_TRUE(fs::is_empty(dest)) << c.missing << ": no file and no folder of the run left";
    } else {
      EXPECT_FALSE(Tree(dest).empty()) << c.missing;
      EXPECT_TRUE(fs::is_directory(dest / "Icons"));
    }
  }
}

// A run that stops late takes back every copy, puts the files it had replaced back as they
// were and removes the folders it made; what it cannot take back it names, with the folder.
TEST_F(InstallRun, AStoppedRunTakesBackWhatItCopiedOrNamesWhatItLeft) {
  struct Case {
    const char* what;
    const char* missing;   // the file of the image that stops the run
    bool lockBin;          // bin/ made read-only once the desk is copied: its copies cannot go
  } cases[] = {
      {"stopped at the last common file", "qdaccounts.exe", false},
      {"stopped at the book", "qdledger.exe", false},
      {"stopped where bin/ can no longer be written", "qdmatch.exe", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lockBin && geteuid() == 0) continue;  // the superuser writes a read-only folder
    fs::remove_all(image);
    if (fs::exists(dest / "bin")) fs::permissions(dest / "bin", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dest);
    fs::create_directories(dest / "Icons");
    // What the destination held: a text and an icon the run writes over, and a file of its own.
    testing_support::WriteFileBytes(dest / "read.me", "the user's read.me");
    testing_support::WriteFileBytes(dest / "Icons" / "bank.ico", "the user's icon");
    testing_support::WriteFileBytes(dest / "notes.txt", "the user's notes");
    const std::set<std::string> before = Tree(dest);
    MakeImage({c.missing});
    std::vector<std::string> log;
    std::vector<pmtest::MessageBoxRecord> boxes;
    const int code = Run([&](HWND w) {
      InstallInto(w, dest.string(), true, [&](HWND) {
        if (c.lockBin) fs::permissions(dest / "bin", fs::perms::owner_read | fs::perms::owner_exec);
      });
      log = LogLines(w);
      boxes = pmtest::MessageBoxes();
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(boxes.size(), 1u) << MessageTexts();
    if (!c.lockBin) {
      EXPECT_EQ(Tree(dest), before);
      EXPECT_EQ(testing_support::ReadFileBytes(dest / "read.me"), "the user's read.me");
      EXPECT_EQ(testing_support::ReadFileBytes(dest / "Icons" / "bank.ico"), "the user's icon");
      EXPECT_FALSE(fs::exists(dest / "bin")) << "the folders it made go";
      EXPECT_FALSE(fs::exists(dest / "lib"));
      EXPECT_NE(boxes[0].text.find("Everything the run had copied into " + dest.string() + " was taken back."),
                std::string::npos)
          << boxes[0].text;
    } else {
      fs::permissions(dest / "bin", fs::perms::owner_all, fs::perm_options::add);
      EXPECT_EQ(Tree(dest), (std::set<std::string>{"bin/qdhub", "notes.txt", "read.me", "Icons/bank.ico"}));
      EXPECT_NE(std::find(log.begin(), log.end(), "  LEFT - " + (dest / "bin/qdhub").string()), log.end())
          << ::testing::PrintToString(log);
      EXPECT_NE(boxes[0].text.find("What the run had copied into " + dest.string() +
                                   " could not all be taken back: the list names what is left."),
                std::string::npos)
          << boxes[0].text;
    }
    for (const std::string& f : Tree(dest)) EXPECT_EQ(f.find(".install-old"), std::string::npos) << f;
  }
}

// The libraries come from the programs' own needs: each program and library copied brings
// every library of the image's lib/ it loads, and those bring theirs (the graphs' library,
// which no list named, among them); a library nothing loads stays behind.
TEST_F(InstallRun, TheLibrariesTheProgramsLoadComeWithThem) {
  MakeImage();
  for (const char* program : {"qdcharts", "qdhub"})
    fs::copy_file(fs::path(QD_BIN_DIR) / program, image / "bin" / program, fs::copy_options::overwrite_existing);
  for (const auto& e : fs::directory_iterator(fs::path(QD_BIN_DIR).parent_path() / "lib"))
    if (e.path().extension() == ".so")
      fs::copy_file(e.path(), image / "lib" / e.path().filename(), fs::copy_options::overwrite_existing);
  testing_support::WriteFileBytes(image / "lib" / "libnothing.so", "a library no program loads");
  std::vector<std::string> log;
  const int code = Run([&](HWND w) {
    InstallInto(w, dest.string());
    log = LogLines(w);
  });
  EXPECT_EQ(code, 0) << ::testing::PrintToString(log);
  EXPECT_TRUE(fs::exists(dest / "lib" / "libplatform_guigraph.so"));
  EXPECT_FALSE(fs::exists(dest / "lib" / "libnothing.so"));
  // Every library the installed programs and libraries name, that the image has, is there.
  for (const auto& dir : {dest / "bin", dest / "lib"})
    for (const auto& e : fs::directory_iterator(dir))
      for (const std::string& needed : NeededLibraries(e.path().string()))
        if (fs::exists(image / "lib" / needed)) {
          EXPECT_TRUE(fs::exists(dest / "lib" / needed)) << e.path().filename() << " loads " << needed;
        }
  EXPECT_NE(std::find(log.begin(), log.end(), "Copying: " + Source("lib/libplatform_guigraph.so")), log.end());
}

// This release already in the destination: no program, common, icon or language file is
// copied; the gauge jumps to 70, then 89; the language module comes from the destination.
TEST_F(InstallRun, TheSameReleaseInTheDestinationCopiesNoProgramFile) {
  MakeImage();
  fs::create_directories(dest / "lib");
  ASSERT_EQ(FileCopy((image / "lib/libqdcommon.so").c_str(), (dest / "lib/libqdcommon.so").c_str()), 0);
  testing_support::WriteFileBytes(dest / "qd_useng.dll", testing_support::ReadFileBytes(QD_MODULE_DIR "/qd_str.dll"));
  bool programsChecked = true, programsOn = true, moreOn = true;
  std::vector<std::string> log;
  Run([&](HWND w) {
    InstallInto(w, dest.string());
    programsChecked = Checked(w, kProgramsCheck);
    programsOn = Enabled(w, kProgramsCheck);
    moreOn = Enabled(w, kMoreButton);
    log = LogLines(w);
  });
  EXPECT_FALSE(programsChecked);
  EXPECT_FALSE(programsOn);
  EXPECT_FALSE(moreOn);
  EXPECT_EQ(Tree(dest), (std::set<std::string>{"lib/libqdcommon.so", "qd_useng.dll", "qd_str.dll"}));
  const auto& gauge = Install().gaugeShown;
  ASSERT_GE(gauge.size(), 2u);
  EXPECT_EQ(gauge[0], 70);
  EXPECT_EQ(gauge[1], 89);
  EXPECT_EQ(gauge.back(), 100);
  for (const std::string& line : log) EXPECT_NE(line.rfind("Copying: ", 0), 0u) << line;
  EXPECT_EQ(reminderAsked, 1) << "asked before the objects";
}

// The welcome window will not close while the run still reads its dialogs: the close
// request and Close wait for the run's end, and then close it.
TEST_F(InstallRun, TheWindowDoesNotCloseWhileTheRunGoesOn) {
  MakeImage();
  bool stayedOpen = false, closedAtTheEnd = false;
  const int code = Run([&](HWND w) {
    InstallInto(w, dest.string(), true, [&](HWND) {
      WinSendMsg(w, WM_CLOSE, 0, 0);
      WinSendMsg(w, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      pmtest::ProcessEvents(20);
      stayedOpen = WinIsWindow(0, w) && Install().running && !Closed();
    });
    closedAtTheEnd = Closed();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(closedAtTheEnd) << "the close asked during the run, once it has ended";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Tree(dest), EveryTarget()) << "the run went to its end";
}

// The close a user asks right as the run ends: its request can reach the window after the
// run's thread has ended and before the window has heard so (a loaded machine widens that).
PFNWP g_welcomeProc = nullptr;
ULONG g_closeAsTheRunEnds = 0;  // WM_CLOSE (the title bar's close) or WM_COMMAND (Escape's Close)
MRESULT CloseAsTheRunEnds(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == GUI_THREAD_ENDED) {
    if (g_closeAsTheRunEnds == WM_CLOSE) WinSendMsg(hwnd, WM_CLOSE, 0, 0);
    else WinSendMsg(hwnd, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
  return g_welcomeProc(hwnd, msg, mp1, mp2);
}

// However it is asked, a close after the run's last line ends the installer, once, with the
// run's code: the request that met the run's end was dropped and the window stayed, and the
// title bar's close ended a stopped run with 0.
TEST_F(InstallRun, ACloseAskedAsTheRunEndsEndsTheInstallerWithTheRunsCode) {
  struct Case {
    const char* what;
    ULONG close;
    bool asTheRunEnds;  // else once the window has heard of the end
    bool stops;         // the book's find program missing stops the run
  } cases[] = {
      {"the title bar's close as the run ends, a stopped run", WM_CLOSE, true, true},
      {"the title bar's close as the run ends, a complete run", WM_CLOSE, true, false},
      {"Escape as the run ends, a stopped run", WM_COMMAND, true, true},
      {"Escape as the run ends, a complete run", WM_COMMAND, true, false},
      {"the title bar's close after the run, a stopped run", WM_CLOSE, false, true},
      {"the title bar's close after the run, a complete run", WM_CLOSE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(image);
    fs::remove_all(dest);
    fs::create_directories(dest);
    if (const HOBJECT folder = Handle("<QDFOLDER322>")) WinDestroyObject(folder);
    MakeImage(c.stops ? std::set<std::string>{"qdsearch.exe"} : std::set<std::string>{});
    std::vector<std::string> log;
    bool closed = false;
    const int code = Run([&](HWND w) {
      g_closeAsTheRunEnds = c.close;
      if (c.asTheRunEnds) g_welcomeProc = WinSubclassWindow(w, CloseAsTheRunEnds);
      InstallInto(w, dest.string());
      if (c.asTheRunEnds) WinSubclassWindow(w, g_welcomeProc);
      else WinSendMsg(w, WM_CLOSE, 0, 0);
      log = LogLines(w);
      closed = Closed();
    });
    EXPECT_TRUE(closed) << "closed with no second request";
    EXPECT_EQ(code, c.stops ? 1 : 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.stops ? "ERROR - Quondar not installed" : "Installation complete.");
  }
}

// Deselecting every program leaves the common files, icons and language modules; the
// reminder is then asked just before the objects.
TEST_F(InstallRun, WithNoProgramSelectedOnlyTheFilesEveryRunNeedsAreCopied) {
  MakeImage();
  Run([&](HWND w) {
    WinSendMsg(WinWindowFromID(Install().programs.Handle(), kChoiceList), LM_SELECTITEM, LIT_NONE, FALSE);
    InstallInto(w, dest.string());
  });
  for (const std::string& f : Tree(dest))
    EXPECT_FALSE(f.starts_with("bin/") && f != "bin/qdrepair" && f != "bin/qdheadings" && f != "bin/qdaccounts") << f;
  EXPECT_TRUE(fs::exists(dest / "lib/libqdcommon.so"));
  EXPECT_TRUE(fs::exists(dest / "Icons/qdfold1.ico"));
  EXPECT_EQ(reminderAsked, 1);
  ASSERT_FALSE(reminderLogLines.empty());
  EXPECT_EQ(reminderLogLines.back(), "Creating objects...");
}

}  // namespace
