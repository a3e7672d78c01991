#pragma once
// Folders: the cards of the desk. The list lies in "folio.0\folios.dat" ("folders", key the
// number 1 to 999, and the name index "folders_idx"); each card owns the data directory
// "folio." + number with its profile "accts.dat" and its accounts' record files.
//
// Card passwords and access codes are never stored in the clear: the record's two text
// fields stay blank and a salted hash of each lies beside the record, in "folders_password"
// and "folders_accesscode" (key the card number). In memory szPassword and szAccessCode hold
// that hash as an opaque token (empty when the card has none), so a folder read and written
// back keeps its password; a clear text put there is hashed by FolderWrite. A typed password
// is checked with FolderCheckPassword, never by comparing texts.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Frame.h"

struct _FOLDER {
  short hFolder = 0;         // 1 to 999; below 1 for a folder not stored yet
  String szFolder;           // name
  String szPassword;         // empty: none; else the stored hash (or a new clear text)
  short sAccess = 0;         // access of other cards: 0 never, 1 credits, 2 debits, 3 both
  String szAccessCode;       // as szPassword
  String szVersion;          // data version text ("3.22")
  std::int32_t lNextCheque = 0;
  short sMemorizeAlways = 0;  // memory only
  short bDeleted = 0;         // memory only
};

// Stored folder, 68 bytes:
// name (33) | password (11, blank) | sAccess (2) | access code (11, blank) | version (5) | 0 (2) | lNextCheque (4)
struct FolderRecord {
  static constexpr std::int16_t kSize = 68;
  static constexpr int kName = 0, kNameWidth = 33;
  static constexpr int kPassword = 33, kPasswordWidth = 11;
  static constexpr int kAccess = 44;
  static constexpr int kAccessCode = 46, kAccessCodeWidth = 11;
  static constexpr int kVersion = 57, kVersionWidth = 5;
  static constexpr int kZero = 62;
  static constexpr int kNextCheque = 64;

  String name, password, accessCode, version;  // password and access code: legacy clear texts
  std::int16_t access = 0;
  std::int32_t nextCheque = 0;
  void encode(char (&out)[kSize]) const;
  static FolderRecord decode(const char (&in)[kSize]);
};

inline constexpr const char* kFolderApp = "folders";
inline constexpr const char* kFolderIndexApp = "folders_idx";
inline constexpr const char* kFolderPasswordApp = "folders_password";
inline constexpr const char* kFolderAccessCodeApp = "folders_accesscode";
// Width of the password and access code fields: a longer secret is refused, never cut (a cut
// one would let every text with the same first bytes open the card).
inline constexpr int kFolderSecretWidth = 11;

short FolderRead(ProfileCache* phIni, _FOLDER* pFolder);
short FolderWrite(ProfileCache* phIni, _FOLDER* pFolder);
short FoldersList(ProfileCache* phIni, _FOLDER* pFolder, short* psStarted, String* pszKeys);
short FolderGetFromName(ProfileCache* phIni, _FOLDER* pFolder);
short FolderDelete(ProfileCache* phIni, short hFolder);

// 0 when typed is the card's password (a card without one has the empty password);
// kStoreMismatch when not; kStoreRefused when the card or profile cannot be read.
short FolderCheckPassword(ProfileCache* phIni, short hFolder, const String& typed);
short FolderCheckAccessCode(ProfileCache* phIni, short hFolder, const String& typed);
