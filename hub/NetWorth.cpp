// Net worth and account status: the dialog that lists a card's accounts with their balances
// and the card's net worth, where an account is closed or restored one at a time, and the
// Status > Close command that closes the selected accounts at once. A closed account keeps
// its transactions; the accounts container only hides its line.
#include <algorithm>
#include <cstdio>

#include "common/Amounts.h"
#include "common/WinPos.h"
#include "hub/Desk.h"
#include "shared/profile/Profile.h"

namespace {

// Shows a card's accounts with balances and net worth in an owner-drawn list, and changes the
// closed flag of accounts. FrameM_NetworthClick loads the dialog, fills the list and runs it until
// it is dismissed. The tab-separated text of a list line is its data: drawing, selection and
// status changes each read it back through NetworthLineParse. Grow gathers the column widths while
// the list is filled, and DrawItem uses them. StatusChange and FrameM_StatusCloseClick write the
// store first, then the container line, and finally run the accounts filter again.
constexpr USHORT kNetworthDialog = 3049, kList = 3050, kDirGroup = 3051, kDirField = 3052, kHelpButton = 3047,
                 kRestore = 3053, kClose = 3054;
constexpr std::int32_t kTextName = 653, kTextBalance = 297, kTextTotal = 618, kTextNetWorth = 613,
                       kTextDirectory = 646, kTextStatus = 542, kTextOpen = 910, kTextClosed = 911,
                       kTextAccessed = 610, kTextReconciled = 611;

// LS_OWNERDRAW is what brings WM_MEASUREITEM and WM_DRAWITEM to the dialog procedure. Restore and
// Close start disabled, because nothing is selected yet. The OK button carries DID_CANCEL, as this
// dialog has nothing to confirm.
const DLGTEMPLATE kNetworthTemplate{kNetworthDialog, nullptr, "Net worth -", 0, 0, 281, 146, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, nullptr, {
    {WC_LISTBOX, kList, "", 6, 54, 269, 86, LS_OWNERDRAW | LS_NOADJUSTPOS | WS_TABSTOP | WS_GROUP},
    {WC_STATIC, kDirGroup, "Directory", 6, 24, 269, 26, SS_GROUPBOX},
    {WC_ENTRYFIELD, kDirField, "", 14, 30, 253, 8, ES_MARGIN | ES_READONLY | ES_AUTOSCROLL},
    {WC_BUTTON, DID_CANCEL, "OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, kHelpButton, "Help", 60, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    {WC_BUTTON, kRestore, "Restore", 171, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
    {WC_BUTTON, kClose, "Close", 225, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
}};

// One window object serves each showing of the dialog and is made at the first call, so two of
// these dialogs cannot be up at once.
_WINDOW& DLG_Networth() {
  static _WINDOW dialog;
  return dialog;
}
HWND Dlg() { return DLG_Networth().Handle(); }

// Longest name and balance so far, counted in characters; DrawItem multiplies them by the
// character width to get pixels.
short sNetworthNameLen = 0, sNetworthBalanceLen = 0;
LONG lNetworthCharWidth = 0;

// The field order must match NetworthLineParse: name, balance, type, closed, account. An open
// account 7 of type 1 named Savings with 120.00 has the fields Savings, 120.00, 1, 0 and 7.
String AccountLineText(const NetworthLine& l) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s\t%s\t%d\t%d\t%d", l.szName.c_str(), l.szBalance.c_str(), l.sType, l.bClosed,
                l.hAccount);
  return String(buf);
}
// Leaves out the last two fields, which then parse as 0. Account number 0 is how the rest of the
// code tells these lines from accounts. Type -1 marks the heading, -2 the blank and total lines.
String OtherLineText(const String& name, const String& balance, short type) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s\t%s\t%d", name.c_str(), balance.c_str(), type);
  return String(buf);
}

// Widths can grow but not shrink, so a line's texts must pass through here before they are drawn,
// or they may not fit their column.
void Grow(const String& name, const String& balance, short extra = 0) {
  sNetworthNameLen = std::max<short>(sNetworthNameLen, static_cast<short>(name.Length()));
  sNetworthBalanceLen = std::max<short>(sNetworthBalanceLen, static_cast<short>(balance.Length() + extra));
}

String ItemText(SHORT index) {
  char buf[256] = {0};
  WinSendDlgItemMsg(Dlg(), kList, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof buf), reinterpret_cast<MPARAM>(buf));
  return String(buf);
}

// With no selection the list box answers LIT_NONE, which is negative as a SHORT; callers therefore
// test for an index below 0.
SHORT Selected() { return SHORT1FROMMP(WinSendDlgItemMsg(Dlg(), kList, LM_QUERYSELECTION, LIT_FIRST, 0)); }

short SelectedCardNumber() {
  _CARDITEM* card = SelectedCard();
  return static_cast<short>(card ? card->hFolder : 0);
}

// At most one of the two buttons is enabled: Restore for a closed account, Close for an open one.
// The heading, blank and total lines disable both.
void ButtonsFor(const NetworthLine& l) {
  const bool account = l.hAccount != 0;
  WinEnableControl(Dlg(), kRestore, account && l.bClosed ? TRUE : FALSE);
  WinEnableControl(Dlg(), kClose, account && !l.bClosed ? TRUE : FALSE);
}

void DLG_NetworthCreate() {
  const HWND d = Dlg();
  GuiSetFont(&DLG_Networth(), DeskFont());
  WinSetWindowText(d, Text(kTextNetWorth).c_str());
  WinSetDlgItemText(d, kDirGroup, (Text(kTextDirectory) + String(":")).c_str());
  String used("");
  WinSetDlgItemText(d, DID_CANCEL, TildeIt(50, &used).c_str());
  WinSetDlgItemText(d, kClose, TildeIt(70, &used).c_str());
  WinSetDlgItemText(d, kHelpButton, TildeIt(51, &used).c_str());
  WinSetDlgItemText(d, kRestore, TildeIt(912, &used).c_str());
}

// Keeps the two status buttons at the right edge and lets the list and directory field follow the
// window size. With a client width of 600 and buttons 100 wide, Close goes to 600 - 32 - 100 = 468
// and Restore to 468 - 101 = 367.
void DLG_NetworthLayout() {
  const HWND d = Dlg();
  if (!d) return;
  const RECTL c = DLG_Networth().GetClientRect();
  const LONG W = c.xRight - c.xLeft, H = c.yTop - c.yBottom;
  auto pos = [&](USHORT id) {
    SWP s;
    WinQueryWindowPos(WinWindowFromID(d, id), &s);
    return s;
  };
  const SWP close = pos(kClose), restore = pos(kRestore), group = pos(kDirGroup), field = pos(kDirField);
  const LONG closeX = (W - 32) - close.cx;
  WinSetWindowPos(WinWindowFromID(d, kClose), 0, closeX, close.y, 0, 0, SWP_MOVE);
  WinSetWindowPos(WinWindowFromID(d, kRestore), 0, closeX - (restore.cx + 1), restore.y, 0, 0, SWP_MOVE);
  // SWP_SIZE alone ignores the position arguments, so the zeros do not move the control. The lower
  // bound of 0 prevents negative sizes in a very small window.
  WinSetWindowPos(WinWindowFromID(d, kDirGroup), 0, 0, 0, std::max<LONG>(0, W - 32), group.cy, SWP_SIZE);
  WinSetWindowPos(WinWindowFromID(d, kDirField), 0, 0, 0, std::max<LONG>(0, W - 58), field.cy, SWP_SIZE);
  WinSetWindowPos(WinWindowFromID(d, kList), 0, 0, 0, std::max<LONG>(0, W - 32), std::max<LONG>(0, H - 106),
                  SWP_SIZE);
}

// Besides the line height, this records the average character width that DrawItem needs. The
// height is the larger of the font's line and the system menu height.
MRESULT MeasureItem() {
  HPS hps = WinGetPS(WinWindowFromID(Dlg(), kList));
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  lNetworthCharWidth = fm.lAveCharWidth;
  const LONG menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  return static_cast<MRESULT>(std::max<LONG>(fm.lMaxBaselineExt, menu));
}

MRESULT DrawItem(OWNERITEM* item) {
  const String text = ItemText(static_cast<SHORT>(item->idItem));
  NetworthLine l;
  NetworthLineParse(text, &l);
  // The selected line shows on a light background; the list adds no highlighting itself.
  const LONG back = item->fsState ? CLR_PALEGRAY : CLR_WHITE;
  WinFillRect(item->hps, &item->rclItem, back);
  // Never below 1, so the columns keep some width even before a measurement. With 8 pixels per
  // character, an item from 0 to 480 and longest texts of 10 and 9 characters, the name runs from
  // 30 to 134, the status from 174 to 374 and the balance from 392 to 472.
  const LONG c = std::max<LONG>(lNetworthCharWidth, 1);
  const LONG L = item->rclItem.xLeft, R = item->rclItem.xRight;
  const ULONG underline = l.sType == -1 ? DT_UNDERSCORE : 0;
  RECTL name = item->rclItem;
  name.xLeft = L + (R - L) / 16;
  name.xRight = name.xLeft + (sNetworthNameLen + 3) * c;
  WinDrawText(item->hps, -1, l.szName.c_str(), &name, CLR_BLACK, back,
              DT_LEFT | DT_VCENTER | DT_ERASERECT | underline);
  RECTL status = item->rclItem;
  status.xLeft = name.xRight + 5 * c;
  status.xRight = status.xLeft + 25 * c;
  String statusText("");
  // Type -1 gets the column heading and account types from 0 up get open or closed; type -2 leaves
  // the status empty.
  if (l.sType == -1) statusText = Text(kTextStatus);
  else if (l.sType >= 0) statusText = Text(l.bClosed ? kTextClosed : kTextOpen);
  WinDrawText(item->hps, -1, statusText.c_str(), &status, CLR_BLACK, back, DT_LEFT | DT_VCENTER | DT_ERASERECT);
  RECTL balance = item->rclItem;
  balance.xRight = R - c;
  balance.xLeft = balance.xRight - (sNetworthBalanceLen + 1) * c;
  const bool negative = l.szBalance.Length() > 0 && l.szBalance[0] == '-';
  const bool owed = l.sType == kAccountCreditCard || l.sType == kAccountLiability;
  // Red marks a minus on ordinary accounts, but the lack of one on credit cards and liabilities.
  // So -50.00 is red for an ordinary account and black for a credit card, while 50.00 is the other
  // way round.
  const LONG colour = l.sType >= 0 && negative != owed ? CLR_DARKRED : CLR_BLACK;
  WinDrawText(item->hps, -1, l.szBalance.c_str(), &balance, colour, back,
              DT_RIGHT | DT_VCENTER | DT_ERASERECT | underline);
  // Indexed by account type. The numbers are not in sequence, type 3 giving 1006 and type 4 giving
  // 1005, so the icon cannot be computed from the type.
  static constexpr ULONG kIcons[] = {1002, 1003, 1004, 1006, 1005, 1007};
  if (l.sType >= 0 && l.sType <= 5)
    WinDrawPointer(item->hps, L, item->rclItem.yBottom, DeskIcon(kIcons[l.sType]), DP_MINI);
  // Equal states together with a result of 1 tell the list box that the item is fully drawn, so it
  // does not invert the selected line.
  item->fsState = item->fsStateOld = 0;
  return static_cast<MRESULT>(1);
}

void DLG_NetworthSelect() {
  const SHORT index = Selected();
  if (index < 0) return;
  NetworthLine l;
  NetworthLineParse(ItemText(index), &l);
  ButtonsFor(l);
  // Card 3 with account 7 shows folio.3\7.*, and a line that is no account empties the field.
  const String dir = l.hAccount != 0 ? String("folio.") + GuiStr(SelectedCardNumber()) + String("\\") +
                                           GuiStr(l.hAccount) + String(".*")
                                     : String("");
  WinSetDlgItemText(Dlg(), kDirField, dir.c_str());
}

// Close (closed 1) or Restore (0) of the selected list line's account.
void StatusChange(short closed) {
  const SHORT index = Selected();
  if (index < 0) return;
  const short card = SelectedCardNumber();
  NetworthLine l;
  NetworthLineParse(ItemText(index), &l);
  ProfileHandle cache;
  // Lines without an account, and accounts already in the wanted state, skip the store. The filter
  // and the buttons are still brought up to date below.
  if (l.hAccount != 0 && (l.bClosed != 0) != (closed != 0)) {
    _ACCOUNT a;
    a.hAccount = l.hAccount;
    if (AccountRead(cache.cache(), card, &a) == kStoreOk) {
      a.bClosed = closed;
      // The list text and the container line change after a successful write, so a failed one
      // leaves the display and the buttons at the old state.
      if (AccountWrite(cache.cache(), card, &a) == kStoreOk) {
        l.bClosed = closed;
        WinSendDlgItemMsg(Dlg(), kList, LM_SETITEMTEXT, index,
                          reinterpret_cast<MPARAM>(AccountLineText(l).c_str()));
        if (_ACCOUNTITEM* line = AccountLineFind(card, l.hAccount)) line->bClosed = closed;
      }
    }
  }
  cache.Close();
  short number = card;
  // WinSendMsg returns after the filter has run over the records, so passing the address of a
  // local variable is fine; a posted message would outlive it.
  WinSendMsg(AccountsCnr(), CM_FILTER, reinterpret_cast<MPARAM>(AccountsFilter), reinterpret_cast<MPARAM>(&number));
  AccountsStatusShow(0);
  ButtonsFor(l);
  WinInvalidateRect(WinWindowFromID(Dlg(), kList), nullptr, FALSE);
}

MRESULT DLG_NetworthProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, 1268, HM_RESOURCEID);
      return 0;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kList) return MeasureItem();
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kList) return DrawItem(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case GUI_CREATE:
      // Grow only enlarges, so the widths of an earlier showing, perhaps for a card with longer
      // names, must be dropped here.
      sNetworthNameLen = sNetworthBalanceLen = 0;
      lNetworthCharWidth = 0;
      DLG_NetworthCreate();
      DLG_NetworthLayout();
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // The default handling goes first so that the frame has taken its new size before the
      // controls are placed. A mere move, without SWP_SIZE, needs no new layout.
      MRESULT r = GuiDefFrameProc(h, msg, mp1, mp2);
      auto* swp = reinterpret_cast<SWP*>(mp1);
      if (swp && (swp->fl & SWP_SIZE)) {
        GuiBroadcastMsg(h, GUI_SIZE, 0, 0);
        DLG_NetworthLayout();
      }
      return r;
    }
    case WM_MOVE:
      if (Dlg()) WinSavePos(String("Networth"), Dlg());
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_CANCEL: DLG_Networth().Dismiss(0); break;
        case kRestore: StatusChange(0); break;
        case kClose: StatusChange(1); break;
        default: break;
      }
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == LN_SELECT) {
        // A zero answer drops the selection event. Once accepted, the call must be paired with
        // GuiEventLoop(0) after the work, so do not return in between.
        if (!GuiEventLoop(msg)) return 0;
        DLG_NetworthSelect();
        GuiEventLoop(0);
      }
      return 0;
    default: break;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

}  // namespace

// Reads back both kinds of list line. Missing fields become empty text or 0, so a total line with
// three fields ends up with bClosed 0 and hAccount 0.
void NetworthLineParse(const String& text, NetworthLine* line) {
  *line = NetworthLine{};
  const std::vector<String> parts = GuiStrFields(text, '\t');
  auto number = [&](std::size_t i) { return i < parts.size() ? GuiVal(parts[i]).ToShort() : short{0}; };
  line->szName = parts.size() > 0 ? parts[0] : String(std::string());
  line->szBalance = parts.size() > 1 ? parts[1] : String(std::string());
  line->sType = number(2);
  line->bClosed = number(3);
  line->hAccount = number(4);
}

void NetworthDialogRegister() { WinRegisterDlgTemplate(0, kNetworthTemplate); }

void FrameM_NetworthClick() {
  _CARDITEM* card = SelectedCard();
  if (!card) return;
  _FOLDER folder;
  // A nonzero result ends the command before any window is loaded or any balance read.
  if (CardAllowAccess(card, &folder) != 0) return;
  const auto number = static_cast<short>(card->hFolder);
  DLG_Networth().Set(nullptr, kNetworthDialog, "Dialog", DLG_NetworthProc);
  if (!DLG_Networth().Load(&Frame())) return;
  const HWND d = Dlg();
  WinRestorePos(String("Networth"), d, 1);
  WinSetWindowText(d, (Text(kTextNetWorth) + String(" - ") + GuiStrTrim(String(card->text))).c_str());
  Scaled netWorth(0);
  ProfileHandle listIni, accountsIni, settingsIni;
  short started = 0;
  String keys;
  _ACCOUNT a;
  while (AccountsList(listIni.cache(), number, &a, &started, &keys, 1) == 0) {
    Scaled balance;
    String text;
    // Noted before the record is handed on by address, so the list line and item handle keep the
    // number that AccountsList delivered.
    const short account = a.hAccount;
    AccountBalanceGet(number, &a, &balance, &netWorth, &text, accountsIni.cache(), settingsIni.cache());
    NetworthLine l;
    l.szName = GuiStrTrim(a.szAccount);
    l.szBalance = text;
    l.sType = a.sType;
    l.bClosed = a.bClosed ? 1 : 0;
    l.hAccount = account;
    Grow(l.szName, l.szBalance);
    // Sorting compares the line text, which starts with the name. The heading and total lines are
    // added after the loop by fixed position, so the sort cannot move them among the accounts.
    const SHORT at = SHORT1FROMMP(WinSendDlgItemMsg(d, kList, LM_INSERTITEM, LIT_SORTASCENDING,
                                                    reinterpret_cast<MPARAM>(AccountLineText(l).c_str())));
    if (at >= 0) WinSendDlgItemMsg(d, kList, LM_SETITEMHANDLE, at, account);
    a = _ACCOUNT{};
  }
  listIni.Close();
  accountsIni.Close();
  settingsIni.Close();
  const String header = Text(kTextName), balanceHeader = Text(kTextBalance);
  // The extra 5 widens the balance column: a heading of 7 characters counts as 12.
  Grow(header, balanceHeader, 5);
  WinSendDlgItemMsg(d, kList, LM_INSERTITEM, 0, reinterpret_cast<MPARAM>(OtherLineText(header, balanceHeader, -1).c_str()));
  WinSendDlgItemMsg(d, kList, LM_INSERTITEM, LIT_END, reinterpret_cast<MPARAM>(OtherLineText(" ", " ", -2).c_str()));
  const String total = String("  ") + Text(kTextTotal) + String(":"), worth = ScaledToDollar(netWorth, kAmountSigned);
  Grow(total, worth);
  WinSendDlgItemMsg(d, kList, LM_INSERTITEM, LIT_END, reinterpret_cast<MPARAM>(OtherLineText(total, worth, -2).c_str()));
  DLG_Networth().Process();
  // The position is read from the window, so it has to be saved before Unload takes the window
  // away.
  WinSavePos(String("Networth"), d);
  DLG_Networth().Unload();
}

// Closes the selected accounts without the dialog. The filter runs once after the walk, when the
// flags of the changed lines are in place.
void FrameM_StatusCloseClick() {
  const short card = SelectedCardNumber();
  ProfileHandle cache;
  for (PRECORDCORE r = FirstWithEmphasis(AccountsCnr(), CRA_SELECTED); r;
       r = FirstWithEmphasis(AccountsCnr(), CRA_SELECTED, r)) {
    auto* line = reinterpret_cast<_ACCOUNTITEM*>(r);
    _ACCOUNT a;
    a.hAccount = static_cast<short>(line->hAccount);
    // An account that cannot be read is passed over, but a failed write ends the loop; accounts
    // closed before it stay closed.
    if (AccountRead(cache.cache(), card, &a) != kStoreOk) continue;
    a.bClosed = 1;
    if (AccountWrite(cache.cache(), card, &a) != kStoreOk) break;
    line->bClosed = 1;
  }
  cache.Close();
  short number = card;
  WinSendMsg(AccountsCnr(), CM_FILTER, reinterpret_cast<MPARAM>(AccountsFilter), reinterpret_cast<MPARAM>(&number));
  // The closed accounts' values no longer belong in the status line, so its fields go back to
  // dashes and the commands that need an open account are disabled.
  EnableTool(kTbCreateRecord, false);
  EnableMenuItem(kMenuStatusClose, false);
  SetField(kFieldBalance, Text(kTextBalance) + String(": ---"));
  SetField(kFieldAccessed, Text(kTextAccessed) + String(": ---"));
  SetField(kFieldReconciled, Text(kTextReconciled) + String(": ---"));
  AccountsStatusShow(1);
}
