// The remote drive: a test in another process types into a program's controls, clicks them,
// reads what they show and answers its message boxes; off without the variable, and off when
// the directory it names is open to other users.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/pm/pmwin.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/RemoteDrive.h"
#include "platform/testing/TempHome.h"

namespace {

using testing_support::ChildProcess;
using testing_support::RemoteDrive;

TEST(RemoteDrive, DrivesAnotherProgramsWindowByControlId) {
  testing_support::TempHome home;
  RemoteDrive drive;
  ChildProcess peer(testing_support::TestProgram("remote_peer"), {}, {drive.environment()});
  ASSERT_EQ(peer.readLine(), "ready");
  auto* p = drive.Program("remote_peer");
  ASSERT_NE(p, nullptr);
  const unsigned long frame = RemoteDrive::WindowTitled(*p, "Remote peer");
  ASSERT_NE(frame, 0u);

  EXPECT_EQ(p->AskOne("type " + std::to_string(frame) + " 10 Rent due 1 May"), "ok");
  EXPECT_EQ(p->AskOne("click " + std::to_string(frame) + " 11"), "ok");
  const auto copied = RemoteDrive::WaitFor<bool>(
      [&] { return p->AskOne("text " + std::to_string(frame) + " 12") == "Rent due 1 May"; }, 5000);
  EXPECT_TRUE(copied.has_value()) << "typed as keys, copied by the button's command";

  // A box nobody answers takes its default at once; a queued answer comes first.
  EXPECT_EQ(p->AskOne("answer 6"), "ok");  // MBID_YES
  EXPECT_EQ(p->AskOne("menu " + std::to_string(frame) + " 13"), "ok") << "no menu: answered, nothing chosen";
  EXPECT_EQ(p->AskOne("post " + std::to_string(frame) + " " + std::to_string(WM_COMMAND) + " 13 0"), "ok");
  EXPECT_TRUE(RemoteDrive::WaitFor<bool>(
                  [&] { return p->AskOne("text " + std::to_string(frame) + " 12") == "yes"; }, 5000)
                  .has_value());
  const auto boxes = p->Ask("boxes");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Go on?"), std::string::npos);
  EXPECT_EQ(p->AskOne("frobnicate"), "error unknown command");

  EXPECT_EQ(p->AskOne("post " + std::to_string(frame) + " " + std::to_string(WM_CLOSE) + " 0 0"), "ok");
  EXPECT_EQ(peer.wait(), 0);
}

TEST(RemoteDrive, StaysOffWithoutThePrivateDirectory) {
  testing_support::TempHome home;
  {
    RemoteDrive drive;
    ChildProcess peer(testing_support::TestProgram("remote_peer"), {}, {});
    ASSERT_EQ(peer.readLine(), "ready");
    EXPECT_EQ(drive.Program("remote_peer", 500), nullptr) << "no variable: no socket";
  }
  RemoteDrive drive;
  chmod(drive.dir().c_str(), 0755);
  ChildProcess peer(testing_support::TestProgram("remote_peer"), {}, {drive.environment()});
  ASSERT_EQ(peer.readLine(), "ready");
  EXPECT_EQ(drive.Program("remote_peer", 500), nullptr) << "a directory others may enter is refused";
}

}  // namespace
