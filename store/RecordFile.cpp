/*
 * Opens an account's record set with its alternate indexes and keeps the data version stored in
 * the card profile. RecordOpenFile checks the handles, makes the folder's directory if needed,
 * opens the profile, settles the version and then calls RecordSetOpen, which can also be used
 * alone when no profile work is wanted.
 */
#include "store/RecordFile.h"


#include <bit>
#include <cstring>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/ProfileRecords.h"

void TransKeysFill(AInfo* pAInfo) {
  // Zeroing first leaves each key's sFile at 0, which RecordSetOpen relies on to tell which
  // indexes were opened.
  std::memset(pAInfo, 0, sizeof *pAInfo);
  pAInfo->sKeys = kTransAlternateKeys;
  for (int k = 0; k < kTransAlternateKeys; ++k) {
    const TransKeyDef& def = kTransAlternateDefs[k];
    AInfo::Key& key = pAInfo->key[k];
    key.sSegments = def.segments;
    key.sFlags = kTransDuplicatesFlag;
    for (int s = 0; s < def.segments; ++s) {
      key.seg[s].sLength = def.seg[s].length;
      key.seg[s].sOffset = def.seg[s].offset;
    }
  }
}

// The double's IEEE bytes in little-endian order, as the stored value has them.
bool RecordVersionRead(HINI hIni, short hFolder, short hAccount, double* version) {
  unsigned char bytes[8];
  if (PrfGetStruct(hIni, AccountApplication(hFolder, hAccount, kVersionSuffix), kVersionKey, bytes,
                   8, 1) != 0)
    return false;
  std::uint64_t bits = 0;
  // Starting from the last byte puts bytes[0] lowest whatever the machine's byte order: 1.0 is
  // stored as 00 00 00 00 00 00 F0 3F and gives 0x3FF0000000000000.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  *version = std::bit_cast<double>(bits);
  return true;
}

short RecordVersionWrite(HINI hIni, short hFolder, short hAccount, double version) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(version);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
  return PrfPutStruct(hIni, AccountApplication(hFolder, hAccount, kVersionSuffix), kVersionKey,
                      bytes, 8, 1);
}


short RecordOpenFile(short* psFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder,
                     short hAccount) {
  if (hFolder < 1) {
    errorlog(String("RecordOpenFile : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (hAccount < 1) {
    errorlog(String("RecordOpenFile : hAccount = ") + GuiStr(hAccount));
    return -2;
  }
  const String directory = FolderDirectory(hFolder);
  if (!FileExists(directory)) {
    const int r = FileCreateDir(directory);
    if (r != 0) {
      errorlog(String("RecordOpenFile : FileCreateDir (") + directory + String(") = ") + GuiStr(r));
      return static_cast<short>(r);
    }
  }
  // The profile is handed back open through phIni, so closing it falls to the caller.
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) {
    errorlog("RecordOpenFile : PrfOpen == 0");
    return -1;
  }
  const HINI hIni = static_cast<HINI>(*phIni);
  double version = 0;
  const Scaled wanted(mpz_class(322), 2);
  // A missing version, as for a new account, and a different one are both replaced. The comparison
  // is made in Scaled because a binary double cannot hold 3.22 exactly.
  if (!RecordVersionRead(hIni, hFolder, hAccount, &version) || Scaled(version) != wanted)
    RecordVersionWrite(hIni, hFolder, hAccount, kDataVersion);

  return RecordSetOpen(psFile, pAInfo, hFolder, hAccount);
}

short RecordSetOpen(short* psFile, AInfo* pAInfo, short hFolder, short hAccount) {
  TransKeysFill(pAInfo);
  const std::int16_t file = OPENINDEXFILE(GuiStr(hAccount).c_str(), FolderDirectory(hFolder).c_str(),
                                          static_cast<std::int16_t>(TransRecord::kSize),
                                          kTransKeyOffset, kTransKeyLength, pAInfo);
  *psFile = file;
  if (file > 0) {
    // Programs share the account: a lock that another program holds for a step is waited
    // for (bounded by the file layer's wait), not turned into a refused save.
    SSETMOD(file, 0, 1);
    // Each alternate index has a file handle of its own, so the waiting mode must be set on it as
    // well as on the main set.
    for (int alt = 0; alt < pAInfo->sKeys; ++alt)
      if (pAInfo->key[alt].sFile > 0) SSETMOD(pAInfo->key[alt].sFile, 0, 1);
    return 0;
  }
  errorlog(String("RecordOpenFile : OpenIndexFile (rec) == ") + GuiStr(file));
  return file;
}

