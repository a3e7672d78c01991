// Memorized transactions of release 3.12 and their split lines, one set per folder. Both
// lists read the parent-then-handle index, where the memorized transactions (parent "0")
// come first: the split list's end puts that index back on its memorized transaction, so
// that the memorized list goes on from there.
#include <cstring>

#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

using namespace reader312;

namespace {

// One buffer serves as the search key first and then as the place the record is read into. It
// starts as blanks so that the bytes around a key are defined, and the setters chain:
// handle(42).parent(0) puts "42" at offset 0 and "0" at offset 11.
struct Blank {
  char rec[OldMemorized::kSize];
  Blank() { std::memset(rec, ' ', sizeof rec); }
  Blank& handle(std::int32_t h) {
    PutKey(At(rec, OldMemorized::kHandle), OldMemorized::kHandle.width, h);
    return *this;
  }
  Blank& parent(std::int32_t h) {
    PutKey(At(rec, OldMemorized::kParent), OldMemorized::kParent.width, h);
    return *this;
  }
};

}  // namespace

// Looks up one record by pMem->handle in the primary index, split lines included, and writes to
// pMem only on success. A bad handle or a failed open gives 1, a bad folder -1, a failed lookup
// the library's code.
short MemRead312(short hFolder, _MEMORIZED* pMem) {
  if (pMem->handle < 1) {
    Log(String("MemRead : pMem->handle == ") + GuiStr(pMem->handle));
    return 1;
  }
  if (hFolder < 1) {
    Log(String("MemRead : hFolder == ") + GuiStr(hFolder));
    return -1;
  }
  if (OpenFor(kMemSlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kMemSlot].file;
  Blank b;
  b.handle(pMem->handle);
  const std::int16_t r = Guarded(file, OldMemorized::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, b.rec, OldMemorized::kKeyLength);
  });
  if (r != 0) {
    Log(String("MemRead : GetIndexRecord = ") + GuiStr(r));
    return r;
  }
  OldMemorized::decode(b.rec, *pMem);
  return 0;
}

short MemsList312(short hFolder, _MEMORIZED* pMem, short* psStarted) {
  if (hFolder < 1) {
    Log(String("MemsList : hFolder == ") + GuiStr(hFolder));
    return -1;
  }
  if (OpenFor(kMemSlot, hFolder) != 0) return 1;
  const FileSlot& slot = Module().slot[kMemSlot];
  // Taken after OpenFor, which may have closed another folder's set and opened this one with new
  // file numbers; key[0] is alternate 1.
  const std::int16_t file = slot.file, byParent = slot.info.key[0].sFile;
  pMem->hParent = 0;
  Blank b;
  b.parent(0);
  if (*psStarted == 0) {
    const std::int16_t r = Guarded(byParent, OldMemorized::kSize, [&] {
      return SETINDEXPOINTERBEFORE(byParent, b.rec, OldMemorized::kParentLength);
    });
    if (r != 0) return r;
  } else if (pMem->handle > 0) {
    // Places the primary index only; the list reads on where the parent index stands.
    b.handle(pMem->handle);
    const std::int16_t r = Guarded(file, OldMemorized::kSize, [&] {
      return SETINDEXPOINTERAFTER(file, b.rec, OldMemorized::kKeyLength);
    });
    if (r != 0) {
      Log(String("MemsList : SetIndexPointerAfter (in enum) == ") + GuiStr(r));
      *psStarted = 0;
      return -1;
    }
  }
  *psStarted = 1;
  const std::int16_t r = Guarded(byParent, OldMemorized::kSize, [&] {
    return READINDEXFWDEQUALUNLOCKED(byParent, b.rec, OldMemorized::kParentLength);
  });
  if (r != 0) {
    // Both codes are the ordinary end: kOtherKey when a split line follows the last memorized
    // transaction, kEndOfIndex when nothing does.
    if (r != isamhigh::kEndOfIndex && r != isamhigh::kOtherKey)
      Log(String("MemsList : ReadIndexFwdEqualUnlocked == ") + GuiStr(r));
    *psStarted = 0;
    return r;
  }
  OldMemorized::decode(b.rec, *pMem);
  return 0;
}

short MemsListSplits312(short hFolder, std::int32_t lhParent, _MEMORIZED* pMem, short* psStarted) {
  if (hFolder < 1) {
    Log(String("MemsListSplits : hFolder == ") + GuiStr(hFolder));
    return -1;
  }
  // Parent 0 is the key of the memorized transactions themselves, so it must not reach the split
  // search.
  if (lhParent < 1) {
    Log(String("MemsListSplits : hParent == ") + GuiStr(lhParent));
    return 1;
  }
  if (OpenFor(kMemSlot, hFolder) != 0) return 1;
  const std::int16_t byParent = Module().slot[kMemSlot].info.key[0].sFile;
  Blank b;
  b.parent(lhParent);
  std::int16_t r = 0;
  if (*psStarted == 0)
    r = Guarded(byParent, OldMemorized::kSize, [&] {
      return SETINDEXPOINTERBEFORE(byParent, b.rec, OldMemorized::kParentLength);
    });
  if (r == 0) {
    *psStarted = 1;
    r = Guarded(byParent, OldMemorized::kSize, [&] {
      return READINDEXFWDEQUALUNLOCKED(byParent, b.rec, OldMemorized::kParentLength);
    });
    if (r == 0) {
      OldMemorized::decode(b.rec, *pMem);
      return 0;
    }
  }
  // Back on the memorized transaction itself, for the memorized list to go on behind it.
  Blank back;
  back.handle(lhParent).parent(0);
  Guarded(byParent, OldMemorized::kSize, [&] {
    // Needs all 22 bytes: with the parent's 11 alone the index would stand before the first
    // memorized transaction, and the outer list would begin again.
    return SETINDEXPOINTERBEFORE(byParent, back.rec, OldMemorized::kParentHandleLength);
  });
  // Moves the index from before the record onto it; otherwise the next forward read would return
  // the same memorized transaction again.
  Guarded(byParent, OldMemorized::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(byParent, back.rec, OldMemorized::kParentHandleLength);
  });
  *psStarted = 0;
  // The code that ended the split list, never 0 here; the results of the two repositioning calls
  // do not replace it.
  return r;
}
