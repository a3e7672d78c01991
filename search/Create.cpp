// DLG_ReplCreate, the search form's start: the arguments, the card and the account, the book
// it registers with, help, the range of this month, the lists and the texts of the controls.
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "print/Print.h"
#include "search/Search.h"
#include "search/StartChecks.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/CategoryMoves.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace {

constexpr std::int32_t kTextHelpTitle = 49, kTextTo = 321, kTextResults = 563, kTextCategory = 110,
                       kTextClass = 114, kTextMemo = 293, kTextAnyStatus = 343;
constexpr ULONG kHelpTable = 4998;

String Joined(std::int32_t a, const char* between, std::int32_t b) {
  return StrFromTable(a) + String(between) + StrFromTable(b);
}

// Card and account as the record store has them; false: the program ends with 0.
bool ReadCardAndAccount() {
  SearchState& s = Search();
  ProfileHandle cache;
  _FOLDER folder;
  folder.hFolder = s.hFolder;
  if (FolderRead(cache.cache(), &folder) != 0) return false;
  cache.Close();
  s.FolderName = GuiStrTrim(folder.szFolder);
  s.CurAccount = _ACCOUNT{};
  s.CurAccount.hAccount = s.hAccount;
  const short read = AccountRead(cache.cache(), s.hFolder, &s.CurAccount);
  // An account that cannot be read from an opened card profile is no account of this card;
  // without the profile the window still searches the number it was given.
  if (read != 0 && cache) return false;
  return true;
}

void HelpCreate(HWND hwnd) {
  SearchState& s = Search();
  const String title = StrFromTable(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kHelpTable;
  s.hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (s.hwndHelp) WinAssociateHelpInstance(s.hwndHelp, hwnd);
  hwndHelpInstance = s.hwndHelp;
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

void RangeOfThisMonth() {
  const double now = GuiNow();
  const auto year = static_cast<short>(GuiYear(now)), month = static_cast<short>(GuiMonth(now));
  DLG_Repl()[kFromDate].SetText(DateFormat(year, month, 1));
  DLG_Repl()[kToDate].SetText(DateFormat(year, month, GetMaxDay(year, month)));
}

void ListsFill() {
  _WINDOW& field = DLG_Repl()[kField];
  field.InsertItem(Joined(139, " / ", 291));
  field.InsertItem(Joined(290, " / ", 292));
  for (std::int32_t n : {372, 110, 114, 115, 343}) field.InsertItem(StrFromTable(n));
  field.Select(0);
  _WINDOW& status = DLG_Repl()[kStatus];
  for (std::int32_t n : {kTextAnyStatus, 521, 522, 523, 925}) status.InsertItem(StrFromTable(n));
  status.Select(0);
  status.SetItemHandle(0, -1);
  _WINDOW& compare = DLG_Repl()[kCompare];
  for (const char* op : {"<", "<=", "=", ">", ">="}) compare.InsertItem(String(op));
  compare.InsertItem(String("!="));
  compare.SetText(String("="));
}

void MenuText(HWND hwnd, USHORT id, std::int32_t text, const char* tail, String* used) {
  WinSendMsg(WinWindowFromID(hwnd, FID_MENU), MM_SETITEMTEXT, id,
             reinterpret_cast<MPARAM>((TildeIt(text, used) + String(tail)).c_str()));
}

void LabelText(USHORT id, const String& text) { DLG_Repl()[id].SetText(text); }

// Three sets of mnemonics: the menu bar with the form's labels, the Records menu, the
// Utilities menu; a letter may thus serve once in each.
void Relabel(HWND hwnd) {
  String used("");
  MenuText(hwnd, kMenuRecords, 441, "", &used);
  MenuText(hwnd, kMenuUtilities, 454, "", &used);
  MenuText(hwnd, kCmdHelp, 51, "", &used);
  const std::pair<USHORT, std::int32_t> labels[] = {{kFieldLabel, 541}, {kStatusLabel, 928}, {kRangeLabel, 559},
                                                    {kSearchLabel, 452}};
  for (const auto& [id, text] : labels) LabelText(id, TildeIt(text, &used) + String(":"));
  LabelText(kCaseSensitive, TildeIt(560, &used));
  LabelText(kExactMatch, TildeIt(561, &used));
  LabelText(kOmitSplits, TildeIt(562, &used));
  LabelText(kReplaceLabel, TildeIt(555, &used) + String(":"));

  String records("");
  const std::tuple<USHORT, std::int32_t, const char*> items[] = {
      {kCmdClose, 70, "\tEsc"}, {kCmdSearch, 452, "\tCtrl+S"}, {kCmdReplace, 555, "\tCtrl+R"},
      {kCmdCreate, 448, "...\tCtrl+C"}, {kCmdEdit, 442, "..."}, {kCmdAttributes, 928, "...\tCtrl+A"},
      {kCmdRemove, 61, "\tCtrl+M"}, {kCmdClear, 597, "\tCtrl+L"}, {kCmdShred, 557, "..."}};
  for (const auto& [id, text, tail] : items) MenuText(hwnd, id, text, tail, &records);
  String utilities("");
  MenuText(hwnd, kCmdCalculator, 456, "...\tAlt+Shift+U", &utilities);
  MenuText(hwnd, kCmdCalendar, 897, "...\tAlt+Shift+A", &utilities);
  MenuText(hwnd, kCmdPrint, 377, "...\tCtrl+P", &utilities);
  MenuText(hwnd, kCmdPrinterSetup, 342, "...", &utilities);

  LabelText(kToLabel, StrFromTable(kTextTo) + String(":"));
  LabelText(kResultsGroup, StrFromTable(kTextResults));
  LabelText(kCategoryLabel, StrFromTable(kTextCategory));
  LabelText(kClassLabel, StrFromTable(kTextClass));
  LabelText(kMemoLabel, StrFromTable(kTextMemo));
}

// The range fields take the height of their font, their top edges staying where they were.
void RangeFieldHeight(HWND hwnd) {
  const HWND from = WinWindowFromID(hwnd, kFromDate);
  const HPS hps = WinGetPS(from);
  if (!hps) return;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  const LONG height = fm.lMaxBaselineExt + 6;
  for (USHORT id : {kFromDate, kToDate}) {
    const HWND field = WinWindowFromID(hwnd, id);
    SWP swp;
    WinQueryWindowPos(field, &swp);
    if (swp.cy == height) continue;
    WinSetWindowPos(field, 0, swp.x, swp.y - (height - swp.cy), swp.cx, height, SWP_MOVE | SWP_SIZE);
  }
}

}  // namespace

bool DLG_ReplCreate(HWND hwnd) {
  SearchState& s = Search();
  s.ResultLayout = ResultLayoutData{};
  s.hFolder = NumberArgument(1);
  s.hAccount = NumberArgument(2);
  const HWND given = HandleArgument(3);
  if (s.hFolder < 1 || s.hAccount < 1) return false;
  if (!ReadCardAndAccount()) return false;

  const String accountName = GuiStrTrim(s.CurAccount.szAccount);
  s.hwndBook = BookOfAccount(given, s.FolderName, accountName);
  if (!CardAccessAllowed(s.hFolder, s.hwndBook, &DLG_Repl())) return false;
  CategoryMoveFinish(s.hFolder);  // a category's move a stopped program left, before any is offered
  const String title = StrFromTable(kTextTitle) + String(" - ") + accountName;
  WinSetWindowText(hwnd, title.c_str());
  s.started = true;
  if (s.hwndBook) WinSendMsg(s.hwndBook, UM_CHILD_REGISTER, MPFROM2SHORT(2, 1), static_cast<MPARAM>(hwnd));

  HelpCreate(hwnd);
  WinCentreOn(GuiDesktopWindow(), &DLG_Repl());
  RangeOfThisMonth();
  ListsFill();
  GuiSetFont(&DLG_Repl()[kResults], GuiGetFont(&DLG_Repl()));
  Print_OpenPrinter(String("qdhub.ini"), String("SearchReplace"), String("cb"), String("pDriverData"));
  Relabel(hwnd);
  RangeFieldHeight(hwnd);
  ShowZeroTotals();
  return true;
}
