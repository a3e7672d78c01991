#include "store/Folders.h"

#include <cstring>
#include <mutex>

#include <sodium.h>

#include "platform/gui/core/Files.h"
#include "store/ErrorLog.h"
#include "platform/gui/core/Scaled.h"
#include "store/ProfileRecords.h"

void FolderRecord::encode(char (&out)[kSize]) const {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kName, kNameWidth, name);
  GuiStrFill(out + kPassword, kPasswordWidth, password);
  PutShort(out + kAccess, access);
  GuiStrFill(out + kAccessCode, kAccessCodeWidth, accessCode);
  GuiStrFill(out + kVersion, kVersionWidth, version);
  PutShort(out + kZero, 0);
  PutLong(out + kNextCheque, nextCheque);
}

FolderRecord FolderRecord::decode(const char (&in)[kSize]) {
  FolderRecord r;
  r.name = GetField(in + kName, kNameWidth);
  r.password = GetField(in + kPassword, kPasswordWidth);
  r.access = GetShort(in + kAccess);
  r.accessCode = GetField(in + kAccessCode, kAccessCodeWidth);
  r.version = GetField(in + kVersion, kVersionWidth);
  r.nextCheque = GetLong(in + kNextCheque);
  return r;
}

namespace {

// ---- Secrets ----

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The text as the field keeps it: trimmed; longer than the field it does not fit.
std::string SecretText(const String& text) { return GuiStrTrim(text).str(); }
bool SecretFits(const std::string& clear) { return clear.size() <= static_cast<std::size_t>(kFolderSecretWidth); }

bool IsHash(const String& text) {
  return text.Length() > 0 && text.Length() < static_cast<int>(crypto_pwhash_STRBYTES) &&
         text.str().rfind(crypto_pwhash_STRPREFIX, 0) == 0;
}

// The hash beside the record; "" when there is none. *readable is false when a value is
// stored but is no hash (a damaged profile): the card must then not count as one without
// a password.
String StoredHash(HINI hIni, const char* app, short hFolder, bool* readable = nullptr) {
  String hash[1] = {String("")};
  const bool present = PrfGetSize(hIni, app, HandleKey(hFolder)) > 0;
  const bool read = PrfGetString(hIni, app, HandleKey(hFolder), hash, 1) == 0;
  if (readable) *readable = !present || (read && IsHash(hash[0]));
  return hash[0];
}

// What goes beside the record for a secret given in memory: "" for none; the stored hash
// again when the caller hands back what it read; otherwise a fresh salted hash of the text.
// Empty result with ok false when hashing failed (no memory).
String SecretToStore(const String& given, const String& stored, bool* ok) {
  *ok = true;
  const std::string clear = SecretText(given);
  if (clear.empty()) return String("");
  if (!stored.IsEmpty() && given == stored) return stored;
  if (!SecretFits(clear)) {
    *ok = false;
    return String("");
  }
  if (!SodiumReady()) {
    *ok = false;
    return String("");
  }
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    *ok = false;
    return String("");
  }
  return String(out);
}

short PutSecret(HINI hIni, const char* app, short hFolder, const String& hash) {
  if (hash.IsEmpty()) return PrfDeleteKey(hIni, app, HandleKey(hFolder));
  String list[1] = {hash};
  return PrfPutString(hIni, app, HandleKey(hFolder), list, 1);
}

short CheckSecret(ProfileCache* phIni, short hFolder, const String& typed, const char* app,
                  bool accessCode) {
  _FOLDER folder;
  folder.hFolder = hFolder;
  if (FolderRead(phIni, &folder) != kStoreOk) return kStoreRefused;
  const String& held = accessCode ? folder.szAccessCode : folder.szPassword;
  const std::string clear = SecretText(typed);
  if (held.IsEmpty()) return clear.empty() ? kStoreOk : kStoreMismatch;
  if (!SecretFits(clear)) return kStoreMismatch;  // no stored secret is longer than its field
  if (IsHash(held)) {
    if (!SodiumReady()) return kStoreRefused;
    return crypto_pwhash_str_verify(held.c_str(), clear.data(), clear.size()) == 0 ? kStoreOk
                                                                                    : kStoreMismatch;
  }
  // A card whose record still carries a clear text from an older release (until its next
  // write hashes it).
  const std::string& legacy = held.str();
  return legacy.size() == clear.size() && sodium_memcmp(legacy.data(), clear.data(), clear.size()) == 0
             ? kStoreOk
             : kStoreMismatch;
}

// Ends an update begun on the folder list: committed only for a call that succeeded.
}  // namespace

short FolderRead(ProfileCache* phIni, _FOLDER* pFolder) {
  if (pFolder->hFolder < 1) return kStoreRefused;
  if (ProfileCacheOpen(phIni, kFolderListProfile) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  char raw[FolderRecord::kSize];
  std::memset(raw, ' ', sizeof raw);
  const short r = PrfGetStruct(hIni, kFolderApp, HandleKey(pFolder->hFolder), raw,
                               FolderRecord::kSize, 1);
  if (r != 0) return r;
  const FolderRecord rec = FolderRecord::decode(raw);
  pFolder->lNextCheque = rec.nextCheque;
  pFolder->sAccess = rec.access;
  bool passwordReadable = true, codeReadable = true;
  const String passwordHash = StoredHash(hIni, kFolderPasswordApp, pFolder->hFolder, &passwordReadable);
  const String codeHash = StoredHash(hIni, kFolderAccessCodeApp, pFolder->hFolder, &codeReadable);
  // A damaged list may read a password as absent without an error: a card without one is
  // taken for one only while the file checks whole.
  if ((passwordHash.IsEmpty() || codeHash.IsEmpty()) && !PrfProfileIntact(hIni)) passwordReadable = false;
  if (!passwordReadable || !codeReadable) {
    // Read as "no password" it would open the card to anyone: the card is refused instead.
    errorlog(String("FolderRead : password or access code of card ") + GuiStr(pFolder->hFolder) +
             String(" unreadable"));
    return kStoreProfileFailed;
  }
  pFolder->szAccessCode = codeHash.IsEmpty() ? rec.accessCode : codeHash;
  pFolder->szFolder = rec.name;
  pFolder->szPassword = passwordHash.IsEmpty() ? rec.password : passwordHash;
  pFolder->szVersion = rec.version;
  return kStoreOk;
}

short FolderWrite(ProfileCache* phIni, _FOLDER* pFolder) {
  if (!FileExists("folio.0")) {
    const int r = FileCreateDir("folio.0");
    if (r != 0) {
      errorlog(String("FolderWrite : FileCreateDir (folio.0) = ") + GuiStr(r));
      return static_cast<short>(r);
    }
  }
  if (ProfileCacheOpen(phIni, kFolderListProfile) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);

  // Hashing is slow by design: it is done before the folder list is locked for the write.
  bool ok1 = true, ok2 = true;
  String storedPassword, storedCode;
  if (pFolder->hFolder >= 1) {
    storedPassword = StoredHash(hIni, kFolderPasswordApp, pFolder->hFolder);
    storedCode = StoredHash(hIni, kFolderAccessCodeApp, pFolder->hFolder);
  }
  const String passwordHash = SecretToStore(pFolder->szPassword, storedPassword, &ok1);
  const String codeHash = SecretToStore(pFolder->szAccessCode, storedCode, &ok2);
  if (!ok1 || !ok2) {
    const bool tooLong = !SecretFits(SecretText(pFolder->szPassword)) && pFolder->szPassword != storedPassword;
    const bool codeTooLong = !SecretFits(SecretText(pFolder->szAccessCode)) && pFolder->szAccessCode != storedCode;
    errorlog(tooLong || codeTooLong
                 ? String("FolderWrite : password or access code longer than ") + GuiStr(kFolderSecretWidth) +
                       String(" bytes")
                 : String("FolderWrite : crypto_pwhash_str failed"));
    return kStoreRefused;
  }

  // The choice of a new number and the write of its record are one update, so two programs
  // creating cards at once never both take the same number.
  if (!PrfBeginUpdate(hIni)) return kStoreProfileFailed;
  const bool isNew = pFolder->hFolder < 1;
  if (isNew) {
    pFolder->szFolder = UniqueName(hIni, kFolderIndexApp, pFolder->szFolder);
    const short n = LowestFreeNumber(hIni, kFolderApp, FolderRecord::kSize, kMaxFolderNumber);
    if (n == 0) {
      errorlog("FolderWrite : maximum number of handles (999) reached.");
      return EndUpdate(hIni, kStoreRefused);
    }
    pFolder->hFolder = n;
    pFolder->lNextCheque = 0;
  }
  const String directory = FolderDirectory(pFolder->hFolder);
  if (!FileExists(directory)) {
    const int r = FileCreateDir(directory);
    if (r != 0) {
      errorlog(String("FolderWrite : FileCreateDir (") + directory + String(") = ") + GuiStr(r));
      if (isNew) pFolder->hFolder = 0;
      return EndUpdate(hIni, static_cast<short>(r));
    }
  }

  char old[FolderRecord::kSize];
  const bool hadRecord = !isNew && PrfGetStruct(hIni, kFolderApp, HandleKey(pFolder->hFolder), old,
                                                FolderRecord::kSize, 1) == 0;

  FolderRecord rec;
  rec.name = pFolder->szFolder;
  rec.password = String("");    // blank: the hash lies beside the record
  rec.accessCode = String("");
  rec.access = pFolder->sAccess;
  rec.version = pFolder->szVersion;
  rec.nextCheque = pFolder->lNextCheque;
  char raw[FolderRecord::kSize];
  rec.encode(raw);
  short r = PrfPutStruct(hIni, kFolderApp, HandleKey(pFolder->hFolder), raw, FolderRecord::kSize, 1);
  if (r != 0) {
    if (isNew) pFolder->hFolder = 0;
    return EndUpdate(hIni, r);
  }
  if (hadRecord)
    NameIndexRename(hIni, kFolderIndexApp, FolderRecord::decode(old).name, pFolder->szFolder,
                    pFolder->hFolder, 2);
  NameIndexPutShort(hIni, kFolderIndexApp, pFolder->szFolder, pFolder->hFolder);
  if (PutSecret(hIni, kFolderPasswordApp, pFolder->hFolder, passwordHash) != 0 ||
      PutSecret(hIni, kFolderAccessCodeApp, pFolder->hFolder, codeHash) != 0) {
    // A card must never lose its password while its record is written without it.
    if (isNew) pFolder->hFolder = 0;
    return EndUpdate(hIni, kStoreProfileFailed);
  }
  r = EndUpdate(hIni, kStoreOk);
  if (r != kStoreOk) {
    if (isNew) pFolder->hFolder = 0;
    return r;
  }
  pFolder->szPassword = passwordHash;
  pFolder->szAccessCode = codeHash;
  return kStoreOk;
}

short FoldersList(ProfileCache* phIni, _FOLDER* pFolder, short* psStarted, String* pszKeys) {
  if (ProfileCacheOpen(phIni, kFolderListProfile) != kStoreOk) return kStoreEndOfList;
  return ListCursorNext(static_cast<HINI>(*phIni), kFolderApp, psStarted, pszKeys,
                        [&](const String& key) {
                          pFolder->hFolder = GuiVal(key).ToShort();
                          return FolderRead(phIni, pFolder) == kStoreOk;
                        });
}

short FolderGetFromName(ProfileCache* phIni, _FOLDER* pFolder) {
  if (ProfileCacheOpen(phIni, kFolderListProfile) != kStoreOk) return kStoreRefused;
  short number = 0;
  if (!NameIndexGetShort(static_cast<HINI>(*phIni), kFolderIndexApp, pFolder->szFolder, &number))
    return kStoreProfileFailed;
  pFolder->hFolder = number;
  return FolderRead(phIni, pFolder);
}

short FolderDelete(ProfileCache* phIni, short hFolder) {
  if (hFolder < 1) return kStoreRefused;
  if (ProfileCacheOpen(phIni, kFolderListProfile) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  _FOLDER folder;
  folder.hFolder = hFolder;
  if (FolderRead(phIni, &folder) != kStoreOk) return kStoreRefused;

  // The name's entry only when it is still this card's: after a rename another card may
  // carry the name.
  short indexed = 0;
  if (NameIndexGetShort(hIni, kFolderIndexApp, folder.szFolder, &indexed) && indexed == hFolder) {
    const short r = PrfDeleteKey(hIni, kFolderIndexApp, GuiStrTrim(folder.szFolder));
    if (r != 0) return r;
  }
  short r = PrfDeleteKey(hIni, kFolderApp, HandleKey(hFolder));
  if (r != 0) return r;

  const String directory = FolderDirectory(hFolder);
  if (FileExists(directory)) {
    const int removed = FileRemovePath(directory);
    if (removed != 0) {
      // The card comes back (record, name, password) so the desk still lists what is left.
      FolderWrite(phIni, &folder);
      errorlog(String("FolderDelete : FileRemovePath = ") + GuiStr(removed));
      return static_cast<short>(removed);
    }
  }
  PrfDeleteKey(hIni, kFolderPasswordApp, HandleKey(hFolder));
  PrfDeleteKey(hIni, kFolderAccessCodeApp, HandleKey(hFolder));

  const HINI hSettings = PrfOpen(kSettingsProfile);
  if (hSettings != 0) {
    ProfileDeleteAppsByPrefix(hSettings, GuiStr(hFolder) + String("."));
    PrfClose(hSettings);
  }
  return kStoreOk;
}

short FolderCheckPassword(ProfileCache* phIni, short hFolder, const String& typed) {
  return CheckSecret(phIni, hFolder, typed, kFolderPasswordApp, false);
}

short FolderCheckAccessCode(ProfileCache* phIni, short hFolder, const String& typed) {
  return CheckSecret(phIni, hFolder, typed, kFolderAccessCodeApp, true);
}
