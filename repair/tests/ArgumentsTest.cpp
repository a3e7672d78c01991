// The repair program takes no arguments: started with any, it opens its window as it does
// without, ends with 0 on close and makes no file that a start without arguments does not.
#include "platform/testing/ChildProcess.h"
#include "repair/tests/Fixture.h"
#include "store/tests/WindowProgram.h"

using namespace repair_test;

namespace {

class RepairArguments : public RepairFixture {
 protected:
  // Starts the program, closes its window once it is up and returns its exit status. The
  // close is refused while the tree fills, so it is sent again until the window is gone.
  static int StartAndClose(const std::vector<std::string>& args) {
    testing_support::ChildProcess program(testing_support::SuiteProgram("qdrepair"), args);
    EXPECT_TRUE(program.started());
    HWND window = 0;
    EXPECT_TRUE(pmtest::WaitFor([&] { return (window = GetHWND(String(kRepairTitle))) != 0; }, 30000))
        << "the window opens as without arguments";
    if (!window) return program.waitFor(0);
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
      WinPostMsg(window, WM_CLOSE, 0, 0);
      gone = pmtest::WaitFor([] { return GetHWND(String(kRepairTitle)) == 0; }, 200);
    }
    EXPECT_TRUE(gone) << "the window closes";
    return program.waitFor(60000);
  }
};

TEST_F(RepairArguments, WrongArgumentsAreIgnoredTheWindowOpensAndNothingElseIsMade) {
  Card(1, "Household");
  Account(1, 1, "Checking");
  WinInitialize(0);
  store_testing::JoinBus();
  ASSERT_EQ(StartAndClose({}), 0);
  const auto normal = testing_support::Listing(home_.install());
  const std::vector<std::vector<std::string>> cases = {
      {"0"},
      {"x"},
      {"-1", "-1"},
      {"99999999999999999999"},
      {"1", "1", "0", "2024", "7", "8"},
      {"--help"},
      {""},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(StartAndClose(args), 0) << ::testing::PrintToString(args);
    EXPECT_EQ(testing_support::Listing(home_.install()), normal) << ::testing::PrintToString(args);
  }
}

}  // namespace
