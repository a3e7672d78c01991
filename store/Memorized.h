#pragma once
// Memorized transactions of a card: patterns saved under a name and recalled by it, each
// optionally with split lines that are memorized transactions of their own pointing to
// their parent. Card profile: "mems" (key the handle), the name index "mems_idx" (the names
// of top-level transactions, which the transaction editor recalls by) and per parent
// "mems_" + handle + "_spl" (one key per split line, value its handle).
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"

struct _MEMORIZED {
  std::int32_t handle = 0;     // key of the record; below 1 for a new one
  std::int32_t hParent = 0;    // split line: the parent's handle; 0 top level
  std::int32_t lCheq = 0;
  std::int32_t hCode = 0;
  String szMem;                // name
  Scaled iAmount;
  std::int32_t hCat = 0;       // a transfer reads back as 1300000000 + hLinkAcct
  std::int32_t hClass = 0;
  String szMemo;
  short hLinkAcct = 0;
  short bDeleted = 0;
  short bTax = 0;
};

// Stored: parent (4) | cheque (4) | code (4) | name (33) | amount text (22) | 0 (1) |
//         category (4) | class (4) | memo (26) | link account (2) | flags (2) | 0 (2)
struct MemRecord {
  static constexpr std::int16_t kSize = 108;
  static constexpr int kParent = 0, kCheque = 4, kCode = 8, kName = 12, kNameWidth = 33,
                       kAmount = 45, kAmountWidth = 22, kZero1 = 67, kCategory = 68,
                       kClass = 72, kMemo = 76, kMemoWidth = 26, kLinkAccount = 102,
                       kFlags = 104, kZero2 = 106;
  static constexpr std::int16_t kDeletedBit = 1, kTaxBit = 2;
  // Every field but handle; the deleted bit is written as bDeleted says.
  static void encode(const _MEMORIZED& mem, char (&out)[kSize]);
  // Every field but handle, as stored (the transfer category is applied by MemRead).
  static void decode(const char (&in)[kSize], _MEMORIZED& mem);
};

inline constexpr const char* kMemApp = "mems";
inline constexpr const char* kMemIndexApp = "mems_idx";
// Text of the language module that names a memorized transaction saved without name or memo.
inline constexpr std::int32_t kMemDefaultNameText = 283;
// "mems_" + the parent's decimal handle + "_spl".
String MemSplitApplication(std::int32_t hParent);

// Writes the record, its name entry (top level) or its entry among its parent's split lines.
// handle below 1: under a top-level name already stored, the stored transaction stands:
// the caller's structure is filled with it (handle included, the caller's values dropped)
// and it is written back with its mark cleared and its split lines kept; a split line is
// always a new record. An empty name becomes the memo, or text 283 + ":" + the first free
// number.
// 0; -1 card below 1; 1 profile, no handle, record not written (nothing then kept).
short MemWrite(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem);
// In: handle. 0; 1 (card or handle below 1, profile, no 108-byte record: structure unchanged).
short MemRead(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem);
// bRemove 0 marks; non-zero removes the record, its split lines and their entries.
// 0; 1 (card or handle below 1, profile, not readable, a removal refused: nothing then
// removed); -1 (the marked record not written).
short MemDelete(ProfileCache* phIni, short hFolder, std::int32_t lHandle, short bRemove);
// In: szMem. The top-level transaction of that name. 0; 1 (card, profile, no top-level
// transaction of the name; handle then unchanged).
short MemGetFromName(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem);
// List cursor over every record, split lines and marked ones included.
short MemsList(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem, short* psStarted,
               String* pszKeys);
// List cursor over the split lines of hParent.
short MemsListSplits(ProfileCache* phIni, short hFolder, std::int32_t hParent, _MEMORIZED* pMem,
                     short* psStarted, String* pszKeys);
