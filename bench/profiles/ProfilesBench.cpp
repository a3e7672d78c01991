// Profile speed on one file: single calls alone and while a second program writes the
// same file, batches inside one update, and listing and reading among 100,000 keys.
// Run: build/bench/profiles_bench  (it starts a copy of itself as the second program).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/prf/Prf.h"

// Times profile calls against files in one scratch folder. main either turns the process into the
// writer, when started with the flag that SecondWriter passes, or makes the folder and runs the
// registered benchmarks. Those share files by name: OpenFilled fills a file the first time and
// later calls find its keys there, so the filling stays outside the timed loops.
extern char** environ;

namespace {

// Set in main before the benchmarks run. It stays empty in the second program, which gets the full
// file path as its argument.
std::filesystem::path gDir;  // scratch folder of this run

std::string FileNamed(const char* name) { return (gDir / name).string(); }

const std::string kValue(100, 'v');  // about the size of the suite's records

bool Put(HINI h, const char* app, const std::string& key, const std::string& v) {
  return PrfWriteProfileData(h, app, key.c_str(), v.data(), static_cast<ULONG>(v.size()));
}

// Reads as the suite's wrapper does: the size, then the value.
bool Get(HINI h, const char* app, const std::string& key, std::string& buf) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(h, app, key.c_str(), &size)) return false;
  buf.resize(size);
  return PrfQueryProfileData(h, app, key.c_str(), buf.data(), &size);
}

// The second program: writes the file until it is stopped.
int RunWriter(const char* file) {
  // The keys go under "Other", apart from the "Data" keys that the timed loops use. They wrap
  // after w9999, so from the 10,001st write on, existing keys are overwritten.
  const HINI h = PrfOpenProfile(file);
  if (!h) return 2;
  const pid_t parent = getppid();
  for (long i = 0;; ++i) {
    if (!Put(h, "Other", "w" + std::to_string(i % 10000), kValue)) return 1;
    // If the benchmark process dies without stopping this one, the system gives it a new parent;
    // the changed id ends the loop within 1,000 writes.
    if (i % 1000 == 0 && getppid() != parent) return 0;
  }
}

class SecondWriter {
 public:
  explicit SecondWriter(const std::string& file) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = "--writer";
    // Three arguments and the closing null, matching the argc == 3 test in main. The strings need
    // to live only until posix_spawn returns.
    char* argv[] = {self.data(), flag.data(), const_cast<char*>(file.c_str()), nullptr};
    if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    usleep(50000);  // let it open the file and get going
  }
  ~SecondWriter() {
    // The check matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waiting reaps the child, so its writes have ended before the next benchmark starts.
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

HINI OpenFilled(const char* name, int keys) {
  const HINI h = PrfOpenProfile(FileNamed(name).c_str());
  ULONG size = 0;
  // A null key asks for the size of the key list; failure is taken to mean that "Data" is not
  // there yet. The fill is a single update, so it is committed once.
  if (h && !PrfQueryProfileSize(h, "Data", nullptr, &size)) {
    PrfBeginUpdate(h);
    for (int i = 0; i < keys; ++i) Put(h, "Data", std::to_string(i), kValue);
    PrfEndUpdate(h, true);
  }
  return h;
}

void WriteLoop(benchmark::State& state, HINI h) {
  long i = 0;
  for (auto _ : state) {
    // Keys run from 0 to 9999 and start over, the same ones OpenFilled wrote, so the file gains no
    // new keys.
    if (!Put(h, "Data", std::to_string(i++ % 10000), kValue)) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void ReadLoop(benchmark::State& state, HINI h, int keys) {
  // The fixed seed gives the same key order in every run. The keys argument must not exceed the
  // number filled, or reads would fail.
  std::mt19937 rng(1);
  std::string buf;
  for (auto _ : state) {
    if (!Get(h, "Data", std::to_string(rng() % keys), buf)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Write(benchmark::State& state) {
  const HINI h = OpenFilled("alone.ini", 10000);
  WriteLoop(state, h);
  PrfCloseProfile(h);
}
BENCHMARK(BM_Write);

void BM_Read(benchmark::State& state) {
  const HINI h = OpenFilled("alone.ini", 10000);
  ReadLoop(state, h, 10000);
  PrfCloseProfile(h);
}
BENCHMARK(BM_Read);

void BM_WriteWhileAnotherProgramWrites(benchmark::State& state) {
  const HINI h = OpenFilled("shared.ini", 10000);
  SecondWriter other(FileNamed("shared.ini"));
  // An error set before the loop makes WriteLoop run no iterations.
  if (!other.running()) state.SkipWithError("second program did not start");
  WriteLoop(state, h);
  PrfCloseProfile(h);
}
// Wall time also counts waiting, which CPU time would leave out.
BENCHMARK(BM_WriteWhileAnotherProgramWrites)->UseRealTime();

void BM_ReadWhileAnotherProgramWrites(benchmark::State& state) {
  const HINI h = OpenFilled("shared.ini", 10000);
  SecondWriter other(FileNamed("shared.ini"));
  if (!other.running()) state.SkipWithError("second program did not start");
  ReadLoop(state, h, 10000);
  PrfCloseProfile(h);
}
BENCHMARK(BM_ReadWhileAnotherProgramWrites)->UseRealTime();

// The record store's journal: tens of thousands of keys in one commit.
void BM_Batch100kKeysInOneUpdate(benchmark::State& state) {
  const HINI h = PrfOpenProfile(FileNamed("batch.ini").c_str());
  int round = 0;
  for (auto _ : state) {
    // A new section each round, .updates0 to .updates4 with five iterations, so each commit adds
    // 100,000 new keys instead of overwriting.
    const std::string app = ".updates" + std::to_string(round++);
    PrfBeginUpdate(h);
    for (int i = 0; i < 100000; ++i)
      if (!Put(h, app.c_str(), std::to_string(i), kValue)) state.SkipWithError("write failed");
    if (!PrfEndUpdate(h, true)) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  PrfCloseProfile(h);
}
BENCHMARK(BM_Batch100kKeysInOneUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListKeysOf100k(benchmark::State& state) {
  const HINI h = OpenFilled("big.ini", 100000);
  std::string buf;
  for (auto _ : state) {
    ULONG size = 0;
    PrfQueryProfileSize(h, "Data", nullptr, &size);
    buf.resize(size);
    PrfQueryProfileData(h, "Data", nullptr, buf.data(), &size);
    benchmark::DoNotOptimize(buf.data());
  }
  PrfCloseProfile(h);
}
BENCHMARK(BM_ListKeysOf100k)->Unit(benchmark::kMillisecond);

void BM_ReadAmong100k(benchmark::State& state) {
  const HINI h = OpenFilled("big.ini", 100000);
  ReadLoop(state, h, 100000);
  PrfCloseProfile(h);
}
BENCHMARK(BM_ReadAmong100k);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--writer") == 0) return RunWriter(argv[2]);
  std::string templ = (std::filesystem::temp_directory_path() / "quondar-bench-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so templ holds the real folder name
  // afterwards.
  if (!mkdtemp(templ.data())) return 1;
  gDir = templ;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // With an error code passed, a failed removal does not throw.
  std::filesystem::remove_all(gDir, ec);
  return 0;
}
