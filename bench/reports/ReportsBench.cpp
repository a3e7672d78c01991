// The report preview over a work file of 100,000 report lines (date, number, payee, category
// and amount each): the file read into the line array with the preview frame open (its gauge
// moving, page breaks every 60 rows), and one window of the page window painted at the
// middle of the report (drawn into a picture of the window). Counter: report lines read per
// second.
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/gui/core/Files.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "print/Print.h"
#include "reports/RunState.h"
#include "reports/builders/ReportLines.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PageScroll.h"
#include "reports/preview/PreviewWindows.h"

namespace {

constexpr int kLines = 100000;
testing_support::TempHome* g_home = nullptr;

void Setup() {
  if (g_home) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_home = new testing_support::TempHome(true);
  GuiInitApp("reports_bench", "Reports");
  GuiInitWindows();
  pmtest::EnableTestMode();
  GuiInitDLLs();
  GuiFile* f = nullptr;
  FileOpen(f, "qdreport.tmp", kFileWrite | kFileText);
  for (int i = 0; i < kLines; ++i) {
    const std::vector<String> fields = {"O0", "D03/14/2026", String("N" + std::to_string(1000 + i % 500)),
                                        String("PPayee number " + std::to_string(i % 97)), "LHousehold:Food",
                                        String("T-" + std::to_string(i % 1000) + ".25"), "^"};
    FilePutLines(f, fields);
  }
  FileClose(f);
  Print_OpenPrinter("qdhub.ini", "Reports", "cb", "pDriverData");
  Frame1.Set(nullptr, kFrameTemplate, "qdreports_Frame1", Frame1WndProc, ReportsModule());
  Frame1.Load();
  ReportWorkFile = "qdreport.tmp";
  ReportType = kReportTransactions;
}

void BM_ReadWorkFileIntoLineArray(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    ReportLinesPerPage = 60;
    BuildReadFile();
    benchmark::DoNotOptimize(ReportLineCount);
  }
  state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines_in_array"] = ReportLineCount;
}
BENCHMARK(BM_ReadWorkFileIntoLineArray)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaintOneWindow(benchmark::State& state) {
  Setup();
  if (ReportLineCount < kLines) {
    ReportLinesPerPage = 60;
    BuildReadFile();
  }
  PreviewTopLine = ReportLineCount / 2;
  VScrollReset();
  WinShowWindow(Frame1.Handle(), TRUE);
  WinShowWindow(Frame2.Handle(), TRUE);
  pmtest::ProcessEvents(50);
  for (auto _ : state) benchmark::DoNotOptimize(pmtest::Grab(Frame2.Handle()));
  state.counters["rows"] = PreviewRows;
}
BENCHMARK(BM_PaintOneWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
