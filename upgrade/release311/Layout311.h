#pragma once
// The stored records of release 3.11, little-endian, and their one decoding into the types
// handed to the driver. No other file reads their bytes.
#include <cstdint>

#include "upgrade/release311/Reader311.h"

namespace reader311 {

// Folder, "folio.0\folios.dat": handle (2) | name (32) | password 10 x 2 | access (2) |
// access code 10 x 2 | version, double (8) | cheque counter (4) | memorize always (2) | deleted (2)
struct FolderLayout {
  static constexpr std::int16_t kSize = 92;
  static constexpr int kDeleted = 90;
  static void decode(const unsigned char* r, _FOLDER311& f);
};

// Account, "accounts.dat": handle (2) | name (32) | number (32) | type | cheque numbering |
// currency (2 each) | 3 x 2 | 3 x 2 | forward, ending, credit limit (22 each) | interest 1, 2
// (22 each) | minimum balance (22) | reserved (4) | deleted (2) | not read (2)
struct AccountLayout {
  static constexpr std::int16_t kSize = 224;
  static constexpr int kDeleted = 220;
  static void decode(const unsigned char* r, _ACCOUNT311& a);
};

// Both records begin with their handle; below 1 the record holds nothing.
std::int16_t StoredHandle(const unsigned char* r);
bool Live(const unsigned char* r, int deletedAt);

// Year-file slot (164): the record (140) | not read (24). Record: handle (4) | account |
// year | month | day (2 each) | 80 carried | category (2) | 28 carried | transfer account (2) |
// link (4) | 12 carried
inline constexpr std::int32_t kSlotSize = 164;
inline constexpr std::int32_t kRecordSize = 140;
void DecodeRecord(const unsigned char* b, _REC311& r);

// Key-file entry (16): 4 not read | year (2) | 2 not read | offset (4) | mark (1) | 3 not read
inline constexpr std::int32_t kKeySize = 16;
void DecodeKey(const unsigned char* b, _KEYIDX& e);

}  // namespace reader311
