// One transaction by its handle, without its neighbour in date order.
#include "store/RecordReadAlone.h"

#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/RecordIo.h"
#include "store/RecordRead.h"

// Gets the record's buffer by handle and copies it to image before decoding, so the caller
// receives the bytes as stored while the transfer corrections reach only pRec; a refused handle or
// a failed read returns with both outputs untouched.
short RecordReadAlone(short sFile, short hFolder, _REC* pRec, std::string* image) {
  if (pRec == nullptr || pRec->lhRec < 1) return kStoreRefused;
  recio::Buffer b = recio::WithHandle(pRec->lhRec);
  if (const short r = recio::Get(sFile, b, kTransKeyLength); r != 0) {
    errorlog(String("RecordReadAlone : GetIndexRecordUnlocked == ") + GuiStr(r));
    return r;
  }
  if (image != nullptr) image->assign(b.data(), b.size());
  recio::Decode(b, *pRec);
  RecordTransferCorrections(hFolder, *pRec);
  return kStoreOk;
}

short RecordReadAlone(short sFile, short hFolder, _REC* pRec) { return RecordReadAlone(sFile, hFolder, pRec, nullptr); }
