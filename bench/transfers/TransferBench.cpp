// Transfers saved as the editor saves them (RecordWrite with the mirror, then AccountSum from
// the transfer's date) from a bank account to a card account of 500 records each:
//   - by this program alone,
//   - while a second program saves transfers from the card to the bank as fast as it can.
// Each figure is the time of one save of this program. Two programs share the two accounts'
// writer locks, so a save beside the other waits for at most the other's save in progress:
// the goal is no worse than twice the time alone.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"
#include "store/tests/TwoAccountCard.h"

namespace {

namespace fs = std::filesystem;
constexpr short kCard = 1, kBank = 1, kVisa = 2;
constexpr int kSaves = 200, kFill = 500;

using Set = store_test::CardSet;

// One transfer saved as the editor saves it; 0 when it was.
short SaveTransfer(Set& s, short from, short to, std::mt19937& random) {
  _REC r;
  r.hAccount = from;
  r.hLinkAcct = to;
  r.hCat = kMaxRecordHandle + to;
  r.sYear = 2024;
  r.sMonth = static_cast<short>(1 + random() % 12);
  r.sDay = static_cast<short>(1 + random() % 28);
  RecSetText(r.szAmount, String(std::to_string(static_cast<int>(random() % 10001) - 5000)));
  if (short rc = RecordWrite(s.file, &s.info, s.cache, kCard, &r, 1)) return rc;
  return AccountSum(s.file, &s.info, s.cache, kCard, &r);
}

// A card of two accounts with kFill records each, in a scratch installation.
std::unique_ptr<testing_support::TempHome> MakeCard() {
  auto home = std::make_unique<testing_support::TempHome>();
  store_test::MakeTwoAccountCard(home->install());
  std::mt19937 random(7);
  for (short account : {kBank, kVisa}) {
    Set s(account);
    for (int i = 0; i < kFill; ++i) {
      _REC r;
      r.hAccount = account;
      r.sYear = 2024;
      r.sMonth = static_cast<short>(1 + random() % 12);
      r.sDay = static_cast<short>(1 + random() % 28);
      RecSetText(r.szAmount, "-100");
      RecordWrite(s.file, &s.info, s.cache, kCard, &r, 0);
    }
    _REC from;
    from.hAccount = account;
    AccountSum(s.file, &s.info, s.cache, kCard, &from);
  }
  return home;
}

// The saves of this program, timed one by one; with `beside`, a second program saves the
// other way from before the first save to after the last.
void Saves(benchmark::State& state, bool beside) {
  for (auto _ : state) {
    state.PauseTiming();
    auto home = MakeCard();
    pid_t other = -1;
    if (beside) {
      other = fork();
      if (other == 0) {
        std::mt19937 random(11);
        Set visa(kVisa);
        while (!fs::exists("stop")) SaveTransfer(visa, kVisa, kBank, random);
        _exit(0);
      }
    }
    std::mt19937 random(5);
    double seconds = 0;
    int failed = 0;
    {
      Set bank(kBank);
      for (int i = 0; i < kSaves; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (SaveTransfer(bank, kBank, kVisa, random) != 0) ++failed;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      }
    }
    if (other > 0) {
      std::ofstream(home->file("stop")) << "stop";
      int status = 0;
      waitpid(other, &status, 0);
    }
    state.SetIterationTime(seconds / kSaves);
    if (failed > 0) state.SkipWithError("a save was refused");
    state.ResumeTiming();
  }
}

void TransferSaveAlone(benchmark::State& state) { Saves(state, false); }
void TransferSaveBesideAnother(benchmark::State& state) { Saves(state, true); }

}  // namespace

BENCHMARK(TransferSaveAlone)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TransferSaveBesideAnother)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
