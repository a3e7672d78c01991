#pragma once
// What every builder reads of the run and writes alike: the report profile's options, the
// period text, the closing lines of the chosen accounts, an error message of the library,
// and the help hook a builder thread holds on its own queue.
#include <string>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"

class WorkFileOut;

// The report profiles of a run, open for its length: the run's own choices ("PrintAccounts",
// "PrintOptions") in a "qdreport.ini" of the run's folder, removed with the run, and the
// installation's "qdreport.ini" of the saved settings beside them. Made after the run's
// folder; without one both are the installation's.
class ReportRunProfiles {
 public:
  ReportRunProfiles();
  ~ReportRunProfiles();
  ReportRunProfiles(const ReportRunProfiles&) = delete;
  ReportRunProfiles& operator=(const ReportRunProfiles&) = delete;

 private:
  const String path_;
  const bool own_;  // the run has a folder: its choices lie apart from the shared profile
  ProfileHandle shared_, run_;
};

// The open report profile of the run (its own choices).
HINI ReportProfile();
// "PrintOptions" values: a text (empty when missing) and a flag (0 when missing).
String OptionText(const char* key);
short OptionFlag(const char* key);
// "szFrom - szTo" as the options dialog stored them.
std::string PeriodText();
// One line per chosen account ("P" + its key, "T " when withBlankAmount, "^"), each opening the
// next with "O5" and "N "; stops at a stop request.
void AccountLines(WorkFileOut& out, bool withBlankAmount);
// A message box of the library: on the desktop, over the focus window, titled "Quondar".
void ErrorMessage(const std::string& text);

// The suite's help hook on the current thread's queue while a builder or the print runs.
class ThreadHelpHook {
 public:
  ThreadHelpHook();
  ~ThreadHelpHook();
  ThreadHelpHook(const ThreadHelpHook&) = delete;
  ThreadHelpHook& operator=(const ThreadHelpHook&) = delete;

 private:
  bool on_;
};
