// An account of 100,000 records over ten years (2015 to 2024), a split line now and then,
// some voided, deleted or postdated records, 150 categories:
//   - AccountSum from the first date (every record rewritten and journaled),
//   - AccountSum from the last month,
//   - a date walk of one year (RecordsListFwd),
//   - a walk by category (RecordsListCategory),
// each beside the same work on an SQLite table with the same indexes (the running balances
// rewritten and a journal table filled in one transaction). The walks run several times, the
// record store and SQLite in turn; the sums once each (a second sum would find the balances
// already right). The last lines print the medians and the median of the record store over
// the median of SQLite for each phase.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/CardLoad.h"
#include "isam/high/isamhigh.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "platform/gui/core/Date.h"
#include "store/TransactionRecord.h"

namespace {

constexpr int kRecords = 100000;
constexpr short kFirstYear = 2015, kLastYear = 2024, kWalkYear = 2020;
constexpr std::int32_t kWalkCategory = 42;
constexpr int kWalkRuns = 15;
constexpr int kWriteRuns = 3;  // RecordWrite of 50,000, each into a new account

struct Row {
  _REC rec;
  std::string image;  // the stored 213 bytes
};

std::vector<Row> MakeRows() {
  std::mt19937 rng(2026);
  std::vector<_REC> recs;
  recs.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    _REC r;
    r.lhRec = 100000 + i;
    r.sYear = static_cast<short>(kFirstYear + i * (kLastYear - kFirstYear + 1) / kRecords);
    r.sMonth = static_cast<short>(1 + rng() % 12);
    r.sDay = static_cast<short>(1 + rng() % 28);
    r.lCheq = rng() % 5 == 0 ? 1000 + i : 0;
    r.hCat = 1 + static_cast<std::int32_t>(rng() % 150);
    r.hCode = static_cast<std::int32_t>(rng() % 12);
    RecSetText(r.szPayee, String("Payee ") + GuiStr(static_cast<int>(rng() % 500)));
    RecSetText(r.szAmount, GuiStr(static_cast<long long>(rng() % 200000) - 100000));
    RecSetText(r.szBalance, "0");
    r.bCleared = rng() % 3 != 0;
    r.bVoid = rng() % 50 == 0;
    r.bDeleted = rng() % 60 == 0;
    r.hPost = rng() % 40 == 0 ? 7 : 0;
    if (i % 25 == 24) {
      // A split line of the record before, on its date.
      const _REC& parent = recs.back();
      r.lhParent = parent.lhRec;
      r.sYear = parent.sYear;
      r.sMonth = parent.sMonth;
      r.sDay = parent.sDay;
    }
    recs.push_back(r);
  }
  std::vector<Row> rows;
  rows.reserve(recs.size());
  for (const _REC& r : recs) {
    Row row{r, std::string(TransRecord::kSize, ' ')};
    TransRecord::encode(r, kAccountBank, std::span<char, TransRecord::kSize>(row.image.data(), TransRecord::kSize));
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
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

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Report(benchmark::State& state, const std::string& name, double seconds, int records) {
  Seconds()[name].push_back(seconds);
  state.SetIterationTime(seconds);
  state.counters["records"] = records;
}

// ---- The record store ----
struct Store {
  short account = 0;
  short file = 0;
  AInfo info{};
  ProfileCache card = 0;
  bool ok = false;
};

Store& TheStore() {
  static Store s = [] {
    Store st;
    if (bench_card::MakeCard() == 0) return st;
    _ACCOUNT a;
    a.szAccount = "Bank";
    if (AccountWrite(&st.card, 1, &a) != 0) return st;
    st.account = a.hAccount;
    if (RecordOpenFile(&st.file, &st.info, &st.card, 1, st.account) != 0) return st;
    for (const Row& row : Rows())
      if (WRITEINDEXRECORD(st.file, row.image.data()) != 0) return st;
    st.ok = true;
    return st;
  }();
  return s;
}

void ClearJournal() {
  const HINI h = PrfOpen(kSettingsProfile);
  PrfDeleteApp(h, AccountApplication(1, TheStore().account, kUpdatesSuffix));
  PrfClose(h);
}

int JournalKeys() {
  const HINI h = PrfOpen(kSettingsProfile);
  const auto n = static_cast<int>(PrfKeyNames(h, JournalApplication(1, TheStore().account)).size());
  PrfClose(h);
  return n;
}

void StoreSumFrom(benchmark::State& state, const char* name, short y, short m, int expectAtLeast) {
  Store& s = TheStore();
  if (!s.ok) {
    state.SkipWithError("account not built");
    return;
  }
  for (auto _ : state) {
    ClearJournal();
    _REC from;
    from.hAccount = s.account;
    from.sYear = y;
    from.sMonth = m;
    from.sDay = 1;
    const auto t0 = std::chrono::steady_clock::now();
    if (AccountSum(s.file, &s.info, s.card, 1, &from) != 0) state.SkipWithError("AccountSum failed");
    const int journaled = JournalKeys();
    Report(state, name, Since(t0), journaled);
    if (journaled < expectAtLeast) state.SkipWithError("journal incomplete");
  }
}

void StoreSumAll(benchmark::State& state) { StoreSumFrom(state, "store sum from the first date", 0, 0, kRecords); }
void StoreSumLastMonth(benchmark::State& state) { StoreSumFrom(state, "store sum from the last month", kLastYear, 12, 1); }

void StoreYearWalk(benchmark::State& state) {
  Store& s = TheStore();
  _REC rec;
  rec.sYear = kWalkYear;
  short started = 0;
  int n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (RecordsListFwd(s.file, &s.info, 1, &rec, &started) == 0 && rec.sYear == kWalkYear) ++n;
  Report(state, "store date walk of a year", Since(t0), n);
}

void StoreCategoryWalk(benchmark::State& state) {
  Store& s = TheStore();
  _REC rec;
  rec.hCat = kWalkCategory;
  short started = 0;
  int n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (RecordsListCategory(s.file, &s.info, 1, &rec, &started) == 0) {
    ++n;
    rec.hCat = kWalkCategory;
  }
  Report(state, "store walk by category", Since(t0), n);
}

// RecordWrite of 50,000 new records in date order, as an import writes them, all on one day:
// the time of each thousand. The last ten thousands are written in turns of a thousand with
// the first ten thousands of a second new account, so that the two are held against each other
// under the same load of the machine (its load swings the time of a thousand by half within
// seconds); a turn of a thousand keeps what the change of account costs out of the figure.
std::vector<std::vector<double>>& Thousands() {
  static std::vector<std::vector<double>> t;
  return t;
}
// Each run's last ten thousands and the first ten written alongside them, in seconds, and the
// ratio of each turn.
struct Paired {
  double first = 0, last = 0;
  std::vector<double> turns;
};
std::vector<Paired>& Pairs() {
  static std::vector<Paired> p;
  return p;
}

// The records of an import, the same for every account (made before any is timed).
const std::vector<_REC>& ImportRecords(int count) {
  static const std::vector<_REC> recs = [count] {
    std::vector<_REC> v;
    v.reserve(static_cast<std::size_t>(count));
    std::mt19937 rng(50);
    for (int i = 0; i < count; ++i) {
      _REC r;
      const int day = i * 365 / count;  // through one year, in date order
      r.sYear = 2025;
      r.sMonth = static_cast<short>(1 + day / 31 % 12);
      r.sDay = static_cast<short>(1 + day % 28);
      r.hCat = 1 + static_cast<std::int32_t>(rng() % 150);
      RecSetText(r.szPayee, String("Payee ") + GuiStr(static_cast<int>(rng() % 500)));
      RecSetText(r.szAmount, GuiStr(static_cast<long long>(rng() % 200000) - 100000));
      v.push_back(r);
    }
    return v;
  }();
  return recs;
}

double ThreadSeconds() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
}

struct ImportSet {
  short account = 0;
  short file = 0;
  AInfo info{};
};

bool OpenImport(Store& s, ImportSet* out) {
  static int made = 0;
  _ACCOUNT a;
  a.szAccount = String("Import ") + GuiStr(++made);
  if (AccountWrite(&s.card, 1, &a) != 0) return false;
  out->account = a.hAccount;
  return RecordOpenFile(&out->file, &out->info, &s.card, 1, a.hAccount) == 0;
}

void StoreRecordWrite(benchmark::State& state) {
  Store& s = TheStore();
  if (!s.ok) {
    state.SkipWithError("account not built");
    return;
  }
  constexpr int kNew = 50000, kTurn = 1000, kTurns = 10;
  const double today = GuiDateTime(2026, 12, 26, 10, 30, 0);
  GuiSetClock([today] { return today; });
  // QUONDAR_BENCH_MARKS set: each thousand's end on the monotonic clock (and the thread's
  // processor time) to stderr, so that a profile taken with `perf record -k CLOCK_MONOTONIC`
  // can be cut to the thousands wanted.
  const bool marks = std::getenv("QUONDAR_BENCH_MARKS") != nullptr;
  const auto markOut = [&](int done, std::chrono::steady_clock::time_point at) {
    if (!marks) return;
    std::fprintf(stderr, "mark %zu %d %.9f %.9f\n", Thousands().size(), done,
                 std::chrono::duration<double>(at.time_since_epoch()).count(), ThreadSeconds());
  };
  for (auto _ : state) {
    ImportSet big, fresh;
    if (!OpenImport(s, &big)) {
      state.SkipWithError("set not opened");
      break;
    }
    auto& thousands = Thousands().emplace_back();
    const std::vector<_REC>& recs = ImportRecords(kNew);
    const auto write = [&](ImportSet& set, int i) {
      _REC r = recs[static_cast<std::size_t>(i)];
      r.hAccount = set.account;
      if (RecordWrite(set.file, &set.info, s.card, 1, &r, 0) == 0) return true;
      state.SkipWithError("RecordWrite failed");
      return false;
    };
    const auto t0 = std::chrono::steady_clock::now();
    auto mark = t0;
    markOut(0, t0);
    bool ok = true;
    for (int i = 0; ok && i < kNew - kTurn * kTurns; ++i) {
      ok = write(big, i);
      if (i % 1000 == 999) {
        // Seconds a thousand records take are milliseconds a record.
        thousands.push_back(Since(mark));
        mark = std::chrono::steady_clock::now();
        markOut(i + 1, mark);
      }
    }
    double written = Since(t0);
    if (!ok || !OpenImport(s, &fresh)) {
      if (ok) state.SkipWithError("set not opened");
      CLOSEINDEXFILE(big.file);
      break;
    }
    Paired pair;
    for (int turn = 0; ok && turn < kTurns; ++turn) {
      const double c0 = marks ? ThreadSeconds() : 0;
      const auto f0 = std::chrono::steady_clock::now();
      for (int j = 0; ok && j < kTurn; ++j) ok = write(fresh, turn * kTurn + j);
      const double f = Since(f0);
      const double c1 = marks ? ThreadSeconds() : 0;
      const auto l0 = std::chrono::steady_clock::now();
      for (int j = 0; ok && j < kTurn; ++j) ok = write(big, kNew - kTurn * kTurns + turn * kTurn + j);
      const double l = Since(l0);
      if (marks) {
        const auto at = [](std::chrono::steady_clock::time_point t) {
          return std::chrono::duration<double>(t.time_since_epoch()).count();
        };
        std::fprintf(stderr, "turn %zu %d %.9f %.9f %.9f %.9f %.9f %.9f\n", Thousands().size(), turn, at(f0), at(l0),
                     at(l0) + l, c0, c1, ThreadSeconds());
      }
      pair.first += f, pair.last += l, written += l;
      pair.turns.push_back(f > 0 ? l / f : 0.0);
      thousands.push_back(l);
    }
    markOut(kNew, std::chrono::steady_clock::now());
    if (ok) Pairs().push_back(pair);
    Report(state, "store RecordWrite of 50,000 on one day", written, kNew);
    CLOSEINDEXFILE(fresh.file);
    CLOSEINDEXFILE(big.file);
  }
  GuiResetClock();
}

// ---- SQLite, the same work ----
sqlite3* Db() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open("bench.sqlite", &d);
    sqlite3_exec(d,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE tx(handle TEXT PRIMARY KEY, date TEXT, parent TEXT, code TEXT,"
                 " category TEXT, class TEXT, post TEXT, counts INTEGER, amount INTEGER,"
                 " balance INTEGER, record BLOB);"
                 "CREATE INDEX tx_date ON tx(date); CREATE INDEX tx_parent ON tx(parent);"
                 "CREATE INDEX tx_code ON tx(code); CREATE INDEX tx_category ON tx(category);"
                 "CREATE INDEX tx_class ON tx(class); CREATE INDEX tx_post ON tx(post);"
                 "CREATE TABLE journal(handle TEXT PRIMARY KEY, kind INTEGER, year INTEGER, previous INTEGER);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d, "INSERT INTO tx VALUES(?,?,?,?,?,?,?,?,?,0,?)", -1, &st, nullptr);
    for (const Row& row : Rows()) {
      const std::string& r = row.image;
      const std::string fields[] = {r.substr(0, 11), r.substr(11, 22), r.substr(202, 11),
                                    r.substr(33, 11), r.substr(119, 11), r.substr(130, 11),
                                    r.substr(187, 11)};
      for (int i = 0; i < 7; ++i)
        sqlite3_bind_text(st, i + 1, fields[i].data(), static_cast<int>(fields[i].size()), SQLITE_TRANSIENT);
      const _REC& x = row.rec;
      sqlite3_bind_int(st, 8, x.lhParent == 0 && x.hPost == 0 && !x.bDeleted && !x.bVoid);
      sqlite3_bind_int64(st, 9, GuiVal(RecText(x.szAmount)).ToInt64());
      sqlite3_bind_blob(st, 10, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
    return d;
  }();
  return db;
}

std::string DateKey(short y, short m) {
  char key[32];
  std::snprintf(key, sizeof key, "%-5d%02d ", y, m);
  return key;
}

void SqlSumFrom(benchmark::State& state, const char* name, short y, short m) {
  sqlite3* db = Db();
  for (auto _ : state) {
    sqlite3_exec(db, "DELETE FROM journal", nullptr, nullptr, nullptr);
    const std::string from = y > 0 ? DateKey(y, m) : std::string();
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *open = nullptr, *walk = nullptr, *update = nullptr, *journal = nullptr;
    sqlite3_prepare_v2(db, "SELECT balance FROM tx WHERE date < ? AND counts = 1 ORDER BY date DESC, rowid DESC LIMIT 1", -1, &open, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid, handle, amount, counts, date FROM tx WHERE date >= ? ORDER BY date, rowid", -1, &walk, nullptr);
    sqlite3_prepare_v2(db, "UPDATE tx SET balance = ? WHERE rowid = ?", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO journal VALUES(?, 1, ?, ?)", -1, &journal, nullptr);
    sqlite3_bind_text(open, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
    long long total = sqlite3_step(open) == SQLITE_ROW ? sqlite3_column_int64(open, 0) : 0;
    sqlite3_bind_text(walk, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
    int n = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
      if (sqlite3_column_int(walk, 3)) total += sqlite3_column_int64(walk, 2);
      sqlite3_bind_int64(update, 1, total);
      sqlite3_bind_int64(update, 2, sqlite3_column_int64(walk, 0));
      sqlite3_step(update);
      sqlite3_reset(update);
      const int year = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(walk, 4)));
      sqlite3_bind_text(journal, 1, reinterpret_cast<const char*>(sqlite3_column_text(walk, 1)), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(journal, 2, year);
      sqlite3_bind_int(journal, 3, year);
      sqlite3_step(journal);
      sqlite3_reset(journal);
      ++n;
    }
    for (sqlite3_stmt* st : {open, walk, update, journal}) sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    Report(state, name, Since(t0), n);
  }
}

void SqlSumAll(benchmark::State& state) { SqlSumFrom(state, "sqlite sum from the first date", 0, 0); }
void SqlSumLastMonth(benchmark::State& state) { SqlSumFrom(state, "sqlite sum from the last month", kLastYear, 12); }

// Steps a statement whose first column is a stored record to its end, decoding each as the
// record store's walks do; the rows it gave, the statement finalized.
int DecodeRows(sqlite3_stmt* st) {
  int n = 0;
  _REC rec;
  while (sqlite3_step(st) == SQLITE_ROW) {
    TransRecord::decode(std::span<const char, TransRecord::kSize>(
                            static_cast<const char*>(sqlite3_column_blob(st, 0)), TransRecord::kSize),
                        rec);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

void SqlYearWalk(benchmark::State& state) {
  sqlite3* db = Db();
  const std::string from = DateKey(kWalkYear, 1), to = DateKey(kWalkYear + 1, 1);
  sqlite3_stmt* st = nullptr;
  const auto t0 = std::chrono::steady_clock::now();
  sqlite3_prepare_v2(db, "SELECT record FROM tx WHERE date >= ? AND date < ? ORDER BY date, rowid", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
  const int n = DecodeRows(st);
  Report(state, "sqlite date walk of a year", Since(t0), n);
}

void SqlCategoryWalk(benchmark::State& state) {
  sqlite3* db = Db();
  char key[16];
  std::snprintf(key, sizeof key, "%-11d", kWalkCategory);
  sqlite3_stmt* st = nullptr;
  const auto t0 = std::chrono::steady_clock::now();
  sqlite3_prepare_v2(db, "SELECT record FROM tx WHERE category = ? ORDER BY rowid", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, key, 11, SQLITE_TRANSIENT);
  const int n = DecodeRows(st);
  Report(state, "sqlite walk by category", Since(t0), n);
}

}  // namespace

BENCHMARK(StoreSumAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqlSumAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSumLastMonth)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqlSumLastMonth)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The walks in turn, so that a change in the machine's load meets both sides alike.
void YearWalks(benchmark::State& state) {
  for (auto _ : state)
    for (int r = 0; r < kWalkRuns; ++r) {
      StoreYearWalk(state);
      SqlYearWalk(state);
    }
}
void CategoryWalks(benchmark::State& state) {
  for (auto _ : state)
    for (int r = 0; r < kWalkRuns; ++r) {
      StoreCategoryWalk(state);
      SqlCategoryWalk(state);
    }
}

BENCHMARK(YearWalks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StoreRecordWrite)->Iterations(kWriteRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CategoryWalks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  testing_support::TempHome home;  // scratch installation directory, removed at the end
  StoreModule().decimalDigits = 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& s = Seconds();
  for (const char* phase : {"sum from the first date", "sum from the last month", "date walk of a year",
                            "walk by category"}) {
    auto a = s.find(std::string("store ") + phase), b = s.find(std::string("sqlite ") + phase);
    if (a == s.end() || b == s.end()) continue;
    const double x = Median(a->second), y = Median(b->second);
    if (y > 0)
      std::printf("%-24s record store %.2f ms, SQLite %.2f ms, ratio %.2f (medians of %zu runs)\n", phase,
                  x * 1e3, y * 1e3, x / y, a->second.size());
  }
  // Each run's ratio (the two sides ran one after the other, under much the same load).
  for (const char* phase : {"date walk of a year", "walk by category"}) {
    const auto& a = s[std::string("store ") + phase];
    const auto& b = s[std::string("sqlite ") + phase];
    std::vector<double> each;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) each.push_back(b[i] > 0 ? a[i] / b[i] : 0.0);
    std::printf("%s, median of the runs' ratios %.2f:", phase, Median(each));
    for (double r : each) std::printf(" %.2f", r);
    std::printf("\n");
  }
  // Single thousands swing with the load of the machine; ten at each end show the trend, and
  // the last thousand against the first written alongside it shows it under the same load.
  std::vector<double> firsts, lasts, ratios, firstOnes, lastOnes;
  for (const auto& t : Thousands()) {
    if (t.size() < 20) continue;
    double first = 0, last = 0;
    for (std::size_t i = 0; i < 10; ++i) first += t[i] / 10, last += t[t.size() - 10 + i] / 10;
    firsts.push_back(first), lasts.push_back(last), ratios.push_back(last / first);
    firstOnes.push_back(t.front()), lastOnes.push_back(t.back());
  }
  if (!ratios.empty()) {
    std::printf("RecordWrite of 50,000 on one day (medians of %zu runs): %.3f ms a record over the first "
                "thousand, %.3f ms over the last\n",
                ratios.size(), Median(firstOnes), Median(lastOnes));
    std::printf("RecordWrite, the first ten thousands against the last ten: %.3f ms a record, %.3f ms, "
                "last over first %.2f (runs:",
                Median(firsts), Median(lasts), Median(ratios));
    for (double r : ratios) std::printf(" %.2f", r);
    std::printf(")\n");
  }
  if (!Pairs().empty()) {
    std::vector<double> first, last, each, turns;
    for (const Paired& p : Pairs()) {
      first.push_back(p.first), last.push_back(p.last), each.push_back(p.last / p.first);
      turns.insert(turns.end(), p.turns.begin(), p.turns.end());
    }
    std::printf("RecordWrite, the last ten thousands against the first ten of a new account, a thousand of "
                "each in turn: %.3f ms a record, %.3f ms, last over first %.2f, median of the %zu turns' "
                "ratios %.2f (runs:",
                Median(first) / 10, Median(last) / 10, Median(each), turns.size(), Median(turns));
    for (double r : each) std::printf(" %.2f", r);
    std::printf(")\n");
  }
  if (!Thousands().empty()) {
    const auto& t = Thousands().back();
    std::printf("RecordWrite per thousand, the last run (ms a record):");
    for (std::size_t i = 0; i < t.size(); ++i) std::printf("%s%.3f", i % 10 == 0 ? "\n  " : " ", t[i]);
    std::printf("\n");
  }
  return 0;
}
