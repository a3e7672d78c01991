// The Report Settings dialog (template 3053): the report's title and subtitle, pagination and
// its seven columns, and the named settings kept in the report profile, one application
// "ReportSetting.<n>." each (n from 1 to 999), so that a look once chosen can be recalled.
#include <mutex>
#include <string>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"
#include "reports/RunState.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/SettingsDialogs.h"
#include "reports/preview/Stages.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

// Lets the user edit the report's title, subtitle, pagination and columns, and store that look as
// a numbered setting in the profile. The controls are a working copy: creation fills them from the
// report globals, Recall overwrites them from a setting, and OK writes them back to the globals.
// Each entry of the saved list carries its setting's number as item handle, and that number gives
// the profile application to read, rewrite or delete. The title drives what is enabled, since OK,
// Save and the subtitle are switched on only by a title change. OK then either has the report read
// again or patches its first two lines and repaints.
constexpr USHORT kTitleLabel = 3020, kTitle = 3021, kSubtitleLabel = 3022, kSubtitle = 3023, kSavedGroup = 3054,
                 kSaved = 3055, kPaginate = 3056, kColumnsGroup = 3057, kDate = 3058, kCode = 3059, kInfo = 3060,
                 kMemo = 3061, kCat = 3062, kClr = 3063, kRecall = 3064, kDelete = 3065, kChange = 3066, kSave = 3067,
                 kAcct = 3068, kHelpButton = 3026;
constexpr std::int32_t kTextTitle = 349, kTextSaved = 352, kTextColumns = 354;
// Three digits at most, which is also the longest number NumberOf accepts; raising one limit means
// raising the other.
constexpr short kHighestSetting = 999;
constexpr const char* kSettingPrefix = "ReportSetting.";
// Must equal the length of kSettingPrefix: "ReportSetting." is 6 + 7 + 1 = 14 characters. NumberOf
// uses it to compare the prefix and to cut out the digits.
constexpr std::size_t kPrefixLength = 14;
constexpr SHORT kTitleLimit = 32;
constexpr ULONG kBox = BS_AUTOCHECKBOX | WS_TABSTOP;

// OK, Save, the subtitle field and the three saved-setting buttons start disabled; the handlers
// enable them once there is a title or a selected setting. Presentation Manager counts y from the
// bottom, so the title at 122 is the top row and OK at 6 the bottom one.
const DLGTEMPLATE kTemplate = {
    kSettingsTemplate, nullptr, "Report Settings", 0, 0, 282, 140, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kTitleLabel, "~Title:", 8, 122, 50, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kTitle, "", 62, 122, 126, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kSubtitleLabel, "S~ubtitle:", 8, 108, 50, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kSubtitle, "", 62, 108, 126, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kSavedGroup, "Saved settings", 8, 48, 182, 52, SS_GROUPBOX},
        {WC_COMBOBOX, kSaved, "", 14, 78, 170, 11, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kRecall, "~Recall", 14, 56, 54, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kDelete, "D~estroy", 72, 56, 54, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kChange, "~Change", 130, 56, 54, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kPaginate, "~Paginate", 8, 32, 110, 10, kBox | WS_GROUP},
        {WC_STATIC, kColumnsGroup, "Columns", 196, 30, 78, 102, SS_GROUPBOX},
        {WC_BUTTON, kDate, "~Date", 202, 110, 68, 10, kBox | WS_GROUP},
        {WC_BUTTON, kCode, "C~ode", 202, 98, 68, 10, kBox},
        {WC_BUTTON, kInfo, "Descr~iption", 202, 86, 68, 10, kBox},
        {WC_BUTTON, kMemo, "~Memo", 202, 74, 68, 10, kBox},
        {WC_BUTTON, kAcct, "~Account", 202, 62, 68, 10, kBox},
        {WC_BUTTON, kCat, "Cate~gory", 202, 50, 68, 10, kBox},
        {WC_BUTTON, kClr, "Cleare~d", 202, 38, 68, 10, kBox},
        {WC_BUTTON, DID_OK, "~OK", 8, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, kSave, "~Save", 62, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 116, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "~Help", 170, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// The eight boxes a setting keeps, in the order of its keys, with the global each shows.
struct Flag {
  USHORT id;
  const char* key;
  // Points at the live report variable, so one table serves creation, writing, recall and OK. Only
  // OK stores through it.
  short* global;
};
const Flag kFlags[] = {{kPaginate, "bPaginate", &bPaginate}, {kDate, "bDate", &bDate}, {kCode, "bCode", &bCode},
                       {kInfo, "bInfo", &bInfo},             {kMemo, "bMemo", &bMemo}, {kAcct, "bAcct", &bAcct},
                       {kCat, "bCat", &bCat},                {kClr, "bClr", &bClr}};
// The boxes that are disabled when the report's columns are fixed. Pagination is among them,
// matching OK, which stores none of the eight for such a report.
constexpr USHORT kColumnBoxes[] = {kPaginate, kDate, kCode, kInfo, kMemo, kAcct, kCat, kClr};

_WINDOW& C(USHORT id) { return *DLG_Settings.Control(id); }
HINI Profile() { return static_cast<HINI>(ReportSharedIni()); }
// The inverse of NumberOf: 12 gives "ReportSetting.12.". The closing dot is part of the name, and
// NumberOf rejects a name without it.
String AppOf(LONG n) { return String(kSettingPrefix + std::to_string(n) + "."); }
// The number an application's name gives ("ReportSetting.12." is 12); 0 for any other name.
// The name is what Recall reads and Delete removes: a stored handle that is missing or of
// another size cannot send them to another setting.
LONG NumberOf(const String& app) {
  const std::string& name = app.str();
  // The shortest valid name has the prefix, one digit and the final dot: "ReportSetting.1." is 16
  // characters, or kPrefixLength + 2.
  if (name.size() < kPrefixLength + 2 || name.compare(0, kPrefixLength, kSettingPrefix) != 0 || name.back() != '.') return 0;
  // For "ReportSetting.12." the size is 17, so 17 - 14 - 1 = 2 characters are taken from position
  // 14, giving "12".
  const std::string digits = name.substr(kPrefixLength, name.size() - kPrefixLength - 1);
  // A leading zero is refused because AppOf would not rebuild the same name: "ReportSetting.07."
  // would become 7 and then address "ReportSetting.7.". The three-digit limit also keeps std::stol
  // below from overflowing.
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  return std::stol(digits);
}
// A number is free when its application holds nothing at all.
bool NumberFree(LONG n) { return PrfGetKeys(Profile(), AppOf(n)).IsEmpty(); }
bool FixedColumns() { return ReportType == kReportBudgets || ReportType == kReportSummary; }

// Leaves *out untouched when the read fails. Recall relies on the false result to keep a field as
// it is when the setting has no such key.
bool ReadText(const String& app, const char* key, String* out) {
  String v[1] = {String("")};
  if (PrfGetString(Profile(), app, key, v, 1) != 0) return false;
  *out = v[0];
  return true;
}

void SavedButtons(bool on) {
  for (USHORT id : {kChange, kDelete, kRecall}) C(id).Enable(on);
}

// The list is sorted by title, so a position says nothing about the setting. The number is
// therefore attached as item handle, and the other handlers go by that.
void SavedInsert(const String& title, LONG n) {
  const SHORT at = C(kSaved).InsertItem(title, LIT_SORTASCENDING);
  // A negative position means the insertion failed, and there is no item to attach the number to.
  if (at >= 0) C(kSaved).SetItemHandle(at, n);
}

void LabelsSet() {
  WinSetWindowText(DLG_Settings.Handle(), StrFromTable(kTextTitle).c_str());
  // One string is passed through all the TildeIt calls, so what one label records in it is there
  // for the next. A fresh string for each label would lose that.
  String used("");
  const std::pair<USHORT, std::int32_t> marked[] = {
      {DID_OK, 50},  {kSave, 64},       {DID_CANCEL, 52}, {kHelpButton, 51}, {kRecall, 77}, {kDelete, 63},
      {kChange, 60}, {kTitleLabel, 350}, {kSubtitleLabel, 351}, {kPaginate, 353}, {kDate, 138}, {kCode, 291},
      {kInfo, 292},  {kMemo, 293},      {kAcct, 191},     {kCat, 110},       {kClr, 355}};
  for (const auto& [id, text] : marked) {
    // Only the two entry field labels get a colon after the translated text; buttons and boxes use
    // the text as it comes.
    const bool label = id == kTitleLabel || id == kSubtitleLabel;
    C(id).SetText(TildeIt(text, &used) + String(label ? ":" : ""));
  }
  C(kSavedGroup).SetText(StrFromTable(kTextSaved));
  C(kColumnsGroup).SetText(StrFromTable(kTextColumns));
}

void SavedListFill() {
  for (const String& app : PrfSplitNames(PrfGetApps(Profile()))) {
    const LONG n = NumberOf(app);
    // NumberOf gives 0 for applications that are not settings, so other data in the same profile
    // is passed over here.
    if (n < 1 || n > kHighestSetting) continue;
    String title;
    // A setting without a readable title has nothing to show in the list and is skipped.
    if (!ReadText(app, "szTitle", &title)) continue;
    SavedInsert(title, n);
  }
}

// Fills the controls from the globals. No saved setting is selected here, so Recall, Destroy and
// Change stay disabled until the user picks one.
void DLG_SettingsCreate() {
  LabelsSet();
  SavedListFill();
  C(kTitle).SetLimit(kTitleLimit);
  C(kSubtitle).SetLimit(kTitleLimit);
  C(kTitle).SetText(ReportTitle);
  C(kSubtitle).SetText(ReportSubtitle);
  for (const Flag& f : kFlags) C(f.id).SetCheck(*f.global);
  WinCentreOn(GuiDesktopWindow(), &DLG_Settings);
  // These boxes still show the current values but can't be changed, and OK ignores them for the
  // same report types.
  if (FixedColumns())
    for (USHORT id : kColumnBoxes) C(id).Disable();
}

// Runs on each change notification of the title field. An empty title blocks OK, Save and the
// subtitle, while the saved-setting buttons need both a title and a selected entry.
void DLG_SettingsEF_TitleChange() {
  const bool title = !C(kTitle).GetText().IsEmpty();
  for (USHORT id : {DID_OK, kSave, kSubtitle}) C(id).Enable(title);
  SavedButtons(title && C(kSaved).Selection() >= 0);
}

// Only switches the buttons on. Switching them off is left to the title change and to Destroy.
void DLG_SettingsCB_ShowList() {
  if (C(kSaved).Selection() >= 0) SavedButtons(true);
}

// The dialog's values under the setting's application, in the order its keys are read.
void SettingWrite(LONG n) {
  const String app = AppOf(n);
  // The 16-bit copy is wide enough, since setting numbers end at 999. The two-byte size passed
  // below must match this type.
  const std::int16_t handle = static_cast<std::int16_t>(n);
  PrfPutStruct(Profile(), app, "handle", &handle, 2, 1);
  // The font has no control in this dialog, so the current page font is stored with the setting.
  const String title = C(kTitle).GetText(), subtitle = C(kSubtitle).GetText(), font = PageFont();
  // Empty texts are not written at all. An existing key would survive that, so a caller that
  // rewrites a setting has to delete its application first, as Change does.
  if (!title.IsEmpty()) PrfPutString(Profile(), app, "szTitle", &title, 1);
  if (!subtitle.IsEmpty()) PrfPutString(Profile(), app, "szSubtitle", &subtitle, 1);
  if (!font.IsEmpty()) PrfPutString(Profile(), app, "szFont", &font, 1);
  for (const Flag& f : kFlags) {
    const std::int16_t on = C(f.id).GetCheck() ? 1 : 0;
    PrfPutStruct(Profile(), app, f.key, &on, 2, 1);
  }
}

void SavedSelect(const String& title, LONG n) {
  SavedInsert(title, n);
  // The entry is found again by number, because SavedInsert does not return the sorted position
  // and two settings may have the same title.
  for (LONG i = 0; i < C(kSaved).ItemCount(); ++i)
    if (C(kSaved).GetItemHandle(i) == n) C(kSaved).Select(i);
}

// Takes the lowest free number: with 1, 2 and 4 in use it saves as 3, so numbers of deleted
// settings are used again. When all 999 are taken it returns without writing anything.
void DLG_SettingsPB_SaveClick() {
  LONG n = 1;
  while (!NumberFree(n))
    if (++n > kHighestSetting) return;
  SettingWrite(n);
  SavedSelect(C(kTitle).GetText(), n);
  SavedButtons(true);
}

// Loads a setting into the controls and leaves the title, subtitle and box globals alone until OK.
// Each key is optional: a missing one keeps what its control shows, which is why text can be
// reused from read to read.
void DLG_SettingsPB_RecallClick() {
  const SHORT i = C(kSaved).Selection();
  if (i < 0 || C(kSaved).GetItemHandle(i) < 1) return;
  const String app = AppOf(C(kSaved).GetItemHandle(i));
  String text;
  if (ReadText(app, "szTitle", &text)) C(kTitle).SetText(text);
  if (ReadText(app, "szSubtitle", &text)) C(kSubtitle).SetText(text);
  // With no control to hold the font until OK, it is handed directly to PageFontSet.
  if (ReadText(app, "szFont", &text)) PageFontSet(PageFontRead(text));
  for (const Flag& f : kFlags) {
    std::int16_t on = 0;
    // Zero from PrfGetStruct is taken as success. A box whose key is missing keeps its present
    // check instead of being cleared.
    if (PrfGetStruct(Profile(), app, f.key, &on, 2, 1) == 0) C(f.id).SetCheck(on);
  }
  SavedButtons(true);
}

// Replaces the selected setting with the dialog's values under the same number. The list entry is
// removed and inserted again because a new title may sort to another place.
void DLG_SettingsPB_ChangeClick() {
  const SHORT i = C(kSaved).Selection();
  if (i < 0 || C(kSaved).GetItemHandle(i) < 1) return;
  const LONG n = C(kSaved).GetItemHandle(i);
  // Must come before the write: SettingWrite skips empty texts, so without the deletion a subtitle
  // the user has cleared would keep its old key and return at the next Recall.
  PrfDeleteApp(Profile(), AppOf(n));
  SettingWrite(n);
  // The old entry goes before the new one is inserted. A sorted insertion could shift the entries,
  // and i would then point at another setting.
  C(kSaved).DeleteItem(i);
  SavedSelect(C(kTitle).GetText(), n);
}

void DLG_SettingsPB_DeleteClick() {
  const SHORT i = C(kSaved).Selection();
  if (i < 0 || C(kSaved).GetItemHandle(i) < 1) return;
  // The number is read from the item, so the profile application has to be deleted before the item
  // is.
  PrfDeleteApp(Profile(), AppOf(C(kSaved).GetItemHandle(i)));
  C(kSaved).DeleteItem(i);
  // The selected entry is gone, so there is nothing left for these buttons to act on.
  SavedButtons(false);
}

// Stores the texts, then the boxes unless the columns are fixed. A changed pagination flag takes
// the path that reads the report again; title, subtitle and column changes alone need only the
// patched lines and a repaint.
void DLG_SettingsPB_OKClick() {
  ReportTitle = C(kTitle).GetText();
  ReportSubtitle = C(kSubtitle).GetText();
  if (!FixedColumns()) {
    for (const Flag& f : kFlags)
      if (f.id != kPaginate) *f.global = C(f.id).GetCheck();
    const short paginate = C(kPaginate).GetCheck();
    if (paginate != bPaginate) {
      bPaginate = paginate;
      DLG_Settings.Dismiss(1);
      // Page breaks come and go: only a new reading places them.
      BuildReadFile();
      return;
    }
  }
  // The title and subtitle texts sit in the first two report lines, so a new wording can be put
  // there without building the report again.
  if (ReportLineCount > 0) {
    CopyField(ReportLines[0].szInfo, ReportTitle.view());
    CopyField(ReportLines[1].szInfo, ReportSubtitle.view());
  }
  DLG_Settings.Dismiss(1);
  if (Frame2.Handle()) {
    // Covers the full preview extent from the lower left corner, so columns switched on or off are
    // redrawn over the whole page.
    RECTL all{0, 0, PreviewCx, PreviewCy};
    WinInvalidateRect(Frame2.Handle(), &all, TRUE);
  }
}

// Chooses the help panel by the control that has the focus. Controls not in the table, such as OK
// or Cancel, get the dialog's general panel 1155.
ULONG HelpPanel() {
  const std::pair<USHORT, ULONG> panels[] = {
      {kTitle, 1156},  {kSubtitle, 1157}, {kSaved, 1158},  {kPaginate, 1159}, {kDate, 1160},
      {kCode, 1161},   {kInfo, 1162},     {kMemo, 1163},   {kCat, 1164},      {kClr, 1165},
      {kRecall, 1166}, {kDelete, 1167},   {kChange, 1168}, {kSave, 1169},     {kAcct, 1009}};
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  for (const auto& [id, panel] : panels)
    if (focus == WinWindowFromID(DLG_Settings.Handle(), id)) return panel;
  return 1155;
}

// The Help button has no case because a BS_HELP button sends WM_HELP instead of WM_COMMAND.
// Dismiss gets 0 for Cancel and 1 for OK.
void Command(USHORT id) {
  switch (id) {
    case kRecall: DLG_SettingsPB_RecallClick(); break;
    case kDelete: DLG_SettingsPB_DeleteClick(); break;
    case kChange: DLG_SettingsPB_ChangeClick(); break;
    case DID_OK: DLG_SettingsPB_OKClick(); break;
    case kSave: DLG_SettingsPB_SaveClick(); break;
    case DID_CANCEL: DLG_Settings.Dismiss(0); break;
    default: break;
  }
}

void Control(USHORT id, USHORT code) {
  if (id == kTitle && code == EN_CHANGE) DLG_SettingsEF_TitleChange();
  // Entering either text field selects its whole text, so typing replaces it.
  if ((id == kTitle || id == kSubtitle) && code == EN_SETFOCUS) {
    _WINDOW& field = C(id);
    field.SetSelection(0, static_cast<SHORT>(field.GetText().Length()));
  }
  if (id == kSaved && code == CBN_SHOWLIST) DLG_SettingsCB_ShowList();
}

}  // namespace

MRESULT DLG_SettingsWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Comes before the handle check below, so a help request is taken here whatever the state of the
  // window object.
  if (msg == WM_HELP) {
    if (hwndHelp) WinSendMsg(static_cast<HWND>(hwndHelp), HM_DISPLAY_HELP, HelpPanel(), HM_RESOURCEID);
    return 0;
  }
  // The handlers reach their controls through DLG_Settings, so until it has a window handle the
  // messages go to default processing.
  if (!DLG_Settings.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: DLG_SettingsCreate(); return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE: DLG_Settings.Dismiss(0); return 0;
    case WM_CONTROL:
      // A notification that GuiEventLoop turns down gets default processing. For an accepted one
      // the call with 0 follows the handler, so an early return added between them would skip that
      // call.
      if (!GuiEventLoop(msg)) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    default: return LookDialogDefault(hwnd, msg, mp1, mp2);
  }
}

MRESULT LookDialogDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_WINDOWPOSCHANGED) {
    const auto* swp = reinterpret_cast<const SWP*>(mp1);
    // Moves and stacking changes arrive in the same message without SWP_SIZE and need no new
    // layout. The message still goes on to the default procedure afterwards.
    if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void SettingsDialogsRegister() {
  static std::once_flag registered;
  // The templates are registered once, while the table entries below are set on each call. That is
  // what lets a second call refill a table that was emptied.
  std::call_once(registered, [] {
    WinRegisterDlgTemplate(ReportsModule(), kTemplate);
    AdjustTemplateRegister();
  });
  ReportDialogs().settings = DLG_SettingsWndProc;
  ReportDialogs().adjust = DLG_AdjustWndProc;
}

namespace {
// The constant exists for its initializer, which hands the registration function to GuiRecordDLL
// during static initialization.
const bool g_recorded = GuiRecordDLL(SettingsDialogsRegister);
}  // namespace
