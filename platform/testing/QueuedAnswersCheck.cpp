// After every test: answers queued for message boxes and modal loops that no window took are
// dropped, so they never reach the next test of the same process, and the test that left
// them fails; and the layers that keep process-wide state of one installation forget it, so
// that a test program passes run whole, in any order. Each layer is reached by name, only
// when the test has it loaded.
#include <dlfcn.h>
#include <link.h>

#include <cstddef>

#include <gtest/gtest.h>

namespace {

using EndOfTest = void (*)(std::size_t* messageBoxes, std::size_t* dialogActions);
using Forget = void (*)();

// Every loaded library's own kForgetHook, called once each: a library that keeps state of the
// installation it was first used in defines it.
constexpr const char kForgetHook[] = "qdtest_ForgetProcessState";

int CallForgetHook(dl_phdr_info* info, std::size_t, void*) {
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  void* lib = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return 0;
  // The look-up also searches what the library depends on: only its own definition counts.
  void* hook = dlsym(lib, kForgetHook);
  Dl_info where{};
  if (hook && dladdr(hook, &where) && where.dli_fbase == reinterpret_cast<void*>(info->dlpi_addr))
    reinterpret_cast<Forget>(hook)();
  dlclose(lib);
  return 0;
}

class QueuedAnswersCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    dl_iterate_phdr(CallForgetHook, nullptr);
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
