// The calculator program and the launchers, with real processes: qdabacus from bin/, the
// calculator program with its message boxes answering themselves, and stand-ins for the
// programs the launchers start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "calculator/Launchers.h"
#include "calculator/tests/CalcFixture.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/testing/ChildProcess.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

using calc_test::CalcWindow;
using testing_support::ChildProcess;

namespace {

// Gives the first task list entry whose title matches exactly, or 0 if there is none.
HWND WindowTitled(const std::string& title) {
  for (const auto& e : WinQuerySwitchList())
    if (e.title == title) return e.hwnd;
  return 0;
}
// Gives 0 when the window has not come up within 15 seconds, so callers check the handle before
// they use it.
HWND WaitForWindow(const std::string& title) {
  HWND h = 0;
  pmtest::WaitFor([&] { return (h = WindowTitled(title)) != 0; }, 15000);
  return h;
}
// Unlike WindowTitled, this tells one window from two with the same title.
int CountTitled(const std::string& title) {
  int n = 0;
  for (const auto& e : WinQuerySwitchList()) n += e.title == title ? 1 : 0;
  return n;
}

// The lines a stand-in wrote at its starts (one per start: its arguments joined by "|").
std::vector<std::string> Starts(const std::string& program) {
  std::vector<std::string> lines;
  std::ifstream in(program + ".starts");
  // A start without arguments leaves an empty line, which counts as a start too. A file that does
  // not exist gives an empty list, so "started without arguments" and "never started" stay apart.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
// Waits for at least n starts, then reads the file again. After a timeout it returns the shorter
// list, and a start too many shows up as well, so callers compare the whole list or its size.
std::vector<std::string> WaitForStarts(const std::string& program, std::size_t n) {
  pmtest::WaitFor([&] { return Starts(program).size() >= n; }, 10000);
  return Starts(program);
}
// A moment for a start that should not come, to have come if it were going to.
void Settle() {
  pmtest::ProcessEvents(500);
}

std::string Bin(const std::string& name) { return std::string(QD_BIN_DIR) + "/" + name; }

class Programs : public CalcWindow {
 protected:
  void SetUp() override {
    CalcWindow::SetUp();
    guirun::SetProgramDir(QD_CALC_STANDIN_DIR);
  }
  void TearDown() override {
    guirun::SetProgramDir("");
    CalcWindow::TearDown();
  }
};

}  // namespace

TEST_F(Programs, QdabacusEndsWithZeroWhenTheCalculatorCloses) {
  ChildProcess calc(Bin("qdabacus"), {});
  ASSERT_TRUE(calc.started());
  const HWND h = WaitForWindow("QD [Calculator]");
  ASSERT_NE(h, 0u) << "the calculator's task list title";
  EXPECT_TRUE(WinPostMsg(h, WM_CLOSE, 0, 0));
  EXPECT_EQ(calc.wait(), 0);
  // The profile is read only after the process has ended, so what it saved while closing is
  // already there.
  const HINI ini = PrfOpen("qdhub.ini");
  String type;
  EXPECT_EQ(PrfGetString(ini, "Calc.Window", "szCalcType", &type, 1), 0) << "the settings were saved at the close";
  EXPECT_EQ(type, String("."));
  PrfClose(ini);
  EXPECT_EQ(WindowTitled("QD [Calculator]"), 0u);
}

TEST_F(Programs, WithoutTheLanguageModuleTheProgramSaysSoAndEndsWithOne) {
  // The log is written while debugging is switched on.
  const HINI ini = PrfOpen("qdhub.ini");
  // The switch is stored as a 16-bit number, which is the size of 2 given below.
  const std::int16_t on = 1;
  PrfPutStruct(ini, "Debug", "Debug", &on, 2, 1);
  PrfClose(ini);
  std::filesystem::remove(home_.file("qd_str.dll"));
  ChildProcess probe(testing_support::TestProgram("calc_program_probe"), {});
  ASSERT_TRUE(probe.started());
  // The probe writes one line for the message box, its title first, and then one for its exit
  // code. The same code must also come from the process itself.
  const std::string box = probe.readLine();
  const std::string exit = probe.readLine();
  EXPECT_EQ(box, "box Quondar|File not found: qd_str.dll||Please verify installation.|");
  EXPECT_EQ(exit, "exit 1");
  EXPECT_EQ(probe.wait(), 1);
  const std::string log = testing_support::ReadFileBytes(home_.file("qderror.log"));
  // The log has a blank before the colon and the message box has none, so the two texts cannot
  // share one expected string.
  EXPECT_NE(log.find("File not found : qd_str.dll"), std::string::npos) << log;
  EXPECT_EQ(WindowTitled("QD [Calculator]"), 0u) << "no calculator entered the task list";
}

// Only the resource module is removed here, so the language module is still found and the message
// has to name the other file.
TEST_F(Programs, WithoutTheResourceModuleTheProgramEndsWithOneToo) {
  std::filesystem::remove(home_.file("du_vodu.dll"));
  ChildProcess probe(testing_support::TestProgram("calc_program_probe"), {});
  ASSERT_TRUE(probe.started());
  EXPECT_EQ(probe.readLine(), "box Quondar|File not found: du_vodu.dll||Please verify installation.|");
  EXPECT_EQ(probe.readLine(), "exit 1");
  EXPECT_EQ(probe.wait(), 1);
}

TEST_F(Programs, CalculatorShowBringsAnOpenCalculatorBackAndStartsNothing) {
  // A calculator of another program, minimised (a stand-in that can say how it stands).
  ChildProcess calc(std::string(QD_CALC_STANDIN_DIR) + "/qdabacus", {"--window", "QD [Calculator]"});
  const HWND h = WaitForWindow("QD [Calculator]");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(WaitForStarts("qdabacus", 1).size(), 1u);
  WinSendMsg(h, WM_USER + 0x54, 0, 0);
  ASSERT_TRUE(pmtest::WaitFor([&] { return WinSendMsg(h, WM_USER + 0x55, 0, 0) == 0; }, 3000)) << "minimised";
  CalculatorShow();
  EXPECT_TRUE(pmtest::WaitFor([&] { return WinSendMsg(h, WM_USER + 0x55, 0, 0) == 1; }, 5000))
      << "restored, shown and active";
  // That nothing happens cannot be waited for, so the test gives a wrong start time to arrive
  // before it counts again.
  Settle();
  EXPECT_EQ(Starts("qdabacus").size(), 1u) << "no program was started";
  EXPECT_EQ(CountTitled("QD [Calculator]"), 1);
  WinPostMsg(h, WM_CLOSE, 0, 0);
  EXPECT_EQ(calc.wait(), 0);
}

TEST_F(Programs, CalculatorShowWithoutWindowOrObjectStartsTheProgramWithoutArguments) {
  CalculatorShow();
  // One empty string is one start without arguments; an empty list would mean that nothing was
  // started.
  EXPECT_EQ(WaitForStarts("qdabacus", 1), (std::vector<std::string>{""}));
}

// The parameter text is set only in the object, so finding it among the recorded arguments proves
// that the start went through the object and not straight to the program file.
TEST_F(Programs, CalculatorShowOpensTheDesktopObjectWhenThereIsOne) {
  ASSERT_NE(WinCreateObject("WPProgram", "Calculator",
                            "OBJECTID=<QDABACUS322>;EXENAME=qdabacus.exe;PARAMETERS=through-the-object",
                            "<WP_DESKTOP>", CO_REPLACEIFEXISTS),
            0u);
  CalculatorShow();
  EXPECT_EQ(WaitForStarts("qdabacus", 1), (std::vector<std::string>{"through-the-object"}));
  Settle();
  EXPECT_EQ(Starts("qdabacus").size(), 1u) << "the program file is not started as well";
}

TEST_F(Programs, CalculatorShowStartsTheRealCalculatorFromTheSuitesPrograms) {
  guirun::SetProgramDir(QD_BIN_DIR);
  CalculatorShow();
  const HWND h = WaitForWindow("QD [Calculator]");
  ASSERT_NE(h, 0u) << "qdabacus from bin/ came up";
  WinPostMsg(h, WM_CLOSE, 0, 0);
  // The launcher hands back no process to wait for, so the end is seen by the title leaving the
  // task list.
  EXPECT_TRUE(pmtest::WaitFor([] { return WindowTitled("QD [Calculator]") == 0; }, 10000));
}

// The same call is made twice by two routes: first with no desktop object, so the program file is
// started, then with one in place. The font is changed in between, so the second line also shows
// that the window's present font is passed.
TEST_F(Programs, CalendarShowPassesTheMainWindowsFont) {
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3991, nullptr, "Main", 0, 0, 60, 30, 0, FCF_TITLEBAR, nullptr, {}});
  _WINDOW main;
  main.Set(nullptr, 3991, "Frame", nullptr);
  ASSERT_TRUE(main.Load());
  GuiSetFont(&main, "8.Helv");
  // The program file, given the font as its argument.
  CalendarShow(&main);
  EXPECT_EQ(WaitForStarts("qdreminders", 1), (std::vector<std::string>{"8.Helv"}));
  // The desktop object, given the font after PARAMETERS=.
  ASSERT_NE(WinCreateObject("WPProgram", "Reminders", "OBJECTID=<QDREMINDERS322>;EXENAME=qdreminders.exe",
                            "<WP_DESKTOP>", CO_REPLACEIFEXISTS),
            0u);
  GuiSetFont(&main, "10.System Proportional");
  CalendarShow(&main);
  EXPECT_EQ(WaitForStarts("qdreminders", 2), (std::vector<std::string>{"8.Helv", "10.System|Proportional"}))
      << "a font with a blank arrives as two words, as the calendar joins them";
  Settle();
  EXPECT_EQ(Starts("qdreminders").size(), 2u);
  main.Unload();
}

TEST_F(Programs, CalendarShowActivatesARunningCalendarInstead) {
  const std::string title = "QD [" + StrFromTable(kRemindersTitleText).str() + "]";
  ChildProcess calendar(std::string(QD_CALC_STANDIN_DIR) + "/qdreminders", {"--window", title});
  const HWND h = WaitForWindow(title);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Starts("qdreminders").size(), 1u);
  // The font plays no part here: with a calendar already open no program is started, so there is
  // nothing to pass it to.
  CalendarShowInFont("8.Helv");
  Settle();
  EXPECT_EQ(Starts("qdreminders").size(), 1u) << "no second calendar";
  WinPostMsg(h, WM_CLOSE, 0, 0);
  EXPECT_EQ(calendar.wait(), 0);
}
