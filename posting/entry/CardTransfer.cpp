// Transfers to an account of another card: the choice of card and account for a line (the
// dialog 3080, which asks for the other card's access code), and the mirror record written
// into that account after the line was saved, with mirrors of its split lines.
#include "common/AccountIcons.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "posting/entry/Entry.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/Folders.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/Transfers.h"

namespace {

constexpr USHORT kXFolderTemplate = 3080;
constexpr USHORT kCardLabel = 3081, kCards = 3082, kAccountLabel = 3083, kAccounts = 3084, kCodeLabel = 3085,
                 kCode = 3086, kTypes = 3087, kXHelp = 3076;

const DLGTEMPLATE kXFolderDialog = {
    kXFolderTemplate, nullptr, "ATM transfer", 0, 0, 220, 136, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kCardLabel, "~Card:", 6, 124, 100, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kCards, "", 6, 44, 100, 78, LS_OWNERDRAW | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kAccountLabel, "~Account:", 114, 124, 100, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kAccounts, "", 114, 44, 100, 78, LS_OWNERDRAW | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kCodeLabel, "~Password:", 6, 28, 60, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kCode, "", 70, 28, 60, 8, ES_LEFT | ES_MARGIN | ES_UNREADABLE | WS_TABSTOP | WS_GROUP},
        {WC_LISTBOX, kTypes, "", 0, 0, 4, 4, 0},
        {WC_BUTTON, DID_OK, "OK", 6, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Cancel", 62, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kXHelp, "Help", 118, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

// One window object serves the dialog for its whole life: GridCBFolderClick loads and fills it,
// the dialog procedure works through it, and GridCBFolderClick reads the selections back after
// Process returns and then unloads it.
_WINDOW g_xfolder;

void Label(HWND dlg, USHORT id, std::int32_t text, String* used, const char* tail = "") {
  WinSetDlgItemText(dlg, id, (TildeIt(text, used) + String(tail)).c_str());
}

// OK waits for an account: a card alone would leave the line a transfer to nowhere.
void CardChosen(HWND dlg) {
  _WINDOW* cards = g_xfolder.Control(kCards);
  _WINDOW* accounts = g_xfolder.Control(kAccounts);
  _WINDOW* types = g_xfolder.Control(kTypes);
  const SHORT s = cards->Selection();
  WinEnableControl(dlg, DID_OK, FALSE);
  if (s < 0) return;
  accounts->DeleteAll();
  types->DeleteAll();
  // The item handle is the hFolder that GridCBFolderClick stored with the name. The list is
  // sorted, so a position says nothing about which card it is.
  const short card = static_cast<short>(cards->GetItemHandle(s));
  if (card == 0) return;
  const HWND list = WinWindowFromID(dlg, kAccounts);
  WinEnableWindowUpdate(list, FALSE);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  ProfileHandle cache;
  _ACCOUNT acct;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), card, &acct, &started, &keys, 0) == 0) {
    const SHORT i = accounts->InsertItem(acct.szAccount, LIT_SORTASCENDING);
    if (i < 0) continue;
    accounts->SetItemHandle(i, acct.hAccount);
    // The type goes in at the index the sorted account list has just given, which keeps both lists
    // parallel. With Cash at 0 and Savings at 1, a new Loan lands at 1; its type is inserted at 1
    // as well and the type of Savings moves to 2, like its name.
    const SHORT t = types->InsertItem(GuiStr(acct.sType), i);
    if (t >= 0) types->SetItemHandle(t, acct.sType);
  }
  cache.Close();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  WinEnableWindowUpdate(list, TRUE);
}

// Cards carry the card icon, accounts the icon of their type; a missing file draws none.
MRESULT DrawItem(USHORT id, OWNERITEM* item) {
  // For an account, the item index is looked up in kTypes, where the handle is the account type.
  // This relies on the equal order of the two lists that CardChosen keeps.
  const char* icon =
      id == kCards ? "Icons\\qdfold0.ico"
                   : AccountTypeIconFile(static_cast<LONG>(g_xfolder.Control(kTypes)->GetItemHandle(static_cast<SHORT>(item->idItem))));
  return AccountListLineDraw(item, g_xfolder.Control(id)->GetItemText(static_cast<SHORT>(item->idItem)), icon);
}

// Ends the dialog with the index of the chosen card, or with -1 if that card cannot be read. A
// wrong code shows a message and leaves the dialog open, so the user can type again.
void DLG_XFolderPB_OKClick(HWND dlg) {
  _WINDOW* cards = g_xfolder.Control(kCards);
  const SHORT s = cards->Selection();
  if (s < 0) return;
  ProfileHandle cache;
  _FOLDER folder;
  folder.hFolder = static_cast<short>(cards->GetItemHandle(s));
  const short r = FolderRead(cache.cache(), &folder);
  if (r != 0) {
    cache.Close();
    errorlog("DLG_XFolderPB_OKClick : FolderRead = " + GuiStr(r));
    EntryMessage(EntryText(179), MB_OK | MB_INFORMATION, 5009);
    g_xfolder.Dismiss(-1);
    return;
  }
  // The code is kept as a hash: a card without one lets every entry through. The typed
  // text counts exactly as typed, so blanks around it do not match the (trimmed) code.
  const String typed(WinQueryWindowString(WinWindowFromID(dlg, kCode)));
  // The empty code is tested first, so such a card needs no check at all. The cache is closed
  // after this line because the check still reads through it.
  const bool ok = folder.szAccessCode.IsEmpty() ||
                  (typed == GuiStrTrim(typed) && FolderCheckAccessCode(cache.cache(), folder.hFolder, typed) == 0);
  cache.Close();
  if (!ok) {
    EntryMessage(EntryText(180), MB_OK | MB_ERROR, 5012);
    return;
  }
  // This is a list index, not a card handle. GridCBFolderClick takes both the name and the handle
  // from that position, which works because the card list does not change while the dialog runs.
  g_xfolder.Dismiss(s);
}

MRESULT DLG_XFolderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: {
      GuiSetFont(&g_xfolder, GuiGetFont(&Entry().wTransMain));
      WinSetWindowText(hwnd, EntryText(135).c_str());
      String used("");
      Label(hwnd, DID_OK, 50, &used);
      Label(hwnd, DID_CANCEL, 52, &used);
      Label(hwnd, kXHelp, 51, &used);
      Label(hwnd, kCardLabel, 151, &used, ":");
      Label(hwnd, kAccountLabel, 191, &used, ":");
      Label(hwnd, kCodeLabel, 236, &used, ":");
      WinSendDlgItemMsg(hwnd, kCode, EM_SETTEXTLIMIT, 10, 0);
      // kTypes holds data for DrawItem and is not meant to be seen, so it is hidden as soon as the
      // dialog exists.
      WinShowWindow(WinWindowFromID(hwnd, kTypes), FALSE);
      return 0;
    }
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == LN_SELECT) {
        if (SHORT1FROMMP(mp1) == kCards) CardChosen(hwnd);
        else if (SHORT1FROMMP(mp1) == kAccounts && g_xfolder.Control(kCards)->Selection() >= 0)
          WinEnableControl(hwnd, DID_OK, TRUE);
      }
      return 0;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kCards || SHORT1FROMMP(mp1) == kAccounts) return AccountListLineMeasure(WinWindowFromID(hwnd, SHORT1FROMMP(mp1)));
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kCards || SHORT1FROMMP(mp1) == kAccounts)
        return DrawItem(SHORT1FROMMP(mp1), reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case WM_WINDOWPOSCHANGED: {
      // The default procedure runs first, so the frame has its new size before the controls are
      // told of it. Its result is kept and returned; a plain move sends no GUI_SIZE.
      MRESULT r = GuiDefFrameProc(hwnd, msg, mp1, mp2);
      auto* swp = reinterpret_cast<SWP*>(mp1);
      if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
      return r;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: DLG_XFolderPB_OKClick(hwnd); return 0;
        case DID_CANCEL: g_xfolder.Dismiss(-1); return 0;
        default: break;
      }
      // The Help button goes on into the WM_HELP code below, so button and help key choose the
      // panel in the same way. Other commands end here.
      if (SHORT1FROMMP(mp1) != kXHelp) return 0;
      [[fallthrough]];
    case WM_HELP: {
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      ULONG panel = 1055;
      // The panel follows the field with the focus, 1055 being the one for any other place. A
      // mouse click on Help does not disturb this, since BS_NOPOINTERFOCUS leaves the focus in the
      // field.
      if (focus == WinWindowFromID(hwnd, kCards)) panel = 1056;
      else if (focus == WinWindowFromID(hwnd, kAccounts)) panel = 1057;
      else if (focus == WinWindowFromID(hwnd, kCode)) panel = 1058;
      if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
      return 0;
    }
    case WM_CLOSE: g_xfolder.Dismiss(-1); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// Gives the stored rate of a currency as text. kDefaultRate stands in when the settings profile
// does not open, the entry is missing or it holds nothing but blanks.
String RateOf(short currency) {
  String rate(kDefaultRate);
  ProfileHandle h{kSettingsProfile};
  if (h) {
    String stored;
    if (PrfGetString(h.get(), kCurrencyRatesApp, GuiStr(currency), &stored, 1) == 0 && !GuiStrTrim(stored).IsEmpty())
      rate = stored;
    h.Close();
  }
  return rate;
}

// The amount in the other account: the sign that account needs, then through the base
// currency into the other account's currency.
Scaled MirrorAmount(Scaled amount, const _ACCOUNT& own, const _ACCOUNT& other) {
  // The sign is turned before any conversion: where the two types reverse, -50 becomes 50.
  // Currency 0 needs no conversion step, so between two such accounts the sign is the one thing
  // that can change.
  if (AmountsReverseOnLink(own.sType, other.sType)) amount = Scaled() - amount;
  if (own.sCurrency != 0) ExchangeForeign(&amount, RateOf(own.sCurrency), 1);
  if (other.sCurrency != 0) ExchangeForeign(&amount, RateOf(other.sCurrency), 0);
  return amount;
}

}  // namespace

void XFolderRegister(HMODULE module) { WinRegisterDlgTemplate(module, kXFolderDialog); }

// Returns 1 after a card and an account have been stored in the selected line. No selected line, a
// clear, a dialog that fails to load, no suitable card and a cancelled dialog give 0.
short GridCBFolderClick(_WINDOW* owner, short clear) {
  _ENTRYLINE* line = FirstSelected();
  if (!line) return 0;
  if (clear) {
    // The names stay in the line but no longer count.
    line->hTransFolder = 0;
    RedrawList();
    return 0;
  }
  // An amount of zero counts as a credit here, since the test asks for a negative sign.
  const bool debit = GuiVal(LineAmountText(line)).Sign() < 0;
  g_xfolder.Set(nullptr, kXFolderTemplate, "Dialog", DLG_XFolderProc, WinModuleHandle(kPostingLibraryName));
  if (!g_xfolder.Load(owner)) return 0;
  WinCentreOn(0, g_xfolder.Handle());
  _WINDOW* cards = g_xfolder.Control(kCards);
  ProfileHandle cache;
  _FOLDER folder;
  short started = 0;
  String keys;
  while (FoldersList(cache.cache(), &folder, &started, &keys) == 0) {
    if (folder.hFolder == Entry().hFolder) continue;
    // A debit here is a credit in the other account.
    const bool allowed = folder.sAccess == 3 || (debit ? folder.sAccess == 1 : folder.sAccess == 2);
    if (!allowed) continue;
    const SHORT i = cards->InsertItem(GuiStrTrim(folder.szFolder), LIT_SORTASCENDING);
    if (i >= 0) cards->SetItemHandle(i, folder.hFolder);
  }
  cache.Close();
  if (cards->ItemCount() == 0) {
    EntryMessage(EntryText(182), MB_OK | MB_INFORMATION, 5013);
    g_xfolder.Unload();
    return 0;
  }
  // Process returns what Dismiss was given. The controls stay readable until Unload, so the
  // selections must be fetched before it, and each way out from here has to unload the window.
  const LONG r = g_xfolder.Process();
  if (r == -1) {
    g_xfolder.Unload();
    return 0;
  }
  _WINDOW* accounts = g_xfolder.Control(kAccounts);
  const SHORT a = accounts->Selection();
  if (a < 0) {
    // No account chosen: no transfer rather than one into an account the user did not pick.
    g_xfolder.Unload();
    return 0;
  }
  // The name is copied into a buffer inside the line and the pointer set to that buffer. The list
  // column reads the text through the pointer, so it must not point at dialog text that goes away
  // with Unload.
  SetFixed(line->transFolder, sizeof line->transFolder, cards->GetItemText(static_cast<SHORT>(r)));
  line->szTransFolder = line->transFolder;
  line->hTransFolder = cards->GetItemHandle(static_cast<SHORT>(r));
  SetFixed(line->transAccount, sizeof line->transAccount, accounts->GetItemText(a));
  line->szTransAccount = line->transAccount;
  line->hTransAccount = accounts->GetItemHandle(a);
  RedrawList();
  g_xfolder.Unload();
  return 1;
}

// Call it once the line's own record is saved: account and record describe that side, while the
// line supplies the target and the splits. A nonzero result is the RecordWrite code for the mirror
// itself; a line without a transfer gives 0.
short TransferRecord(std::int32_t lineId, _ACCOUNT* account, _REC* record) {
  _ENTRYLINE* line = LineOf(lineId);
  if (!line || !account || !record) return 0;
  const short card = static_cast<short>(line->hTransFolder);
  const short otherAccount = static_cast<short>(line->hTransAccount);
  if (card < 1 || otherAccount < 1) return 0;
  AccountSet set(card, otherAccount);
  if (!set.IsOpen()) return 0;
  _ACCOUNT other;
  // The other account is read for its type and currency, which MirrorAmount needs for the sign and
  // the conversion.
  set.ReadAccount(&other);

  _REC mirror;
  // The mirror starts as a copy of the line, so whatever belongs to this card or to the original
  // record has to be overwritten below before it is written.
  CNGetData(lineId, &mirror);
  mirror.hAccount = otherAccount;
  // Zero asks for a new record. RecordWrite puts the new number in this field, and the splits take
  // it from there as their parent.
  mirror.lhRec = 0;
  const String payee = GuiStrTrim(String(line->payee));
  // The cut comes after the mark is added: ">> " takes 3 of the 32 characters, so 29 remain for
  // the payee. An empty payee is replaced by text 214.
  RecSetText(mirror.szPayee, GuiStrLeft(">> " + (payee.IsEmpty() ? EntryText(214) : payee), 32));
  mirror.bCleared = 0;
  mirror.bTax = record->bTax;
  mirror.bDeleted = 0;
  mirror.hPost = 0;
  mirror.lhParent = 0;
  // Categories and classes are numbered within a card, so these handles would name something
  // unrelated in the other one.
  mirror.hCat = 0;
  mirror.hClass = 0;
  // A transfer account of this card means nothing in the other card: kept, it would make
  // the mirror a transfer to whichever account has that number there.
  mirror.hLinkAcct = 0;
  mirror.lhLink = 0;
  RecSetAmount(mirror.szAmount, MirrorAmount(RecAmount(*record), *account, other));
  mirror.bSplit = FirstChild(line) ? 1 : 0;
  const short r = RecordWrite(set.file(), set.info(), set.profile(), card, &mirror, 0);
  if (r != 0) {
    errorlog("RecordWriteNewToFile : RecordWrite (xfer) = " + GuiStr(r));
    EntryMessage(EntryText(16), MB_OK | MB_ERROR, 5009);
    return r;
  }
  const std::int32_t parent = mirror.lhRec;
  // The splits can follow only now, since each needs the number of the written mirror in lhParent.
  // Their amounts go through MirrorAmount too, which keeps them in the sign and currency of the
  // mirror's total.
  for (_ENTRYLINE* s = FirstChild(line); s; s = NextSibling(s)) {
    _REC split;
    CNGetLine(s, &split);
    split.bSplit = 0;
    split.hAccount = otherAccount;
    split.lhRec = 0;
    split.lhParent = parent;
    split.bCleared = split.bDeleted = 0;
    split.hPost = 0;
    split.hCat = split.hClass = 0;
    split.hLinkAcct = 0;
    split.lhLink = 0;
    RecSetAmount(split.szAmount, MirrorAmount(GuiVal(LineAmountText(s)), *account, other));
    if (RecordWrite(set.file(), set.info(), set.profile(), card, &split, 0) != 0) break;
  }
  // The sum is worked out after the splits are written and is given the mirror's account and date.
  // A failure is logged and not returned, as the records are already in the file.
  _REC from;
  from.hAccount = otherAccount;
  from.sYear = mirror.sYear;
  from.sMonth = mirror.sMonth;
  from.sDay = mirror.sDay;
  const short sum = AccountSum(set.file(), set.info(), set.profile(), card, &from);
  if (sum != 0) errorlog("TransferRecord : AccountSum == " + GuiStr(sum));
  return 0;
}
