// The program as the book starts it, with a real second process holding a window under a
// book's title: the registration, the silent end on bad arguments, and a book handle that is
// not this account's book.
#include "common/testing/programs/StandInArgs.h"
#include "platform/testing/ChildProcess.h"
#include "search/tests/Fixture.h"

namespace search_test {
namespace {

class SearchProgram : public SearchFixture {
 protected:
  static std::vector<std::string> Rest(testing_support::ChildProcess& book) {
    book.closeStdin();
    std::vector<std::string> lines;
    for (std::string l = book.readLine(); !l.empty(); l = book.readLine()) lines.push_back(l);
    return lines;
  }
  // Runs the program beside a book of the given title; the book's lines. {handle} in an
  // argument stands for the book's window.
  std::vector<std::string> Run(std::vector<std::string> args, const std::string& title = "QD [Household] [Current]") {
    set_.Close();
    profile_.Close();
    testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook(title));
    const std::string ready = book.readLine();
    EXPECT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    for (auto& a : args)
      if (a == "{handle}") a = ready.substr(6);
    testing_support::ChildProcess probe(testing_support::TestProgram("search_probe"), args);
    EXPECT_EQ(probe.readLine(), "exit 0");
    EXPECT_EQ(probe.wait(), 0);
    return Rest(book);
  }
};

TEST_F(SearchProgram, ACardOrAccountOfZeroOrBeyondAShortEndsWithNothingSent) {
  const std::string account = std::to_string(account_);
  const std::vector<std::vector<std::string>> cases = {
      {"0", account}, {"1", "0"}, {}, {"1"}, {"65537", account}, {"1", std::to_string(65536 + account_)},
      {"1", "32768"}, {"-1", account}};
  for (const auto& args : cases) EXPECT_TRUE(Run(args).empty()) << (args.empty() ? "" : args[0] + " " + args.back());
}

TEST_F(SearchProgram, TheBookIsToldOnceOpenedAndOnceClosed) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1", std::to_string(account_)}, {"1", std::to_string(account_), "{handle}"}}) {
    const auto lines = Run(args);
    ASSERT_EQ(lines.size(), 2u) << args.size();
    EXPECT_EQ(lines[0].rfind("register 2 1 ", 0), 0u) << lines[0];  // mp1 0x00010002
    EXPECT_EQ(lines[1].rfind("register 2 0 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[0].substr(13), lines[1].substr(13));
  }
}

// A handle on the command line that is not the book of this account gets no registration:
// the window looks for the account's book by its title instead, and here finds none.
TEST_F(SearchProgram, AHandleOfAnotherWindowIsNoBook) {
  EXPECT_TRUE(Run({"1", std::to_string(account_), "{handle}"}, "QD [Household] [Visa]").empty());
  EXPECT_TRUE(Run({"1", std::to_string(account_), "{handle}"}, "QD [Other] [Title]").empty());
}

}  // namespace
}  // namespace search_test
