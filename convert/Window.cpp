// Frame, the converter's main window (template 3000): the file row, the options, the run
// buttons, the counters and the progress list; its start, its runs' start and end, Save.
#include <atomic>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "convert/Convert.h"
#include "convert/Import.h"
#include "convert/RecordWriting.h"
#include "platform/dos/File.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/Sound.h"
#include "platform/gui/window/Progress.h"
#include "platform/gui/window/guikit.h"
#include "store/Frame.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordWrite.h"

namespace {

// Runs the converter's window over one process-wide state: Convert() holds the run's settings and
// thread handles, Frame() the window whose controls hold the options. FrameProc hands messages to
// the handlers; FrameCreate reads the command line and opens the work profile, and FrameDestroy
// closes and deletes it. A click on Import or Export stores a thread handle, which makes Running()
// true and blocks a second run, Cancel and closing until GUI_THREAD_ENDED reaches
// FrameThreadEnded. Meanwhile lines and counts come in through ProgressAdd and ProgressCount,
// whose display is throttled. FrameRegister must have registered the template before a window can
// be made from it.
constexpr ULONG kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// Positions count from the bottom left, as Presentation Manager does, so the file row at y 206 is
// the top and Cancel at y 4 the bottom. The English texts are replaced by Labels(). Import, Export
// and Currency start disabled and wait for a file name; Memorized alone has three states.
const DLGTEMPLATE kTemplate = {
    kConvertTemplate, nullptr, "QIF Converter", 0, 0, 300, 232, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kFileFrame, "", 4, 206, 292, 22, SS_GROUPBOX},
        {WC_STATIC, kFileLabel, "Import:", 8, 213, 40, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kFileField, "", 50, 213, 222, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {WC_BUTTON, kBrowse, "...", 276, 211, 16, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kOptionsGroup, "Options", 4, 116, 182, 88, SS_GROUPBOX},
        {WC_BUTTON, kOptAccounts, "Accounts", 10, 184, 84, 10, kCheck | WS_GROUP},
        {WC_BUTTON, kOptRegular, "Regular", 10, 172, 84, 10, kCheck},
        {WC_BUTTON, kOptCategories, "Categories", 10, 160, 84, 10, kCheck},
        {WC_BUTTON, kOptClasses, "Classes", 10, 148, 84, 10, kCheck},
        {WC_BUTTON, kOptMemorized, "Memorized", 10, 136, 84, 10, BS_AUTO3STATE | WS_TABSTOP},
        {WC_BUTTON, kOptPostdated, "Postdated", 98, 184, 84, 10, kCheck},
        {WC_BUTTON, kOptDesigns, "Designs", 98, 172, 84, 10, kCheck},
        {WC_BUTTON, kOptDeleted, "Deleted", 98, 160, 84, 10, kCheck},
        {WC_BUTTON, kOptReverse, "Reverse amounts", 98, 148, 84, 10, kCheck},
        {WC_BUTTON, kImport, "Import...", 190, 190, 52, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kExport, "Export...", 244, 190, 52, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSave, "Save", 190, 172, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kCurrency, "Currency...", 244, 172, 52, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kDateFormat, "Date Format...", 190, 154, 106, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_ENTRYFIELD, kCurrencyName, "Domestic", 192, 138, 102, 8, ES_READONLY | ES_CENTER | ES_MARGIN},
        {WC_STATIC, kCounterFrame, "", 4, 94, 292, 20, SS_GROUPBOX},
        {WC_STATIC, kCounterLabel, "Imported:", 8, 100, 50, 8, SS_TEXT},
        {WC_SPINBUTTON, kCounter, "", 60, 99, 64, 10, SPBS_NUMERICONLY | SPBS_READONLY | SPBS_MASTER | SPBS_JUSTRIGHT},
        {GUI_PICBUTTON, kSplitting, "", 134, 98, 12, 11, PBS_TWOSTATE | PBS_NOPOINTERFOCUS},
        {WC_STATIC, kSplittingLabel, "Splitting", 148, 100, 64, 8, SS_TEXT},
        {GUI_PICBUTTON, kLinking, "", 214, 98, 12, 11, PBS_TWOSTATE | PBS_NOPOINTERFOCUS},
        {WC_STATIC, kLinkingLabel, "Linking", 228, 100, 64, 8, SS_TEXT},
        {WC_STATIC, kListFrame, "", 4, 22, 292, 70, SS_GROUPBOX},
        {WC_LISTBOX, kProgress, "", 8, 26, 284, 60, LS_NOADJUSTPOS | LS_HORZSCROLL | WS_TABSTOP},
        {WC_BUTTON, kCancel, "Cancel", 6, 4, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelp, "Help", 244, 4, 52, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// The callers take every mode that is not import as an export.
bool Importing() { return Convert().ConvertMode == kModeImport; }
// True from the click that stores a thread handle until FrameThreadEnded or ConvertReset replaces
// it with an empty one.
bool Running() { return Convert().ThreadQIFImport || Convert().ThreadQIFExport; }
_WINDOW& Ctl(USHORT id) { return Frame()[id]; }

// The panel follows the control that has the focus, not the Help button: that button is
// BS_NOPOINTERFOCUS, so a mouse click on it leaves the focus on the control asked about. A control
// without a case gets the general panel 1023.
void HelpShow() {
  ULONG panel = 1023;
  switch (WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)) {
    case kFileField: panel = 1132; break;
    case kOptAccounts: panel = 1028; break;
    case kOptRegular: panel = 1029; break;
    case kOptCategories: panel = 1030; break;
    case kOptClasses: panel = 1031; break;
    case kOptMemorized: panel = 1089; break;
    case kOptPostdated: panel = 1024; break;
    case kOptDesigns: panel = 1066; break;
    case kOptDeleted: panel = 1025; break;
    case kOptReverse: panel = 1002; break;
    case kImport: panel = 1032; break;
    case kExport: panel = 1033; break;
    case kSave: panel = 1034; break;
    case kDateFormat: panel = 5000; break;
    case kProgress: panel = 1035; break;
    case kCounter: panel = 1036; break;
    case kCurrency: panel = 1312; break;
    default: break;
  }
  // Without a help instance the request is dropped quietly.
  if (Convert().hwndHelp) WinSendMsg(Convert().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

// The tail is added after TildeIt has worked on the text, so the "..." of a button is never part
// of what TildeIt sees.
String Label(std::int32_t text, const char* tail, String* used) { return TildeIt(text, used) + String(tail); }

void Labels() {
  Frame().SetText(StrFromTable(kTextTitle));
  // One string goes to each TildeIt call in turn, so whatever a label leaves in it is there for
  // the next; the order of the table can therefore matter.
  String used("");
  const struct {
    USHORT id;
    std::int32_t text;
    const char* tail;
  } labels[] = {
      {kOptAccounts, kTextAccounts, ""},     {kOptRegular, kTextRegular, ""},     {kOptCategories, kTextCategories, ""},
      {kOptClasses, kTextClasses, ""},       {kOptMemorized, kTextMemorized, ""}, {kOptPostdated, kTextPostdated, ""},
      {kOptDesigns, kTextDesigns, ""},       {kOptDeleted, kTextDeleted, ""},     {kOptReverse, kTextReverse, ""},
      {kImport, kTextImport, "..."},         {kExport, kTextExport, "..."},       {kCancel, kTextCancel, ""},
      {kSave, kTextSave, ""},                {kDateFormat, kTextDateFormat, "..."}, {kHelp, kTextHelp, ""},
      {kCurrency, kTextCurrency, "..."},
  };
  for (const auto& l : labels) Ctl(l.id).SetText(Label(l.text, l.tail, &used));
  Ctl(kOptionsGroup).SetText(StrFromTable(kTextOptions));
  Ctl(kCounterLabel).SetText(StrFromTable(kTextImported) + String(":"));
  Ctl(kLinkingLabel).SetText(StrFromTable(kTextLinking));
  Ctl(kSplittingLabel).SetText(StrFromTable(kTextSplitting));
  Ctl(kCurrencyName).SetText(StrFromTable(kTextDomestic));
}

// An argument as a short; one beyond a short's range reads as 0, so it is refused rather
// than wrapped round to another card or account.
short ArgShort(int index) {
  // The range is checked on the 64-bit value, before the cast: 65537 cast directly would become 1,
  // a number that could well exist.
  const long long v = GuiVal(GuiCmdLineArg(index)).ToInt64();
  return v < -32768 || v > 32767 ? 0 : static_cast<short>(v);
}

// The third argument: one account, or several joined by ","; empty when any of them is no
// account number (0, beyond a short, not a number).
std::vector<short> ArgAccounts() {
  // For "3,7" the first pass takes "3" and moves to position 2; the second finds no comma, takes
  // "7", and position 4 is past the end. One bad piece discards the whole list, so an export never
  // runs on part of what was asked for.
  std::vector<short> out;
  const std::string text = GuiCmdLineArg(3).str();
  std::size_t at = 0;
  // The "<=" gives a trailing comma one more, empty piece, which is then judged like any other
  // instead of being passed over; substr accepts a start equal to the size.
  while (at <= text.size()) {
    // With no comma left, find returns npos, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find(',', at), text.size());
    const long long v = GuiVal(String(text.substr(at, end - at))).ToInt64();
    if (v < 1 || v > 32767) return {};
    out.push_back(static_cast<short>(v));
    at = end + 1;
  }
  return out;
}

// The arguments are checked before the profile is touched, so a refused start leaves the files of
// a converter already at work alone.
void FrameCreate() {
  if (FileExists(String("qdhub.dbg"))) FileRemove(String("qdhub.dbg"));
  WinAddSwitchEntry(Frame().Handle(), (String("QD [") + StrFromTable(kTextTitle) + String("]")).c_str());
  // Comes before the mode is known: it gives the counter label its import text, which is set again
  // below to suit the mode.
  Labels();
  ConvertState& s = Convert();
  s.hFolder = ArgShort(1);
  s.ConvertMode = ArgShort(2);
  s.hAccount = ArgShort(3);
  if (s.ConvertMode == kModeExport) {
    // In an export the third argument may be a list, so the single value read above is replaced by
    // the first account of the list, or by 0 when the list was refused.
    s.exportAccounts = ArgAccounts();
    s.hAccount = s.exportAccounts.empty() ? 0 : s.exportAccounts.front();
  }
  // An import may start with account 0; only an export needs its account from the command line.
  if (s.hFolder <= 0 || s.ConvertMode <= 0 || (s.ConvertMode == kModeExport && s.hAccount == 0)) {
    GuiExitApp(1);
    return;
  }
  // A profile left by an earlier process is deleted first, so that its entries cannot mix with
  // this one's.
  FileRemove(String(kConvertProfile));
  *s.hIniConvert.cache() = static_cast<std::int32_t>(PrfOpen(String(kConvertProfile)));
  // Set only once the profile has been opened; FrameDestroy cleans up on the strength of this
  // flag.
  s.started = true;
  WinCentreOn(GuiDesktopWindow(), &Frame());
  // An entry field holds 32 bytes unless told otherwise: too few for a path.
  Ctl(kFileField).SetLimit(4095);
  // The upper limit is the largest signed 32-bit number, so the spin button does not cap the count
  // earlier.
  GuiSpinSetLimits(&Ctl(kCounter), 0, 2147483647);
  Ctl(kOptRegular).SetCheck(1);
  if (s.ConvertMode == kModeImport) Ctl(kFileLabel).SetText(StrFromTable(kTextImport) + String(":"));
  else if (s.ConvertMode == kModeExport) Ctl(kFileLabel).SetText(StrFromTable(kTextExport) + String(":"));
  // The counter counts what the mode's runs convert: imported or exported transactions.
  Ctl(kCounterLabel).SetText(StrFromTable(Importing() ? kTextImported : kTextExported) + String(":"));
  // Accounts: the account list in an export; in an import, every register of the file that
  // has its own account record (a whole card's export), unchecked: the first register alone.
  Ctl(kOptAccounts).Enable();
  Ctl(kOptAccounts).SetCheck(Importing() ? 0 : 1);
  for (USHORT id : {kCancel, kSave, kHelp}) Ctl(id).Enable();
  HelpInstanceCreate();
}

void FrameDestroy() {
  // A refused start opened nothing, so it removes nothing either.
  if (!Convert().started) return;
  HelpInstanceDestroy();
  // The handle is closed before the file under it is deleted; the other way round the deletion
  // could fail on an open file.
  Convert().hIniConvert.Close();
  FileRemove(String(kConvertProfile));
}

String FileFieldText() { return GuiStrTrim(Ctl(kFileField).GetText()); }

// The name is trimmed first, so a field of blanks counts as empty and keeps the run button
// disabled.
void FrameEF_FileChange() {
  const bool named = !FileFieldText().IsEmpty();
  Ctl(Importing() ? kImport : kExport).Enable(named);
  // Currency follows the Import button. In an export that button stays disabled from the template
  // on, and so does Currency.
  Ctl(kCurrency).Enable(Ctl(kImport).IsEnabled());
}

// Deleted means something only along with Regular, so it is disabled without it but keeps its
// check. In an import Memorized depends on Regular too and also loses its check; in an export it
// stands alone.
void FrameCB_RegularClick() {
  const bool regular = Ctl(kOptRegular).GetCheck() == 1;
  Ctl(kOptDeleted).Enable(regular);
  if (!Importing()) return;
  Ctl(kOptMemorized).Enable(regular);
  if (!regular) Ctl(kOptMemorized).SetCheck(0);
}

void FramePB_BrowseClick() {
  ConvertState& s = Convert();
  {
    // The inner block ends the life of the profile handle before the file dialog opens, so it is
    // not held while the user browses.
    ProfileHandle hub(String("qdhub.ini"));
    String last[1];
    if (PrfGetString(hub.get(), kQifLastPathApp, "Import", last, 1) == 0 && !last[0].IsNull()) s.LastQIFPath = last[0];
  }
  const String chosen =
      Importing() ? GuiFileDialog(&Frame(), StrFromTable(kTextImportQif), s.LastQIFPath, GuiFileMode::Open)
                  : GuiFileDialog(&Frame(), StrFromTable(kTextExportQif), s.LastQIFPath, GuiFileMode::SaveAs);
  // A null answer means no file was chosen; the field then keeps its text.
  if (!chosen.IsNull()) Ctl(kFileField).SetText(chosen);
}

// The newest line selected into view and the counter, each at most 25 times a second (a run
// adds a line or counts a transaction far oftener); the latest of each at the run's end.
GuiProgressValue& NewestLine() {
  static GuiProgressValue line([](long index) { Ctl(kProgress).Select(static_cast<SHORT>(index)); });
  return line;
}
GuiProgressValue& Counter() {
  static GuiProgressValue counter([](long n) { GuiSpinSetValue(&Ctl(kCounter), static_cast<LONG>(n)); });
  return counter;
}

void ErrorBox(const String& text) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void FramePB_ImportClick() {
  // A command that arrives during a run is ignored here, so the handle of the running thread is
  // never overwritten.
  if (Running()) return;
  ConvertState& s = Convert();
  s.QIFFilePath = FileFieldText();
  if (!FileExists(s.QIFFilePath)) {
    ErrorBox(StrFromTable(kTextNoFile) + String(" ") + s.QIFFilePath);
    return;
  }
  // Disabled before the thread starts, so no click falls between; FrameThreadEnded enables them
  // again. A button added here needs its counterpart there.
  for (USHORT id : {kImport, kSave, kCancel, kDateFormat, kCurrency}) Ctl(id).Disable();
  s.ThreadQIFImport = GuiCreateThread(tQIFImport, 0, &Frame());
}

void FramePB_ExportClick() {
  if (Running()) return;
  ConvertState& s = Convert();
  s.QIFFilePath = FileFieldText();
  // The question comes only when the file exists, and any answer but Yes returns before a button
  // is disabled or a line added, so nothing has to be undone.
  if (FileExists(s.QIFFilePath) &&
      WinMessageBox(HWND_DESKTOP, Frame().Handle(), StrFromTable(kTextReplace).c_str(), "Quondar", 0,
                    MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE) != MBID_YES)
    return;
  for (USHORT id : {kExport, kSave, kCancel}) Ctl(id).Disable();
  // Added before the thread exists, so it stands ahead of every line the run adds.
  ProgressAdd(StrFromTable(kTextExportWorking) + String("..."));
  s.ThreadQIFExport = GuiCreateThread(tQIFExport, 0, &Frame());
}

// Only the cross-reference survives into the next import of the process: an account
// number's application keeps "xref", an account name's "hFolder", "hAccount", "szAccount".
void CrossReferenceKeep() {
  const HINI ini = Convert().hIniConvert.get();
  // The names are collected once, before the loop, because the body deletes and rebuilds the very
  // applications it walks over.
  for (const String& app : PrfSplitNames(PrfGetApps(ini))) {
    // A name that reads as a positive number, such as "12", is an account number; "Checking" is
    // not and takes the path below.
    if (GuiVal(app).Sign() > 0) {
      String xref[1] = {String("")};
      PrfGetString(ini, app, "xref", xref, 1);
      // Deleting the whole application is what drops its other keys, so the value to keep must be
      // read before and written back after.
      PrfDeleteApp(ini, app);
      PrfPutString(ini, app, "xref", xref, 1);
      continue;
    }
    // These defaults are what gets written back for a key the application did not have.
    short account = 0, folder = 0;
    String name[1] = {String("")};
    PrfGetStruct(ini, app, "hAccount", &account, sizeof account, 1);
    PrfGetStruct(ini, app, "hFolder", &folder, sizeof folder, 1);
    PrfGetString(ini, app, "szAccount", name, 1);
    PrfDeleteApp(ini, app);
    PrfPutStruct(ini, app, "hFolder", &folder, sizeof folder, 1);
    PrfPutStruct(ini, app, "hAccount", &account, sizeof account, 1);
    PrfPutString(ini, app, "szAccount", name, 1);
  }
}

void FrameThreadEnded() {
  // The throttle may still hold back the last line and count; without these two calls the window
  // could stop short of the final values.
  NewestLine().Show();
  Counter().Show();
  ConvertState& s = Convert();
  AccountSetImporting(0);
  if (Importing()) {
    // The desk window is found by its title, so the title must be built exactly as that window
    // builds its own; when none is open the message is skipped.
    if (const HWND desk = GetHWND(String("QD [") + StrFromTable(kTextDesk) + String("]")))
      WinSendMsg(desk, UM_CARD_CLOSE, MPFROM2SHORT(s.hFolder, 0), 0);
    CrossReferenceKeep();
  }
  GuiSound(1100, 75);
  GuiSound(1200, 50);
  Ctl(kCancel).GiveFocus();
  for (USHORT id : {kSave, kCancel, kDateFormat}) Ctl(id).Enable();
  // No look at the file field is needed: the run that just ended was started from this button. It
  // precedes the next line, which copies the state of Import to Currency.
  Ctl(Importing() ? kImport : kExport).Enable();
  Ctl(kCurrency).Enable(Ctl(kImport).IsEnabled());
  // Emptying both handles makes Running() false, which lets Cancel, closing and the next run
  // through again.
  s.ThreadQIFImport = Thread();
  s.ThreadQIFExport = Thread();
}

// The progress list as a log in the card's directory, CR LF line ends; a log that cannot be
// written is said so, never confirmed.
void FramePB_SaveClick() {
  // For card 1 an import's log is "folio.1\qifimprt.log".
  const String name = String(Importing() ? "\\qifimprt.log" : "\\qifexprt.log");
  const String path = String("folio.") + GuiStr(Convert().hFolder) + name;
  // Told as the user finds it: the whole path, with the system's separator.
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(dos::NativePath(path.str()), ec);
  // The absolute path serves the messages only; the file is opened by the relative one. If the
  // system cannot resolve it, the relative path is shown instead.
  const String shown = ec ? String(dos::NativePath(path.str())) : String(whole.lexically_normal().string());
  GuiFile* file = nullptr;
  int result = FileOpen(file, path, kFileWrite | kFileText);
  if (result == kFileOk) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    _WINDOW& list = Ctl(kProgress);
    const LONG count = list.ItemCount();
    // Stops at the first line that fails, so that result is the one reported.
    for (LONG i = 0; i < count && result == kFileOk; ++i) result = FilePutLines(file, list.GetItemText(i));
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    // The file is closed after a failed write as well. The result of closing counts only if all
    // lines went well, since buffered text may be refused as late as this, and an earlier error
    // must not be replaced by a successful close.
    const int closed = FileClose(file);
    if (result == kFileOk) result = closed;
  }
  if (result != kFileOk) {
    ErrorBox(StrFromTable(kTextLogNotWritten) + String(" ") + shown);
    return;
  }
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (StrFromTable(kTextSaved) + String(" ") + shown).c_str(),
                "Quondar", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

// The Help button has no case, because BS_HELP makes it send WM_HELP, which FrameProc answers.
void FrameCommand(USHORT id) {
  switch (id) {
    case kImport: FramePB_ImportClick(); break;
    case kExport: FramePB_ExportClick(); break;
    case kCancel:
      if (!Running()) Frame().Dismiss(0);
      break;
    case kSave: FramePB_SaveClick(); break;
    case kBrowse: FramePB_BrowseClick(); break;
    case kDateFormat: Convert().QIFDateOrder = DateFormatChoose(); break;
    case kCurrency:
      // -1 leaves the currency as it was; 0 is a choice like any other and is stored.
      if (const short chosen = CurrencyChoose(); chosen != -1) Convert().QIFCurrency = chosen;
      break;
    default: break;
  }
}

void FrameControl(USHORT id, USHORT code) {
  if (id == kFileField && code == EN_CHANGE) FrameEF_FileChange();
  // The end of the selection lies beyond the field's limit of 4095, so the whole path is selected
  // and typing replaces it.
  if (id == kFileField && code == EN_SETFOCUS) Ctl(kFileField).SetSelection(0, 32767);
  // The second of two quick clicks arrives as BN_DBLCLICKED; without it the dependent options
  // could fall out of step with the check.
  if (id == kOptRegular && (code == BN_CLICKED || code == BN_DBLCLICKED)) FrameCB_RegularClick();
}

// The index of the line ProgressAdd appended last (the list's last: nothing else appends to
// it), so that replacing it needs no trip to the window to count the lines; -1 when refused.
std::atomic<LONG> g_lastLine{-1};
}  // namespace

// Built on the first call and alive until the process ends, so settings outlast a window;
// ConvertReset puts them back.
ConvertState& Convert() {
  static ConvertState state;
  return state;
}

// The same object serves before the window exists; an empty Handle() tells that state apart.
_WINDOW& Frame() {
  static _WINDOW w;
  return w;
}

// Brings the state back to its starting values for another start in the same process. Thread
// handles are replaced without a look at Running(), so the caller must see that no run is under
// way. The progress hook is left in place.
void ConvertReset() {
  ConvertState& s = Convert();
  ImportRunForget();
  LinkWalksForget();
  // Only closes the profile; the file itself goes in FrameDestroy or at the next FrameCreate.
  s.hIniConvert.Close();
  s.hFolder = s.ConvertMode = s.hAccount = 0;
  s.exportAccounts.clear();
  s.QIFDateOrder = s.QIFCurrency = s.QIFAccountType = s.IgnoreLinkSearch = 0;
  s.QIFFilePath = String();
  s.LastQIFPath = String("*.QIF");
  s.ThreadQIFImport = s.ThreadQIFExport = s.ThreadLinkPrint = Thread();
  s.hwndHelp = 0;
  s.started = false;
  s.LinkErrorList.clear();
  LinkErrorsForget();
  // An index from the previous list would make ProgressReplaceLast write to the wrong line.
  g_lastLine = -1;
  s.unknownTransfer = String();
}

namespace {
void (*g_progressHook)(const String&) = nullptr;
}  // namespace

// One hook at a time: a new one replaces the old, and null turns it off.
void ProgressSetHook(void (*hook)(const String& line)) { g_progressHook = hook; }

void ProgressAdd(const String& line) {
  // The hook gets the line before the list does, and so also a line that the list refuses.
  if (g_progressHook) g_progressHook(line);
  const LONG index = Ctl(kProgress).InsertItem(line);
  // A refused insert is stored too, as its negative code, so ProgressReplaceLast does not trust
  // the index of an older line.
  g_lastLine = index;
  if (index >= 0) NewestLine().Set(index);
}

// Changes the text in place: the hook is not told, and the count and the selection stay as they
// are.
void ProgressReplaceLast(const String& text) {
  _WINDOW& list = Ctl(kProgress);
  // Read once, so that the test and the use below see the same value even if another thread adds a
  // line in between.
  const LONG last = g_lastLine;
  // Without a stored index the list is asked instead: with five lines the last is index 4.
  list.SetItemText(last >= 0 ? last : list.ItemCount() - 1, text);
}

// The window may show this count late or skip it for a newer one; ProgressCountShow brings out the
// latest.
void ProgressCount(long count) { Counter().Set(count); }

void ProgressCountShow() { Counter().Show(); }

// Shows the count at once, past the throttle, so that a starting value is visible before the
// counting goes on.
void ProgressCountFrom(long count) {
  Counter().Set(count);
  Counter().Show();
}

// The third state of Memorized also counts as checked; a caller that needs to tell it apart must
// read the control itself.
bool OptionChecked(USHORT id) { return Ctl(id).GetCheck() != 0; }

// Keeps the folder with a wildcard, ready for the file dialog: "C:\bank\may.qif" gives
// "C:\bank\*.QIF", and a bare file name gives "*.QIF". It works from QIFFilePath, so a run's click
// must have set that first.
void LastPathKeep(const char* key) {
  ConvertState& s = Convert();
  const String folder = FilePathDirectory(s.QIFFilePath);
  s.LastQIFPath = (folder.IsEmpty() ? String("") : folder + String("\\")) + String("*.QIF");
  ProfileHandle hub(String("qdhub.ini"));
  const String value[1] = {s.LastQIFPath};
  PrfPutString(hub.get(), kQifLastPathApp, key, value, 1);
}

void FrameRegister() { WinRegisterDlgTemplate(0, kTemplate); }

// Two switches: the first answers messages that need no window handle in Frame(), the second those
// whose handlers reach for its controls.
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_ACCOUNT_SAVED:
      // Both numbers travel in the first parameter, as its low and high short.
      ImportAccountSelect(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      return static_cast<MRESULT>(1);
    case WM_HELP: HelpShow(); return 0;
    default: break;
  }
  // Until Frame() has its handle there are no controls to work on, so everything but the creation
  // goes to the default procedure.
  if (!Frame().Handle() && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: FrameCreate(); return 0;
    // Breaks rather than returns, so that the default procedure sees the destruction as well.
    case WM_DESTROY: FrameDestroy(); break;
    case WM_COMMAND: FrameCommand(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      // When GuiEventLoop answers zero, the notice goes to the default procedure. Otherwise the
      // call with 0 below closes what this one opened, so no return may be put between them.
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) break;
      FrameControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE:
      // During a run the close request is swallowed: 0 is returned without the default procedure,
      // which might otherwise close the window.
      if (!Running()) Frame().Dismiss(0);
      return 0;
    case GUI_THREAD_ENDED: FrameThreadEnded(); return 0;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
