// After every test: answers queued for message boxes and modal loops that no window took are
// dropped, so they never reach the next test of the same process, and the test that left
// them fails. The window layer is reached by name, only when the test has it loaded.
#include <dlfcn.h>

#include <cstddef>

#include <gtest/gtest.h>

namespace {

using EndOfTest = void (*)(std::size_t* messageBoxes, std::size_t* dialogActions);

class QueuedAnswersCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    const auto endOfTest = reinterpret_cast<EndOfTest>(dlsym(RTLD_DEFAULT, "pmtest_EndOfTest"));
    if (!endOfTest) return;
    std::size_t boxes = 0, dialogs = 0;
    endOfTest(&boxes, &dialogs);
    if (boxes != 0 || dialogs != 0)
      ADD_FAILURE() << "the test left answers nobody took: " << boxes << " for message boxes, " << dialogs
                    << " for modal dialogs";
  }
};

const bool g_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new QueuedAnswersCheck);
  return true;
}();

}  // namespace
