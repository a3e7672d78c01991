#pragma once
// Progress shown to the user while work runs: a gauge, a counter, the newest line of a
// progress list. The work reports every step; the window is given a step at most once every
// kGuiProgressEvery (25 a second) and the latest when the work says it is done, so that no
// run waits on its own window once a record (a counter set per transaction repainted the
// window each time: two thirds of a long export). Steps may be reported from any thread.
#include <atomic>
#include <chrono>
#include <functional>

inline constexpr std::chrono::milliseconds kGuiProgressEvery{40};

// The pace alone: Due() is true the first time and then at most once every period.
class GuiProgressPace {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // clock: the time (tests give their own); none: the steady clock.
  explicit GuiProgressPace(std::chrono::milliseconds every = kGuiProgressEvery, Clock clock = nullptr);
  bool Due();
  void Restart();  // the next Due() is true

 private:
  std::chrono::steady_clock::duration every_;
  Clock clock_;
  std::atomic<bool> started_{false};
  std::atomic<std::chrono::steady_clock::rep> last_{0};
};

// A value shown through `show` (a spin button's value, a gauge's position, the index of a
// list's newest line to select): Set at every step, Show at the end of the run, so that what
// the user is left with is the last value.
class GuiProgressValue {
 public:
  explicit GuiProgressValue(std::function<void(long)> show, std::chrono::milliseconds every = kGuiProgressEvery,
                            GuiProgressPace::Clock clock = nullptr);
  void Set(long value);  // shown when due
  void Show();           // the latest value, now, unless the window has it already
  long Value() const { return value_.load(); }

 private:
  std::function<void(long)> show_;
  GuiProgressPace pace_;
  std::atomic<long> value_{0};
  std::atomic<bool> pending_{false};
};
