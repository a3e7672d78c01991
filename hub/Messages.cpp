// What the other programs tell the desk: books that open and close, saved accounts, changed
// balances, a finished reconciliation, a finished restore, a converter about to import,
// programs that are up.
// The routine here sees every message of the main window first.
#include "common/Amounts.h"
#include "common/Dates.h"
#include "hub/Desk.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"

namespace {

// Takes the main window's messages ahead of its ordinary handling and turns them into changes of
// the cards and accounts containers, the status fields and the tools. FramePreDispatch unpacks
// card and account numbers from the message parameters and hands them to routines that look up the
// container lines, update them and have them redrawn. Popup menu commands and objects dropped on
// the shredder end in the same click routines. TRUE ends a message with the answer in *reply,
// while FALSE leaves it to the usual handling.
constexpr std::int32_t kTextBalance = 297, kTextNetWorth = 613, kTextNoMemory = 635,
                       kTextNoDragInfo = 641;

// The handler runs first and AccountsSourceClear after it, so the handler still finds the lines as
// the menu left them. Commands that set clear to false skip that call: 3204 ends with it, 3205
// does not.
void PopupCommand(USHORT id) {
  bool clear = true;
  switch (id) {
    case 3001: FrameM_CardAccessClick(); clear = false; break;
    case 3002: FrameM_CardCloseClick(); clear = false; break;
    case 3003: FrameM_CardNewClick(); clear = false; break;
    case 3004: FrameM_CardDestroyClick(); clear = false; break;
    case 3005: FrameM_CardSetupClick(); clear = false; break;
    case 3006: DeskBackupStart(); clear = false; break;
    case 3008: DeskQifImportStart(); clear = false; break;
    case 3100: DeskCalculatorShow(); break;
    case 3101: DeskCalendarShow(); break;
    case 3102: FrameM_ExitClick(); clear = false; break;
    case 3201: FrameM_AccountAccessClick(); break;
    case 3202: FrameM_AccountCloseClick(); break;
    case 3203: FrameM_AccountNewClick(); break;
    case 3204: FrameM_AccountDeleteClick(); break;
    case 3205: FrameM_AccountEditClick(); clear = false; break;
    case 3206: DeskQifExportStart(); break;
    default: break;
  }
  if (clear) AccountsSourceClear();
}

// The shredder's discard of a drag the desk started from one of its containers. What is
// destroyed follows what was dragged: the items' kind and the lines that carry the source
// emphasis, never a text of the language module.
ULONG Discard(MPARAM dragInfo) {
  PDRAGINFO info = DrgAccessDraginfo(dragInfo);
  if (!info) {
    ErrorBox(Text(kTextNoDragInfo));
    return DRR_ABORT;
  }
  // Zero filled, so a drag without a first item leaves an empty name, which matches neither kind
  // below and ends in DRR_ABORT.
  char name[11] = {0};
  if (PDRAGITEM item = DrgQueryDragitemPtr(info, 0)) DrgQueryStrName(item->hstrContainerName, sizeof name, name);
  // The name has to be copied out before this, because the string handles go here. They are
  // reached through the drag structure, so that is freed last.
  DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
  const std::string kind(name);
  // Both the kind and a line that still carries the source emphasis are needed; with one of them
  // missing nothing is deleted.
  const bool accounts = kind == "Account" && FirstWithEmphasis(AccountsCnr(), CRA_SOURCE);
  const bool card = kind == "Folder" && FirstWithEmphasis(CardsCnr(), CRA_SOURCE);
  if (!accounts && !card) return DRR_ABORT;
  // Stays 1 while the click routine and AccountsSourceClear run. A new return between here and the
  // reset would leave it set for later commands.
  Desk().bContextSource = 1;
  if (accounts) FrameM_AccountDeleteClick();
  else FrameM_CardDestroyClick();
  AccountsSourceClear();
  Desk().bContextSource = 0;
  return DRR_TARGET;
}

// Has to list the same ids as the cases of PopupCommand. An id accepted here without a case there
// would be swallowed with nothing but AccountsSourceClear run; 3007 is in neither, so it is passed
// on.
bool IsPopupCommand(USHORT id) {
  return (id >= 3001 && id <= 3006) || id == 3008 || (id >= 3100 && id <= 3102) || (id >= 3201 && id <= 3206);
}

}  // namespace

BOOL FramePreDispatch(HWND, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* reply) {
  *reply = 0;
  switch (msg) {
    case DM_ENDCONVERSATION: return TRUE;
    case DM_DISCARDOBJECT:
      *reply = Discard(mp1);
      return TRUE;
    case WM_HELP:
      WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, 1256, HM_RESOURCEID);
      return TRUE;
    case UM_ACCOUNT_SAVED:
      FrameAccountSaved(static_cast<short>(SHORT1FROMMP(mp1)), static_cast<short>(SHORT2FROMMP(mp1)));
      return TRUE;
    case UM_CARD_CLOSE:
      FrameCardClose(static_cast<short>(SHORT1FROMMP(mp1)));
      return TRUE;
    case UM_CHILD_READY:
      FrameChildReady(static_cast<short>(SHORT1FROMMP(mp1)), static_cast<short>(SHORT2FROMMP(mp1)));
      return TRUE;
    case UM_ACCOUNTS_REFRESH:
      // An account number of 0 names no account, so no balance is worked out and just the status
      // display is refreshed.
      if (SHORT2FROMMP(mp1) != 0)
        FrameAccountsRefresh(static_cast<short>(SHORT1FROMMP(mp1)), static_cast<short>(SHORT2FROMMP(mp1)));
      else
        AccountsStatusShow(1);
      return TRUE;
    case UM_RESTORE_DONE:
      CardsDropGone();
      return TRUE;
    case UM_ACCOUNT_REREAD:
      FrameAccountReread(static_cast<short>(SHORT1FROMMP(mp1)), static_cast<short>(SHORT2FROMMP(mp1)));
      return TRUE;
    // The window list range is tried first, then the popup ids. Any other command returns FALSE
    // and so reaches the ordinary command handling.
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      if (id >= kWindowListFirst && id <= kWindowListLast) {
        WindowMenuSelect(id);
        return TRUE;
      }
      if (IsPopupCommand(id)) {
        PopupCommand(id);
        return TRUE;
      }
      return FALSE;
    }
    // Here mp1 as a whole is the id of the line, while mp2 holds the opened flag in its low half
    // and the card in its high half.
    case UM_BOOK_STATE:
      *reply = static_cast<MRESULT>(AccountsSetEmphasis(AccountLineById(static_cast<LONG>(mp1)),
                                                        static_cast<short>(SHORT1FROMMP(mp2)),
                                                        static_cast<short>(SHORT2FROMMP(mp2))));
      return TRUE;
    // The same report from a sender that knows the account number instead of the line id: mp1
    // carries the account, and the line is searched by card and account.
    case UM_BOOK_STATE_ID: {
      _ACCOUNTITEM* line = AccountLineFind(static_cast<short>(SHORT2FROMMP(mp2)), static_cast<short>(SHORT1FROMMP(mp1)));
      *reply = line ? static_cast<MRESULT>(AccountsSetEmphasis(line, static_cast<short>(SHORT1FROMMP(mp2)),
                                                               static_cast<short>(SHORT2FROMMP(mp2))))
                    : 0;
      return TRUE;
    }
    default: return FALSE;
  }
}

// Marks an account line as in use or free. The result does not tell whether that worked: it is 1
// when the given card is found and open, otherwise 0, also for a null line or a card below 1.
short AccountsSetEmphasis(_ACCOUNTITEM* line, short opened, short card) {
  if (!line) return 0;
  SetEmphasis(AccountsCnr(), &line->core, CRA_INUSE, opened != 0);
  line->lStartMark = 0;
  short result = 0;
  if (card >= 1)
    if (_CARDITEM* c = CardLine(card)) result = CardIsOpen(c) ? 1 : 0;
  // Opening also stamps today as the last access date, in the store and in the line; closing
  // changes neither.
  if (opened) {
    ProfileHandle cache;
    _ACCOUNT account;
    account.hAccount = static_cast<short>(line->hAccount);
    // The record is read whole before three of its fields are changed, so that the write puts the
    // others back as they were.
    if (AccountRead(cache.cache(), card, &account) == kStoreOk) {
      // The clock is read once, so year, month and day belong to the same moment even around
      // midnight.
      const double now = GuiNow();
      account.sAccessYear = static_cast<short>(GuiYear(now));
      account.sAccessMonth = static_cast<short>(GuiMonth(now));
      account.sAccessDay = static_cast<short>(GuiDay(now));
      AccountWrite(cache.cache(), card, &account);
    } else {
      errorlog(String("AccountsSetEmphasis : AccountRead (") + account.szAccount + String(") != 0"));
    }
    CDATE d;
    // Negative parts become 0 before the unsigned cast; a year of -1 would otherwise turn into
    // 65535. Year 0 stands for no date and shows as empty text.
    d.year = static_cast<USHORT>(account.sAccessYear > 0 ? account.sAccessYear : 0);
    d.month = static_cast<UCHAR>(account.sAccessMonth > 0 ? account.sAccessMonth : 0);
    d.day = static_cast<UCHAR>(account.sAccessDay > 0 ? account.sAccessDay : 0);
    line->dAccessed = d;
    CopyText(line->accessed, sizeof line->accessed,
             d.year == 0 ? String("") : DateFormat(static_cast<short>(d.year), d.month, d.day));
    cache.Close();
    // A plain redraw of the record would not make the container work out its detail columns again
    // after the text changed.
    WinSendMsg(AccountsCnr(), CM_INVALIDATEDETAILFIELDINFO, 0, 0);
  }
  InvalidateRecord(AccountsCnr(), &line->core);
  return result;
}

// Reloads the accounts of the whole card, so the account number in the message goes unused. A card
// that is not open is left alone.
void FrameAccountSaved(short card, short) {
  _CARDITEM* line = CardLine(card);
  if (!CardIsOpen(line)) return;
  CardAccountsReload(line);
}

// Fetches the reconciliation date from the store again. If the read fails, the line keeps its old
// date and is merely redrawn.
void FrameAccountReread(short card, short account) {
  _ACCOUNTITEM* line = AccountLineFind(card, account);
  if (!line) return;
  ProfileHandle cache;
  _ACCOUNT a;
  a.hAccount = account;
  if (AccountRead(cache.cache(), card, &a) == kStoreOk) {
    line->dReconciled.year = static_cast<USHORT>(a.sReconYear);
    line->dReconciled.month = static_cast<UCHAR>(a.sReconMonth);
    line->dReconciled.day = static_cast<UCHAR>(a.sReconDay);
    CopyText(line->reconciled, sizeof line->reconciled,
             a.sReconYear > 0 ? DateFormat(a.sReconYear, a.sReconMonth, a.sReconDay) : String(""));
  }
  cache.Close();
  WinSendMsg(AccountsCnr(), CM_INVALIDATEDETAILFIELDINFO, 0, 0);
  InvalidateRecord(AccountsCnr(), &line->core);
  // The status line speaks of the selected account: it would keep the old date until the
  // account is selected again.
  if (HasEmphasis(&line->core, CRA_SELECTED)) AccountReconciledShow(line);
}

// Works out a card's net worth anew by walking its accounts, since one changed balance changes the
// total. The named account's line is renewed, and the status fields follow if they show this card
// or account.
void FrameAccountsRefresh(short card, short account) {
  _CARDITEM* cardLine = CardLine(card);
  if (!cardLine) return;
  auto* selected = reinterpret_cast<_ACCOUNTITEM*>(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
  Scaled netWorth(0), named(0);
  ProfileHandle listIni, accountsIni, settingsIni;
  short started = 0;
  String keys;
  _ACCOUNT a;
  // The position in the list lives in started and keys between calls, so both must outlast the
  // loop body; a nonzero result ends the walk.
  while (AccountsList(listIni.cache(), card, &a, &started, &keys, 1) == 0) {
    Scaled balance;
    String text;
    AccountBalanceGet(card, &a, &balance, &netWorth, &text, accountsIni.cache(), settingsIni.cache());
    if (a.hAccount == account) named = balance;
  }
  listIni.Close();
  accountsIni.Close();
  _ACCOUNT renew;
  renew.hAccount = account;
  _ACCOUNTITEM* line = AccountLineFind(card, account);
  // The settings cache is still needed here, which is why it is closed later than the other two.
  if (line) AccountBalanceRenew(card, &renew, line, settingsIni.cache());
  settingsIni.Close();
  const String worth = ScaledToDollar(netWorth, kAmountSigned);
  CopyText(cardLine->netWorth, sizeof cardLine->netWorth, worth);
  // The pointer leads into the line's own buffer, so it stays valid as long as the line does.
  cardLine->pszNetWorth = cardLine->netWorth;
  if (cardLine == SelectedCard()) SetField(kFieldNetWorth, Text(kTextNetWorth) + String(": ") + worth);
  if (line && selected == line)
    SetField(kFieldBalance, Text(kTextBalance) + String(": ") + ScaledToDollar(named, kAmountSigned));
}

// With an empty accounts container, the selected card's accounts are filled in if it is open, and
// nothing else happens. Otherwise the closing card's lines go first. If it is the selected card
// and still open, its accounts are filled in again; if it is another card, it gets the closed
// look. With card 1 selected, closing card 2 removes the lines of 2 and changes its icon.
void FrameCardClose(short card) {
  if (!FirstRecord(AccountsCnr())) {
    _CARDITEM* selected = SelectedCard();
    if (CardIsOpen(selected)) AccountsFill(selected, 0);
    return;
  }
  CardAccountLinesRemove(card);
  _CARDITEM* line = CardLine(card);
  if (!line) return;
  if (line == SelectedCard()) {
    if (CardIsOpen(line)) AccountsFill(line, 0);
    return;
  }
  SetEmphasis(CardsCnr(), &line->core, CRA_INUSE, false);
  line->core.hptrIcon = line->core.hptrMiniIcon = DeskIcon(kIconCardClosed);
  InvalidateRecord(CardsCnr(), &line->core);
}

// Switches a toolbar button together with its menu items, so the two ways to a command agree:
// state 0 disables them, any other value enables them. Kinds without a case, such as 2, are
// ignored.
void FrameChildReady(short kind, short state) {
  const bool on = state != 0;
  switch (kind) {
    case 1:
      EnableTool(kTbCreateRecord, on);
      for (USHORT id : {kMenuCreateRecord, kMenuImportOfx, kMenuImportQifStatement}) EnableMenuItem(id, on);
      break;
    case 3:
      EnableTool(kTbGraphs, on);
      EnableMenuItem(kMenuGraphs, on);
      break;
    case 4:
      EnableTool(kTbBackup, on);
      EnableMenuItem(kMenuArchives, on);
      break;
    default: break;
  }
}
