// The household's card (bench/CardLoad.h) with 50,000 transactions over the 13 months of a
// graph window in its current account (one in ten split, one in twenty a transfer to one of
// the other three accounts) and 200 categories on three levels (10 top levels of 4 children
// of 4 grandchildren, and their parents). The graphs program's build of it in the
// categories grouping, beside the bare RecordsListFwd walk of the same account in the same
// run; MonthGraphRefresh over the detail lines the build leaves, and one month summarized
// out of them and every month brought back. Counters: microseconds per record, and the
// ratio to the bare walk (the median of the runs' paired ratios). Goal: the build at most
// 2 times the bare walk, linear in the records
// (CHARTS_BENCH_RECORDS sets a smaller account to see the slope). CHARTS_BENCH_DUMP=path
// writes what one build made instead of timing (see DumpRun).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BareWalk.h"
#include "bench/CardLoad.h"
#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "store/Categories.h"
#include "store/RecordLists.h"

namespace {

const int kRecords = std::getenv("CHARTS_BENCH_RECORDS") ? std::atoi(std::getenv("CHARTS_BENCH_RECORDS")) : 50000;
constexpr short kCard = 1, kFirstYear = 2023;
short g_account = 0;
testing_support::TempHome* g_home = nullptr;
std::vector<std::string> g_args;
std::vector<char*> g_argv;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::vector<std::int32_t> Categories() {
  std::vector<std::int32_t> leaves;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 4; ++c)
        leaves.push_back(bench_card::AddCategory(
            "Top " + std::to_string(a) + ":Mid " + std::to_string(b) + ":Leaf " + std::to_string(c),
            a < 2 ? kCategoryIncome : kCategoryExpense));
  return leaves;
}

void Fill() {
  bench_card::HouseholdPlan plan;
  plan.transactions = kRecords;
  plan.firstYear = kFirstYear;
  plan.months = 13;
  plan.firstMonth = 12;
  plan.categories = Categories();
  g_account = bench_card::LoadHousehold(plan).current;
}

// The graphs window on the card for its first account, 13 months from
// December of the first year, grouped by categories.
void Setup() {
  if (g_home) return;
  g_home = &bench_card::Open("qdcharts", "QD [Graphs]");
  Fill();
  GraphsClassesRegister();
  g_args = {"qdcharts", "1", std::to_string(g_account), "1"};
  for (auto& arg : g_args) g_argv.push_back(arg.data());
  GuiSaveCmdLine(static_cast<int>(g_argv.size()), g_argv.data());
  pmtest::QueueDialogAction([](HWND d) {
    DLG_Accounts().Control(kAccMonth)->Select(11);
    GuiSpinSetValue(DLG_Accounts().Control(kAccYear), kFirstYear);
    GuiSpinSetValue(DLG_Accounts().Control(kAccMonths), 13);
    pmtest::Click(d, DID_OK);
  });
  // The budget window the budget mode opens after the first build is closed at once.
  pmtest::QueueDialogAction([](HWND d) { WinSendMsg(d, WM_CLOSE, 0, 0); });
  Frame1().Set(nullptr, kFrame1, "Frame1", Frame1Proc);
  Frame1().Load(GuiDesktopWindow());
  pmtest::WaitFor([] { return !Graphs().GraphThread; }, 600000);
  pmtest::ProcessEvents(0);
}

double BareWalk() { return BareWalkSeconds(kCard, g_account); }

double BuildRun() {
  const auto start = Clock::now();
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdRefresh), 0);
  pmtest::WaitFor([] { return !Graphs().GraphThread; }, 600000);
  return Since(start);
}

using bare_walk::Median;

void BM_BuildInCategories(benchmark::State& state) {
  Setup();
  bare_walk::Paired(state, "bare", BareWalk, BuildRun, kRecords);
  state.counters["lines"] = DetailLineCount(kListShown);
}

// A step and its way back timed apart; the counters per line of the shown list after both.
void ThereAndBack(benchmark::State& state, const std::function<void()>& there, const std::function<void()>& back,
                  const char* thereCounter, const char* backCounter) {
  Setup();
  std::vector<double> to, from;
  for (auto _ : state) {
    auto start = Clock::now();
    there();
    to.push_back(Since(start));
    start = Clock::now();
    back();
    from.push_back(Since(start));
    state.SetIterationTime(to.back() + from.back());
  }
  const double lines = DetailLineCount(kListShown);
  state.counters["lines"] = lines;
  state.counters[thereCounter] = Median(to) * 1e6 / std::max(lines, 1.0);
  state.counters[backCounter] = Median(from) * 1e6 / std::max(lines, 1.0);
}

// One month summarized (the other twelve months' lines parked), then every month back.
void BM_SummarizeMonthAndBack(benchmark::State& state) {
  ThereAndBack(state, [] { SummarizeSelect(6); }, [] { SummarizeSelect(-1); }, "month_us_per_line", "back_us_per_line");
}

void BM_MonthGraphRefresh(benchmark::State& state) {
  Setup();
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    MonthGraphRefresh();
    runs.push_back(Since(start));
    state.SetIterationTime(runs.back());
  }
  const double lines = DetailLineCount(kListShown);
  state.counters["lines"] = lines;
  state.counters["us_per_line"] = Median(runs) * 1e6 / std::max(lines, 1.0);
}

// The first top-level record (a top category of 16 leaves, a tenth of the lines).
GRAPHRECORD* TopRecord() {
  return reinterpret_cast<GRAPHRECORD*>(
      WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
}

void Select(GRAPHRECORD* r) {
  WinSendMsg(Graphs().hwndContainer, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(TRUE, CRA_SELECTED));
}

// One command twice on the top category: its state and back.
void TwiceOnTheTop(benchmark::State& state, USHORT command) {
  const auto run = [command] {
    Select(TopRecord());
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(command), 0);
  };
  ThereAndBack(state, run, run, "there_us_per_line", "back_us_per_line");
}

void BM_HideAndShowATopCategory(benchmark::State& state) { TwiceOnTheTop(state, kCmdHide); }
void BM_ZoomAndUnzoomATopCategory(benchmark::State& state) { TwiceOnTheTop(state, kCmdZoom); }


// CHARTS_BENCH_DUMP=path: instead of timing, one build of the account, then what it made
// written to path, for comparing two builds: every line of the shown list with its handle,
// in order; the item container's records as a tree (handle, kind, title, amount); each
// item's month amounts and counts; the series' sums and counts; the month graph's bars.
// In item order (each record, then the records under it), indented by its depth.
void Records(std::ofstream& out) {
  const HWND cnr = Graphs().hwndContainer;
  const auto query = [cnr](RECORDCORE* base, USHORT what, USHORT order) {
    auto* r = reinterpret_cast<RECORDCORE*>(
        WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(what, order)));
    return r == reinterpret_cast<RECORDCORE*>(-1) ? nullptr : r;
  };
  for (RECORDCORE* r = query(nullptr, CMA_FIRST, CMA_ITEMORDER); r; r = query(r, CMA_NEXT, CMA_ITEMORDER)) {
    std::size_t depth = 0;
    for (RECORDCORE* up = query(r, CMA_PARENT, 0); up; up = query(up, CMA_PARENT, 0)) ++depth;
    const auto* g = reinterpret_cast<const GRAPHRECORD*>(r);
    const std::string indent(depth * 2, ' ');
    out << indent << g->handle << " " << g->Kind << " " << g->Title << " = " << g->Amount << "\n";
    for (short series = 1; series <= 3; ++series)
      if (const GraphAmountsRecord* a = GraphAmountsOf(series, static_cast<std::int32_t>(g->handle))) {
        out << indent << "  series " << series << " " << a->item.str() << ":";
        for (std::size_t i = 0; i < a->amounts.size(); ++i) out << " " << a->amounts[i].ToString() << "/" << a->counts[i];
        out << "\n";
      }
  }
}

void DumpRun(const char* path) {
  Setup();
  BuildRun();
  std::ofstream out(path, std::ios::binary);
  for (const auto& [text, handle] : DetailListLines(kListShown)) out << handle << "\t" << text << "\n";
  Records(out);
  const GraphsState& g = Graphs();
  for (std::size_t s = 0; s < 2; ++s) {
    out << "actual " << s + 1 << ":";
    for (std::size_t i = 0; i < g.ActualAmounts[s].size(); ++i)
      out << " " << g.ActualAmounts[s][i].ToString() << "/" << g.ActualCounts[s][i];
    out << "\nbudget " << s + 1 << ":";
    for (const Scaled& a : g.BudgetAmounts[s]) out << " " << a.ToString();
    out << "\n";
  }
  out << "bars:";
  for (const GraphDataItem& bar : g.MonthGraphItems) out << " " << bar.value;
  out << "\n";
}

}  // namespace

BENCHMARK(BM_HideAndShowATopCategory)->UseManualTime()->Iterations(std::getenv("CHARTS_BENCH_RUNS") ? std::atoi(std::getenv("CHARTS_BENCH_RUNS")) : 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomAndUnzoomATopCategory)->UseManualTime()->Iterations(std::getenv("CHARTS_BENCH_RUNS") ? std::atoi(std::getenv("CHARTS_BENCH_RUNS")) : 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildInCategories)->UseManualTime()->Iterations(std::getenv("CHARTS_BENCH_RUNS") ? std::atoi(std::getenv("CHARTS_BENCH_RUNS")) : 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummarizeMonthAndBack)->UseManualTime()->Iterations(std::getenv("CHARTS_BENCH_RUNS") ? std::atoi(std::getenv("CHARTS_BENCH_RUNS")) : 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthGraphRefresh)->UseManualTime()->Iterations(std::getenv("CHARTS_BENCH_RUNS") ? std::atoi(std::getenv("CHARTS_BENCH_RUNS")) : 5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bare_walk::Main(argc, argv, "CHARTS_BENCH_DUMP", DumpRun); }
