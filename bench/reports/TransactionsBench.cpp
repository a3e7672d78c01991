// The reports over the household's card (bench/CardLoad.h): a current account of 100,000
// transactions over ten years, one in ten split, one in twenty a transfer to the savings
// account, the credit card or the foreign-currency account. The Transactions report over it:
// the transactions pass (work file and report list profile) and then the line array ready to
// show, beside the bare RecordsListFwd walk of the same account in the same run.
// Counters: microseconds per record, the ratio to the bare walk (median of the runs' paired
// ratios), the line array's own part, and the cost of the last 10,000 records against the first 10,000 (a period of
// nine years against one of ten, less a period of one). The payee subtotal of all 1,000
// payees beside SQLite reading the same records by date from a table of their stored form.
// The Summary of every category by month beside the bare walk of the account; a weekly
// Summary of 100 payees over one year of 100,000 records (a second account) beside the bare
// walk of that year. The Unreconciled and the Budgets reports beside the bare walk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BareWalk.h"
#include "bench/CardLoad.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "reports/RunState.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/SummaryReport.h"
#include "reports/builders/BudgetReport.h"
#include "reports/builders/UnreconciledReport.h"
#include "reports/preview/BudgetOptionsDialog.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/Stages.h"
#include "reports/preview/SubtotalDialog.h"
#include "reports/preview/SummarizeDialog.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Folders.h"
#include "store/RecordLists.h"

namespace {

// TRANSACTIONS_BENCH_RECORDS sets a smaller account for a quick look.
const int kRecords = std::getenv("TRANSACTIONS_BENCH_RECORDS") ? std::atoi(std::getenv("TRANSACTIONS_BENCH_RECORDS")) : 100000;
constexpr short kFirstYear = 2015, kYears = 10, kCard = 1;
short g_account = 0;
testing_support::TempHome* g_home = nullptr;
HINI g_report = 0;
sqlite3* g_db = nullptr;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
using bare_walk::Median;
using bare_walk::Paired;

void Fill() {
  bench_card::HouseholdPlan plan;
  plan.transactions = kRecords;
  plan.firstYear = kFirstYear;
  plan.months = kYears * 12;
  g_account = bench_card::LoadHousehold(plan).current;
}

double SqliteWalk() {
  const auto start = Clock::now();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g_db, "SELECT rec FROM tx ORDER BY y, m, d, h", -1, &st, nullptr);
  _REC r;
  long n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* b = static_cast<const char*>(sqlite3_column_blob(st, 0));
    TransRecord::decode(std::span<const char, TransRecord::kSize>(b, TransRecord::kSize), r);
    benchmark::DoNotOptimize(r);
    ++n;
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(n);
  return Since(start);
}

void Setup() {
  if (g_home) return;
  g_home = &bench_card::Open("transactions_bench", "Reports", false);
  GuiInitDLLs();
  Fill();
  // The account's records in their stored form, in a table with a date index.
  g_db = bench_card::SqliteCopy("bench.sqlite", g_account);
  g_report = PrfOpen("qdreport.ini");
  hIniReport = static_cast<std::int32_t>(g_report);
  hFolder = kCard;
  const std::int16_t account = g_account;
  PrfPutStruct(g_report, "PrintAccounts", "Current", &account, 2, 1);
}

void PeriodOf(short firstYear, short lastYear) {
  const String from = DateFormat(firstYear, 1, 1), to = DateFormat(lastYear, 12, 31);
  PrfPutString(g_report, "PrintOptions", "szFrom", &from, 1);
  PrfPutString(g_report, "PrintOptions", "szTo", &to, 1);
}

double BareWalk() { return BareWalkSeconds(kCard, g_account); }

std::vector<double> g_arraySeconds;  // the line array's part of each pass with it

double Pass(short firstYear, short lastYear, bool withLineArray) {
  PeriodOf(firstYear, lastYear);
  // The lists of the pass before are cleared outside the time: a pass pays for its own.
  {
    ProfileHandle lists(ReportRunFile(kReportListProfile));
    ClearLists(lists.value());
  }
  const auto start = Clock::now();
  TransGenerate();
  if (withLineArray) {
    ReportWorkFile = "qdreport.tmp";
    ReportType = kReportTransactions;
    ReportLinesPerPage = 60;
    const auto array = Clock::now();
    BuildReadFile();
    g_arraySeconds.push_back(Since(array));
  }
  return Since(start);
}

// Seconds of one call.
double Timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Since(start);
}

void Compare(benchmark::State& state, bool withLineArray) {
  Setup();
  Paired(state, "bare", BareWalk, [&] { return Pass(kFirstYear, kFirstYear + kYears - 1, withLineArray); }, kRecords);
  state.counters["lines"] = ReportLineCount;
  if (!g_arraySeconds.empty()) state.counters["array_us_per_record"] = Median(g_arraySeconds) * 1e6 / kRecords;
  g_arraySeconds.clear();
}

void BM_TransactionsPass(benchmark::State& state) { Compare(state, false); }
void BM_TransactionsReportToLineArray(benchmark::State& state) { Compare(state, true); }

// The last year's records inside the whole pass against the first year's alone: a pass
// whose lists are long already must not file a record dearer than one whose lists are short.
void BM_LastTenThousandAgainstFirst(benchmark::State& state) {
  Setup();
  std::vector<double> ratios, first, last;
  for (auto _ : state) {
    const double one = Pass(kFirstYear, kFirstYear, false);
    const double nine = Pass(kFirstYear, kFirstYear + kYears - 2, false);
    const double ten = Pass(kFirstYear, kFirstYear + kYears - 1, false);
    first.push_back(one);
    last.push_back(ten - nine);
    ratios.push_back((ten - nine) / one);
    state.SetIterationTime(ten);
  }
  state.counters["first_us_per_record"] = Median(first) * 1e6 / (kRecords / kYears);
  state.counters["last_us_per_record"] = Median(last) * 1e6 / (kRecords / kYears);
  state.counters["last_to_first"] = Median(ratios);
}

// Grouping 12 with every payee chosen: each item's records read again by handle, written with
// their subtotal.
void BM_PayeeSubtotal(benchmark::State& state) {
  Setup();
  Pass(kFirstYear, kFirstYear + kYears - 1, false);
  ReportGrouping = 12;
  DLG_Subtotal.Set(nullptr, kSubtotalTemplate, "Dialog", DLG_SubtotalProc, ReportsModule());
  DLG_Subtotal.Load();
  Paired(state, "sqlite", SqliteWalk, [] { return Timed([] { tPreSubtotal(); }); }, kRecords);
  state.counters["items"] = DLG_Subtotal.Control(kSubItems)->ItemCount();
  DLG_Subtotal.Unload();
}

// The Summarize dialog over the pass's lists, every item of the kind chosen.
void SummarizeChosen(short kind, short grouping) {
  SummaryItemKind = kind;
  ReportGrouping = grouping;
  DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
  DLG_Summarize.Load();
}

short g_yearAccount = 0;

// One year of kRecords records, 100 payees, for the summary.
void FillYear() {
  if (g_yearAccount) return;
  g_yearAccount = bench_card::AddAccount("Year");
  bench_card::Records plan(g_yearAccount, kRecords, 2024);
  plan.write = bench_card::Records::Write::Batch;
  plan.dress = [](int i, _REC& r) {
    const int day = static_cast<int>(static_cast<long long>(i) * 365 / kRecords);  // 0 to 364
    const double date = GuiDateTime(2024, 1, 1) + day;
    r.sYear = static_cast<short>(GuiYear(date));
    r.sMonth = static_cast<short>(GuiMonth(date));
    r.sDay = static_cast<short>(GuiDay(date));
    RecSetText(r.szAmount, String(i % 2 ? "-1250" : "3000"));
    RecSetText(r.szPayee, String("Payee " + std::to_string(i % 100)));
  };
  bench_card::Load(plan);
}

double YearWalk() {
  AccountSet set(kCard, g_yearAccount);
  const auto start = Clock::now();
  _REC r;
  r.sYear = 2024;
  short started = 0;
  long n = 0;
  while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0 && r.sYear == 2024) ++n;
  benchmark::DoNotOptimize(n);
  return Since(start);
}

void BM_WeeklyPayeeSummary(benchmark::State& state) {
  Setup();
  FillYear();
  const std::int16_t account = g_yearAccount;
  PrfDeleteApp(g_report, "PrintAccounts");
  PrfPutStruct(g_report, "PrintAccounts", "Year", &account, 2, 1);
  Pass(2024, 2024, false);
  SummarizeChosen(0, kPeriodWeek);
  Paired(state, "bare", YearWalk, [] { return Timed([] { tPreSummary(); }); }, kRecords);
  state.counters["items"] = DLG_Summarize.Control(kSumItems)->ItemCount();
  DLG_Summarize.Unload();
  PrfDeleteApp(g_report, "PrintAccounts");
  const std::int16_t first = g_account;
  PrfPutStruct(g_report, "PrintAccounts", "Current", &first, 2, 1);
}

// The Summary of every category (income and expense) by month over the whole account, after
// the pass, beside the bare walk of the account.
void BM_CategorySummary(benchmark::State& state) {
  Setup();
  Pass(kFirstYear, kFirstYear + kYears - 1, false);
  SummarizeChosen(1, kPeriodMonth);
  Paired(state, "bare", BareWalk, [] { return Timed([] { tPreSummary(); }); }, kRecords);
  state.counters["items"] = DLG_Summarize.Control(kSumItems)->ItemCount();
  DLG_Summarize.Unload();
}

// The Unreconciled records report over the whole account (two records in three uncleared),
// beside the bare walk of the same account.
void BM_Unreconciled(benchmark::State& state) {
  Setup();
  PeriodOf(kFirstYear, kFirstYear + kYears - 1);
  Paired(state, "bare", BareWalk, [] { return Timed([] { tUnclearedGenerate(); }); }, kRecords);
}

// The Budgets report after the transactions pass, every category and month chosen: its cost
// is the categories' reads and month sums, the pass's the records; both per record, beside
// the bare walk of the same account.
void BM_BudgetReport(benchmark::State& state) {
  Setup();
  DLG_BudOptions.Set(nullptr, kBudgetOptionsTemplate, "Dialog", DLG_BudOptionsProc, ReportsModule());
  DLG_BudOptions.Load();
  // As in the pass's own bench, clearing the lists of the pass before is not timed.
  Paired(state, "bare", BareWalk, [] {
    return Pass(kFirstYear, kFirstYear + kYears - 1, false) + Timed([] { tGetBudgetRecs(); });
  }, kRecords);
  DLG_BudOptions.Unload();
}

// TRANSACTIONS_BENCH_DUMP=path: instead of timing, the pass over the account and a second one
// of split, void, cheque and very large amounts (sums beyond 64 bits), then the line array and
// the Budgets report; what each made (the work files, every value of the report list profile
// in listing order, every line of the array) written to path, for comparing two builds.
void AppendValues(std::string& out, HINI h) {
  const auto names = [&](const char* app) {
    std::vector<std::string> list;
    ULONG size = 0;
    if (!PrfQueryProfileSize(h, app, nullptr, &size) || size == 0) return list;
    std::string text(size, '\0');
    PrfQueryProfileData(h, app, nullptr, text.data(), &size);
    for (std::size_t at = 0; at < text.size() && text[at] != '\0';) {
      const std::size_t end = text.find('\0', at);
      list.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return list;
  };
  for (const std::string& app : names(nullptr)) {
    out += "[" + app + "]\n";
    for (const std::string& key : names(app.c_str())) {
      ULONG size = 0;
      PrfQueryProfileSize(h, app.c_str(), key.c_str(), &size);
      std::string value(size, '\0');
      PrfQueryProfileData(h, app.c_str(), key.c_str(), value.data(), &size);
      out += key + "=" + std::to_string(size) + ":" + value + "\n";
    }
  }
}

std::string FileText(const char* name) {
  std::string text;
  if (std::FILE* f = std::fopen(ReportRunFile(String(name)).c_str(), "rb")) {
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    std::fclose(f);
  }
  return text;
}

void DumpRun(const char* path) {
  Setup();
  std::vector<std::int32_t> cats;
  for (int i = 0; i < 4; ++i) cats.push_back(bench_card::AddCategory("Mixed:Part " + std::to_string(i), i == 0 ? kCategoryIncome : kCategoryExpense));
  const short mixed = bench_card::AddAccount("Mixed");
  bench_card::Records plan(mixed, 400, kFirstYear, kYears * 12);
  plan.dress = [&](int i, _REC& r) {
    if (i % 4 == 0) r.bSplit = 1;
    if (i % 9 == 0) r.bVoid = 1;
    if (i % 5 == 0) r.lCheq = 5000 + i;
    if (i % 3 == 0) r.hCat = cats[static_cast<std::size_t>(i % 4)];
    r.bCleared = i % 2;
    // Two in every 25 near the top of what the field holds: their sums pass 64 bits.
    const std::string amount = i % 25 < 2 ? "9000000000000000000" : i % 50 == 2 ? "-8999999999999999999" : std::to_string((i % 7 - 3) * 1234);
    RecSetText(r.szAmount, String(amount));
    RecSetText(r.szPayee, String("Mixed " + std::to_string(i % 13)));
  };
  plan.lines = [&](int i, const _REC& top) {
    std::vector<_REC> lines(2);
    for (int l = 0; l < 2; ++l) {
      lines[static_cast<std::size_t>(l)].hCat = l == 0 ? cats[static_cast<std::size_t>((i + 1) % 4)] : 0;
      RecSetText(lines[static_cast<std::size_t>(l)].szAmount, String(l == 0 ? "-500" : std::string(RecTrimmed(top.szAmount)) + "0"));
      RecSetText(lines[static_cast<std::size_t>(l)].szPayee, String("Line " + std::to_string(l)));
    }
    return lines;
  };
  bench_card::Load(plan);
  const std::int16_t second = mixed;
  PrfPutStruct(g_report, "PrintAccounts", "Mixed", &second, 2, 1);
  Pass(kFirstYear, kFirstYear + kYears - 1, true);
  std::string out = "== work file\n" + FileText(kTransactionsWorkFile) + "== lists\n";
  {
    ProfileHandle lists(ReportRunFile(kReportListProfile));
    AppendValues(out, lists.value());
  }
  out += "== line array " + std::to_string(ReportLineCount) + "\n";
  for (std::int32_t i = 0; i < ReportLineCount; ++i) {
    const _REPORTLINE& l = ReportLines[static_cast<std::size_t>(i)];
    out += std::to_string(l.nState) + "|" + std::to_string(l.nIndent) + "|" + std::to_string(l.nRight) + "|" + l.szDate +
           "|" + l.szCode + "|" + l.szInfo + "|" + l.szMemo + "|" + l.szCat + "|" + l.szClr + "|" + l.szAcct + "|" +
           l.szAmount + "\n";
  }
  out += "== widths " + std::to_string(WidthCode) + " " + std::to_string(WidthPayee) + " " + std::to_string(WidthMemo) +
         " " + std::to_string(WidthCat) + " " + std::to_string(WidthAcct) + " " + std::to_string(WidthAmount) + "\n";
  DLG_BudOptions.Set(nullptr, kBudgetOptionsTemplate, "Dialog", DLG_BudOptionsProc, ReportsModule());
  DLG_BudOptions.Load();
  tGetBudgetRecs();
  DLG_BudOptions.Unload();
  out += "== budgets\n" + FileText(kBudgetWorkFile);
  tUnclearedGenerate();
  out += "== unreconciled\n" + FileText(kUnclearedWorkFile);
  SummarizeChosen(1, kPeriodMonth);
  tPreSummary();
  out += "== summary of the categories by month\n" + FileText(kSummaryWorkFile);
  DLG_Summarize.Unload();
  SummarizeChosen(0, kPeriodNone);
  tPreSummary();
  out += "== summary of the payees\n" + FileText(kSummaryWorkFile);
  DLG_Summarize.Unload();
  if (std::FILE* f = std::fopen(path, "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
}

BENCHMARK(BM_TransactionsPass)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransactionsReportToLineArray)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastTenThousandAgainstFirst)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayeeSubtotal)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategorySummary)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeeklyPayeeSummary)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unreconciled)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BudgetReport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bare_walk::Main(argc, argv, "TRANSACTIONS_BENCH_DUMP", DumpRun); }
