// The program as the book and the desk start it, with real second processes: the silent end
// without arguments, and the ready message to this account's book and to the desk.
#include <chrono>
#include <thread>

#include "charts/graphs/tests/GraphsFixture.h"
#include "common/testing/programs/StandInArgs.h"
#include "platform/testing/ChildProcess.h"

namespace graphs_test {
namespace {

// Every child inherits the pipes of the children started before it, so a listener hears the
// end of its input only when every later child has ended: they are ended last to first.
class Program : public GraphsFixture {
 protected:
  static std::vector<std::string> Rest(testing_support::ChildProcess& listener) {
    listener.closeStdin();
    std::vector<std::string> lines;
    for (std::string l = listener.readLine(); !l.empty(); l = listener.readLine()) lines.push_back(l);
    listener.wait();
    return lines;
  }
  static std::unique_ptr<testing_support::ChildProcess> Listener(const std::string& title) {
    auto l = std::make_unique<testing_support::ChildProcess>(testing_support::TestProgram("stand_in_book"),
                                                              stand_in::ListeningBook(title));
    EXPECT_EQ(l->readLine().rfind("ready ", 0), 0u) << title;
    return l;
  }
  // The log switch of the shared settings, as the desk sets it.
  void LogOn() {
    ProfileHandle hub{String("qdhub.ini")};
    const short on = 1;
    PrfPutStruct(hub.get(), "Debug", "Debug", &on, 2, 1);
  }
  static bool Waited(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }
};

TEST_F(Program, WithoutArgumentsItEndsWithZeroAndTellsNoOne) {
  auto book = Listener("QD [Household] [Current]");
  auto desk = Listener("QD [" + T(kTextDesk) + "]");
  testing_support::ChildProcess charts(testing_support::SuiteProgram("qdcharts"), {});
  EXPECT_EQ(charts.wait(), 0);
  EXPECT_TRUE(Rest(*desk).empty());
  EXPECT_TRUE(Rest(*book).empty());
}

TEST_F(Program, TheBookOfItsAccountAndTheDeskAreToldItIsReady) {
  const auto n = Accounts({{"Current"}});
  auto book = Listener("QD [Household] [Current]");
  auto other = Listener("QD [Household] [Savings]");
  auto desk = Listener("QD [" + T(kTextDesk) + "]");
  auto charts = std::make_unique<testing_support::ChildProcess>(testing_support::SuiteProgram("qdcharts"),
                                                                std::vector<std::string>{"1", std::to_string(n[0]), "0"});
  const std::string ready = "child-ready 0x00010003 0";  // UM_CHILD_READY, kind 3 in the low word
  EXPECT_EQ(book->readLine(), ready);
  EXPECT_EQ(desk->readLine(), ready);
  charts.reset();  // it waits in its Accounts dialog
  EXPECT_TRUE(Rest(*desk).empty()) << "once";
  EXPECT_TRUE(Rest(*other).empty());
  EXPECT_TRUE(Rest(*book).empty()) << "once";
}

TEST_F(Program, AnAccountThatCannotBeReadTellsTheDeskAloneAndIsLogged) {
  Accounts({{"Current"}});
  LogOn();
  auto book = Listener("QD [Household] [Current]");
  auto desk = Listener("QD [" + T(kTextDesk) + "]");
  auto charts = std::make_unique<testing_support::ChildProcess>(testing_support::SuiteProgram("qdcharts"),
                                                                std::vector<std::string>{"1", "99", "0"});
  EXPECT_EQ(desk->readLine(), "child-ready 0x00010003 0");
  EXPECT_TRUE(Waited([&] {
    return testing_support::ReadFileBytes(home_.file("qderror.log")).find("Frame1Create : AccountRead == ") !=
           std::string::npos;
  }));
  charts.reset();
  EXPECT_TRUE(Rest(*desk).empty());
  EXPECT_TRUE(Rest(*book).empty());
}

}  // namespace
}  // namespace graphs_test
