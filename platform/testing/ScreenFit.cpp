/*
 * Passes a test's screen size to pmtest's simulated screen and asks it which windows stick out.
 */
#include "platform/testing/ScreenFit.h"

#include "platform/pm/pmtest.h"

namespace testing_support {

std::string FitScreen::Name() const { return std::to_string(width) + "x" + std::to_string(height); }

std::vector<FitScreen> FitScreens() { return {{800, 600}, {1280, 1024}}; }

ScreenOfSize::ScreenOfSize(const FitScreen& screen) {
  WinInitialize(0);
  pmtest::SimulateScreen(screen.width, screen.height);
}

ScreenOfSize::~ScreenOfSize() { pmtest::SimulateScreen(0, 0); }

std::string WindowsOutsideTheScreen() {
  // Pending events are handled first, so late moves and resizes count.
  pmtest::ProcessEvents();
  return pmtest::OutsideFreeArea(0);
}

}  // namespace testing_support
