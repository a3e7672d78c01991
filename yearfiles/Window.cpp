// DLG_Arcs, the year archives window: the year, the period list, the four commands and the
// status line that shows the archive path or the progress of a command.
#include "yearfiles/YearFiles.h"

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/dos/File.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/Sound.h"
#include "store/Accounts.h"
#include "store/CategoryMoves.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordSupport.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/Viewer.h"

namespace {

constexpr std::int32_t kTextCreate = 448, kTextUpdate = 76, kTextShow = 609, kTextDelete = 63,
                       kTextClose = 70, kTextHelp = 51, kTextHelpTitle = 49, kTextNotEnded = 9644;

// Positions count from the bottom left corner, so the Close and Help row at y = 4 is the lowest.
// DLG_ArcsCreate replaces the title, the year and the captions of the label and buttons with texts
// from the language table.
const DLGTEMPLATE kTemplate = {
    kArcsTemplate, nullptr, "Archives", 0, 0, 220, 160, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kArcsYearGroup, "", 4, 130, 212, 26, SS_GROUPBOX},
        {WC_STATIC, kArcsYear, "2024", 10, 137, 200, 10, SS_TEXT | DT_CENTER},
        {WC_STATIC, kArcsPeriodGroup, "", 4, 100, 212, 28, SS_GROUPBOX},
        {WC_STATIC, kArcsPeriodLabel, "To:", 10, 108, 60, 10, SS_TEXT | DT_MNEMONIC},
        {WC_COMBOBOX, kArcsPeriod, "", 74, 107, 136, 11, CBS_DROPDOWNLIST | WS_TABSTOP},
        {WC_STATIC, kArcsButtonsGroup, "", 4, 46, 212, 52, SS_GROUPBOX},
        {WC_BUTTON, kArcsCreate, "Create / Refresh", 10, 74, 98, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kArcsRestore, "Restore", 112, 74, 98, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kArcsShow, "Show...", 10, 54, 98, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kArcsDelete, "Destroy...", 112, 54, 98, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kArcsStatusGroup, "", 4, 22, 212, 22, SS_GROUPBOX},
        {WC_STATIC, kArcsStatus, "", 8, 28, 204, 10, SS_TEXT | DT_CENTER},
        {WC_BUTTON, DID_CANCEL, "Close", 10, 4, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kArcsHelp, "Help", 150, 4, 60, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

HWND Dlg() { return ArcsWindow().Handle(); }

// Also handed to ArchiveCreate and ArchiveRestore to report progress. The update paints the line
// at once, since the click handler does not return to the message loop until the command has
// ended.
void SetStatus(const String& text) {
  WinSetDlgItemText(Dlg(), kArcsStatus, text.c_str());
  WinUpdateWindow(WinWindowFromID(Dlg(), kArcsStatus));
}

void SuccessBeep() {
  GuiSound(1100, 75);
  GuiSound(1200, 50);
}

// Restore, Show and Delete follow the archive's existence; the status line shows its path.
void ShowArchiveState() {
  const String path = ArchivePath(YearFiles().card, YearFiles().account, YearFiles().year);
  // Decides both the three buttons and the status line, so it has to run again after whatever may
  // create or remove the file.
  const bool exists = FileExists(path);
  for (USHORT id : {kArcsRestore, kArcsShow, kArcsDelete}) WinEnableControl(Dlg(), id, exists);
  // Shown as the system writes paths, not in the stored form the file layer translates.
  SetStatus(exists ? String(dos::NativePath(path.str())) : String(""));
}

// defaultButton: MB_DEFBUTTON1 (OK) for what the user asked for and can take back, as
// Restore (the year can be archived again); MB_DEFBUTTON2 (Cancel) where Enter would throw
// records away for good, as Delete.
bool Confirm(const String& text, ULONG defaultButton) {
  // Only OK agrees; Cancel, or a box that could not be shown, counts as a refusal.
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0,
                       MB_OKCANCEL | MB_WARNING | defaultButton | MB_MOVEABLE) == MBID_OK;
}

// A year not ended yet may still get records, or clear some, that its archive would take:
// archiving it is asked first, No the default answer.
bool YearEndedOrAgreed(short year) {
  // During 2025, the year 2024 passes without a question, while 2025 and later years are asked
  // about.
  if (year < GuiYear(GuiNow())) return true;
  const String text = StrFromTable(kTextArchives) + String(" - ") + GuiStr(year) + String(": ") +
                      StrFromTable(kTextNotEnded);
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0,
                       MB_YESNO | MB_WARNING | MB_DEFBUTTON2 | MB_MOVEABLE) == MBID_YES;
}

// init keeps only a pointer to the title's characters, so the title string has to live until the
// instance is created. If creation fails, hwndHelp is 0 and DLG_ArcsHelp shows nothing.
void HelpCreate() {
  YearFilesData& m = YearFiles();
  const String title = StrFromTable(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kArcsTemplate;
  m.hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (m.hwndHelp) WinAssociateHelpInstance(m.hwndHelp, Dlg());
}

// May run twice, on WM_CLOSE and again on WM_DESTROY; clearing the handle makes the second call do
// nothing.
void HelpDestroy() {
  YearFilesData& m = YearFiles();
  if (m.hwndHelp) WinDestroyHelpInstance(m.hwndHelp);
  m.hwndHelp = 0;
}

void DLG_ArcsHelp() {
  ULONG panel = 1328;
  // The panel follows the control that has the focus. The Help button has BS_NOPOINTERFOCUS, so
  // clicking it leaves the focus on, say, Delete and brings up panel 1332. Any control without a
  // case of its own gets 1328.
  switch (WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)) {
    case kArcsCreate: panel = 1329; break;
    case kArcsRestore: panel = 1330; break;
    case kArcsShow: panel = 1331; break;
    case kArcsDelete: panel = 1332; break;
    default: break;
  }
  if (YearFiles().hwndHelp) WinSendMsg(YearFiles().hwndHelp, HM_DISPLAY_HELP, panel, 0);
}

// Tells the book window that this window has opened (1) or gone (0), with its handle. Without a
// book window nothing is sent.
void SendRegistration(bool opened) {
  const YearFilesData& m = YearFiles();
  if (m.book) WinSendMsg(m.book, UM_CHILD_REGISTER, MPFROM2SHORT(3, opened ? 1 : 0), static_cast<MPARAM>(Dlg()));
}

// Reads card, account, book window and year from the command line, checks that the folder and
// account can be read, and only then fills the window. False makes DLG_ArcsProc end the program.
bool DLG_ArcsCreate(HWND hwnd) {
  YearFilesData& m = YearFiles();
  m.card = static_cast<short>(GuiVal(GuiCmdLineArg(1)).ToInt64());
  m.account = static_cast<short>(GuiVal(GuiCmdLineArg(2)).ToInt64());
  const auto book = static_cast<HWND>(GuiVal(GuiCmdLineArg(3)).ToInt64());
  m.year = static_cast<short>(GuiVal(GuiCmdLineArg(4)).ToInt64());
  if (m.card < 1 || m.account < 1 || m.year < 1) return false;

  ProfileHandle cache;
  _FOLDER folder;
  folder.hFolder = m.card;
  const short folderRead = FolderRead(cache.cache(), &folder);
  cache.Close();
  if (folderRead != 0) return false;
  _ACCOUNT account;
  account.hAccount = m.account;
  const short accountRead = AccountRead(cache.cache(), m.card, &account);
  cache.Close();
  if (accountRead != 0) return false;
  CategoryMoveFinish(m.card);  // a category's move a stopped program left, before any line shows one

  const String accountName = GuiStrTrim(account.szAccount);
  const String title = StrFromTable(kTextArchives) + String(" - ") + accountName;
  // A book handle of 0 on the command line means looking the window up by folder and account name.
  m.book = book ? book : BookWindow(folder.szFolder, accountName);
  // Set only once the checks have passed: WM_DESTROY reads it, so a refused start does not report
  // the closing of a window it never registered.
  m.started = true;
  SendRegistration(true);
  WinSetWindowText(hwnd, title.c_str());
  HelpCreate();
  WinCentreOn(GuiDesktopWindow(), &ArcsWindow());

  // One string is handed to every TildeIt call, so the captions are worked out as a set; a control
  // added here should share it.
  String used("");
  WinSetDlgItemText(hwnd, kArcsYear, GuiStr(m.year).c_str());
  WinSetDlgItemText(hwnd, kArcsPeriodLabel, (TildeIt(kTextTo, &used) + String(":")).c_str());
  // Only the first half goes through TildeIt; the second is plain text in the same caption.
  WinSetDlgItemText(hwnd, kArcsCreate,
                    (TildeIt(kTextCreate, &used) + String(" / ") + StrFromTable(kTextUpdate)).c_str());
  WinSetDlgItemText(hwnd, kArcsRestore, TildeIt(kTextRestore, &used).c_str());
  WinSetDlgItemText(hwnd, kArcsShow, (TildeIt(kTextShow, &used) + String("...")).c_str());
  WinSetDlgItemText(hwnd, kArcsDelete, (TildeIt(kTextDelete, &used) + String("...")).c_str());
  WinSetDlgItemText(hwnd, DID_CANCEL, TildeIt(kTextClose, &used).c_str());
  WinSetDlgItemText(hwnd, kArcsHelp, TildeIt(kTextHelp, &used).c_str());

  _WINDOW& period = ArcsWindow()[kArcsPeriod];
  // ArchiveCreate gets the period as a list index, so the order matters: eleven month names take 0
  // to 10 and the whole year follows them, which is the place kWholeYearItem has to name.
  for (std::int32_t n = kTextFirstMonth; n < kTextFirstMonth + 11; ++n) period.InsertItem(StrFromTable(n));
  period.InsertItem(String("<") + StrFromTable(kTextWholeYear) + String(">"));
  period.Select(kWholeYearItem);
  ShowArchiveState();
  return true;
}

// Brings the window up to date after a create or restore. kNotOpened only refreshes it, a failed
// or damaged outcome also leaves its message, and the remaining outcomes beep.
void AfterCommand(ArchiveOutcome outcome) {
  if (outcome == ArchiveOutcome::kNotOpened) {
    ShowArchiveState();
    return;
  }
  // Has to come before the messages below, because it writes the status line itself and would wipe
  // them.
  ShowArchiveState();
  if (outcome == ArchiveOutcome::kFailed) {
    SetStatus(StrFromTable(kTextFailed));
    return;
  }
  if (outcome == ArchiveOutcome::kDamaged) {
    SetStatus(StrFromTable(kTextDamaged));
    return;
  }
  SuccessBeep();
}

void DLG_ArcsPB_CreateClick() {
  SHORT item = ArcsWindow()[kArcsPeriod].Selection();
  // No selection comes back as a negative index; that and an index past the end both mean the
  // whole year.
  if (item < 0 || item > kWholeYearItem) item = kWholeYearItem;
  // Asked before ArchiveCreate is called, so a No leaves account and archive untouched.
  if (!YearEndedOrAgreed(YearFiles().year)) return;
  AfterCommand(ArchiveCreate(YearFiles().Target(), item, SetStatus));
}

void DLG_ArcsPB_RestoreClick() {
  const YearFilesData& m = YearFiles();
  if (!Confirm(StrFromTable(kTextRestore) + String(": ") + StrFromTable(kTextArchives) + String(" - ") +
               GuiStr(m.year) + String("."), MB_DEFBUTTON1))
    return;
  AfterCommand(ArchiveRestore(m.Target(), SetStatus));
}

void DLG_ArcsPB_DeleteClick() {
  const YearFilesData& m = YearFiles();
  // The file may have gone since the button was enabled, so its existence is tested again before
  // the question is asked.
  if (!FileExists(ArchivePath(m.card, m.account, m.year))) return;
  if (!Confirm(StrFromTable(kTextDeleteArchive) + String(" - ") + GuiStr(m.year) + String("."), MB_DEFBUTTON2))
    return;
  // The buttons and path change only when the deletion succeeded; otherwise the window stays as it
  // was.
  if (ArchiveDelete(m.Target())) ShowArchiveState();
}

}  // namespace

// The single instance is made on the first call and lasts until the program ends; the window's
// handlers all share it.
YearFilesData& YearFiles() {
  static YearFilesData data;
  return data;
}

_WINDOW& ArcsWindow() {
  static _WINDOW window;
  return window;
}

// Has to run before the dialog is created from its template. It calls the viewer's registration
// too, so one call covers both.
void ArcsRegister() {
  WinRegisterDlgTemplate(0, kTemplate);
  ViewerRegister();
}

// Commands are answered here with 0 and do not reach the default procedure, which would dismiss
// the dialog. WM_DESTROY and WM_SIZE do their part and then go on to it.
MRESULT DLG_ArcsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      DLG_ArcsHelp();
      return 0;
    case GUI_CREATE:
      if (!DLG_ArcsCreate(hwnd)) GuiExitApp(0);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kArcsCreate: DLG_ArcsPB_CreateClick(); return 0;
        case kArcsRestore: DLG_ArcsPB_RestoreClick(); return 0;
        case kArcsShow: ArchiveViewerShow(); return 0;
        case kArcsDelete: DLG_ArcsPB_DeleteClick(); return 0;
        // Leaves the help instance alone; WM_DESTROY takes it down on this path.
        case DID_CANCEL: ArcsWindow().Dismiss(0); return 0;
        default: return 0;
      }
    case WM_CLOSE:
      HelpDestroy();
      ArcsWindow().Dismiss(0);
      return 0;
    case WM_DESTROY:
      if (YearFiles().started) SendRegistration(false);
      HelpDestroy();
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
