// The accounts container: one line per account of every card opened since the start, the
// selected card's open accounts shown, their balances in the domestic currency, the card's
// net worth, sorting, the two status bars and the switch between icon and details view.
#include <cstring>

#include "common/Amounts.h"
#include "common/Counts.h"
#include "common/Dates.h"
#include "common/National.h"
#include "dialogs/Dialogs.h"
#include "hub/Desk.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"

namespace {

constexpr std::int32_t kTextBalance = 297, kTextAccessed = 610, kTextReconciled = 611, kTextAccountsWord = 612,
                       kTextAccountWord = 9160,
                       kTextNetWorth = 613, kTextLoading = 615, kTextNever = 616, kTextOf = 913;

// Indexed by sType, so the order matters: sType 3 gives 1006 and sType 4 gives 1005. AccountsFill
// checks for 0 to 5 before it indexes; a further type needs an entry here and a wider check there.
constexpr ULONG kTypeIcons[] = {1002, 1003, 1004, 1006, 1005, 1007};

// The offset tells the container where in a record the column's value lies. For CFA_STRING that
// place holds a pointer to the text and not the characters, which is why the table names the psz
// fields and AccountsFill points them at the record's own buffers.
struct Column { const char* title; ULONG data; ULONG offset; };
// The row order is the column order and also the index into Desk().accountFields. The count of 13
// is repeated in AccountsColumnsCreate for the allocation, the insertion and the query loop, so
// adding or removing a row means changing it there too.
const Column kColumns[13] = {
    {nullptr, CFA_BITMAPORICON | CFA_CENTER | CFA_SEPARATOR | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, hptrType)},
    {nullptr, CFA_ULONG | CFA_INVISIBLE, offsetof(_ACCOUNTITEM, sType)},
    {"Name", CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, pszName)},
    {"Number/Description", CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, pszNumber)},
    {"Balance", CFA_STRING | CFA_RIGHT | CFA_SEPARATOR | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, pszBalance)},
    // The dates are shown in the national date order and separator, as everywhere else.
    {"Last Accessed", CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, offsetof(_ACCOUNTITEM, pszAccessed)},
    {"Last reconciled", CFA_STRING | CFA_RIGHT | CFA_SEPARATOR | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, pszReconciled)},
    {nullptr, CFA_ULONG | CFA_INVISIBLE, offsetof(_ACCOUNTITEM, lUnused8)},
    {nullptr, CFA_ULONG | CFA_INVISIBLE, offsetof(_ACCOUNTITEM, lStartMark)},
    {nullptr, CFA_ULONG | CFA_INVISIBLE, offsetof(_ACCOUNTITEM, lUnused10)},
    {"hAccount", CFA_ULONG | CFA_INVISIBLE | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, hAccount)},
    {"hFolder", CFA_ULONG | CFA_INVISIBLE, offsetof(_ACCOUNTITEM, hFolder)},
    {"bClosed", CFA_ULONG | CFA_INVISIBLE | CFA_FIREADONLY, offsetof(_ACCOUNTITEM, bClosed)},
};

// The cast holds because a record is allocated as a RECORDCORE followed by the remaining bytes of
// _ACCOUNTITEM, so core has to stay the first member.
_ACCOUNTITEM* Line(PRECORDCORE r) { return reinterpret_cast<_ACCOUNTITEM*>(r); }

// A date with year, month and day all zero stands for no date and gives an empty text; DateOrNever
// uses the same test to show a word instead.
String DateText(const CDATE& d) {
  if (d.year == 0 && d.month == 0 && d.day == 0) return String("");
  return DateFormat(static_cast<short>(d.year), static_cast<short>(d.month), static_cast<short>(d.day));
}

// Sets the date and its text together, so that the value the status bar reads and the text the
// column shows agree. Negative parts become 0, since a negative short would turn into a large
// number in the unsigned fields.
void SetDate(_ACCOUNTITEM* line, bool accessed, short year, short month, short day) {
  CDATE d;
  d.year = static_cast<USHORT>(year > 0 ? year : 0);
  d.month = static_cast<UCHAR>(month > 0 ? month : 0);
  d.day = static_cast<UCHAR>(day > 0 ? day : 0);
  if (accessed) {
    line->dAccessed = d;
    CopyText(line->accessed, sizeof line->accessed, DateText(d));
  } else {
    line->dReconciled = d;
    CopyText(line->reconciled, sizeof line->reconciled, DateText(d));
  }
}

// The ending balance in the domestic currency: a foreign account by its stored rate, an
// account without a rate as it stands.
Scaled Domestic(const _ACCOUNT& account, ProfileCache* settingsIni) {
  // A currency number of zero or less is the domestic currency, so this returns before the
  // settings profile is touched.
  if (account.sCurrency <= 0) return account.iEnd;
  // The settings profile is opened at the first foreign account and its handle is left in the
  // caller's cache, where the next foreign account finds it. The caller has to close it.
  if (*settingsIni == 0) *settingsIni = static_cast<ProfileCache>(PrfOpen(String(kSettingsProfile)));
  return DomesticRate(static_cast<HINI>(*settingsIni), account.sCurrency)(account.iEnd);
}

// The records keep pointing at the same buffers when a balance or date is rewritten, so the
// container has to be told that texts changed. A record count of 0 addresses all records; the
// second message makes the details columns be laid out again.
void RefreshColumns() {
  WinSendMsg(AccountsCnr(), CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
  WinSendMsg(AccountsCnr(), CM_INVALIDATEDETAILFIELDINFO, 0, 0);
}

bool ButtonDisabled(USHORT id) { return !ToolEnabled(id); }

}  // namespace

void AccountsColumnsCreate() {
  const HWND cnr = AccountsCnr();
  // The container returns a linked list of 13 nodes, which the loop below walks in step with
  // kColumns.
  auto* first = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 13, 0));
  if (!first) return;
  FIELDINFO* f = first;
  FIELDINFO* balance = nullptr;
  for (const Column& c : kColumns) {
    f->flData = c.data;
    f->flTitle = CFA_CENTER | CFA_FITITLEREADONLY;
    f->pTitleData = c.title;
    f->offStruct = c.offset;
    // The balance column is recognised by its offset and not by its position, so the split stays
    // behind it when rows of the table are moved.
    if (c.offset == offsetof(_ACCOUNTITEM, pszBalance)) balance = f;
    f = f->pNextFieldInfo;
  }
  FIELDINFOINSERT ins;
  ins.pFieldInfoOrder = reinterpret_cast<FIELDINFO*>(static_cast<std::uintptr_t>(CMA_FIRST));
  ins.cFieldInfoInsert = 13;
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(first), reinterpret_cast<MPARAM>(&ins));
  CNRINFO info;
  // The last column left of the split bar: type icon, name, number and balance stay in the left
  // part, and the two date columns go to the right part.
  info.pFieldInfoLast = balance;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_PFIELDINFOLAST);
  // The columns in column order, taken once.
  FIELDINFO* q = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
  // The columns are asked back from the container in order, so accountFields[i] belongs to
  // kColumns[i]. The walk stops early if the container returns no further column.
  for (int i = 0; i < 13 && q; ++i) {
    Desk().accountFields[i] = q;
    q = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(q), CMA_NEXT));
  }
}

// The stored rate is the digits after the decimal point of a fraction: "0525" is read as .0525 and
// times 100 gives 5.25. A blank, unreadable or zero rate gives a null String, which
// AccountRecordText tests to leave the rate out.
String RateText(const String& stored) {
  const std::string digits = GuiStrTrim(stored).str();
  std::optional<Scaled> v = Scaled::Parse("." + digits);
  if (digits.empty() || !v || v->IsZero()) return String();
  std::string text = (*v * Scaled(100)).ToString();
  const String sep = CommonNational().decimal;
  // ToString writes a point, so it is exchanged for the national decimal sign when that differs.
  if (sep != String(".")) {
    std::string out;
    for (char c : text) out += c == '.' ? sep.str() : std::string(1, c);
    text = out;
  }
  return String(text);
}

// Builds the icon text in up to three lines: name, number, rates. With rates of 5.25 and 6 the
// last line reads as 5.25%, a slash, 6% and the minimum balance in brackets. A missing number or
// rate adds no line of its own.
String AccountRecordText(const _ACCOUNT& account) {
  String text = GuiStrTrim(account.szAccount);
  const String number = GuiStrTrim(account.szNumber);
  if (!number.IsEmpty()) text += String("\n") + number;
  const String rate1 = RateText(account.szInterest1), rate2 = RateText(account.szInterest2);
  if (!rate1.IsNull()) text += String("\n") + rate1 + String("%");
  if (!rate2.IsNull())
    text += String("/") + rate2 + String("% (") + ScaledToDollar(account.iMinBalance, kAmountMagnitude) + String(")");
  return text;
}

// Reads the listed account again by its number and, on success, replaces the caller's copy with
// the fresh one. The balance is then converted to the domestic currency and added to the running
// netWorth, which the caller has to start at zero.
void AccountBalanceGet(short card, _ACCOUNT* account, Scaled* balance, Scaled* netWorth, String* balanceText,
                       ProfileCache* accountsIni, ProfileCache* settingsIni) {
  const Scaled listed = account->iEnd;
  _ACCOUNT reread;
  reread.hAccount = account->hAccount;
  // If the account cannot be read, the caller's copy stays as listed, the text shows n/a, and the
  // listed ending balance is the figure used for the net worth below.
  if (AccountRead(accountsIni, card, &reread) != kStoreOk) {
    *balance = listed;
    *balanceText = String("n/a");
  } else {
    *account = reread;
    *balance = Domestic(reread, settingsIni);
    *balanceText = ScaledToDollar(*balance, kAmountSigned);
  }
  // What is owned adds and what is owed subtracts: a bank account of 500 and a credit card of 120
  // give a net worth of 380. A type outside these cases leaves the sum alone.
  switch (account->sType) {
    case kAccountBank: case kAccountCash: case kAccountAsset: case kAccountInvestment: *netWorth += *balance; break;
    case kAccountCreditCard: case kAccountLiability: *netWorth -= *balance; break;
    default: break;
  }
}

// Rereads one account and rewrites its line's balance and access date. The caller may pass the
// line or null to have it looked up; without a line nothing is read and the result is 0. Only
// hAccount must be set in account beforehand, the rest is filled by the read.
Scaled AccountBalanceRenew(short card, _ACCOUNT* account, _ACCOUNTITEM* record, ProfileCache* settingsIni) {
  if (!record) record = AccountLineFind(card, account->hAccount);
  if (!record) return Scaled(0);
  ProfileHandle own;
  AccountRead(own.cache(), card, account);
  own.Close();
  const Scaled balance = Domestic(*account, settingsIni);
  CopyText(record->balance, sizeof record->balance, ScaledToDollar(balance, kAmountSigned));
  SetDate(record, true, account->sAccessYear, account->sAccessMonth, account->sAccessDay);
  RefreshColumns();
  return balance;
}

// Loads a card's accounts into the container, or with objectsOnly set just creates the desktop
// objects and works out the net worth. It appends without looking for lines already there, so a
// caller that wants no duplicates has to check first, as CardOpenToggle does.
void AccountsFill(_CARDITEM* card, short objectsOnly) {
  if (!card) card = SelectedCard();
  if (!card) return;
  const auto number = static_cast<short>(card->hFolder);
  // A card profile that cannot be read is named, not listed as a card without accounts.
  if (ProfileDamagedTold(CardProfileName(number))) return;
  const String cardName = String(card->core.pszIcon ? card->core.pszIcon : "");
  SetField(kFieldProduct, Text(kTextLoading) + String("..."));
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  // Asked once before the loop: account objects are made only if the card's folder object exists
  // on the desktop.
  const bool folderObject = WinQueryObject(String("<QDFOLI322") + GuiStr(number) + String(">")) != 0;

  // The listing, the account reads and the settings each have their own profile handle, kept open
  // across the loop and closed together after it.
  ProfileHandle listIni, accountsIni, settingsIni;
  Scaled netWorth(0);
  short started = 0;
  String keys;
  _ACCOUNT account;
  int count = 0;
  const HWND cnr = AccountsCnr();
  // AccountsList gives one account per call and returns 0 while there is one. started and keys
  // carry its position between calls, so they must live outside the loop and not be reset in it.
  while (AccountsList(listIni.cache(), number, &account, &started, &keys, 1) == 0) {
    Scaled balance;
    String balanceText;
    AccountBalanceGet(number, &account, &balance, &netWorth, &balanceText, accountsIni.cache(), settingsIni.cache());
    ++count;
    const String text = AccountRecordText(account);
    if (folderObject) AccountObjectCreate(number, account, text, 0);
    if (objectsOnly) continue;
    // The container adds the RECORDCORE itself, so the request names only the extra bytes. If no
    // record can be had, the loop ends and the accounts listed so far stay.
    auto* line = reinterpret_cast<_ACCOUNTITEM*>(
        WinSendMsg(cnr, CM_ALLOCRECORD, sizeof(_ACCOUNTITEM) - sizeof(RECORDCORE), 1));
    if (!line) break;
    const ULONG icon = account.sType >= 0 && account.sType <= 5 ? kTypeIcons[account.sType] : 0;
    line->hptrType = icon ? DeskIcon(icon) : 0;
    line->core.hptrIcon = line->core.hptrMiniIcon = line->hptrType;
    line->sType = account.sType;
    CopyText(line->text, sizeof line->text, text);
    CopyText(line->name, sizeof line->name, GuiStrTrim(account.szAccount));
    CopyText(line->number, sizeof line->number, GuiStrTrim(account.szNumber));
    CopyText(line->balance, sizeof line->balance, balanceText);
    // These pointers lead into the record itself, so the texts live as long as the record does,
    // and a later CopyText into a buffer changes what is shown without touching the pointers.
    line->core.pszIcon = line->core.pszName = line->core.pszText = line->text;
    line->pszName = line->name;
    line->pszNumber = line->number;
    line->pszBalance = line->balance;
    line->pszAccessed = line->accessed;
    line->pszReconciled = line->reconciled;
    SetDate(line, true, account.sAccessYear, account.sAccessMonth, account.sAccessDay);
    SetDate(line, false, account.sReconYear, account.sReconMonth, account.sReconDay);
    line->hAccount = account.hAccount;
    line->hFolder = number;
    line->bClosed = account.bClosed;
    // Gives the line a number of its own by which AccountLineById can find it again, without
    // keeping a pointer to a record that may since have been removed.
    line->lLineId = Desk().nextLineId++;
    RECORDINSERT ri;
    ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
    // No repaint for the single line; InvalidateAll after the loop draws the whole set at once.
    ri.fInvalidateRecord = FALSE;
    WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(line), reinterpret_cast<MPARAM>(&ri));
    // An account whose book window is already open gets its emphasis back, as the new record
    // starts without one.
    if (GetHWND(BookTitle(cardName, account.szAccount))) AccountsSetEmphasis(line, 1, number);
    SetField(kFieldCount, Text(kTextLoading) + String("...") + GuiStr(count));
    // Cleared so that no field of this account is carried over into the next one read.
    account = _ACCOUNT{};
  }
  listIni.Close();
  accountsIni.Close();
  settingsIni.Close();

  const String worth = ScaledToDollar(netWorth, kAmountSigned);
  SetField(kFieldNetWorth, Text(kTextNetWorth) + String(": ") + worth);
  // Kept in the card's record, because AccountsStatusShow takes the net worth from there and does
  // not add it up again.
  CopyText(card->netWorth, sizeof card->netWorth, worth);
  card->pszNetWorth = card->netWorth;
  if (!objectsOnly) {
    InvalidateAll(cnr);
    // AccountsSortBy overwrites the stored column, so it is saved first and put back afterwards.
    // The lines are sorted by name and then, if another column was chosen, by that one.
    const ULONG column = Desk().accountSortColumn;
    AccountsSortBy(3);
    if (column != 0 && column != 3) AccountsSortBy(column);
    Desk().accountSortColumn = column;
  }
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  SetField(kFieldProduct, String("Quondar"));
  SetField(kFieldCount, CountText(count, kTextAccountWord, kTextAccountsWord));
  // A local variable is enough for the filter's argument, because WinSendMsg returns only after
  // the container has run the filter over the records.
  short filterCard = number;
  WinSendMsg(cnr, CM_FILTER, reinterpret_cast<MPARAM>(AccountsFilter), reinterpret_cast<MPARAM>(&filterCard));
  AccountsStatusShow(0);
}

// Counts the lines the filter lets through and shows count and net worth for the selected card;
// the count is also the result, which CardOpenToggle uses. With renew set, the visible lines are
// reread from the store on the way.
LONG AccountsStatusShow(short renew) {
  _CARDITEM* card = SelectedCard();
  const short number = card ? static_cast<short>(card->hFolder) : 0;
  const String worth = card && card->pszNetWorth ? String(card->pszNetWorth) : String();
  SetField(kFieldNetWorth, Text(kTextNetWorth) + (worth.IsEmpty() ? String(": n/a") : String(": ") + worth));
  LONG visible = 0, closed = 0;
  ProfileHandle settingsIni;
  bool anySelected = false;
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r)) {
    _ACCOUNTITEM* line = Line(r);
    // A hidden line of the selected card is a closed account, as AccountsFilter hides that card's
    // lines for no other reason. Hidden lines of other cards are not counted.
    if (HasEmphasis(r, CRA_FILTERED)) {
      if (number > 0 && line->hFolder == number) ++closed;
      continue;
    }
    ++visible;
    if (HasEmphasis(r, CRA_SELECTED)) anySelected = true;
    if (renew) {
      _ACCOUNT account;
      account.hAccount = static_cast<short>(line->hAccount);
      AccountBalanceRenew(static_cast<short>(line->hFolder), &account, line, settingsIni.cache());
    }
  }
  settingsIni.Close();
  if (renew) RefreshColumns();
  // Lines that are visible but none of them selected match neither branch, so the button and menu
  // item stay as they are. Both branches look at the button's state first and act only on a
  // change.
  if (visible > 0 && anySelected) {
    if (ButtonDisabled(kTbCreateRecord)) {
      EnableTool(kTbCreateRecord, true);
      EnableMenuItem(kMenuStatusClose, true);
    }
  } else if (visible == 0 && !ButtonDisabled(kTbCreateRecord)) {
    EnableTool(kTbCreateRecord, false);
    EnableMenuItem(kMenuStatusClose, false);
  }
  // With 3 lines visible and 2 closed accounts the field reads 3 of 5; without closed accounts
  // just the one number is shown.
  if (closed > 0)
    SetField(kFieldCount, GuiStr(visible) + String(" ") + Text(kTextOf) + String(" ") +
                              CountText(visible + closed, kTextAccountWord, kTextAccountsWord));
  else
    SetField(kFieldCount, CountText(visible, kTextAccountWord, kTextAccountsWord));
  return visible;
}

// Called by the container for its records; TRUE keeps a line visible. card points to a short with
// the card's number. CardsSelect passes 0 to empty the view, as no card has that number.
BOOL AccountsFilter(PRECORDCORE r, void* card) {
  const _ACCOUNTITEM* line = Line(r);
  return line->hFolder == *static_cast<short*>(card) && line->bClosed == 0 ? TRUE : FALSE;
}

// The column comes from Desk().accountSortColumn and not from an argument, so it must be set
// before CM_SORTRECORD is sent. Balances are compared as amounts read back from their text,
// because as text 1000 would come before 200. An unknown column sorts by name.
SHORT AccountsCompare(PRECORDCORE a, PRECORDCORE b, void* ascending) {
  const _ACCOUNTITEM* x = Line(a);
  const _ACCOUNTITEM* y = Line(b);
  int c = 0;
  switch (Desk().accountSortColumn) {
    case 2: c = String::Compare(GuiStr(x->sType), GuiStr(y->sType)); break;
    case 5: c = Scaled::Compare(DollarToScaled(String(x->balance)), DollarToScaled(String(y->balance))); break;
    case 4: c = String::Compare(String(x->number), String(y->number)); break;
    default: c = String::Compare(String(x->name), String(y->name)); break;
  }
  // Reduced to -1, 0 or 1 so that it fits a SHORT and can be negated. A null ascending pointer
  // means upwards.
  c = c < 0 ? -1 : c > 0 ? 1 : 0;
  const bool up = !ascending || *static_cast<short*>(ascending) != 0;
  return static_cast<SHORT>(up ? c : -c);
}

SHORT CardsCompare(PRECORDCORE a, PRECORDCORE b, void* ascending) {
  const int c = String::Compare(String(a->pszIcon ? a->pszIcon : ""), String(b->pszIcon ? b->pszIcon : ""));
  const int r = c < 0 ? -1 : c > 0 ? 1 : 0;
  const bool up = !ascending || *static_cast<short*>(ascending) != 0;
  return static_cast<SHORT>(up ? r : -r);
}

// Stores the column before it sends the message, since AccountsCompare reads it from the desk
// while the container sorts.
void AccountsSortBy(ULONG column) {
  Desk().accountSortColumn = column;
  short up = 1;
  WinSendMsg(AccountsCnr(), CM_SORTRECORD, reinterpret_cast<MPARAM>(AccountsCompare), reinterpret_cast<MPARAM>(&up));
}

namespace {
String DateOrNever(const CDATE& d) {
  return d.year == 0 && d.month == 0 && d.day == 0 ? Text(kTextNever) : DateText(d);
}
}  // namespace

void AccountReconciledShow(const _ACCOUNTITEM* record) {
  SetField(kFieldReconciled, Text(kTextReconciled) + String(": ") + DateOrNever(record->dReconciled));
}

// Handles a line gaining or losing its selection. The fields are filled for a line just selected,
// but the buttons go by what the container holds now, so losing one line of several leaves them
// enabled. With nothing selected the three fields go back to dashes.
void AccountsSelect(_ACCOUNTITEM* record, bool selected) {
  SetField(kFieldProduct, String("Quondar"));
  if (Desk().bContextSource == 1) AccountsSourceClear();
  if (record && selected) {
    SetField(kFieldBalance, Text(kTextBalance) + String(": ") + String(record->balance));
    SetField(kFieldAccessed, Text(kTextAccessed) + String(": ") + DateOrNever(record->dAccessed));
    AccountReconciledShow(record);
  }
  if (FirstWithEmphasis(AccountsCnr(), CRA_SELECTED)) {
    EnableTool(kTbCreateRecord, true);
    EnableMenuItem(kMenuStatusClose, true);
  } else {
    EnableTool(kTbCreateRecord, false);
    EnableMenuItem(kMenuStatusClose, false);
    SetField(kFieldBalance, Text(kTextBalance) + String(": ---"));
    SetField(kFieldAccessed, Text(kTextAccessed) + String(": ---"));
    SetField(kFieldReconciled, Text(kTextReconciled) + String(": ---"));
  }
}

// The value 1 says that the popup menu's source is in the accounts container. Another value is
// left alone, so a source marked among the cards keeps its state.
void AccountsSourceClear() {
  if (Desk().bContextSource != 1) return;
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r))
    if (HasEmphasis(r, CRA_SOURCE)) SetEmphasis(AccountsCnr(), r, CRA_SOURCE, false);
  Desk().bContextSource = 0;
}

// The container holds lines of several cards at once, so both numbers are needed to name an
// account. Lines hidden by the filter are searched too.
_ACCOUNTITEM* AccountLineFind(short card, short account) {
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r))
    if (Line(r)->hFolder == card && Line(r)->hAccount == account) return Line(r);
  return nullptr;
}

_ACCOUNTITEM* AccountLineById(LONG id) {
  if (id <= 0) return nullptr;
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r))
    if (Line(r)->lLineId == id) return Line(r);
  return nullptr;
}

// ---- Sorting commands -------------------------------------------------------------------------
namespace {
// Sorts by name first and then by the chosen column, saves the choice and leaves the check mark on
// the one matching menu item.
void SortCommand(ULONG column, USHORT item) {
  AccountsSortBy(3);
  if (column != 3) AccountsSortBy(column);
  AccountSortSave();
  for (USHORT id : {kMenuSortName, kMenuSortNumber, kMenuSortBalance, kMenuSortType}) CheckMenuItem(id, id == item);
}
}  // namespace

void FrameM_SortNameClick() { SortCommand(3, kMenuSortName); }
void FrameM_SortNumberClick() { SortCommand(4, kMenuSortNumber); }
void FrameM_SortBalanceClick() { SortCommand(5, kMenuSortBalance); }
void FrameM_SortTypeClick() { SortCommand(2, kMenuSortType); }

// The saved key is not the column number: name is 0, number 1, type 2 and balance 3, so a sort by
// balance, column 5, is saved as 3. Whoever reads the key has to map it back the same way.
void AccountSortSave() {
  short key = 0;
  switch (Desk().accountSortColumn) {
    case 4: key = 1; break;
    case 2: key = 2; break;
    case 5: key = 3; break;
    default: key = 0; break;
  }
  ProfileHandle hIni{String(kSettingsProfile)};
  PrfPutStruct(hIni.get(), "Desk", "AccountSort", &key, sizeof key, 1);
}

// ---- Details view --------------------------------------------------------------------------------
bool DetailsViewOn() {
  CNRINFO info;
  WinSendMsg(AccountsCnr(), CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
  return (info.flWindowAttr & CV_DETAIL) != 0;
}

LONG SplitBarPosition() {
  CNRINFO info;
  WinSendMsg(AccountsCnr(), CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
  return info.xVertSplitbar;
}

// Changes only the view bits and keeps the other window attributes, which is why the current
// settings are queried first. The old view bits must be cleared, or two views would be set
// together.
void DetailsViewSet(bool on, HINI hIni) {
  CNRINFO info;
  WinSendMsg(AccountsCnr(), CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
  ULONG fields = CMA_FLWINDOWATTR;
  info.flWindowAttr &= ~(CV_DETAIL | CV_ICON | CV_NAME | CV_TEXT);
  if (on) {
    std::int32_t pos = 0;
    // A position that cannot be read falls back to the present one. If the result is not inside
    // the window, the split goes to two thirds of the width: 600 gives 400.
    if (PrfGetStruct(hIni, "Desk", "DetailsViewPos", &pos, sizeof pos, 1) != 0) pos = info.xVertSplitbar;
    SWP s;
    WinQueryWindowPos(AccountsCnr(), &s);
    if (pos <= 0 || pos > s.cx) pos = (s.cx / 3) * 2;
    info.xVertSplitbar = pos;
    fields |= CMA_XVERTSPLITBAR;
    info.flWindowAttr |= CV_DETAIL | CV_MINI | CA_DETAILSVIEWTITLES;
  } else {
    info.flWindowAttr |= CV_ICON | CV_MINI;
  }
  // The container takes over only what the flags in fields name, so the split bar is left
  // untouched when switching to icons.
  WinSendMsg(AccountsCnr(), CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), fields);
  WinSendMsg(WinWindowFromID(WinWindowFromID(FrameHandle(), kToolBar), kTbDetails), BM_SETCHECK, on ? 1 : 0, 0);
}

// The present view is asked from the container, so there is no separate flag to keep in step. The
// new state is saved under DetailsView.
void DeskDetailsViewToggle() {
  ProfileHandle hIni{String(kSettingsProfile)};
  const bool on = !DetailsViewOn();
  DetailsViewSet(on, hIni.get());
  short value = on ? 1 : 0;
  PrfPutStruct(hIni.get(), "Desk", "DetailsView", &value, sizeof value, 1);
}

namespace {
short FontDialog(_WINDOW* owner, String* font, const String& current, std::int32_t help) {
  return FontSelect(owner, font, current, help);
}
}  // namespace

// The font command calls the dialog through this pointer, so another function with the same
// contract can take its place: 0 for a chosen font, anything else for none.
short (*DeskFontSelect)(_WINDOW* owner, String* font, const String& current, std::int32_t help) = FontDialog;

void FrameM_FontClick() {
  const String current = DeskFont();
  String font = current;
  if (DeskFontSelect(&Frame(), &font, current, static_cast<std::int32_t>(Desk().hwndHelp)) != 0) return;
  // A null or blank font name is dropped here, so it neither replaces the saved font nor reaches
  // the window.
  if (font.IsNull() || GuiStrTrim(font).IsEmpty()) return;
  HINI hIni = PrfOpen(String(kSettingsProfile));
  PrfPutString(hIni, "Desk", "szFont", &font, 1);
  PrfClose(hIni);
  GuiSetFont(&Frame(), font);
}

void DeskCurrenciesShow() { CurrenciesSet(&Frame(), static_cast<std::int32_t>(Desk().hwndHelp), DeskFont()); }

void DetailsViewHintShow() { SetField(kFieldProduct, String("Quondar 3.22")); }
