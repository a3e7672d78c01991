/*
 * Checks how outstanding cheques are listed for an account and how selected ones change its ending
 * balance. The first test writes records into a real account file, totals them and loads the list;
 * the second works on text amounts alone and needs no account.
 */
#include <gtest/gtest.h>

#include "balances/Adjust.h"
#include "balances/tests/Fixture.h"

using balances_test::CardFixture;

TEST_F(CardFixture, AdjustListsUnclearedChequesOnly) {
  MakeAccount("Cheque");
  Write(2026, 1, 2, "100000", "Opening");  // no cheque number
  Write(2026, 1, 3, "-10000", "Landlord", 101);
  _REC cleared = Rec(2026, 1, 4, "-500", "Cleared", 102);
  cleared.bCleared = 1;
  Write(cleared);
  _REC posted = Rec(2026, 1, 5, "-700", "Posted", 103);
  posted.hPost = MonthlyPost("Monthly");
  Write(posted);
  Write(2026, 1, 6, "-2550", "Grocer", 104);
  _REC voided = Rec(2026, 1, 7, "-900", "Voided", 105);
  voided.bVoid = 1;
  Write(voided);
  Sum();
  const AdjustList list = AdjustListLoad(kCard, account_);
  ASSERT_EQ(list.lines.size(), 2u);
  EXPECT_EQ(list.lines[0].payee.str(), "Landlord");
  EXPECT_EQ(list.lines[0].cheque, 101u);
  // The stored -10000 is listed with its sign turned round, so an outstanding payment adds to the
  // total: 100.00 + 25.50 = 125.50 on the second line.
  EXPECT_EQ(list.lines[0].amount.str(), "100.00");
  EXPECT_EQ(list.lines[0].total.str(), "100.00");
  EXPECT_EQ(list.lines[1].total.str(), "125.50") << "the running total follows the listing order";
  EXPECT_EQ(list.lines[1].reversed.str(), "2550");
}

TEST(AdjustBalance, SelectedChequesAreTakenOut) {
  testing_support::TempHome home;
  balances_test::SetNational(",", ".", 2);
  const String ending = "1,000.00";
  EXPECT_EQ(AdjustSelectedBalance(ending, {"10000", "2550"}).str(), "1,125.50");
  EXPECT_EQ(AdjustSelectedBalance(ending, {"10000"}).str(), "1,100.00");
  EXPECT_EQ(AdjustSelectedBalance(ending, {"2550"}).str(), "1,025.50");
  EXPECT_EQ(AdjustSelectedBalance(ending, {}).str(), "1,000.00") << "nothing selected: the ending balance";
  // A negative selection lowers the balance: -5.00 + -10.00 = -15.00.
  EXPECT_EQ(AdjustSelectedBalance("-5.00", {"-1000"}).str(), "-15.00");
}
