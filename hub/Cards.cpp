// The cards container: selecting, opening and closing a card, creating, setting up and
// destroying cards, the card popup menu, the Cards menu's state, and the card data dialog.
#include "balances/Balances.h"
#include "common/WinPos.h"
#include "hub/Desk.h"
#include "platform/gui/core/Files.h"
#include "shared/profile/Profile.h"

// Put into a secret field when something is stored for it. On OK, RunCardDialog compares the field
// with this text to see whether the user typed anything. Its eight characters fit the limit of ten
// that DLG_CardCreate sets for both fields.
const char* const kSecretUnchanged = "\x01\x01\x01\x01\x01\x01\x01\x01";

namespace {

constexpr USHORT kCardDialog = 3030;
// kNever to kBoth must stay consecutive and in this order: RunCardDialog adds sAccess to kNever to
// find the button, and DLG_CardProc tests the four as a range.
constexpr USHORT kNameLabel = 3031, kName = 3032, kPasswordLabel = 3033, kPassword = 3034, kAccessGroup = 3035,
                 kNever = 3036, kCredits = 3037, kDebits = 3038, kBoth = 3039, kCodeLabel = 3003, kCode = 3004,
                 kHelpButton = 3042;
constexpr std::int32_t kTextAccountsWord = 612, kTextNetWorth = 613, kTextCardTitle = 151, kTextCardUnread = 632,
                       kTextBookOpen = 633, kTextDestroyQuestion = 634, kTextNoMemory = 635, kTextNotWritten = 156,
                       kTextDeleteFailed = 1;

// OK and the access code field start disabled; DLG_CardProc enables them once a name is entered or
// an access right other than Never is chosen. WS_GROUP on the Never button opens the radio group
// and WS_GROUP on the code field ends it.
const DLGTEMPLATE kCardTemplate{kCardDialog, nullptr, "ATM Card Data", 0, 0, 181, 160, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr, {
    {WC_STATIC, kNameLabel, "Ca~rd name:", 8, 140, 82, 8, SS_TEXT | DT_MNEMONIC},
    {WC_ENTRYFIELD, kName, "", 94, 140, 78, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
    {WC_STATIC, kPasswordLabel, "~Password (optional):", 8, 124, 82, 8, SS_TEXT | DT_MNEMONIC},
    {WC_ENTRYFIELD, kPassword, "", 94, 124, 78, 8, ES_MARGIN | ES_AUTOSCROLL | ES_UNREADABLE | WS_TABSTOP},
    {WC_STATIC, kAccessGroup, "Other card access rights", 6, 28, 169, 88, SS_GROUPBOX},
    {WC_BUTTON, kNever, "~Never", 14, 94, 150, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, kCredits, "~Credits only", 14, 83, 150, 10, BS_AUTORADIOBUTTON},
    {WC_BUTTON, kDebits, "~Debits only", 14, 72, 150, 10, BS_AUTORADIOBUTTON},
    {WC_BUTTON, kBoth, "Credits ~and debits", 14, 61, 150, 10, BS_AUTORADIOBUTTON},
    {WC_STATIC, kCodeLabel, "Acce~ss code (optional):", 14, 42, 90, 8, SS_TEXT | DT_MNEMONIC},
    {WC_ENTRYFIELD, kCode, "", 106, 42, 62, 8, ES_MARGIN | ES_AUTOSCROLL | ES_UNREADABLE | WS_TABSTOP | WS_DISABLED | WS_GROUP},
    {WC_BUTTON, DID_OK, "~OK", 6, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED | WS_GROUP},
    {WC_BUTTON, DID_CANCEL, "Cancel", 62, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, kHelpButton, "Help", 118, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
}};

// One window object serves all uses of the dialog; RunCardDialog sets it up, loads and unloads it
// around each run.
_WINDOW& DLG_Card() {
  static _WINDOW dialog;
  return dialog;
}
HWND Dlg() { return DLG_Card().Handle(); }

_CARDITEM* Card(PRECORDCORE r) { return reinterpret_cast<_CARDITEM*>(r); }

// Set while an open card is closed and opened again to list its accounts anew: its password
// was given when it was opened, and the program that told of the change waits meanwhile.
bool g_passwordGiven = false;

// Runs at GUI_CREATE and replaces the template's English captions with texts from the message
// table, sets the input limits and fits the entry fields to the font taken over from the frame.
void DLG_CardCreate() {
  const HWND d = Dlg();
  GuiSetFont(&DLG_Card(), GuiGetFont(&Frame()));
  String used("");
  auto label = [&](USHORT id, std::int32_t text, const char* suffix) {
    WinSetDlgItemText(d, id, (TildeIt(text, &used) + String(suffix)).c_str());
  };
  WinSetWindowText(d, Text(kTextCardTitle).c_str());
  label(DID_OK, 50, "");
  label(DID_CANCEL, 52, "");
  label(kHelpButton, 51, "");
  label(kNameLabel, 657, ":");
  label(kPasswordLabel, 660, ":");
  WinSetDlgItemText(d, kAccessGroup, Text(665).c_str());
  label(kCodeLabel, 661, ":");
  label(kNever, 616, "");
  label(kCredits, 662, "");
  label(kDebits, 663, "");
  label(kBoth, 664, "");
  WinSendDlgItemMsg(d, kName, EM_SETTEXTLIMIT, 32, 0);
  WinSendDlgItemMsg(d, kPassword, EM_SETTEXTLIMIT, 10, 0);
  WinSendDlgItemMsg(d, kCode, EM_SETTEXTLIMIT, 10, 0);
  // The entry fields hold one line of the dialog's font.
  FONTMETRICS fm;
  HPS hps = WinGetPS(d);
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  const LONG wanted = fm.lMaxBaselineExt + 6;
  SWP name;
  WinQueryWindowPos(WinWindowFromID(d, kName), &name);
  if (name.cy != wanted) {
    // Window coordinates count from the bottom, so y moves by the difference to keep the top edge
    // in place: at y 100 and height 20, a wanted height of 26 gives y 94 and the top stays at 120.
    for (USHORT id : {kName, kPassword, kCode}) {
      SWP s;
      WinQueryWindowPos(WinWindowFromID(d, id), &s);
      WinSetWindowPos(WinWindowFromID(d, id), 0, s.x, s.y + name.cy - wanted, s.cx, wanted, SWP_MOVE | SWP_SIZE);
    }
  }
}

MRESULT DLG_CardProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP: {
      // Help depends on the field with the focus: name and password have their own panels, the
      // access buttons and the code share one, and the rest get the general panel.
      const USHORT focus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
      ULONG panel = 1263;
      if (focus == kName) panel = 1264;
      else if (focus == kPassword) panel = 1265;
      else if (focus == kCode || (focus >= kNever && focus <= kBoth)) panel = 1266;
      WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
      return 0;
    }
    case GUI_CREATE:
      DLG_CardCreate();
      return 0;
    case WM_COMMAND:
      // The value given to Dismiss becomes the result of Process in RunCardDialog.
      if (SHORT1FROMMP(mp1) == DID_OK) DLG_Card().Dismiss(1);
      else if (SHORT1FROMMP(mp1) == DID_CANCEL) DLG_Card().Dismiss(0);
      return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      // A card needs a name, so OK is available only while the name field has text in it.
      if (id == kName && code == EN_CHANGE)
        WinEnableControl(h, DID_OK, WinQueryWindowString(WinWindowFromID(h, kName)).empty() ? FALSE : TRUE);
      // The whole content is selected when a field gets the focus, so typing replaces it. In a
      // secret field this keeps new characters from being added to kSecretUnchanged.
      if ((id == kName || id == kPassword || id == kCode) && code == EN_SETFOCUS)
        WinSendDlgItemMsg(h, id, EM_SETSEL, MPFROM2SHORT(0, 0x7FFF), 0);
      if (code == BN_CLICKED && id >= kNever && id <= kBoth) WinEnableControl(h, kCode, id == kNever ? FALSE : TRUE);
      return 0;
    }
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

String Item(USHORT id) { return String(WinQueryWindowString(WinWindowFromID(Dlg(), id))); }

// Runs the dialog over the desk; 1 with the folder's fields taken from it, 0 for Cancel.
// A secret field that still holds its stand-in keeps the stored hash.
LONG RunCardDialog(_FOLDER* folder, bool fill) {
  DLG_Card().Set(nullptr, kCardDialog, "Dialog", DLG_CardProc);
  // A dialog that cannot be loaded counts as Cancel, so the callers change nothing.
  if (!DLG_Card().Load(&Frame())) return 0;
  const HWND d = Dlg();
  WinCentreOn(0, d);
  if (fill) {
    WinSetDlgItemText(d, kName, GuiStrTrim(folder->szFolder).c_str());
    WinSetDlgItemText(d, kPassword, GuiStrTrim(folder->szPassword).IsEmpty() ? "" : kSecretUnchanged);
    // The access value is the button's distance from kNever: 2 checks the Debits button. The code
    // field follows the same rule as a click does and stays disabled for 0.
    if (folder->sAccess >= 0 && folder->sAccess <= 3) WinCheckButton(d, kNever + folder->sAccess, 1);
    WinEnableControl(d, kCode, folder->sAccess > 0 ? TRUE : FALSE);
    WinSetDlgItemText(d, kCode, GuiStrTrim(folder->szAccessCode).IsEmpty() ? "" : kSecretUnchanged);
  } else {
    WinCheckButton(d, kNever, 1);
  }
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, kName));
  const LONG result = DLG_Card().Process();
  if (result == 1) {
    // The fields must be read before Unload, as Item takes the texts from the dialog's windows.
    folder->szFolder = Item(kName);
    const String password = Item(kPassword), code = Item(kCode);
    // An unchanged field leaves the folder's value alone. An emptied field differs from
    // kSecretUnchanged, so the empty text is taken over.
    if (password != String(kSecretUnchanged)) folder->szPassword = password;
    if (code != String(kSecretUnchanged)) folder->szAccessCode = code;
    folder->sAccess = WinQueryButtonCheckstate(d, kNever) ? 0 : WinQueryButtonCheckstate(d, kCredits) ? 1
                      : WinQueryButtonCheckstate(d, kDebits) ? 2 : 3;
    folder->szVersion = String("3.22");
  }
  DLG_Card().Unload();
  return result;
}

// An open book marks its account line with CRA_INUSE, so scanning the card's lines is enough and
// the profile need not be read.
bool BookOpenOfCard(short card) {
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r)) {
    auto* line = reinterpret_cast<_ACCOUNTITEM*>(r);
    if (line->hFolder == card && HasEmphasis(r, CRA_INUSE)) return true;
  }
  return false;
}

// Both icon sizes are set, as the container may show either, and the record is redrawn.
void CardShown(_CARDITEM* card, ULONG icon) {
  card->core.hptrIcon = card->core.hptrMiniIcon = DeskIcon(icon);
  InvalidateRecord(CardsCnr(), &card->core);
}

void ClosedStatus() {
  SetField(kFieldCount, String("-- ") + Text(kTextAccountsWord));
  SetField(kFieldNetWorth, Text(kTextNetWorth) + String(": ---"));
}

}  // namespace

// Has to run before RunCardDialog, which loads the template by its number.
void CardDialogRegister() { WinRegisterDlgTemplate(0, kCardTemplate); }

_CARDITEM* CardLine(short card) {
  for (PRECORDCORE r = FirstRecord(CardsCnr()); r; r = NextRecord(CardsCnr(), r))
    if (Card(r)->hFolder == static_cast<ULONG>(card)) return Card(r);
  return nullptr;
}

_CARDITEM* SelectedCard() { return Card(FirstWithEmphasis(CardsCnr(), CRA_SELECTED)); }
// The in-use emphasis of the record is the card's open state; there is no other flag for it. Null
// counts as not open, so the result of SelectedCard can be passed in directly.
bool CardIsOpen(const _CARDITEM* card) { return card && (card->core.flRecordAttr & CRA_INUSE) != 0; }

// Appends a card line and returns its record, or null if the container gives none. The text
// pointers lead into the record's own buffers. The question mark is a system pointer and is not
// loaded through DeskIcon like the others.
_CARDITEM* CardInsert(const String& name, short number, ULONG icon) {
  auto* card = reinterpret_cast<_CARDITEM*>(
      WinSendMsg(CardsCnr(), CM_ALLOCRECORD, sizeof(_CARDITEM) - sizeof(RECORDCORE), 1));
  if (!card) return nullptr;
  CopyText(card->text, sizeof card->text, GuiStrTrim(name));
  card->core.pszIcon = card->core.pszName = card->core.pszText = card->text;
  card->hFolder = static_cast<ULONG>(number);
  card->pszNetWorth = card->netWorth;
  card->core.hptrIcon = card->core.hptrMiniIcon =
      icon == static_cast<ULONG>(SPTR_ICONQUESTION) ? WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONQUESTION, FALSE)
                                                    : DeskIcon(icon);
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
  WinSendMsg(CardsCnr(), CM_INSERTRECORD, reinterpret_cast<MPARAM>(card), reinterpret_cast<MPARAM>(&ri));
  return card;
}

// Brings the desk in line with a card gaining or losing the selection: fields and account
// selection are reset, the filter hides the account lines, and only a newly selected open card
// gets its lines shown again. A null record stops after the reset.
void CardsSelect(_CARDITEM* record, bool selected) {
  // Selection notices that arrive while the frame is still hidden are ignored.
  if (!WinIsWindowVisible(FrameHandle())) return;
  // The card that lost the selection to another: that one's own notice sets the desk, in
  // whichever order the two arrive.
  if (record && !selected) {
    _CARDITEM* now = SelectedCard();
    if (now && now != record) return;
  }
  SetField(kFieldBalance, Text(297) + String(": ---"));
  SetField(kFieldAccessed, Text(610) + String(": ---"));
  SetField(kFieldReconciled, Text(611) + String(": ---"));
  AccountsSourceClear();
  // Starts again from the first selected line after each change, since clearing the emphasis takes
  // the line out of the set being searched.
  for (PRECORDCORE r = FirstWithEmphasis(AccountsCnr(), CRA_SELECTED); r;
       r = FirstWithEmphasis(AccountsCnr(), CRA_SELECTED))
    SetEmphasis(AccountsCnr(), r, CRA_SELECTED, false);
  EnableTool(kTbCreateRecord, false);
  SetField(kFieldProduct, String("Quondar"));
  if (!record) return;
  Desk().hFolderSelected = 0;
  // With card number 0 the filter matches no line, so the view is empty until an open card's
  // number is set below.
  short none = 0;
  WinSendMsg(AccountsCnr(), CM_FILTER, reinterpret_cast<MPARAM>(AccountsFilter), reinterpret_cast<MPARAM>(&none));
  if (!selected) return;
  Desk().hFolderSelected = static_cast<short>(record->hFolder);
  if (CardIsOpen(record)) {
    short card = Desk().hFolderSelected;
    WinSendMsg(AccountsCnr(), CM_FILTER, reinterpret_cast<MPARAM>(AccountsFilter), reinterpret_cast<MPARAM>(&card));
    AccountsStatusShow(0);
    EnableMenuItem(kMenuAccounts, true);
  } else {
    EnableMenuItem(kMenuAccounts, false);
    EnableTool(kTbCreateRecord, false);
    ClosedStatus();
  }
}

// Reads the card into folder and returns 0 if the caller may go on. An open card is not asked for
// its password again. Anything else means stop; a failed read has already been reported here.
short CardAllowAccess(_CARDITEM* record, _FOLDER* folder) {
  // A folder without a number takes that of the record, so callers can pass a fresh _FOLDER.
  if (folder->hFolder < 1 && record) folder->hFolder = static_cast<short>(record->hFolder);
  ProfileHandle cache;
  const short r = FolderRead(cache.cache(), folder);
  cache.Close();
  if (r != kStoreOk) {
    ErrorBox(Text(kTextCardUnread) + String(" (") + GuiStr(folder->hFolder) + String(")"), 5009);
    return 1;
  }
  if (CardIsOpen(record) || g_passwordGiven) return 0;
  return FolderAllowAccess(folder->hFolder, &Frame());
}

// Closes and reopens the card, so its lines are removed and read anew. A closed card is left
// alone, because the first toggle would open it. The flag is set just for the second toggle, so
// later openings ask for the password again.
void CardAccountsReload(_CARDITEM* record) {
  if (!record || !CardIsOpen(record)) return;
  CardOpenToggle(record);
  g_passwordGiven = true;
  CardOpenToggle(record);
  g_passwordGiven = false;
}

// Opens a closed card and closes an open one, so callers that want one direction test CardIsOpen
// first. Closing drops the account lines, which is why the next opening reads them from the store
// again.
void CardOpenToggle(_CARDITEM* record) {
  if (!record) return;
  const auto number = static_cast<short>(record->hFolder);
  if (CardIsOpen(record)) {
    CardAccountLinesRemove(number);
    ClosedStatus();
    SetEmphasis(CardsCnr(), &record->core, CRA_INUSE, false);
    CardShown(record, kIconCardClosed);
    EnableMenuItem(kMenuAccounts, false);
    EnableTool(kTbCreateRecord, false);
    return;
  }
  _FOLDER folder;
  // Nothing has been changed up to here, so a refused password or an unreadable card leaves the
  // card closed.
  if (CardAllowAccess(record, &folder) != 0) return;
  short filterCard = number;
  // The filter is set before AccountsStatusShow counts, as that count covers only the lines the
  // filter lets through.
  WinSendMsg(AccountsCnr(), CM_FILTER, reinterpret_cast<MPARAM>(AccountsFilter), reinterpret_cast<MPARAM>(&filterCard));
  // The card's lines are loaded once per opening: a card whose accounts are all closed has
  // hidden lines only, and must not get a second set.
  bool loaded = false;
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r && !loaded; r = NextRecord(AccountsCnr(), r))
    loaded = reinterpret_cast<_ACCOUNTITEM*>(r)->hFolder == number;
  if (AccountsStatusShow(0) == 0 && !loaded) {
    AccountsFill(record, 0);
    OrphanAccountsRegister(record);
  }
  EnableMenuItem(kMenuAccounts, true);
  EnableTool(kTbCreateRecord, true);
  EnableTool(kTbBudgets, true);
  // Marked open after the lines are loaded. From here on CardIsOpen is true and the card's
  // commands no longer ask for the password.
  SetEmphasis(CardsCnr(), &record->core, CRA_INUSE, true);
  CardShown(record, kIconCardOpen);
}

void FrameM_CardAccessClick() {
  _CARDITEM* card = SelectedCard();
  if (card && !CardIsOpen(card)) CardOpenToggle(card);
}

void FrameM_CardCloseClick() {
  _CARDITEM* card = SelectedCard();
  if (card && CardIsOpen(card)) CardOpenToggle(card);
}

// The card is written to the store before its line is inserted, so a failed write leaves no line
// without a record behind it.
void FrameM_CardNewClick() {
  _FOLDER folder;
  if (RunCardDialog(&folder, false) != 1) return;
  // The number 0 asks for a new card; the number the store gave it is read from the same struct
  // after FolderWrite.
  folder.hFolder = 0;
  folder.sMemorizeAlways = 0;
  ProfileHandle cache;
  const short r = FolderWrite(cache.cache(), &folder);
  cache.Close();
  if (r != kStoreOk) {
    ErrorBox(Text(kTextNotWritten), 5009);
    return;
  }
  CardInsert(folder.szFolder, folder.hFolder, kIconCardClosed);
  InvalidateAll(CardsCnr());
  // Needed when this is the first card, as CardLineRemove disables these when the last one goes.
  EnableTool(kTbReports, true);
  EnableTool(kTbNetWorth, true);
  EnableMenuItem(kMenuCardDestroy, true);
  CardObjectNew(folder);
}

// CardAllowAccess reads the stored card into folder first, so fields the dialog does not show are
// written back as they were.
void FrameM_CardSetupClick() {
  _CARDITEM* card = SelectedCard();
  if (!card) return;
  _FOLDER folder;
  if (CardAllowAccess(card, &folder) != 0) return;
  if (folder.hFolder == 0) {
    ErrorBox(Text(kTextNotWritten), 5009);
    return;
  }
  if (RunCardDialog(&folder, true) != 1) return;
  ProfileHandle cache;
  const short r = FolderWrite(cache.cache(), &folder);
  cache.Close();
  if (r != kStoreOk) {
    ErrorBox(Text(kTextCardUnread), 5009);
    return;
  }
  CardObjectSetup(folder);
  // The record's text pointers already lead to this buffer, so copying the new name and redrawing
  // the record is enough.
  CopyText(card->text, sizeof card->text, GuiStrTrim(folder.szFolder));
  InvalidateRecord(CardsCnr(), &card->core);
}

void FrameM_CardDestroyClick() {
  // From the popup menu the command is meant for the card marked as its source; otherwise it goes
  // to the selected one.
  _CARDITEM* card = Desk().bContextSource ? Card(FirstWithEmphasis(CardsCnr(), CRA_SOURCE)) : SelectedCard();
  if (!card) return;
  _FOLDER folder;
  if (CardAllowAccess(card, &folder) != 0) return;
  ProfileHandle cache;
  short started = 0;
  String keys;
  _ACCOUNT account;
  bool bookOpen = false;
  // Looks for an open book by the window title of each account and stops at the first one found.
  // This asks the store and not the container, so it also works for a card that is not open and
  // has no lines.
  while (!bookOpen && AccountsList(cache.cache(), folder.hFolder, &account, &started, &keys, 1) == 0)
    bookOpen = GetHWND(BookTitle(folder.szFolder, account.szAccount)) != 0;
  cache.Close();
  if (bookOpen) {
    ErrorBox(Text(kTextBookOpen), 1051, MB_INFORMATION);
    return;
  }
  const ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), Text(kTextDestroyQuestion).c_str(),
                                     "Quondar", 0, MB_YESNO | MB_WARNING | MB_MOVEABLE);
  if (answer != MBID_YES) return;
  CardAccountLinesRemove(folder.hFolder);
  const short r = FolderDelete(cache.cache(), folder.hFolder);
  cache.Close();
  if (r != kStoreOk) {
    ErrorBox(Text(kTextDeleteFailed));
    return;
  }
  CardObjectDestroy(folder.hFolder);
  Desk().hFolderSelected = 0;
  // Comes last, because the container frees the record and card must not be used afterwards.
  CardLineRemove(card);
}

void CardAccountLinesRemove(short card) {
  // The lines are gathered first and removed in one message, since freeing a record during the
  // walk would leave NextRecord without its starting point.
  std::vector<PRECORDCORE> lines;
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r))
    if (reinterpret_cast<_ACCOUNTITEM*>(r)->hFolder == card) lines.push_back(r);
  // The test is needed: a count of 0 tells CM_REMOVERECORD to remove all records, which would take
  // the lines of the other cards too.
  if (!lines.empty())
    WinSendMsg(AccountsCnr(), CM_REMOVERECORD, reinterpret_cast<MPARAM>(lines.data()),
               MPFROM2SHORT(lines.size(), CMA_FREE | CMA_INVALIDATE));
}

// Frees the record, so the caller's pointer is invalid afterwards. The number is compared before
// that, so the desk does not keep a removed card as its selection. When the last card goes, the
// commands that need a card are disabled.
void CardLineRemove(_CARDITEM* card) {
  if (Desk().hFolderSelected == static_cast<short>(card->hFolder)) Desk().hFolderSelected = 0;
  PRECORDCORE gone = &card->core;
  WinSendMsg(CardsCnr(), CM_REMOVERECORD, reinterpret_cast<MPARAM>(&gone), MPFROM2SHORT(1, CMA_FREE | CMA_INVALIDATE));
  if (!FirstRecord(CardsCnr())) {
    EnableMenuItem(kMenuCardDestroy, false);
    EnableTool(kTbReports, false);
    EnableTool(kTbNetWorth, false);
    ClosedStatus();
  }
}

// After a restore the card list is the backup set's: a card made since has no record, and a
// line left for it would open nothing. A card the list holds stays, as at the desk's start,
// also when the set held nothing of its directory (a card without accounts).
void CardsDropGone() {
  // Collected first and removed after the walk, as CardLineRemove frees the records the walk would
  // go on from.
  std::vector<_CARDITEM*> gone;
  ProfileHandle cache;
  for (PRECORDCORE r = FirstRecord(CardsCnr()); r; r = NextRecord(CardsCnr(), r)) {
    _FOLDER folder;
    folder.hFolder = static_cast<short>(Card(r)->hFolder);
    if (FolderRead(cache.cache(), &folder) != kStoreOk) gone.push_back(Card(r));
  }
  cache.Close();
  for (_CARDITEM* card : gone) {
    // The account lines go first, because the card's number is read from the record that the next
    // call frees.
    CardAccountLinesRemove(static_cast<short>(card->hFolder));
    CardLineRemove(card);
  }
  if (gone.empty()) return;
  // The selected card may have gone with them: the first that stays takes its place.
  if (!SelectedCard())
    if (PRECORDCORE first = FirstRecord(CardsCnr())) SetEmphasis(CardsCnr(), first, CRA_SELECTED, true);
  // Compared with the desk's number so that CardsSelect is not run again if the selection notice
  // has already set it.
  if (_CARDITEM* now = SelectedCard(); now && static_cast<short>(now->hFolder) != Desk().hFolderSelected)
    CardsSelect(now, true);
}

// Sets the menu by three facts: whether a card is selected, whether it is open and whether one of
// its books is open. Setup and destroy are barred while a book is open; settings need a selected
// account as well.
void CardsMenuInit() {
  _CARDITEM* card = SelectedCard();
  const bool open = CardIsOpen(card);
  const bool book = card && BookOpenOfCard(static_cast<short>(card->hFolder));
  EnableMenuItem(kMenuCardAccess, card && !open);
  EnableMenuItem(kMenuCardClose, card && open);
  EnableMenuItem(kMenuCardDestroy, card && !book);
  EnableMenuItem(kMenuCardSetup, card && !book);
  EnableMenuItem(kMenuImportQif, card && open);
  EnableMenuItem(kMenuSettings, card && open && FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
  EnableMenuItem(kMenuNetWorth, card != nullptr);
  EnableMenuItem(kMenuReports, card != nullptr);
}

// record is the card under the pointer, or null for the empty area of the container. A card is
// selected first, so the menu's commands act on it.
void CardsContextMenu(_CARDITEM* record) {
  bool open = false, book = false;
  if (record) {
    SetEmphasis(CardsCnr(), &record->core, CRA_SELECTED, true);
    open = CardIsOpen(record);
    book = BookOpenOfCard(static_cast<short>(record->hFolder));
  }
  HMODULE module = 0;
  if (DosLoadModule(FileSystemPath("du_vodu.dll").string(), &module) != 0) return;
  const HWND menu = WinLoadMenu(FrameHandle(), module, 3000);
  // The menu window exists by now, so the module can go before the menu is shown and the exits
  // below need not release it.
  DosFreeModule(module);
  if (!menu) return;
  auto enable = [&](USHORT id, bool on) {
    // The first value of the pair is the mask: only the disabled bit is changed and other
    // attributes of the item stay.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
  };
  // The default item is 3002 for an open card, 3001 for a closed one and 3003 without a card. A
  // null record passes through both blocks below, as open is false then, and the second one sets
  // the final default.
  USHORT def = 3002;
  if (open) enable(3001, false);
  if (!open || !record) {
    def = 3001;
    enable(3002, false);
    enable(3008, false);
  }
  if (!record) {
    def = 3003;
    for (USHORT id : {3001, 3002, 3004, 3005}) enable(id, false);
  }
  if (book) {
    enable(3004, false);
    enable(3005, false);
  }
  WinSendMsg(menu, MM_SETDEFAULTITEMID, def, 0);
  static constexpr struct { USHORT id; std::int32_t text; const char* suffix; } kItems[] = {
      {3001, 671, "\tShift+A"}, {3002, 70, "\tShift+C"}, {3003, 672, "...\tShift+Insert"},
      {3004, 63, "...\tShift+Delete"}, {3005, 442, "..."}, {3006, 237, "...\tShift+V"}, {3008, 674, "..."},
      {3100, 456, "...\tAlt+Shift+U"}, {3101, 897, "...\tAlt+Shift+A"}, {3102, 675, "\tF3"}};
  // One string is passed through all TildeIt calls of this menu, as DLG_CardCreate does for its
  // labels.
  String used("");
  for (const auto& it : kItems) {
    const String t = TildeIt(it.text, &used) + String(it.suffix);
    WinSendMsg(menu, MM_SETITEMTEXT, it.id, reinterpret_cast<MPARAM>(t.c_str()));
  }
  POINTL at;
  WinQueryPointerPos(HWND_DESKTOP, &at);
  // The menu opens at the pointer with the default item placed under it and selected, and is kept
  // within the screen.
  WinPopupMenu(HWND_DESKTOP, FrameHandle(), menu, at.x, at.y, def,
               PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
}
