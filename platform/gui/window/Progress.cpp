#include "platform/gui/window/Progress.h"

#include <utility>

GuiProgressPace::GuiProgressPace(std::chrono::milliseconds every, Clock clock)
    : every_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(every)), clock_(std::move(clock)) {}

bool GuiProgressPace::Due() {
  const auto now = (clock_ ? clock_() : std::chrono::steady_clock::now()).time_since_epoch().count();
  if (!started_.exchange(true)) {
    last_ = now;
    return true;
  }
  auto last = last_.load();
  if (now - last < every_.count()) return false;
  // One of two threads stepping at once shows the step.
  return last_.compare_exchange_strong(last, now);
}

void GuiProgressPace::Restart() { started_ = false; }

GuiProgressValue::GuiProgressValue(std::function<void(long)> show, std::chrono::milliseconds every,
                                   GuiProgressPace::Clock clock)
    : show_(std::move(show)), pace_(every, std::move(clock)) {}

void GuiProgressValue::Set(long value) {
  value_ = value;
  if (!pace_.Due()) {
    pending_ = true;
    return;
  }
  pending_ = false;
  show_(value);
}

void GuiProgressValue::Show() {
  if (!pending_.exchange(false)) return;
  show_(value_.load());
}
