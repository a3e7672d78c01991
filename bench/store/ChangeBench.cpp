// What the notes of a change of many records cost, each beside the same work without them
// in the same run, on 10,000 records:
//   - an import through RecordBatch with and without ChangeAdded (the handles of every run
//     noted before the run);
//   - the removal of every record by one ChangePlan (the plan noted, then recounted) and by
//     RecordDelete one by one (followed by the AccountSum the caller owes).
// Each pair runs in turn, several times, into fresh accounts; the last lines print the medians
// and their ratios (the notes may cost no more than a tenth).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/CardLoad.h"
#include "platform/testing/TempHome.h"
#include "store/Balances.h"
#include "store/ChangePlan.h"
#include "store/RecordBatch.h"
#include "store/RecordDelete.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

namespace {

const int kRecords = std::getenv("CHANGE_BENCH_RECORDS") ? std::atoi(std::getenv("CHANGE_BENCH_RECORDS")) : 10000;
constexpr int kRuns = 5;
testing_support::TempHome* g_home = nullptr;
std::map<std::string, std::vector<double>> g_times;

void Setup() {
  if (g_home) return;
  g_home = &bench_card::OpenStore();
}

short NewAccount() {
  static int n = 0;
  return bench_card::AddAccount("Account " + std::to_string(++n));
}

struct Set {
  short file = 0;
  AInfo info{};
  ProfileCache cache = 0;
  explicit Set(short account) { RecordOpenFile(&file, &info, &cache, 1, account); }
  ~Set() {
    if (file > 0) CLOSEINDEXFILE(file);
    if (cache != 0) PrfClose(static_cast<HINI>(cache));
  }
};

_REC Line(short account, int i) {
  _REC r;
  r.hAccount = account;
  r.sYear = 2024;
  r.sMonth = static_cast<short>(1 + i * 12 / kRecords);
  r.sDay = static_cast<short>(1 + i % 28);
  r.bCleared = i % 3 == 0 ? 0 : 1;
  RecSetText(r.szAmount, std::to_string(100 + i % 900).c_str());
  RecSetText(r.szPayee, ("Payee " + std::to_string(i)).c_str());
  return r;
}

// The import as the importer makes it: the batch, then one sum; seconds.
double Import(short account, bool noted) {
  Set set(account);
  const auto start = std::chrono::steady_clock::now();
  std::optional<ChangeAdded> added;
  if (noted) added.emplace(1, "QIF import");
  {
    RecordBatch batch(set.file, &set.info, set.cache, 1, account);
    batch.Expect(2024, 1, 1);
    for (int i = 0; i < kRecords; ++i) {
      _REC r = Line(account, i);
      batch.Write(&r, 1);
    }
  }
  _REC from = Line(account, 0);
  from.sMonth = 1, from.sDay = 1;
  AccountSum(set.file, &set.info, set.cache, 1, &from);
  if (added) added->Done();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::int32_t> Handles(short account) {
  Set set(account);
  std::vector<std::int32_t> h;
  _REC r;
  r.hAccount = account;
  r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
  short started = 0;
  while (RecordsListFwd(set.file, &set.info, 1, &r, &started) == 0) h.push_back(r.lhRec);
  return h;
}

// Every record of the account removed; seconds.
double RemoveAll(short account, bool plan) {
  const std::vector<std::int32_t> handles = Handles(account);
  Set set(account);
  const auto start = std::chrono::steady_clock::now();
  if (plan) {
    ChangePlan p(1, {account}, "Remove");
    p.UseSet(account, set.file, &set.info);
    for (std::int32_t h : handles) p.RemoveRecord(account, h);
    p.Run();
  } else {
    for (std::int32_t h : handles) {
      _REC r;
      r.hAccount = account;
      r.lhRec = h;
      RecordDelete(set.file, &set.info, set.cache, 1, &r, kDeleteRemove);
    }
    _REC from = Line(account, 0);
    from.sMonth = 1, from.sDay = 1;
    AccountSum(set.file, &set.info, set.cache, 1, &from);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportPairs(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    double total = 0;
    for (int run = 0; run < kRuns; ++run)
      for (bool noted : {false, true}) {
        const double s = Import(NewAccount(), noted);
        g_times[noted ? "import with ChangeAdded" : "import bare"].push_back(s);
        total += s;
      }
    state.SetIterationTime(total);
  }
}

void BM_RemovalPairs(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    double total = 0;
    for (int run = 0; run < kRuns; ++run)
      for (bool plan : {false, true}) {
        const short account = NewAccount();
        Import(account, false);
        const double s = RemoveAll(account, plan);
        g_times[plan ? "removal by ChangePlan" : "removal by RecordDelete"].push_back(s);
        total += s;
      }
    state.SetIterationTime(total);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

BENCHMARK(BM_ImportPairs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovalPairs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [what, times] : g_times) std::printf("%-28s median %8.1f ms\n", what.c_str(), Median(times) * 1000);
  const auto ratio = [](const char* a, const char* b) {
    const double x = Median(g_times[a]), y = Median(g_times[b]);
    return y > 0 ? x / y : 0.0;
  };
  std::printf("import with notes / bare:        %.3f\n", ratio("import with ChangeAdded", "import bare"));
  std::printf("removal plan / RecordDelete:     %.3f\n", ratio("removal by ChangePlan", "removal by RecordDelete"));
  benchmark::Shutdown();
  return 0;
}
