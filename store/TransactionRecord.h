#pragma once
// One transaction or split line: _REC in memory, and its stored form, 213 bytes of text in the
// account's record set (no terminator, no numbers in machine form). Every other file reads
// and writes the stored form only through TransRecord::encode / decode.
//
// Stored record, fields left-aligned and blank-padded, numbers in plain decimal:
//   handle (11) | year (5) | month (3) | day (3) | sort key (11) | code (11) | payee (33) |
//   amount (21) | balance (21) | category (11) | class (11) | memo (25) | link account (4) |
//   link record (11) | split (2) | cleared+tax digit (2) | deleted+void digit (2) |
//   postdated item (11) | flag (4) | split parent (11)
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gui/core/String.h"

struct _REC {
  std::int32_t lhRec = 0;     // handle; below 1: not written yet
  std::int32_t lhPrev = 0;    // entry before it in the date index (not stored)
  short hAccount = 0;         // not stored: one set per account
  short sYear = 0, sMonth = 0, sDay = 0;
  std::int32_t lCheq = 0;     // cheque number, 0 none (kept in the sort key)
  std::int32_t hCode = 0;
  char szPayee[32];           // blank-padded, no terminator
  char szAmount[21];          // signed amount, Scaled text form, whole smallest units
  char szBalance[21];         // running balance after this record
  std::int32_t hCat = 0;      // in memory a transfer carries 1300000000 + hLinkAcct
  std::int32_t hClass = 0;
  char szMemo[25];
  short hLinkAcct = 0;
  std::int32_t lhLink = 0;
  short bSplit = 0;
  short bCleared = 0;
  short bDeleted = 0;
  short bVoid = 0;
  short bTax = 0;
  std::int32_t hPost = 0;
  short sFlag = 0;            // >0 flag icon; <0 hidden, minus its lock number
  std::int32_t lhParent = 0;  // split line: its parent's handle; 0 for a top record

  _REC();  // text fields all blanks
};

struct TransRecord {
  static constexpr std::size_t kSize = 213;

  struct Field {
    int offset, width;
  };
  static constexpr Field kHandle{0, 11}, kYear{11, 5}, kMonth{16, 3}, kDay{19, 3},
      kSortKey{22, 11}, kCode{33, 11}, kPayee{44, 33}, kAmount{77, 21}, kBalance{98, 21},
      kCategory{119, 11}, kClass{130, 11}, kMemo{141, 25}, kLinkAccount{166, 4},
      kLinkRecord{170, 11}, kSplit{181, 2}, kClearedTax{183, 2}, kDeletedVoid{185, 2},
      kPost{187, 11}, kFlag{198, 4}, kParent{202, 11};

  // accountType (of the record's account) chooses the sort key of a record without cheque.
  static void encode(const _REC& rec, short accountType, std::span<char, kSize> out);
  // Every stored field; lhPrev and hAccount are left as they are. A cheque field holding a
  // plain decimal number ("42", "0": what the QIF importer of an earlier release wrote) reads
  // as that number.
  static void decode(std::span<const char, kSize> in, _REC& rec);
  // The 11 characters at offset 22: ten-digit cheque number, or "000000000a"/"000000000b"
  // by the amount's sign and the account's kind; then a blank.
  static std::array<char, 11> SortKey(std::int32_t cheque, const String& amount, short accountType);
};

// In-memory text fields of _REC: the text as a String (untrimmed), and back (blank-padded).
String RecText(std::span<const char> field);
template <std::size_t N>
String RecText(const char (&field)[N]) { return RecText(std::span<const char>(field, N)); }
template <std::size_t N>
void RecSetText(char (&field)[N], const String& text);
// A field's bytes without the blanks at either end (as GuiStrTrim gives them), not copied.
std::string_view RecTrimmed(std::span<const char> field);
template <std::size_t N>
std::string_view RecTrimmed(const char (&field)[N]) { return RecTrimmed(std::span<const char>(field, N)); }

// ---- The record set's keys ----
// Primary: the handle (0, 11), unique. Alternates (duplicates allowed), in index order AI1..AI6:
//   1 date: year, month, day, sort key (22 characters); 2 split parent; 3 code; 4 category;
//   5 class; 6 postdated item.
inline constexpr int kTransKeyOffset = 0, kTransKeyLength = 11;
inline constexpr int kTransAlternateKeys = 6;
inline constexpr short kTransDuplicatesFlag = 4;
enum TransAlternate : int {
  kAltDate = 0, kAltParent = 1, kAltCode = 2, kAltCategory = 3, kAltClass = 4, kAltPost = 5,
};
struct TransKeySegment {
  short length, offset;
};
struct TransKeyDef {
  short segments;
  TransKeySegment seg[4];
};
inline constexpr TransKeyDef kTransAlternateDefs[kTransAlternateKeys] = {
    {4, {{5, 11}, {3, 16}, {3, 19}, {11, 22}}},
    {1, {{11, 202}}},
    {1, {{11, 33}}},
    {1, {{11, 119}}},
    {1, {{11, 130}}},
    {1, {{11, 187}}},
};

// A handle as it stands in a key field: decimal, blank-padded to 11.
std::array<char, 11> TransKeyOfHandle(std::int32_t handle);

// ---- The account's applications beside the set ----
// In the card profile: ".version" ("rVersion", an 8-byte double 3.22), ".records" (per
// year a 4-byte count of top records), ".uncleared" (per handle the 4-byte handle). In
// "qdhub.ini": ".updates", the change journal (per handle three shorts: 1 written or -1
// removed, year, previous year).
inline constexpr const char* kVersionSuffix = ".version";
inline constexpr const char* kRecordsSuffix = ".records";
inline constexpr const char* kUnclearedSuffix = ".uncleared";
inline constexpr const char* kUpdatesSuffix = ".updates";
inline constexpr const char* kVersionKey = "rVersion";
inline constexpr double kDataVersion = 3.22;

// ---- template definitions ----
void RecSetTextImpl(std::span<char> field, const String& text);
template <std::size_t N>
void RecSetText(char (&field)[N], const String& text) {
  RecSetTextImpl(std::span<char>(field, N), text);
}
