// The Archives window: its template, its procedure, its creation, the Backup and Restore
// buttons with their threads, help, and closing (refused while a thread runs).
#include "archives/Archives.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Sound.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace {

// Used by the labels whose text carries a "~" mnemonic; the Zip and Unzip labels have none, so
// they spell out their flags without DT_MNEMONIC.
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
constexpr ULONG kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr SHORT kPathLimit = 4096;

// Positions count from the bottom left corner, so the button row at y 4 is the lowest. The drive
// list starts at 126 and is 52 high, ending at 178, just under its label at 180. Backup, Restore,
// the delete button and the zip box start disabled and are enabled once there is something for
// them to act on.
const DLGTEMPLATE kTemplate{
    kBackupWindow, nullptr, "Archives", 0, 0, 300, 200, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kListsGroup, "", 4, 120, 292, 76, SS_GROUPBOX},
        {WC_STATIC, kDriveLabel, "~Drive:", 10, 180, 78, 8, kLabel},
        {GUI_PICBUTTON, kDriveChoose, "", 90, 179, 20, 10, PBS_NOPOINTERFOCUS, nullptr, kFolderIcon},
        {WC_LISTBOX, kDrives, "", 10, 126, 100, 52, WS_TABSTOP | WS_GROUP | LS_HORZSCROLL},
        {WC_STATIC, kSetsLabel, "~Archives:", 116, 180, 174, 8, kLabel},
        {WC_LISTBOX, kSets, "", 116, 142, 174, 36, WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kDeleteSet, "De~lete archive", 116, 126, 90, 14, kPush | WS_DISABLED},
        {WC_STATIC, kLogGroup, "", 4, 74, 292, 44, SS_GROUPBOX},
        {WC_LISTBOX, kLog, "", 10, 78, 280, 36, LS_HORZSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kZipGroup, "", 4, 22, 292, 50, SS_GROUPBOX},
        {WC_STATIC, kZipLabel, "Zip:", 10, 54, 36, 8, SS_TEXT | DT_LEFT | DT_VCENTER},
        {WC_ENTRYFIELD, kZipField, "", 48, 54, 214, 8, ES_MARGIN | ES_AUTOSCROLL | ES_READONLY},
        {GUI_PICBUTTON, kZipChoose, "", 268, 52, 20, 12, PBS_NOPOINTERFOCUS, nullptr, kFolderIcon},
        {WC_STATIC, kUnzipLabel, "Unzip:", 10, 40, 36, 8, SS_TEXT | DT_LEFT | DT_VCENTER},
        {WC_ENTRYFIELD, kUnzipField, "", 48, 40, 214, 8, ES_MARGIN | ES_AUTOSCROLL | ES_READONLY},
        {GUI_PICBUTTON, kUnzipChoose, "", 268, 38, 20, 12, PBS_NOPOINTERFOCUS, nullptr, kFolderIcon},
        {WC_BUTTON, kZipBox, "~Zip / Unzip", 10, 26, 150, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kBackupButton, "~Backup", 4, 4, 56, 14, kPush | WS_DISABLED},
        {WC_BUTTON, kRestoreButton, "~Restore", 64, 4, 56, 14, kPush | WS_DISABLED},
        {WC_BUTTON, kCloseButton, "~Close", 124, 4, 56, 14, kPush},
        {WC_BUTTON, kHelpButton, "~Help", 240, 4, 56, 14, kPush | BS_HELP | BS_NOPOINTERFOCUS},
    }};

HWND Dlg() { return BackupWindow().Handle(); }
void Enable(USHORT id, bool on) { WinEnableControl(Dlg(), id, on ? TRUE : FALSE); }
// Suite windows are found by title: GetHWND looks for this exact text, and SuiteWindowsOpen relies
// on the "QD [" both titles begin with. A change to the form has to be made in all three places.
String DeskTitle() { return String("QD [") + StrFromTable(kTextDesk) + String("]"); }
String OwnTitle() { return String("QD [") + StrFromTable(kTextArchives) + String("]"); }

// One string, used, goes by pointer through every TildeIt call, so the calls share what it
// gathers. The colon is added only after TildeIt has worked on the text.
void Labels() {
  String used("");
  auto label = [&](USHORT id, std::int32_t text, const char* after = "") {
    WinSetDlgItemText(Dlg(), id, (TildeIt(text, &used) + String(after)).c_str());
  };
  label(kDriveLabel, kTextDrive, ":");
  label(kSetsLabel, kTextArchives, ":");
  label(kDeleteSet, kTextDeleteSet);
  label(kBackupButton, kTextBackup);
  label(kRestoreButton, kTextRestore);
  label(kCloseButton, kTextClose);
  label(kHelpButton, kTextHelp);
}

// A failed read gives a default String; DLG_BackupCreate tests for it with IsNull to fall back on
// drive "A".
String StoredText(HINI hub, const char* key) {
  String value;
  if (PrfGetString(hub, kArchivesApp, key, &value, 1) != 0) return String();
  return value;
}

void ProgramFields(HINI hub) {
  // A program's full path may be long: the fields take what a path can hold.
  for (USHORT id : {kZipField, kUnzipField}) BackupWindow().Control(id)->SetLimit(kPathLimit);
  for (const auto& [key, id] : {std::pair<const char*, USHORT>{"szZip", kZipField}, {"szUnzip", kUnzipField}}) {
    const String path = StoredText(hub, key);
    // A stored program that has since been moved or deleted is not shown, and its field stays
    // empty.
    if (!path.IsNull() && !path.IsEmpty() && std::filesystem::is_regular_file(path.str()))
      WinSetDlgItemText(Dlg(), id, path.c_str());
  }
  // Has to follow the filling of the fields and come before the test of the box's enabled state
  // below.
  ZipBoxRule();
  if (WinIsWindowEnabled(WinWindowFromID(Dlg(), kZipBox))) {
    unsigned char b[2] = {};
    // The flag is two bytes, low byte first: 1, 0 gives 1 and 0, 1 gives 256, and both tick the
    // box. A failed read leaves it unticked.
    const bool zip = PrfGetStruct(hub, kArchivesApp, "bZipArchives", b, 2, 1) == 0 && (b[0] | b[1] << 8) != 0;
    WinCheckButton(Dlg(), kZipBox, zip ? 1 : 0);
  }
}

// Without a help instance the window still works: the user is told once, hwndHelp stays 0, and
// HelpShow and HelpDestroy then do nothing. The title is held in a local because init keeps only a
// pointer to its text.
void HelpCreate() {
  const String title = StrFromTable(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kBackupWindow;
  Backup().hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (!Backup().hwndHelp) {
    WinMessageBox(HWND_DESKTOP, Dlg(), StrFromTable(kTextNoHelp).c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  WinAssociateHelpInstance(Backup().hwndHelp, Dlg());
  hwndHelpInstance = Backup().hwndHelp;
  WinSetHook(GuiAppInfo(), 0, HK_HELP, HelpHook, 0);
}

// Picks the panel from the control that has the focus: with the focus in the archives list, 1009
// is shown. A control not named here gets the general panel 1007.
void HelpShow() {
  ULONG panel = 1007;
  switch (WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)) {
    case kDrives:
    case kDriveChoose: panel = 1008; break;
    case kSets: panel = 1009; break;
    case kDeleteSet: panel = 5005; break;
    case kLog: panel = 1010; break;
    case kZipBox: panel = 1011; break;
    case kBackupButton: panel = 1012; break;
    case kRestoreButton: panel = 5004; break;
    default: break;
  }
  // HM_RESOURCEID says that the panel is given by number and not by name.
  if (Backup().hwndHelp) WinSendMsg(Backup().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

void HelpDestroy() {
  if (!Backup().hwndHelp) return;
  WinDestroyHelpInstance(Backup().hwndHelp);
  // Clearing the handle makes a second call return at once.
  Backup().hwndHelp = 0;
  hwndHelpInstance = 0;
  WinReleaseHook(GuiAppInfo(), 0, HK_HELP, HelpHook, 0);
}

// The buttons a running thread holds back.
void ThreadStarts() {
  // DLG_BackupThreadEnd gives these back. Both click handlers call this before they create the
  // thread, so clearing the log cannot remove lines of the new run.
  for (USHORT id : {kBackupButton, kRestoreButton, kCloseButton, kDeleteSet}) Enable(id, false);
  LogClear();
}

// These functions are called on the run's thread. The log line travels as a bare address, which
// holds only because WinSendMsg waits until the window has dealt with it; a posted message could
// arrive after the string is gone.
archives::RunLog WindowLog() {
  return archives::RunLog{
      [](const std::string& line) { WinSendMsg(BackupWindow().Handle(), UM_LOG_LINE, reinterpret_cast<MPARAM>(&line), 0); },
      [](std::int32_t text, const std::string& detail) {
        String message = StrFromTable(text);
        // The detail, often a file name, goes on a line of its own under the message.
        if (!detail.empty()) message = message + String("\n") + String(detail.c_str());
        WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), message.c_str(), "Quondar", 5002,
                      MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
      }};
}

void SuccessBeep() {
  GuiSound(1100, 75);
  GuiSound(1200, 50);
}

// A thread's body: the run, then its exit code (1 after a failed step).
void RunThread(const std::function<bool()>& run) {
  const bool ok = run();
  // Stored before the thread ends, because DLG_BackupThreadEnd reads it to tell success from
  // failure. One flag serves both kinds of run, since ThreadRunning keeps a second one from
  // starting.
  Backup().lastRunOk = ok;
  if (!ok) Thread::Exit(1);
  SuccessBeep();
}

void Command(USHORT id) {
  switch (id) {
    case kBackupButton: DLG_BackupPB_BackupClick(); break;
    case kRestoreButton: DLG_BackupPB_RestoreClick(); break;
    case kDeleteSet: DLG_BackupPB_DelClick(); break;
    case kZipChoose: DLG_BackupPB_ZipClick(); break;
    case kUnzipChoose: DLG_BackupPB_UnzipClick(); break;
    case kDriveChoose: DLG_BackupPB_DriveClick(); break;
    case kCloseButton:
      if (!ThreadRunning()) BackupWindow().Dismiss(0);
      break;
    default: break;
  }
}

// The picture buttons report a click as a control notification, not as WM_COMMAND, so they are
// passed on to Command here. A quick second click on the zip box arrives as BN_DBLCLICKED and must
// count like the first.
void Control(USHORT id, USHORT code) {
  if (id == kDrives && code == LN_SELECT) DLG_BackupLB_DriveSelect();
  else if (id == kDrives && code == LN_ENTER) DLG_BackupLB_DriveEnter();
  else if (id == kSets && code == LN_SELECT) DLG_BackupLB_ArchivesSelect();
  else if (id == kZipBox && (code == BN_CLICKED || code == BN_DBLCLICKED)) DLG_BackupCB_ZipClick();
  else if ((id == kZipChoose || id == kUnzipChoose || id == kDriveChoose) && code == PBN_CLICKED) Command(id);
}

}  // namespace

BackupState& Backup() {
  static BackupState state;
  return state;
}
_WINDOW& BackupWindow() {
  static _WINDOW window;
  return window;
}

// A handle stays set until DLG_BackupThreadEnd clears it, so a run whose body has finished still
// counts as running until its end message is handled.
bool ThreadRunning() { return static_cast<bool>(Backup().ThreadBackup) || static_cast<bool>(Backup().ThreadRestore); }

// Returns 1 when the switch list holds a suite title other than this window's own. Titles without
// the "QD [" prefix are skipped, and so is a second Archives window, since its title is the same.
short SuiteWindowsOpen() {
  const std::string own = OwnTitle().str();
  for (const SWITCHENTRY& e : WinQuerySwitchList()) {
    if (e.title.rfind("QD [", 0) != 0) continue;
    if (GuiStrTrim(String(e.title.c_str())).str() != own) return 1;
  }
  return 0;
}

void ArchivesRegister() {
  // The folder picture of the two program buttons, an icon of the program's own module.
  WinPicture p(20, 20, true);
  p.Pen(PicColour{90, 70, 20}, 1.2);
  p.Brush(PicColour{235, 190, 80});
  p.Rect(PicRect{3.5, 6.5, 13, 9});
  p.Rect(PicRect{3.5, 4.5, 6, 2});
  // The template's three picture buttons refer to this icon by its id.
  WinRegisterIcon(0, kFolderIcon, p.Bytes());
  WinRegisterClass(GuiAppInfo(), "DLG_Backup", DLG_BackupProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterDlgTemplate(0, kTemplate);
}

void DLG_BackupCreate() {
  WinAddSwitchEntry(Dlg(), WinSwitchTitle(OwnTitle().c_str()).c_str());
  ProfileHandle hub{String(kSettingsProfile)};
  String drive = StoredText(hub.get(), "BackupDrive");
  WinCentreOn(GuiDesktopWindow(), &BackupWindow());
  DrivesFill(drive.IsNull() ? String("A") : drive);
  WinSetWindowText(Dlg(), StrFromTable(kTextArchives).c_str());
  Labels();
  ProgramFields(hub.get());
  HelpCreate();
  // With the desk or another suite window open, restoring is refused: DLG_BackupPB_RestoreClick
  // tests this flag.
  if (GetHWND(DeskTitle()) || SuiteWindowsOpen()) Backup().bRestoreAllowed = false;
  // Posted, not sent, so creation does not wait for the desk to answer.
  if (const HWND desk = GetHWND(DeskTitle())) WinPostMsg(desk, UM_CHILD_READY, MPFROM2SHORT(4, 1), 0);
}

// Everything the run needs is read from the controls here, on the window's thread, and the start
// time is that of the click. Without a selected drive nothing happens.
void DLG_BackupPB_BackupClick() {
  if (ThreadRunning()) return;
  archives::BackupPlan plan;
  plan.install = archives::InstallationDirectory();
  plan.drive = SelectedDrive();
  if (plan.drive.empty()) return;
  plan.zip = WinQueryButtonCheckstate(Dlg(), kZipBox) != 0;
  if (plan.zip) plan.zipProgram = GuiStrTrim(BackupWindow().Control(kZipField)->GetText()).str();
  plan.start = GuiNow();
  ThreadStarts();
  // The plan is captured by value because this function returns while the thread still works. The
  // inner capture by reference is sound, as RunThread calls it before the outer function ends.
  Backup().ThreadBackup = GuiCreateThread(
      [plan] { RunThread([&] { return archives::BackupRun(plan, WindowLog()); }); }, 0, &BackupWindow());
}

void DLG_BackupPB_RestoreClick() {
  // A selected set of 0 means that none is selected.
  if (ThreadRunning() || SelectedSet() == 0 || !Backup().bRestoreAllowed) return;
  if (WinMessageBox(HWND_DESKTOP, Dlg(), StrFromTable(kTextRestoreAsk).c_str(), "Quondar", 5004,
                    MB_YESNO | MB_WARNING | MB_HELP | MB_MOVEABLE) != MBID_YES)
    return;
  // Another program may have started while the question was open: it would keep using
  // files the restore replaces.
  if (GetHWND(DeskTitle()) || SuiteWindowsOpen()) {
    // Later clicks now stop at the first test, without asking the question again.
    Backup().bRestoreAllowed = false;
    Enable(kRestoreButton, false);
    WinMessageBox(HWND_DESKTOP, Dlg(), StrFromTable(archives::kTextSuiteOpen).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  archives::RestorePlan plan;
  plan.install = archives::InstallationDirectory();
  plan.drive = SelectedDrive();
  plan.set = SelectedSet();
  plan.unzipProgram = GuiStrTrim(BackupWindow().Control(kUnzipField)->GetText()).str();
  ThreadStarts();
  Backup().ThreadRestore = GuiCreateThread(
      [plan] { RunThread([&] { return archives::RestoreRun(plan, WindowLog()); }); }, 0, &BackupWindow());
}

void DLG_BackupThreadEnd(Thread ended) {
  BackupState& s = Backup();
  // Has to be settled before the next line empties the handle it is compared with.
  const bool backup = ended == s.ThreadBackup;
  if (backup) s.ThreadBackup = Thread();
  if (ended == s.ThreadRestore) s.ThreadRestore = Thread();
  // The ended thread's handle is already cleared, so this holds only if the other kind of run is
  // still going; the buttons then stay disabled.
  if (ThreadRunning()) return;
  Enable(kCloseButton, true);
  Enable(kBackupButton, true);
  if (backup && s.lastRunOk) DLG_BackupLB_DriveSelect();  // the new set is listed
  // A failed backup may have removed the set it was replacing; the log keeps its messages.
  if (backup && !s.lastRunOk) SetsFill();
  // A desk started while the restore ran lists cards the set does not hold.
  if (!backup && s.lastRunOk)
    if (const HWND desk = GetHWND(DeskTitle())) WinPostMsg(desk, UM_RESTORE_DONE, 0, 0);
  // A run that went through says so: the log list alone does not tell a user it ended.
  if (s.lastRunOk) {
    // A backup names the data it took: the folder of this installation.
    const String done = backup ? StrFromTable(archives::kTextBackupDone) + String("\n\n") +
                                     StrFromTable(archives::kTextBackedUp) + String(" ") +
                                     String(archives::InstallationDirectory().string().c_str())
                               : StrFromTable(archives::kTextRestoreDone);
    WinMessageBox(HWND_DESKTOP, Dlg(), done.c_str(), "Quondar", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
  }
  // Asked after the lists were refilled, as that can change the selection. With no set selected,
  // the delete and restore buttons stay as ThreadStarts left them.
  if (SelectedSet() != 0) {
    Enable(kDeleteSet, true);
    RestoreRule();
  }
}

MRESULT DLG_BackupProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    HelpShow();
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&BackupWindow());
  // Until the window object has its handle, Dlg() is 0 and the handlers below would act on no
  // window; only GUI_CREATE may pass.
  if (BackupWindow().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: DLG_BackupCreate(); return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      // The low half of mp1 is the control's id and the high half the notification code. Control
      // runs only when GuiEventLoop accepts the pair, and the call with 0 follows once it is done.
      if (GuiEventLoop(static_cast<ULONG>(mp1))) {
        Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        GuiEventLoop(0);
      }
      return 0;
    case GUI_THREAD_ENDED: DLG_BackupThreadEnd(Thread::FromMP(mp1)); return 0;
    // The string belongs to the waiting sender, so its text is taken into a String during this
    // call.
    case UM_LOG_LINE: LogLine(String(reinterpret_cast<const std::string*>(mp1)->c_str())); return 0;
    case WM_CLOSE:
      // A run is not cut off half way: the window stays until its thread has ended.
      if (!ThreadRunning()) BackupWindow().Dismiss(0);
      // Returning here, whether dismissed or refused, keeps WM_CLOSE from the default procedure.
      return 0;
    case WM_DESTROY: HelpDestroy(); break;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_CHAR:
      // A key used for tabbing is reported as handled and goes no further.
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
