/*
 * Checks which records RangeCompute lists for a period and which balance it puts on each line. The
 * fixture writes a small ledger and calls Sum to bring the stored balances up to date; a test then
 * builds its inputs with Period, sets switches and compares the lines that Payees condenses to
 * text. The interest tests add payments whose amount is worked out during the run from the
 * account's rate.
 */
#include <gtest/gtest.h>

#include "balances/Range.h"
#include "balances/tests/Fixture.h"

using balances_test::CardFixture;
using balances_test::Fields;

namespace {

class Range : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    MakeAccount("Cheque", kAccountBank, "01");
    UseAccount();
    monthly_ = MonthlyPost("Rent");
    // Without the postdated rent the balances run 1,000.00, 995.00 after Parent and 1,005.00 after
    // March. The voided record and the split line must not change them, as Parent already carries
    // the split's 5.00.
    Write(2026, 2, 1, "100000", "Opening");
    _REC rent = Rec(2026, 2, 10, "-20000", "Rent");
    rent.hPost = monthly_;
    Write(rent);
    _REC voided = Rec(2026, 2, 11, "-100", "Voided");
    voided.bVoid = 1;
    Write(voided);
    _REC parent = Rec(2026, 2, 12, "-500", "Parent");
    parent.bSplit = 1;
    const std::int32_t p = Write(parent);
    _REC split = Rec(2026, 2, 12, "-500", "SplitLine");
    split.lhParent = p;
    Write(split);
    Write(2026, 3, 5, "1000", "March");
    Sum();
  }
  RangeInputs Period(short sy, short sm, short sd, short ey, short em, short ed) {
    RangeInputs in;
    in.startYear = sy;
    in.startMonth = sm;
    in.startDay = sd;
    in.endYear = ey;
    in.endMonth = em;
    in.endDay = ed;
    return in;
  }
  // Gives each line as payee@date=balance, for example "Opening@02/01/2026=1,000.00". The result
  // code is checked with EXPECT because gtest's ASSERT macros can't be used in a function that
  // returns a value.
  std::vector<std::string> Payees(const RangeInputs& in, short expected = kRangeDone) {
    std::vector<DetailLine> lines;
    DetailWidths w;
    EXPECT_EQ(RangeCompute(kCard, account_, in, &lines, &w), expected);
    std::vector<std::string> out;
    for (const DetailLine& l : lines) out.push_back(Fields(l.text)[3] + "@" + Fields(l.text)[1] + "=" + Fields(l.text)[5]);
    return out;
  }
  std::int32_t monthly_ = 0;
};

}  // namespace

TEST_F(Range, PostdatedOptionsAndSkippedLines) {
  RangeInputs in = Period(2026, 2, 1, 2026, 4, 30);
  EXPECT_EQ(Payees(in), (std::vector<std::string>{"Opening@02/01/2026=1,000.00", "Parent@02/12/2026=995.00",
                                                   "March@03/05/2026=1,005.00"}))
      << "without postdated records: voided and split lines never listed, a split record once";
  in.includePostdated = true;
  EXPECT_EQ(Payees(in).size(), 4u);
  // Expanding repeats the monthly rent of 10 February on 10 March and 10 April, up to the end
  // date. The repeats are sorted in by date and lower the balance by 200.00 each: 805.00, 605.00,
  // 405.00.
  in.expandPostdated = true;
  EXPECT_EQ(Payees(in), (std::vector<std::string>{"Opening@02/01/2026=1,000.00", "Rent@02/10/2026=800.00",
                                                   "Parent@02/12/2026=795.00", "March@03/05/2026=805.00",
                                                   "Rent@03/10/2026=605.00", "Rent@04/10/2026=405.00"}));
}

TEST_F(Range, EndDateAndInclusiveSwitch) {
  RangeInputs in = Period(2026, 2, 1, 2026, 2, 1);
  EXPECT_EQ(Payees(in), (std::vector<std::string>{"Opening@02/01/2026=1,000.00"}));
  // The end becomes 31 January while the start stays 1 February.
  in.inclusive = false;
  EXPECT_TRUE(Payees(in, kRangeEndBeforeStart).empty()) << "the end moves one day back, before the start";
  in = Period(2026, 5, 1, 2026, 5, 31);
  // An empty period still counts as done, not as an error.
  EXPECT_TRUE(Payees(in).empty()) << "a range with no records";
}

TEST_F(Range, StopShowsNothing) {
  BalancesModule().stop = 1;
  EXPECT_TRUE(Payees(Period(2026, 1, 1, 2026, 12, 31), kRangeStopped).empty());
  // RangeCompute does not clear the flag when it starts, so it is put back here.
  BalancesModule().stop = 0;
}

TEST_F(Range, InterestItemUsesTheRunningBalance) {
  const std::int32_t interest = MonthlyPost("Interest", 1);
  // The stored amount is 0; 1% of 1,005.00 gives the 10.05 that the line adds.
  _REC pay = Rec(2026, 3, 20, "0", "Interest");
  pay.hPost = interest;
  Write(pay);
  RangeInputs in = Period(2026, 3, 1, 2026, 3, 31);
  in.includePostdated = true;
  // The first line keeps its stored balance (the record store leaves postdated records out
  // of it: 1,005.00); the payment earns the account's rate "01" on the running balance.
  EXPECT_EQ(Payees(in), (std::vector<std::string>{"March@03/05/2026=1,005.00", "Interest@03/20/2026=1,015.05"}));
}

// An interest item of kind 2 earns on the month's minimum balance, not the running one; its
// amount is rounded by the first dropped digit alone in a credit card or liability account
// and cut in any other.
TEST_F(Range, InterestOnTheMonthlyMinimumAndItsRounding) {
  const std::int32_t interest = MonthlyPost("Minimum interest", 2);
  // The first dropped digit must be above 5 to round up. -8.646 drops a 6 and becomes -8.65;
  // -8.6451 drops a 5 and stays -8.64, although ordinary rounding would give -8.65. A bank account
  // cuts -8.646 to -8.64.
  struct Case {
    short type;
    const char* rate;
    const char* amount;   // of the interest line
    const char* balance;  // after it
    const char* why;
  } cases[] = {
      {kAccountLiability, "008646", "-8.65", "-608.65", "-1,000.00 x 0.8646% = -8.646: away from zero"},
      {kAccountCreditCard, "008646", "-8.65", "-608.65", "credit cards round as liabilities do"},
      {kAccountLiability, "0086451", "-8.64", "-608.64", "-8.6451: only the 5 is looked at"},
      {kAccountBank, "008646", "-8.64", "-608.64", "other accounts cut"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The index file of the previous account is closed before UseAccount moves on to the next one.
    if (file_ > 0) CLOSEINDEXFILE(file_);
    file_ = 0;
    MakeAccount(("Loan " + std::to_string(++n)).c_str(), c.type, c.rate);
    UseAccount();
    Write(2026, 2, 20, "-50000", "Opening");
    Write(2026, 3, 1, "-50000", "Charge");   // the month's minimum: -1,000.00
    Write(2026, 3, 5, "40000", "Payment");   // running balance -600.00
    _REC pay = Rec(2026, 3, 20, "0", "Interest");
    pay.hPost = interest;
    Write(pay);
    Sum();
    RangeInputs in = Period(2026, 2, 1, 2026, 3, 31);
    in.includePostdated = true;
    const std::vector<std::string> got = Payees(in);
    ASSERT_EQ(got.size(), 4u) << c.why;
    EXPECT_EQ(got[3], std::string("Interest@03/20/2026=") + c.balance) << c.why;
    // Payees leaves the amount out, so the range is computed again to read it from field 4.
    std::vector<DetailLine> lines;
    DetailWidths w;
    ASSERT_EQ(RangeCompute(kCard, account_, in, &lines, &w), kRangeDone);
    EXPECT_EQ(Fields(lines[3].text)[4], c.amount) << c.why;
  }
}
