/*
 * Counts this process's writes and makes a chosen one kill the process or return an error. One
 * shared state, built from the environment at first use, is consulted before a write; arming
 * replaces its settings and restarts the count. With target 0 the count still runs but no write is
 * hit.
 */
#include "platform/dos/FaultCount.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace dos {

namespace {

struct Fault {
  std::atomic<std::uint64_t> writes{0};
  std::atomic<std::uint64_t> target{0};
  std::atomic<std::uint64_t> also{0};
  FaultMode mode = FaultMode::kStop;
  int error = 5;
  Fault() {
    if (const char* n = std::getenv("QUONDAR_FAULT_WRITE")) {
      target = std::strtoull(n, nullptr, 10);
      const char* m = std::getenv("QUONDAR_FAULT_MODE");
      if (m && std::strcmp(m, "fail") == 0) mode = FaultMode::kFail;
    }
  }
};

Fault& State() {
  static Fault f;
  return f;
}

}  // namespace

void FaultArm(std::uint64_t n, FaultMode mode, int error) {
  Fault& f = State();
  f.mode = mode;
  f.error = error;
  f.writes = 0;
  f.also = 0;
  f.target = n;
}

void FaultArmAlso(std::uint64_t m) { State().also = m; }

std::uint64_t FaultWrites() { return State().writes.load(); }

int FaultBeforeWrite() {
  Fault& f = State();
  std::uint64_t n = f.writes.fetch_add(1) + 1;
  std::uint64_t t = f.target.load(std::memory_order_relaxed);
  if (t == 0 || (n != t && n != f.also.load(std::memory_order_relaxed))) return 0;
  if (f.mode == FaultMode::kFail) return f.error;
  ::kill(::getpid(), SIGKILL);
  // Keeps the write from going ahead should the kill not take effect at once.
  for (;;) ::pause();
}

}  // namespace dos
