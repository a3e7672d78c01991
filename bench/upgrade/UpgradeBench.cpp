// The release 3.10 reader on a card of 100,000 records in ten accounts of 10,000, dated over
// ten years (about three records a day). RecordEnumDateFwd310 walks every account in date
// order; RecordGet310 reads each record of one account with the record before it in date
// order. Counter: microseconds per record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/testing/TempHome.h"
#include "upgrade/release310/Reader310.h"

namespace {

// UPGRADE_BENCH_RECORDS sets a smaller card for a quick look.
const int kRecords = std::getenv("UPGRADE_BENCH_RECORDS") ? std::atoi(std::getenv("UPGRADE_BENCH_RECORDS")) : 100000;
constexpr int kAccounts = 10;
// Null until the first Setup has run; both benchmarks then read the one card it built.
testing_support::TempHome* g_home = nullptr;
std::vector<std::int32_t> g_firstAccount;  // the handles of account 1

// Cuts long text and pads short text with blanks, so the fields after it keep their offsets.
std::string Field(const std::string& v, std::size_t width) {
  std::string f = v.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// One 190-character record as release 3.10 laid it out.
std::string Record(long long handle, int account, int year, int month, int day) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
  // The widths add up to 190, the length given to OPENINDEXFILE. The account lands at offset 9 and
  // the date at 108, where the keys in Setup expect them, so a changed width moves every later key
  // segment.
  return Field(std::to_string(handle), 9) + Field(std::to_string(account), 3) + Field("1", 3) + Field("5", 3) +
         Field("0", 3) + Field("0", 3) + Field("0", 9) + Field("0", 9) + Field("Payee " + std::to_string(handle), 32) +
         Field("memo", 25) + "100" + Field("0", 3) + Field("0", 3) + date + Field("0", 10) + Field("-12.50", 32) +
         Field("0", 32);
}

void Setup() {
  if (g_home) return;
  g_home = new testing_support::TempHome(true);
  const std::filesystem::path dir = g_home->file("old") / "folio.1";
  std::filesystem::create_directories(dir);
  AInfo info{};
  info.sKeys = 3;
  info.key[0] = {0, 1, isamhigh::kDuplicatesFlag, {{3, 9}}};
  info.key[1] = {0, 2, isamhigh::kDuplicatesFlag, {{3, 9}, {9, 24}}};
  // Segments are length, then offset: account, year, month and day, which puts the records of an
  // account in date order.
  info.key[2] = {0, 4, isamhigh::kDuplicatesFlag, {{3, 9}, {4, 108}, {2, 112}, {2, 114}}};
  const std::int16_t f = OPENINDEXFILE("recdata", dir.c_str(), 190, 0, 9, &info);
  if (f < 1) std::abort();
  std::mt19937 random(310);
  for (int i = 1; i <= kRecords; ++i) {
    // Accounts take turns: records 1, 11 and 21 go to account 1, so its records lie spread among
    // the others.
    const int account = 1 + (i - 1) % kAccounts;
    const int day = static_cast<int>(random() % 3650);
    // Day 400 gives 1991, month 1 + 35 / 31 = 2 and day 1 + 400 % 28 = 9. The day stays within 1
    // to 28, so it is valid in every month.
    const std::string r = Record(i, account, 1990 + day / 365, 1 + day % 365 / 31 % 12, 1 + day % 28);
    if (WRITEINDEXRECORD(f, r.data()) != 0) std::abort();
    if (account == 1) g_firstAccount.push_back(i);
  }
  CLOSEINDEXFILE(f);
  SetSource(String(g_home->file("old").string()));
}

void BM_RecordEnumDateFwd310(benchmark::State& state) {
  Setup();
  short file = 0;
  AInfo info{};
  std::int64_t records = 0;
  for (auto _ : state) {
    for (short account = 1; account <= kAccounts; ++account) {
      _RECORD310 r;
      r.hAccount = account;
      short started = 0;
      for (;;) {
        // r is reused, so the date left by the previous call must not be passed in to the next.
        r.sYear = r.sMonth = r.sDay = 0;
        if (RecordEnumDateFwd310(1, &r, &started, &file, &info) != 0) break;
        ++records;
      }
    }
  }
  CloseFile310(1, &file, &info);
  // Inverting millions of records per second gives microseconds per record: 300,000 records in 1.5
  // s is 0.2, shown as 5.
  state.counters["us_per_record"] =
      benchmark::Counter(static_cast<double>(records) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordEnumDateFwd310)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordGet310WithPrevious(benchmark::State& state) {
  Setup();
  short file = 0;
  AInfo info{};
  std::int64_t records = 0;
  for (auto _ : state) {
    // Handles ascend while dates are random, so successive reads jump about in date order.
    for (const std::int32_t h : g_firstAccount) {
      _RECORD310 r;
      r.hAccount = 1;
      r.lhRec = h;
      if (RecordGet310(1, &r, 1, &file, &info) != 0) std::abort();
      benchmark::DoNotOptimize(r.lhPrev);
      ++records;
    }
  }
  CloseFile310(1, &file, &info);
  state.counters["us_per_record"] =
      benchmark::Counter(static_cast<double>(records) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordGet310WithPrevious)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
