#pragma once
// The floor the reading programs' benches measure against: every record of one account by
// date through the store's list call, nothing else. Seconds. And the pairing of a measured
// work with the walk (or another reference) in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

namespace bare_walk {

// The middle run (of an even number, the upper of the two middle ones).
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the reference and the measured work in turn at every iteration; the counters are
// medians of the runs per record ("us_per_record", "<reference>_us_per_record"), the ratio
// that of the paired ratios.
inline void Paired(benchmark::State& state, const char* reference, const std::function<double()>& beside,
                   const std::function<double()>& measured, int records) {
  std::vector<double> run, ref, ratios;
  for (auto _ : state) {
    const double b = beside();
    const double m = measured();
    ref.push_back(b);
    run.push_back(m);
    ratios.push_back(m / b);
    state.SetIterationTime(m);
  }
  state.counters["us_per_record"] = Median(run) * 1e6 / records;
  state.counters[std::string(reference) + "_us_per_record"] = Median(ref) * 1e6 / records;
  state.counters["ratio"] = Median(ratios);
}

// A bench's main: with the environment variable dumpVariable set, what the bench's work
// makes is written to the file it names (to compare two builds' output), and nothing is timed.
inline int Main(int argc, char** argv, const char* dumpVariable, void (*dump)(const char* path)) {
  if (const char* path = std::getenv(dumpVariable)) {
    dump(path);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bare_walk
