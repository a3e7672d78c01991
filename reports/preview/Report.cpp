// The report run: Report opens the report profile and the printer, shows the preview frame
// with the options dialog in front of it, and returns when the run has ended. The library's
// start step registers its classes and templates and sets the state's start values.
#include <mutex>

#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "reports/Reports.h"
#include "reports/RunState.h"
#include "reports/builders/KeptRecords.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/CategoryMoves.h"
#include "store/LanguageText.h"

void Frame2ClassRegister();

namespace {

constexpr LONG kOptionsStartedReport = -1;
constexpr std::int32_t kTextReports = 268;
std::once_flag g_registered;

// The printer, open from the run's start to its end.
struct PrinterOpen {
  PrinterOpen() { Print_OpenPrinter("qdhub.ini", "Reports", "cb", "pDriverData"); }
  ~PrinterOpen() { Print_ClosePrinter(); }
  PrinterOpen(const PrinterOpen&) = delete;
  PrinterOpen& operator=(const PrinterOpen&) = delete;
};

// Runs the options dialog in front of the frame; kOptionsStartedReport when its OK began a
// report. Without the dialog the run ends as if it were cancelled.
LONG OptionsRun() {
  const PFNWP proc = ReportDialogs().options;
  if (!proc) return DID_CANCEL;
  Main.Set(nullptr, kOptionsTemplate, "Dialog", proc, ReportsModule());
  if (!Main.Load(&Frame1)) return DID_CANCEL;
  Main.Show();
  Main.Activate();
  const LONG r = Main.Process();
  Main.Unload();
  return r;
}

// The end of a run: the frame closed, the work files gone; after a report also the report
// list profile, opened and closed once so that no handle of this process keeps it.
void RunEnd(bool reportRan) {
  Frame1.Unload();
  RemoveTmpFiles();
  if (reportRan) {
    ForgetPassRecords();
    PrfClose(PrfOpen(ReportRunFile(kReportListProfile)));
    FileRemove(ReportRunFile(kReportListProfile));
  }
}

void ReportLibraryInit() {
  std::call_once(g_registered, [] {
    GuiRegisterKitClasses();
    WinRegisterClass(GuiAppInfo(), "qdreports_Main", GuiDefFrameProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
    WinRegisterClass(GuiAppInfo(), "qdreports_Frame1", Frame1WndProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
    Frame2ClassRegister();
    Frame1TemplatesRegister();
  });
  ReportStateStart();
}

const bool g_recorded = GuiRecordDLL(ReportLibraryInit);

}  // namespace

ReportStageTable& ReportStages() {
  static ReportStageTable table;
  return table;
}

ReportDialogTable& ReportDialogs() {
  static ReportDialogTable table;
  return table;
}

HMODULE ReportsModule() { return WinModuleHandle(kReportsLibraryName); }

void Report(short folder, short account, short preselectedType, String font, std::int32_t helpInstance) {
  (void)font;  // the preview keeps its own font
  ReportRunFolder runFolder;
  ReportRunProfiles profiles;
  PrfDeleteApp(static_cast<HINI>(hIniReport), "PrintAccounts");
  PrfDeleteApp(static_cast<HINI>(hIniReport), "PrintOptions");
  hFolder = folder;
  hAccount = account;
  CategoryMoveFinish(hFolder);  // a category's move a stopped program left, before any is reported
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  hwndHelp = helpInstance;
  if (FileExists("qdreports.dbg")) FileRemove("qdreports.dbg");
  ReportType = preselectedType == 0 ? static_cast<short>(kReportNone) : preselectedType;
  PrinterOpen printer;
  Frame1.Set(nullptr, kFrameTemplate, "qdreports_Frame1", Frame1WndProc, ReportsModule());
  if (!Frame1.Load()) return;
  WinShowWindow(Frame1.Handle(), TRUE);
  ReportSubtitle = StrFromTable(kTextReports);
  // The task list is every program's: an entry left behind after the run names a window that
  // is gone, and the book and the desk, which switch to a running Reports by its title, would
  // never start one again.
  struct TaskEntry {
    ULONG id;
    ~TaskEntry() {
      if (id != 0) WinRemoveSwitchEntry(id);
    }
  } entry{WinAddSwitchEntry(Frame1.Handle(), ("QD [" + ReportSubtitle.str() + "]").c_str())};
  const LONG options = OptionsRun();
  if (options == kOptionsStartedReport) {
    Frame1.Process();
  } else {
    Frame1Close();
  }
  RunEnd(options == kOptionsStartedReport);
  WinSetFocus(HWND_DESKTOP, focus);
}
