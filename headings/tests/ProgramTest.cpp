// The program as the settings window starts it, with a real second process holding a window
// under the settings' title: the silent end without a card, the title the settings window
// looks for, and the message that it is up.
#include "common/testing/programs/StandInArgs.h"
#include "headings/tests/Fixture.h"
#include "platform/testing/ChildProcess.h"

namespace headings_test {
namespace {

class HeadingsProgram : public HeadingsFixture {};

TEST_F(HeadingsProgram, WithoutACardItEndsWithZeroAndWithOneItTellsTheSettingsWindow) {
  {
    testing_support::ChildProcess probe(testing_support::TestProgram("headings_probe"), {});
    std::string last;
    for (std::string l = probe.readLine(); !l.empty(); l = probe.readLine()) last = l;
    EXPECT_EQ(last, "exit 0");
    EXPECT_EQ(probe.wait(), 0);
  }
  const std::string settingsTitle = "QD [" + T(140) + "]";
  testing_support::ChildProcess settings(testing_support::TestProgram("stand_in_book"), stand_in::ListeningBook(settingsTitle));
  ASSERT_EQ(settings.readLine().rfind("ready ", 0), 0u);
  testing_support::ChildProcess probe(testing_support::TestProgram("headings_probe"), {"1"});
  EXPECT_EQ(probe.readLine(), "title QD [" + T(57) + " - " + T(149) + "]");
  EXPECT_EQ(probe.readLine(), "exit 0");
  EXPECT_EQ(probe.wait(), 0);
  settings.closeStdin();
  EXPECT_EQ(settings.readLine(), "child-ready 0x00000001 0");
}

}  // namespace
}  // namespace headings_test
