/*
 * Steps through an account's uncleared list, one record per call. The list's keys are record
 * handles, tried in turn until one is read into pRec or the keys run out; the caller's psStarted
 * and psRemaining carry the place from one call to the next.
 */
#include "store/Uncleared.h"

#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/ProfileRecords.h"
#include "store/RecordRead.h"

short RecordsListUncleared(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder,
                           _REC* pRec, short* psStarted, String* psRemaining) {
  if (hFolder < 1) {
    errorlog(String("RecordsListUncleared : hFolder == ") + GuiStr(hFolder));
    return kStoreEndOfList;
  }
  if (pRec->hAccount < 1) {
    errorlog(String("RecordsListUncleared : pRec->hAccount == ") + GuiStr(pRec->hAccount));
    return kStoreEndOfList;
  }
  ProfileCache cache = hIni;
  if (cache == 0 && CardProfileOpen(&cache, hFolder) != kStoreOk) return kStoreEndOfList;
  const HINI card = static_cast<HINI>(cache);
  const String app = AccountApplication(hFolder, pRec->hAccount, kUnclearedSuffix);
  const short result = ListCursorNext(card, app, psStarted, psRemaining, [&](const String& key) {
    pRec->lhRec = GuiVal(key).ToLong();
    const short r = RecordRead(sFile, pAInfo, hFolder, pRec);
    if (r == 0) return true;
    errorlog(String("RecordsListUncleared : RecordRead (") + key + String(") != 0"));
    // Removed records leave their keys behind; this is where they go.
    if (r == isamhigh::kNoSuchKey) PrfDeleteKey(card, app, key);
    // Goes on to the next key. After a failure other than kNoSuchKey the key stays listed, as the
    // record may still exist.
    return false;
  });
  // A profile opened here is closed here; the caller's own stays open.
  if (hIni == 0) PrfClose(card);
  return result;
}
