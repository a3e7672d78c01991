// Cheque designs of release 3.12, one record per design in a folder's design set.
#include <cstring>

#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

using namespace reader312;

// The handle in *pDes selects the record, and the decoded design replaces the contents of *pDes.
// On any failure *pDes and *pbDeleted keep what they held.
short DesignRead312(short hFolder, _DESIGN* pDes, short* pbDeleted) {
  if (hFolder < 1) {
    Log(String("DesignRead : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (pDes->hDesign < 1) {
    Log(String("DesignRead : pDes->hDesign == ") + GuiStr(pDes->hDesign));
    return 1;
  }
  // Must come before the slot's file number is read, as a change of folder closes the set and
  // opens another.
  if (OpenFor(kDesignSlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kDesignSlot].file;
  char rec[OldDesign::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldDesign::kHandle), OldDesign::kHandle.width, pDes->hDesign);
  const std::int16_t r = Guarded(file, OldDesign::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, rec, OldDesign::kKeyLength);
  });
  if (r != 0) {
    Log(String("DesignRead : GetIndexRecord == ") + GuiStr(r));
    return r;
  }
  OldDesign::decode(rec, *pDes, pbDeleted);
  return 0;
}

// Walks the designs in key order, one per call, with *psStarted and pDes->hDesign carrying the
// place from call to call.
short DesignsList312(short hFolder, _DESIGN* pDes, short* pbDeleted, short* psStarted) {
  if (hFolder < 1) {
    Log(String("DesignsList : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (OpenFor(kDesignSlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kDesignSlot].file;
  char rec[OldDesign::kSize];
  std::memset(rec, ' ', sizeof rec);
  if (*psStarted == 0) {
    // A key length of 0 compares nothing, so the walk starts at the front of the set.
    Guarded(file, OldDesign::kSize, [&] { return SETINDEXPOINTERBEFORE(file, rec, 0); });
  } else if (pDes->hDesign > 0) {
    // Behind the design returned last, so that reads between two calls do not matter.
    PutKey(At(rec, OldDesign::kHandle), OldDesign::kHandle.width, pDes->hDesign);
    const std::int16_t r = Guarded(file, OldDesign::kSize, [&] {
      return SETINDEXPOINTERAFTER(file, rec, OldDesign::kKeyLength);
    });
    // The store's code goes to the log only; the caller sees -1, and a further call would start
    // from the front.
    if (r != 0) {
      Log(String("DesignsList : SetIndexPointerAfter (in enum) == ") + GuiStr(r));
      *psStarted = 0;
      return -1;
    }
  }
  // No record is skipped: designs marked as deleted are returned too, with their mark in
  // *pbDeleted.
  const std::int16_t r = Guarded(file, OldDesign::kSize, [&] { return READINDEXFWD(file, rec); });
  if (r != 0) {
    *psStarted = 0;
    return r;
  }
  *psStarted = 1;
  OldDesign::decode(rec, *pDes, pbDeleted);
  return 0;
}
