// The program as a user starts it, with a real second process holding a window under the
// book's title: the book is told that its cheque printer is up, and a start with fewer than
// two arguments ends at once with 0, reading and writing nothing.
#include "common/testing/programs/StandInArgs.h"
#include "vouchers/tests/Fixture.h"

namespace vouchers_test {
namespace {

class ProgramTest : public VouchersFixture {};

TEST_F(ProgramTest, TheOpenBookIsToldItsChequePrinterIsUp) {
  Queue({Write(1, 2024, 1, 1, "One", "100"), Write(2, 2024, 1, 2, "Two", "200")});
  testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook("QD [Household] [Current]"));
  ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
  testing_support::ChildProcess probe(testing_support::TestProgram("vouchers_probe"),
                                      {std::to_string(kCard), std::to_string(account_)});
  EXPECT_EQ(probe.readLine(), "loaded 2");
  EXPECT_EQ(probe.readLine(), "exit 0");
  EXPECT_EQ(probe.wait(), 0);
  EXPECT_EQ(Rest(book), std::vector<std::string>{"child-ready 0x00010002 0"});
  EXPECT_EQ(QueueKeys().size(), 2u) << "closing without printing loses no queued cheque";
}

TEST_F(ProgramTest, FewerThanTwoArgumentsEndAtOnceWithZero) {
  Queue({Write(1, 2024, 1, 1, "One", "100")});
  const std::int32_t design = Design("Payroll");
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"1"}}) {
    testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook("QD [Household] [Current]"));
    ASSERT_EQ(book.readLine().rfind("ready ", 0), 0u);
    testing_support::ChildProcess program(testing_support::SuiteProgram("qdvouchers"), args);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitFor(60000), 0) << ::testing::PrintToString(args);
    EXPECT_TRUE(Rest(book).empty());
  }
  EXPECT_EQ(QueueKeys().size(), 1u) << "nothing is read";
  ProfileHandle hub(kSharedProfile);
  String last;
  EXPECT_NE(PrfGetString(hub.get(), kLastDesignApp, kLastDesignKey, &last, 1), 0) << "nothing is written";
  EXPECT_EQ(Stored(design).szDesign.str(), "Payroll");
}

}  // namespace
}  // namespace vouchers_test
