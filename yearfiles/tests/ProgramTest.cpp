// The program as the book starts it, with a real second process holding a window under the
// book's title: the registration when the window stands and when it goes, and the silent end
// on bad arguments.
#include "common/testing/programs/StandInArgs.h"
#include "platform/testing/ChildProcess.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

class ProgramTest : public YearFixture {
 protected:
  // The book's lines after it has been told to end.
  static std::vector<std::string> Rest(testing_support::ChildProcess& book) {
    book.closeStdin();
    std::vector<std::string> lines;
    for (std::string l = book.readLine(); !l.empty(); l = book.readLine()) lines.push_back(l);
    return lines;
  }
  std::vector<std::string> Run(const std::vector<std::string>& args, const std::string& end,
                               std::string* bookHandle = nullptr) {
    testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook("QD [Household] [Current]"));
    const std::string ready = book.readLine();
    EXPECT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    if (bookHandle) *bookHandle = ready.substr(6);
    testing_support::ChildProcess probe(testing_support::TestProgram("yearfiles_probe"), args,
                                        {"YEARFILES_END=" + end});
    EXPECT_EQ(probe.readLine(), "exit 0");
    EXPECT_EQ(probe.wait(), 0);
    return Rest(book);
  }
};

TEST_F(ProgramTest, AccountOrYearZeroEndsWithNothingShownOrSent) {
  CloseSet();
  for (const auto& args : std::vector<std::vector<std::string>>{{"1", "0", "0", "2024"}, {"1", "1", "0", "0"}, {}})
    EXPECT_TRUE(Run(args, "button").empty());
}

// Wrong arguments beside a card and an account that exist: a missing or non-numeric number
// reads as 0, one past 32767 as 32767, further arguments are not read. Each such start ends
// at once with 0, shows nothing and makes no file.
TEST_F(ProgramTest, WrongArgumentsEndSilentlyWithZeroAndMakeNothing) {
  CloseSet();
  const std::string account = std::to_string(account_);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"1"},
      {"1", account},
      {"1", account, "0"},
      {"x", "y", "z", "w"},
      {"1", account, "0", "x2024"},
      {"-1", account, "0", "2024"},
      {"1", account, "0", "-2024"},
      {"2", account, "0", "2024"},
      {"99999", account, "0", "2024"},
      {"1", "99999", "0", "2024"},
      {"1", "99999", "0", "2024", "7", "8"},
  };
  const auto before = testing_support::Listing(home_.install());
  for (const auto& args : cases) {
    testing_support::ChildProcess program(testing_support::SuiteProgram("qdyearfiles"), args);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitFor(60000), 0) << ::testing::PrintToString(args);
  }
  EXPECT_EQ(testing_support::Listing(home_.install()), before) << "nothing is made in the installation";
}

TEST_F(ProgramTest, TheBookFoundByTitleIsToldOnceOpenedAndOnceClosed) {
  CloseSet();
  for (const char* end : {"button", "titlebar"}) {
    const auto lines = Run({"1", std::to_string(account_), "0", "2024"}, end);
    ASSERT_EQ(lines.size(), 2u) << end;
    EXPECT_EQ(lines[0].rfind("register 3 1 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("register 3 0 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[0].substr(13), lines[1].substr(13));  // the same main window
    EXPECT_NE(lines[0].substr(13), "0");
  }
}

TEST_F(ProgramTest, ABookWindowGivenOnTheCommandLineIsUsedAsItIs) {
  CloseSet();
  testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook("QD [Other] [Title]"));
  const std::string ready = book.readLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u);
  testing_support::ChildProcess probe(testing_support::TestProgram("yearfiles_probe"),
                                      {"1", std::to_string(account_), ready.substr(6), "2024"});
  EXPECT_EQ(probe.readLine(), "exit 0");
  const auto lines = Rest(book);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("register 3 1 ", 0), 0u);
}

}  // namespace
}  // namespace yearfiles_test
