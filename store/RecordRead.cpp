/*
 * Reads a transaction through the handle index, adjusts its transfer fields in memory, then looks
 * for its neighbour in the date index. The adjustment turns on whether the other account's data
 * file exists, asked of the disk or of a table of earlier answers. Nothing here writes to the set,
 * so corrected and stored fields can differ.
 */
#include "store/RecordRead.h"

#include <cstring>

#include "platform/gui/core/Files.h"
#include "store/ErrorLog.h"
#include "store/RecordIo.h"

String AccountDataFile(short hFolder, short hAccount) {
  return FolderDirectory(hFolder) + String("\\") + GuiStr(hAccount) + String(".DTA");
}

bool AccountDataFileExists(short hFolder, short hAccount) { return FileExists(AccountDataFile(hFolder, hAccount)); }

bool LinkedAccountFiles::Exists(short hFolder, short hAccount) {
  if (hAccount < 1) return AccountDataFileExists(hFolder, hAccount);
  if (hFolder != folder_) {
    known_.clear();
    folder_ = hFolder;
  }
  const auto at = static_cast<std::size_t>(hAccount);
  if (at >= known_.size()) known_.resize(at + 1, 0);
  // A missing file is remembered as well, so it costs no second look-up; account 12 grows the
  // table to 13 entries.
  if (known_[at] == 0) known_[at] = AccountDataFileExists(hFolder, hAccount) ? 1 : -1;
  return known_[at] > 0;
}

void RecordTransferCorrections(short hFolder, _REC& rec, LinkedAccountFiles* files) {
  if (rec.hCat > kMaxRecordHandle) rec.hCat = 0;
  if (rec.hLinkAcct >= 1 &&
      !(files ? files->Exists(hFolder, rec.hLinkAcct) : AccountDataFileExists(hFolder, rec.hLinkAcct))) {
    rec.hLinkAcct = 0;
    rec.lhLink = 0;
  }
  // Must follow the link check: account 12 with its file gives 1300000012, while a dropped link
  // leaves hCat as the first step left it.
  if (rec.hLinkAcct >= 1) rec.hCat = kMaxRecordHandle + rec.hLinkAcct;
}

short RecordRead(short sFile, AInfo* pAInfo, short hFolder, _REC* pRec) {
  if (pRec == nullptr || pRec->lhRec < 1) return kStoreRefused;
  recio::Buffer b = recio::WithHandle(pRec->lhRec);
  const short r = recio::Get(sFile, b, kTransKeyLength);
  if (r != 0) {
    errorlog(String("RecordRead : GetIndexRecordUnlocked == ") + GuiStr(r));
    return r;
  }
  const std::int32_t handle = pRec->lhRec;
  recio::Decode(b, *pRec);
  RecordTransferCorrections(hFolder, *pRec);

  // The entry before it in date order: find the record among the entries of its date, then
  // step back one. Failures leave 0; the walk leaves the date index where it stopped.
  pRec->lhPrev = 0;
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  if (recio::Before(dateFile, b, 11) != 0) return kStoreOk;
  recio::Buffer walk = b;
  for (;;) {
    if (recio::FwdEqual(dateFile, walk, 11) != 0) return kStoreOk;
    if (recio::HandleOf(walk) == handle) break;
  }
  // At the first entry of the index the step back fails and lhPrev stays 0.
  if (recio::Bck(dateFile, walk) == 0) pRec->lhPrev = recio::HandleOf(walk);
  return kStoreOk;
}
