// Closing the account editor is its save: the question, the account record, its opening
// record and totals, the long description, and the notice to the desk (and the converter).
#include "accounts/Accounts.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

constexpr std::int32_t kTextNoDate = 200;  // "Please enter a date."

void ClosePosition() { WinSavePos(kPosName, MainFrame().Handle()); }

ULONG Ask(const String& text, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, style | MB_MOVEABLE);
}

String Field(_WINDOW& page, USHORT id) { return page.Control(id)->GetText(); }

// The date the opening record gets; false when the field holds no date that can be stored.
bool DateOfField(std::int16_t* year, std::int16_t* month, std::int16_t* day) {
  const bool read = DateParse(GuiStrTrim(Field(BasicPage(), kDate)), year, month, day) == 0;
  return read && *year >= 1 && *month >= 1 && *month <= 12 && *day >= 1 && *day <= GetMaxDay(*year, *month);
}

// The pages into the account; what no page shows (cheque counter, reconciliation, closed
// flag, balances) stays as stored.
void AccountFromPages(_ACCOUNT* a) {
  a->szAccount = Field(BasicPage(), kName);
  a->szNumber = Field(BasicPage(), kDescription);
  if (Accounts().EditAccount == 0) a->iFor = Scaled(0);
  a->iCreditLimit = DollarToScaled(Field(LimitPage(), kCreditLimit));
  a->sType = TypeButtonQuery();
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  const SHORT line = list->Selection();
  a->sCurrency = line >= 0 ? static_cast<short>(list->GetItemHandle(line)) : 0;
  a->szInterest1 = GuiStrTrim(Field(BasicPage(), kRate1));
  a->szInterest2 = GuiStrTrim(Field(BasicPage(), kRate2));
  a->iMinBalance = DollarToScaled(Field(BasicPage(), kMinBalance));
  a->bCheqNum = WinQueryButtonCheckstate(LimitPage().Handle(), kByAccount) ? 1 : 0;
}

void SendSaved(std::int32_t text, short account) {
  const HWND to = GetHWND(String("QD [") + AccountsText(text) + "]");
  if (to) WinSendMsg(to, UM_ACCOUNT_SAVED, MPFROM2SHORT(Accounts().EditFolder, account), 0);
}

// The end of every path that closes the window.
std::int16_t Closing(bool savePosition) {
  if (savePosition) ClosePosition();
  AccountsUnloadAll();
  return 1;
}

}  // namespace

std::int16_t AccountSave() {
  AccountsState& s = Accounts();
  // 1. Without a name there is nothing to keep.
  const String name = GuiStrTrim(Field(BasicPage(), kName));
  if (name.IsEmpty()) return Closing(true);
  // 2. The question.
  const String question = GuiStrTrim(Field(BasicPage(), kCardName)) + " : " + name + ".\n" + AccountsText(882);
  const ULONG answer = Ask(question, MB_YESNOCANCEL | MB_QUERY);
  if (answer == MBID_NO) return Closing(true);
  if (answer == MBID_CANCEL) return 0;
  // A date that cannot be stored would cost a new account, or an edited one its notice to
  // the desk, after the question was answered: it is asked for instead. An account that has
  // no opening record (one the converter made) keeps without one when no date is given.
  std::int16_t year = 0, month = 0, day = 0;
  bool opening = s.ImportFlag == 0;
  if (opening && !DateOfField(&year, &month, &day)) {
    if (s.EditAccount > 0 && s.OpeningRecord <= 0) {
      opening = false;
    } else {
      Ask(AccountsText(kTextNoDate), MB_OK | MB_ERROR);
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(BasicPage().Handle(), kDate));
      return 0;
    }
  }
  // An amount the national settings do not read is asked for again, never stored as another.
  for (auto [page, id] : {std::pair{&BasicPage(), kStartBalance}, {&BasicPage(), kMinBalance}, {&LimitPage(), kCreditLimit}})
    if (!AmountFieldAccepted(&MainFrame(), page->Control(id))) return 0;
  // 3. The account record.
  // Closed where the steps below say (before the window goes, before the notices), and on
  // every other way out by their owners.
  ProfileHandle cache;
  _ACCOUNT account;
  account.hAccount = s.EditAccount;
  if (s.EditAccount > 0 && AccountRead(cache.cache(), s.EditFolder, &account) != 0) {
    account = _ACCOUNT{};
    account.hAccount = s.EditAccount;
  }
  AccountFromPages(&account);
  const Scaled starting = DollarToScaled(Field(BasicPage(), kStartBalance));
  if (AccountWrite(cache.cache(), s.EditFolder, &account) != 0) {
    Ask(AccountsText(90), MB_OK | MB_ERROR);
    ClosePosition();
    cache.Close();
    return Closing(false);
  }
  const short number = account.hAccount;
  // 4. The opening record and the account's totals.
  if (opening) {
    AccountSet set(cache.cache(), s.EditFolder, number);
    if (!set.IsOpen()) {
      cache.Close();
      set.Close();
      return Closing(false);
    }
    _REC rec;
    rec.hAccount = number;
    rec.lhRec = s.OpeningRecord;
    _REC from;  // the totals run from the earlier of the old and the new date
    if (s.OpeningRecord > 0) {
      if (RecordRead(set.file(), set.info(), s.EditFolder, &rec) != 0) {
        cache.Close();
        set.Close();
        return Closing(false);
      }
      from = rec;
    }
    rec.lhParent = 0;
    RecSetText(rec.szAmount, GuiStr(starting));
    rec.sYear = year;
    rec.sMonth = month;
    rec.sDay = day;
    if (s.EditAccount == 0) {
      rec.lhRec = 0;
      rec.lCheq = 0;
      rec.hCode = 0;
      RecSetText(rec.szPayee, AccountsText(652));
      rec.hCat = rec.hClass = 0;
      RecSetText(rec.szMemo, "");
      rec.hLinkAcct = 0;
      rec.lhLink = 0;
      rec.bSplit = 0;
      rec.bCleared = 1;
      rec.bTax = rec.bDeleted = rec.bVoid = 0;
      rec.hPost = 0;
      rec.sFlag = 0;
    }
    const short written = RecordWrite(set.file(), set.info(), cache.value(), s.EditFolder, &rec, 0);
    const bool earlier = s.OpeningRecord > 0 &&
                         (from.sYear < rec.sYear || (from.sYear == rec.sYear && (from.sMonth < rec.sMonth ||
                                                    (from.sMonth == rec.sMonth && from.sDay < rec.sDay))));
    _REC sumFrom = rec;
    if (earlier) {
      sumFrom.sYear = from.sYear;
      sumFrom.sMonth = from.sMonth;
      sumFrom.sDay = from.sDay;
    }
    AccountSum(set.file(), set.info(), cache.value(), s.EditFolder, &sumFrom);
    set.Close();
    if (written != 0) {
      if (s.EditAccount == 0) AccountDelete(cache.cache(), s.EditFolder, number);
      cache.Close();
      return Closing(true);
    }
  }
  // 5. The long description.
  const String app = GuiStr(s.EditFolder) + "." + GuiStr(number) + kDescriptionSuffix;
  const String text = DescriptionDialog().Handle() ? DescriptionDialog().Control(kLongDescription)->GetText() : String();
  if (text.IsNull() || text.IsEmpty()) {
    PrfDeleteKey(cache.get(), app, kDescriptionKey);
  } else {
    const String list[1] = {text};
    PrfPutString(cache.get(), app, kDescriptionKey, list, 1);
  }
  // 6, 7. The profile, then the notices.
  cache.Close();
  SendSaved(kDeskTitleText, number);
  if (s.ImportFlag != 0) SendSaved(803, number);
  // 8.
  return Closing(true);
}
