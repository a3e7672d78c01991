// Replace over a long result list: the memo of 33,000 listed records of one account
// (SEARCH_REPLACE_RECORDS sets another count, SEARCH_REPLACE_ROUNDS the runs) replaced as the window's Replace command
// writes it, beside the bare RecordsListFwd walk of the same account and a bare rewrite of
// the same records through the store's batch, in the same run.
// Counters: microseconds per record, and the ratios of the medians of the runs' paired times
// to the walk ("ratio") and to the batch rewrite ("batch_ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "bench/BareWalk.h"
#include "bench/CardLoad.h"
#include "bench/search/FindWindow.h"
#include "platform/pm/pmtest.h"
#include "search/Search.h"
#include "store/AccountSet.h"
#include "store/RecordBatch.h"
#include "store/RecordReadAlone.h"

namespace {

const int kRecords = std::getenv("SEARCH_REPLACE_RECORDS") ? std::atoi(std::getenv("SEARCH_REPLACE_RECORDS")) : 33000;
// SEARCH_REPLACE_ROUNDS: fewer paired runs, for a slow "before" build.
const int kRounds = std::getenv("SEARCH_REPLACE_ROUNDS") ? std::atoi(std::getenv("SEARCH_REPLACE_ROUNDS")) : 5;
constexpr short kYear = 2025, kCard = 1;
short g_account = 0;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void Setup() {
  if (g_account != 0) return;
  bench_card::Open("qdsearch", "Find", false);
  g_account = bench_card::AddAccount("Current");
  bench_card::Records plan(g_account, kRecords, kYear);
  plan.write = bench_card::Records::Write::Batch;
  plan.dress = [](int i, _REC& r) {
    r.bCleared = i % 3 == 0;
    RecSetText(r.szAmount, "-1000");
    RecSetText(r.szPayee, "Rent");
  };
  bench_card::Load(plan);
}

// The window with every record of the account listed by a payee search.
void ListEveryRecord() {
  FindWindowLoad(g_account);
  FindWindowType(kYear, kYear, kFieldPayee, "Rent");
  DLG_ReplM_SearchClick();
  pmtest::WaitFor([] { return !Search().ThreadFind && !Search().bReloadPending; }, 600000);
  DLG_Repl()[kField].Select(kFieldMemo);
  WinSendMsg(DLG_Repl().Handle(), WM_CONTROL, MPFROM2SHORT(kField, CBN_LBSELECT), 0);
}

// The window's Replace of the memo with text; seconds.
double ReplaceRun(const std::string& text) {
  DLG_Repl()[kReplace].SetText(String(text));
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  const auto start = Clock::now();
  WinSendMsg(DLG_Repl().Handle(), WM_COMMAND, kCmdReplace, 0);
  const double s = Since(start);
  pmtest::DropQueuedAnswers();
  return s;
}

// The same records read by handle and rewritten with the memo through the store's batch, a
// run at a time, with nothing of the window; seconds.
double BatchRewrite(const std::string& text) {
  _WINDOW& list = DLG_Repl()[kResults];
  AccountSet set(kCard, g_account);
  const auto start = Clock::now();
  RecordBatch batch(set.file(), set.info(), set.profile(), kCard, g_account);
  std::vector<_REC> run;
  const auto flush = [&] {
    batch.Rewrite(std::span<_REC>(run));
    run.clear();
  };
  for (LONG i = 0, n = list.ItemCount(); i < n; ++i) {
    _REC r;
    r.lhRec = static_cast<std::int32_t>(list.GetItemHandle(i));
    r.hAccount = g_account;
    if (RecordReadAlone(set.file(), kCard, &r) != 0) continue;
    RecSetText(r.szMemo, String(text));
    run.push_back(r);
    if (run.size() == static_cast<std::size_t>(RecordBatch::kRunLength)) flush();
  }
  flush();
  batch.EndRun();
  return Since(start);
}

void BM_ReplaceLongList(benchmark::State& state) {
  Setup();
  ListEveryRecord();
  std::vector<double> run, bare, batch, ratios, batchRatios;
  int round = 0;
  for (auto _ : state) {
    ++round;
    const double b = BareWalkSeconds(kCard, g_account);
    const double w = BatchRewrite("Batch " + std::to_string(round));
    const double m = ReplaceRun("Paid " + std::to_string(round));
    bare.push_back(b);
    batch.push_back(w);
    run.push_back(m);
    ratios.push_back(m / b);
    batchRatios.push_back(m / w);
    state.SetIterationTime(m);
  }
  state.counters["lines"] = static_cast<double>(DLG_Repl()[kResults].ItemCount());
  state.counters["us_per_record"] = bare_walk::Median(run) * 1e6 / kRecords;
  state.counters["bare_us_per_record"] = bare_walk::Median(bare) * 1e6 / kRecords;
  state.counters["batch_us_per_record"] = bare_walk::Median(batch) * 1e6 / kRecords;
  state.counters["ratio"] = bare_walk::Median(ratios);
  state.counters["batch_ratio"] = bare_walk::Median(batchRatios);
  DLG_Repl().Unload();
}

BENCHMARK(BM_ReplaceLongList)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
