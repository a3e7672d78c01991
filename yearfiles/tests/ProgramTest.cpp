// The program as the book starts it, with a real second process holding a window under the
// book's title: the registration when the window stands and when it goes, and the silent end
// on bad arguments.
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
    testing_support::ChildProcess book(testing_support::TestProgram("yearfiles_book"), {"QD [Household] [Current]"});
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
  testing_support::ChildProcess book(testing_support::TestProgram("yearfiles_book"), {"QD [Other] [Title]"});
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
