/*
 * Checks that an AccountSet gives back the index set and card profile it opened, whether it ends,
 * is closed early, is opened again or fails to open. The checks copy the file number and profile
 * handle out while the set holds them, then try to close them afterwards: a refusal proves they
 * were closed already. StillOpen closes what it finds open, so it can be asked about a handle
 * once.
 */
#include "store/AccountSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/TempHome.h"
#include "store/RecordFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;

// A handle closed by its owner cannot be closed again.
bool StillOpen(HINI h) { return h != 0 && PrfCloseProfile(h); }

TEST(AccountSet, ClosesTheSetAndItsProfileWhenItEnds) {
  TempHome home;
  short file = 0;
  HINI profile = 0;
  {
    AccountSet set(3, 12);
    ASSERT_TRUE(set.IsOpen());
    file = set.file();
    profile = static_cast<HINI>(set.profile());
    EXPECT_GT(file, 0);
    EXPECT_NE(profile, 0u);
    EXPECT_EQ(set.info()->sKeys, 6);
  }
  EXPECT_EQ(CLOSEINDEXFILE(file), isamhigh::kNotOpen);
  EXPECT_FALSE(StillOpen(profile));
}

// Both sets borrow the one handle in card. The first must leave it open for the second, and the
// closing check after the loop proves that the second left it open too.
TEST(AccountSet, LeavesASharedProfileToItsOwner) {
  TempHome home;
  ProfileHandle card;
  short files[2] = {};
  for (short account : {1, 2}) {
    AccountSet set(card.cache(), 3, account);
    ASSERT_TRUE(set.IsOpen()) << account;
    EXPECT_EQ(set.profile(), card.value()) << account;
    files[account - 1] = set.file();
  }
  EXPECT_NE(card.value(), 0);
  // The second set took the number the first had given back.
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(CLOSEINDEXFILE(files[1]), isamhigh::kNotOpen);
  const HINI h = card.get();
  EXPECT_TRUE(StillOpen(h));
  *card.cache() = 0;  // closed above
}

// A failed open closes what it opened on the way (the card profile before the set failed).
TEST(AccountSet, AFailedOpenLeavesNothingOpen) {
  TempHome home;
  fs::create_directories(home.file("folio.3/12.IDX"));  // a directory where the index belongs
  struct Case {
    short card, account;
    bool profileOpened;
  } cases[] = {{0, 1, false}, {1, 0, false}, {3, 12, true}};
  // The zero card and the zero account fail before a profile is opened. Card 3, account 12 gets as
  // far as the profile and then fails on the directory.
  for (const Case& c : cases) {
    HINI profile = 0;
    {
      AccountSet set(c.card, c.account);
      EXPECT_FALSE(set.IsOpen()) << c.card << "." << c.account;
      EXPECT_NE(set.rc(), 0) << c.card << "." << c.account;
      EXPECT_LE(set.file(), 0) << c.card << "." << c.account;
      // Taken before the scope ends: after a failed open the set still holds its profile, and its
      // end is what closes it.
      profile = static_cast<HINI>(set.profile());
      EXPECT_EQ(profile != 0, c.profileOpened) << c.card << "." << c.account;
    }
    EXPECT_FALSE(StillOpen(profile)) << c.card << "." << c.account;
  }
}

TEST(AccountSet, ClosesEarlyAndOpensAgain) {
  TempHome home;
  AccountSet set;
  EXPECT_FALSE(set.IsOpen());
  ASSERT_EQ(set.Open(3, 1), 0);
  const short first = set.file();
  const HINI firstProfile = static_cast<HINI>(set.profile());
  ASSERT_EQ(set.Open(3, 2), 0);  // the first account's set and profile are closed
  EXPECT_FALSE(StillOpen(firstProfile));
  // The same number can come back only because the first set was closed before the second one was
  // opened.
  EXPECT_EQ(set.file(), first);
  EXPECT_EQ(set.account(), 2);
  const short second = set.file();
  const HINI secondProfile = static_cast<HINI>(set.profile());
  set.Close();
  EXPECT_FALSE(set.IsOpen());
  EXPECT_EQ(set.file(), 0);
  EXPECT_EQ(set.profile(), 0);
  EXPECT_EQ(CLOSEINDEXFILE(second), isamhigh::kNotOpen);
  EXPECT_FALSE(StillOpen(secondProfile));
}

TEST(AccountSet, ReadsItsAccountThroughItsProfile) {
  TempHome home;
  fs::create_directory(home.file("folio.3"));
  ProfileCache cache = 0;
  _ACCOUNT written;
  written.szAccount = "Savings";
  ASSERT_EQ(AccountWrite(&cache, 3, &written), kStoreOk);
  // Closed here so that the read below goes through the profile the set opens for itself.
  PrfClose(static_cast<HINI>(cache));
  AccountSet set(3, written.hAccount);
  ASSERT_TRUE(set.IsOpen());
  _ACCOUNT read;
  ASSERT_EQ(set.ReadAccount(&read), kStoreOk);
  EXPECT_EQ(read.hAccount, written.hAccount);
  EXPECT_EQ(GuiStrTrim(read.szAccount), String("Savings"));
}

}  // namespace
