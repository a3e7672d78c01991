// The card the programs' tests make from tables: each row stored as it says, so that a
// room's test that reads a split, a transfer, a void or a postdated item reads what it wrote.
#include <string>

#include <gtest/gtest.h>

#include "common/testing/Card.h"
#include "common/testing/Installation.h"
#include "store/Categories.h"

namespace {

using namespace programs_testing;

// Takes the field as a reference to an array of exactly 21 characters, so a field of another
// length does not compile. The std::string result is compared with a literal by its text.
std::string Trimmed(const char (&field)[21]) { return std::string(RecTrimmed(field)); }

// Adds nothing to Installation; it gives these tests a suite name of their own.
class SharedCard : public Installation {};

TEST_F(SharedCard, AccountsOfEachTypeAreStoredWithTheirNamesAndTypes) {
  ASSERT_EQ(MakeCard(), kCard);
  const std::vector<short> numbers = MakeAccounts(AccountsOfEachType());
  // Stops here on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(numbers.size(), AccountsOfEachType().size());
  ProfileHandle card;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    _ACCOUNT a;
    // The same struct carries the key in and the account out, so the number must be set before
    // AccountRead.
    a.hAccount = numbers[i];
    ASSERT_EQ(AccountRead(card.cache(), kCard, &a), 0) << AccountsOfEachType()[i].name;
    EXPECT_EQ(a.szAccount.str(), AccountsOfEachType()[i].name);
    EXPECT_EQ(a.sType, AccountsOfEachType()[i].type) << AccountsOfEachType()[i].name;
  }
}

TEST_F(SharedCard, ATableWritesSplitLinesUnderTheirRowATransferWithItsMirrorAVoidAndAPostdatedItem) {
  ASSERT_EQ(MakeCard(), kCard);
  const std::vector<short> n = MakeAccounts({{"Current"}, {"Visa", kAccountCreditCard}});
  const std::int32_t food = MakeCategory("Food", kCategoryExpense);
  const std::int32_t rent = MakePost("Rent", 1);
  // Handles come back in row order, so h[0] is the split's top record, h[1] and h[2] its lines,
  // h[3] the transfer, h[4] the void and h[5] the postdated item. The lines add up to their top:
  // -3000 + -2000 = -5000.
  const std::vector<std::int32_t> h = WriteRecords(
      n[0], {{.y = 2024, .m = 3, .d = 1, .amount = "-5000", .payee = "Shop", .split = 1},
             {.y = 2024, .m = 3, .d = 1, .amount = "-3000", .payee = "Shop", .cat = food, .splitOf = 1},
             {.y = 2024, .m = 3, .d = 1, .amount = "-2000", .payee = "Shop", .splitOf = 1},
             {.y = 2024, .m = 3, .d = 2, .amount = "-10000", .payee = "Card", .linkTo = n[1]},
             {.y = 2024, .m = 3, .d = 3, .amount = "-700", .payee = "Cafe", .voided = 1},
             {.y = 2024, .m = 3, .d = 4, .amount = "-1500", .payee = "Rent", .post = rent}});
  // Six rows give six handles: the transfer's mirror adds none here and is reached through lhLink
  // instead.
  ASSERT_EQ(h.size(), 6u);

  const _REC top = StoredRecord(n[0], h[0]);
  EXPECT_EQ(top.bSplit, 1);
  EXPECT_EQ(top.lhParent, 0);
  for (int i : {1, 2}) EXPECT_EQ(StoredRecord(n[0], h[i]).lhParent, h[0]) << "split line " << i;
  EXPECT_EQ(StoredRecord(n[0], h[1]).hCat, food);

  const _REC transfer = StoredRecord(n[0], h[3]);
  EXPECT_EQ(transfer.hLinkAcct, n[1]);
  ASSERT_NE(transfer.lhLink, 0) << "the mirror is written with it";
  const _REC mirror = StoredRecord(n[1], transfer.lhLink);
  // A record that is not found reads with lhRec 0, so this must hold before the mirror's other
  // fields mean anything.
  ASSERT_NE(mirror.lhRec, 0);
  EXPECT_EQ(Trimmed(mirror.szAmount), "-10000") << "the mirror carries the record's amount as written";
  EXPECT_EQ(mirror.hLinkAcct, n[0]);

  EXPECT_EQ(StoredRecord(n[0], h[4]).bVoid, 1);
  EXPECT_EQ(StoredRecord(n[0], h[5]).hPost, rent);
  EXPECT_EQ(StoredRecord(n[0], 999).lhRec, 0) << "a handle never written reads as none";
}

TEST_F(SharedCard, SummingTotalsTheTopRecordsAndLeavesTheVoidOut) {
  ASSERT_EQ(MakeCard(), kCard);
  const short current = MakeAccounts({{"Current"}}).front();
  const std::vector<std::int32_t> h = WriteRecords(
      current, {{.y = 2024, .m = 3, .d = 1, .amount = "10000", .payee = "Salary"},
                {.y = 2024, .m = 3, .d = 2, .amount = "-700", .payee = "Cafe", .voided = 1},
                {.y = 2024, .m = 3, .d = 3, .amount = "-2500", .payee = "Shop"}});
  // The balances are read back from the stored records, so the sum has to run first. The first
  // record gives 10000, the void -700 is passed over, and 10000 - 2500 leaves 7500; counting the
  // void would give 6800.
  SumAccount(current);
  EXPECT_EQ(Trimmed(StoredRecord(current, h[0]).szBalance), "10000");
  EXPECT_EQ(Trimmed(StoredRecord(current, h[2]).szBalance), "7500");
}

}  // namespace
