// A backup set in copy form of an installation of three cards with 100,000 records in all,
// and its restore, each beside std::filesystem::copy of the same files in the same run.
// Counters: milliseconds per megabyte of the run and of the plain copy, and their ratio
// over all rounds (goal: at most 1.5 both ways); the same for the plain copy followed by the
// flush to disk the runs make (syncfs: "synced"), and the ratio to the copy followed by an
// fsync of each file instead ("each"). Each round starts with the file system's
// pending writes flushed: the removal of the last round's copies is otherwise freed on disk
// at the next commit, and whichever side asks for one first pays for it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "archives/Runs.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/RecordBatch.h"
#include "store/RecordFile.h"

namespace {

namespace fs = std::filesystem;

// ARCHIVES_BENCH_RECORDS sets fewer records for a quick look.
const int kRecords = std::getenv("ARCHIVES_BENCH_RECORDS") ? std::atoi(std::getenv("ARCHIVES_BENCH_RECORDS")) : 100000;
constexpr int kCards = 3;
testing_support::TempHome* g_home = nullptr;

void FillAccount(short card, int records) {
  ProfileCache cache = 0;
  _ACCOUNT a;
  a.szAccount = "Current";
  AccountWrite(&cache, card, &a);
  short file = 0;
  AInfo info{};
  RecordOpenFile(&file, &info, &cache, card, a.hAccount);
  {
    RecordBatch batch(file, &info, cache, card, a.hAccount);
    for (int i = 0; i < records; ++i) {
      _REC r;
      r.hAccount = a.hAccount;
      r.sYear = static_cast<short>(2015 + i * 10 / records);
      r.sMonth = static_cast<short>(1 + i % 12);
      r.sDay = static_cast<short>(1 + i % 28);
      RecSetText(r.szAmount, "1250");
      RecSetText(r.szPayee, "Payee " + std::to_string(i % 500));
      batch.Write(&r, 0);
    }
  }
  CLOSEINDEXFILE(file);
  if (cache) PrfClose(static_cast<HINI>(cache));
}

void Setup() {
  if (g_home) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_home = new testing_support::TempHome(true);
  std::atexit([] { delete g_home; });  // the scratch installation goes with the run
  fs::create_directory(g_home->file("folio.0"));
  GuiInitApp("archives", "QD [Archives]");
  GuiInitWindows();
  pmtest::EnableTestMode();
  for (int c = 1; c <= kCards; ++c) {
    _FOLDER folder;
    folder.szFolder = "Card " + std::to_string(c);
    ProfileCache fc = 0;
    FolderWrite(&fc, &folder);
    if (fc) PrfClose(static_cast<HINI>(fc));
    FillAccount(folder.hFolder, kRecords / kCards);
  }
}

// The file system's pending writes and frees flushed to disk.
void Settle() {
  const int fd = ::open(g_home->root().c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a set holds, copied with std::filesystem::copy: the profiles and each data directory.
void PlainCopy(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::path& p : archives::ProfileFiles(from)) fs::copy(p, to / p.filename(), fs::copy_options::overwrite_existing);
  for (const fs::path& d : archives::DataDirectories(from))
    fs::copy(d, to / d.filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::uint64_t SetBytes() {
  std::uint64_t bytes = archives::BackupEstimate(g_home->install());
  for (const fs::path& p : archives::ProfileFiles(g_home->install())) bytes += fs::file_size(p);
  return bytes;
}

// The plain copy twice, each time from settled: alone, then followed by a flush to disk,
// once as the runs flush (syncfs) and once by an fsync of each file and folder.
struct Plain {
  double copy = 0, synced = 0, each = 0;
};
Plain PlainRounds(const fs::path& from, const fs::path& to) {
  Plain p;
  Settle();
  p.copy = Seconds([&] { PlainCopy(from, to); });
  p.synced = p.copy + Seconds([&] { archives::FlushTree(to); });
  Settle();
  const double again = Seconds([&] { PlainCopy(from, to); });
  p.each = again + Seconds([&] { archives::FlushEach(to); });
  return p;
}

void BM_BackupThenRestore(benchmark::State& state) {
  Setup();
  const bool restore = state.range(0) == 1;
  const archives::RunLog log{[](const std::string&) {}, [](std::int32_t, const std::string&) {}};
  const fs::path drive = g_home->root() / "drive", plain = g_home->root() / "plain";
  double run = 0;
  Plain sum;
  const auto add = [&](const Plain& p) {
    sum.copy += p.copy;
    sum.synced += p.synced;
    sum.each += p.each;
  };
  for (auto _ : state) {
    fs::remove_all(drive);
    fs::remove_all(plain);
    fs::create_directories(drive);
    Settle();
    archives::BackupPlan plan{g_home->install(), drive, false, "", GuiNow()};
    const double backup = Seconds([&] { archives::BackupRun(plan, log); });
    const Plain copied = PlainRounds(g_home->install(), plain);
    if (restore) {
      Settle();
      const double restored = Seconds([&] { archives::RestoreRun(archives::RestorePlan{g_home->install(), drive, 1, ""}, log); });
      add(PlainRounds(plain, g_home->install()));
      run += restored;
      state.SetIterationTime(restored);
      // The data as it stood before each restore is kept aside; the next round does not need it.
      for (const auto& e : fs::directory_iterator(g_home->install()))
        if (e.path().filename().string().rfind("before-restore-", 0) == 0) fs::remove_all(e.path());
    } else {
      run += backup;
      add(copied);
      state.SetIterationTime(backup);
    }
  }
  const double rounds = static_cast<double>(state.iterations());
  run /= rounds;
  const double mb = static_cast<double>(SetBytes()) / (1024.0 * 1024.0);
  state.SetLabel(restore ? "Restore" : "Backup");
  state.counters["MB"] = mb;
  state.counters["ms_per_MB"] = run * 1000 / mb;
  state.counters["copy_ms_per_MB"] = sum.copy / rounds * 1000 / mb;
  state.counters["ratio"] = run / (sum.copy / rounds);
  state.counters["synced_ms_per_MB"] = sum.synced / rounds * 1000 / mb;
  state.counters["ratio_synced"] = run / (sum.synced / rounds);
  state.counters["ratio_each"] = run / (sum.each / rounds);
}

BENCHMARK(BM_BackupThenRestore)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
