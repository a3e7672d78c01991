// A 100,000-record account (10,000 a year over ten years; every tenth record with a code, a
// category and a class): the find program's payee search and all-fields search over the
// whole range, each beside the bare RecordsListFwd walk of the same account in the same run.
// Values found in about one record of a hundred and in one of ten; amount ranges that hold
// none of the records and every other one.
// Counters: microseconds per record walked, and the ratio to the bare walk (the median of
// the runs' paired ratios). The whole worker in its window: time to the first lines in the
// list and to the end of the search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/BareWalk.h"
#include "bench/CardLoad.h"
#include "bench/search/FindWindow.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "search/ResultLines.h"
#include "search/Search.h"
#include "search/SearchCore.h"
#include "search/StoreSource.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/RecordLists.h"

namespace {

// SEARCH_BENCH_RECORDS sets a smaller account for a quick look.
const int kRecords = std::getenv("SEARCH_BENCH_RECORDS") ? std::atoi(std::getenv("SEARCH_BENCH_RECORDS")) : 100000;
constexpr short kFirstYear = 2017, kYears = 10, kCard = 1;
short g_account = 0;
testing_support::TempHome* g_home = nullptr;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void Fill() {
  const std::int32_t code = bench_card::AddCode("Rent"), cls = bench_card::AddClass("Home"),
                     cat = bench_card::AddCategory("Home:Repairs", kCategoryExpense);
  g_account = bench_card::AddAccount("Current");
  bench_card::Records plan(g_account, kRecords, kFirstYear, kYears * 12);
  plan.dress = [&](int i, _REC& r) {
    r.bCleared = i % 3 == 0;
    if (i % 10 == 0) {
      r.hCode = code;
      r.hCat = cat;
      r.hClass = cls;
    }
    RecSetText(r.szAmount, i % 2 ? "-1250" : "30000");
    RecSetText(r.szPayee, "Payee " + std::to_string(i % 1000));
    RecSetText(r.szMemo, "memo " + std::to_string(i % 7));
  };
  bench_card::Load(plan);
}

void Setup() {
  if (g_home) return;
  g_home = &bench_card::Open("qdsearch", "Find", false);
  Fill();
}

// The bare walk: every record of the account by date, nothing else. Seconds.
double BareWalk() { return BareWalkSeconds(kCard, g_account); }

SearchOptions Options(short field, const char* value) {
  SearchOptions o;
  o.field = field;
  o.value = PreparedValue(String(value), 0);
  o.first = GuiDateTime(kFirstYear, 1, 1);
  o.last = GuiDateTime(kFirstYear + kYears - 1, 12, 31);
  o.firstYear = kFirstYear;
  o.firstMonth = 1;
  return o;
}

// The search as the worker runs it, with the result lines built for its hits. Seconds.
double SearchRun(const SearchOptions& o, long* hits) {
  AccountSet set(kCard, g_account);
  const auto start = Clock::now();
  StoreSource source(set, o.firstYear, o.firstMonth);
  ResultTotals totals;
  std::vector<String> lines;
  SearchWalk(o, source, [] { return false; }, [&](const _REC& rec) {
    totals.AddRecord(rec);
    lines.push_back(ResultLineText(ResultItems(kCard, rec, set.profile(), source), ResultStateCode(rec)));
  });
  *hits = static_cast<long>(lines.size());
  return Since(start);
}

using bare_walk::Median;

// Runs the search and the bare walk in turn; the figures are medians of the runs.
void Compare(benchmark::State& state, const SearchOptions& o) {
  Setup();
  long hits = 0;
  bare_walk::Paired(state, "bare", BareWalk, [&] { return SearchRun(o, &hits); }, kRecords);
  state.counters["hits"] = static_cast<double>(hits);
}
void Compare(benchmark::State& state, short field, const char* value) { Compare(state, Options(field, value)); }

// An amount range: the comparison and the amount as the worker reads them for field 2.
void CompareAmount(benchmark::State& state, const char* comparison, const char* amount) {
  SearchOptions o = Options(kFieldAmount, amount);
  o.comparison = String(comparison);
  o.amount = DollarToScaled(String(amount));
  Compare(state, o);
}

// A value found in about one record of a hundred, and one found in about one of ten.
void BM_PayeeSearch(benchmark::State& state) { Compare(state, kFieldPayee, "payee 77"); }
void BM_AllFieldsSearch(benchmark::State& state) { Compare(state, kFieldAll, "payee 77"); }
void BM_PayeeSearchManyHits(benchmark::State& state) { Compare(state, kFieldPayee, "payee 7"); }
void BM_AllFieldsSearchManyHits(benchmark::State& state) { Compare(state, kFieldAll, "repairs"); }
// Amounts above 1,000.00: none of the account's (the test alone); equal to 300.00: every other.
void BM_AmountRangeSearch(benchmark::State& state) { CompareAmount(state, ">", "1000.00"); }
void BM_AmountRangeSearchManyHits(benchmark::State& state) { CompareAmount(state, "=", "300.00"); }

// The whole worker in its window: the Search command to the first lines in the list, and to
// the end of the search (the window has taken every line).
void BM_WorkerInWindow(benchmark::State& state) {
  Setup();
  FindWindowLoad(g_account);
  FindWindowType(kFirstYear, kFirstYear + kYears - 1, kFieldPayee, "payee 7");
  std::vector<double> first, whole;
  long lines = 0;
  for (auto _ : state) {
    DLG_ReplM_ClearClick();
    const auto start = Clock::now();
    DLG_ReplM_SearchClick();
    pmtest::WaitFor([] { return DLG_Repl()[kResults].ItemCount() > 0; }, 600000);
    first.push_back(Since(start));
    pmtest::WaitFor([] { return !Search().ThreadFind; }, 600000);
    whole.push_back(Since(start));
    lines = DLG_Repl()[kResults].ItemCount();
    state.SetIterationTime(whole.back());
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["first_lines_ms"] = Median(first) * 1e3;
  state.counters["us_per_record"] = Median(whole) * 1e6 / kRecords;
  DLG_Repl().Unload();
}

BENCHMARK(BM_PayeeSearch)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFieldsSearch)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayeeSearchManyHits)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFieldsSearchManyHits)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmountRangeSearch)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmountRangeSearchManyHits)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerInWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
