// CalculateIt: the calculator run modally, its result, and the one calculator of the system.
#include <gtest/gtest.h>

#include <functional>

#include "calculator/tests/CalcFixture.h"
#include "common/Amounts.h"
#include "platform/testing/ChildProcess.h"
#include "shared/profile/Profile.h"

using calc_test::CalcWindow;

namespace {

// Runs the calculator; inside its loop, keys are pressed and then the window is closed.
String RunWith(const std::string& keys, std::function<void()> close = nullptr) {
  // CalculateIt returns only once its window has closed, so the keys and the close must be queued
  // before the call. A close function passed in has to end the window itself, as WM_CLOSE is then
  // not sent here.
  pmtest::QueueDialogAction([keys, close](HWND) {
    CalcWindow::Press(keys);
    if (close) close();
    else WinSendMsg(CalcFrame(), WM_CLOSE, 0, 0);
  });
  return CalculateIt(GuiNullWindow());
}

}  // namespace

// The result is the value on the last tape line, not a sum still to be worked out: "12+3" without
// = gives "3", and "12+" gives an empty string because its last line has an operator but no value.
TEST_F(CalcWindow, CalculateItReturnsTheLastLinesValue) {
  struct Case {
    const char* keys;
    const char* result;
  } cases[] = {
      {"12+3=", "15"}, {"12+3", "3"}, {"12+", ""}, {"", ""}, {"1234.5", "1234.5"}, {"-5+2=", "-3"},
  };
  for (const Case& c : cases) {
    CalcModuleReset();
    EXPECT_EQ(RunWith(c.keys), String(c.result)) << c.keys;
    EXPECT_EQ(CalcFrame(), 0u) << "the window is gone";
  }
}

// The runs build on each other and must keep their order: only the first presses F, and the later
// ones rely on the mode it left behind. 123456 hundredths come back grouped, as 1,234.56, and the
// last run shows that changed separators are picked up by the next calculator.
TEST_F(CalcWindow, CalculateItInFinancialModeGivesTheAmountAsShown) {
  EXPECT_EQ(RunWith("F1234+5.="), String("17.34"));
  EXPECT_EQ(RunWith("123456"), String("1,234.56")) << "the mode stays in the process";
  common_test::SetAmounts(".", ",", 2);
  EXPECT_EQ(RunWith("123456"), String("1.234,56"));
}

TEST_F(CalcWindow, CalculateItGivesTheNationalSeparatorSoTheAmountReadsBack) {
  for (const auto& [thousands, decimal] : {std::pair{",", "."}, std::pair{".", ","}}) {
    common_test::SetAmounts(thousands, decimal, 2);
    CalcModuleReset();
    const String result = RunWith("1234.5");
    EXPECT_EQ(result, String(std::string("1234") + decimal + "5"));
    EXPECT_EQ(DollarToScaled(result), Scaled(123450)) << "the amount field reads " << result.str();
  }
}

TEST_F(CalcWindow, TheOffKeyClosesWithTheSameResult) {
  // The key is sent to the tape control rather than to the frame, so F3 has to work while the tape
  // receives the typing.
  EXPECT_EQ(RunWith("7x6=", [] { WinSendMsg(CalcControl(kTape), WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_F3)); }),
            String("42")) << "F3";
  EXPECT_EQ(RunWith("9", [] { WinSendMsg(CalcControl(kKeyOff), BM_CLICK, 0, 0); }), String("9")) << "the off key";
  for (char o : {'o', 'O'})
    EXPECT_EQ(RunWith("8", [o] { pmtest::SendChar(CalcFrame(), kTape, o); }), String("8")) << "the key " << o;
  const HINI ini = PrfOpen("qdhub.ini");
  EXPECT_EQ(PrfGetSize(ini, "Calc.Window", "xPos"), 4u) << "the off key saves the settings too";
  PrfClose(ini);
}

TEST_F(CalcWindow, ASecondCalculatorInTheProcessGetsNothing) {
  // The starting text differs from the expected empty result, so a second call that never ran
  // cannot pass for one that was refused.
  String inner("unset");
  const String outer = RunWith("5", [&inner] {
    // This call is made inside the outer calculator's loop. It must return without a window of its
    // own, and the outer one is closed only afterwards.
    inner = CalculateIt(GuiNullWindow());
    WinSendMsg(CalcFrame(), WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(inner, String(""));
  EXPECT_EQ(outer, String("5"));
  EXPECT_EQ(RunWith("6"), String("6")) << "the task list entry went with the window";
}

TEST_F(CalcWindow, ACalculatorOpenInAnotherProgramGivesNothingAtOnce) {
  testing_support::ChildProcess other(std::string(QD_CALC_STANDIN_DIR) + "/qdabacus", {"--window", "QD [Calculator]"});
  ASSERT_TRUE(other.started());
  // The check goes by the title in the task list, so the other program's entry has to be there
  // before CalculateIt is called.
  ASSERT_TRUE(pmtest::WaitFor([] {
    for (const auto& e : WinQuerySwitchList())
      if (e.title == "QD [Calculator]") return true;
    return false;
  }, 10000));
  bool shown = false;
  // This action only runs if a calculator window opens by mistake; it then closes the window so
  // that the call returns and the test fails instead of hanging.
  pmtest::QueueDialogAction([&shown](HWND h) {
    shown = true;
    WinSendMsg(h, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(CalculateIt(GuiNullWindow()), String(""));
  EXPECT_FALSE(shown) << "nothing is shown";
  // One action still queued means no window ever took it. Dropping it also keeps it from acting on
  // a window of a later test.
  EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, 1u) << "the guard against a window was not needed";
}

TEST_F(CalcWindow, NoArgumentOfTheHostingProgramIsTakenForAWindow) {
  // A book starts with card and account numbers: neither may be told of results, nor may the
  // clipboard be overwritten behind the user's back.
  char prog[] = "qdledger", card[] = "12345", account[] = "2";
  char* argv[] = {prog, card, account};
  GuiSaveCmdLine(3, argv);
  WinSetClipboardText("the user's own");
  EXPECT_EQ(RunWith("2+3="), String("5"));
  // Without a host a result is neither reported nor copied, so the text put on the clipboard
  // beforehand must still be there after 2+3=.
  EXPECT_EQ(CalcModule().hwndCalcHost, 0);
  EXPECT_EQ(WinQueryClipboardText(), "the user's own");
}

namespace {
// The count is global because a window procedure is a plain function and can capture nothing. The
// test sets it to zero before the calculator runs.
int g_results = 0;
MRESULT HostProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_CALC_RESULT) ++g_results;
  return GuiDefFrameProc(h, msg, mp1, mp2);
}
}  // namespace

// One = must bring exactly one message to the host. 1.5-3 gives -1.5, which CalculateIt returns
// with its point while the clipboard gets "-15".
TEST_F(CalcWindow, AHostThatAsksIsToldOfEachResult) {
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3990, nullptr, "Host", 0, 0, 50, 30, 0, FCF_TITLEBAR, nullptr, {}});
  _WINDOW host;
  host.Set(nullptr, 3990, "Frame", HostProc);
  ASSERT_TRUE(host.Load());
  g_results = 0;
  pmtest::QueueDialogAction([&host](HWND) {
    CalcModule().hwndCalcHost = static_cast<std::int32_t>(host.Handle());
    CalcWindow::Press("1.5-3=");
    pmtest::ProcessEvents(20);
    WinSendMsg(CalcFrame(), WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(CalculateIt(GuiNullWindow()), String("-1.5"));
  // The queue runs once more after the return, so that a second, late message would be counted and
  // break the expected 1.
  pmtest::ProcessEvents(20);
  EXPECT_EQ(g_results, 1);
  EXPECT_EQ(WinQueryClipboardText(), "-15") << "sign and digits, no point";
  host.Unload();
}
