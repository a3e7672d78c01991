// The 132-byte block at its stated offsets, the file names, and readers that stop at the
// first block that cannot be read whole.
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/testing/TempHome.h"
#include "yearfiles/ArchiveFile.h"

namespace {

using Bytes = std::array<std::byte, ArchiveBlock::kSize>;

// Builds the number byte by byte, so the check does not depend on the host's byte order. Two-byte
// values are sign-extended: FF FF gives 65535 in u and -1 as the result.
std::int32_t Le(const Bytes& b, int at, int width) {
  std::uint32_t u = 0;
  for (int i = 0; i < width; ++i) u |= std::to_integer<std::uint32_t>(b[at + i]) << (8 * i);
  return width == 2 ? static_cast<std::int16_t>(u) : static_cast<std::int32_t>(u);
}

// Keeps the padding, so the tests can compare a field's blanks as well as its text.
std::string Text(const Bytes& b, int at, int width) {
  std::string s;
  for (int i = 0; i < width; ++i) s.push_back(static_cast<char>(b[at + i]));
  return s;
}

// The values differ from field to field, so a swapped pair shows up. 70000 does not fit in 16
// bits, and hClass and sFlag are negative to exercise the sign.
ArchiveBlock Sample() {
  ArchiveBlock a;
  a.hAccount = 3;
  a.hCode = 70000;
  a.hCat = 1300000002;
  a.hClass = -5;
  a.hLinkAcct = 2;
  a.lhRec = 123456;
  a.lhParent = 77;
  a.lhLink = 654321;
  a.szPayee = "Grocer";
  a.szMemo = "weekly";
  a.bSplit = '1';
  a.sClearedTax = '3';
  a.sDeletedVoid = '2';
  a.hPost = 9;
  a.sFlag = -1;
  a.sYear = 2024;
  a.sMonth = 2;
  a.sDay = 29;
  a.lCheq = 1001;
  a.szAmount = "-12345";
  return a;
}

TEST(ArchiveBlockTest, FieldsLieAtTheirOffsetsLittleEndianWithZerosBetween) {
  Bytes b{};
  Sample().encode(b);
  // Each row is offset, width and expected value from Sample.
  const struct { int at, width; std::int32_t value; } numbers[] = {
      {0, 2, 3}, {4, 4, 70000}, {8, 4, 1300000002}, {12, 4, -5}, {16, 2, 2}, {20, 4, 123456},
      {24, 4, 77}, {28, 4, 654321}, {92, 4, 9}, {96, 2, -1}, {98, 2, 2024}, {100, 2, 2},
      {102, 2, 29}, {104, 4, 1001}};
  for (const auto& n : numbers) EXPECT_EQ(Le(b, n.at, n.width), n.value) << "offset " << n.at;
  EXPECT_EQ(Text(b, 32, 32), "Grocer" + std::string(26, ' '));
  EXPECT_EQ(Text(b, 64, 25), "weekly" + std::string(19, ' '));
  // The three one-character digits lie side by side: bSplit at 89, sClearedTax at 90 and
  // sDeletedVoid at 91.
  EXPECT_EQ(Text(b, 89, 3), "132");
  EXPECT_EQ(Text(b, 108, 21), "-12345" + std::string(15, ' '));
  // The gaps follow the two short handles and the amount, which ends at 108 + 21 = 129. The array
  // starts zeroed, so this shows that encode puts nothing else there.
  for (int at : {2, 3, 18, 19, 129, 130, 131}) EXPECT_EQ(b[at], std::byte{0}) << "offset " << at;
  // The high byte of a negative short.
  EXPECT_EQ(b[97], std::byte{0xFF});
}

TEST(ArchiveBlockTest, DecodeGivesBackWhatWasEncoded) {
  Bytes b{};
  Sample().encode(b);
  const ArchiveBlock d = ArchiveBlock::decode(b);
  EXPECT_EQ(d.hAccount, 3);
  EXPECT_EQ(d.hCat, 1300000002);
  EXPECT_EQ(d.hClass, -5);
  EXPECT_EQ(d.lhParent, 77);
  EXPECT_EQ(d.sFlag, -1);
  EXPECT_EQ(d.sDay, 29);
  EXPECT_EQ(d.bSplit, '1');
  EXPECT_EQ(d.sClearedTax, '3');
  EXPECT_EQ(d.sDeletedVoid, '2');
  // Trimmed before comparing, because the encoded fields are padded with blanks.
  EXPECT_EQ(GuiStrTrim(d.szPayee), String("Grocer"));
  EXPECT_EQ(GuiStrTrim(d.szAmount), String("-12345"));
}

TEST(ArchiveBlockTest, LongTextsFillTheFieldAndAreNeverCutInsideACharacter) {
  ArchiveBlock a;
  a.szPayee = std::string(32, 'x');
  Bytes b{};
  a.encode(b);
  EXPECT_EQ(Text(b, 32, 32), std::string(32, 'x'));
  EXPECT_EQ(b[64], std::byte{' '});  // the memo's blanks follow: no terminator
  // 31 letters and a two-byte letter: the letter does not fit and gives way to a blank.
  a.szPayee = std::string(31, 'y') + "\xC3\xA9";
  // The payee is 33 bytes long now. A plain cut at 32 would keep the first byte of the two-byte
  // letter and leave invalid UTF-8.
  a.encode(b);
  EXPECT_EQ(Text(b, 32, 32), std::string(31, 'y') + " ");
}

TEST(ArchiveBlockTest, RecordFlagsFoldIntoTheTwoDigitsAndSplitLinesTakeTheParentsDate) {
  _REC parent, split;
  parent.sYear = 2024; parent.sMonth = 5; parent.sDay = 6; parent.bSplit = 1; parent.bCleared = 1;
  split.sYear = 2023; split.sMonth = 1; split.sDay = 2; split.lhParent = 8; split.bTax = 1; split.bDeleted = 1;
  split.bVoid = 1;
  const ArchiveBlock p = BlockFromRecord(parent, 4);
  // The third argument supplies the date: the split line's own 2 January 2023 gives way to 6 May
  // 2024.
  const ArchiveBlock s = BlockFromRecord(split, 4, &parent);
  EXPECT_EQ(p.bSplit, '1');
  EXPECT_EQ(p.sClearedTax, '1');
  EXPECT_EQ(p.sDeletedVoid, '0');
  // Tax alone gives 2 and cleared alone gives 1, so the two bits add up to the digit. In the same
  // way deleted and void together make 3.
  EXPECT_EQ(s.sClearedTax, '2');
  EXPECT_EQ(s.sDeletedVoid, '3');
  EXPECT_EQ(s.sYear, 2024);
  EXPECT_EQ(s.sMonth, 5);
  EXPECT_EQ(s.sDay, 6);
  EXPECT_EQ(s.hAccount, 4);
}

TEST(ArchiveFileTest, NamesCarryNumbersWithoutLeadingZeros) {
  EXPECT_EQ(ArchivePath(2, 3, 1998), String("folio.2\\3_1998.drc"));
  EXPECT_EQ(ArchiveNamesPath(2, 3), String("folio.2\\3_drc.ini"));
  // Four question marks match the four-digit year, so the pattern finds the archives of one
  // account.
  EXPECT_EQ(ArchivePattern(2, 3), String("folio.2\\3_????.drc"));
}

TEST(ArchiveFileTest, ReadersTakeWholeBlocksOnlyAndIgnoreATail) {
  // Has to stand before the files are written, since the archive paths are relative and are looked
  // up under this home.
  testing_support::TempHome home;
  std::filesystem::create_directory(home.file("folio.1"));
  // 131 bytes are one short of a block; 300 are two blocks of 132 and a tail of 36, which is
  // ignored.
  const struct { std::size_t bytes, blocks; } cases[] = {{0, 0}, {131, 0}, {132, 1}, {264, 2}, {300, 2}};
  for (const auto& c : cases) {
    testing_support::WriteFileBytes(home.file("folio.1/1_2024.drc"), std::string(c.bytes, '\0'));
    EXPECT_EQ(ArchiveReadBlocks(ArchivePath(1, 1, 2024)).size(), c.blocks) << c.bytes << " bytes";
  }
  // An archive that does not exist reads as no blocks, just like an empty one.
  EXPECT_TRUE(ArchiveReadBlocks(ArchivePath(1, 1, 1999)).empty());
}

}  // namespace
