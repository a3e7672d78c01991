// The installation run, tInstall: the chosen programs, the common files, the icons and the
// language modules copied from the distribution into the destination, the language module
// installed as "qd_str.dll", then the desktop objects. Every step is logged in the welcome
// window's list and counted in its gauge.
#include <array>
#include <cstdio>

#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "install/Install.h"

namespace {

constexpr std::array kProgramFiles = {"qdhub.exe",     "qdledger.exe",    "qdyearfiles.exe", "qdsearch.exe",
                                      "qdmatch.exe",   "archives.exe",    "qdabacus.exe",    "qdreminders.exe",
                                      "qdcharts.exe",  "qdconvert.exe",   "qdcheques.exe",   "qdvouchers.exe",
                                      "install.exe",   "migrate.exe",     "qdupgradea.dll",  "qdupgradeb.dll",
                                      "qdupgradec.dll"};
constexpr std::array kCommonFiles = {
    "read.me",      "whats.new",    "problem.txt",   "exchange.txt",   "qdstore.dll",  "qdcommon.dll",
    "qdabacore.dll", "qdposting.dll", "qddialogs.dll", "qdreports.dll", "qdbalances.dll", "qdprint.dll",
    "z21ive1d.dll", "r21ozu2v.dll", "crtfwd.dll",    "crtlib.dll",     "dido.dll",     "duro.hlp",
    "du_vodu.dll",  "isamhigh.dll", "isamlow.dll",   "qdrepair.exe",   "qdheadings.exe", "qdaccounts.exe"};
constexpr std::array kLanguageFiles = {"qd_fra.dll",   "qd_germa.dll", "qd_spain.dll",
                                       "qd_ukeng.dll", "qd_useng.dll", "qd_portu.dll"};
constexpr std::array kIconFiles = {"Icons\\1.ico",    "Icons\\2.ico",      "Icons\\3.ico",      "Icons\\asset.ico",
                                   "Icons\\bank.ico", "Icons\\cash.ico",   "Icons\\credit.ico", "Icons\\qdfold0.ico",
                                   "Icons\\qdfold1.ico", "Icons\\invest.ico", "Icons\\liabil.ico"};
static_assert(kProgramFiles.size() + kCommonFiles.size() + kLanguageFiles.size() + kIconFiles.size() ==
              static_cast<std::size_t>(kTotalSteps));

enum RunResult : int { kRunDone = 0, kRunStopped = -1 };

void GaugeShow(int position) {
  Install().gaugeShown.push_back(position);
  Install().main[kGauge].Send(GAM_SETPOS, static_cast<MPARAM>(position));
}

// The files of one Programs entry. Every file the image holds must arrive: a program copied
// in part (the book without its reconcile or find program) is no installation to report.
struct ProgramEntryFiles {
  std::vector<const char*> files;
  std::int16_t steps;
};
const std::array<ProgramEntryFiles, 10> kEntryFiles = {{
    {{"qdhub.exe"}, 1},
    {{"qdledger.exe", "qdyearfiles.exe", "qdsearch.exe", "qdmatch.exe"}, 4},
    {{"archives.exe"}, 1},
    {{"qdabacus.exe"}, 1},
    {{"qdreminders.exe"}, 1},
    {{"qdcharts.exe"}, 1},
    {{"qdconvert.exe"}, 1},
    {{"qdcheques.exe", "qdvouchers.exe"}, 1},
    {{"install.exe"}, 1},
    {{"migrate.exe", "qdupgradea.dll", "qdupgradeb.dll", "qdupgradec.dll"}, 4},
}};

bool ProgramsChosen() {
  _WINDOW& box = Install().main[kProgramsCheck];
  return box.GetCheck() == 1 && box.IsEnabled();
}
bool ProgramsEnabled() { return Install().main[kProgramsCheck].IsEnabled(); }

// One entry of the Programs list; false when a copy of one of its files failed.
bool EntryInstall(SHORT entry) {
  if (entry < 0 || entry >= static_cast<SHORT>(kEntryFiles.size())) return true;
  const ProgramEntryFiles& e = kEntryFiles[entry];
  for (const char* file : e.files)
    if (FileInstall(file) != 0) return false;
  Install().steps += e.steps;
  if (entry == 0) {
    AskBackupReminder();
    Install().backupAsked = 1;
  }
  return true;
}

bool ProgramFilesInstall() {
  InstallState& s = Install();
  if (!ProgramsChosen()) {
    s.steps += kProgramFiles.size() + kCommonFiles.size();
    GaugeUpdate();
    return true;
  }
  _WINDOW& list = s.programs[kChoiceList];
  for (LONG entry = list.Selection(LIT_FIRST); entry != LIT_NONE; entry = list.Selection(entry)) {
    if (!EntryInstall(entry)) return false;
    GaugeUpdate();
  }
  for (const char* name : kCommonFiles) {
    if (FileInstall(name) != 0) return false;
    ++s.steps;
    GaugeUpdate();
  }
  return LoadedLibrariesInstall();
}

// Icons and language modules: a failure is only logged.
template <std::size_t N>
void OptionalFilesInstall(const std::array<const char*, N>& names) {
  for (const char* name : names) {
    FileInstall(name);
    ++Install().steps;
    GaugeUpdate();
  }
}

// The chosen language module as the programs' "qd_str.dll", in the destination alone: the
// installer's text loader reads it there. Without it no program has its texts: the run fails.
bool LanguageModuleInstall() {
  InstallState& s = Install();
  const std::string module = InstalledName(LanguageModule(s.language[kChoiceList].Selection()));
  const String dest = s.destDir + "/";
  const int rc = FilePlace(dest + module.c_str(), dest + "qd_str.dll");
  if (rc == kFileOk) return true;
  LogLine(String("  ERROR - ") + dest + module.c_str() + " -> " + dest + "qd_str.dll (" + std::to_string(rc).c_str() +
          ")");
  return false;
}

}  // namespace

void GaugeUpdate() { GaugeShow(std::min(100, Install().steps * 100 / kTotalSteps)); }

std::vector<std::string> ListedNames() {
  std::vector<std::string> out(kProgramFiles.begin(), kProgramFiles.end());
  out.insert(out.end(), kCommonFiles.begin(), kCommonFiles.end());
  out.insert(out.end(), kLanguageFiles.begin(), kLanguageFiles.end());
  out.insert(out.end(), kIconFiles.begin(), kIconFiles.end());
  return out;
}

void LogLine(const String& text) {
  _WINDOW& log = Install().main[kLog];
  const SHORT at = log.InsertItem(text);
  log.Select(at);
}

int FileInstall(const String& name) {
  const InstallState& s = Install();
  for (const DistributionFile& f : DistributionFiles(name.str())) {
    const String from = s.sourceDir + f.source.c_str();
    const String to = s.destDir + "/" + f.target.c_str();
    // The image's folders (bin/, lib/) are made in the destination as their files come.
    const int rc = FilePlace(from, to);
    if (rc != kFileOk) {
      LogLine(String("  ERROR - ") + from + " -> " + to + " (" + std::to_string(rc).c_str() + ")");
      return 1;
    }
    LogLine(String("Copying: ") + from);
  }
  return 0;
}

int FilesInstall() {
  InstallState& s = Install();
  s.steps = 0;
  s.gaugeShown.clear();
  s.placed.clear();
  s.madeFolders.clear();
  // The icons' folder, which the desk's objects name, even when no icon is copied.
  FolderPlace(s.destDir + "/Icons");
  if (!ProgramFilesInstall()) return kRunStopped;
  if (ProgramsEnabled()) {
    OptionalFilesInstall(kIconFiles);
    OptionalFilesInstall(kLanguageFiles);
  } else {
    s.steps += kIconFiles.size();
    GaugeUpdate();
  }
  if (!LanguageModuleInstall()) return kRunStopped;
  if (s.main[kObjectsCheck].GetCheck() == 1) {
    LogLine("Creating objects...");
    ObjectsCreate(kTotalSteps);
  }
  GaugeShow(100);
  return kRunDone;
}

namespace {

// After a failed run: what it placed is taken back, and the list names anything it could not
// take back; the message says which of the two, and where.
void FailureTell() {
  const std::vector<String> left = TakeBack();
  const String dest = Install().destDir;
  for (const String& file : left) LogLine(String("  LEFT - ") + file);
  const String what = left.empty()
                          ? String("Everything the run had copied into ") + dest + " was taken back."
                          : String("What the run had copied into ") + dest +
                                " could not all be taken back: the list names what is left.";
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP),
                (String("Quondar was not installed: a file could not be copied. The list names it.\n\n") + what)
                    .c_str(),
                "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

}  // namespace

void tInstall() {
  const HWND sysMenu = WinWindowFromID(Install().main.Handle(), FID_SYSMENU);
  WinEnableWindow(sysMenu, FALSE);
  const int result = FilesInstall();
  LogLine(result == kRunDone ? "Installation complete." : "ERROR - Quondar not installed");
  Install().failed = result != kRunDone;
  if (Install().failed) FailureTell();
  else DropSetAside();
  WinEnableWindow(sysMenu, TRUE);
  Thread::Exit(result);
}
