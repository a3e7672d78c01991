#pragma once
// Acts like the user while a modal window of the library runs: once `ready` holds, the
// steps run in turn on the GUI thread from inside the window's own message loop.
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/pm/pmwin.h"

namespace common_test {

class WindowDriver {
 public:
  using Step = std::function<void()>;
  // ready: the window is up (its handle is known); steps: what the user does, in order.
  WindowDriver(std::function<bool()> ready, std::vector<Step> steps)
      : state_(std::make_shared<State>(State{std::move(ready), std::move(steps), 0, true})) {
    WinInitialize(0);
    Schedule(state_);
  }

  // Steps not yet run when the driver ends are dropped: they refer to the ended test.
  ~WindowDriver() { state_->alive = false; }
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

 private:
  struct State {
    std::function<bool()> ready;
    std::vector<Step> steps;
    std::size_t next;
    bool alive;
    int waited = 0;
  };
  // A window that never gets ready must not hang the test: after 5 s the steps run anyway
  // (and the test's checks say what went wrong).
  static constexpr int kMaxWaits = 500;
  static void Schedule(std::shared_ptr<State> s) {
    QTimer::singleShot(10, [s] {
      if (!s->alive) return;
      if (s->next == 0 && !s->ready() && ++s->waited < kMaxWaits) {
        Schedule(s);
        return;
      }
      if (s->next < s->steps.size()) {
        s->steps[s->next++]();
        Schedule(s);
      }
    });
  }
  std::shared_ptr<State> state_;
};

}  // namespace common_test
