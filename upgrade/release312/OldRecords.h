#pragma once
// The text records of release 3.12 that this reader turns into current records. Each record
// is its fields laid end to end, numbers as decimal text, no separators; a transaction's
// fields may end early at a NUL. Every file of the reader reads these records only here.
#include <cstddef>

#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/Designs.h"
#include "store/FeesEvents.h"
#include "store/Folders.h"
#include "store/Memorized.h"
#include "store/Posts.h"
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

// Code or class, 50: handle (11) | kind "COD" or "CLA" (4) | name (33) | deleted (2).
// Alternate 1 is handle then kind, alternate 2 kind then name.
struct OldItem {
  static constexpr std::int16_t kSize = 50, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kKind{11, 4}, kName{15, 33}, kDeleted{48, 2};
  static constexpr std::int16_t kHandleKindLength = 15, kKindLength = 4;
};

// Fees of a code, 81: code handle (11) | free items (4) | minimum (22) | owed (22) | cost (22)
struct OldFees {
  static constexpr std::int16_t kSize = 81, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kFree{11, 4}, kMin{15, 22}, kOwed{37, 22}, kCost{59, 22};
  static void decode(const char* in, _FEES& fees);
};

// Memorized transaction or split line, 152: handle (11) | parent (11) | cheque (11) |
// code (11) | name (33) | amount (22) | category (11) | class (11) | memo (26) |
// linked account (3) | deleted (2). Alternate 1 is parent then handle.
struct OldMemorized {
  static constexpr std::int16_t kSize = 152, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kParent{11, 11}, kCheque{22, 11}, kCode{33, 11},
      kName{44, 33}, kAmount{77, 22}, kCategory{99, 11}, kClass{110, 11}, kMemo{121, 26},
      kLinkAccount{147, 3}, kDeleted{150, 2};
  static constexpr std::int16_t kParentLength = 11, kParentHandleLength = 22;
  // Every field; bTax stays as it is.
  static void decode(const char* in, _MEMORIZED& mem);
};

// Postdated item, 75: handle (11) | name (33) | option, days, months, years, date, date
// month, weekday, week month, weekday number (3 each) | deleted (2) | interest (2)
struct OldPost {
  static constexpr std::int16_t kSize = 75, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kName{11, 33}, kOption{44, 3}, kDays{47, 3},
      kMonths{50, 3}, kYears{53, 3}, kDateDate{56, 3}, kDateMonth{59, 3}, kWeekday{62, 3},
      kWeekmonth{65, 3}, kWeekdayNumber{68, 3}, kDeleted{71, 2}, kInterest{73, 2};
  // Every field; sAdjust stays as it is.
  static void decode(const char* in, _POST& post, short* deleted);
};

// Event, 66: handle (11) | title (33) | date value (11) | postdated item (11)
struct OldEvent {
  static constexpr std::int16_t kSize = 66, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kTitle{11, 33}, kDate{44, 11}, kPost{55, 11};
  // Title, date and item; the handle is the caller's to take.
  static void decode(const char* in, _EVENT& event);
};

// Category level, 92: handle (11) | type (2) | name (33) | deleted (2) | parent (11) | unread (33)
struct OldCategory {
  static constexpr std::int16_t kSize = 92, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kType{11, 2}, kName{13, 33}, kDeleted{46, 2},
      kParent{48, 11};
  // Name, type, handle and parent; the budget amounts, year and tax flag stay as they are.
  static void decode(const char* in, _CATEGORY& cat, short* deleted);
};

// Budget, 291: budget handle (11) | category (11) | year (5) | twelve amounts (22 each).
// Alternate 1 is category then year.
struct OldBudget {
  static constexpr std::int16_t kSize = 291, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kCategory{11, 11}, kYear{22, 5};
  static constexpr int kAmounts = 27, kAmountWidth = 22, kMonths = 12;
  static constexpr std::int16_t kCategoryYearLength = 16;
  static Field amount(int month) { return {kAmounts + kAmountWidth * month, kAmountWidth}; }
  static void amounts(const char* in, Scaled (&to)[kMonths]);
  // The stored year as a short: anything above 9999 reads as 10000.
  static constexpr short year(std::int32_t stored) {
    return stored > 9999 ? short(10000) : static_cast<short>(stored);
  }
};

// Cheque design, 731: handle (11) | name (33) | cheques per page (2) | width, height,
// scale (5 each) | four print options (2 each) | ten x, ten y, ten font heights (11 each) |
// ten fonts (33 each) | deleted (2)
struct OldDesign {
  static constexpr std::int16_t kSize = 731, kKeyLength = 11;
  static constexpr Field kHandle{0, 11}, kName{11, 33}, kChequesPerPage{44, 2}, kWidth{46, 5},
      kHeight{51, 5}, kScale{56, 5}, kPrnNumber{61, 2}, kPrnYear{63, 2}, kPrnStub{65, 2},
      kPrnAddr{67, 2}, kDeleted{729, 2};
  static constexpr int kX = 69, kY = 179, kBaseline = 289, kNumberWidth = 11, kFonts = 399,
                       kFontWidth = 33;
  // Every field of the design and the mark.
  static void decode(const char* in, _DESIGN& design, short* deleted);
};

inline const char* At(const char* record, Field f) { return record + f.offset; }
inline char* At(char* record, Field f) { return record + f.offset; }

}  // namespace reader312
