// The account header of a QIF register and the import's account lookup, which keeps the
// account cross-reference of "qdconvert.ini".
#include "convert/Convert.h"
#include "convert/Import.h"
#include "convert/QifForm.h"
#include "convert/RecordWriting.h"
#include "posting/settings/QifFormat.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/TransactionRecord.h"

namespace {

enum ImportAccountText : std::int32_t {
  kTextAccount = 191, kTextNew = 672, kTextCreated = 765, kTextAccountNotWritten = 772, kTextAccountFailed = 802,
  kTextCurrencyUnknown = 9313,
};
constexpr ULONG kHelpLookupFailed = 5007, kHelpHeaderFailed = 5008;

void AccountFailedBox(ULONG help) {
  QIFRecordRunEnd();  // no set held while the user reads the box
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextAccountFailed).c_str(), "Quondar", help,
                MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
}

void PutShort(HINI ini, const String& app, const char* key, short value) {
  PrfPutStruct(ini, app, key, &value, sizeof value, 1);
}

// The cross-reference of an account the lookup wrote, read back by the link search and kept
// by the window for the next import of the process.
void CrossReferenceWrite(const String& name, const _ACCOUNT& account, bool isNew) {
  const HINI ini = Convert().hIniConvert.get();
  PutShort(ini, name, "hFolder", Convert().hFolder);
  PutShort(ini, name, "hAccount", account.hAccount);
  const String written[1] = {GuiStrTrim(account.szAccount)};
  PrfPutString(ini, name, "szAccount", written, 1);
  PutShort(ini, name, "bIgnoreLinkSearch", 1);
  PutShort(ini, name, "bIsNew", isNew ? 1 : 0);
  const String xref[1] = {name};
  PrfPutString(ini, GuiStr(account.hAccount), "xref", xref, 1);
}

}  // namespace

namespace {
constexpr const char* kMadeApp = "QIF import accounts";
}  // namespace

void ImportAccountMark(HINI card, short hAccount) {
  const char one = '1';
  PrfWriteProfileData(card, kMadeApp, GuiStr(hAccount).c_str(), &one, 1);
}

void ImportAccountsLeftRemove(ProfileCache* cache, short hFolder) {
  if (CardProfileOpen(cache, hFolder) != kStoreOk) return;
  const HINI card = static_cast<HINI>(*cache);
  for (const String& key : PrfKeyNames(card, String(kMadeApp))) {
    const short hAccount = static_cast<short>(GuiVal(key).ToLong());
    _ACCOUNT account;
    account.hAccount = hAccount;
    bool empty = false;
    if (hAccount >= 1 && AccountRead(cache, hFolder, &account) == kStoreOk) {
      AccountSet set(cache, hFolder, hAccount);
      std::string image(TransRecord::kSize, ' ');
      empty = set.IsOpen() && (SETINDEXPOINTERBEFORE(set.file(), image.data(), 0) != 0 ||
                               READINDEXFWDUNLOCKED(set.file(), image.data()) != 0);
    }
    if (empty) {
      if (const short r = AccountDelete(cache, hFolder, hAccount); r != kStoreOk) {
        errorlog(String("ImportAccountsLeftRemove : AccountDelete ") + GuiStr(hAccount) + String(" == ") + GuiStr(r));
        continue;
      }
      errorlog(String("ImportAccountsLeftRemove : the empty account ") + GuiStr(hAccount) +
               String(" of an import taken back removed"));
    }
    PrfDeleteKey(card, String(kMadeApp), key);
  }
}

void ImportAccountsMarkDrop(ProfileCache* cache, short hFolder) {
  if (CardProfileOpen(cache, hFolder) != kStoreOk) return;
  PrfDeleteApp(static_cast<HINI>(*cache), String(kMadeApp));
}

short _QIFFindAccount(_ACCOUNT* account, short findOnly, short alwaysNew, ProfileCache* cache) {
  ConvertState& s = Convert();
  // The store keeps 33 bytes of a name: a longer name from a file is looked up as it will
  // be stored, so that it meets its namesake rather than becoming a second account of the
  // same stored name.
  char field[AccountRecord::kTextWidth];
  GuiStrFill(field, sizeof field, GuiStrTrim(account->szAccount));
  const String name = GuiStrTrim(GuiStrFromField(field, sizeof field));
  account->szAccount = name;
  // A new account is the header's own: the namesake's look-up fills every field (its
  // balances among them), which a new account must not take over.
  const _ACCOUNT asRead = *account;
  bool isNew = true;
  if (AccountGetFromName(cache, s.hFolder, account) != 0 || account->hAccount < 1) {
    account->hAccount = 0;
  } else {
    isNew = false;
    // Written under the name as read; the desk's own entries stand in capitals.
    short ignore = 0;
    const HINI ini = s.hIniConvert.get();
    if (PrfGetStruct(ini, name, "bIgnoreLinkSearch", &ignore, sizeof ignore, 1) == 0 ||
        PrfGetStruct(ini, GuiStrUpper(name), "bIgnoreLinkSearch", &ignore, sizeof ignore, 1) == 0)
      s.IgnoreLinkSearch = ignore;
  }
  if (findOnly) return account->hAccount;
  if (alwaysNew) {
    *account = asRead;
    account->hAccount = 0;
  }
  ImportNamesForget();
  if (AccountWrite(cache, s.hFolder, account) != 0) {
    AccountFailedBox(kHelpLookupFailed);
    return 0;
  }
  ProgressAdd(StrFromTable(kTextAccount) + String(": ") + StrFromTable(kTextCreated) + String(" ") +
              GuiStrTrim(account->szAccount) + String(" (") + GuiStr(account->hAccount) + String(")"));
  s.IgnoreLinkSearch = 1;
  CrossReferenceWrite(name, *account, isNew);
  return account->hAccount;
}

namespace {

// The account's currency: the one the file names (the suite's own line), when this
// installation has one of that name; else the one chosen in the converter.
short AccountCurrency(const String& named) {
  if (named.IsNull()) return Convert().QIFCurrency;
  if (const short found = CurrencyNamed(named); found >= 1) return found;
  ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextCurrencyUnknown) + String(" (") + named +
              String(")"));
  return Convert().QIFCurrency;
}

// The credit limit in the file's form; one that cannot be read is none.
Scaled LimitRead(const std::string& value) {
  std::string units;
  return QifAmountRead(value, &units) == QifAmount::kRead ? Scaled(GuiVal(String(units))) : Scaled(0);
}

}  // namespace

short _QIFImportAccount(QifFile& file, String* name, _ACCOUNT* account, ProfileCache* cache) {
  char letter = 0;
  std::string value;
  String currency;  // named by the file; null when it names none
  while (QifSectionLine(file, &letter, &value)) {
    if (letter != '^' && QifTrim(value).empty()) continue;
    switch (letter) {
      case 'N':
        account->szAccount = String(value);
        account->hAccount = 0;
        account->iCreditLimit = Scaled(0);
        account->iFor = Scaled(0);
        *name = GuiStrTrim(account->szAccount);
        currency = String();
        break;
      case 'D': account->szNumber = String(value); break;
      case 'L': account->iCreditLimit = LimitRead(value); break;
      case kQifOwnLine:
        if (QifOwnTag(value) == kQifOwnCurrency) currency = String(QifTrim(QifOwnValue(value)));
        break;
      case 'T':
        if (const short type = QifTypeOfWord(value); type >= 0) account->sType = type;
        Convert().QIFAccountType = account->sType;
        break;
      case '^': {
        account->sCurrency = AccountCurrency(currency);
        ProgressAdd(String("  ") + StrFromTable(kTextAccount) + String(": ") + account->szAccount);
        _WINDOW& list = Frame()[kProgress];
        const SHORT kept = list.ItemCount() - 1;
        account->hAccount = 0;
        {
          // The account and its mark as the import's own in one commit: an import taken
          // back leaves no account of its making behind (ImportAccountsLeftRemove).
          const HINI card = CardProfileOpen(cache, Convert().hFolder) == kStoreOk ? static_cast<HINI>(*cache) : 0;
          const bool inUpdate = card != 0 && PrfBeginUpdate(card);
          account->hAccount = _QIFFindAccount(account, 0, 1, cache);
          if (account->hAccount > 0 && card != 0) ImportAccountMark(card, account->hAccount);
          if (inUpdate) PrfEndUpdate(card, true);
        }
        if (account->hAccount > 0) {
          list.SetItemText(kept, String("  -> ") + StrFromTable(kTextAccount) + String(": ") + *name + String(" (") +
                                     StrFromTable(kTextNew) + String(")"));
          return account->hAccount;
        }
        ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextAccountNotWritten));
        AccountFailedBox(kHelpHeaderFailed);
        return -1;
      }
      default: break;
    }
  }
  return 0;
}
