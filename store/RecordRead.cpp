#include "store/RecordRead.h"

#include <cstring>

#include "platform/gui/core/Files.h"
#include "store/ErrorLog.h"
#include "store/RecordIo.h"

bool AccountDataFileExists(short hFolder, short hAccount) {
  return FileExists(FolderDirectory(hFolder) + String("\\") + GuiStr(hAccount) + String(".DTA"));
}

void RecordTransferCorrections(short hFolder, _REC& rec) {
  if (rec.hCat > kMaxRecordHandle) rec.hCat = 0;
  if (rec.hLinkAcct >= 1 && !AccountDataFileExists(hFolder, rec.hLinkAcct)) {
    rec.hLinkAcct = 0;
    rec.lhLink = 0;
  }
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
  if (recio::Bck(dateFile, walk) == 0) pRec->lhPrev = recio::HandleOf(walk);
  return kStoreOk;
}
