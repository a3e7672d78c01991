// Backs the installation <install> up onto drive <drive> in copy form, as the backup program's
// thread does, the backup started at the date value <start>, and prints each failure's text
// number and what it named. Exit 0 when the backup went through, 1 when it failed. A test
// stops it before a chosen write with QUONDAR_FAULT_WRITE=N.
#include <cstdio>
#include <cstdlib>

#include "archives/Runs.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  archives::BackupPlan plan;
  plan.install = argv[1];
  plan.drive = argv[2];
  plan.start = std::strtod(argv[3], nullptr);
  archives::RunLog log{[](const std::string&) {},
                       [](std::int32_t text, const std::string& detail) {
                         std::printf("failure %d %s\n", static_cast<int>(text), detail.c_str());
                         std::fflush(stdout);
                       }};
  return archives::BackupRun(plan, log) ? 0 : 1;
}
