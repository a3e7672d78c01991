// A bank register of QIF transactions (ten years, 40 payees, 8 categories, no account
// block) imported into an empty account: the register reader with its record writer, then
// the set reorganised and rebalanced and the link pass, as the import runs them. Beside it,
// RecordWrite of the same records into an empty account in the same run (the store's floor).
// Arguments: the number of transactions and, second, 1 when one in ten is a transfer whose
// counterpart stands in a second account. Counter: microseconds per transaction; the runs of
// 10,000 and 50,000 show whether the cost grows with the register, and BM_ImportLinearity
// times the first and the last 10,000 transactions of one register by the counter the window
// shows. BM_Export exports the register against the bare walk plus writing the file.
// BM_ImportNoteCost prints what the import's note for a stop (ChangeAdded) adds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BareWalk.h"
#include "convert/Convert.h"
#include "convert/Export.h"
#include "convert/Import.h"
#include "convert/RecordWriting.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/ChangePlan.h"
#include "store/Folders.h"
#include "store/RecordBatch.h"
#include "store/RecordWrite.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr short kCard = 1;
testing_support::TempHome* g_home = nullptr;
short g_other = 0;
int g_accounts = 0;

void Setup() {
  if (g_home) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_home = new testing_support::TempHome(true);
  std::filesystem::create_directory(g_home->file("folio.0"));
  GuiInitApp("qdconvert", "QIF Converter");
  GuiInitWindows();
  pmtest::EnableTestMode();
  _FOLDER folder;
  folder.szFolder = "Bench";
  ProfileHandle folders;
  FolderWrite(folders.cache(), &folder);
  Convert().hFolder = kCard;
  *Convert().hIniConvert.cache() = static_cast<std::int32_t>(PrfOpen(String("qdconvert.ini")));
  CategorySetQuestionHook([](const String&, const String&) { return false; });
}

short NewAccount() {
  _ACCOUNT a;
  a.szAccount = String("Account ") + GuiStr(++g_accounts);
  ProfileHandle cache;
  AccountWrite(cache.cache(), kCard, &a);
  return a.hAccount;
}

struct Tx {
  short y, m, d;
  int cents;
  int payee, category;
  bool transfer;
};

std::vector<Tx> Register(int count, bool transfers) {
  std::vector<Tx> out;
  for (int i = 0; i < count; ++i) {
    const int day = i * 3650 / count;
    out.push_back({static_cast<short>(2010 + day / 365), static_cast<short>(1 + (day % 365) / 31 % 12),
                   static_cast<short>(1 + (day % 31) % 28), -(100 + i % 9000), i % 40, i % 8, transfers && i % 10 == 5});
  }
  return out;
}

std::vector<std::string> Lines(const std::vector<Tx>& txs, const std::string& other = "Other") {
  std::vector<std::string> lines;
  char text[64];
  for (const Tx& t : txs) {
    std::snprintf(text, sizeof text, "D%d/%d/%02d", t.m, t.d, t.y % 100);
    lines.emplace_back(text);
    std::snprintf(text, sizeof text, "T-%d.%02d", -t.cents / 100, -t.cents % 100);
    lines.emplace_back(text);
    lines.push_back("PPayee " + std::to_string(t.payee));
    lines.push_back(t.transfer ? "L[" + other + "]" : "LCategory " + std::to_string(t.category));
    lines.emplace_back("^");
  }
  return lines;
}

// The counterparts of the transfers, in a second account of the name.
void Counterparts(const std::vector<Tx>& txs, const std::string& name = "Other") {
  _ACCOUNT a;
  a.szAccount = String(name);
  ProfileHandle cache;
  AccountWrite(cache.cache(), kCard, &a);
  if (name == "Other") g_other = a.hAccount;
  AccountSet set(cache.cache(), kCard, a.hAccount);
  for (const Tx& t : txs) {
    if (!t.transfer) continue;
    _REC r;
    r.hAccount = a.hAccount;
    r.sYear = t.y, r.sMonth = t.m, r.sDay = t.d;
    RecSetText(r.szAmount, GuiStr(-t.cents));
    RecSetText(r.szPayee, String("Payee ") + GuiStr(t.payee));
    RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0);
  }
}

void PerTransaction(benchmark::State& state, Clock::duration elapsed) {
  const double us = std::chrono::duration<double, std::micro>(elapsed).count();
  state.counters["us_per_transaction"] = us / static_cast<double>(state.range(0) * state.iterations());
}

// Where an import's time went: the register, the balances, the links.
struct Phases {
  double ms[3] = {};
};

// From the register reader to the end of the link pass, as the import runs them.
void ImportOnce(QifFile& file, short account, Phases* phases = nullptr) {
  const auto t0 = Clock::now();
  ProfileHandle cache;
  short recordFile = 0, run = account;
  _ACCOUNT a;
  a.hAccount = account;
  QIFRecordOpenFile(&recordFile, cache.cache(), kCard, account);
  _QIFImportRegister(file, &a, 0, &recordFile, cache.cache(), &run);
  QIFRecordCloseFile(&recordFile);
  const auto t1 = Clock::now();
  Clock::time_point t2;
  {
    AccountSet set(cache.cache(), kCard, account);
    RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, account);
    t2 = Clock::now();
  }
  _QIFDoLinks();
  LinkQueueClear();
  LinkErrorsSettle(cache.value());
  if (phases) {
    const Clock::time_point marks[] = {t0, t1, t2, Clock::now()};
    for (int i = 0; i < 3; ++i) phases->ms[i] = std::chrono::duration<double, std::milli>(marks[i + 1] - marks[i]).count();
  }
}

// The same as the import runs it: noted before its first write (ChangeAdded, the handles
// noted in blocks ahead of the records), the note dropped once it stands.
void ImportNoted(QifFile& file, short account, Phases* phases = nullptr) {
  ChangeAdded added(kCard, String("QIF import"));
  ImportOnce(file, account, phases);
  added.Done();
}

// A new empty account for the next import, outside the timing.
short ImportPrepared(benchmark::State& state, QifFile& file) {
  state.PauseTiming();
  const short account = NewAccount();
  file.next = 0;
  AccountSetImporting(1);
  state.ResumeTiming();
  return account;
}

void ImportDone(benchmark::State& state) {
  state.PauseTiming();
  AccountSetImporting(0);
  Convert().LinkErrorList.clear();
  state.ResumeTiming();
}

void BM_Import(benchmark::State& state) {
  Setup();
  const std::vector<Tx> txs = Register(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (state.range(1) != 0 && g_other == 0) Counterparts(txs);
  QifFile file;
  file.lines = Lines(txs);
  Clock::duration elapsed{};
  for (auto _ : state) {
    const short account = ImportPrepared(state, file);
    const auto start = Clock::now();
    ImportOnce(file, account);
    elapsed += Clock::now() - start;
    state.counters["link_error_lines"] = static_cast<double>(Convert().LinkErrorList.size());
    ImportDone(state);
  }
  PerTransaction(state, elapsed);
}

// What the import's note costs: the register of 10,000 imported plain and noted in turns,
// the fastest of each kept; printed as the share the notes add (at most 10%).
void BM_ImportNoteCost(benchmark::State& state) {
  Setup();
  const std::vector<Tx> txs = Register(static_cast<int>(state.range(0)), false);
  QifFile file;
  file.lines = Lines(txs);
  Clock::duration plain = Clock::duration::max(), noted = Clock::duration::max();
  for (auto _ : state) {
    for (int turn = 0; turn < 6; ++turn) {
      const short account = ImportPrepared(state, file);
      const auto start = Clock::now();
      if (turn % 2 == 0) ImportOnce(file, account);
      else ImportNoted(file, account);
      const Clock::duration took = Clock::now() - start;
      (turn % 2 == 0 ? plain : noted) = std::min(turn % 2 == 0 ? plain : noted, took);
      ImportDone(state);
    }
  }
  const double p = std::chrono::duration<double, std::milli>(plain).count();
  const double q = std::chrono::duration<double, std::milli>(noted).count();
  state.counters["plain_ms"] = p;
  state.counters["noted_ms"] = q;
  state.counters["note_cost_pct"] = 100.0 * (q - p) / p;
  std::printf("import of %lld: %.1f ms plain, %.1f ms noted: the notes cost %+.1f%%\n",
              static_cast<long long>(state.range(0)), p, q, 100.0 * (q - p) / p);
}

// The register of n exported (the account block and its transactions, as the export's
// register pass writes them) against the floor: the bare walk of the same records plus
// writing a file of the same bytes. Printed as the ratio (goal: within 2x).
void BM_Export(benchmark::State& state) {
  Setup();
  const std::vector<Tx> txs = Register(static_cast<int>(state.range(0)), false);
  QifFile file;
  file.lines = Lines(txs);
  const short account = NewAccount();
  AccountSetImporting(1);
  ImportOnce(file, account);
  AccountSetImporting(0);
  const std::string path = g_home->file("export.qif").string(), copy = g_home->file("copy.qif").string();
  // The walk after the export would find what the export read kept for it: one walk first,
  // so that both start from the same kept nodes.
  BareWalkSeconds(kCard, account);
  Clock::duration elapsed{};
  for (auto _ : state) {
    const auto start = Clock::now();
    ExportRun run;
    run.hFolder = kCard;
    run.hAccount = account;
    run.out.Open(String(path));
    _ExportRecs(run);
    run.card.Close();
    run.out.Close();
    elapsed += Clock::now() - start;
  }
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
  }
  const double walk = BareWalkSeconds(kCard, account);
  const auto start = Clock::now();
  if (std::FILE* out = std::fopen(copy.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  const double floor = walk + std::chrono::duration<double>(Clock::now() - start).count();
  const double took = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  PerTransaction(state, elapsed);
  state.counters["floor_ms"] = floor * 1000.0;
  state.counters["x_floor"] = took / floor;
  std::printf("export of %lld: %.1f ms against %.1f ms of walk and file: %.2fx\n",
              static_cast<long long>(state.range(0)), took * 1000.0, floor * 1000.0, took / floor);
}

// One register of n: its transactions 2 to 10,001 against its last 10,000, each window
// between two advances of the counter, so that neither holds the reader's look at every date
// before the first write. The set's reorganising, balances and link pass follow the register
// and belong to neither.
void BM_ImportLinearity(benchmark::State& state) {
  Setup();
  constexpr std::int32_t kWindow = 10000;
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<Tx> txs = Register(n, false);
  QifFile file;
  file.lines = Lines(txs);
  Clock::duration first{}, last{};
  for (auto _ : state) {
    const short account = ImportPrepared(state, file);
    Clock::time_point marks[4];
    RegisterCountSeen() = [&](std::int32_t written) {
      if (written == 1) marks[0] = Clock::now();
      if (written == 1 + kWindow) marks[1] = Clock::now();
      if (written == n - kWindow) marks[2] = Clock::now();
      if (written == n) marks[3] = Clock::now();
    };
    ImportOnce(file, account);
    RegisterCountSeen() = nullptr;
    first += marks[1] - marks[0];
    last += marks[3] - marks[2];
    ImportDone(state);
  }
  const auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(kWindow * state.iterations());
  };
  state.counters["first_10000_us_per_transaction"] = us(first);
  state.counters["last_10000_us_per_transaction"] = us(last);
  state.counters["last_over_first"] = us(last) / us(first);
}

void BM_RecordWrite(benchmark::State& state) {
  Setup();
  const std::vector<Tx> txs = Register(static_cast<int>(state.range(0)), false);
  Clock::duration elapsed{};
  for (auto _ : state) {
    state.PauseTiming();
    const short account = NewAccount();
    state.ResumeTiming();
    const auto start = Clock::now();
    ProfileHandle cache;
    AccountSet set(cache.cache(), kCard, account);
    for (const Tx& t : txs) {
      _REC r;
      r.hAccount = account;
      r.sYear = t.y, r.sMonth = t.m, r.sDay = t.d;
      RecSetText(r.szAmount, GuiStr(t.cents));
      RecSetText(r.szPayee, String("Payee ") + GuiStr(t.payee));
      RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0);
    }
    elapsed += Clock::now() - start;
  }
  PerTransaction(state, elapsed);
}

// The same records through the store's batch write (runs of handles noted at once), the floor
// the whole-card import is held to (within 1.5x), then the import of the same register in
// the same run; the ratio printed, and where the import's time went. Second argument 1: one
// transaction in ten a transfer whose counterpart stands in an account of its own (the
// batch writes the same records plain: the floor of the records, not of the pairing).
void BM_ImportAgainstBatch(benchmark::State& state) {
  Setup();
  const bool transfers = state.range(1) != 0;
  const std::vector<Tx> txs = Register(static_cast<int>(state.range(0)), transfers);
  const std::string other = "Other " + std::to_string(state.range(0));
  if (transfers) Counterparts(txs, other);
  QifFile file;
  file.lines = Lines(txs, other);
  Clock::duration batch{}, import{};
  Phases phases;
  for (auto _ : state) {
    state.PauseTiming();
    const short account = NewAccount();
    state.ResumeTiming();
    auto start = Clock::now();
    {
      ProfileHandle cache;
      AccountSet set(cache.cache(), kCard, account);
      RecordBatch b(set.file(), set.info(), set.profile(), kCard, account);
      b.Expect(txs.front().y, txs.front().m, txs.front().d);
      for (const Tx& t : txs) {
        _REC r;
        r.hAccount = account;
        r.sYear = t.y, r.sMonth = t.m, r.sDay = t.d;
        RecSetText(r.szAmount, GuiStr(t.cents));
        RecSetText(r.szPayee, String("Payee ") + GuiStr(t.payee));
        b.Write(&r, 0);
      }
    }
    batch += Clock::now() - start;
    const short into = ImportPrepared(state, file);
    start = Clock::now();
    ImportNoted(file, into, &phases);
    import += Clock::now() - start;
    // Every transfer finds its counterpart: a list of link errors would time another import.
    state.counters["link_error_lines"] = static_cast<double>(Convert().LinkErrorList.size());
    ImportDone(state);
  }
  const double b = std::chrono::duration<double, std::milli>(batch).count();
  const double i = std::chrono::duration<double, std::milli>(import).count();
  state.counters["batch_ms"] = b;
  state.counters["import_ms"] = i;
  state.counters["x_batch"] = i / b;
  std::printf("%lld records%s: batch write %.0f ms, noted import %.0f ms: %.2fx (register %.0f, balances %.0f, "
              "links %.0f ms)\n",
              static_cast<long long>(state.range(0)), transfers ? " with transfers" : "", b, i, i / b, phases.ms[0],
              phases.ms[1], phases.ms[2]);
}

}  // namespace

BENCHMARK(BM_ImportAgainstBatch)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RecordWrite)->Args({10000, 0})->Args({50000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import)->Args({10000, 0})->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportNoteCost)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportLinearity)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
