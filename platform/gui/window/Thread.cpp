// Runtime threads: started with GuiCreateThread, ended by returning or Thread::Exit, their
// end posted to the owner window as the thread-ended event with the exit code; Sleep and
// Wake on a per-thread flag, so a wake that comes first is never lost.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/gui/window/Window.h"

namespace {

struct ThreadState {
  std::mutex m;
  std::condition_variable cv;
  bool woken = false;
  std::atomic<bool> running{true};
};

struct ExitRequest {
  int code;
};

std::mutex g_mutex;
std::map<ULONG, std::shared_ptr<ThreadState>>& States() {
  // Kept to the end of the process: detached threads may still end while statics go.
  static auto* s = new std::map<ULONG, std::shared_ptr<ThreadState>>;
  return *s;
}
std::atomic<ULONG> g_next{1};
thread_local ULONG t_current = 0;

std::shared_ptr<ThreadState> StateOf(ULONG id) {
  std::lock_guard lock(g_mutex);
  auto it = States().find(id);
  return it == States().end() ? nullptr : it->second;
}

}  // namespace

Thread Thread::Current() { return Thread(t_current); }

bool Thread::IsRunning() const {
  auto s = StateOf(id_);
  return s && s->running;
}

void Thread::Sleep() {
  auto s = StateOf(t_current);
  if (!s) return;
  std::unique_lock lock(s->m);
  s->cv.wait(lock, [&] { return s->woken; });
  s->woken = false;
}

void Thread::Wake() const {
  auto s = StateOf(id_);
  if (!s) return;
  {
    std::lock_guard lock(s->m);
    s->woken = true;
  }
  s->cv.notify_all();
}

void Thread::Exit(int code) { throw ExitRequest{code}; }

Thread GuiCreateThread(std::function<void()> fn, long, _WINDOW* owner) {
  if (!fn) return Thread();
  ULONG id = g_next++;
  auto state = std::make_shared<ThreadState>();
  {
    std::lock_guard lock(g_mutex);
    States()[id] = state;
  }
  // The owner is fixed when the thread starts; a null owner hears nothing of its end.
  HWND ownerHwnd = owner ? owner->Handle() : 0;
  std::thread([id, state, ownerHwnd, fn = std::move(fn)] {
    t_current = id;
    int code = 0;
    try {
      fn();
    } catch (const ExitRequest& e) {
      code = e.code;
    }
    state->running = false;
    if (ownerHwnd) WinPostMsg(ownerHwnd, GUI_THREAD_ENDED, id, static_cast<MPARAM>(static_cast<ULONG>(code)));
    // A wake after the end finds no thread and does nothing.
    std::lock_guard lock(g_mutex);
    States().erase(id);
  }).detach();
  return Thread(id);
}
