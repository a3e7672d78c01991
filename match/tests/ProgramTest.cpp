// The program as the book starts it, with real second processes: the silent end on bad
// arguments, the registration with this account's book and the end on a close.
#include "match/tests/MatchFixture.h"
#include "platform/testing/ChildProcess.h"

namespace match_test {
namespace {

class Program : public MatchFixture {
 protected:
  // Reads until an empty string comes back and only then waits for the process, so its output is
  // drained first. An empty result means the book logged nothing after its ready line.
  static std::vector<std::string> Rest(testing_support::ChildProcess& book) {
    book.closeStdin();
    std::vector<std::string> lines;
    for (std::string l = book.readLine(); !l.empty(); l = book.readLine()) lines.push_back(l);
    book.wait();
    return lines;
  }
};

TEST_F(Program, MissingOrOutOfRangeArgumentsEndWithZeroShowingAndSendingNothing) {
  testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), Listener("QD [Household] [Current]"));
  ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
  // Among the bad values, 65537 is 0x10001, which cut to 16 bits would become the valid card 1,
  // and 32769 lies past 32767, the largest signed 16-bit number.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"0", "5", "0"}, {"5"}, {},
                                               {"65537", std::to_string(account_), "0"}, {"1", "32769", "0"}}) {
    testing_support::ChildProcess match(testing_support::SuiteProgram("qdmatch"), args);
    EXPECT_EQ(match.wait(), 0) << args.size() << " arguments";
  }
  EXPECT_TRUE(Rest(book).empty());
}

TEST_F(Program, ThisAccountsBookIsToldAtTheStartAndAtTheEnd) {
  testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), Listener("QD [Household] [Current]"));
  ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
  testing_support::ChildProcess match(testing_support::SuiteProgram("qdmatch"), {"1", std::to_string(account_), "0"});
  const String title = StrFromTable(kTextReconcile) + " - Current";
  HWND frame = 0;
  ASSERT_TRUE(pmtest::WaitFor([&] { return (frame = GetHWND(title)) != 0; }, 10000));
  WinPostMsg(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(match.wait(), 0);
  const auto lines = Rest(book);
  ASSERT_EQ(lines.size(), 2u);
  // The high half of mp1 tells the start (1) from the end (0), while its low half and the frame's
  // handle in mp2 stay the same.
  EXPECT_EQ(lines[0], "0x101a 0x00010001 " + std::to_string(frame));
  EXPECT_EQ(lines[1], "0x101a 0x00000001 " + std::to_string(frame));
}

TEST_F(Program, ABookHandleOfAnotherAccountIsNotTold) {
  testing_support::ChildProcess other(testing_support::TestProgram("stand_in_book"), Listener("QD [Other] [Title]"));
  const std::string ready = other.readLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u);
  // Dropping the six characters of "ready " leaves the handle, passed as the third argument in
  // place of 0.
  testing_support::ChildProcess match(testing_support::SuiteProgram("qdmatch"),
                                      {"1", std::to_string(account_), ready.substr(6)});
  HWND frame = 0;
  ASSERT_TRUE(pmtest::WaitFor([&] { return (frame = GetHWND(StrFromTable(kTextReconcile) + " - Current")) != 0; }, 10000))
      << "a card without password opens without its book";
  WinPostMsg(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(match.wait(), 0);
  EXPECT_TRUE(Rest(other).empty());
}

}  // namespace
}  // namespace match_test
