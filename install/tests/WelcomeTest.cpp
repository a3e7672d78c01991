// The welcome window: the refusal while a window of the suite is open, its start values,
// the fit of every template's texts, and pictures of the windows.
#include <QColor>
#include <QImage>
#include <map>

#include "install/tests/InstallFixture.h"
#include "platform/dos/Process.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"

using namespace install_test;

namespace {

class Welcome : public InstallFixture {};

// Any window titled "QD [" (the desk, a book, the repair program) stops the installer at
// its start, with exit code 0.
TEST_F(Welcome, RefusesWhileAWindowOfTheSuiteIsOpen) {
  for (const char* title : {"QD [Household]", "QD [Household] [Checking]", "QD [qdrepair]"}) {
    testing_support::ChildProcess other(testing_support::TestProgram("suite_window"), {title});
    ASSERT_EQ(other.readLine(), "ready") << title;
    std::string program = (image / "bin" / "install").string();
    char* argv[] = {program.data(), nullptr};
    EXPECT_EQ(InstallMain(1, argv), 0) << title;
    GuiExitWindows();
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << title;
    EXPECT_EQ(boxes[0].text,
              "A Quondar application or account was found to be opened. Please close all existing Quondar "
              "windows before installing.");
    EXPECT_EQ(boxes[0].title, "Quondar");
    AfterTheProgramsEnd();
  }
}

TEST_F(Welcome, StartsWithItsOptionsAndTheSourceDirectory) {
  std::string version, reminderTitle;
  bool programs = false, objects = false;
  Run([&](HWND w) {
    version = Text(w, kVersionText);
    programs = Checked(w, kProgramsCheck);
    objects = Checked(w, kObjectsCheck);
    testing_support::SavePicture(w, "install-welcome-en");
    pmtest::QueueDialogAction([](HWND d) {
      testing_support::SavePicture(d, "install-destination-en");
      WinSendMsg(d, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    DestinationRun();
    pmtest::QueueDialogAction([&](HWND d) {
      reminderTitle = WinQueryWindowString(d);
      testing_support::SavePicture(d, "install-reminder-en");
      WinSendMsg(d, WM_COMMAND, kReminderOk, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    AskBackupReminder();
    Install().programs.Show();
    testing_support::SavePicture(Install().programs.Handle(), "install-programs-en");
    Install().language.Show();
    testing_support::SavePicture(Install().language.Handle(), "install-language-en");
    testing_support::PauseForALook();
  });
  EXPECT_EQ(version, "Version 3.22");
  EXPECT_EQ(reminderTitle, "Backup Reminder") << "it asks how often the desk reminds of a backup";
  EXPECT_TRUE(programs);
  EXPECT_TRUE(objects);
  EXPECT_EQ(Install().sourceDir.str(), image.string() + "/") << "the image's root, above bin/";
}

// On a small screen the window keeps its template's height; on a larger one it is 30 pixels
// lower and its three texts keep their distance from its upper edge. Either way they stand
// above the options' box, clear of its title (once they came down 60 pixels, "Version 3.22"
// onto "Install..."), and the window lies inside the screen.
TEST_F(Welcome, ItsTextsStandAboveTheOptionsOnASmallAndALargeScreen) {
  const auto at = [](HWND w, USHORT id) {
    SWP s{};
    WinQueryWindowPos(WinWindowFromID(w, id), &s);
    return s;
  };
  std::map<std::string, LONG> height, fromTop;
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    SCOPED_TRACE(screen.Name());
    testing_support::ScreenOfSize on(screen);
    Run([&](HWND w) {
      RECTL client{};
      WinQueryWindowRect(w, &client);
      const SWP options = at(w, kOptionsBox), version = at(w, kVersionText), first = at(w, kNoticeOne);
      EXPECT_GE(version.y, options.y + options.cy + 4) << "the version above the options' title";
      height[screen.Name()] = client.yTop;
      fromTop[screen.Name()] = client.yTop - (first.y + first.cy);
      EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "");
      const auto misfits = testing_support::WhatDoesNotFit(w, screen.Name());
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      testing_support::SavePicture(w, "install-welcome-" + screen.Name());
      testing_support::PauseForALook();
    });
  }
  EXPECT_EQ(height["800x600"] - height["1280x1024"], 30) << "30 pixels lower on the larger screen";
  EXPECT_EQ(fromTop["800x600"], fromTop["1280x1024"]) << "the texts keep their place under the upper edge";
}

// The picture beside the options is the installer's own: its icon loaded, the coins drawn.
TEST_F(Welcome, ShowsTheSuitesPicture) {
  HPOINTER shown = 0;
  int gold = 0;
  Run([&](HWND w) {
    const HWND picture = WinWindowFromID(w, kWelcomePicture);
    shown = static_cast<HPOINTER>(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0));
    const QImage image = pmtest::Grab(picture);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        gold += std::abs(c.red() - 235) < 16 && std::abs(c.green() - 185) < 16 && std::abs(c.blue() - 50) < 16;
      }
  });
  EXPECT_NE(shown, 0u);
  EXPECT_GT(gold, 30) << "the coins of the picture";
}

TEST(WelcomeSource, IsTheProgramsDirectoryOrTheImageAboveBin) {
  EXPECT_EQ(SourceDirFromProgram("/media/disk/install").str(), "/media/disk/");
  EXPECT_EQ(SourceDirFromProgram("/opt/quondar-image/bin/install").str(), "/opt/quondar-image/");
}

// Started by its path, the installer is where the path says; started by its name alone (as a
// desktop object or another program starts it) it is the running program's own file, never a
// file of that name in the current directory.
TEST(WelcomeSource, TheInstallerIsTheFileItRunsFrom) {
  const std::string own = dos::OwnProgramDirectory();
  ASSERT_FALSE(own.empty());
  const struct {
    const char* startedAs;
    std::string path;
  } cases[] = {
      {"/opt/quondar-image/bin/install", "/opt/quondar-image/bin/install"},
      {"bin/install", "bin/install"},
      {"./install", "./install"},
      {"install", own + "/install"},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallerPath(c.startedAs).str(), c.path) << c.startedAs;
}

TEST_F(Welcome, EveryTemplateFits) {
  pmtest::EnableTestMode();
  GuiInitWindows();
  InstallRegister();
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
