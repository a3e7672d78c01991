#pragma once
// A calculator window open in the test's own scratch installation, and keys pressed on it as
// the engine's operations or as a user's clicks and typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/Engine.h"
#include "calculator/Window.h"
#include "common/testing/Installation.h"
#include "common/tests/NationalFixture.h"
#include "platform/dos/Tone.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"

namespace calc_test {

class CalcWindow : public programs_testing::ProgramTest {
 protected:
  CalcWindow() : ProgramTest("qdabacore_tests", "Calculator tests") {}
  void SetUp() override {
    ProgramTest::SetUp();
    common_test::SetAmounts(",", ".", 2);
    CalcEnsureStarted();
    CalcModuleReset();
  }

 public:
  void TearDown() override {
    Close();
    ProgramTest::TearDown();
  }
  // Opens the window as CalculateIt does, without its modal loop.
  void Open() {
    CalcModuleData& m = CalcModule();
    m.frame.Set(nullptr, kCalcFrame, kCalcClientClass, Frame1Proc, CalcModuleHandle());
    ASSERT_TRUE(m.frame.Load());
    m.frame.Show();
  }
  void Close() {
    CalcModuleData& m = CalcModule();
    if (m.switchEntry) WinRemoveSwitchEntry(m.switchEntry);
    m.switchEntry = 0;
    m.frame.Unload();
  }
  // Presses keys as the engine's operations: digits, ".", "+", "-", "x", "/" (divide),
  // "=", "%", "b" backspace, "c" clear entry, "P" M+, "N" M-, "M" the memory key, "F"
  // financial mode. Blanks are skipped. Clicks the operations make are run before it returns.
  static void Press(const std::string& keys) {
    for (char k : keys) {
      switch (k) {
        case ' ': break;
        case '.': Frame1PB_PointClick(); break;
        case '+': SignKeyPress('+'); break;
        case '-': SignKeyPress('-'); break;
        case 'x': SignKeyPress('x'); break;
        case '/': SignKeyPress(kDivideSign); break;
        case '=': Frame1PB_EqualsClick(); break;
        case '%': Frame1PB_PercentClick(); break;
        case 'b': Frame1PB_BackClick(); break;
        case 'c': ClearCalc(); break;
        case 'P': Frame1PB_MemPlusClick(); break;
        case 'N': Frame1PB_MemMinusClick(); break;
        case 'M': Frame1PB_MemoryClick(); break;
        case 'F': Frame1M_FinancialClick(); break;
        default:
          if (k >= '0' && k <= '9') NumKeyPress(static_cast<std::int16_t>(k - '0'));
          else ADD_FAILURE() << "no key " << k;
      }
      pmtest::ProcessEvents(0);
    }
  }
  // The tape's line texts, from the top.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    const HWND tape = CalcControl(kTape);
    for (LONG i = 0; tape && i < WinQueryLboxCount(tape); ++i) out.push_back(WinQueryLboxItemString(tape, i));
    return out;
  }
  // The value of the last line.
  static std::string LastValue() {
    _LBITEM item;
    std::int16_t index = -1;
    if (ParseCalcboxItem(&index, &item) != 0) return "";
    return item.szValue.str();
  }
  // The tape as it shows: each line's drawn text.
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (std::int16_t i = 0; i < static_cast<std::int16_t>(Lines().size()); ++i) {
      std::int16_t at = i;
      _LBITEM item;
      ParseCalcboxItem(&at, &item);
      FormatCalcItem(&item);
      out.push_back(item.szOperator == String("=") ? item.szValue.str()
                                                   : (item.szOperator.IsEmpty() ? std::string(" ") : item.szOperator.str()) +
                                                         " " + item.szValue.str());
    }
    return out;
  }
  static std::string Label(USHORT id) { return WinQueryWindowString(CalcControl(id)); }

};

}  // namespace calc_test
