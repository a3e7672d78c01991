#pragma once
// The installer `install`: copies the suite from the build's installation image (the
// distribution) into a destination directory, installs the chosen language module and puts
// the suite's objects on the desktop. One welcome window holds the options; "Install..."
// leads through the destination dialog to the run on its own thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

// ---- Template and control ids ----
inline constexpr USHORT kWelcomeTemplate = 3000, kDestinationTemplate = 3016, kProgramsTemplate = 3019,
                        kLanguageTemplate = 3020, kReminderTemplate = 3021;
inline constexpr USHORT kLogFrame = 3001, kGauge = 3002, kNoticeOne = 3004, kNoticeTwo = 3005,
                        kVersionText = 3006, kOptionsBox = 3007, kProgramsCheck = 3008, kObjectsCheck = 3009,
                        kLanguageButton = 3010, kLog = 3011, kHelpButton = 3014, kMoreButton = 3015;
// The welcome window's picture: a static showing icon 1001 of the installer's own module.
inline constexpr USHORT kWelcomePicture = 3003;
inline constexpr ULONG kWelcomePictureIcon = 1001;
inline constexpr USHORT kDestinationFrame = 3003, kDestinationNote = 3017, kDestinationEntry = 3018;
inline constexpr USHORT kChoiceList = 3011;  // the list of both the Programs and the Language dialog
inline constexpr USHORT kReminderOption = 3022, kAlwaysPrompt = 3023, kNeverPrompt = 3024, kNumberedBox = 3003,
                        kByWeekday = 3025, kWeekdayList = 3026, kByDate = 3027, kDateList = 3028,
                        kByInvocation = 3029, kInvocationList = 3030, kByLastBackup = 3031, kLastBackupList = 3032,
                        kReminderOk = 3012;
inline constexpr ULONG kWelcomeHelpPanel = 1068, kProgramsHelpPanel = 1142, kLanguageHelpPanel = 1310,
                       kReminderHelpPanel = 1271;

inline constexpr const char* kInstallName = "install";
inline constexpr const char* kInstallTitle = "Quondar - Install";
inline constexpr const char* kInstallVersion = "3.22";
inline constexpr const char* kInstallRelease = "322";

// A file the run put into the destination; aside names where the file it replaced waits
// until the run ends ("" when there was none).
struct PlacedFile {
  String target, aside;
};

// Program state, one instance per process.
struct InstallState {
  _WINDOW main;
  _WINDOW programs;  // hidden from creation to close; their selections last the whole run
  _WINDOW language;
  String destDir;    // without a trailing separator
  String sourceDir;  // the distribution's root, ending with "\"
  Thread run;
  bool running = false;  // from the start of the run to its thread-ended event
  bool failed = false;   // the run stopped: the installer ends with 1
  bool closeAsked = false;  // a close asked during the run, carried out at its end
  HWND help = 0;
  std::int16_t backupAsked = 0, backupOption = 0, backupValue = 0;
  std::int16_t steps = 0;
  std::vector<int> gaugeShown;  // every position the run gave the gauge, so its progress can be checked
  std::vector<PlacedFile> placed;   // what this run put into the destination, in order
  std::vector<String> madeFolders;  // the folders it made there, outermost first
};
InstallState& Install();

int InstallMain(int argc, char** argv);

// ---- The welcome window ----
MRESULT WelcomeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void InstallRegister();  // every template of the installer
// True when a task-list title says a window of the suite is open ("QD [").
bool SuiteWindowOpen();
// The distribution's root from the installer's own path: its directory, or the directory
// above when that is the image's "bin".
String SourceDirFromProgram(const String& programPath);
// The installer's own file: the path it was started by; started by its name alone (from a
// desktop object, another program, a search of PATH) the name says nothing of where it lies,
// and the running program's file is taken.
String InstallerPath(const String& startedAs);
void CentreOnDesktop(HWND window);

// ---- The destination dialog ----
MRESULT DestinationProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
LONG DestinationRun();  // modal; 1 when the run may start
void DestinationRegister();
// Why a typed destination cannot be taken ("" when it can): it must be a full path, and a
// ";" or a control character would change the setup strings and desktop entries built from it.
std::string DestinationRefusal(const String& path);

// ---- The Programs and Language dialogs ----
MRESULT ProgramsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT LanguageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void ChoicesRegister();
const std::vector<const char*>& ProgramEntries();
const std::vector<const char*>& LanguageEntries();
// The Language dialog's entry for a country code text ("49" gives German).
int DefaultLanguage(const std::string& country);
// The language module of a Language dialog entry (no selection: US English).
const char* LanguageModule(SHORT entry);

// ---- The backup reminder choice ----
MRESULT ReminderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void ReminderRegister();
void AskBackupReminder();  // modal, owned by the welcome window
// The desk object's parameter text ("" for "Always prompt").
std::string BackupParameters(std::int16_t option, std::int16_t value);

// ---- The run ----
inline constexpr std::int16_t kTotalSteps = 58;
void tInstall();
int FilesInstall();
int FileInstall(const String& name);
// Copies one file of the image to the destination and notes it for a take-back; a file the
// destination held already is set aside (as "<name>.install-old") until the run ends.
int FilePlace(const String& from, const String& to);
// Makes every missing level of dir, outermost first, and notes each for a take-back.
bool FolderPlace(const String& dir);
// Every library of the image's lib/ that the programs and libraries placed so far load, and
// those they load in turn; false when one could not be copied.
bool LoadedLibrariesInstall();
// A run that failed takes back what it placed: its copies go, the files they replaced come
// back, and the folders it made go when they are empty. Returns what it could not take back.
std::vector<String> TakeBack();
// A run that succeeded drops the files it replaced.
void DropSetAside();
void GaugeUpdate();
void LogLine(const String& text);
// Every name of the four lists (programs, common files, language modules, icons), in order.
std::vector<std::string> ListedNames();

// ---- Where a listed name lies in the image and in the destination ----
// Programs in bin/ without ".exe", libraries in lib/ as "lib<name>.so", the modules, icons and
// texts in share/quondar/ of the image and at the top of the destination (where the programs
// look for them). A name with no counterpart here (the old system's runtime modules) has no
// files: its step counts without a copy.
struct DistributionFile {
  std::string source;  // relative to the image's root
  std::string target;  // relative to the destination
};
std::vector<DistributionFile> DistributionFiles(const std::string& name);
// The libraries an ELF program or library names as needed (its dynamic section's DT_NEEDED
// entries, in order): "libqdstore.so". Empty for a file that is no ELF file of this machine's
// byte order, has no dynamic section, or cannot be read whole where its headers point.
std::vector<std::string> NeededLibraries(const std::string& path);
// Where the listed name lands in the destination ("" when nothing does).
std::string InstalledName(const std::string& name);

// ---- The desktop objects and their titles ----
void ObjectsCreate(std::int16_t total);
String StrFromModule(std::int32_t number);
void FreeTextModule();
