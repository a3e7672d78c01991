#pragma once
// Faults injected at a rate, for tests of what the record files do when a lock is refused or
// the disk is full. Off (both rates 0) unless a program sets them; each process draws from
// its own generator, seeded by the caller, so a run can be repeated.
//
// A refused lock is an attempt of File::lock told EAGAIN as if another open held the range.
// A full disk fails a write that would make the file longer (offset + size beyond its
// length) with nothing written: overwriting bytes a file already has needs no new space.
#include <cstdint>

namespace dos {

struct FaultRates {
  double lockRefused = 0;  // share of lock attempts refused, 0 to 1
  double diskFull = 0;     // share of lengthening writes failed, 0 to 1
  std::uint64_t seed = 1;
};

void SetFaultRates(const FaultRates& rates);

// Faults injected so far in this process.
struct FaultCounts {
  std::uint64_t locksRefused = 0;
  std::uint64_t writesFailed = 0;
};
FaultCounts InjectedFaults();

// The hooks of File: true when this lock attempt is to be refused; true when this write of
// `size` bytes at `offset` on descriptor `fd` is to fail as disk full.
bool FaultRefuseLock();
bool FaultDiskFull(int fd, std::uint64_t offset, std::uint64_t size);

}  // namespace dos
