// The program as the book starts it, with a real second process holding a window under the
// book's title: the book is told once that its cheque printer is up, the queue is loaded and
// emptied, and a start with fewer than two arguments ends at once with 0.
#include "common/testing/programs/StandInArgs.h"
#include "cheques/tests/Fixture.h"

namespace cheques_test {
namespace {

class ProgramTest : public ChequesFixture {};

TEST_F(ProgramTest, TheBookIsToldOnceThatItsChequePrinterIsUp) {
  Queue({Write(1, 2024, 1, 1, "One", "100"), Write(2, 2024, 1, 2, "Two", "200")});
  testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook("QD [Household] [Current]"));
  ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
  testing_support::ChildProcess probe(testing_support::TestProgram("cheques_probe"),
                                      {std::to_string(kCard), std::to_string(account_), "8.Helv"});
  EXPECT_EQ(probe.readLine(), "loaded 2");
  EXPECT_EQ(probe.readLine(), "exit 0");
  EXPECT_EQ(probe.wait(), 0);
  EXPECT_EQ(Rest(book), std::vector<std::string>{"child-ready 0x00010002 0"});
  EXPECT_EQ(QueueKeys().size(), 2u) << "closing without printing loses no queued cheque";
}

// A book of another account, or a card or account that cannot be read: nothing is posted,
// and the window works on.
TEST_F(ProgramTest, NoBookOfThisAccountHearsNothing) {
  const struct {
    const char* title;
    std::vector<std::string> args;
  } cases[] = {
      {"QD [Household] [Savings]", {"1", std::to_string(account_)}},
      {"QD [Household] [Current]", {"1", "77"}},
      {"QD [Household] [Current]", {"x", std::to_string(account_)}},
  };
  for (const auto& c : cases) {
    testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook(c.title));
    ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
    testing_support::ChildProcess probe(testing_support::TestProgram("cheques_probe"), c.args);
    EXPECT_EQ(probe.readLine(), "loaded 0") << c.title;
    EXPECT_EQ(probe.readLine(), "exit 0");
    EXPECT_TRUE(Rest(book).empty()) << c.title << " " << c.args[0] << " " << c.args[1];
  }
}

TEST_F(ProgramTest, FewerThanTwoArgumentsEndAtOnceWithZero) {
  Queue({Write(1, 2024, 1, 1, "One", "100")});
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"1"}}) {
    testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook("QD [Household] [Current]"));
    ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
    testing_support::ChildProcess program(testing_support::SuiteProgram("qdcheques"), args);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitFor(60000), 0) << ::testing::PrintToString(args);
    EXPECT_TRUE(Rest(book).empty());
  }
  EXPECT_EQ(QueueKeys().size(), 1u) << "nothing is read";
}

}  // namespace
}  // namespace cheques_test
