// 100,000 transaction-sized records (213 bytes, a primary and six alternate keys as the
// record store uses them) written, read back by the date key and looked up 10,000 times at
// random; the same work on an SQLite table with the same indexes, in the same run: its inserts
// each in its own transaction (WAL, synchronous=NORMAL), the same unsynced (synchronous=OFF)
// and all in one transaction. Each phase runs several times, the record set and SQLite in
// turn, every write into new files; the last lines print the medians and the median of the
// record set over the median of SQLite for each phase.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "isam/testing/TransactionSet.h"
#include "platform/testing/TempHome.h"

using isam_testing::MakeTx;
using isam_testing::Tx;

namespace {

constexpr int kRecords = 100000;
constexpr int kLookups = 10000;
constexpr int kWriteRuns = 3;  // each writes 100,000 records into new files
constexpr int kReadRuns = 9;

// Records as the record store makes them: handles from a date and a sequence, dates over
// three years, cheque numbers as the date's sort key, a few codes, categories, classes and
// postdated items, every twentieth record a split line of the one before.
std::vector<Tx> MakeRecords() {
  std::mt19937 rng(2026);
  std::vector<Tx> out;
  out.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    Tx t;
    t.handle = 26000000L * 10 + i;  // day stamp and sequence
    t.year = 2024 + static_cast<int>(rng() % 3);
    t.month = 1 + static_cast<int>(rng() % 12);
    t.day = 1 + static_cast<int>(rng() % 28);
    t.cheque = rng() % 4 == 0 ? static_cast<long>(1000 + i) : 0;
    t.code = static_cast<long>(rng() % 12);
    t.category = 1300000 + static_cast<long>(rng() % 150);
    t.klass = static_cast<long>(rng() % 8);
    t.post = rng() % 10 == 0 ? static_cast<long>(1 + rng() % 30) : 0;
    t.parent = i % 20 == 19 ? out.back().handle : 0;
    t.payee = "Payee " + std::to_string(rng() % 500);
    t.amount = static_cast<long>(rng() % 1000000) - 500000;
    out.push_back(t);
  }
  return out;
}

const std::vector<Tx>& Records() {
  static const std::vector<Tx> records = MakeRecords();
  return records;
}

std::vector<int> LookupOrder() {
  std::mt19937 rng(7);
  std::vector<int> out;
  for (int i = 0; i < kLookups; ++i) out.push_back(static_cast<int>(rng() % kRecords));
  return out;
}

// The times of every run of each phase.
std::map<std::string, std::vector<double>>& Seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Where run r of the writes puts its files: the last run's stay in the current directory for
// the phases after it, the others' are removed once measured.
std::string RunDirectory(int r) { return r == kWriteRuns - 1 ? std::string() : "run" + std::to_string(r); }

struct Isam {
  AInfo info{};
  std::int16_t set = 0;
  void open(const std::string& directory = std::string()) {
    info = isam_testing::TransactionKeys();
    set = OPENINDEXFILE("1", directory.c_str(), 213, 0, 11, &info);
    SSETMOD(set, 0, 0);
  }
  void close() { CLOSEINDEXFILE(set); }
};

struct Sql {
  sqlite3* db = nullptr;
  void open(const char* file = "bench.sqlite", const char* synchronous = "NORMAL") {
    sqlite3_open(file, &db);
    sqlite3_exec(db, (std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous + ";").c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS tx(handle TEXT PRIMARY KEY, date TEXT, parent TEXT,"
                 " code TEXT, category TEXT, class TEXT, post TEXT, record BLOB);"
                 "CREATE INDEX IF NOT EXISTS tx_date ON tx(date);"
                 "CREATE INDEX IF NOT EXISTS tx_parent ON tx(parent);"
                 "CREATE INDEX IF NOT EXISTS tx_code ON tx(code);"
                 "CREATE INDEX IF NOT EXISTS tx_category ON tx(category);"
                 "CREATE INDEX IF NOT EXISTS tx_class ON tx(class);"
                 "CREATE INDEX IF NOT EXISTS tx_post ON tx(post);",
                 nullptr, nullptr, nullptr);
  }
  void close() { sqlite3_close(db); }
};

void Report(const std::string& name, double seconds) { Seconds()[name].push_back(seconds); }

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void IsamWrite(benchmark::State& state, const std::string& directory) {
  Isam s;
  s.open(directory);
  auto t0 = std::chrono::steady_clock::now();
  for (const Tx& t : Records()) {
    std::string r = MakeTx(t);
    if (WRITEINDEXRECORD(s.set, r.data()) != 0) state.SkipWithError("write failed");
  }
  Report("isam write", Since(t0));
  s.close();
}

// SQLite's insert as the record set's add: each in its own transaction (autocommit) with the
// journal synced as WAL mode does by default, the same without syncing, and all in one
// transaction.
void SqlInsert(benchmark::State& state, const char* name, const std::string& file, const char* synchronous,
               bool oneTransaction) {
  Sql s;
  s.open(file.c_str(), synchronous);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.db, "INSERT INTO tx VALUES(?,?,?,?,?,?,?,?)", -1, &st, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  if (oneTransaction) sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
  for (const Tx& t : Records()) {
    std::string r = MakeTx(t);
    // The same key texts as the record set's keys, cut from the record.
    std::string fields[] = {r.substr(0, 11), r.substr(11, 22), r.substr(202, 11), r.substr(33, 11),
                            r.substr(119, 11), r.substr(130, 11), r.substr(187, 11)};
    for (int i = 0; i < 7; ++i) sqlite3_bind_text(st, i + 1, fields[i].data(), 11 + (i == 1 ? 11 : 0), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 8, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(st);
  }
  if (oneTransaction) sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
  Report(name, Since(t0));
  sqlite3_finalize(st);
  s.close();
}

// The record set and the three kinds of SQLite inserts in turn, each run into new files.
void Writes(benchmark::State& state) {
  for (auto _ : state) {
    for (int r = 0; r < kWriteRuns; ++r) {
      const std::string dir = RunDirectory(r);
      if (!dir.empty()) std::filesystem::create_directory(dir);
      const std::string in = dir.empty() ? std::string() : dir + "/";
      IsamWrite(state, dir);
      SqlInsert(state, "sqlite write", in + "bench.sqlite", "NORMAL", false);
      SqlInsert(state, "sqlite write unsynced", in + "unsynced.sqlite", "OFF", false);
      SqlInsert(state, "sqlite write in one transaction", in + "one.sqlite", "NORMAL", true);
      if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    state.SetIterationTime(Median(Seconds()["isam write"]));
  }
  state.counters["records"] = kRecords;
}

void IsamReadByDate(benchmark::State& state) {
  Isam s;
  s.open();
  std::int16_t date = s.info.key[0].sFile;
  std::string r(213, ' ');
  auto t0 = std::chrono::steady_clock::now();
  SETINDEXPOINTERBEFORE(date, r.data(), 0);
  int n = 0;
  while (READINDEXFWDUNLOCKED(date, r.data()) == 0) ++n;
  Report("isam read by date", Since(t0));
  if (n != kRecords) state.SkipWithError("walk incomplete");
  s.close();
}

void SqlReadByDate(benchmark::State& state) {
  Sql s;
  s.open();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.db, "SELECT record FROM tx ORDER BY date, rowid", -1, &st, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  int n = 0;
  std::string r(213, ' ');
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::memcpy(r.data(), sqlite3_column_blob(st, 0), 213);
    ++n;
  }
  Report("sqlite read by date", Since(t0));
  if (n != kRecords) state.SkipWithError("walk incomplete");
  sqlite3_finalize(st);
  s.close();
}

void IsamLookup(benchmark::State& state) {
  Isam s;
  s.open();
  auto order = LookupOrder();
  auto t0 = std::chrono::steady_clock::now();
  for (int i : order) {
    std::string r = MakeTx(Records()[static_cast<std::size_t>(i)]);
    if (GETINDEXRECORDUNLOCKED(s.set, r.data(), 11) != 0) state.SkipWithError("lookup failed");
  }
  Report("isam lookup", Since(t0));
  s.close();
}

void SqlLookup(benchmark::State& state) {
  Sql s;
  s.open();
  auto order = LookupOrder();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.db, "SELECT record FROM tx WHERE handle = ?", -1, &st, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  std::string r(213, ' ');
  for (int i : order) {
    std::string key = MakeTx(Records()[static_cast<std::size_t>(i)]).substr(0, 11);
    sqlite3_bind_text(st, 1, key.data(), 11, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("lookup failed");
    else std::memcpy(r.data(), sqlite3_column_blob(st, 0), 213);
    sqlite3_reset(st);
  }
  Report("sqlite lookup", Since(t0));
  sqlite3_finalize(st);
  s.close();
}

// The record set and SQLite in turn over the files of the last write run.
void Reads(benchmark::State& state) {
  for (auto _ : state) {
    for (int r = 0; r < kReadRuns; ++r) {
      IsamReadByDate(state);
      SqlReadByDate(state);
    }
    state.SetIterationTime(Median(Seconds()["isam read by date"]));
  }
  state.counters["records"] = kRecords;
}

void Lookups(benchmark::State& state) {
  for (auto _ : state) {
    for (int r = 0; r < kReadRuns; ++r) {
      IsamLookup(state);
      SqlLookup(state);
    }
    state.SetIterationTime(Median(Seconds()["isam lookup"]));
  }
  state.counters["records"] = kLookups;
}

}  // namespace

BENCHMARK(Writes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Lookups)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  testing_support::TempHome home;  // scratch directory, removed at the end
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& s = Seconds();
  auto ratio = [&](const char* label, const std::string& ours, const std::string& theirs) {
    auto a = s.find(ours), b = s.find(theirs);
    if (a == s.end() || b == s.end()) return;
    const double x = Median(a->second), y = Median(b->second);
    if (y > 0)
      std::printf("%-44s record set %.3f s, SQLite %.3f s, ratio %.2f (medians of %zu runs)\n", label, x, y,
                  x / y, a->second.size());
  };
  ratio("add, each on its own: SQLite autocommit", "isam write", "sqlite write");
  ratio("add, each on its own: SQLite unsynced", "isam write", "sqlite write unsynced");
  ratio("add, each on its own: SQLite one transaction", "isam write", "sqlite write in one transaction");
  ratio("read by date", "isam read by date", "sqlite read by date");
  ratio("lookup", "isam lookup", "sqlite lookup");
  // Each run's ratio (the two sides ran one after the other, under much the same load).
  for (const char* phase : {"write unsynced", "read by date", "lookup"}) {
    const auto& a = s[std::string("isam ") + (std::string(phase) == "write unsynced" ? "write" : phase)];
    const auto& b = s[std::string("sqlite ") + phase];
    std::vector<double> each;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) each.push_back(b[i] > 0 ? a[i] / b[i] : 0.0);
    std::printf("%s, median of the runs' ratios %.2f:", phase, Median(each));
    for (double r : each) std::printf(" %.2f", r);
    std::printf("\n");
  }
  return 0;
}
