#pragma once
// The year archive of one account and year ("folio.C\A_YYYY.drc"): fixed 132-byte blocks,
// one per archived record or split line, no header and no end marker; and the archive name
// profile beside it ("folio.C\A_drc.ini") with the card's names of codes, classes and
// categories as they were at the last archiving run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/core/String.h"
#include "store/TransactionRecord.h"

struct ArchiveBlock {
  static constexpr std::size_t kSize = 132;
  // Offsets of the stored block (little-endian numbers, blank-padded texts, 0 elsewhere).
  static constexpr int kAccount = 0, kCode = 4, kCat = 8, kClass = 12, kLinkAcct = 16, kRec = 20,
                       kParent = 24, kLink = 28, kPayee = 32, kPayeeWidth = 32, kMemo = 64,
                       kMemoWidth = 25, kSplit = 89, kClearedTax = 90, kDeletedVoid = 91,
                       kPost = 92, kFlag = 96, kYear = 98, kMonth = 100, kDay = 102, kCheq = 104,
                       kAmount = 108, kAmountWidth = 21;

  short hAccount = 0;
  std::int32_t hCode = 0, hCat = 0, hClass = 0;
  short hLinkAcct = 0;
  std::int32_t lhRec = 0, lhParent = 0, lhLink = 0;
  String szPayee, szMemo;   // as stored, blanks included
  char bSplit = '0', sClearedTax = '0', sDeletedVoid = '0';
  std::int32_t hPost = 0;
  short sFlag = 0, sYear = 0, sMonth = 0, sDay = 0;
  std::int32_t lCheq = 0;
  String szAmount;

  void encode(std::span<std::byte, kSize> out) const;
  static ArchiveBlock decode(std::span<const std::byte, kSize> in);
};

// The block of a record of the account (a split line takes its parent's date from parent).
ArchiveBlock BlockFromRecord(const _REC& rec, short account, const _REC* parent = nullptr);

// The record a block holds, as archived: its handles (record, parent, code, category,
// class) are those of the card when it was archived. A mark digit the archive never writes
// (outside 0 to 3) sets no mark.
_REC RecordFromBlock(const ArchiveBlock& b, short account);

// True when the block holds only what the archive writes: mark digits 0 to 3, a split
// mark of 0 or 1, a day of the calendar and an amount of whole smallest units. A restore
// takes nothing from an archive with a block that is not.
bool ArchiveBlockReadable(const ArchiveBlock& b);
// What the archive writes for an amount: "-" and digits, no more than a record holds.
bool ArchiveWholeUnits(const std::string& amount);

// Names of the two files, relative to the installation directory.
String ArchivePath(short card, short account, short year);
String ArchiveNamesPath(short card, short account);
String ArchivePattern(short card, short account);  // every year archive of the account

// Every whole block of the file from byte offset from on; a tail shorter than a block is
// not read. Empty when the file cannot be opened.
std::vector<ArchiveBlock> ArchiveReadBlocks(const String& path, std::int64_t from = 0);
// True when another archive of the account than the given path exists.
bool ArchiveOthersExist(short card, short account);
