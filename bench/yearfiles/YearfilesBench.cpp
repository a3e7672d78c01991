// A year of 10,000 cleared records, 1,000 of them with two split lines: Create (the whole
// year into its archive) and Restore (all of it back), each beside RecordWrite of the same
// records into an empty account in the same run. Counter: microseconds per record written
// or moved (top records and split lines alike).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"
#include "yearfiles/Archiving.h"

namespace {

// YEARFILES_BENCH_RECORDS sets a smaller year for a quick look (a tenth of them with splits).
const int kRecords = std::getenv("YEARFILES_BENCH_RECORDS") ? std::atoi(std::getenv("YEARFILES_BENCH_RECORDS")) : 10000;
const int kWithSplits = kRecords / 10;
constexpr short kYear = 2024;
const int kAllLines = kRecords + 2 * kWithSplits;
testing_support::TempHome* g_home = nullptr;

void Setup() {
  if (g_home) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_home = new testing_support::TempHome(true);
  std::filesystem::create_directory(g_home->file("folio.0"));
  std::filesystem::create_directory(g_home->file("folio.1"));
  GuiInitApp("qdyearfiles", "Account");
  GuiInitWindows();
  pmtest::EnableTestMode();
  _FOLDER folder;
  folder.szFolder = "Bench";
  ProfileCache fc = 0;
  FolderWrite(&fc, &folder);
  if (fc) PrfClose(static_cast<HINI>(fc));
}

short NewAccount() {
  static int n = 0;
  ProfileCache cache = 0;
  _ACCOUNT a;
  a.szAccount = "Account " + std::to_string(++n);
  AccountWrite(&cache, 1, &a);
  if (cache) PrfClose(static_cast<HINI>(cache));
  return a.hAccount;
}

// Writes the year into the account; seconds taken.
double FillYear(short account) {
  short file = 0;
  AInfo info{};
  ProfileCache cache = 0;
  RecordOpenFile(&file, &info, &cache, 1, account);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRecords; ++i) {
    _REC r;
    r.hAccount = account;
    r.sYear = kYear;
    r.sMonth = static_cast<short>(1 + i * 12 / kRecords);
    r.sDay = static_cast<short>(1 + i % 28);
    r.bCleared = 1;
    const bool split = i % (kRecords / kWithSplits) == 0;
    r.bSplit = split ? 1 : 0;
    RecSetText(r.szAmount, split ? "3000" : "1250");
    RecSetText(r.szPayee, "Payee " + std::to_string(i));
    RecordWrite(file, &info, cache, 1, &r, 0);
    if (!split) continue;
    for (const char* part : {"1000", "2000"}) {
      _REC s;
      s.hAccount = account;
      s.sYear = r.sYear;
      s.sMonth = r.sMonth;
      s.sDay = r.sDay;
      s.lhParent = r.lhRec;
      RecSetText(s.szAmount, part);
      RecordWrite(file, &info, cache, 1, &s, 0);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  CLOSEINDEXFILE(file);
  if (cache) PrfClose(static_cast<HINI>(cache));
  return seconds;
}

void BM_RecordWriteIntoEmptyAccount(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    const short account = NewAccount();
    state.SetIterationTime(FillYear(account));
  }
  state.counters["us_per_record"] = benchmark::Counter(
      kAllLines * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CreateThenRestore(benchmark::State& state) {
  Setup();
  const bool restore = state.range(0) == 1;
  for (auto _ : state) {
    const short account = NewAccount();
    FillYear(account);
    const ArchiveTarget t{1, account, kYear};
    auto start = std::chrono::steady_clock::now();
    ArchiveCreate(t, kWholeYearItem, [](const String&) {});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (restore) {
      start = std::chrono::steady_clock::now();
      ArchiveRestore(t, [](const String&) {});
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetIterationTime(seconds);
  }
  state.SetLabel(restore ? "Restore" : "Create");
  state.counters["us_per_record"] = benchmark::Counter(
      kAllLines * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RecordWriteIntoEmptyAccount)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateThenRestore)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
