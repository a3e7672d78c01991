/*
 * Decides by random draw whether a lock attempt or a lengthening write is to fail, and counts the
 * failures. Setting the rates reseeds the generator but leaves the counts running. One mutex
 * guards rates, generator and counts; the atomic flag lets both hooks return without it while the
 * rates are 0.
 */
#include "platform/dos/FaultRate.h"

#include <atomic>
#include <mutex>
#include <random>
#include <sys/stat.h>

namespace dos {

namespace {

std::atomic<bool> gOn{false};
std::mutex gMutex;
FaultRates gRates;
std::mt19937_64 gRandom;
FaultCounts gCounts;

// Callers hold gMutex, since a draw changes the shared generator.
bool Draw(double rate) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  return unit(gRandom) < rate;
}

}  // namespace

void SetFaultRates(const FaultRates& rates) {
  std::lock_guard<std::mutex> hold(gMutex);
  gRates = rates;
  gRandom.seed(rates.seed);
  gOn = rates.lockRefused > 0 || rates.diskFull > 0;
}

FaultCounts InjectedFaults() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gCounts;
}

bool FaultRefuseLock() {
  if (!gOn.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> hold(gMutex);
  if (gRates.lockRefused <= 0 || !Draw(gRates.lockRefused)) return false;
  ++gCounts.locksRefused;
  return true;
}

bool FaultDiskFull(int fd, std::uint64_t offset, std::uint64_t size) {
  if (!gOn.load(std::memory_order_relaxed)) return false;
  struct stat st {};
  // In a file of 100 bytes, 10 bytes at offset 90 end at 100 and pass; 11 would lengthen it.
  if (::fstat(fd, &st) != 0 || offset + size <= static_cast<std::uint64_t>(st.st_size)) return false;
  std::lock_guard<std::mutex> hold(gMutex);
  if (gRates.diskFull <= 0 || !Draw(gRates.diskFull)) return false;
  ++gCounts.writesFailed;
  return true;
}

}  // namespace dos
