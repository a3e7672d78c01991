// A second program with a report run of its own, in the same installation directory: it makes
// its run's folder, writes a work file and the report list profile there, says "ready", and
// when its input closes ends its run as Report does (work files and list profile removed).
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/gui/core/Files.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "shared/profile/Profile.h"

int main() {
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
    RemoveTmpFiles();
    PrfClose(PrfOpen(ReportRunFile(kReportListProfile)));
    FileRemove(ReportRunFile(kReportListProfile));
  }
  return 0;
}
