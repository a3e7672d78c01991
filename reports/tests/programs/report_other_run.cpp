// A second program with a report run of its own, in the same installation directory.
//
// Without arguments: it makes its run's folder, writes a work file and the report list profile
// there, says "ready", and when its input closes ends its run as Report does (work files and
// list profile removed).
//
// "pass <card> <account> <name> <from> <to>": a run of the transactions pass over that account
// and period, its choices stored as the options dialog stores them; it says "ready" when the
// pass has ended, and when its input closes prints the lines of its own work file and "end".
//
// "run": two report runs on the programs' bus, each ended with Escape in the options dialog;
// prints "during <n>" while each runs and "after <n>" once it has ended, n the count of the
// task list's "QD [Reports]" entries.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/gui/core/Files.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "reports/Reports.h"
#include "reports/RunState.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

namespace {

void EndRun() {
  RemoveTmpFiles();
  PrfClose(PrfOpen(ReportRunFile(kReportListProfile)));
  FileRemove(ReportRunFile(kReportListProfile));
}

int Pass(char** argv) {
  GuiInitApp("report_other_run", "Reports");
  GuiInitWindows();
  GuiInitDLLs();
  StoreModule().decimalSeparator = ".";
  StoreModule().decimalDigits = 2;
  {
    ReportRunFolder folder;
    ReportRunProfiles profiles;
    hFolder = static_cast<short>(std::atoi(argv[2]));
    const std::int16_t account = static_cast<std::int16_t>(std::atoi(argv[3]));
    const String from(argv[5]), to(argv[6]);
    PrfPutStruct(ReportProfile(), "PrintAccounts", String(argv[4]), &account, 2, 1);
    PrfPutString(ReportProfile(), "PrintOptions", "szFrom", &from, 1);
    PrfPutString(ReportProfile(), "PrintOptions", "szTo", &to, 1);
    const short built = TransGenerate();
    std::cout << "ready " << built << std::endl;
    std::string line;
    std::getline(std::cin, line);
    GuiFile* f = nullptr;
    if (FileOpen(f, ReportRunFile(kTransactionsWorkFile), kFileRead | kFileText) == 0) {
      String text;
      while (FileGetLine(f, text) == 0) std::cout << text.str() << "\n";
      FileClose(f);
    }
    std::cout << "end" << std::endl;
    EndRun();
  }
  GuiExitWindows();
  return 0;
}

long ReportEntries() {
  long n = 0;
  for (const SWITCHENTRY& e : WinQuerySwitchList()) n += e.title == "QD [Reports]" ? 1 : 0;
  return n;
}

int Runs() {
  GuiInitApp("report_other_run", "Reports");
  GuiInitWindows();
  GuiInitDLLs();
  pmtest::EnableTestMode();
  for (int run = 0; run < 2; ++run) {
    pmtest::QueueDialogAction([](HWND dialog) {
      std::cout << "during " << ReportEntries() << std::endl;
      pmtest::SendKey(dialog, DID_CANCEL, VK_ESC);
    });
    Report(1, 0, 0, String(""), 0);
    std::cout << "after " << ReportEntries() << std::endl;
  }
  GuiExitWindows();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 7 && std::string(argv[1]) == "pass") return Pass(argv);
  if (argc >= 2 && std::string(argv[1]) == "run") return Runs();
  {
    ReportRunFolder folder;
    GuiFile* f = nullptr;
    FileOpen(f, ReportRunFile(kTransactionsWorkFile), kFileWrite | kFileText);
    FilePutLines(f, String("Pother"));
    FileClose(f);
    HINI ini = PrfOpen(ReportRunFile(kReportListProfile));
    const String value[1] = {String("other")};
    PrfPutString(ini, "_Payees_list", "Other", value, 1);
    PrfClose(ini);
    std::cout << "ready " << folder.path().str() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    EndRun();
  }
  return 0;
}
