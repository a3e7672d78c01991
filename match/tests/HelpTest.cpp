// Help in the reconcile window: the help key shows the panel of the control that has the
// focus, the Help command the window's own panel, a message box's Help button the box's, and
// the window's close gives the help instance up.
#include "match/tests/MatchFixture.h"

namespace match_test {
namespace {

class Help : public MatchFixture {};

TEST_F(Help, EachPlaceShowsItsOwnPanel) {
  ASSERT_TRUE(Open());
  WaitLoaded();
  ASSERT_NE(Rec().hwndHelp, 0);
  struct Case {
    USHORT focus;
    ULONG panel;
  } cases[] = {{kStatementDate, 1212}, {kItems, 1207}, {kUncleared, 1213}, {kNewBalance, 1206}, {kPrevBalance, 1211}};
  for (const Case& c : cases) {
    // The help shown for the case before takes the activation: the window gets it back first.
    const HWND field = C(c.focus)->Handle();
    ASSERT_TRUE(pmtest::WaitFor([&] {
      if (WinQueryFocus(HWND_DESKTOP) != field) WinSetFocus(HWND_DESKTOP, field);
      pmtest::ProcessEvents(0);
      return WinQueryFocus(HWND_DESKTOP) == field;
    }, 5000)) << "focus on " << c.focus;
    WinSendMsg(FRec().Handle(), WM_HELP, 0, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    EXPECT_EQ(pmtest::LastHelpPanel(), c.panel) << "focus on " << c.focus;
  }
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdHelp, 0), 0);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1202u) << "the Help command";
  pmtest::QueueMessageBoxAnswer(MBID_HELP);
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  RecErrorBox(kTextRecordNotWritten);
  EXPECT_EQ(pmtest::LastHelpPanel(), 5009u) << "the error box's Help button";
}

TEST_F(Help, TheCloseGivesTheHelpInstanceUp) {
  ASSERT_TRUE(Open());
  WaitLoaded();
  const HWND help = Rec().hwndHelp;
  ASSERT_NE(help, 0u);
  EXPECT_EQ(WinQueryHelpInstance(FRec().Handle()), help);
  EXPECT_EQ(FRecClose(), 1);
  EXPECT_EQ(Rec().hwndHelp, 0);
  EXPECT_EQ(WinQueryHelpInstance(FRec().Handle()), 0u);
}

}  // namespace
}  // namespace match_test
