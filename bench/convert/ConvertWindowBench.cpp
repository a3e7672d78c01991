// The QIF converter through its window, as the user runs it: a register of 20,000
// transactions (every third categorized, every tenth split in two) exported by the window's
// thread, beside the bare walk of the same account plus a plain write of the same bytes in
// the same run; and the progress list as the import's link pass fills it (two or three lines
// a transfer, 15,000 lines from the run's thread), its last third against its first.
// Each figure is printed with its ratio to its reference.
#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/BareWalk.h"
#include "bench/convert/WindowSteps.h"
#include "convert/Convert.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/Folders.h"
#include "store/RecordBatch.h"

namespace {

constexpr short kCard = 1;
// QD_CONVERT_TRANSACTIONS, QD_CONVERT_LINES: other counts (the window is a third of the lines).
int Count(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}
const int kTransactions = Count("QD_CONVERT_TRANSACTIONS", 20000), kLines = Count("QD_CONVERT_LINES", 15000),
          kWindow = kLines / 3;
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  double exportMs = 0, walkMs = 0, writeMs = 0, firstLines = 0, lastLines = 0, allLines = 0, shownLines = 0;
  std::uintmax_t bytes = 0;
} g;

short MakeCard(testing_support::TempHome& home) {
  std::filesystem::create_directory(home.file("folio.0"));
  _FOLDER folder;
  folder.hFolder = kCard;
  folder.szFolder = "Bench";
  ProfileHandle folders;
  FolderWrite(folders.cache(), &folder);
  ProfileHandle cache;
  std::int32_t categories[8];
  for (int c = 0; c < 8; ++c) {
    _CATEGORY cat;
    cat.szCat = String("Category ") + GuiStr(c);
    cat.sCatType = kCategoryExpense;
    CategoryWrite(cache.cache(), kCard, &cat);
    categories[c] = cat.hCat;
  }
  _ACCOUNT a;
  a.szAccount = "Current";
  AccountWrite(cache.cache(), kCard, &a);
  AccountSet set(cache.cache(), kCard, a.hAccount);
  RecordBatch batch(set.file(), set.info(), set.profile(), kCard, a.hAccount);
  batch.Expect(2010, 1, 1);
  for (int i = 0; i < kTransactions; ++i) {
    const int day = i * 3650 / kTransactions;
    _REC r;
    r.hAccount = a.hAccount;
    r.sYear = static_cast<short>(2010 + day / 365), r.sMonth = static_cast<short>(1 + (day % 365) / 31 % 12);
    r.sDay = static_cast<short>(1 + (day % 31) % 28);
    RecSetText(r.szAmount, GuiStr(-(100 + i % 9000)));
    RecSetText(r.szPayee, String("Payee ") + GuiStr(i % 40));
    if (i % 3 == 0) r.hCat = categories[i % 8];
    const bool split = i % 10 == 7;
    r.bSplit = split ? 1 : 0;
    batch.Write(&r, 0);
    if (!split) continue;
    for (int k = 0; k < 2; ++k) {
      _REC line;
      line.hAccount = a.hAccount;
      line.sYear = r.sYear, line.sMonth = r.sMonth, line.sDay = r.sDay;
      line.lhParent = r.lhRec;
      line.hCat = categories[k];
      RecSetText(line.szAmount, GuiStr(-(50 + i % 4500)));
      batch.Write(&line, 0);
    }
  }
  batch.EndRun();
  RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, a.hAccount);
  return a.hAccount;
}

using convert_bench::Idle;
using convert_bench::Press;
using convert_bench::Pump;

// The export, timed from the button to the end of the run's thread (the counter's last
// value shown).
void ExportRun(HWND w, const std::string& file) {
  for (USHORT id : {kOptAccounts, kOptCategories, kOptMemorized, kOptClasses}) WinCheckButton(w, id, 0);
  WinCheckButton(w, kOptRegular, 1);
  WinSetDlgItemText(w, kFileField, file.c_str());
  pmtest::ProcessEvents(20);
  const auto start = Clock::now();
  Press(w, kExport);
  Pump(Idle);
  pmtest::ProcessEvents(0);
  g.exportMs = Ms(Clock::now() - start);
}

// Lines put into the progress list by a worker, as the link pass does, the window thread
// running its events meanwhile.
void LinesRun() {
  WinSendMsg(WinWindowFromID(Frame().Handle(), kProgress), LM_DELETEALL, 0, 0);
  Clock::time_point marks[4];
  std::atomic<bool> done{false};
  std::thread worker([&] {
    marks[0] = Clock::now();
    for (int i = 0; i < kLines; ++i) {
      if (i == kWindow) marks[1] = Clock::now();
      if (i == kLines - kWindow) marks[2] = Clock::now();
      ProgressAdd(String("  -- Found 12/27/2024  Payee ") + GuiStr(i % 40) + String(" (") + GuiStr(i) + String(")"));
    }
    marks[3] = Clock::now();
    done = true;
  });
  Pump([&] { return done.load(); });
  worker.join();
  // Every line in the list (the last ones come with the next showing).
  const HWND list = WinWindowFromID(Frame().Handle(), kProgress);
  Pump([&] { return static_cast<int>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)) >= kLines; });
  g.firstLines = Ms(marks[1] - marks[0]);
  g.lastLines = Ms(marks[3] - marks[2]);
  g.allLines = Ms(marks[3] - marks[0]);
  g.shownLines = Ms(Clock::now() - marks[0]);
}

void BM_ConvertWindow(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto& home = *new testing_support::TempHome(true);
  GuiInitApp("qdconvert", "QIF Converter");
  GuiInitWindows();
  pmtest::EnableTestMode();
  CategorySetQuestionHook([](const String&, const String&) { return false; });
  const short account = MakeCard(home);
  g.walkMs = BareWalkSeconds(kCard, account) * 1000;
  const std::string file = home.file("out.qif").string();
  for (auto _ : state) {
    pmtest::QueueDialogAction([&](HWND w) {
      ExportRun(w, file);
      LinesRun();
      WinSendMsg(w, WM_COMMAND, kCancel, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    std::vector<std::string> words = {"qdconvert", "1", "2", std::to_string(account)};
    std::vector<char*> argv;
    for (std::string& s : words) argv.push_back(s.data());
    argv.push_back(nullptr);
    ConvertMain(static_cast<int>(words.size()), argv.data());
  }
  // The reference's second part: the export's bytes written plainly.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  g.bytes = bytes.size();
  const auto start = Clock::now();
  {
    std::ofstream out(home.file("plain.qif"), std::ios::binary);
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = std::min(bytes.size(), bytes.find('\n', at) + 1);
      out.write(bytes.data() + at, static_cast<std::streamsize>(end - at));
      at = end;
    }
  }
  g.writeMs = Ms(Clock::now() - start);
  state.counters["export_ms"] = g.exportMs;
  state.counters["lines_last_over_first"] = g.firstLines > 0 ? g.lastLines / g.firstLines : 0;
}

}  // namespace

BENCHMARK(BM_ConvertWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double reference = g.walkMs + g.writeMs;
  std::printf("\nexport of %d transactions through the window: %.0f ms (%.1f us a transaction); the bare walk %.0f ms"
              " plus writing the %ju bytes plainly %.0f ms: ratio %.2f\n",
              kTransactions, g.exportMs, g.exportMs * 1000 / kTransactions, g.walkMs,
              static_cast<std::uintmax_t>(g.bytes), g.writeMs, reference > 0 ? g.exportMs / reference : 0);
  std::printf("progress list, %d lines from the run's thread: %.0f ms (%.1f us a line), all in the list after %.0f ms;"
              " the last %d against the first: %.1f ms against %.1f ms, ratio %.2f\n",
              kLines, g.allLines, g.allLines * 1000 / kLines, g.shownLines, kWindow, g.lastLines, g.firstLines,
              g.firstLines > 0 ? g.lastLines / g.firstLines : 0);
  return 0;
}
