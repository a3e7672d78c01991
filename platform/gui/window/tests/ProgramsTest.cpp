// Messages between two real programs: a window found by its task-list title answers a
// send, a send back into the waiting program is answered while it waits, and a post ends
// the other program with the code it carried.
#include <gtest/gtest.h>

#include <QProcess>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"

namespace {

MRESULT Answer(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 1) return mp1 * 2;
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

TEST(Programs, SendsAndPostsReachAWindowOfAnotherProgram) {
  testing_support::TempHome home;
  GuiInitApp("gui_tests", "Tests");
  GuiInitWindows();
  pmtest::EnableTestMode();
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3000, nullptr, "QD [Tests]", 0, 0, 100, 50, 0, FCF_TITLEBAR, nullptr, {}});
  _WINDOW mine;
  mine.Set(nullptr, 3000, "Frame", Answer);
  ASSERT_TRUE(mine.Load());

  QProcess peer;
  peer.start(QString::fromStdString(testing_support::TestProgram("gui_peer")), {});
  ASSERT_TRUE(peer.waitForStarted(5000));
  HWND other = 0;
  ASSERT_TRUE(pmtest::WaitFor([&] {
    for (const auto& e : WinQuerySwitchList())
      if (e.title == "QD [Peer]") other = e.hwnd;
    return other != 0;
  }, 10000)) << "the peer's window shows in the task list";
  EXPECT_TRUE(WinIsWindow(0, other));
  EXPECT_NE(other, mine.Handle()) << "handles are unique across the programs";
  EXPECT_EQ(WinSendMsg(other, WM_USER + 0x50, 20, 22), 42u);
  // The peer sends back into this program while this program waits for its answer.
  EXPECT_EQ(WinSendMsg(other, WM_USER + 0x52, mine.Handle(), 0), 11u);
  // Bringing another program's window to the front is done by that program.
  WinShowWindow(mine.Handle(), TRUE);
  EXPECT_TRUE(WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER));
  EXPECT_TRUE(pmtest::WaitFor([&] { return WinSendMsg(other, WM_USER + 0x53, 0, 0) == 1; }, 5000));
  EXPECT_TRUE(WinPostMsg(other, WM_USER + 0x51, 3, 0));
  ASSERT_TRUE(peer.waitForFinished(10000));
  EXPECT_EQ(peer.exitCode(), 3);
  EXPECT_TRUE(pmtest::WaitFor([&] { return !WinIsWindow(0, other); }, 5000)) << "its windows end with it";
  mine.Unload();
  GuiExitWindows();
}

}  // namespace
