#pragma once
// The backup program archives: one window (template 3000, class "DLG_Backup") with the drive
// list, the backup sets of the chosen drive, the log list and the archiver settings, and at
// most one backup or restore thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "archives/Runs.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

enum BackupId : USHORT {
  kBackupWindow = 3000,
  kListsGroup = 3001, kDriveLabel = 3002, kDrives = 3003, kSetsLabel = 3004, kSets = 3005, kDeleteSet = 3006,
  kLogGroup = 3007, kLog = 3008, kZipGroup = 3009, kZipLabel = 3010, kZipField = 3011, kZipChoose = 3012,
  kUnzipLabel = 3013, kUnzipField = 3014, kUnzipChoose = 3015, kZipBox = 3016, kBackupButton = 3017,
  kRestoreButton = 3018, kCloseButton = 2, kHelpButton = 3020, kDriveChoose = 3021,
};

enum BackupText : std::int32_t {
  kTextDesk = 19, kTextFirstMonth = 22, kTextHelpTitle = 49, kTextHelp = 51, kTextBackup = 68, kTextRestore = 69,
  kTextClose = 70, kTextArchives = 237, kTextDrive = 238, kTextBytesNeeded = 249, kTextBytesFree = 250,
  kTextRestoreAsk = 261, kTextDeleteAsk = 262, kTextDeleteSet = 9501, kTextNoHelp = 630,
};

inline constexpr const char* kArchivesApp = "Archives";
inline constexpr ULONG kFolderIcon = 1000;

struct BackupState {
  Thread ThreadBackup, ThreadRestore;
  bool bRestoreAllowed = true;
  bool lastRunOk = false;  // the last thread's run went through whole
  HWND hwndHelp = 0;
};
BackupState& Backup();
_WINDOW& BackupWindow();

int ArchivesMain(int argc, char** argv);
void ArchivesRegister();
MRESULT DLG_BackupProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void DLG_BackupCreate();
void DLG_BackupPB_BackupClick();
void DLG_BackupPB_RestoreClick();
void DLG_BackupThreadEnd(Thread ended);
bool ThreadRunning();
// 1 when a window of the suite other than this one is in the task list.
short SuiteWindowsOpen();

// ---- Set list and archiver settings (SetList.cpp) ---------------------------------------
void DrivesFill(const String& stored);
// The sets of the chosen drive listed anew, as they are on it; the log list stays.
void SetsFill();
void DLG_BackupLB_DriveSelect();
void DLG_BackupLB_DriveEnter();
void DLG_BackupLB_ArchivesSelect();
void DLG_BackupPB_DelClick();
void DLG_BackupPB_ZipClick();
void DLG_BackupPB_UnzipClick();
// Another folder for the sets, chosen in the folder dialog: listed, chosen and kept.
void DLG_BackupPB_DriveClick();
void DLG_BackupCB_ZipClick();
void RestoreRule();
void ZipBoxRule();
// The drive chosen in list 3003 ("" when none), and the set chosen in list 3005 (0: none).
std::string SelectedDrive();
int SelectedSet();
// The text of a set's item: "#N - day month year - time", " (zip)" for a zipped set.
String SetItemText(const archives::SetInfo& set);
// The estimate of the free-space check: the data directories' bytes, and half again for
// zipping (the staged copy and the archive beside it).
std::uint64_t BackupNeeds(std::uint64_t bytes, bool zip);
// A line of the log list; one wider than the list goes on in further rows, indented, cut at
// its blanks (the last line of a restore, naming the folder the old data was kept in, ran
// off the list's right edge).
void LogLine(const String& line);
// The rows a text takes in the list window.
std::vector<String> LogRows(HWND list, const std::string& text);
inline constexpr const char* kLogIndent = "    ";
// A run's line for the log list, sent from its thread (mp1 const std::string*): the list's
// font measures only on the window thread.
inline constexpr ULONG UM_LOG_LINE = WM_USER + 0x310;
inline constexpr LONG kLogMargin = 8;  // pels the list's frame and its text's margin take
void LogClear();
