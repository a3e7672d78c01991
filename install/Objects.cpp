// ObjectsCreate: the suite's folder on the desktop and, inside it, an object for each
// installed program and text the user starts directly. The ids are fixed: the other
// programs open the calculator, the calendar, the desk and the backup program by them. They
// are the objects of the installed copy (its data lies in the destination), never those of
// the installation the installer runs from: the desk of that one keeps starting its own
// programs on its own data.
#include <array>

#include "platform/gui/core/Files.h"
#include "platform/wps/Wps.h"
#include "install/Install.h"

namespace {

enum class Form { kProgram, kDesk, kStartupCheck, kTextFile };

struct ObjectEntry {
  const char* file;
  const char* className;
  const char* idWord;
  Form form;
  std::array<std::int32_t, 2> titles;  // numbered texts, a blank between; 0 for none
};
constexpr std::array<ObjectEntry, 11> kObjects = {{
    {"qdhub.exe", "WPProgram", "QDHUB", Form::kDesk, {19, 0}},
    {"qdabacus.exe", "wpProgram", "QDABACUS", Form::kProgram, {456, 0}},
    {"qdreminders.exe", "wpProgram", "QDREMINDERS", Form::kProgram, {897, 0}},
    {"qdreminders.exe", "wpProgram", "QDREMINDERSS", Form::kStartupCheck, {897, 879}},
    {"archives.exe", "wpProgram", "QDYEARFILES", Form::kProgram, {237, 0}},
    {"read.me", "wpProgram", "QDREADME", Form::kTextFile, {874, 0}},
    {"whats.new", "wpProgram", "QDWHATNEW", Form::kTextFile, {875, 0}},
    {"problem.txt", "wpProgram", "QDBUGDREP", Form::kTextFile, {876, 0}},
    {"install.exe", "wpProgram", "QDINSTALL", Form::kProgram, {898, 0}},
    {"migrate.exe", "wpProgram", "QDMIGRATE", Form::kProgram, {899, 0}},
    {"qdrepair.exe", "wpProgram", "QDREPAIR", Form::kProgram, {2, 0}},
}};
constexpr const char* kFolderId = "<QDFOLDER322>";

String Setup(const ObjectEntry& o, const std::string& deskParameters) {
  const String d = Install().destDir;
  const String file = d + "/" + InstalledName(o.file).c_str();
  String setup = String("OBJECTID=<") + o.idWord + kInstallRelease + ">";
  switch (o.form) {
    case Form::kTextFile: return setup + ";EXENAME=e.exe;PARAMETERS=" + file;
    case Form::kDesk:
      if (!deskParameters.empty()) setup = setup + ";PARAMETERS=" + deskParameters.c_str();
      break;
    case Form::kStartupCheck: setup = setup + ";PARAMETERS=/S"; break;
    case Form::kProgram: break;
  }
  return setup + ";STARTUPDIR=" + d + ";CCVIEW=NO;EXENAME=" + file;
}

String Title(const ObjectEntry& o) {
  String title = o.form == Form::kDesk ? String("Quondar\n") : String("");
  title = title + StrFromModule(o.titles[0]);
  if (o.titles[1] != 0) title = title + " " + StrFromModule(o.titles[1]);
  return title;
}

// The folder, made when it is not there yet; an existing one keeps what the desk put in it.
bool FolderReady() {
  if (WinQueryObject(kFolderId) != 0) return true;
  const String d = Install().destDir;
  const String setup = String("OBJECTID=") + kFolderId + ";OPEN=DEFAULT;CCVIEW=NO;ICONFILE=" + d +
                       "/Icons/qdfold0.ico;ICONNFILE=1," + d + "/Icons/qdfold1.ico";
  const String title = String("Quondar\n") + kInstallVersion;
  return WinCreateObject("WPFolder", title, setup, "<WP_DESKTOP>", CO_REPLACEIFEXISTS) != 0;
}

}  // namespace

void ObjectsCreate(std::int16_t total) {
  InstallState& s = Install();
  if (s.backupAsked == 0) AskBackupReminder();
  const std::string deskParameters = BackupParameters(s.backupOption, s.backupValue);
  const wps::InstallationScope installed(s.destDir.str());
  if (!FolderReady()) return;
  const bool programsEnabled = s.main[kProgramsCheck].IsEnabled();
  for (const ObjectEntry& o : kObjects) {
    const std::string file = InstalledName(o.file);
    const bool wanted = !file.empty() && (std::string(o.idWord) != "QDINSTALL" || programsEnabled);
    if (wanted && FileExists(s.destDir + "/" + file.c_str()))
      WinCreateObject(o.className, Title(o), Setup(o, deskParameters), kFolderId, CO_REPLACEIFEXISTS);
    ++s.steps;
    GaugeUpdate();
  }
  (void)total;  // the gauge's divisor is the run's own
}
