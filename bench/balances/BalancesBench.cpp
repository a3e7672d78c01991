// The balance forecast of one account of 50,000 transactions (1950 to 2049, one or two a
// day), as the forecast worker runs it:
//   - the forecast computed (the listing pass and the balance pass over every line),
//   - its 50,000 detail lines handed to the detail list window in one batch (one message to
//     the window's thread, the list's redrawing off) and the window shown,
//   - both in a row, as one OK of the forecast dialog.
// The last lines print the time of each phase and the lines the window holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "balances/Balances.h"
#include "balances/Forecast.h"
#include "balances/Module.h"
#include "balances/Windows.h"
#include "bench/CardLoad.h"
#include "isam/high/isamhigh.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/RecordFile.h"
#include "store/TransactionRecord.h"

namespace {

constexpr int kRecords = 50000;
constexpr short kFirstYear = 1950, kLastYear = 2049;

struct Setup {
  std::unique_ptr<testing_support::TempHome> home;
  short card = 1, account = 0;
  HWND list = 0;
  bool ok = false;
};

Setup& TheSetup() {
  static Setup s = [] {
    Setup st;
    st.home = std::make_unique<testing_support::TempHome>();
    st.card = bench_card::MakeCard();
    if (st.card == 0) return st;
    ProfileCache cache = 0;
    _ACCOUNT a;
    a.szAccount = "Bank";
    if (AccountWrite(&cache, st.card, &a) != 0) return st;
    st.account = a.hAccount;
    short file = 0;
    AInfo info{};
    if (RecordOpenFile(&file, &info, &cache, st.card, st.account) != 0) return st;
    const int days = (kLastYear - kFirstYear + 1) * 12 * 28;
    std::string image(TransRecord::kSize, ' ');
    for (int i = 0; i < kRecords; ++i) {
      const int day = static_cast<int>(static_cast<long long>(i) * days / kRecords);
      _REC r;
      r.lhRec = 1000 + i;
      r.hAccount = st.account;
      r.sYear = static_cast<short>(kFirstYear + day / (12 * 28));
      r.sMonth = static_cast<short>(1 + day / 28 % 12);
      r.sDay = static_cast<short>(1 + day % 28);
      r.lCheq = i % 4 == 0 ? 1000 + i : 0;
      RecSetText(r.szPayee, String("Payee ") + GuiStr(i % 700));
      RecSetText(r.szAmount, GuiStr(static_cast<long long>((i * 7919) % 200000) - 100000));
      RecSetText(r.szBalance, "0");
      TransRecord::encode(r, kAccountBank, std::span<char, TransRecord::kSize>(image.data(), TransRecord::kSize));
      if (WRITEINDEXRECORD(file, image.data()) != 0) return st;
    }
    CLOSEINDEXFILE(file);
    if (cache != 0) PrfClose(static_cast<HINI>(cache));
    BalancesStart();
    // The detail list window of the process; the flag chooser opens it without a dialog.
    RecordSetFlag(0, 0);
    if (BalancesZoomWindow() == 0) return st;
    st.list = WinWindowFromID(BalancesZoomWindow(), kZoomList);
    st.ok = true;
    return st;
  }();
  return s;
}

ForecastInputs Inputs() {
  ForecastInputs in;
  in.fromYear = kFirstYear;
  in.fromMonth = 1;
  in.fromDay = 1;
  in.toYear = kLastYear;
  in.toMonth = 12;
  in.toDay = 31;
  return in;
}

std::map<std::string, double>& Seconds() {
  static std::map<std::string, double> s;
  return s;
}
double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
void Report(benchmark::State& state, const std::string& name, double seconds, std::size_t lines) {
  Seconds()[name] = seconds;
  state.SetIterationTime(seconds);
  state.counters["lines"] = static_cast<double>(lines);
}

std::vector<DetailLine> Compute(benchmark::State& state) {
  Setup& s = TheSetup();
  std::vector<DetailLine> lines;
  DetailWidths widths;
  BalancesModule().stop = 0;
  if (ForecastCompute(s.card, s.account, Inputs(), &lines, &widths) != kForecastDone)
    state.SkipWithError("the forecast did not run to its end");
  else if (lines.size() != static_cast<std::size_t>(kRecords))
    state.SkipWithError("the forecast did not list every transaction");
  BalancesModule().widths = widths;
  return lines;
}

// Empties the list, hands it the lines in one batch and shows the window, as the worker does.
void HandOver(benchmark::State& state, const std::vector<DetailLine>& lines) {
  ZoomPrepareOk();
  ZoomAppendLines(lines);
  ZoomShow();
  if (WinQueryLboxCount(TheSetup().list) != static_cast<LONG>(lines.size()))
    state.SkipWithError("the window does not hold every line");
}

void ForecastComputed(benchmark::State& state) {
  if (!TheSetup().ok) state.SkipWithError("set-up failed");
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<DetailLine> lines = Compute(state);
    Report(state, "forecast computed", Since(t0), lines.size());
  }
}

void ForecastHandedToTheWindow(benchmark::State& state) {
  if (!TheSetup().ok) state.SkipWithError("set-up failed");
  const std::vector<DetailLine> lines = Compute(state);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    HandOver(state, lines);
    Report(state, "lines handed to the window", Since(t0), lines.size());
  }
}

void ForecastComputedAndShown(benchmark::State& state) {
  if (!TheSetup().ok) state.SkipWithError("set-up failed");
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<DetailLine> lines = Compute(state);
    HandOver(state, lines);
    Report(state, "forecast computed and shown", Since(t0), lines.size());
  }
}

BENCHMARK(ForecastComputed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ForecastHandedToTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ForecastComputedAndShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Headless: the detail list window draws offscreen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  WinInitialize(0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const LONG shown = TheSetup().list ? WinQueryLboxCount(TheSetup().list) : 0;
  std::printf("\n%d transactions, %ld lines in the detail list window\n", kRecords, static_cast<long>(shown));
  for (const auto& [name, seconds] : Seconds()) std::printf("%-30s %10.1f ms\n", name.c_str(), seconds * 1000.0);
  return 0;
}
