#pragma once
// Whether windows lie inside the screen: the screens a window test tries its windows on,
// one held for a test's length, and what lies outside the screen's free area.
#include <string>
#include <vector>

namespace testing_support {

// A screen of width by height pixels.
struct FitScreen {
  int width = 0, height = 0;
  std::string Name() const;  // "800x600"
};

// The smallest screen the suite is made for and a large one: 800 by 600, 1280 by 1024.
std::vector<FitScreen> FitScreens();

// For its lifetime the window system reports the screen given and places windows on it (all
// of it free, a desktop's frame round each window: pmtest::SimulateScreen); the real screen
// again afterwards.
class ScreenOfSize {
 public:
  explicit ScreenOfSize(const FitScreen& screen);
  ~ScreenOfSize();
  ScreenOfSize(const ScreenOfSize&) = delete;
  ScreenOfSize& operator=(const ScreenOfSize&) = delete;
};

// Every shown top-level window of the program whose frame (title bar and borders included)
// lies partly outside the screen's free area, one line each with its title and how far;
// empty when all lie inside.
std::string WindowsOutsideTheScreen();

}  // namespace testing_support
