#pragma once
// The floor the reading programs' benches measure against: every record of one account by
// date through the store's list call, nothing else. Seconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "store/AccountSet.h"
#include "store/RecordLists.h"

inline double BareWalkSeconds(short card, short account) {
  AccountSet set(card, account);
  const auto start = std::chrono::steady_clock::now();
  _REC r;
  short started = 0;
  long n = 0;
  while (RecordsListFwd(set.file(), set.info(), card, &r, &started) == 0) ++n;
  benchmark::DoNotOptimize(n);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
