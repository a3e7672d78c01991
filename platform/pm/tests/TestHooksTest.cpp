// The queued answers of the test hooks: counted while they wait, taken by the box they answer,
// and dropped with what is left when a test ends (the test support finds that step by name).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

TEST(TestHooks, QueuedAnswersAreCountedTakenAndDropped) {
  testing_support::TempHome home;
  WinInitialize(0);
  pmtest::EnableTestMode();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  pmtest::QueueDialogAction([](HWND) {});
  EXPECT_EQ(pmtest::PendingAnswers().messageBoxes, 2u);
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 1u);

  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Sure?", "Quondar", 0, MB_YESNO), static_cast<ULONG>(MBID_NO));
  EXPECT_EQ(pmtest::PendingAnswers().messageBoxes, 1u) << "the box took the first answer";

  using EndOfTest = void (*)(std::size_t*, std::size_t*);
  const auto endOfTest = reinterpret_cast<EndOfTest>(dlsym(RTLD_DEFAULT, "pmtest_EndOfTest"));
  ASSERT_NE(endOfTest, nullptr) << "the test support finds the end-of-test step by this name";
  std::size_t boxes = 0, dialogs = 0;
  endOfTest(&boxes, &dialogs);
  EXPECT_EQ(boxes, 1u);
  EXPECT_EQ(dialogs, 1u);
  EXPECT_EQ(pmtest::PendingAnswers().messageBoxes, 0u);
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "the boxes shown are forgotten too";
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Sure?", "Quondar", 0, MB_YESNO | MB_DEFBUTTON2),
            static_cast<ULONG>(MBID_NO))
      << "no answer left: the default button";
}

}  // namespace

TEST(TestHooks, HeldKeysAreReportedByTheKeyStateUntilLetGo) {
  WinInitialize(0);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
  pmtest::HoldKeys(KC_CTRL);
  EXPECT_NE(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0);
  pmtest::HoldKeys(0);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
}
