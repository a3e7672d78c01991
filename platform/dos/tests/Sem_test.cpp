// Mutex semaphores: ownership by thread, recursion, time limits, owner died, names.
#include "platform/dos/Sem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

// Ownership is counted: three requests by one thread need three releases before another thread can
// have the semaphore.
TEST(MutexSem, OwnerMayRequestAgainAndReleasesAsOften) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, false), dos::kNoError);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNotOwner) << "nobody owns it yet";
  EXPECT_EQ(DosRequestMutexSem(h, SEM_INDEFINITE_WAIT), dos::kNoError);
  // The owner's own request does not wait, so even an immediate return succeeds and raises the
  // count to 2.
  EXPECT_EQ(DosRequestMutexSem(h, SEM_IMMEDIATE_RETURN), dos::kNoError) << "nested request";
  EXPECT_EQ(DosRequestMutexSem(h, 10), dos::kNoError);
  // Another thread cannot have it while any of the three requests stands.
  for (int i = 0; i < 3; ++i) {
    // launch::async runs the request on a thread other than the owner's, and get() waits for its
    // answer. Called directly, it would be one more nested request and succeed.
    EXPECT_EQ(std::async(std::launch::async, [h] { return DosRequestMutexSem(h, 0); }).get(), dos::kTimeout)
        << "after " << i << " releases";
    EXPECT_EQ(std::async(std::launch::async, [h] { return DosReleaseMutexSem(h); }).get(), dos::kNotOwner);
    // A refused close leaves the handle usable, which the release after it depends on. The checks
    // come before the release, so the last pass still meets a count of 1.
    EXPECT_EQ(DosCloseMutexSem(h), dos::kSemBusy) << "owned";
    EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  }
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNotOwner);
  // Request and release belong in the same thread, since ownership goes by thread.
  std::async(std::launch::async, [h] {
    EXPECT_EQ(DosRequestMutexSem(h, 0), dos::kNoError) << "free for another thread now";
    EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  }).get();
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
  EXPECT_EQ(DosRequestMutexSem(h, 0), dos::kInvalidHandle);
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kInvalidHandle);
  EXPECT_EQ(DosCloseMutexSem(h), dos::kInvalidHandle);
}

TEST(MutexSem, WaitersTimeOutOrGetItWhenReleased) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, true), dos::kNoError);  // owned by this thread
  // A real time limit, unlike 0, makes the thread wait before it gives up.
  EXPECT_EQ(std::async(std::launch::async, [h] { return DosRequestMutexSem(h, 50); }).get(), dos::kTimeout);

  std::promise<void> waiting;
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    // Signals just before the request, as nothing can be signalled from inside the wait. The short
    // sleep in the main thread gives the request time to block.
    waiting.set_value();
    EXPECT_EQ(DosRequestMutexSem(h, SEM_INDEFINITE_WAIT), dos::kNoError);
    got = true;
    EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  });
  waiting.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load()) << "the waiter must wait while we own it";
  EXPECT_EQ(DosCloseMutexSem(h), dos::kSemBusy);
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  // Once joined, the waiter has released the semaphore; a close before that could still find it
  // owned.
  waiter.join();
  EXPECT_TRUE(got.load());
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
}

TEST(MutexSem, KeepsThreadsApart) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, false), dos::kNoError);
  // Reading and writing are separate steps below, so two threads inside at once would lose a
  // count: both read 7 and both write 8.
  long counter = 0;  // unguarded but for the semaphore
  // Atomic because it is also raised when a request fails, that is, without owning the semaphore.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        if (DosRequestMutexSem(h, SEM_INDEFINITE_WAIT) != dos::kNoError) ++failures;
        long v = counter;
        counter = v + 1;
        if (DosReleaseMutexSem(h) != dos::kNoError) ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(counter, 4 * 5000);
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
}

TEST(MutexSem, OwnerThatEndsHoldingItLeavesNoWaiterHanging) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, false), dos::kNoError);
  std::thread([h] {
    EXPECT_EQ(DosRequestMutexSem(h, 0), dos::kNoError);
    EXPECT_EQ(DosRequestMutexSem(h, 0), dos::kNoError);
  }).join();  // ends owning it twice over
  // The request succeeds and reports the death in one answer: the caller owns the semaphore and
  // must release it, although the result is not kNoError.
  EXPECT_EQ(DosRequestMutexSem(h, 1000), dos::kSemOwnerDied) << "owned all the same";
  // Proves the ownership from outside, as another thread is turned away.
  EXPECT_EQ(std::async(std::launch::async, [h] { return DosRequestMutexSem(h, 0); }).get(), dos::kTimeout);
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  // The dead thread's two requests are not inherited, so one release was enough.
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNotOwner) << "the new owner's count starts at 1";
  EXPECT_EQ(DosRequestMutexSem(h, 0), dos::kNoError) << "reported once only";
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
}

// Creating counts as the first open, and opening by name and by handle add one each. Hence three
// closes are needed before the handle and the name are gone.
TEST(MutexSem, NamedOnesOpenByNameAndLiveUntilTheLastClose) {
  HMTX h = 0, again = 0, byHandle = 0;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\quondar\\test", &h, DC_SEM_SHARED, false), dos::kNoError);
  HMTX dup = 0;
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\quondar\\test", &dup, 0, false), dos::kDuplicateName);
  // A failed create leaves the caller's handle as it was.
  EXPECT_EQ(dup, 0u);
  ASSERT_EQ(DosOpenMutexSem("\\SEM32\\quondar\\test", &again), dos::kNoError);
  EXPECT_EQ(again, h);
  // With a null name the handle is read from the same variable that receives the result, so it
  // must be set beforehand.
  byHandle = h;
  ASSERT_EQ(DosOpenMutexSem(nullptr, &byHandle), dos::kNoError);

  HMTX none = 0;
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\f\\a", &none), dos::kSemNotFound);
  HMTX bogus = h + 999;
  EXPECT_EQ(DosOpenMutexSem(nullptr, &bogus), dos::kInvalidHandle);

  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
  EXPECT_EQ(DosRequestMutexSem(h, 0), dos::kNoError) << "one open is left";
  EXPECT_EQ(DosReleaseMutexSem(h), dos::kNoError);
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
  // The last close also removed the name, so it can be neither opened nor taken for a duplicate.
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\quondar\\test", &again), dos::kSemNotFound);
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\quondar\\test", &h, 0, false), dos::kNoError) << "name free again";
  EXPECT_EQ(DosCloseMutexSem(h), dos::kNoError);
  EXPECT_EQ(DosCreateMutexSem(nullptr, nullptr, 0, false), dos::kInvalidParameter);
}
