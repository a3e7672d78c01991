/*
 * Checks how accounts are stored in the card profile: the bytes of a record, the closed flag, the
 * name index, listing, refusals and deletion. Tests write through AccountWrite, then either read
 * the raw value back with PrfGetStruct or go through AccountRead, AccountsList and
 * AccountGetFromName. Account numbers are given out by the write, so the order of the Create calls
 * decides which number each later check uses. The log test stands outside the fixture because it
 * sets up its own home folder, clock and debug setting.
 */
#include "store/Accounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos/File.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/ProfileRecords.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

class AccountsTest : public store_test::CardTest<2> {
 protected:
  // Returns the number the write gave the account. The check is an EXPECT because an ASSERT cannot
  // be used in a function that returns a value.
  short Create(const char* name, short type = kAccountBank, short closed = 0) {
    _ACCOUNT a;
    a.szAccount = name;
    a.sType = type;
    a.bClosed = closed;
    EXPECT_EQ(AccountWrite(&ini, kCard, &a), 0) << name;
    return a.hAccount;
  }
};

// Pins the layout byte by byte, as stored records depend on it. Two texts of 33 bytes end at 66;
// the numbers up to 78 follow; six texts of 22 bytes run from 78 to 210 (78 + 6 * 22); the numbers
// after them end at 228.
TEST_F(AccountsTest, StoredFormOf228Bytes) {
  _ACCOUNT a;
  a.szAccount = "Cheque account";
  a.szNumber = "  12-345";
  a.sType = kAccountCreditCard;
  a.bCheqNum = 1;
  a.lNextCheque = 999;
  a.sCurrency = 3;
  a.iFor = Scaled(123456);
  a.iEnd = Scaled(-5);
  // 150000 with two decimals is 1500.00. It is stored with its decimals and reads back equal to a
  // plain 1500.
  a.iCreditLimit = Scaled(mpz_class(150000), 2);
  a.szInterest1 = "4.5";
  a.szInterest2 = "12";
  a.iMinBalance = Scaled(100);
  // A year the write must replace: the stored date is the day of the write, whatever the caller
  // put here.
  a.sAccessYear = 1999;
  a.sReconYear = 2024;
  a.sReconMonth = 11;
  a.sReconDay = 30;
  ASSERT_EQ(AccountWrite(&ini, kCard, &a), 0);
  EXPECT_EQ(a.hAccount, 1);
  EXPECT_EQ(a.lNextCheque, 0) << "a new account starts at 0";
  char raw[AccountRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), kAccountApp, "1", raw, AccountRecord::kSize, 1), 0);
  const std::string s(raw, sizeof raw);
  EXPECT_EQ(s.substr(0, 33), "Cheque account" + std::string(19, ' '));
  // Leading blanks are stored as given; reading the account back trims them.
  EXPECT_EQ(s.substr(33, 33), "  12-345" + std::string(25, ' '));
  EXPECT_EQ(GetShort(raw + 66), 1);
  EXPECT_EQ(GetShort(raw + 68), 1);
  EXPECT_EQ(GetShort(raw + 70), 0);
  EXPECT_EQ(GetLong(raw + 72), 0);
  EXPECT_EQ(GetShort(raw + 76), 3);
  EXPECT_EQ(s.substr(78, 22), "123456" + std::string(16, ' '));
  EXPECT_EQ(s.substr(100, 22), "-5" + std::string(20, ' '));
  EXPECT_EQ(s.substr(122, 22), "1500.00" + std::string(15, ' '));
  EXPECT_EQ(s.substr(144, 22), "4.5" + std::string(19, ' '));
  EXPECT_EQ(s.substr(166, 22), "12" + std::string(20, ' '));
  EXPECT_EQ(s.substr(188, 22), "100" + std::string(19, ' '));
  EXPECT_EQ(GetShort(raw + 210), 0);
  EXPECT_EQ(GetLong(raw + 212), 0);
  EXPECT_EQ(GetShort(raw + 216), 2024) << "the last-write date is today's";
  EXPECT_EQ(GetShort(raw + 218), 12);
  EXPECT_EQ(GetShort(raw + 220), 19);
  EXPECT_EQ(GetShort(raw + 222), 2024);
  EXPECT_EQ(GetShort(raw + 224), 11);
  EXPECT_EQ(GetShort(raw + 226), 30);

  _ACCOUNT back;
  back.hAccount = 1;
  // Set before the read to show that AccountRead leaves this field as the caller had it.
  back.sSpare = 9;
  ASSERT_EQ(AccountRead(&ini, kCard, &back), 0);
  EXPECT_EQ(back.szAccount, String("Cheque account"));
  EXPECT_EQ(back.szNumber, String("12-345"));
  EXPECT_EQ(back.sType, kAccountCreditCard);
  EXPECT_EQ(back.iFor, Scaled(123456));
  EXPECT_EQ(back.iEnd, Scaled(-5));
  EXPECT_EQ(back.iCreditLimit, Scaled(1500));
  EXPECT_EQ(back.szInterest1, String("4.5"));
  EXPECT_EQ(back.iMinBalance, Scaled(100));
  EXPECT_EQ(back.sAccessYear, 2024);
  EXPECT_EQ(back.sSpare, 9);
  EXPECT_EQ(back.bClosed, 0);
}

// The ending balance has 30 digits and its field 22 bytes, so the leading 22 digits are what is
// stored.
TEST_F(AccountsTest, LongAmountIsCutTo22) {
  _ACCOUNT a;
  a.szAccount = "Big";
  a.iEnd = Scaled(mpz_class("123456789012345678901234567890"), 0);
  ASSERT_EQ(AccountWrite(&ini, kCard, &a), 0);
  char raw[AccountRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), kAccountApp, GuiStr(a.hAccount), raw, AccountRecord::kSize, 1), 0);
  EXPECT_EQ(std::string(raw + 100, 22), "1234567890123456789012");
}

TEST_F(AccountsTest, ClosedFlagAndListing) {
  Create("One", kAccountBank, 1);
  Create("Two");
  Create("Three");
  _ACCOUNT a;
  a.hAccount = 1;
  ASSERT_EQ(AccountRead(&ini, kCard, &a), 0);
  EXPECT_EQ(a.bClosed, 1);
  // The closed flag is kept outside the 228-byte record, in an application of its own under the
  // account's number, so it can be taken away without touching the account.
  PrfDeleteKey(h(), kAccountClosedApp, "1");
  ASSERT_EQ(AccountRead(&ini, kCard, &a), 0);
  EXPECT_EQ(a.bClosed, 0) << "no closed value reads as open";
  // Closes account 1 again, so that the two listings below differ by it.
  a.bClosed = 1;
  ASSERT_EQ(AccountWrite(&ini, kCard, &a), 0);

  for (short include : {0, 1}) {
    short started = 0;
    String keys;
    _ACCOUNT item;
    std::string seen;
    while (AccountsList(&ini, kCard, &item, &started, &keys, include) == 0) seen += item.szAccount.str() + ",";
    EXPECT_EQ(seen, include ? "One,Two,Three," : "Two,Three,") << include;
  }
  short started = 0;
  String keys;
  _ACCOUNT item;
  EXPECT_EQ(AccountsList(&ini, 0, &item, &started, &keys, 1), 1);
}

// Names are unique within a card: the second "Savings" becomes "Savings:1", and the caller's
// structure is given the new name along with the number.
TEST_F(AccountsTest, DuplicateNamesRenameAndLookup) {
  EXPECT_EQ(Create("Savings"), 1);
  _ACCOUNT dup;
  dup.szAccount = "Savings";
  ASSERT_EQ(AccountWrite(&ini, kCard, &dup), 0);
  EXPECT_EQ(dup.szAccount, String("Savings:1"));
  EXPECT_EQ(dup.hAccount, 2);

  _ACCOUNT found;
  found.szAccount = "Savings:1";
  ASSERT_EQ(AccountGetFromName(&ini, kCard, &found), 0);
  EXPECT_EQ(found.hAccount, 2);

  // Renaming account 1 takes its old name out of the index.
  _ACCOUNT one;
  one.hAccount = 1;
  ASSERT_EQ(AccountRead(&ini, kCard, &one), 0);
  one.szAccount = "Holiday";
  ASSERT_EQ(AccountWrite(&ini, kCard, &one), 0);
  _ACCOUNT old;
  old.szAccount = "Savings";
  // A number no account here has, so that a failed lookup which wrote to the structure would show.
  old.hAccount = 77;
  EXPECT_EQ(AccountGetFromName(&ini, kCard, &old), 1);
  EXPECT_EQ(old.hAccount, 77) << "structure left as it was";
  EXPECT_EQ(Create("Savings"), 3) << "a new account under the old name is its own";
  _ACCOUNT check;
  check.hAccount = 1;
  ASSERT_EQ(AccountRead(&ini, kCard, &check), 0);
  EXPECT_EQ(check.szAccount, String("Holiday"));
}

TEST_F(AccountsTest, RefusalsAndDamagedRecords) {
  _ACCOUNT a;
  a.szAccount = "x";
  EXPECT_EQ(AccountWrite(&ini, 0, &a), 1);
  a.hAccount = 0;
  EXPECT_EQ(AccountRead(&ini, kCard, &a), 1);
  // A valid number with no record behind it, unlike the 0 above.
  a.hAccount = 5;
  EXPECT_EQ(AccountRead(&ini, kCard, &a), 1);
  Create("Good");
  char wrong[20] = {};
  // 20 bytes cannot be a 228-byte record. The listing has to pass over such an entry and still
  // give the good accounts.
  ASSERT_EQ(PrfPutStruct(h(), kAccountApp, "2", wrong, 20, 1), 0);
  Create("Also good");
  short started = 0;
  String keys;
  _ACCOUNT item;
  std::string seen;
  while (AccountsList(&ini, kCard, &item, &started, &keys, 1) == 0) seen += item.szAccount.str() + ",";
  EXPECT_EQ(seen, "Good,Also good,");
}

TEST_F(AccountsTest, DeleteRemovesOnlyThatAccountsFilesAndApplications) {
  // Account 10 is the neighbour at risk: its number begins with 1, so deleting account 1 by a bare
  // prefix would take its files and applications too.
  for (int i = 1; i <= 10; ++i) Create(("Acct " + std::to_string(i)).c_str());
  const char* files[] = {"1.DTA", "1.IDX", "1.AI1", "1.AI6", "1.XYZ", "1arc.2019", "10.DTA",
                         "10.IDX", "10arc.2019", "11.DTA", "notes.txt"};
  for (const char* f : files) WriteFileBytes(home.file(std::string("folio.2/") + f), "x");
  char v[2] = {};
  for (const char* app : {"2.1.records", "2.1.uncleared", "2.10.records", "2-1.links"})
    ASSERT_EQ(PrfPutStruct(h(), app, "k", v, 2, 1), 0);
  HINI s = PrfOpen("qdhub.ini");
  ASSERT_NE(s, 0u);
  // "12.1.updates" contains "2.1." but does not begin with it. It belongs to card 12 and must
  // survive, as must "2.10.updates", where a 0 follows the 1 instead of a dot.
  for (const char* app : {"2.1.updates", "2.1.settings", "2.10.updates", "12.1.updates"})
    ASSERT_EQ(PrfPutStruct(s, app, "k", v, 2, 1), 0);

  ASSERT_EQ(AccountDelete(&ini, kCard, 1), 0);
  for (const char* f : {"1.DTA", "1.IDX", "1.AI1", "1.AI6", "1.XYZ", "1arc.2019"})
    EXPECT_FALSE(fs::exists(home.file(std::string("folio.2/") + f))) << f;
  for (const char* f : {"10.DTA", "10.IDX", "10arc.2019", "11.DTA", "notes.txt"})
    EXPECT_TRUE(fs::exists(home.file(std::string("folio.2/") + f))) << f;
  const String apps = PrfGetApps(h());
  EXPECT_EQ(apps.str().find("2.1."), std::string::npos) << apps.str();
  EXPECT_NE(apps.str().find("2.10.records"), std::string::npos);
  EXPECT_NE(apps.str().find("2-1.links"), std::string::npos);
  // Both of account 1's applications are gone from this second profile as well, and the others
  // keep their order.
  EXPECT_EQ(PrfGetApps(s), String("2.10.updates\t12.1.updates"));
  PrfClose(s);
  _ACCOUNT gone;
  gone.hAccount = 1;
  EXPECT_EQ(AccountRead(&ini, kCard, &gone), 1);
  gone.szAccount = "Acct 1";
  // The name index has let go of the account too, not just its record.
  EXPECT_EQ(AccountGetFromName(&ini, kCard, &gone), 1);
  EXPECT_EQ(AccountDelete(&ini, kCard, 1), 1) << "already gone";
  // The lowest free number is used: 1 again, not 11, although accounts 2 to 10 still exist.
  EXPECT_EQ(Create("New"), 1) << "the freed number comes back";
}

// One open file holds back the whole deletion. 1.IDX is not open itself, yet it stays along with
// the record, so the account is never left half deleted.
TEST_F(AccountsTest, DeleteLeavesEverythingWhileAFileIsOpenElsewhere) {
  Create("Busy");
  WriteFileBytes(home.file("folio.2/1.DTA"), "data");
  WriteFileBytes(home.file("folio.2/1.IDX"), "index");
  std::unique_ptr<dos::File> open;
  ASSERT_EQ(dos::File::Open(home.file("folio.2/1.DTA").string(), dos::Share::kShared, &open), 0);

  EXPECT_EQ(AccountDelete(&ini, kCard, 1), kStoreFilesInUse);
  EXPECT_TRUE(fs::exists(home.file("folio.2/1.DTA")));
  EXPECT_TRUE(fs::exists(home.file("folio.2/1.IDX")));
  _ACCOUNT still;
  still.hAccount = 1;
  EXPECT_EQ(AccountRead(&ini, kCard, &still), 0) << "the account is kept whole";

  // Closes the file; the same deletion then goes through.
  open.reset();
  EXPECT_EQ(AccountDelete(&ini, kCard, 1), 0);
  EXPECT_FALSE(fs::exists(home.file("folio.2/1.DTA")));
}

}  // namespace

namespace {

TEST(AccountsLog, DamagedRecordIsSkippedWithTwoLogLines) {
  testing_support::TempHome home;
  std::filesystem::create_directory(home.file("folio.2"));
  HINI s = PrfOpen("qdhub.ini");
  short on = 1;
  // Switches the error log on through the settings profile; the lines compared below depend on it.
  ASSERT_EQ(PrfPutStruct(s, "Debug", "Debug", &on, 2, 1), 0);
  PrfClose(s);
  const double at = GuiDateTime(2024, 1, 2, 3, 4, 5);
  // A fixed clock makes the time in the log predictable: 2 January 2024 is written day first, as
  // 02/01/24.
  GuiSetClock([at] { return at; });
  ProfileCache ini = 0;
  ASSERT_EQ(CardProfileOpen(&ini, 2), 0);
  char wrong[20] = {};
  ASSERT_EQ(PrfPutStruct(static_cast<HINI>(ini), kAccountApp, "4", wrong, 20, 1), 0);
  short started = 0;
  String keys;
  _ACCOUNT item;
  // The damaged entry is the only one, so the listing skips it and reports its end at the first
  // call.
  EXPECT_EQ(AccountsList(&ini, 2, &item, &started, &keys, 1), 1);
  // The failed read logs first, with the profile's result, and the listing then adds its own line
  // for the same key.
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("qderror.log")),
            "02/01/24 03:04:05: AccountRead : PrfGetStruct for 4 == -1\r\n"
            "02/01/24 03:04:05: AccountsList : AccountRead (4) != 0\r\n");
  PrfClose(static_cast<HINI>(ini));
  // Puts the usual clock back for the tests that run after this one.
  GuiResetClock();
}

}  // namespace
