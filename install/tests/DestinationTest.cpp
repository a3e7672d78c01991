// The destination dialog's checks, as the user meets them: what the typed path becomes,
// which releases are refused, when the programs are skipped, and which paths are refused
// before anything is built from them.
#include <chrono>
#include <cstdlib>

#include "install/tests/InstallFixture.h"
#include "platform/gui/core/Files.h"

using namespace install_test;

namespace {

// Adds a way to fake an installed release. The library is a copy of the image's and only its file
// time differs, so the table's cases turn on dates, not on contents.
class Destination : public InstallFixture {
 public:
  // An installed common services library dated days after (negative: before) the image's.
  void InstalledRelease(const fs::path& where, int days) {
    fs::create_directories(where / "lib");
    fs::copy_file(image / "lib/libqdcommon.so", where / "lib/libqdcommon.so", fs::copy_options::overwrite_existing);
    // Set after the copy, which would otherwise leave its own time on the file. With days = -1 the
    // installed library is 24 hours older than the image's, with 0 it has exactly the same time.
    fs::last_write_time(where / "lib/libqdcommon.so",
                        fs::last_write_time(image / "lib/libqdcommon.so") + std::chrono::hours(24 * days));
  }
};

TEST_F(Destination, ChecksTheTypedPath) {
  struct Case {
    const char* what;
    // The typed and the expected path are functions of the fixture, because they lie in its
    // temporary home.
    std::function<std::string(Destination&)> typed;
    // Runs after the destination is emptied and before the installer starts; null when the case
    // needs no preparation.
    std::function<void(Destination&)> before;
    std::vector<USHORT> answers;
    // 1 when the dialog accepts the path, 0 when it ends without one. The loop also uses 0 to
    // decide whether it must cancel.
    LONG result;
    std::string message;  // "" for none
    bool programsOff;
    // The expected Install().destDir, or null where the case does not check it.
    std::function<std::string(Destination&)> destDir;
  };
  const auto destPath = [](Destination& t) { return t.dest.string(); };
  const Case cases[] = {
      {"one trailing separator removed", [](Destination& t) { return t.dest.string() + "/"; }, nullptr, {}, 1, "",
       false, destPath},
      {"the distribution in other case",
       [](Destination& t) {
         std::string s = t.image.string();
         // The image path ends in the five letters "image". The comparison must ignore their case,
         // yet destDir is expected to keep the spelling that was typed.
         s.replace(s.size() - 5, 5, "IMAGE");
         return s;
       },
       nullptr, {MBID_YES}, 1,
       "Installation and destination directories must not be the same. Skip programs and continue?", true,
       [](Destination& t) {
         std::string s = t.image.string();
         s.replace(s.size() - 5, 5, "IMAGE");
         return s;
       }},
      {"the distribution, No: stays with an empty destination",
       [](Destination& t) { return t.image.string(); }, nullptr, {MBID_NO}, 0,
       "Installation and destination directories must not be the same. Skip programs and continue?", false,
       [](Destination&) { return std::string(); }},
      {"an earlier release a day older", destPath, [](Destination& t) { t.InstalledRelease(t.dest, -1); }, {}, 0,
       "Quondar cannot be installed over an earlier version. Please specify a different installation directory.",
       false, destPath},
      {"the same release", destPath, [](Destination& t) { t.InstalledRelease(t.dest, 0); }, {}, 1, "", true,
       destPath},
      {"a later release", destPath, [](Destination& t) { t.InstalledRelease(t.dest, 400); }, {}, 1, "", false,
       destPath},
      {"missing, Yes: made", [](Destination& t) { return (t.dest / "new/deeper").string(); }, nullptr, {MBID_YES},
       1, "", false, [](Destination& t) { return (t.dest / "new/deeper").string(); }},
      {"a semicolon", [](Destination& t) { return t.dest.string() + ";EXENAME=x"; }, nullptr, {}, 0,
       "The installation path must be a full path, without \";\" or control characters.", false, nullptr},
      {"a line break", [](Destination& t) { return t.dest.string() + "\nExec=x"; }, nullptr, {}, 0,
       "The installation path must be a full path, without \";\" or control characters.", false, nullptr},
      {"not a full path", [](Destination&) { return std::string("quondar"); }, nullptr, {}, 0,
       "The installation path must be a full path, without \";\" or control characters.", false, nullptr},
      {"a DEL character", [](Destination& t) { return t.dest.string() + "/a\x7f" "b"; }, nullptr, {}, 0,
       "The installation path must be a full path, without \";\" or control characters.", false, nullptr},
      {"a tab", [](Destination& t) { return t.dest.string() + "/a\tb"; }, nullptr, {}, 0,
       "The installation path must be a full path, without \";\" or control characters.", false, nullptr},
      // An existing regular file is no destination: every copy would fail below it.
      {"an existing file", [](Destination& t) { return (t.dest / "plain").string(); },
       [](Destination& t) { testing_support::WriteFileBytes(t.dest / "plain", "data"); }, {}, 0,
       "", false, nullptr},
      {"an existing file in other case", [](Destination& t) { return (t.dest / "PLAIN").string(); },
       [](Destination& t) { testing_support::WriteFileBytes(t.dest / "plain", "data"); }, {}, 0,
       "", false, nullptr},
  };
  // Needed before the loop: InstalledRelease copies its library out of the image.
  MakeImage();
  for (const Case& c : cases) {
    // Every case starts from an empty destination, so a faked release, a plain file or new/deeper
    // from one case cannot decide the next.
    fs::remove_all(dest);
    fs::create_directories(dest);
    if (c.before) c.before(*this);
    const std::string typed = c.typed(*this);
    // Neither 0 nor 1, so a DestinationRun that was never reached cannot pass for a result.
    LONG result = -2;
    // Copied out while the welcome window still exists; Run closes it before the checks below.
    bool programsChecked = false, programsOn = false, moreOn = false;
    std::vector<pmtest::MessageBoxRecord> boxes;
    Run([&](HWND w) {
      // Answers and the dialog action are queued ahead, since DestinationRun does not return until
      // the dialog has ended.
      for (USHORT a : c.answers) pmtest::QueueMessageBoxAnswer(a);
      pmtest::QueueDialogAction([&](HWND d) {
        WinSetWindowText(WinWindowFromID(d, kDestinationEntry), typed.c_str());
        WinSendMsg(d, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        // Every refusal here keeps the dialog open: the user then cancels.
        if (c.result == 0) WinSendMsg(d, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      });
      result = DestinationRun();
      programsChecked = Checked(w, kProgramsCheck);
      programsOn = Enabled(w, kProgramsCheck);
      moreOn = Enabled(w, kMoreButton);
      boxes = pmtest::MessageBoxes();
    });
    EXPECT_EQ(result, c.result) << c.what;
    // The question about a missing path is taken out by its full text, so the count below covers
    // refusals and warnings, and any other unexpected box still fails the case.
    const std::string created = "Path " + typed + " does not exist.\nCreate it?";
    std::erase_if(boxes, [&](const auto& b) { return b.text == created; });
    // The file cases have an empty message in the table because their text contains the typed
    // path; it is put together here.
    const std::string message = std::string(c.what).starts_with("an existing file")
                                    ? "Path " + typed + " is a file, not a directory. Please specify a directory."
                                    : c.message;
    if (message.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.what << ": " << (boxes.empty() ? "" : boxes[0].text);
    } else {
      // Stops the test on a wrong count, because the next lines read the first box.
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      EXPECT_EQ(boxes[0].text, message) << c.what;
      EXPECT_EQ(boxes[0].title, "Quondar") << c.what;
    }
    // Programs count as off only when the check box is cleared and disabled and the More button is
    // disabled too. A false programsOff is therefore met as soon as one of the three differs.
    EXPECT_EQ(!programsChecked && !programsOn && !moreOn, c.programsOff) << c.what;
    if (c.destDir) {
      EXPECT_EQ(Install().destDir.str(), c.destDir(*this)) << c.what;
    }
    if (c.result == 1) {
      EXPECT_TRUE(FileExists(Install().destDir)) << c.what;
    }
    // Ends this start here, so answers left over are reported with the case that left them.
    // Clearing started_ keeps the next Run from doing it a second time.
    AfterTheProgramsEnd();
    started_ = false;
  }
}

// The dialog proposes an installation folder of its own, never the data folder; the data
// folder, typed in any spelling or a folder inside it, is refused and the dialog stays.
TEST_F(Destination, ProposesAFolderOfItsOwnAndRefusesTheDataFolder) {
  const std::string data = std::getenv("QUONDAR_HOME");
  ASSERT_FALSE(data.empty());
  fs::create_directories(data);
  // The proposal is built from HOME, the data folder from QUONDAR_HOME, so the two are independent
  // of each other.
  const std::string proposed = std::string(std::getenv("HOME")) + "/.local/opt/quondar";
  const std::string refusal = "The installation path is the data folder of Quondar (" + data +
                              "), which holds your cards and settings. Please specify another directory, such as " +
                              proposed + ".";
  const fs::path dataPath(data);
  // The refusal goes by whole path components after "." and ".." are resolved. The folder with
  // "-programs" appended begins with the same characters but lies beside the data folder, so it
  // must be accepted; a plain prefix comparison would refuse it.
  const struct Case {
    std::string typed;
    bool refused;
  } cases[] = {
      {data, true},
      {data + "/", true},
      {data + "/programs", true},
      {(dataPath.parent_path() / "." / dataPath.filename()).string(), true},
      {(dataPath / ".." / dataPath.filename()).string(), true},
      {data + "-programs", false},
      {dest.string(), false},
  };
  MakeImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string shown;
    LONG result = -2;
    std::vector<pmtest::MessageBoxRecord> boxes;
    Run([&](HWND) {
      pmtest::QueueMessageBoxAnswer(MBID_YES);  // a missing folder is made
      pmtest::QueueDialogAction([&](HWND d) {
        // Read before the entry is overwritten, as this is the only moment the proposal can be
        // seen.
        shown = Text(d, kDestinationEntry);
        WinSetWindowText(WinWindowFromID(d, kDestinationEntry), c.typed.c_str());
        WinSendMsg(d, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        // A refusal leaves the dialog open, and without Cancel DestinationRun would not return.
        if (c.refused) WinSendMsg(d, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      });
      // Emptied first, so that no destination held from before can be what the entry shows.
      Install().destDir = String("");
      result = DestinationRun();
      boxes = pmtest::MessageBoxes();
    });
    EXPECT_EQ(shown, proposed) << "the proposal";
    EXPECT_NE(shown, data);
    EXPECT_EQ(result, c.refused ? 0 : 1);
    // The sibling folder does not exist yet and brings up the question whether to create it; that
    // box is expected and is not counted as a refusal.
    std::erase_if(boxes, [&](const auto& b) { return b.text.find("does not exist") != std::string::npos; });
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, refusal);
    } else {
      EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    }
    AfterTheProgramsEnd();
    started_ = false;
  }
}

// A missing destination is made only when the user says so; "No" ends the dialog with 0.
TEST_F(Destination, AMissingPathIsMadeOnlyOnYes) {
  // Two levels are missing, so the question has to name the full path and not just its first
  // missing part.
  const fs::path missing = dest / "a" / "b";
  LONG result = -2;
  std::vector<pmtest::MessageBoxRecord> boxes;
  Run([&](HWND) {
    pmtest::QueueMessageBoxAnswer(MBID_NO);
    // No Cancel follows OK here, unlike in the refusals above: answering No must end the dialog by
    // itself.
    pmtest::QueueDialogAction([&](HWND d) {
      WinSetWindowText(WinWindowFromID(d, kDestinationEntry), missing.c_str());
      WinSendMsg(d, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    result = DestinationRun();
    boxes = pmtest::MessageBoxes();
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Path " + missing.string() + " does not exist.\nCreate it?");
  EXPECT_FALSE(fs::exists(missing));
}

// An empty entry turns OK off; typing turns it on again.
TEST_F(Destination, AnEmptyEntryDisablesOk) {
  bool offWhenEmpty = false, onAgain = false;
  Run([&](HWND) {
    pmtest::QueueDialogAction([&](HWND d) {
      WinSetWindowText(WinWindowFromID(d, kDestinationEntry), "");
      // Lets the dialog handle the change of its entry before the state of OK is read.
      pmtest::ProcessEvents(20);
      offWhenEmpty = !Enabled(d, DID_OK);
      pmtest::TypeText(d, kDestinationEntry, "/x");
      pmtest::ProcessEvents(20);
      onAgain = Enabled(d, DID_OK);
      // The typed path is never submitted; Cancel ends the dialog so that DestinationRun returns.
      WinSendMsg(d, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    DestinationRun();
  });
  EXPECT_TRUE(offWhenEmpty);
  EXPECT_TRUE(onAgain);
}

}  // namespace
