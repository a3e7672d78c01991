// After every test: the report run's stop request is taken back, as a new run does at its
// start. Closing the preview raises it and leaves it raised (the run is over), so a test that
// closes one would otherwise stop the passes of the next test of the same process.
#include <gtest/gtest.h>

#include "reports/RunState.h"

namespace {

class RunStateReset : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { bReportCancel = 0; }
};

const bool g_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunStateReset);
  return true;
}();

}  // namespace
