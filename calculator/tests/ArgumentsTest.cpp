// The calculator program started with arguments that name no window of its host: none of
// them stops it, it opens as usual, ends with 0 on close and keeps its settings in qdhub.ini
// as at every start, making no other file.
#include <gtest/gtest.h>

#include <filesystem>

#include "calculator/tests/CalcFixture.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildProcess.h"

namespace {

constexpr const char* kCalculatorTitle = "QD [Calculator]";

HWND WindowTitled(const std::string& title) {
  for (const auto& e : WinQuerySwitchList())
    if (e.title == title) return e.hwnd;
  return 0;
}

class CalcArguments : public calc_test::CalcWindow {
 protected:
  // Starts qdabacus without a qdhub.ini, closes the calculator once it is up and returns
  // the exit status.
  int StartAndClose(const std::vector<std::string>& args) {
    std::filesystem::remove(home_.file("qdhub.ini"));
    testing_support::ChildProcess calc(testing_support::SuiteProgram("qdabacus"), args);
    EXPECT_TRUE(calc.started());
    HWND h = 0;
    EXPECT_TRUE(pmtest::WaitFor([&] { return (h = WindowTitled(kCalculatorTitle)) != 0; }, 30000))
        << "the calculator opens";
    if (h) WinPostMsg(h, WM_CLOSE, 0, 0);
    return calc.waitFor(60000);
  }
  static String SavedType() {
    const HINI ini = PrfOpen("qdhub.ini");
    String type;
    PrfGetString(ini, "Calc.Window", "szCalcType", &type, 1);
    PrfClose(ini);
    return type;
  }
};

TEST_F(CalcArguments, WrongArgumentsOpenTheCalculatorAsUsualAndMakeOnlyItsSettings) {
  ASSERT_EQ(StartAndClose({}), 0);
  const auto normal = testing_support::Listing(home_.install());
  ASSERT_EQ(SavedType(), String("."));
  const std::vector<std::vector<std::string>> cases = {
      {"x"},
      {""},
      {"0"},
      {"-1"},
      {"12abc"},
      {"99999999999999999999"},
      {"-99999999999999999999"},
      {"4294967297"},
      {"1", "2", "3", "4", "5", "6"},
  };
  for (const auto& args : cases) {
    const std::string label = ::testing::PrintToString(args);
    EXPECT_EQ(StartAndClose(args), 0) << label;
    EXPECT_EQ(WindowTitled(kCalculatorTitle), 0u) << label << ": the calculator is gone";
    EXPECT_EQ(testing_support::Listing(home_.install()), normal) << label;
    EXPECT_EQ(SavedType(), String(".")) << label << ": the settings were saved at the close";
  }
}

}  // namespace
