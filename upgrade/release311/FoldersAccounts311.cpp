// Folders ("folio.0\folios.dat", 92 bytes a record) and accounts (a folder's "accounts.dat",
// 224 bytes a record) of release 3.11, read by handle or walked in record order.
#include <cstring>

#include "upgrade/common/OldSource.h"
#include "upgrade/release311/Module311.h"
#include "upgrade/release311/Reader311.h"
#include "upgrade/release311/Scramble311.h"

namespace reader311 {

namespace {

String Text(const unsigned char* field, int width) {
  return oldsource::FieldText(reinterpret_cast<const char*>(field), width);
}

String Unscramble(const unsigned char* values, const std::int16_t (&offsets)[10]) {
  std::string text;
  for (int i = 0; i < 10; ++i) {
    const std::int16_t v = GetShort(values + 2 * i);
    if (v == 0) break;
    text += static_cast<char>(static_cast<std::uint16_t>(v + offsets[i]) & 0xFF);
  }
  return String(text);
}

double GetDouble(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void DecodeFolder(const unsigned char* r, _FOLDER311& f) {
  f.hFolder = GetShort(r);
  f.szFolder = Text(r + 2, 32);
  f.szPassword = Unscramble(r + 34, kPasswordOffsets);
  f.sAccess = GetShort(r + 54);
  f.szAccessCode = Unscramble(r + 56, kAccessCodeOffsets);
  f.szVersion = GuiStr(GetDouble(r + 76));
  const std::int32_t cheque = GetLong(r + 84);
  f.lNextCheque = cheque < 1 ? 1 : cheque;
  f.sMemorizeAlways = GetShort(r + 88);
  f.bDeleted = GetShort(r + 90);
}

void DecodeAccount(const unsigned char* r, _ACCOUNT311& a) {
  a.hAccount = GetShort(r);
  a.szAccount = Text(r + 2, 32);
  a.szNumber = Text(r + 34, 32);
  a.sType = GetShort(r + 66);
  a.bCheqNum = GetShort(r + 68);
  a.sCurrency = GetShort(r + 70);
  for (int i = 0; i < 3; ++i) {
    a.sDate1[i] = GetShort(r + 72 + 2 * i);
    a.sDate2[i] = GetShort(r + 78 + 2 * i);
  }
  auto amount = [&](int at) { return GuiVal(GuiStrFromField(reinterpret_cast<const char*>(r + at), 22)); };
  a.iFor = amount(84);
  a.iEnd = amount(106);
  a.iCreditLimit = amount(128);
  a.szInterest1 = Text(r + 150, 22);
  a.szInterest2 = Text(r + 172, 22);
  a.iMinBalance = amount(194);
  a.lReserved = GetLong(r + 216);
  a.bDeleted = GetShort(r + 220);
}

// The walk shared by folders and accounts: the record after the one returned last that
// holds a live item (handle 1 or more, no deleted mark).
template <class Item, class Decode>
short Enum(const char* name, const String& path, std::int16_t length, std::int16_t deletedAt,
           Item& item, std::int16_t& handleField, short* started, std::int32_t* file, Decode decode) {
  const String prefix = String(name) + String(" : ");
  if (*file == 0) {
    if (const int rc = OpenOld(path, *file)) {
      Log(prefix + String("FileOpen = ") + GuiStr(rc));
      return static_cast<short>(rc);
    }
  }
  std::int64_t size = 0;
  SeekEnd(*file, size);
  const std::int64_t last = size > 0 ? size / length - 1 : 0;
  handleField = *started == 0 ? 1 : static_cast<std::int16_t>(handleField + 1);
  if (last < 1 || handleField > last) {
    *started = 0;
    return -1;
  }
  if (const int rc = Seek(*file, static_cast<std::int64_t>(handleField) * length)) {
    if (rc != kFileEnd) Log(prefix + String("FileSetPos = ") + GuiStr(rc));
    *started = 0;
    return static_cast<short>(rc);
  }
  unsigned char r[kAccountSize];
  for (;;) {
    if (const int rc = Read(*file, r, static_cast<std::size_t>(length))) {
      if (rc != kFileEnd) Log(prefix + String("FileGetStruct = ") + GuiStr(rc));
      *started = 0;
      return static_cast<short>(rc);
    }
    if (GetShort(r) >= 1 && GetShort(r + deletedAt) == 0) break;
  }
  decode(r, item);
  *started = 1;
  return 0;
}

// A read by handle, as both Get functions make it.
template <class Item, class Decode>
short Get(const char* name, const String& path, std::int16_t length, std::int16_t handle, Item& item,
          std::int32_t* file, Decode decode) {
  const String prefix = String(name) + String(" : ");
  if (*file == 0) {
    if (const int rc = OpenOld(path, *file)) {
      Log(prefix + String("FileOpen = ") + GuiStr(rc));
      return static_cast<short>(rc);
    }
  }
  if (const int rc = Seek(*file, static_cast<std::int64_t>(handle) * length)) {
    Log(prefix + String("FileSetPos = ") + GuiStr(rc));
    return static_cast<short>(rc);
  }
  unsigned char r[kAccountSize];
  if (const int rc = Read(*file, r, static_cast<std::size_t>(length))) {
    Log(prefix + String("FileGetStruct = ") + GuiStr(rc));
    return static_cast<short>(rc);
  }
  decode(r, item);
  return 0;
}

const String kFoldersFile("folio.0\\folios.dat");
const String kAccountsFile("accounts.dat");

}  // namespace

}  // namespace reader311

using namespace reader311;

short FolderGet311(_FOLDER311* pFolder, std::int32_t* phFile) {
  if (pFolder->hFolder < 1) {
    Log("FolderGet : pFolder->hFolder invalid");
    return -1;
  }
  return Get("FolderGet", SourcePath(kFoldersFile), kFolderSize, pFolder->hFolder, *pFolder, phFile,
             DecodeFolder);
}

short FolderEnum311(_FOLDER311* pFolder, short* psStarted, std::int32_t* phFile) {
  return Enum("FolderEnum", SourcePath(kFoldersFile), kFolderSize, 90, *pFolder, pFolder->hFolder,
              psStarted, phFile, DecodeFolder);
}

short AccountGet311(short hFolder, _ACCOUNT311* pAccount, std::int32_t* phFile) {
  if (hFolder < 1) {
    Log(String("AccountGet : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (pAccount->hAccount < 1) {
    Log(String("AccountGet : pAccount->hAccount = ") + GuiStr(pAccount->hAccount));
    return -1;
  }
  return Get("AccountGet", FolderPath(hFolder, kAccountsFile), kAccountSize, pAccount->hAccount,
             *pAccount, phFile, DecodeAccount);
}

short AccountEnum311(short hFolder, _ACCOUNT311* pAccount, short* psStarted, std::int32_t* phFile) {
  if (hFolder < 1) {
    Log(String("AccountEnum : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  return Enum("AccountEnum", FolderPath(hFolder, kAccountsFile), kAccountSize, 220, *pAccount,
              pAccount->hAccount, psStarted, phFile, DecodeAccount);
}
