// The OFX import of a statement of 100,000 transactions over ten years into the transaction
// editor, as the editor's Import OFX command runs it, then the editor's Save of its lines
// (QD_IMPORT_LINES=n for another count):
//   - the time until the first lines reach the list (the statement read), then that of each
//     ten thousand lines reaching it (flat from the first to the last),
//   - the save, per transaction,
//   - the same records written into other accounts by RecordWrite one by one and by a
//     RecordBatch, each ten thousand timed (flat from the first to the last),
//   - a Cancel given during the import of a statement of 50,000: the time until the import
//     has stopped.
// The last lines print the figures.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "posting/Posting.h"
#include "posting/entry/Entry.h"
#include "posting/settings/tests/StatementFiles.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordBatch.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

namespace {

using Clock = std::chrono::steady_clock;
// The processor time of the whole program so far (all its threads), ms: beside the clock's
// figures, which other programs' work on a busy machine lengthens.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}
constexpr int kLong = 50000;
const int kTransactions = [] {
  const char* n = std::getenv("QD_IMPORT_LINES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}();

struct Figures {
  std::vector<double> tens;  // ms of each ten thousand lines reaching the list
  double firstMs = 0;        // until the first lines reached it
  std::vector<double> oneByOne, batched;  // ms of each ten thousand records
  double importMs = 0, saveMs = 0, stopMs = 0;
  double importCpuMs = 0, saveCpuMs = 0;
  int saved = 0, imported = 0;
};
Figures g_figures;

// A statement of n transactions, their dates spread over ten years in order.
void WriteStatement(const std::string& path, int n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n<BANKTRANLIST>\n";
  char line[256];
  for (int i = 0; i < n; ++i) {
    const long long at = static_cast<long long>(i) * 10 * 336 / n;
    const int year = 2014 + static_cast<int>(at / 336), month = static_cast<int>(at % 336 / 28) + 1,
              day = static_cast<int>(at % 28) + 1;
    std::snprintf(line, sizeof line,
                  "<STMTTRN>\n<TRNTYPE>%s\n<DTPOSTED>%04d%02d%02d\n<TRNAMT>-%d.%02d\n<FITID>%d\n<NAME>Payee %d\n</STMTTRN>\n",
                  i % 3 == 0 ? "DEBIT" : "POS", year, month, day, (i + 1) / 100, (i + 1) % 100, i, i);
    out << line;
  }
  out << "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

struct Setup {
  std::unique_ptr<testing_support::TempHome> home;
  short card = 1, account = 0, oneByOne = 0, batched = 0;
  std::string statement, longStatement;
};

Setup& TheSetup() {
  static Setup s = [] {
    Setup st;
    st.home = std::make_unique<testing_support::TempHome>(true);
    std::filesystem::create_directory("folio.0");
    std::filesystem::create_directory("folio.1");
    ProfileCache folders = 0;
    _FOLDER folder;
    folder.szFolder = "Bench";
    FolderWrite(&folders, &folder);
    if (folders) PrfClose(static_cast<HINI>(folders));
    st.card = folder.hFolder;
    ProfileCache cache = 0;
    _ACCOUNT a;
    a.szAccount = "Bank";
    AccountWrite(&cache, st.card, &a);
    st.account = a.hAccount;
    for (short* other : {&st.oneByOne, &st.batched}) {
      _ACCOUNT b;
      b.szAccount = other == &st.oneByOne ? "One by one" : "Batched";
      AccountWrite(&cache, st.card, &b);
      *other = b.hAccount;
    }
    if (cache) PrfClose(static_cast<HINI>(cache));
    st.statement = (st.home->install() / "statement.ofx").string();
    st.longStatement = (st.home->install() / "long.ofx").string();
    WriteStatement(st.statement, kTransactions);
    WriteLongStatement(st.longStatement, kLong);
    return st;
  }();
  return s;
}

void Command(USHORT id) { WinSendMsg(EntryDlg(), WM_COMMAND, id, MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
// The list's record count (one message, where walking the lines takes one per line).
int Lines() {
  CNRINFO info;
  WinSendMsg(EntryList(), CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), static_cast<MPARAM>(sizeof info));
  return EntryList() ? static_cast<int>(info.cRecords) : 0;
}
void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

std::vector<_REC> Stored(const Setup& s) {
  std::vector<_REC> all;
  short file = 0;
  AInfo info;
  ProfileCache cache = 0;
  if (RecordOpenFile(&file, &info, &cache, s.card, s.account) != 0) return all;
  _REC r;
  r.hAccount = s.account;
  r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
  short started = 0;
  while (RecordsListFwd(file, &info, s.card, &r, &started) == 0) all.push_back(r);
  CLOSEINDEXFILE(file);
  if (cache) PrfClose(static_cast<HINI>(cache));
  return all;
}

// The saved records written again as new ones into `account`, each ten thousand timed.
template <typename WriteOne>
std::vector<double> WriteAgain(const Setup& s, short account, WriteOne writeOne) {
  std::vector<double> tens;
  short file = 0;
  AInfo info;
  ProfileCache cache = 0;
  if (RecordOpenFile(&file, &info, &cache, s.card, account) != 0) return tens;
  {
    RecordBatch batch(file, &info, cache, s.card, account);
    auto mark = Clock::now();
    int n = 0;
    for (_REC r : Stored(s)) {
      r.hAccount = account;
      r.lhRec = 0;
      writeOne(file, &info, cache, batch, &r);
      if (++n % 10000 == 0) {
        batch.EndRun();
        const auto now = Clock::now();
        tens.push_back(std::chrono::duration<double, std::milli>(now - mark).count());
        mark = now;
      }
    }
  }
  CLOSEINDEXFILE(file);
  if (cache) PrfClose(static_cast<HINI>(cache));
  return tens;
}

void ImportAndSave(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    TransInvoke(s.card, s.account, kTransNew, "", nullptr, 0, 0);
    GuiTestQueueFileDialog(String(s.statement));
    const auto start = Clock::now();
    const double cpuStart = CpuMs();
    Command(kMenuImportOfx);
    auto mark = start;
    int next = 0;  // the first lines, then each ten thousand
    g_figures.tens.clear();
    while (!Entry().ThreadImport.IsNull() || next <= kTransactions) {
      Pump();
      const int lines = Lines();
      if (next == 0 && lines > 0) {
        mark = Clock::now();
        g_figures.firstMs = std::chrono::duration<double, std::milli>(mark - start).count();
        next = std::min(10000, kTransactions);
      }
      // Lines arrive a trip (up to a few thousand) at a time: a ten thousand is timed to the
      // trip that completes it.
      while (next > 0 && next <= kTransactions && lines >= next) {
        const auto now = Clock::now();
        g_figures.tens.push_back(std::chrono::duration<double, std::milli>(now - mark).count());
        mark = now;
        next += 10000;
      }
      if (Entry().ThreadImport.IsNull() && lines < std::max(next, 1)) break;
    }
    g_figures.importMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_figures.imported = Lines();
    const double cpuSave = CpuMs();
    g_figures.importCpuMs = cpuSave - cpuStart;
    const auto saveStart = Clock::now();
    Command(kMenuSave);
    g_figures.saveMs = std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count();
    g_figures.saveCpuMs = CpuMs() - cpuSave;
    state.SetIterationTime((g_figures.importMs + g_figures.saveMs) / 1000.0);
  }
  g_figures.saved = static_cast<int>(Stored(s).size());
  // QD_IMPORT_KEEP=dir: the card's files as the save left them, to compare two builds' bytes.
  if (const char* keep = std::getenv("QD_IMPORT_KEEP"); keep && *keep)
    std::filesystem::copy(s.home->install(), keep,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}
BENCHMARK(ImportAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void CancelDuringImport(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    TransInvoke(s.card, s.account, kTransNew, "", nullptr, 0, 0);
    GuiTestQueueFileDialog(String(s.longStatement));
    Command(kMenuImportOfx);
    while (Lines() < 2000 && !Entry().ThreadImport.IsNull()) Pump();
    pmtest::QueueMessageBoxAnswer(MBID_YES);  // the lines are given up and the window closes
    const auto start = Clock::now();
    Command(kMenuCancel);
    while (!Entry().ThreadImport.IsNull()) Pump();
    g_figures.stopMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.SetIterationTime(g_figures.stopMs / 1000.0);
  }
}
void WriteOneByOneAndBatched(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    g_figures.oneByOne = WriteAgain(s, s.oneByOne, [&](short file, AInfo* info, ProfileCache cache, RecordBatch&, _REC* r) {
      RecordWrite(file, info, cache, s.card, r, 1);
    });
    g_figures.batched = WriteAgain(s, s.batched, [](short, AInfo*, ProfileCache, RecordBatch& batch, _REC* r) {
      batch.Write(r, 1);
    });
  }
}
BENCHMARK(WriteOneByOneAndBatched)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(CancelDuringImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  WinInitialize(0);
  pmtest::EnableTestMode();
  PostingStart();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%d transactions: %d lines imported, %d stored\n", kTransactions, g_figures.imported, g_figures.saved);
  std::printf("statement read until the first lines are shown %10.1f ms\n", g_figures.firstMs);
  for (std::size_t i = 0; i < g_figures.tens.size(); ++i)
    std::printf("lines %6zu-%6zu %10.1f ms  %8.4f ms per transaction\n", i * 10000 + 1, (i + 1) * 10000,
                g_figures.tens[i], g_figures.tens[i] / 10000.0);
  if (g_figures.tens.size() >= 2)
    std::printf("lines: last ten thousand / first ten thousand: %.2f\n", g_figures.tens.back() / g_figures.tens.front());
  std::printf("import %10.1f ms  %8.3f ms per transaction  (processor %.1f ms)\n", g_figures.importMs,
              g_figures.importMs / kTransactions, g_figures.importCpuMs);
  std::printf("save   %10.1f ms  %8.3f ms per transaction  (processor %.1f ms)\n", g_figures.saveMs,
              g_figures.saveMs / kTransactions, g_figures.saveCpuMs);
  const auto tens = [](const char* what, const std::vector<double>& ms) {
    if (ms.empty()) return;
    double total = 0;
    for (std::size_t i = 0; i < ms.size(); ++i) {
      total += ms[i];
      std::printf("%s records %6zu-%6zu %10.1f ms  %8.4f ms a record\n", what, i * 10000 + 1, (i + 1) * 10000, ms[i], ms[i] / 10000);
    }
    std::printf("%s: %.4f ms a record; last ten thousand / first: %.2f\n", what, total / (ms.size() * 10000.0),
                ms.back() / ms.front());
  };
  tens("RecordWrite one by one", g_figures.oneByOne);
  tens("RecordBatch", g_figures.batched);
  std::printf("whole import and save %10.1f ms\n", g_figures.importMs + g_figures.saveMs);
  std::printf("cancel of a %d-transaction import: stopped after %10.1f ms\n", kLong, g_figures.stopMs);
  return 0;
}
