#pragma once
// One backup or restore run, as its thread carries it out, apart from the window: the steps
// in order, each ending before the next, the first failure ending the run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archives/BackupSet.h"

namespace archives {

// What a run tells: lines for the log list, and the text of the failure box that ends it
// with what it names (a missing file, the program that holds one; "" when nothing).
struct RunLog {
  std::function<void(const std::string&)> line;
  std::function<void(std::int32_t text, const std::string& detail)> failure;
};

struct BackupPlan {
  fs::path install;        // the installation directory
  fs::path drive;          // the chosen drive; the root is its "qd322.bak"
  bool zip = false;
  std::string zipProgram;  // the archiver, when zip
  double start = 0;        // the moment the backup started
};

struct RestorePlan {
  fs::path install;
  fs::path drive;
  int set = 0;
  std::string unzipProgram;  // the unarchiver, for a zipped set
};

// The suite's windows in the task list ("QD [...]") that `counts` takes (by the process that
// owns one and its title), each title once, in the list's order.
std::vector<std::string> SuiteWindows(const std::function<bool(int pid, const std::string& title)>& counts);

// Writes the next set whole: "NextIndex", its stamp and "rLastActualBackup" come last, only
// after every file is in the set on disk. False after the first step that failed (told to
// log); a run told as failed lists no new set.
bool BackupRun(const BackupPlan& plan, const RunLog& log);
// Brings the set back in the form it was written in. False after the first failed step. Refused
// (kTextSuiteOpen, naming them) while another program holds a file it replaces or has a
// window of the suite open: such a program would go on with the old data, or write what it
// read of it back over the restored one.
bool RestoreRun(const RestorePlan& plan, const RunLog& log);

// Texts of the language module the runs show.
enum RunText : std::int32_t {
  kTextMakingRoot = 244, kTextSet = 245, kTextMakingSet = 246, kTextReplacingSet = 247, kTextCopying = 251,
  kTextRestoring = 252, kTextMakingFolder = 253, kTextNoFolder = 256, kTextNotRemoved = 257,
  kTextNoSet = 259, kTextStepFailed = 263, kTextSuiteOpen = 266, kTextLeftOut = 9502,
  kTextSetDamaged = 9520, kTextRestoreUndone = 9521, kTextSetAside = 9522, kTextBackupDone = 9523,
  kTextRestoreDone = 9524, kTextCardBusy = 9525, kTextBackingUp = 9526, kTextBackedUp = 9527,
  kTextNoHubProfile = 9528,
};

// The value "rLastActualBackup" of "qdhub.ini": the start day at 01:01:01.001.
double LastBackupValue(double start);

}  // namespace archives
