// The queued answers of the test hooks: counted while they wait, taken by the box they answer,
// and dropped with what is left when a test ends (the test support finds that step by name).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <thread>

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

// A wait sleeps between its looks at what it waits for, on the window thread (woken by the
// next event or its tick) and off it: a look a millisecond or so, never thousands, so that
// the work waited for keeps its processor. It ends when the thing is done, or at its timeout.
TEST(TestHooks, AWaitSleepsBetweenItsLooks) {
  testing_support::TempHome home;
  WinInitialize(0);
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
  };
  struct Case {
    bool windowThread;
    bool ends;  // the thing waited for is done after 150 ms; else the wait times out after 150 ms
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.windowThread ? "window thread" : "other thread") + (c.ends ? ", done" : ", timed out"));
    std::atomic<bool> done{false};
    std::atomic<long> looks{0}, took{0};
    bool result = !c.ends;
    const auto wait = [&] {
      const auto start = Clock::now();
      result = pmtest::WaitFor([&] { return ++looks, done.load(); }, c.ends ? 60000 : 150);
      took = ms(start);
    };
    std::thread doer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      if (c.ends) done = true;
    });
    if (c.windowThread) {
      wait();
    } else {
      std::thread waiter(wait);
      waiter.join();
    }
    doer.join();
    EXPECT_EQ(result, c.ends);
    EXPECT_GE(took.load(), 140);
    EXPECT_LE(looks.load(), 2 * took.load() + 20) << "looks in " << took.load() << " ms";
  }
}
