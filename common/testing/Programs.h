#pragma once
// Programs a test starts beside the one it drives in this process: a stand-in or a suite
// program that says "ready" on its output and shows a window of a known title, which the
// test then finds by that title as the suite's programs find each other.
#include <string>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"
#include "platform/testing/ChildProcess.h"

namespace programs_testing {

// The window of that title, waited for (0 when none came: a bound against a program that
// hangs, not a measure of its speed).
HWND WaitForWindow(const String& title, int ms = 20000);

class ProgramWithWindow {
 public:
  ProgramWithWindow(const std::string& program, const std::vector<std::string>& args, const String& title);
  ProgramWithWindow(const ProgramWithWindow&) = delete;
  ProgramWithWindow& operator=(const ProgramWithWindow&) = delete;

  // It said "ready" and its window is up.
  bool ready() const { return window_ != 0; }
  HWND window() const { return window_; }
  testing_support::ChildProcess& process() { return child_; }
  // Ends it (its input closed, as its user leaving it); every line it wrote after "ready".
  std::vector<std::string> End();

 private:
  testing_support::ChildProcess child_;
  HWND window_ = 0;
};

}  // namespace programs_testing
