// A year of 10,000 cleared records, 1,000 of them with two split lines: Create (the whole
// year into its archive) and Restore (all of it back), each beside RecordWrite of the same
// records into an empty account in the same run. Counter: microseconds per record written
// or moved (top records and split lines alike). And the archive viewer's fill: an archive of
// 10,000 blocks, each with a code, a category and a class of the card (100 of each), listed
// unfiltered into the viewer's list, which is never shown, so nothing is drawn. Counter:
// microseconds per block (reading, name look-ups, formatting, the list's item).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "bench/CardLoad.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/Window.h"
#include "platform/testing/TempHome.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/Archiving.h"
#include "yearfiles/Viewer.h"
#include "yearfiles/YearFiles.h"

namespace {

// YEARFILES_BENCH_RECORDS sets a smaller year for a quick look (a tenth of them with splits).
const int kRecords = std::getenv("YEARFILES_BENCH_RECORDS") ? std::atoi(std::getenv("YEARFILES_BENCH_RECORDS")) : 10000;
const int kWithSplits = kRecords / 10;
constexpr short kYear = 2024;
const int kAllLines = kRecords + 2 * kWithSplits;
testing_support::TempHome* g_home = nullptr;

void Setup() {
  if (g_home) return;
  g_home = &bench_card::Open("qdyearfiles", "Account");
}

short NewAccount() {
  static int n = 0;
  return bench_card::AddAccount("Account " + std::to_string(++n));
}

// Writes the year into the account; seconds taken.
double FillYear(short account) {
  bench_card::Records plan(account, kRecords, kYear);
  plan.dress = [](int i, _REC& r) {
    r.bCleared = 1;
    const bool split = i % (kRecords / kWithSplits) == 0;
    r.bSplit = split ? 1 : 0;
    RecSetText(r.szAmount, split ? "3000" : "1250");
    RecSetText(r.szPayee, "Payee " + std::to_string(i));
  };
  plan.lines = [](int, const _REC&) {
    std::vector<_REC> parts(2);
    RecSetText(parts[0].szAmount, "1000");
    RecSetText(parts[1].szAmount, "2000");
    return parts;
  };
  return bench_card::Load(plan);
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

constexpr int kNames = 100;

// The account of the viewer's archive, with the card's names its blocks carry.
struct NamedBlocks {
  short account = 0;
  std::vector<std::int32_t> codes, cats, classes;
};

NamedBlocks CardNames() {
  NamedBlocks n;
  n.account = NewAccount();
  for (int i = 0; i < kNames; ++i) {
    n.codes.push_back(bench_card::AddCode("Code " + std::to_string(i)));
    n.classes.push_back(bench_card::AddClass("Class " + std::to_string(i)));
    n.cats.push_back(bench_card::AddCategory("Household:Part " + std::to_string(i)));
  }
  return n;
}

void ArchiveWrite(const NamedBlocks& n) {
  std::string bytes;
  for (int i = 0; i < kRecords; ++i) {
    ArchiveBlock b;
    b.hAccount = n.account;
    const auto k = static_cast<std::size_t>(i % kNames);
    b.hCode = n.codes[k];
    b.hCat = n.cats[k];
    b.hClass = n.classes[k];
    b.szPayee = String("Payee " + std::to_string(i));
    b.szMemo = String("Memo");
    b.szAmount = String(i % 3 ? "-1250" : "4000");
    b.sClearedTax = '1';
    b.sYear = kYear;
    b.sMonth = static_cast<short>(1 + i * 12 / kRecords);
    b.sDay = static_cast<short>(1 + i % 28);
    std::array<std::byte, ArchiveBlock::kSize> block{};
    b.encode(block);
    bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
  }
  testing_support::WriteFileBytes(FileSystemPath(ArchivePath(1, n.account, kYear)), bytes);
}

void BM_ViewerFill(benchmark::State& state) {
  Setup();
  const NamedBlocks n = CardNames();
  ArchiveWrite(n);
  YearFiles() = YearFilesData{};
  YearFiles().card = 1;
  YearFiles().account = n.account;
  YearFiles().year = kYear;
  ViewerRegister();
  ViewerWindow().Set(nullptr, kViewerTemplate, "Frame", ArchiveViewerProc);
  ViewerWindow().Load();
  for (auto _ : state) ArchiveListFill(0);
  ViewerWindow().Unload();
  state.counters["us_per_block"] = benchmark::Counter(
      kRecords * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RecordWriteIntoEmptyAccount)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateThenRestore)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerFill)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
