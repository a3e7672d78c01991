#include "store/Accounts.h"

#include <cstring>
#include <vector>

#include "platform/dos/File.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "store/ErrorLog.h"
#include "store/ProfileRecords.h"

void AccountRecord::encode(const _ACCOUNT& a, char (&out)[kSize]) {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kName, kTextWidth, a.szAccount);
  GuiStrFill(out + kNumber, kTextWidth, a.szNumber);
  PutShort(out + kType, a.sType);
  PutShort(out + kCheqNum, a.bCheqNum);
  PutShort(out + kZero1, 0);
  PutLong(out + kNextCheque, a.lNextCheque);
  PutShort(out + kCurrency, a.sCurrency);
  GuiStrFill(out + kFor, kAmountWidth, GuiStr(a.iFor));
  GuiStrFill(out + kEnd, kAmountWidth, GuiStr(a.iEnd));
  GuiStrFill(out + kCreditLimit, kAmountWidth, GuiStr(a.iCreditLimit));
  GuiStrFill(out + kInterest1, kAmountWidth, a.szInterest1);
  GuiStrFill(out + kInterest2, kAmountWidth, a.szInterest2);
  GuiStrFill(out + kMinBalance, kAmountWidth, GuiStr(a.iMinBalance));
  PutShort(out + kZero2, 0);
  PutLong(out + kReserved, a.lReserved);
  PutShort(out + kAccessYear, a.sAccessYear);
  PutShort(out + kAccessMonth, a.sAccessMonth);
  PutShort(out + kAccessDay, a.sAccessDay);
  PutShort(out + kReconYear, a.sReconYear);
  PutShort(out + kReconMonth, a.sReconMonth);
  PutShort(out + kReconDay, a.sReconDay);
}

void AccountRecord::encodeWrittenToday(const _ACCOUNT& account, char (&out)[kSize]) {
  _ACCOUNT stored = account;
  const double now = GuiNow();
  stored.sAccessYear = static_cast<short>(GuiYear(now));
  stored.sAccessMonth = static_cast<short>(GuiMonth(now));
  stored.sAccessDay = static_cast<short>(GuiDay(now));
  encode(stored, out);
}

void AccountRecord::decode(const char (&in)[kSize], _ACCOUNT& a) {
  a.szAccount = GetField(in + kName, kTextWidth);
  a.szNumber = GetField(in + kNumber, kTextWidth);
  a.sType = GetShort(in + kType);
  a.bCheqNum = GetShort(in + kCheqNum);
  a.lNextCheque = GetLong(in + kNextCheque);
  a.sCurrency = GetShort(in + kCurrency);
  // The reading stops at the blanks that fill the field, so an all-blank amount is 0.
  a.iFor = GuiVal(String(in + kFor, kAmountWidth));
  a.iEnd = GuiVal(String(in + kEnd, kAmountWidth));
  a.iCreditLimit = GuiVal(String(in + kCreditLimit, kAmountWidth));
  a.szInterest1 = GetField(in + kInterest1, kAmountWidth);
  a.szInterest2 = GetField(in + kInterest2, kAmountWidth);
  a.iMinBalance = GuiVal(String(in + kMinBalance, kAmountWidth));
  a.lReserved = GetLong(in + kReserved);
  a.sAccessYear = GetShort(in + kAccessYear);
  a.sAccessMonth = GetShort(in + kAccessMonth);
  a.sAccessDay = GetShort(in + kAccessDay);
  a.sReconYear = GetShort(in + kReconYear);
  a.sReconMonth = GetShort(in + kReconMonth);
  a.sReconDay = GetShort(in + kReconDay);
}

namespace {

// The files of the card's data directory that belong to the account: its record set
// ("12.DTA", "12.IDX", "12.AI1" ...) and its year archives ("12arc.*").
std::vector<String> AccountFiles(short hFolder, short hAccount) {
  const String directory = FolderDirectory(hFolder) + String("\\");
  std::vector<String> files;
  for (const char* pattern : {".*", "arc.*"}) {
    for (const String& name : FileFindAll(directory + GuiStr(hAccount) + String(pattern), kFindFiles))
      files.push_back(directory + name);
  }
  return files;
}

bool OpenElsewhere(const String& file) {
  // Unlinking an open file succeeds here, so the file layer is asked whether any open still
  // holds it; an error of that question counts as open (nothing is deleted on a guess).
  return dos::FileOpenElsewhere(FileSystemPath(file).string()) != 0;
}

void ClearAccount(_ACCOUNT& a) {
  a.szAccount = String("");
  a.szNumber = String("");
  a.szInterest1 = String("");
  a.szInterest2 = String("");
  a.sType = a.bCheqNum = a.sCurrency = 0;
  a.lReserved = 0;
  a.sAccessYear = a.sAccessMonth = a.sAccessDay = 0;
  a.sReconYear = a.sReconMonth = a.sReconDay = 0;
  a.iFor = a.iEnd = a.iCreditLimit = a.iMinBalance = Scaled(0);
}

}  // namespace

short AccountRead(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct) {
  if (hFolder < 1 || pAcct->hAccount < 1) {
    errorlog(String("AccountRead : hFolder/pAcct->hAccount == ") + GuiStr(hFolder) + String("/") +
             GuiStr(pAcct->hAccount));
    return kStoreRefused;
  }
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) {
    errorlog("AccountRead : PrfOpen == 0");
    return kStoreRefused;
  }
  const HINI hIni = static_cast<HINI>(*phIni);
  ClearAccount(*pAcct);
  char raw[AccountRecord::kSize];
  const short r = PrfGetStruct(hIni, kAccountApp, HandleKey(pAcct->hAccount), raw,
                               AccountRecord::kSize, 1);
  if (r != 0) {
    errorlog(String("AccountRead : PrfGetStruct for ") + GuiStr(pAcct->hAccount) + String(" == ") +
             GuiStr(r));
    return kStoreRefused;
  }
  AccountRecord::decode(raw, *pAcct);
  pAcct->bClosed = 0;
  char closed[2];
  if (PrfGetStruct(hIni, kAccountClosedApp, HandleKey(pAcct->hAccount), closed, 2, 1) == 0)
    pAcct->bClosed = GetShort(closed);
  return kStoreOk;
}

bool AccountPresent(short hFolder, short hAccount) {
  if (hFolder < 1 || hAccount < 1 || !FileExists(CardProfileName(hFolder))) return false;
  ProfileCache cache = 0;
  _ACCOUNT account;
  account.hAccount = hAccount;
  const bool read = AccountRead(&cache, hFolder, &account) == kStoreOk;
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  return read;
}

short AccountWrite(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  // The choice of a new number and the write of its record are one update, so two programs
  // creating accounts in one card at once never both take the same number.
  if (!PrfBeginUpdate(hIni)) return kStoreProfileFailed;
  const bool isNew = pAcct->hAccount < 1;
  if (isNew) {
    pAcct->szAccount = UniqueName(hIni, kAccountIndexApp, pAcct->szAccount);
    const short n = LowestFreeNumber(hIni, kAccountApp, AccountRecord::kSize, kMaxFolderNumber);
    if (n == 0) {
      errorlog("AccountWrite : maximum number of handles (999) exceeded.");
      return EndUpdate(hIni, kStoreRefused);
    }
    pAcct->hAccount = n;
    pAcct->lNextCheque = 0;
    pAcct->lReserved = 0;
  }
  char old[AccountRecord::kSize];
  const bool hadRecord = !isNew && PrfGetStruct(hIni, kAccountApp, HandleKey(pAcct->hAccount), old,
                                                AccountRecord::kSize, 1) == 0;

  char raw[AccountRecord::kSize];
  AccountRecord::encodeWrittenToday(*pAcct, raw);
  const short r = PrfPutStruct(hIni, kAccountApp, HandleKey(pAcct->hAccount), raw,
                               AccountRecord::kSize, 1);
  if (r != 0) {
    if (isNew) pAcct->hAccount = 0;
    return EndUpdate(hIni, r);
  }
  if (hadRecord) {
    _ACCOUNT previous;
    AccountRecord::decode(old, previous);
    NameIndexRename(hIni, kAccountIndexApp, previous.szAccount, pAcct->szAccount, pAcct->hAccount, 2);
  }
  NameIndexPutShort(hIni, kAccountIndexApp, pAcct->szAccount, pAcct->hAccount);
  char closed[2];
  PutShort(closed, pAcct->bClosed);
  PrfPutStruct(hIni, kAccountClosedApp, HandleKey(pAcct->hAccount), closed, 2, 1);
  const short done = EndUpdate(hIni, kStoreOk);
  if (done != kStoreOk && isNew) pAcct->hAccount = 0;
  return done;
}

short AccountsList(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct, short* psStarted,
                   String* pszKeys, short bIncludeClosed) {
  if (hFolder < 1) {
    errorlog(String("AccountsList : hFolder == ") + GuiStr(hFolder));
    return kStoreEndOfList;
  }
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) {
    errorlog("AccountsList : PrfOpen (..\\accts.dat) == 0");
    return kStoreEndOfList;
  }
  return ListCursorNext(static_cast<HINI>(*phIni), kAccountApp, psStarted, pszKeys,
                        [&](const String& key) {
                          pAcct->hAccount = GuiVal(key).ToShort();
                          if (AccountRead(phIni, hFolder, pAcct) != kStoreOk) {
                            errorlog(String("AccountsList : AccountRead (") + key + String(") != 0"));
                            return false;
                          }
                          return bIncludeClosed != 0 || pAcct->bClosed == 0;
                        });
}

short AccountGetFromName(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  short number = 0;
  if (!NameIndexGetShort(static_cast<HINI>(*phIni), kAccountIndexApp, pAcct->szAccount, &number))
    return kStoreRefused;
  pAcct->hAccount = number;
  return AccountRead(phIni, hFolder, pAcct) == kStoreOk ? kStoreOk : kStoreRefused;
}

short AccountDelete(ProfileCache* phIni, short hFolder, short hAccount) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  _ACCOUNT account;
  account.hAccount = hAccount;
  if (AccountRead(phIni, hFolder, &account) != kStoreOk) return kStoreRefused;

  // A book, reconcile or any other program with the account open would go on writing into
  // files whose records are gone: nothing is removed while one of them is open anywhere.
  for (const String& file : AccountFiles(hFolder, hAccount)) {
    if (OpenElsewhere(file)) {
      errorlog(String("AccountDelete : file in use (") + file + String(")"));
      return kStoreFilesInUse;
    }
  }

  short indexed = 0;
  if (NameIndexGetShort(hIni, kAccountIndexApp, account.szAccount, &indexed) && indexed == hAccount) {
    const short r = PrfDeleteKey(hIni, kAccountIndexApp, GuiStrTrim(account.szAccount));
    if (r != 0) return r;
  }
  PrfDeleteKey(hIni, kAccountClosedApp, HandleKey(hAccount));
  const short r = PrfDeleteKey(hIni, kAccountApp, HandleKey(hAccount));
  if (r != 0) return r;

  const String prefix = GuiStr(hFolder) + String(".") + GuiStr(hAccount) + String(".");
  ProfileDeleteAppsByPrefix(hIni, prefix);

  short result = kStoreOk;
  for (const String& file : AccountFiles(hFolder, hAccount)) {
    // Opened since the check above: left in place and reported, never unlinked under a reader.
    if (OpenElsewhere(file)) {
      errorlog(String("AccountDelete : file in use (") + file + String(")"));
      result = kStoreFilesInUse;
      continue;
    }
    FileRemove(file);
  }

  const HINI hSettings = PrfOpen(kSettingsProfile);
  if (hSettings != 0) {
    ProfileDeleteAppsByPrefix(hSettings, prefix);
    PrfClose(hSettings);
  }
  return result;
}
