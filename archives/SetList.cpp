// The drive list, the backup sets of the chosen drive with the free-space check, deleting a
// set, and the archiver settings with the Zip / Unzip box.
#include <cstdlib>
#include <string>
#include <vector>
#include <filesystem>
#include <unistd.h>

#include "archives/Archives.h"
#include "platform/dos/Disk.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

HWND Dlg() { return BackupWindow().Handle(); }
_WINDOW& Ctl(USHORT id) { return *BackupWindow().Control(id); }
void Enable(USHORT id, bool on) { WinEnableControl(Dlg(), id, on ? TRUE : FALSE); }
bool Zipping() { return WinQueryButtonCheckstate(Dlg(), kZipBox) != 0; }

// The error code overload makes a missing or unreadable path answer false instead of throwing.
bool Writable(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK) == 0;
}

void StoreSetting(const char* key, const String& text) {
  ProfileHandle hub{String(kSettingsProfile)};
  PrfPutString(hub.get(), kArchivesApp, key, &text, 1);
}

// The program field's file chosen in the file dialog: kept only when it exists.
void ProgramChoose(USHORT field, const char* key, const char* title, const char* proposed) {
  // An empty field opens the dialog at the proposed program name. A cancelled dialog or a name
  // that is no regular file leaves both field and profile as they were.
  String start = GuiStrTrim(Ctl(field).GetText());
  if (start.IsEmpty()) start = proposed;
  const String chosen = GuiFileDialog(&BackupWindow(), String(title), start, GuiFileMode::Open);
  if (!chosen.IsNull() && !chosen.IsEmpty() && std::filesystem::is_regular_file(chosen.str())) {
    Ctl(field).SetText(chosen);
    StoreSetting(key, chosen);
  }
  ZipBoxRule();
}

}  // namespace

namespace {

// Where removable media and other disks are mounted for a user; the system's own mounts
// ("/", "/dev/shm", "/run", ...) hold no backup a user would look for.
bool MediaMount(const std::string& mountPoint) {
  // The trailing slash matters: "/media/usb" matches, while "/media" itself does not.
  for (const char* base : {"/media/", "/run/media/", "/mnt/"})
    if (mountPoint.rfind(base, 0) == 0) return true;
  return false;
}

}  // namespace

// The drives: the user's home, the writable mounted media, and the stored drive when it is
// a writable directory of its own (a backup folder the user chose elsewhere).
void DrivesFill(const String& stored) {
  // Candidates are gathered and deduplicated in paths before any is inserted, so a stored drive
  // that is also the home directory appears once, at the home's place, and is still selected. A
  // stored drive that is no longer writable is not listed, and nothing is selected.
  _WINDOW& drives = Ctl(kDrives);
  drives.DeleteAll();
  std::vector<std::string> paths;
  auto add = [&](const std::string& p) {
    if (!p.empty() && Writable(p) && std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
  };
  if (const char* home = std::getenv("HOME")) add(home);
  for (const dos::Volume& v : dos::MountedVolumes())
    if (MediaMount(v.mountPoint)) add(v.mountPoint);
  if (!stored.IsEmpty()) add(stored.str());
  SHORT chosen = LIT_NONE;
  for (const std::string& p : paths) {
    const SHORT i = drives.InsertItem(String(p.c_str()));
    if (p == stored.str()) chosen = i;
  }
  if (chosen != LIT_NONE) drives.Select(chosen);
}

std::string SelectedDrive() {
  const SHORT i = Ctl(kDrives).Selection();
  return i == LIT_NONE ? std::string() : Ctl(kDrives).GetItemText(i).str();
}

// The item handle carries the set number that SetsFill stored there. Sets start at 1, so 0 is free
// to mean that nothing is selected.
int SelectedSet() {
  const SHORT i = Ctl(kSets).Selection();
  return i == LIT_NONE ? 0 : static_cast<int>(Ctl(kSets).GetItemHandle(i));
}

String SetItemText(const archives::SetInfo& set) {
  const archives::SetStamp& s = set.stamp;
  const double when = GuiDateTime(s.year, s.month, s.day, s.hour, s.minute);
  // The month names are consecutive texts, so month 3 reads kTextFirstMonth + 2. This relies on
  // ListSets passing on only sane stamps, which keeps the month within 1 to 12.
  std::string text = "#" + std::to_string(set.set) + " - " + std::to_string(s.day) + " " +
                     StrFromTable(kTextFirstMonth + s.month - 1).str() + " " + std::to_string(s.year) + " - " +
                     GuiTime(when).str();
  // RestoreRule looks for this "(zip)" in the item text to recognise a zipped set, so the two must
  // change together.
  if (set.zipped) text += " (zip)";
  return String(text.c_str());
}

// The zip form first stages a whole copy on the drive, then packs it (about half its size)
// beside it: both stand at once before the copy goes.
std::uint64_t BackupNeeds(std::uint64_t bytes, bool zip) { return zip ? bytes + bytes / 2 : bytes; }

// Breaks text into rows that fit the list's width, measured in the list's own font space; rows
// after the first start with kLogIndent, whose width counts too. If ten characters fit, "copy
// alpha beta" gives "copy alpha" and then the indented "beta". Empty text gives no row.
std::vector<String> LogRows(HWND list, const std::string& text) {
  RECTL r{};
  WinQueryWindowRect(list, &r);
  const LONG room = r.xRight - r.xLeft - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) - kLogMargin;
  const HPS hps = WinGetPS(list);
  const auto fits = [&](const std::string& s) { return GpiQueryTextWidth(hps, static_cast<LONG>(s.size()), s.c_str()) <= room; };
  std::vector<String> rows;
  std::string rest = text;
  while (!rest.empty()) {
    const std::string lead = rows.empty() ? std::string() : std::string(kLogIndent);
    // With no room at all, as in a list without a usable width, the text stays in one row instead
    // of being cut byte by byte.
    if (room <= 0 || fits(lead + rest)) {
      rows.push_back(String(lead + rest));
      break;
    }
    // Up to the last blank that fits; a word wider than the list (a path) as far as it fits.
    std::size_t cut = 0;
    for (std::size_t at = rest.find(' '); at != std::string::npos && fits(lead + rest.substr(0, at)); at = rest.find(' ', at + 1))
      cut = at;
    std::size_t next = cut;
    if (cut == 0) {
      for (std::size_t at = 1; at <= rest.size(); ++at) {
        // Continuation bytes of UTF-8 have the form 10xxxxxx. Skipping them means a cut found by
        // this loop falls only between characters.
        if (at < rest.size() && (static_cast<unsigned char>(rest[at]) & 0xC0) == 0x80) continue;  // inside a character
        if (!fits(lead + rest.substr(0, at))) break;
        cut = at;
      }
      // At least one byte must leave rest on each pass, or the outer loop would not end when not
      // even one character fits.
      if (cut == 0) cut = 1;
      next = cut;
    }
    rows.push_back(String(lead + rest.substr(0, cut)));
    // The blanks at the break are dropped, so the next row starts with a word after its indent.
    // When only blanks remain, rest becomes empty and the loop ends.
    next = rest.find_first_not_of(' ', next);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
  }
  WinReleasePS(hps);
  return rows;
}

void LogLine(const String& line) {
  _WINDOW& log = Ctl(kLog);
  for (const String& row : LogRows(WinWindowFromID(Dlg(), kLog), line.str())) {
    // Each row is selected as it goes in, so the selection ends on the newest one.
    const SHORT i = log.InsertItem(row);
    if (i >= 0) log.Select(i);
  }
}
void LogClear() { Ctl(kLog).DeleteAll(); }

void SetsFill() {
  const std::string drive = SelectedDrive();
  if (drive.empty()) return;
  _WINDOW& sets = Ctl(kSets);
  sets.DeleteAll();
  // Refilling drops the selected set, so the buttons that act on one go off until
  // DLG_BackupLB_ArchivesSelect turns them on again.
  Enable(kRestoreButton, false);
  Enable(kDeleteSet, false);
  for (const archives::SetInfo& s : archives::ListSets(archives::BackupRoot(drive))) {
    const SHORT i = sets.InsertItem(SetItemText(s));
    if (i >= 0) sets.SetItemHandle(i, s.set);
  }
}

void DLG_BackupLB_DriveSelect() {
  const std::string drive = SelectedDrive();
  if (drive.empty()) return;
  SetsFill();
  DLG_BackupLB_DriveEnter();
  // DLG_BackupLB_DriveEnter has just set the backup button, and its state serves as the verdict
  // here: a drive with too little space, or one picked during a run, is shown but not stored. The
  // order of the calls therefore matters.
  if (WinIsWindowEnabled(WinWindowFromID(Dlg(), kBackupButton))) StoreSetting("BackupDrive", String(drive.c_str()));
}

void DLG_BackupLB_DriveEnter() {
  LogClear();
  const std::string drive = SelectedDrive();
  // The zip box changes the need: an estimate of 1000 bytes asks for 1500 with it on and 1000 with
  // it off, which is why DLG_BackupCB_ZipClick comes back through here.
  const std::uint64_t needs = BackupNeeds(archives::BackupEstimate(archives::InstallationDirectory()), Zipping());
  const std::uint64_t free = drive.empty() ? 0 : dos::FreeBytes(drive);
  // A drive whose space cannot be asked never blocks a backup.
  const bool fits = free == 0 || free >= needs;
  if (!fits) {
    LogLine(String((std::to_string(needs) + " " + StrFromTable(kTextBytesNeeded).str()).c_str()));
    LogLine(String((std::to_string(free) + " " + StrFromTable(kTextBytesFree).str()).c_str()));
  }
  // Without a drive, free is 0 and fits is true, so the separate test for an empty drive is what
  // keeps the button off.
  Enable(kBackupButton, fits && !drive.empty() && !ThreadRunning());
}

void RestoreRule() {
  // Leaves the button as it is when there is nothing to decide; SetsFill has already switched it
  // off for a fresh list.
  if (SelectedSet() == 0 || !Backup().bRestoreAllowed || ThreadRunning()) return;
  const bool zipped = Ctl(kSets).GetItemText(Ctl(kSets).Selection()).str().find("(zip)") != std::string::npos;
  // A zipped set can be restored only while the zip box is checked; a plain set can be restored
  // either way.
  Enable(kRestoreButton, !(zipped && !Zipping()));
}

void DLG_BackupLB_ArchivesSelect() {
  if (SelectedSet() == 0 || ThreadRunning()) return;
  Enable(kDeleteSet, true);
  RestoreRule();
}

void DLG_BackupPB_DelClick() {
  if (ThreadRunning()) return;
  const int set = SelectedSet();
  if (set == 0) {
    WinMessageBox(HWND_DESKTOP, Dlg(), StrFromTable(259).c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  if (WinMessageBox(HWND_DESKTOP, Dlg(), StrFromTable(kTextDeleteAsk).c_str(), "Quondar", 5005,
                    MB_YESNO | MB_WARNING | MB_HELP | MB_MOVEABLE) != MBID_YES)
    return;
  std::string step;
  if (!archives::RemoveSet(archives::BackupRoot(SelectedDrive()), set, &step)) {
    errorlog(String(("DLG_BackupPB_DelClick : remove (" + step + ")").c_str()));
    WinMessageBox(HWND_DESKTOP, Dlg(), StrFromTable(257).c_str(), "Quondar", 5002,
                  MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
    SetsFill();  // its stamp may be gone already: no longer a set
    return;
  }
  // Only the deleted row goes, so the other rows keep their set numbers in their handles.
  Ctl(kSets).DeleteItem(Ctl(kSets).Selection());
}

void DLG_BackupPB_DriveClick() {
  if (ThreadRunning()) return;
  std::string start = SelectedDrive();
  if (start.empty() && std::getenv("HOME")) start = std::getenv("HOME");
  const String chosen = GuiFileDialog(&BackupWindow(), String("Backup folder..."), String(start.c_str()), GuiFileMode::Folder);
  if (chosen.IsNull() || chosen.IsEmpty() || !Writable(chosen.str())) return;
  _WINDOW& drives = Ctl(kDrives);
  LONG at = LIT_NONE;
  // A folder already in the list is selected again instead of being inserted twice.
  for (LONG i = 0; i < drives.ItemCount(); ++i)
    if (drives.GetItemText(i).str() == chosen.str()) at = i;
  if (at == LIT_NONE) at = drives.InsertItem(chosen);
  if (at != LIT_NONE) drives.Select(at);
}

void DLG_BackupPB_ZipClick() { ProgramChoose(kZipField, "szZip", "Zip...", "zip"); }
void DLG_BackupPB_UnzipClick() { ProgramChoose(kUnzipField, "szUnzip", "Unzip...", "unzip"); }

void ZipBoxRule() {
  // Both programs must be named before the box can be used, since a zipped set needs one to be
  // written and the other to be restored. Fields holding only blanks count as empty.
  const bool both = !GuiStrTrim(Ctl(kZipField).GetText()).IsEmpty() && !GuiStrTrim(Ctl(kUnzipField).GetText()).IsEmpty();
  Enable(kZipBox, both);
}

void DLG_BackupCB_ZipClick() {
  const bool zip = Zipping();
  // The setting is stored as two bytes, low byte first: 1, 0 for on and 0, 0 for off.
  const unsigned char b[2] = {static_cast<unsigned char>(zip ? 1 : 0), 0};
  {
    ProfileHandle hub{String(kSettingsProfile)};
    PrfPutStruct(hub.get(), kArchivesApp, "bZipArchives", b, 2, 1);
  }
  // Both the space needed and the right to restore a zipped set depend on the box, so both are
  // worked out again.
  DLG_BackupLB_DriveEnter();
  RestoreRule();
}
