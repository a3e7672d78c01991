// Statement amount fields of growing length through the readers, as a damaged or hostile
// file gives them: a run of digits grouped by "'" (the national group separator) and a
// plain run of digits, from 64 KB to 10 MB. The time grows with the field's length, not
// with its square, and a 10 MB field is refused in milliseconds: its length is checked
// before any of it is converted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "posting/settings/Imports.h"

namespace {

constexpr long kSmallest = 64 << 10, kLargest = 10 << 20;

NationalSettings Grouped() {
  NationalSettings n;
  n.thousands = "'";
  return n;
}

std::string Field(long length, bool grouped) {
  std::string text = "1";
  while (static_cast<long>(text.size()) < length) text += grouped ? "'000" : "0";
  return text;
}

void QifLongAmount(benchmark::State& state, bool grouped) {
  const std::vector<std::string> lines = {"!Type:Bank", "D1/5/24", "T" + Field(state.range(0), grouped), "^"};
  const NationalSettings national = Grouped();
  const short go = 0;
  for (auto _ : state) benchmark::DoNotOptimize(QifRead(lines, national, &go));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OfxLongAmount(benchmark::State& state) {
  const std::vector<std::string> lines = {"<OFX><STMTTRN><DTPOSTED>20240105",
                                          "<TRNAMT>" + Field(state.range(0), false), "</STMTTRN></OFX>"};
  const NationalSettings national = Grouped();
  const short go = 0;
  for (auto _ : state) benchmark::DoNotOptimize(OfxRead(lines, national, &go));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void QifGrouped(benchmark::State& state) { QifLongAmount(state, true); }
void QifDigits(benchmark::State& state) { QifLongAmount(state, false); }

BENCHMARK(QifGrouped)->RangeMultiplier(4)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(QifDigits)->RangeMultiplier(4)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(OfxLongAmount)->RangeMultiplier(4)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The refusals take their words from the language module of a scratch installation.
  testing_support::TempHome home(true);
  WinInitialize(0);
  pmtest::EnableTestMode();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
