// The program as the desk and the start-up object start it: the command line, the start-up
// check with real processes, a missing module, the Desk button and the end by Close.
#include "platform/gui/core/RunProgram.h"
#include "platform/testing/ChildProcess.h"
#include "platform/wps/Wps.h"
#include "reminders/tests/Fixture.h"

namespace reminders_test {
namespace {

class ProgramTest : public RemindersFixture {
 protected:
  // The program started in a process of its own, its clock at noon of day.
  std::unique_ptr<testing_support::ChildProcess> Start(const std::vector<std::string>& args, Day d) {
    // The clock set by the fixture holds only in this process, so the child gets its own through a
    // variable in its environment. It stands at noon, as SetToday has it.
    char clock[32];
    std::snprintf(clock, sizeof clock, "%04d-%02d-%02dT12:00:00", d.y, d.m, d.d);
    return std::make_unique<testing_support::ChildProcess>(testing_support::SuiteProgram("qdreminders"), args,
                                                           std::vector<std::string>{std::string(kClockVariable) + "=" + clock});
  }
};

// Only the first argument can be the switch. What follows is joined with single blanks into the
// font, so "10.Helv", "/S" asks for no check and gives the font "10.Helv /S".
TEST_F(ProgramTest, TheStartUpSwitchIsArgumentOneInAnyCaseAndTheRestIsTheFont) {
  const struct {
    std::vector<std::string> args;
    bool check;
    const char* font;
  } cases[] = {
      {{}, false, ""},
      {{"/S"}, true, ""},
      {{"/s"}, true, ""},
      {{"-S"}, true, ""},
      {{"-s"}, true, ""},
      {{"S"}, true, ""},
      {{"s", "10.Helv"}, true, "10.Helv"},
      {{"10.Helv"}, false, "10.Helv"},
      {{"10.Helv", "/S"}, false, "10.Helv /S"},
      {{"9.WarpSans", "Bold"}, false, "9.WarpSans Bold"},
      {{"/S", "10.System", "Proportional"}, true, "10.System Proportional"},
      {{"/SS"}, false, "/SS"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> store{"qdreminders"};
    store.insert(store.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // argv points into the strings of store, so store must be complete before this loop: a later
    // insert could move the strings and leave the pointers dangling.
    for (auto& a : store) argv.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv.size()), argv.data());
    const RemindArguments a = RemindersArguments();
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(a.startupCheck, c.check) << name;
    EXPECT_EQ(a.font.str(), c.font) << name;
  }
}

TEST_F(ProgramTest, WithTheSwitchAndNothingDueItEndsWithZeroAndShowsNoWindow) {
  const Day today = Ahead(0);
  AddEvent("Tomorrow", Ahead(1));
  for (const char* sw : {"/S", "-s", "S"}) {
    auto p = Start({sw}, today);
    // waitFor gives the exit code here; a program that had opened its window and stayed would give
    // kStillRunning instead.
    EXPECT_EQ(p->waitFor(20000), 0) << sw;
  }
}

TEST_F(ProgramTest, WithTheSwitchAndADueEventItStaysOpenInTheDueView) {
  AddEvent("Today", Ahead(0));
  auto p = Start({"/S", "10.Helv"}, Ahead(0));
  const String title = String("QD [") + StrFromTable(kTextCalendar) + String("]");
  HWND window = 0;
  // The window belongs to another process and is found by its title; the handle is kept for the
  // WM_CLOSE below.
  ASSERT_TRUE(pmtest::WaitFor([&] { return (window = GetHWND(title)) != 0; }, 20000));
  // A short further wait shows that the program stays after its window has appeared.
  EXPECT_EQ(p->waitFor(200), testing_support::ChildProcess::kStillRunning);
  // Posted, not sent: the child takes the message from its own queue, and its exit code is then
  // awaited.
  WinPostMsg(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(p->waitFor(20000), 0);
}

TEST(ReminderModules, AMissingResourceModuleIsToldAndEndsWithOne) {
  for (const char* missing : {"qd_str.dll", "du_vodu.dll"}) {
    // A new home for each round, so that only the one module is missing and the message can be
    // pinned to its name.
    testing_support::TempHome home(true);
    std::filesystem::remove(home.file(missing));
    pmtest::ClearMessageBoxes();
    pmtest::EnableTestMode();
    // argv needs writable characters, which a string literal does not offer. The program runs
    // inside this process, so its message box can be read from pmtest.
    std::string a0 = "qdreminders";
    char* argv[] = {a0.data()};
    EXPECT_EQ(QdremindersMain(1, argv), 1) << missing;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << missing;
    EXPECT_EQ(boxes[0].text, std::string("File not found: ") + missing + "\n\nPlease verify installation.\n");
    EXPECT_EQ(boxes[0].title, "Quondar");
    EXPECT_EQ(boxes[0].style & MB_ERROR, MB_ERROR);
  }
}

TEST_F(ProgramTest, DeskStartsTheDeskProgramWhenNoDeskRuns) {
  guirun::SetProgramDir(QD_REMINDERS_DESK_DIR);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Press(kDesk));
  // The desk is a process of its own; the file it leaves in the home folder is the sign that it
  // has started.
  EXPECT_TRUE(pmtest::WaitFor([&] { return std::filesystem::exists(home_.file("desk-started")); }, 20000));
  // The program folder is a setting of the whole process, so it is put back for the tests that
  // follow.
  guirun::SetProgramDir("");
}

TEST_F(ProgramTest, DeskOpensTheDesksObjectWhenThereIsOne) {
  guirun::SetProgramDir(QD_REMINDERS_DESK_DIR);
  // The id in angle brackets is the name by which WinQueryObject finds the object again below. An
  // object already there under that id is replaced.
  ASSERT_NE(WinCreateObject("WPProgram", "Desk", "OBJECTID=<QDHUB322>;EXENAME=qdhub.exe", "<WP_DESKTOP>",
                            CO_REPLACEIFEXISTS),
            0u);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Press(kDesk));
  EXPECT_TRUE(pmtest::WaitFor([&] { return std::filesystem::exists(home_.file("desk-started")); }, 20000));
  // Removed again, since the test for a missing desk needs a desktop without this object.
  WinDestroyObject(WinQueryObject(String("<QDHUB322>")));
  guirun::SetProgramDir("");
}

TEST_F(ProgramTest, CloseAndEscapeEndTheWindow) {
  // Both are cast to USHORT because a braced list in a range loop needs elements of one type.
  for (USHORT how : {USHORT(kClose), USHORT(VK_ESC)}) {
    ASSERT_TRUE(OpenWindow());
    LONG code = -1;
    // Queued before Process, which runs the dialog and returns only once the window has been
    // ended.
    pmtest::QueueDialogAction([how](HWND dlg) {
      if (how == kClose) pmtest::Click(dlg, kClose);
      else pmtest::SendKey(dlg, kTitle, VK_ESC);
    });
    code = RemindWindow().Process();
    EXPECT_EQ(code, 1) << how;
    EXPECT_EQ(Remind().hwndHelp, 0u) << "the help instance goes with the window";
    CloseWindow();
  }
}

}  // namespace
}  // namespace reminders_test
