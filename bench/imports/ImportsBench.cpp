// The OFX import of a statement of 5,000 transactions into the transaction editor, as the
// editor's Import OFX command runs it, then the editor's Save of the 5,000 lines:
//   - the time of each thousand lines reaching the list (flat from the first to the last),
//   - the save, per transaction,
//   - a Cancel given during the import of a statement of 50,000: the time until the import
//     has stopped.
// The last lines print the figures.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "store/RecordLists.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTransactions = 5000, kLong = 50000;

struct Figures {
  std::vector<double> thousands;  // ms of each thousand lines
  double importMs = 0, saveMs = 0, stopMs = 0;
  int saved = 0, imported = 0;
};
Figures g_figures;

struct Setup {
  std::unique_ptr<testing_support::TempHome> home;
  short card = 1, account = 0;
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
    if (cache) PrfClose(static_cast<HINI>(cache));
    st.account = a.hAccount;
    st.statement = (st.home->install() / "statement.ofx").string();
    st.longStatement = (st.home->install() / "long.ofx").string();
    WriteLongStatement(st.statement, kTransactions);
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

int StoredCount(const Setup& s) {
  short file = 0;
  AInfo info;
  ProfileCache cache = 0;
  if (RecordOpenFile(&file, &info, &cache, s.card, s.account) != 0) return -1;
  _REC r;
  r.hAccount = s.account;
  r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
  short started = 0;
  int n = 0;
  while (RecordsListFwd(file, &info, s.card, &r, &started) == 0) ++n;
  CLOSEINDEXFILE(file);
  if (cache) PrfClose(static_cast<HINI>(cache));
  return n;
}

void ImportAndSave(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    TransInvoke(s.card, s.account, kTransNew, "", nullptr, 0, 0);
    GuiTestQueueFileDialog(String(s.statement));
    const auto start = Clock::now();
    Command(kMenuImportOfx);
    auto mark = start;
    int next = 1000;
    g_figures.thousands.clear();
    while (!Entry().ThreadImport.IsNull() || next <= kTransactions) {
      Pump();
      const int lines = Lines();
      while (next <= kTransactions && lines >= next) {
        const auto now = Clock::now();
        g_figures.thousands.push_back(std::chrono::duration<double, std::milli>(now - mark).count());
        mark = now;
        next += 1000;
      }
      if (Entry().ThreadImport.IsNull() && lines < next) break;
    }
    g_figures.importMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_figures.imported = Lines();
    const auto saveStart = Clock::now();
    Command(kMenuSave);
    g_figures.saveMs = std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count();
    state.SetIterationTime((g_figures.importMs + g_figures.saveMs) / 1000.0);
  }
  g_figures.saved = StoredCount(s);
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
  for (std::size_t i = 0; i < g_figures.thousands.size(); ++i)
    std::printf("lines %5zu-%5zu %10.1f ms  %8.3f ms per transaction\n", i * 1000 + 1, (i + 1) * 1000,
                g_figures.thousands[i], g_figures.thousands[i] / 1000.0);
  if (g_figures.thousands.size() >= 2)
    std::printf("last thousand / first thousand: %.2f\n", g_figures.thousands.back() / g_figures.thousands.front());
  std::printf("import %10.1f ms  %8.3f ms per transaction\n", g_figures.importMs, g_figures.importMs / kTransactions);
  std::printf("save   %10.1f ms  %8.3f ms per transaction\n", g_figures.saveMs, g_figures.saveMs / kTransactions);
  std::printf("cancel of a %d-transaction import: stopped after %10.1f ms\n", kLong, g_figures.stopMs);
  return 0;
}
