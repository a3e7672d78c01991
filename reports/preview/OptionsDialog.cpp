// The reports options dialog: template, window procedure and its handlers.
#include "reports/preview/OptionsDialog.h"

#include <mutex>

#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "common/Draw.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "reports/RunState.h"
#include "reports/preview/HelpPanels.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/Utilities.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/Stages.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/LanguageText.h"

namespace {

// Turns the user's choice of accounts, period, report type, titles and options into stored
// settings, a built work file and a started report. MainWndProc is the entry: GUI_CREATE fills the
// controls, WM_COMMAND and WM_CONTROL react to them, and the handlers reach the controls through
// the shared window object Main. On OK the accounts, dates and two check boxes go to the report
// profile, while the type, the titles and the other two check boxes live in globals of the run.
// OptionsDialogRegister must run before the dialog is loaded, since it supplies both template and
// procedure.
constexpr ULONG kGroup = WS_TABSTOP | WS_GROUP;
// Positions count from the lower left corner: the OK row at y 8 is the bottom one. The type list
// is hidden because it only holds data for DrawItem, and the currency box starts disabled until
// AccountsFill finds a reason to enable it.
const DLGTEMPLATE kTemplate = {
    kOptionsTemplate, nullptr, "Reports", 0, 0, 300, 200, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kOptRule2, "", 8, 190, 284, 1, SS_HALFTONERECT | WS_HIDE},
        {WC_STATIC, kOptAccountsLabel, "Accounts", 8, 178, 120, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kOptAccounts, "", 8, 58, 124, 118, LS_MULTIPLESEL | LS_OWNERDRAW | kGroup},
        {WC_LISTBOX, kOptAccountTypes, "", 8, 58, 20, 20, WS_HIDE},
        {WC_BUTTON, kOptAll, "Select all", 8, 40, 60, 14, BS_PUSHBUTTON | kGroup},
        {WC_BUTTON, kOptNone, "Deselect all", 72, 40, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kOptGroup, "Options", 140, 40, 152, 144, SS_GROUPBOX},
        {WC_STATIC, kOptFromLabel, "From:", 146, 160, 44, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kOptFrom, "", 194, 160, 68, 8, ES_MARGIN | kGroup},
        {WC_BUTTON, kOptFromCalendar, "...", 268, 158, 18, 12, BS_PUSHBUTTON | BS_NOPOINTERFOCUS},
        {WC_STATIC, kOptToLabel, "To:", 146, 144, 44, 8, SS_TEXT | DT_LEFT},
        {WC_ENTRYFIELD, kOptTo, "", 194, 144, 68, 8, ES_MARGIN | kGroup},
        {WC_BUTTON, kOptToCalendar, "...", 268, 142, 18, 12, BS_PUSHBUTTON | BS_NOPOINTERFOCUS},
        {WC_STATIC, kOptTypeLabel, "Type:", 146, 128, 44, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_COMBOBOX, kOptType, "", 194, 127, 92, 11, CBS_DROPDOWNLIST | kGroup},
        {WC_BUTTON, kOptStandard, "Use domestic currency", 146, 112, 140, 10, BS_AUTOCHECKBOX | WS_DISABLED | kGroup},
        {WC_BUTTON, kOptAdjust, "Adjust - Uncategorized", 146, 101, 140, 10, BS_AUTOCHECKBOX | kGroup},
        {WC_BUTTON, kOptFillLastPage, "Fill last page", 146, 90, 140, 10, BS_AUTOCHECKBOX | kGroup},
        {WC_BUTTON, kOptTaxReport, "Tax report", 146, 79, 140, 10, BS_AUTOCHECKBOX | kGroup},
        {WC_STATIC, kOptTitleLabel, "Title:", 146, 62, 44, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kOptTitle, "", 194, 61, 90, 10, ES_MARGIN | kGroup},
        {WC_STATIC, kOptSubtitleLabel, "Subtitle:", 146, 48, 44, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kOptSubtitle, "", 194, 47, 90, 10, ES_MARGIN | kGroup},
        {WC_STATIC, kOptRule1, "", 8, 30, 284, 1, SS_HALFTONERECT | WS_HIDE},
        {WC_BUTTON, DID_OK, "OK", 8, 8, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | kGroup},
        {WC_BUTTON, DID_CANCEL, "Cancel", 68, 8, 56, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kOptHelp, "Help", 128, 8, 56, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

constexpr std::int32_t kTextReports = 268;
// Also the end of the selection made when a title field gets the focus, so that it covers the
// longest text the field accepts.
constexpr SHORT kFieldLimit = 32;
// Report types in the order of the list, each with its text: the index is the type.
constexpr std::int32_t kTypeTexts[] = {103, 2601, 278, 279, 280, 281};
// Help panels by the control that has the focus.
constexpr HelpPanel kPanels[] = {{kOptAccounts, 1135}, {kOptAll, 1136}, {kOptNone, 1137}, {kOptFrom, 1139},
                             {kOptTo, 1139}, {kOptStandard, 1140}, {kOptAdjust, 1323}, {kOptFillLastPage, 1120},
                             {kOptTaxReport, 1121}};
constexpr ULONG kPanelDialog = 1133;
// Indexed by an account's sType: 0 takes bank.ico, 5 takes invest.ico. DrawItem draws no icon for
// a type outside this range.
const char* const kTypeIcons[] = {"Icons\\bank.ico", "Icons\\credit.ico", "Icons\\cash.ico",
                                  "Icons\\asset.ico", "Icons\\liabil.ico", "Icons\\invest.ico"};

std::once_flag g_registered;

// The pointer is dereferenced without a test, so the dialog must be loaded and the id must be one
// of the template's.
_WINDOW& C(USHORT id) { return *Main.Control(id); }
HINI ReportProfile() { return static_cast<HINI>(hIniReport); }
// Decides both the setting of the hook in MainCreate and its release at WM_DESTROY, so hwndHelp
// must not change between zero and nonzero while the dialog is open.
bool HelpHookWanted() { return hwndHelp != 0; }

void Labels() {
  String used("");
  struct Label {
    USHORT id;
    std::int32_t text;
    const char* suffix;
  };
  // One set of mnemonic letters, taken in this order.
  const Label labels[] = {{kOptAll, 74, ""},          {kOptNone, 75, ""},          {DID_OK, 50, ""},
                          {DID_CANCEL, 52, ""},       {kOptHelp, 51, ""},          {kOptAccountsLabel, 302, ""},
                          {kOptFromLabel, 320, ":"},  {kOptTypeLabel, 3, ":"},     {kOptStandard, 322, ""},
                          {kOptAdjust, 284, ""},      {kOptTaxReport, 926, ""},    {kOptFillLastPage, 931, ""},
                          {kOptTitleLabel, 350, ":"}, {kOptSubtitleLabel, 351, ":"}};
  for (const Label& l : labels) {
    const String text = TildeIt(l.text, &used) + String(l.suffix);
    // The Adjust box gets text 72 and a dash in front, added after TildeIt has dealt with text 284
    // alone.
    C(l.id).SetText(l.id == kOptAdjust ? StrFromTable(72) + String(" - ") + text : text);
  }
  // These two texts bypass TildeIt and take no letter from the set; the To label has no
  // DT_MNEMONIC in the template either.
  C(kOptGroup).SetText(StrFromTable(319));
  C(kOptToLabel).SetText(StrFromTable(321) + String(":"));
}

// Reads accounts until AccountsList returns nonzero. The variables started and keys go back into
// each call, so they must keep their values across the loop.
void AccountsFill() {
  ProfileHandle card;
  _ACCOUNT account;
  short started = 0;
  String keys("");
  _WINDOW& list = C(kOptAccounts);
  _WINDOW& types = C(kOptAccountTypes);
  while (AccountsList(card.cache(), hFolder, &account, &started, &keys, 1) == 0) {
    const String name = GuiStrTrim(account.szAccount);
    // A closed account Savings is listed, and sorted, as (Savings). OptionsStore later uses this
    // same text as the profile key.
    const String text = account.bClosed ? String("(") + name + String(")") : name;
    const SHORT at = list.InsertItem(text, LIT_SORTASCENDING);
    list.SetItemHandle(at, account.hAccount);
    // Inserting at the index the sorted list returned keeps both lists parallel: an account placed
    // at 0 pushes the others down by one in each. DrawItem relies on this to find an account's
    // type by its row.
    types.InsertItem(GuiStr(account.sType), at);
    types.SetItemHandle(at, account.sType);
    // One account with a currency above zero is enough; nothing disables the box again.
    if (account.sCurrency > 0) C(kOptStandard).Enable();
  }
  const LONG n = list.ItemCount();
  for (SHORT i = 0; i < n; ++i) {
    // Without a preset account every row is selected; otherwise just the row whose handle matches,
    // and none if no row does.
    if (hAccount == 0) {
      list.Select(i);
    } else if (list.GetItemHandle(i) == hAccount) {
      list.Select(i);
      break;
    }
  }
}

// Each entry carries its report type as its handle, which MainPB_OKClick reads back. A negative
// ReportType selects the first entry.
void TypesFill() {
  _WINDOW& type = C(kOptType);
  for (std::size_t i = 0; i < std::size(kTypeTexts); ++i) {
    const SHORT at = type.InsertItem(StrFromTable(kTypeTexts[i]));
    type.SetItemHandle(at, static_cast<LONG>(i));
  }
  type.Select(ReportType > -1 ? ReportType : 0);
}

// The wait pointer set on Frame1 stays until the last line puts the arrow back, so a return added
// in between would leave it waiting.
void MainCreate() {
  if (HelpHookWanted()) WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  Frame1.SetProperty(kPropPointer, SPTR_WAIT);
  Labels();
  Main.SetText(StrFromTable(kTextReports));
  // Adjust starts unchecked each time, while the next two boxes show the values the run state
  // holds.
  C(kOptAdjust).SetCheck(0);
  C(kOptTaxReport).SetCheck(bTaxReport);
  C(kOptFillLastPage).SetCheck(bFillLastPage);
  for (USHORT id : {kOptFrom, kOptTo, kOptTitle, kOptSubtitle}) C(id).SetLimit(kFieldLimit);
  C(kOptTitle).SetText(ReportTitle);
  C(kOptSubtitle).SetText(ReportSubtitle);
  WinCentreOn(GuiDesktopWindow(), &Main);
  const double now = GuiNow();
  const short year = static_cast<short>(GuiYear(now)), month = static_cast<short>(GuiMonth(now));
  // The period starts as the whole current month: in February of a leap year, from the 1st to the
  // 29th.
  C(kOptFrom).SetText(DateFormat(year, month, 1));
  C(kOptTo).SetText(DateFormat(year, month, GetMaxDay(year, month)));
  {
    ProfileHandle folders;
    _FOLDER folder;
    folder.hFolder = hFolder;
    FolderRead(folders.cache(), &folder);
    Main.SetText(StrFromTable(kTextReports) + String(" - ") + GuiStrTrim(folder.szFolder));
  }
  AccountsFill();
  TypesFill();
  Frame1.SetProperty(kPropPointer, SPTR_ARROW);
}

bool AnyAccountSelected() { return C(kOptAccounts).Selection() != LIT_NONE; }

void MainLB_AccountsSelect() { C(DID_OK).Enable(AnyAccountSelected()); }

// Sets the OK button itself at the end, so the result does not depend on the list sending
// LN_SELECT for selections made by code.
void SelectAll(bool on) {
  _WINDOW& list = C(kOptAccounts);
  for (LONG i = 0; i < list.ItemCount(); ++i) list.Select(i, on);
  MainLB_AccountsSelect();
}

void CalendarFor(USHORT field) {
  short y = 0, m = 0, d = 0;
  DateParse(C(field).GetText(), &y, &m, &d);
  CalendarPickDate(&Main, &y, &m, &d, hwndHelp);
  C(field).SetText(DateFormat(y, m, d));
}

// Both sections are deleted first, so accounts chosen at an earlier OK do not linger beside the
// new ones. The tax and last page flags are not handled here: MainControl has already updated
// them.
void OptionsStore() {
  const HINI ini = ReportProfile();
  PrfDeleteApp(ini, "PrintAccounts");
  PrfDeleteApp(ini, "PrintOptions");
  _WINDOW& list = C(kOptAccounts);
  // Each call gives the next selected row after i, until LIT_NONE. With rows 1 and 4 selected, i
  // takes 1, then 4.
  for (LONG i = list.Selection(LIT_FIRST); i != LIT_NONE; i = list.Selection(i)) {
    const std::int16_t number = static_cast<std::int16_t>(list.GetItemHandle(i));
    PrfPutStruct(ini, "PrintAccounts", list.GetItemText(i), &number, 2, 1);
  }
  const String from = C(kOptFrom).GetText(), to = C(kOptTo).GetText();
  PrfPutString(ini, "PrintOptions", "szFrom", &from, 1);
  PrfPutString(ini, "PrintOptions", "szTo", &to, 1);
  const std::int16_t adjust = C(kOptAdjust).GetCheck() ? 1 : 0;
  PrfPutStruct(ini, "PrintOptions", "AdjustUncategorized", &adjust, 2, 1);
  ReportTitle = GuiStrTrim(C(kOptTitle).GetText());
  ReportSubtitle = GuiStrTrim(C(kOptSubtitle).GetText());
  // Cleared before MainPB_OKClick starts the build, as a cancel left from earlier work would
  // otherwise still stand.
  bReportCancel = 0;
  const std::int16_t standard = C(kOptStandard).GetCheck() ? 1 : 0;
  PrfPutStruct(ini, "PrintOptions", "bDoStandard", &standard, 2, 1);
}

void ReportCommandRun() {
  switch (ReportType) {
    case kReportTransactions: Frame1M_TransactionsClick(); break;
    case kReportBudgets: Frame1M_BudgetsClick(); break;
    case kReportChequeUsage: Frame1M_ChequeUsageClick(); break;
    case kReportUnreconciled: Frame1M_UnreconciledClick(); break;
    case kReportFees: Frame1M_FeesClick(); break;
    case kReportSummary: Frame1M_SummaryClick(); break;
    default: break;
  }
}

// Settings are stored and old work files removed before TransGenerate runs; removing them later
// would take the new ones too. Nothing happens while a generate thread exists or no account is
// selected.
void MainPB_OKClick() {
  if (!ThreadGenerate.IsNull() || !AnyAccountSelected()) return;
  const SHORT type = C(kOptType).Selection();
  if (type != LIT_NONE) ReportType = static_cast<short>(C(kOptType).GetItemHandle(type));
  OptionsStore();
  RemoveTmpFiles();
  // A pass that failed has said why; the report command would only run it again.
  const bool built = !ThreadGenerate.IsNull() || TransGenerate() == kPassDone;
  // The code is kOptionsOK even after a failed build, so Report goes on to process the frame
  // instead of closing it.
  Main.Dismiss(kOptionsOK);
  if (built && Frame1.Handle()) ReportCommandRun();
}

bool HelpRequest() {
  HelpForFocus(kPanels, kPanelDialog);
  return true;
}

// Returns true only for Up or Down pressed in a date field. Key releases are refused, so one press
// does not scroll twice, and refused keys go on to GuiTabbing.
bool DateKeys(MPARAM mp1, MPARAM mp2) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const USHORT id = focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  if (id != kOptFrom && id != kOptTo) return false;
  const USHORT flags = SHORT1FROMMP(mp1);
  if ((flags & KC_ALT) || (flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return false;
  const USHORT vk = SHORT2FROMMP(mp2);
  if (vk == VK_UP) DateScrollUp();
  else if (vk == VK_DOWN) DateScrollDown();
  else return false;
  return true;
}

// Row height is the list font's line height plus 5 pels: a font of 16 gives rows of 21.
MRESULT MeasureItem() {
  const HPS hps = WinGetPS(Main.Control(kOptAccounts)->Handle());
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  return static_cast<MRESULT>(fm.lMaxBaselineExt + 5);
}

MRESULT DrawItem(OWNERITEM* item) {
  const SHORT index = static_cast<SHORT>(item->idItem);
  const String text = C(kOptAccounts).GetItemText(index);
  const LONG type = C(kOptAccountTypes).GetItemHandle(index);
  WinFillRect(item->hps, &item->rclItem, CLR_WHITE);
  RECTL r = item->rclItem;
  // The left eighth is kept for the icon: in a row from 0 to 160 the text starts at 20, and the
  // selection colour covers only the part from there on.
  r.xLeft += (r.xRight - r.xLeft) / 8;
  const bool selected = item->fsState != 0;
  WinDrawText(item->hps, -1, text.c_str(), &r, selected ? CLR_WHITE : CLR_BLACK, selected ? CLR_DARKGRAY : CLR_WHITE,
              DT_LEFT | DT_VCENTER | DT_ERASERECT);
  if (type >= 0 && type < static_cast<LONG>(std::size(kTypeIcons))) {
    if (const HPOINTER icon = WinLoadFileIcon(kTypeIcons[type], FALSE)) {
      WinDrawPointer(item->hps, item->rclItem.xLeft, item->rclItem.yBottom, icon, DP_MINI);
      WinFreeFileIcon(icon);
    }
  }
  // With both states zero the list box sees no change of state left to show and adds no
  // highlighting of its own; the result 1 says the item is drawn.
  item->fsState = item->fsStateOld = 0;
  return static_cast<MRESULT>(1);
}

// The two rule controls are hidden and serve as position marks: their places, already converted
// from dialog units to pels, tell where to draw the lines.
void MainPaint(HWND h) {
  RECTL update;
  const HPS hps = WinBeginPaint(h, 0, &update);
  GuiFillBackground(h, hps);
  for (USHORT id : {kOptRule1, kOptRule2}) {
    SWP swp{};
    WinQueryWindowPos(WinWindowFromID(h, id), &swp);
    DrawALine(hps, swp.x, swp.y, swp.cx, swp.y, 1, 1);
  }
  WinEndPaint(hps);
}

void MainControl(MPARAM mp1) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (id == kOptAccounts && code == LN_SELECT) MainLB_AccountsSelect();
  const bool clicked = code == BN_CLICKED || code == BN_DBLCLICKED;
  // These two flags change at the click, not at OK, so Cancel does not undo them.
  if (id == kOptFillLastPage && clicked) bFillLastPage = C(kOptFillLastPage).GetCheck();
  if (id == kOptTaxReport && clicked) bTaxReport = C(kOptTaxReport).GetCheck();
  if ((id == kOptTitle || id == kOptSubtitle) && code == EN_SETFOCUS) C(id).SetSelection(0, kFieldLimit);
}

void MainCommand(USHORT id) {
  switch (id) {
    case kOptAll: SelectAll(true); break;
    case kOptNone: SelectAll(false); break;
    case kOptFromCalendar: CalendarFor(kOptFrom); break;
    case kOptToCalendar: CalendarFor(kOptTo); break;
    case DID_OK: MainPB_OKClick(); break;
    case DID_CANCEL: Main.Dismiss(kOptionsCancel); break;
    default: break;
  }
}

}  // namespace

// A case that returns has finished the message; one that breaks passes it on to GuiDefFrameProc.
MRESULT MainWndProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      if (HelpRequest()) return 0;
      break;
    case WM_CHAR:
      if (DateKeys(mp1, mp2)) return static_cast<MRESULT>(1);
      if (GuiTabbing(h, msg, mp1, mp2)) return static_cast<MRESULT>(1);
      break;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kOptAccounts) return MeasureItem();
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kOptAccounts) return DrawItem(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case GUI_CREATE: MainCreate(); return 0;
    case WM_COMMAND: MainCommand(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL: MainControl(mp1); return 0;
    case WM_PAINT: MainPaint(h); return 0;
    // Report treats this code and kOptionsCancel alike: anything but -1 closes the frame and ends
    // the run.
    case WM_CLOSE: Main.Dismiss(kOptionsClosed); return 0;
    case WM_DESTROY:
      if (HelpHookWanted()) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
      break;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(h, nullptr, TRUE); return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* swp = reinterpret_cast<SWP*>(mp1);
      // A move without a change of size is not broadcast.
      if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(h, GUI_SIZE, 0, 0);
      break;
    }
    default: break;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

void OptionsDialogRegister() {
  std::call_once(g_registered, [] { GuiRegisterKitClasses(); });
  // Again at every call: a test's stand-in may have taken the id meanwhile.
  WinRegisterDlgTemplate(ReportsModule(), kTemplate);
  // Report takes the procedure from this slot; while it is null, the run ends as if cancelled.
  ReportDialogs().options = MainWndProc;
}
