/*
 * Finds windows by title and takes a child program from its "ready" line to its end.
 */
#include "common/testing/Programs.h"

#include "platform/pm/pmtest.h"
#include "store/Frame.h"

namespace programs_testing {

HWND WaitForWindow(const String& title, int ms) {
  HWND h = 0;
  pmtest::WaitFor([&] { return (h = GetHWND(title)) != 0; }, ms);
  return h;
}

ProgramWithWindow::ProgramWithWindow(const std::string& program, const std::vector<std::string>& args,
                                     const String& title)
    : child_(program, args) {
  // Any other first line leaves window_ at 0 without waiting.
  if (child_.readLine() == "ready") window_ = WaitForWindow(title);
}

std::vector<std::string> ProgramWithWindow::End() {
  child_.closeStdin();
  std::vector<std::string> out;
  // Reading stops at the first empty line, so lines after one are not returned.
  for (std::string l = child_.readLine(); !l.empty(); l = child_.readLine()) out.push_back(l);
  child_.wait();
  return out;
}

}  // namespace programs_testing
