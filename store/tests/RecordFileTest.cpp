/*
 * Checks how an account's transaction set is described, opened and versioned. TransKeysFill lays
 * out the six keys, and RecordOpenFile creates or opens the set and hands back the file, the key
 * files and the card's profile, where the version is kept. Tests that touch the disk first make a
 * TempHome, since the paths they check lie under it.
 */
#include "store/RecordFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/testing/TempHome.h"
#include "store/ErrorLog.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;

TEST(RecordFile, KeyTableOfATransactionSet) {
  AInfo info;
  // Filled with junk so that a field TransKeysFill forgets does not pass as zero.
  std::memset(&info, 0x55, sizeof info);
  TransKeysFill(&info);
  EXPECT_EQ(info.sKeys, 6);
  EXPECT_EQ(info.key[0].sSegments, 4);
  EXPECT_EQ(info.key[0].sFlags, 4);
  // Length and offset of each part. They adjoin: 5 bytes from 11 end where 16 begins, and the last
  // 11 from 22 end at 33.
  const std::int16_t date[4][2] = {{5, 11}, {3, 16}, {3, 19}, {11, 22}};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(info.key[0].seg[s].sLength, date[s][0]) << s;
    EXPECT_EQ(info.key[0].seg[s].sOffset, date[s][1]) << s;
  }
  const std::int16_t single[5] = {202, 33, 119, 130, 187};
  for (int k = 1; k < 6; ++k) {
    EXPECT_EQ(info.key[k].sSegments, 1) << k;
    EXPECT_EQ(info.key[k].sFlags, 4) << k;
    EXPECT_EQ(info.key[k].seg[0].sLength, 11) << k;
    EXPECT_EQ(info.key[k].seg[0].sOffset, single[k - 1]) << k;
  }
}

TEST(RecordFile, VersionIsAnEightByteDouble) {
  TempHome home;
  HINI h = PrfOpen("v.ini");
  ASSERT_NE(h, 0u);
  double v = 0;
  // Nothing is stored yet, so the read reports false.
  EXPECT_FALSE(RecordVersionRead(h, 3, 12, &v));
  ASSERT_EQ(RecordVersionWrite(h, 3, 12, 3.22), 0);
  EXPECT_EQ(PrfGetSize(h, "3.12.version", "rVersion"), 8u);
  ASSERT_TRUE(RecordVersionRead(h, 3, 12, &v));
  // Exact comparison holds because the eight bytes are stored as they are, not as text.
  EXPECT_EQ(v, 3.22);
  PrfClose(h);
}


TEST(RecordFile, FirstOpenCreatesTheDirectoryProfileAndEightFiles) {
  TempHome home;
  short file = 0;
  AInfo info;
  ProfileCache ini = 0;
  ASSERT_EQ(RecordOpenFile(&file, &info, &ini, 3, 12), 0);
  EXPECT_GT(file, 0);
  EXPECT_NE(ini, 0);
  EXPECT_TRUE(fs::is_directory(home.file("folio.3")));
  EXPECT_TRUE(fs::is_regular_file(home.file("folio.3/accts.dat")));
  for (const char* name : {"12.DTA", "12.IDX", "12.AI1", "12.AI2", "12.AI3", "12.AI4", "12.AI5", "12.AI6"})
    EXPECT_TRUE(fs::is_regular_file(home.file(std::string("folio.3/") + name))) << name;
  double v = 0;
  ASSERT_TRUE(RecordVersionRead(static_cast<HINI>(ini), 3, 12, &v));
  EXPECT_EQ(v, 3.22);
  for (int k = 0; k < 6; ++k) EXPECT_GT(info.key[k].sFile, 0) << k;
  EXPECT_EQ(CHECKINDEXBUFFER(file, 213), 0);
  EXPECT_EQ(CLOSEINDEXFILE(file), 0);
  PrfClose(static_cast<HINI>(ini));
}

TEST(RecordFile, WrongVersionIsRewritten) {
  TempHome home;
  fs::create_directory(home.file("folio.3"));
  ProfileCache ini = 0;
  ASSERT_EQ(CardProfileOpen(&ini, 3), 0);
  const HINI h = static_cast<HINI>(ini);
  // Account 1 gets an entry of the wrong size, account 2 one of the right size with an older
  // number; both must end at 3.22.
  char four[4] = {};
  ASSERT_EQ(PrfPutStruct(h, "3.1.version", "rVersion", four, 4, 1), 0);
  ASSERT_EQ(RecordVersionWrite(h, 3, 2, 3.21), 0);
  for (short account : {1, 2}) {
    short file = 0;
    AInfo info;
    ASSERT_EQ(RecordOpenFile(&file, &info, &ini, 3, account), 0) << account;
    double v = 0;
    ASSERT_TRUE(RecordVersionRead(h, 3, account, &v)) << account;
    EXPECT_EQ(v, 3.22) << account;
    CLOSEINDEXFILE(file);
  }
  PrfClose(h);
}

TEST(RecordFile, BadCardOrAccountOpensNothing) {
  TempHome home;
  // A marker: a refused open must leave the caller's file number as it was.
  short file = 77;
  AInfo info;
  ProfileCache ini = 0;
  EXPECT_EQ(RecordOpenFile(&file, &info, &ini, 0, 1), -1);
  EXPECT_EQ(RecordOpenFile(&file, &info, &ini, 1, 0), -2);
  EXPECT_EQ(file, 77);
  EXPECT_EQ(ini, 0);
  // Card 1 was valid in the second call, so the account is checked before any directory is made.
  EXPECT_FALSE(fs::exists(home.file("folio.1")));
}


}  // namespace
