// The book's first open of a freshly loaded card: an account of 100,000 records (10,000 a
// year) written as an import writes them (a record batch, then the balances summed), then
// the book opened on it as the program opens it, in a process that has read nothing of the
// card yet. Timed: the open until the page on show is loaded, and until the book has settled
// (its first tick has handed the change journal over and every worker has ended); memory:
// the process's resident size before and after, and its peak. Beside it, in the same run,
// the bare walk of the same account and the batch write of the records. After the open the
// window is shown and the book left idle: the processor time it takes in three seconds.
// One open a process. QD_BENCH_KEEP_CARD=dir keeps the card there (for a look by hand).
#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BareWalk.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "ledger/Ledger.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/RecordBatch.h"

namespace {

constexpr int kYears = 10, kPerYear = 10000, kFirstYear = 2016;
constexpr short kCard = 1;
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The process's resident and peak sizes, in MB.
double StatusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string name = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, name.size(), name) == 0) return std::atof(line.c_str() + name.size()) / 1024.0;
  return 0;
}
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Figures {
  double batch = 0, walk = 0, made = 0, loaded = 0, settled = 0, rssBefore = 0, rssAfter = 0, peak = 0, idleCpu = 0;
  int lines = 0;
} g;

short MakeCard(testing_support::TempHome& home) {
  std::filesystem::create_directory(home.file("folio.0"));
  std::filesystem::create_directory(home.file("folio.1"));
  _FOLDER folder;
  folder.szFolder = "Bench";
  ProfileHandle folders;
  FolderWrite(folders.cache(), &folder);
  _ACCOUNT a;
  a.szAccount = "Current";
  ProfileHandle cache;
  AccountWrite(cache.cache(), kCard, &a);
  const auto start = Clock::now();
  {
    AccountSet set(cache.cache(), kCard, a.hAccount);
    RecordBatch batch(set.file(), set.info(), set.profile(), kCard, a.hAccount);
    batch.Expect(kFirstYear, 1, 1);
    for (int y = 0; y < kYears; ++y)
      for (int i = 0; i < kPerYear; ++i) {
        _REC r;
        r.hAccount = a.hAccount;
        r.sYear = static_cast<short>(kFirstYear + y);
        r.sMonth = static_cast<short>(1 + i * 12 / kPerYear);
        r.sDay = static_cast<short>(1 + i % 28);
        r.lCheq = i % 5 == 0 ? 100 + i : 0;
        RecSetText(r.szAmount, i % 3 ? "-1250" : "43000");
        RecSetText(r.szPayee, i % 2 ? "Grocer's market" : "Electricity");
        RecSetText(r.szMemo, "monthly");
        batch.Write(&r, 0);
      }
    batch.EndRun();
    RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, a.hAccount);
  }
  g.batch = Ms(Clock::now() - start);
  return a.hAccount;
}

int LinesOnShow() {
  PageOnShow p;
  return LedgerPageOnShow(&p) ? static_cast<int>(WinSendMsg(ListOf(p.page), LM_QUERYITEMCOUNT, 0, 0)) : 0;
}

bool Busy() { return !ThreadRecsLoad.IsNull() || bLoadRequested || !ThreadUpdates.IsNull() || !ThreadIt.IsNull(); }

// The window thread waits for its events asleep, as the book's does; a timer wakes it to
// look at the clock and at `done`.
void Pump(Clock::time_point until, const std::function<bool()>& done) {
  QTimer wake;
  wake.start(10);
  while (Clock::now() < until && !done())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void BM_BookFirstOpen(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Kept to the end of the process, as the book's windows are.
  auto& home = *new testing_support::TempHome(true);
  GuiInitApp("qdledger", "Account");
  GuiInitWindows();
  pmtest::EnableTestMode();
  const short account = MakeCard(home);
  g.walk = BareWalkSeconds(kCard, account) * 1000;
  for (auto _ : state) {
    BookStateReset();
    BookClassesRegister();
    std::vector<std::string> args = {"qdledger", "0", std::to_string(kCard), std::to_string(account)};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    GuiSaveCmdLine(static_cast<int>(argv.size()), argv.data());
    // The peak from here on: the card's making before is not the open's.
    std::ofstream("/proc/self/clear_refs") << "5";
    g.rssBefore = StatusMb("VmRSS");
    const auto start = Clock::now();
    Frame.Set(nullptr, kFrameId, "Frame", FrameProc, 0);
    Frame.Load(GuiDesktopWindow());
    g.made = Ms(Clock::now() - start);
    bFolderAccess = 1;  // the desk's answer: there is no desk here
    WinShowWindow(Frame.Handle(), TRUE);
    Pump(start + std::chrono::seconds(60), [] { return ThreadRecsLoad.IsNull() && !bLoadRequested && LinesOnShow() > 0; });
    g.loaded = Ms(Clock::now() - start);
    // The first tick (a second after the start) hands the change journal over.
    Pump(start + std::chrono::milliseconds(1100), [] { return false; });
    Pump(start + std::chrono::seconds(120), [] { return !Busy(); });
    g.settled = Ms(Clock::now() - start);
    g.rssAfter = StatusMb("VmRSS");
    g.peak = StatusMb("VmHWM");
    g.lines = LinesOnShow();
    // Idle with the window on show.
    Pump(Clock::now() + std::chrono::milliseconds(500), [] { return false; });
    const double cpu = CpuMs();
    const auto idleStart = Clock::now();
    Pump(idleStart + std::chrono::seconds(3), [] { return false; });
    g.idleCpu = (CpuMs() - cpu) / Ms(Clock::now() - idleStart) * 100;
    state.counters["loaded_ms"] = g.loaded;
    state.counters["settled_ms"] = g.settled;
    state.counters["peak_mb"] = g.peak;
    state.counters["idle_cpu_pct"] = g.idleCpu;
  }
  if (const char* keep = std::getenv("QD_BENCH_KEEP_CARD")) {
    std::error_code ec;
    std::filesystem::copy(home.install(), keep,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    std::printf("card kept in %s (account %d)%s\n", keep, account, ec ? " (not all copied)" : "");
  }
}

void Summary() {
  std::printf("\nbook's first open of 100,000 records: window made after %.0f ms, page on show loaded after %.0f ms"
              " (%d lines), settled after %.0f ms; the bare walk of the account %.0f ms: ratio %.1f (settled %.1f)\n",
              g.made, g.loaded, g.lines, g.settled, g.walk, g.walk > 0 ? g.loaded / g.walk : 0, g.walk > 0 ? g.settled / g.walk : 0);
  std::printf("memory: %.0f MB resident before the open, %.0f MB after (%.0f MB more), peak during the open %.0f MB;"
              " the batch write of the records %.0f ms\n",
              g.rssBefore, g.rssAfter, g.rssAfter - g.rssBefore, g.peak, g.batch);
  std::printf("idle with the window on show: %.1f%% of a processor\n", g.idleCpu);
}

}  // namespace

BENCHMARK(BM_BookFirstOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::atexit(Summary);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
