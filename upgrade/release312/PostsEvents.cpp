// Postdated items of release 3.12 (per folder, or the shared set of "folio.0" for a folder
// handle above 999) and the reminder events of "folio.0", by handle or in handle-key order.
#include <cstring>

#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

using namespace reader312;

// Deleted items are returned like others, with their mark in pbDeleted. Bad arguments and a failed
// open give 1, a failed lookup the library's code; in these cases neither output is written.
short PostRead312(short hFolder, _POST* pPost, short* pbDeleted) {
  if (hFolder < 1) {
    Log(String("PostRead : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (pPost->hPost < 1) {
    Log(String("PostRead : pPost->hPost == ") + GuiStr(pPost->hPost));
    return 1;
  }
  if (OpenFor(kPostSlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kPostSlot].file;
  char rec[OldPost::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldPost::kHandle), OldPost::kHandle.width, pPost->hPost);
  const std::int16_t r = Guarded(file, OldPost::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, rec, OldPost::kKeyLength);
  });
  if (r != 0) {
    Log(String("PostRead : GetIndexRecord == ") + GuiStr(r));
    return r;
  }
  OldPost::decode(rec, *pPost, pbDeleted);
  return 0;
}

// Returns one item per call. The caller begins with *psStarted at 0 and passes the same pPost
// back, since its hPost tells the next call where to go on; with hPost below 1 the read goes on
// where the index stands.
short PostsList312(short hFolder, _POST* pPost, short* pbDeleted, short* psStarted) {
  if (hFolder < 1) {
    Log(String("PostsList : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (OpenFor(kPostSlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kPostSlot].file;
  char rec[OldPost::kSize];
  std::memset(rec, ' ', sizeof rec);
  if (*psStarted == 0) {
    Guarded(file, OldPost::kSize, [&] { return SETINDEXPOINTERBEFORE(file, rec, 0); });
  } else if (pPost->hPost > 0) {
    PutKey(At(rec, OldPost::kHandle), OldPost::kHandle.width, pPost->hPost);
    const std::int16_t r = Guarded(file, OldPost::kSize, [&] {
      // After item 12 the key "12" puts the index behind that item again, so a PostRead312 made
      // between two calls does not shift the list.
      return SETINDEXPOINTERAFTER(file, rec, OldPost::kKeyLength);
    });
    if (r != 0) {
      Log(String("PostsList : SetIndexPointerAfter (in enum) == ") + GuiStr(r));
      *psStarted = 0;
      return -1;
    }
  }
  const std::int16_t r = Guarded(file, OldPost::kSize, [&] { return READINDEXFWD(file, rec); });
  // End of index and a read error both end the list here, without a log line; the returned code
  // tells them apart.
  if (r != 0) {
    *psStarted = 0;
    return r;
  }
  *psStarted = 1;
  OldPost::decode(rec, *pPost, pbDeleted);
  return 0;
}

short EventRead312(_EVENT* pItem) {
  if (OpenFor(kEventSlot) != 0) return 1;
  if (pItem->handle < 1) {
    Log(String("EventRead : pItem->handle == ") + GuiStr(pItem->handle));
    return 1;
  }
  const std::int16_t file = Module().slot[kEventSlot].file;
  char rec[OldEvent::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldEvent::kHandle), OldEvent::kHandle.width, pItem->handle);
  const std::int16_t r = Guarded(file, OldEvent::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, rec, OldEvent::kKeyLength);
  });
  if (r != 0) {
    // Clears the handle as well as returning the code, so the caller's handle survives only a
    // successful read; decode does not set it.
    pItem->handle = 0;
    return r;
  }
  OldEvent::decode(rec, *pItem);
  return 0;
}

// Walks the events as PostsList312 walks the items, going on from pItem->handle, but a failed
// start is logged and returned at once, with *psStarted still 0.
short EventsList312(_EVENT* pItem, short* psStarted) {
  if (OpenFor(kEventSlot) != 0) return 1;
  const std::int16_t file = Module().slot[kEventSlot].file;
  char rec[OldEvent::kSize];
  std::memset(rec, ' ', sizeof rec);
  if (*psStarted == 0) {
    const std::int16_t r =
        Guarded(file, OldEvent::kSize, [&] { return SETINDEXPOINTERBEFORE(file, rec, 0); });
    if (r != 0) {
      Log(String("EventsList : SetIndexPointerBefore == ") + GuiStr(r));
      return r;
    }
  } else if (pItem->handle > 0) {
    PutKey(At(rec, OldEvent::kHandle), OldEvent::kHandle.width, pItem->handle);
    const std::int16_t r = Guarded(file, OldEvent::kSize, [&] {
      return SETINDEXPOINTERAFTER(file, rec, OldEvent::kKeyLength);
    });
    if (r != 0) {
      Log(String("EventsList : SetIndexPointerAfter (in enum) == ") + GuiStr(r));
      *psStarted = 0;
      return -1;
    }
  }
  const std::int16_t r =
      Guarded(file, OldEvent::kSize, [&] { return READINDEXFWDUNLOCKED(file, rec); });
  if (r != 0) {
    // Running out of events is the normal end and is not logged; other codes are. Either way the
    // flag is cleared, so a further call starts from the front.
    if (r != isamhigh::kEndOfIndex) Log(String("EventsList : ReadIndexFwdUnlocked == ") + GuiStr(r));
    *psStarted = 0;
    return r;
  }
  // Taken here because decode leaves the handle out. The next call positions by it: with the old
  // value kept, the list would return the same event again.
  pItem->handle = FieldLong(At(rec, OldEvent::kHandle), OldEvent::kHandle.width);
  OldEvent::decode(rec, *pItem);
  *psStarted = 1;
  return 0;
}
