// The accounts book's loader over an account of 100,000 records, 10,000 in each of ten years:
// a year page and the whole account loaded into the ledger (lines built and in their page's
// list, drawing off, the window never shown), each beside SQLite's walk of the same records,
// newest first, decoded, in the same run. Counters: microseconds per record and, for the
// year page, the bytes of memory each loaded line takes (the line, its list item and handle:
// what is in use with the page loaded less what stays in use once it is emptied).
// A year page's time runs from the start of its load to the loader's end; emptying the page
// loaded before is not part of it. Each figure is the median of its runs; the last lines
// print the ratios to SQLite's walk.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/CardLoad.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"

namespace {

constexpr int kYears = 10, kPerYear = 10000, kFirstYear = 2016;
testing_support::TempHome* g_home = nullptr;
short g_account = 0;
sqlite3* g_db = nullptr;
std::vector<std::string> g_args;
std::vector<char*> g_argv;

// The median milliseconds of a run of each benchmark, for the ratios printed at the end: the
// machine is shared, and a median keeps one slow run from moving a figure.
struct Figures {
  double page = 0, sqliteYear = 0, storeYear = 0, whole = 0, sqliteWhole = 0, pairedRatio = 0;
} g_ms;
using Clock = std::chrono::steady_clock;
double Median(std::vector<double> runs) {
  if (runs.empty()) return 0;
  std::sort(runs.begin(), runs.end());
  const std::size_t n = runs.size();
  return n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
}
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Setup() {
  if (g_home) return;
  g_home = &bench_card::Open("qdledger", "Account");
  g_account = bench_card::AddAccount("Current");
  // The records go straight into the set (as the record store's own benchmark builds its
  // account): handles, keys and the per-year counts as the store keeps them.
  bench_card::Records plan(g_account, kYears * kPerYear, kFirstYear, kYears * 12);
  plan.write = bench_card::Records::Write::Raw;
  plan.dress = [](int n, _REC& r) {
    const int i = n % kPerYear;
    r.lCheq = i % 5 == 0 ? 100 + i : 0;
    RecSetText(r.szAmount, i % 3 ? "-1250" : "43000");
    RecSetText(r.szBalance, std::to_string(i * 7).c_str());
    RecSetText(r.szPayee, i % 2 ? "Grocer's market" : "Electricity");
    RecSetText(r.szMemo, "monthly");
  };
  bench_card::Load(plan);
  g_db = bench_card::SqliteCopy("bench.sqlite", g_account);

  BookStateReset();
  BookClassesRegister();
  g_args = {"qdledger", "0", "1", std::to_string(g_account)};
  for (auto& s : g_args) g_argv.push_back(s.data());
  GuiSaveCmdLine(static_cast<int>(g_argv.size()), g_argv.data());
  bFolderAccess = 1;
  Frame.Set(nullptr, kFrameId, "Frame", FrameProc, 0);
  Frame.Load(GuiDesktopWindow());
  bFolderAccess = 1;
}

// Loads the page of a year (emptied first) and waits for the loader's end. Turning to an
// empty page starts its load, as the user's turn does; the page on top is loaded directly.
// The window thread waits for its events as the book's does, asleep between them: a wait
// that keeps asking spends a processor the loader's threads would be given (the system then
// puts a thread it wakes behind it for a time slice: 3 to 4 ms lost in most loads).
void LoadYear(short year) {
  for (const PageOnShow& p : LedgerPages())
    if (p.page->sYear == year) {
      LedgerListEmpty(ListOf(p.page));
      PageOnShow on;
      if (LedgerPageOnShow(&on) && on.id == p.id) LedgerLoadStart(on, "..");
      else WinSendMsg(hwndNotebook, BKM_TURNTOPAGE, p.id, 0);
      while (!ThreadRecsLoad.IsNull() || bLoadRequested)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      return;
    }
}

std::size_t SqliteWalk(int year) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g_db, year ? "SELECT rec FROM tx WHERE y = ? ORDER BY y DESC, m DESC, d DESC, h DESC"
                                : "SELECT rec FROM tx ORDER BY y DESC, m DESC, d DESC, h DESC", -1, &st, nullptr);
  if (year) sqlite3_bind_int(st, 1, year);
  std::size_t n = 0;
  _REC r;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* b = static_cast<const char*>(sqlite3_column_blob(st, 0));
    TransRecord::decode(std::span<const char, TransRecord::kSize>(b, TransRecord::kSize), r);
    benchmark::DoNotOptimize(r);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

void BM_LedgerYearPage(benchmark::State& state) {
  Setup();
  const short year = kFirstYear + kYears - 1;
  double bytes = 0;
  std::vector<double> runs;
  for (auto _ : state) {
    state.PauseTiming();
    for (const PageOnShow& p : LedgerPages())
      if (p.page->sYear == year) LedgerListEmpty(ListOf(p.page));
    pmtest::ProcessEvents(0);
    state.ResumeTiming();
    const auto start = Clock::now();
    LoadYear(year);
    runs.push_back(Ms(Clock::now() - start));
    state.PauseTiming();
    // What the page's lines hold: the memory in use with the page loaded, less what stays in
    // use once it is emptied (the record files' caches kept for the next load among it).
    const std::size_t loaded = mallinfo2().uordblks;
    for (const PageOnShow& p : LedgerPages())
      if (p.page->sYear == year) LedgerListEmpty(ListOf(p.page));
    pmtest::ProcessEvents(0);
    const std::size_t emptied = mallinfo2().uordblks;
    bytes = (static_cast<double>(loaded) - static_cast<double>(emptied)) / kPerYear;
    state.ResumeTiming();
  }
  g_ms.page = Median(runs);
  state.counters["median_ms"] = g_ms.page;
  PageOnShow p;
  LedgerPageOnShow(&p);
  state.counters["lines"] = static_cast<double>(WinSendMsg(ListOf(p.page), LM_QUERYITEMCOUNT, 0, 0));
  state.counters["us_per_record"] = benchmark::Counter(kPerYear * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert) ;
  state.counters["bytes_per_line"] = bytes;
  state.counters["line_struct_bytes"] = sizeof(_LEDGERLINE);
}
void BM_SqliteYearWalk(benchmark::State& state) {
  Setup();
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(SqliteWalk(kFirstYear + kYears - 1));
    runs.push_back(Ms(Clock::now() - start));
  }
  g_ms.sqliteYear = Median(runs);
  state.counters["median_ms"] = g_ms.sqliteYear;
  state.counters["us_per_record"] = benchmark::Counter(kPerYear * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The year page and SQLite's walk in turn, each page load between two walks: the machine's
// speed drifts over the seconds the figures above take one after the other, not between a
// walk and the load beside it. The median of each load's ratio to its two walks.
void BM_YearPageBesideSqlite(benchmark::State& state) {
  Setup();
  const short year = kFirstYear + kYears - 1;
  std::vector<double> ratios;
  for (auto _ : state) {
    for (const PageOnShow& p : LedgerPages())
      if (p.page->sYear == year) LedgerListEmpty(ListOf(p.page));
    pmtest::ProcessEvents(0);
    auto start = Clock::now();
    benchmark::DoNotOptimize(SqliteWalk(year));
    const double before = Ms(Clock::now() - start);
    start = Clock::now();
    LoadYear(year);
    const double page = Ms(Clock::now() - start);
    start = Clock::now();
    benchmark::DoNotOptimize(SqliteWalk(year));
    const double after = Ms(Clock::now() - start);
    ratios.push_back(page / ((before + after) / 2));
  }
  g_ms.pairedRatio = Median(ratios);
  state.counters["median_ratio"] = g_ms.pairedRatio;
}
// The record store's own walk of the year, newest first: the part of the load that reading takes.
void BM_StoreYearWalk(benchmark::State& state) {
  Setup();
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    RecordOpenFile(&file, &info, &cache, 1, g_account);
    _REC r;
    r.hAccount = g_account;
    r.sYear = kFirstYear + kYears - 1;
    short started = 0;
    int n = 0;
    while (RecordsListBck(file, &info, 1, &r, &started) == 0 && r.sYear == kFirstYear + kYears - 1) ++n;
    benchmark::DoNotOptimize(n);
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(cache));
    runs.push_back(Ms(Clock::now() - start));
  }
  g_ms.storeYear = Median(runs);
  state.counters["median_ms"] = g_ms.storeYear;
  state.counters["us_per_record"] = benchmark::Counter(kPerYear * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LedgerWholeAccount(benchmark::State& state) {
  Setup();
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int y = 0; y < kYears; ++y) LoadYear(static_cast<short>(kFirstYear + y));
    runs.push_back(Ms(Clock::now() - start));
  }
  g_ms.whole = Median(runs);
  state.counters["median_ms"] = g_ms.whole;
  state.counters["us_per_record"] = benchmark::Counter(static_cast<double>(kPerYear) * kYears * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_SqliteWholeWalk(benchmark::State& state) {
  Setup();
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(SqliteWalk(0));
    runs.push_back(Ms(Clock::now() - start));
  }
  g_ms.sqliteWhole = Median(runs);
  state.counters["median_ms"] = g_ms.sqliteWhole;
  state.counters["us_per_record"] = benchmark::Counter(static_cast<double>(kPerYear) * kYears * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LedgerYearPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_SqliteYearWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_YearPageBesideSqlite)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_StoreYearWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LedgerWholeAccount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteWholeWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nyear page of %d records: %.1f ms (%.2f us a record); SQLite's walk %.1f ms, ratio %.2f;"
              " the record store's walk %.1f ms, ratio %.2f\n",
              kPerYear, g_ms.page, g_ms.page * 1000 / kPerYear, g_ms.sqliteYear, ratio(g_ms.page, g_ms.sqliteYear),
              g_ms.storeYear, ratio(g_ms.page, g_ms.storeYear));
  std::printf("year page and SQLite's walk in turn: ratio %.2f (median of each load against the walks beside it)\n",
              g_ms.pairedRatio);
  std::printf("whole account of %d records: %.1f ms (%.2f us a record); SQLite's walk %.1f ms, ratio %.2f\n",
              kPerYear * kYears, g_ms.whole, g_ms.whole * 1000 / (kPerYear * kYears), g_ms.sqliteWhole,
              ratio(g_ms.whole, g_ms.sqliteWhole));
  return 0;
}
