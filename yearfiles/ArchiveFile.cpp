// The year archive's block layout, read and written field by field, and the two file names.
#include "yearfiles/ArchiveFile.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"

namespace {

// Converts records to fixed-size archive blocks and back, and builds the names of the archive
// files. On the way out BlockFromRecord fills an ArchiveBlock and encode lays it out in bytes; on
// the way in ArchiveReadBlocks decodes block after block and RecordFromBlock rebuilds the record.
// Numbers are split and joined by shifts at the header's offsets, so the layout does not depend on
// the machine's byte order or on struct padding. Neither decode nor RecordFromBlock rejects
// anything, so a caller that needs sound data asks ArchiveBlockReadable in between.
void Put16(std::span<std::byte> out, int at, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out[at] = static_cast<std::byte>(u & 0xFF);
  out[at + 1] = static_cast<std::byte>(u >> 8);
}

// Lowest byte first: 0x00010203 is stored as 03 02 01 00. Going through unsigned keeps the bit
// pattern of negative values, so -1 becomes four FF bytes.
void Put32(std::span<std::byte> out, int at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}

std::int16_t Get16(std::span<const std::byte> in, int at) {
  return static_cast<std::int16_t>(std::to_integer<std::uint16_t>(in[at]) |
                                   (std::to_integer<std::uint16_t>(in[at + 1]) << 8));
}

// The bytes are joined unsigned, and the sign returns only with the final cast: four FF bytes give
// -1.
std::int32_t Get32(std::span<const std::byte> in, int at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::to_integer<std::uint32_t>(in[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Blank-padded, cut on a byte count but never inside a UTF-8 sequence.
void PutText(std::span<std::byte> out, int at, int width, const String& text) {
  const std::string& s = text.str();
  std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(width));
  // s[n] is the first byte left out. If it continues a character, the cut moves back to that
  // character's lead byte: with width 32 and a two-byte character at bytes 31 and 32, n drops to
  // 31 and byte 31 becomes a blank.
  if (n < s.size())
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  for (int i = 0; i < width; ++i)
    out[at + i] = static_cast<std::byte>(static_cast<std::size_t>(i) < n ? s[static_cast<std::size_t>(i)] : ' ');
}

// Returns exactly width bytes, padding included; trimming is left to the users of the field.
String GetText(std::span<const std::byte> in, int at, int width) {
  std::string s(static_cast<std::size_t>(width), ' ');
  for (int i = 0; i < width; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(in[at + i]);
  return String(s);
}

char Digit(int v) { return static_cast<char>('0' + std::clamp(v, 0, 9)); }

}  // namespace

void ArchiveBlock::encode(std::span<std::byte, kSize> out) const {
  // The fields leave gaps at bytes 2-3, 18-19 and 129-131. Clearing the block first keeps stale
  // buffer contents out of the file.
  std::fill(out.begin(), out.end(), std::byte{0});
  Put16(out, kAccount, hAccount);
  Put32(out, kCode, hCode);
  Put32(out, kCat, hCat);
  Put32(out, kClass, hClass);
  Put16(out, kLinkAcct, hLinkAcct);
  Put32(out, kRec, lhRec);
  Put32(out, kParent, lhParent);
  Put32(out, kLink, lhLink);
  PutText(out, kPayee, kPayeeWidth, szPayee);
  PutText(out, kMemo, kMemoWidth, szMemo);
  out[kSplit] = static_cast<std::byte>(bSplit);
  out[kClearedTax] = static_cast<std::byte>(sClearedTax);
  out[kDeletedVoid] = static_cast<std::byte>(sDeletedVoid);
  Put32(out, kPost, hPost);
  Put16(out, kFlag, sFlag);
  Put16(out, kYear, sYear);
  Put16(out, kMonth, sMonth);
  Put16(out, kDay, sDay);
  Put32(out, kCheq, lCheq);
  PutText(out, kAmount, kAmountWidth, szAmount);
}

// Any 132 bytes decode to something; whether the marks, date and amount make sense is judged later
// by ArchiveBlockReadable.
ArchiveBlock ArchiveBlock::decode(std::span<const std::byte, kSize> in) {
  ArchiveBlock b;
  b.hAccount = Get16(in, kAccount);
  b.hCode = Get32(in, kCode);
  b.hCat = Get32(in, kCat);
  b.hClass = Get32(in, kClass);
  b.hLinkAcct = Get16(in, kLinkAcct);
  b.lhRec = Get32(in, kRec);
  b.lhParent = Get32(in, kParent);
  b.lhLink = Get32(in, kLink);
  b.szPayee = GetText(in, kPayee, kPayeeWidth);
  b.szMemo = GetText(in, kMemo, kMemoWidth);
  b.bSplit = static_cast<char>(in[kSplit]);
  b.sClearedTax = static_cast<char>(in[kClearedTax]);
  b.sDeletedVoid = static_cast<char>(in[kDeletedVoid]);
  b.hPost = Get32(in, kPost);
  b.sFlag = Get16(in, kFlag);
  b.sYear = Get16(in, kYear);
  b.sMonth = Get16(in, kMonth);
  b.sDay = Get16(in, kDay);
  b.lCheq = Get32(in, kCheq);
  b.szAmount = GetText(in, kAmount, kAmountWidth);
  return b;
}

ArchiveBlock BlockFromRecord(const _REC& rec, short account, const _REC* parent) {
  ArchiveBlock b;
  b.hAccount = account;
  b.hCode = rec.hCode;
  b.hCat = rec.hCat;
  b.hClass = rec.hClass;
  b.hLinkAcct = rec.hLinkAcct;
  b.lhRec = rec.lhRec;
  b.lhParent = rec.lhParent;
  b.lhLink = rec.lhLink;
  b.szPayee = RecText(rec.szPayee);
  b.szMemo = RecText(rec.szMemo);
  b.bSplit = rec.bSplit == 1 ? '1' : '0';
  // Two flags share one digit: cleared adds 1 and tax adds 2, so a record with both gets '3'.
  // RecordFromBlock takes the bits apart again.
  b.sClearedTax = Digit((rec.bCleared ? 1 : 0) + 2 * (rec.bTax ? 1 : 0));
  b.sDeletedVoid = Digit((rec.bDeleted ? 1 : 0) + 2 * (rec.bVoid ? 1 : 0));
  b.hPost = rec.hPost;
  b.sFlag = rec.sFlag;
  // Only the date comes from the parent; the amount, handles and marks stay those of the record
  // itself.
  const _REC& dated = parent ? *parent : rec;
  b.sYear = dated.sYear;
  b.sMonth = dated.sMonth;
  b.sDay = dated.sDay;
  b.lCheq = rec.lCheq;
  b.szAmount = RecText(rec.szAmount);
  return b;
}

String ArchivePath(short card, short account, short year) {
  return String("folio.") + GuiStr(card) + "\\" + GuiStr(account) + "_" + GuiStr(year) + ".drc";
}

String ArchiveNamesPath(short card, short account) {
  return String("folio.") + GuiStr(card) + "\\" + GuiStr(account) + "_drc.ini";
}

// The four question marks stand for the year, so folio.1\2_2023.drc matches for card 1 and account
// 2, while the name profile 2_drc.ini does not.
String ArchivePattern(short card, short account) {
  return String("folio.") + GuiStr(card) + "\\" + GuiStr(account) + "_????.drc";
}

std::vector<ArchiveBlock> ArchiveReadBlocks(const String& path, std::int64_t from) {
  std::vector<ArchiveBlock> blocks;
  GuiFile* f = nullptr;
  // A file that cannot be opened and one without a whole block both give an empty list.
  if (FileOpen(f, path, kFileRead | kFileBinary) != kFileOk) return blocks;
  // A failed seek reads nothing but still reaches FileClose.
  if (from == 0 || FileSetPos(f, from) == kFileOk) {
    std::array<std::byte, ArchiveBlock::kSize> buf{};
    while (FileGetStruct(f, std::span<std::byte>(buf)) == kFileOk)
      blocks.push_back(ArchiveBlock::decode(std::span<const std::byte, ArchiveBlock::kSize>(buf)));
  }
  FileClose(f);
  return blocks;
}

// Takes no year, so a single archive of the account, whichever year it is for, makes this true.
bool ArchiveOthersExist(short card, short account) {
  return !FileFindAll(ArchivePattern(card, account), kFindFiles).empty();
}

namespace {
// Characters outside '0' to '3' become 0, so they set neither flag in RecordFromBlock.
int DigitOf(char c) { return (c >= '0' && c <= '3') ? c - '0' : 0; }
bool MarkDigit(char c) { return c >= '0' && c <= '3'; }
}  // namespace

bool ArchiveWholeUnits(const std::string& s) {
  // A leading minus is not counted as a digit, so "-" alone fails, "-1250" passes and "12.50"
  // fails on its point.
  const std::size_t digits = !s.empty() && s.front() == '-' ? 1 : 0;
  // Strictly less than the array size leaves room for the terminating zero in the record.
  return s.size() > digits && s.size() < sizeof _REC{}.szAmount &&
         s.find_first_not_of("0123456789", digits) == std::string::npos;
}

bool ArchiveBlockReadable(const ArchiveBlock& b) {
  return MarkDigit(b.sClearedTax) && MarkDigit(b.sDeletedVoid) && (b.bSplit == '0' || b.bSplit == '1') &&
         GuiDateValid(b.sYear, b.sMonth, b.sDay) && ArchiveWholeUnits(GuiStrTrim(b.szAmount).str());
}

// The account is the caller's, not the block's hAccount. The handles are copied unchanged and are
// not looked up on the card.
_REC RecordFromBlock(const ArchiveBlock& b, short account) {
  _REC rec;
  rec.hAccount = account;
  rec.lhRec = b.lhRec;
  rec.lhParent = b.lhParent;
  rec.hCode = b.hCode;
  rec.hCat = b.hCat;
  rec.hClass = b.hClass;
  rec.hLinkAcct = b.hLinkAcct;
  rec.lhLink = b.lhLink;
  RecSetText(rec.szPayee, b.szPayee);
  RecSetText(rec.szMemo, b.szMemo);
  // The stored amount is padded to 21 bytes, so the blanks are taken off before it goes into the
  // record.
  RecSetText(rec.szAmount, GuiStrTrim(b.szAmount));
  rec.sYear = b.sYear;
  rec.sMonth = b.sMonth;
  rec.sDay = b.sDay;
  rec.lCheq = b.lCheq;
  rec.hPost = b.hPost;
  rec.sFlag = b.sFlag;
  rec.bSplit = b.bSplit == '1' ? 1 : 0;
  // A digit of '3' sets both flags of its pair, '2' only the second: tax or void.
  const int clearedTax = DigitOf(b.sClearedTax), deletedVoid = DigitOf(b.sDeletedVoid);
  rec.bCleared = static_cast<short>(clearedTax & 1);
  rec.bTax = static_cast<short>((clearedTax >> 1) & 1);
  rec.bDeleted = static_cast<short>(deletedVoid & 1);
  rec.bVoid = static_cast<short>((deletedVoid >> 1) & 1);
  return rec;
}
