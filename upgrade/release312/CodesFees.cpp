// Codes and classes of release 3.12, kept together in a folder's item set and told apart by
// their kind field, and the fee settings of a code.
#include <cstring>

#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

using namespace reader312;

namespace {

// Gives the log lines of both kinds one head, such as "ItemRead (COD)", so that a line tells which
// kind was asked for.
String Kinded(const char* what, const String& kind) {
  return String(what) + String(" (") + kind + String(")");
}

}  // namespace

// Looks an item up through the first alternate key, which is the handle followed by the kind. A
// handle below 1 or a set that cannot be opened gives 1 and leaves *psName and *pbDeleted as they
// were. After the lookup both are written whatever its code, so a caller must look at the code
// before using them.
short ItemRead312(short hFolder, std::int32_t hItem, String* psName, short* pbDeleted,
                  const String& kind) {
  if (hFolder < 1) {
    Log(Kinded("ItemRead", kind) + String(" : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (hItem < 1) {
    Log(Kinded("ItemRead", kind) + String(" : hItem == ") + GuiStr(hItem));
    return 1;
  }
  if (OpenFor(kItemSlot, hFolder) != 0) return 1;
  // Taken only after OpenFor, which may have closed the set of another folder and opened this one,
  // giving the keys new file numbers.
  const std::int16_t byHandle = Module().slot[kItemSlot].info.key[0].sFile;
  char rec[OldItem::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldItem::kHandle), OldItem::kHandle.width, hItem);
  // With a blank kind only the handle's width is compared, so a record of either kind answers.
  // With "COD" the compared length grows to cover the kind as well, and a class under the same
  // handle is not taken for a code.
  std::int16_t length = OldItem::kHandle.width;
  if (!GuiStrTrim(kind).IsEmpty()) {
    GuiStrFill(At(rec, OldItem::kKind), OldItem::kKind.width, kind);
    length = OldItem::kHandleKindLength;
  }
  const std::int16_t rc = Guarded(byHandle, OldItem::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(byHandle, rec, length);
  });
  if (rc != 0)
    Log(Kinded("ItemRead", kind) + String(" (") + GuiStr(hItem) +
        String(") : GetIndexRecordUnlocked == ") + GuiStr(rc));
  // A failed read leaves the name and mark fields blank: an empty name and mark 0.
  *psName = FieldText(At(rec, OldItem::kName), OldItem::kName.width);
  *pbDeleted = FieldShort(At(rec, OldItem::kDeleted), OldItem::kDeleted.width);
  return rc;
}

// Returns one item per call, in name order within the kind. The caller starts with *psStarted at 0
// and hands the same *psStarted and *plhItem back each time. *psStarted becomes 1 with each item
// delivered and 0 when the walk ends or fails, so the next call then begins anew.
short ItemsList312(short hFolder, std::int32_t* plhItem, String* psName, short* pbDeleted,
                   short* psStarted, const String& kind) {
  if (hFolder < 1) {
    Log(Kinded("ItemsList", kind) + String(" : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (OpenFor(kItemSlot, hFolder) != 0) return 1;
  const AInfo& info = Module().slot[kItemSlot].info;
  // The positions follow the key order of kItems in MasterFiles.cpp: key 0 is handle then kind,
  // key 1 is kind then the 33 bytes at offset 15. Reordering that table would silently swap the
  // two indexes here.
  const std::int16_t byHandle = info.key[0].sFile, byName = info.key[1].sFile;
  char rec[OldItem::kSize];
  std::memset(rec, ' ', sizeof rec);
  // The kind leads the name index, so this one field both finds the start of the walk and marks
  // its end.
  GuiStrFill(At(rec, OldItem::kKind), OldItem::kKind.width, kind);
  if (*psStarted == 0) {
    // Only the kind is compared, so the position falls before the first name of that kind.
    const std::int16_t r = Guarded(byName, OldItem::kSize, [&] {
      return SETINDEXPOINTERBEFORE(byName, rec, OldItem::kKindLength);
    });
    if (r != 0)
      Log(Kinded("ItemsList", kind) + String(" : SetIndexPointerBefore == ") + GuiStr(r));
  } else if (*plhItem > 0) {
    // The list reads by name; this places the other index only, as release 3.12 did.
    PutKey(At(rec, OldItem::kHandle), OldItem::kHandle.width, *plhItem);
    const std::int16_t r = Guarded(byHandle, OldItem::kSize, [&] {
      return SETINDEXPOINTERAFTER(byHandle, rec, OldItem::kHandleKindLength);
    });
    if (r != 0) {
      Log(String("ItemsList : SetIndexPointerAfter (in enum) == ") + GuiStr(r));
      *psStarted = 0;
      return -1;
    }
  }
  // Reads on only while the kind stays equal. In a walk over "CLA", the first record of another
  // kind ends the list instead of being returned.
  const std::int16_t r = Guarded(byName, OldItem::kSize, [&] {
    return READINDEXFWDEQUALUNLOCKED(byName, rec, OldItem::kKindLength);
  });
  if (r != 0) {
    // Running out of the index or of the kind is the normal end of a list: the caller still gets
    // the nonzero code, but the log stays quiet.
    if (r != isamhigh::kEndOfIndex && r != isamhigh::kOtherKey)
      Log(Kinded("ItemsList", kind) + String(" : ReadIndexFwdEqualUnlocked == ") + GuiStr(r));
    *psStarted = 0;
    return r;
  }
  *plhItem = FieldLong(At(rec, OldItem::kHandle), OldItem::kHandle.width);
  *psName = FieldText(At(rec, OldItem::kName), OldItem::kName.width);
  *pbDeleted = FieldShort(At(rec, OldItem::kDeleted), OldItem::kDeleted.width);
  *psStarted = 1;
  return 0;
}

// The kind is part of the key here, so a class handle passed in finds no code.
short CodeRead312(short hFolder, const std::int32_t* plhCode, String* psName, short* pbDeleted) {
  return ItemRead312(hFolder, *plhCode, psName, pbDeleted, String("COD"));
}

short ClassRead312(short hFolder, const std::int32_t* plhClass, String* psName, short* pbDeleted) {
  return ItemRead312(hFolder, *plhClass, psName, pbDeleted, String("CLA"));
}

// The walk's state lives wholly in the caller's variables, apart from the index position in the
// shared item set.
short CodesList312(short hFolder, std::int32_t* plhCode, String* psName, short* pbDeleted,
                   short* psStarted) {
  return ItemsList312(hFolder, plhCode, psName, pbDeleted, psStarted, String("COD"));
}

short ClassesList312(short hFolder, std::int32_t* plhClass, String* psName, short* pbDeleted,
                     short* psStarted) {
  return ItemsList312(hFolder, plhClass, psName, pbDeleted, psStarted, String("CLA"));
}

// pFee->hFee is the key going in, and the whole structure is the result coming out. On a nonzero
// return *pFee has not been touched.
short FeesRead312(short hFolder, _FEES* pFee) {
  if (hFolder < 1) {
    Log(String("FeesRead : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (pFee->hFee < 1) {
    Log(String("FeesRead : pFee->hFee == ") + GuiStr(pFee->hFee));
    return 1;
  }
  // A fees set that cannot be opened is met by the lookup, whose guard then fails.
  OpenFor(kFeesSlot, hFolder);
  const std::int16_t file = Module().slot[kFeesSlot].file;
  char rec[OldFees::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldFees::kHandle), OldFees::kHandle.width, pFee->hFee);
  const std::int16_t r = Guarded(file, OldFees::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, rec, OldFees::kKeyLength);
  });
  // Passed on without a log line, unlike a failed ItemRead312; only bad handles are logged here.
  if (r != 0) return r;
  OldFees::decode(rec, *pFee);
  return 0;
}
