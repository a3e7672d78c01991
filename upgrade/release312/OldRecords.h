#pragma once
// The text records of release 3.12 that this reader turns into current records. Each record
// is its fields laid end to end, numbers as decimal text, no separators; a transaction's
// fields may end early at a NUL. Every file of the reader reads these records only here.
#include <cstddef>

#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/TransactionRecord.h"

namespace reader312 {

struct Field {
  int offset, width;
};

// Folder, 90: handle (4) | name (33) | password (11) | access (4) | access code (11) |
// version (5) | highest cheque number (22)
struct OldFolder {
  static constexpr std::int16_t kSize = 90, kKeyLength = 4;
  static constexpr Field kHandle{0, 4}, kName{4, 33}, kPassword{37, 11}, kAccess{48, 4},
      kAccessCode{52, 11}, kVersion{63, 5}, kNextCheque{68, 22};
  // Every field of the table; sMemorizeAlways and bDeleted stay as they are.
  static void decode(const char* in, _FOLDER& folder);
};

// Account, 266: handle (4) | name (33) | number (33) | type (3) | cheque numbering (2) |
// highest cheque (22) | currency (4) | forward (22) | ending (22) | credit limit (22) |
// rate 1 (22) | rate 2 (22) | minimum (22) | reserved (11) | last write y m d (5 3 3) |
// reconciled y m d (5 3 3)
struct OldAccount {
  static constexpr std::int16_t kSize = 266, kKeyLength = 4;
  static constexpr Field kHandle{0, 4}, kName{4, 33}, kNumber{37, 33}, kType{70, 3},
      kCheqNum{73, 2}, kNextCheque{75, 22}, kCurrency{97, 4}, kFor{101, 22}, kEnd{123, 22},
      kCreditLimit{145, 22}, kInterest1{167, 22}, kInterest2{189, 22}, kMinBalance{211, 22},
      kReserved{233, 11}, kAccessYear{244, 5}, kAccessMonth{249, 3}, kAccessDay{252, 3},
      kReconYear{255, 5}, kReconMonth{260, 3}, kReconDay{263, 3};
  // Every field but sSpare and bClosed.
  static void decode(const char* in, _ACCOUNT& account);
};

// Transaction or split line, 217: handle "%010d" and NUL (11) | year (5) | month (3) |
// day (3) | cheque (11) | code (11) | payee (33) | amount (22) | balance (22) | category (11) |
// class (11) | memo (26) | transfer account (4) | mirror record (11) | split (2) |
// cleared (2) | deleted (2) | postdated item (11) | flag (5) | split parent (11)
struct OldTransaction {
  static constexpr std::int16_t kSize = 217, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kYear{11, 5}, kMonth{16, 3}, kDay{19, 3},
      kCheque{22, 11}, kCode{33, 11}, kPayee{44, 33}, kAmount{77, 22}, kBalance{99, 22},
      kCategory{121, 11}, kClass{132, 11}, kMemo{143, 26}, kLinkAccount{169, 4},
      kLinkRecord{173, 11}, kSplit{184, 2}, kCleared{186, 2}, kDeleted{188, 2}, kPost{190, 11},
      kFlag{201, 5}, kParent{206, 11};
  // The date key: year, month and day (alternate key 1 of a year file).
  static constexpr int kDateKeyLength = 11;
  // Every field of the table; hAccount, lhPrev, bVoid and bTax stay as they are.
  static void decode(const char* in, _REC& rec);
  // No code, category, class, cheque, split, flag, transfer, postdated item or amount, and
  // no payee or memo: a record that stands for nothing.
  static bool isBlank(const char* in);
};

// Transaction index entry, 70: handle's first six digits (6) | last four (4) |
// parent "%010d" and NUL (11) | four keys this reader never reads (11 each) | year (5)
struct OldIndexEntry {
  static constexpr std::int16_t kSize = 70, kKeyLength = 10;
  static constexpr Field kHandleHigh{0, 6}, kHandleLow{6, 4}, kParent{10, 11}, kYear{65, 5};
  static constexpr int kParentKeyLength = 11;
};

inline const char* At(const char* record, Field f) { return record + f.offset; }
inline char* At(char* record, Field f) { return record + f.offset; }

}  // namespace reader312
