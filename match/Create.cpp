// The create event of the reconcile window: the arguments, the card and the account, the
// titles, the registration with the book, what an earlier run left in "qdrec.ini", the
// relabelling, the first fill of the uncleared list, the proposed statement date and the
// balances. A failed check ends the program before anything is shown or sent.
#include "balances/Balances.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "match/Reconcile.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/ChangePlan.h"
#include "store/AccountSet.h"
#include "store/Folders.h"
#include "store/Uncleared.h"

namespace {

// A card or account number as the command line gives it; 0 (missing) for anything that is
// no number of 1 to 32767, so that a large number never truncates into another card.
short NumberArgument(int index) {
  const Scaled v = GuiVal(GuiCmdLineArg(index));
  if (v < Scaled(1) || v > Scaled(32767)) return 0;
  return v.ToShort();
}

// The book handle given on the command line counts only when it is the window of this
// account's book in the task list; otherwise the book is looked up by its title.
HWND BookWindow(const String& bookTitle) {
  const Scaled given = GuiVal(GuiCmdLineArg(3));
  const HWND arg = given > Scaled(0) && given <= Scaled(0xFFFFFFFFLL) ? static_cast<HWND>(given.ToInt64()) : 0;
  const std::string prefix = WinSwitchTitle(bookTitle.c_str());
  if (arg != 0)
    for (const SWITCHENTRY& e : WinQuerySwitchList())
      if (e.hwnd == arg && e.title.compare(0, prefix.size(), prefix) == 0) return arg;
  return GetHWND(bookTitle);
}

void MenuText(HWND menu, USHORT id, const String& text) {
  WinSendMsg(menu, MM_SETITEMTEXT, static_cast<MPARAM>(id), reinterpret_cast<MPARAM>(text.c_str()));
}

void Relabel() {
  const HWND frame = FRec().Handle();
  const HWND menu = WinWindowFromID(frame, FID_MENU);
  String bar(""), options(""), sort(""), utilities("");
  MenuText(menu, kMenuOptions, TildeIt(441, &bar));
  MenuText(menu, kMenuSort, TildeIt(564, &bar));
  MenuText(menu, kMenuUtilities, TildeIt(454, &bar));
  MenuText(menu, kCmdHelp, TildeIt(51, &bar));
  FRec().Control(kPrevLabel)->SetText(RecString(565) + ":");
  FRec().Control(kNewLabel)->SetText(RecString(568) + ":");
  FRec().Control(kDateLabel)->SetText(RecString(569) + ":");
  FRec().Control(kItemsLabel)->SetText(RecString(108) + " / " + RecString(109) + ":");
  FRec().Control(kRecalc)->SetText(RecString(439));
  MenuText(menu, kCmdClose, TildeIt(70, &options) + "\tEsc");
  MenuText(menu, kCmdCreate, TildeIt(448, &options) + "...\tCtrl+C");
  MenuText(menu, kCmdEdit, TildeIt(442, &options) + "...\tCtrl+E");
  MenuText(menu, kCmdDelete, TildeIt(63, &options) + "\tCtrl+D");
  MenuText(menu, kCmdVoid, TildeIt(286, &options) + "\tCtrl+V");
  MenuText(menu, kCmdReconcile, TildeIt(kTextReconcile, &options) + "\tCtrl+R");
  MenuText(menu, kCmdMarkAll, TildeIt(886, &options) + "\tCtrl+/");
  MenuText(menu, kCmdMarkNone, TildeIt(887, &options) + "\tCtrl+\\");
  MenuText(menu, kCmdSortDate, TildeIt(138, &sort));
  MenuText(menu, kCmdSortNumber, TildeIt(570, &sort) + " / " + RecString(291));
  MenuText(menu, kCmdSortPayee, TildeIt(290, &sort));
  MenuText(menu, kCmdCalculator, TildeIt(456, &utilities) + "...\tAlt+Shift+U");
  MenuText(menu, kCmdCalendar, TildeIt(897, &utilities) + "...\tAlt+Shift+A");
  MenuText(menu, kCmdGraphs, TildeIt(458, &utilities) + "...\tCtrl+G");
  MenuText(menu, kCmdPrint, TildeIt(377, &utilities) + "...\tCtrl+P");
}

// The entry fields take the height of their font, their top edges staying in place.
void FieldsFitFont() {
  const HWND frame = FRec().Handle();
  const HWND prev = WinWindowFromID(frame, kPrevBalance);
  const HPS hps = prev ? WinGetPS(prev) : 0;
  if (!hps) return;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  const LONG height = fm.lMaxBaselineExt + 6;
  for (USHORT id : {kPrevBalance, kNewBalance, kStatementDate}) {
    SWP swp;
    const HWND field = WinWindowFromID(frame, id);
    if (field && WinQueryWindowPos(field, &swp) && swp.cy != height)
      WinSetWindowPos(field, 0, swp.x, swp.y + swp.cy - height, swp.cx, height, SWP_MOVE | SWP_SIZE);
  }
}

// The frame taller by its menu bar, so that its client area is the template's height: the
// left column fits between the tool bar below the menu and the status line.
void RoomForTheMenuBar() {
  const HWND frame = FRec().Handle();
  SWP f{};
  RECTL client{};
  WinQueryWindowPos(frame, &f);
  WinQueryWindowRect(frame, &client);
  const LONG menu = f.cy - (client.yTop - client.yBottom);
  if (menu > 0) WinSetWindowPos(frame, 0, f.x, f.y, f.cx, f.cy + menu, SWP_SIZE);
}

// The first fill, on the window's own thread; the earliest listed date as a date value.
double FirstFill(ProfileCache* cache) {
  RecState& s = Rec();
  double earliest = 0;
  AccountSet set(cache, s.hFolder, s.hAccount);
  if (!set.IsOpen()) return 0;
  _WINDOW* list = FRec().Control(kUncleared);
  _REC rec;
  rec.hAccount = s.hAccount;
  short started = 0;
  String remaining;
  while (RecordsListUncleared(set.file(), set.info(), set.profile(), s.hFolder, &rec, &started, &remaining) == 0) {
    if (rec.lhParent != 0 || rec.bDeleted || rec.bVoid || rec.bCleared || rec.hPost != 0) continue;
    const double date = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
    if (earliest == 0 || date < earliest) earliest = date;
    _LBBOOKITEMS item;
    RecordFormatReconcileStr(s.hFolder, &rec, &item, 1, 1, 0, 0, set.profile());
    WidthsRaise(item);
    const SHORT at = list->InsertItem(UnclearedLine(item, 0), LIT_SORTASCENDING);
    if (at >= 0) list->SetItemHandle(at, rec.lhRec);
  }
  s.listComplete = true;
  return earliest;
}

void StatementDatePropose() {
  const _ACCOUNT& a = Rec().CurAccount;
  short y = a.sReconYear, m = a.sReconMonth, d = a.sReconDay;
  if (y == 0 || m == 0) {
    const double now = GuiNow();
    y = GuiYear(now), m = GuiMonth(now), d = GuiDay(now);
  } else {
    NextMonth(&y, &m, &d);
  }
  FRec().Control(kStatementDate)->SetText(DateFormat(y, m, d));
}

void End() { GuiExitApp(0); }

// Help: an instance for the window and the suite's hook on its queue. Without an instance the
// window still works; its help shows nothing.
void HelpCreate() {
  RecState& s = Rec();
  const String title = RecString(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kHelpTable;
  s.hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (s.hwndHelp) WinAssociateHelpInstance(s.hwndHelp, FRec().Handle());
  hwndHelpInstance = s.hwndHelp;
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

}  // namespace

void RecToolBarMake();

void FRecCreate() {
  RecState& s = Rec();
  s.hFolder = NumberArgument(1);
  s.hAccount = NumberArgument(2);
  if (s.hFolder < 1 || s.hAccount < 1) return End();
  _FOLDER folder;
  folder.hFolder = s.hFolder;
  {
    ProfileHandle folders;
    if (FolderRead(folders.cache(), &folder) != 0 && folders) return End();
  }
  // A completion a stop cut short is finished before the account is read.
  ChangePlansFinish(s.hFolder, s.hAccount);
  ProfileHandle cache;
  s.CurAccount = _ACCOUNT{};
  s.CurAccount.hAccount = s.hAccount;
  if (AccountRead(cache.cache(), s.hFolder, &s.CurAccount) != 0 && cache) return End();
  const String account = GuiStrTrim(s.CurAccount.szAccount);
  const String title = RecString(kTextReconcile) + " - " + account;
  const String bookTitle = String("QD [") + GuiStrTrim(folder.szFolder) + "] [" + account + "]";
  s.hwndBook = BookWindow(bookTitle);
  // Without its book the card's password has not been asked in this session.
  if (s.hwndBook == 0 && FolderAllowAccess(s.hFolder, &FRec()) != 0) return End();
  s.started = true;
  FRec().SetText(title);
  RecToolBarMake();
  if (s.hwndBook != 0)
    WinSendMsg(s.hwndBook, UM_CHILD_REGISTER, MPFROM2SHORT(1, 1), static_cast<MPARAM>(FRec().Handle()));
  WinAddSwitchEntry(FRec().Handle(), title.c_str());
  HelpCreate();
  s.RecListLayout = RecListWidths{};
  s.hRecIni = PrfOpen(kRecProfile);
  PrfDeleteApp(s.hRecIni, RecApplication(kMarksSuffix));
  PrfDeleteApp(s.hRecIni, RecApplication(kItemsSuffix));
  Relabel();
  FieldsFitFont();
  RoomForTheMenuBar();
  WinRestorePos(kPosName, FRec().Handle(), 0);
  const double earliest = FirstFill(cache.cache());
  FRec().Control(kPrevBalance)->SetText(ScaledToDollar(s.CurAccount.iFor, 1));
  StatementDatePropose();
  s.iMarkedCredits = Scaled();
  s.iMarkedDebits = Scaled();
  RecTool(kMarkedCredits)->SetText(ScaledToDollar(Scaled(), 0));
  RecTool(kMarkedDebits)->SetText(ScaledToDollar(Scaled(), 0));
  RecTool(kClearedBalance)->SetText(ScaledToDollar(Scaled(), 1));
  FRec().Control(kStatus)->SetText(RecString(kTextReady));
  RecTool(kToolFromDate)->Enable();
  RecTool(kToolFromDate)->SetText(DateFormat(static_cast<short>(GuiYear(earliest)),
                                                    static_cast<short>(GuiMonth(earliest)),
                                                    static_cast<short>(GuiDay(earliest))));
  cache.Close();
  FRec().Control(kNewBalance)->SetText(ScaledToDollar(s.CurAccount.iEnd, 1));
  FRecM_RecalcClick();
  _WINDOW* list = FRec().Control(kUncleared);
  if (list->ItemCount() > 0) {
    list->SetItemText(0, list->GetItemText(0));
    list->Select(0);
    RecTool(kToolPrint)->Enable();
    RecTool(kToolGraphs)->Enable();
    if (list->Selection() >= 0) RecTool(kToolDelete)->Enable();
  }
}
