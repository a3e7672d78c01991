#include "platform/gui/window/Progress.h"

#include <time.h>

#include <utility>

GuiProgressPace::GuiProgressPace(std::chrono::milliseconds every, Clock clock)
    : every_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(every)), clock_(std::move(clock)) {}

namespace {

// The steady clock as the kernel last ticked it: read without a clock source, and fine
// enough for a period of tens of milliseconds.
std::chrono::steady_clock::rep CoarseNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  const auto since = std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(since).count();
}

}  // namespace

bool GuiProgressPace::Due() {
  // Asked at every step of a long run: until the period is up this is plain reads, with
  // no locked instruction (a fenced one a record was a tenth of a report pass's thread).
  const auto now = clock_ ? clock_().time_since_epoch().count() : CoarseNow();
  constexpr auto kLoose = std::memory_order_relaxed;
  if (!started_.load(kLoose) && !started_.exchange(true)) {
    last_.store(now, kLoose);
    return true;
  }
  auto last = last_.load(kLoose);
  if (now - last < every_.count()) return false;
  // One of two threads stepping at once shows the step.
  return last_.compare_exchange_strong(last, now);
}

void GuiProgressPace::Restart() { started_ = false; }

GuiProgressValue::GuiProgressValue(std::function<void(long)> show, std::chrono::milliseconds every,
                                   GuiProgressPace::Clock clock)
    : show_(std::move(show)), pace_(every, std::move(clock)) {}

void GuiProgressValue::Set(long value) {
  // Release stores, which need no fence on our processors: the thread that shows the end
  // has joined the work or been handed its end, which orders these before it.
  value_.store(value, std::memory_order_release);
  if (!pace_.Due()) {
    if (!pending_.load(std::memory_order_relaxed)) pending_.store(true, std::memory_order_release);
    return;
  }
  pending_.store(false, std::memory_order_release);
  show_(value);
}

void GuiProgressValue::Show() {
  if (!pending_.exchange(false)) return;
  show_(value_.load(std::memory_order_acquire));
}
