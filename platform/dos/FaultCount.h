#pragma once
// Fault injection for tests of what a program leaves behind when it stops in the middle of
// its work: the file layer counts the writes of this process and, when armed, stops the
// process (or fails the write) just before the N-th one. Off unless a test arms it, or the
// environment of a test program sets QUONDAR_FAULT_WRITE=N (and QUONDAR_FAULT_MODE=fail to
// fail instead of stopping).
#include <cstdint>

namespace dos {

enum class FaultMode { kStop, kFail };

// Stop (SIGKILL, nothing flushed or cleaned up) or fail with `error` before write n (1-based);
// n = 0 disarms. Counting starts again at 0.
void FaultArm(std::uint64_t n, FaultMode mode = FaultMode::kStop, int error = 5 /* EIO */);
// After FaultArm: write m (counted from the same arming) meets the same fault too, for a
// test of a second failure while the first is being taken back. m = 0: none.
void FaultArmAlso(std::uint64_t m);
// Writes counted since the last arming.
std::uint64_t FaultWrites();

// Called by the file layer before each write: 0, or the errno value the write fails with.
int FaultBeforeWrite();

}  // namespace dos
