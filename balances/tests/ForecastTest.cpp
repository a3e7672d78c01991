/*
 * Checks the forecast computation without its dialog: the lines it lists, the interest it adds and
 * the way rates are read. The account tests write records, call Sum so that the first line has a
 * stored balance to start from, and pass a period and rates to ForecastCompute through Run. The
 * resulting lines are tab-separated text, which Fields and Column take apart for comparison.
 * Amounts are written in hundredths, so 100000 appears as 1,000.00.
 */
#include <gtest/gtest.h>

#include "balances/Forecast.h"
#include "balances/tests/Fixture.h"

using balances_test::CardFixture;
using balances_test::Fields;

namespace {

class Forecast : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    // Month-end lines take their payee text from here: 893 under the minimum monthly balance rule,
    // 894 otherwise.
    balances_test::WriteTexts(home_, {{893, "Interest (minimum)"}, {894, "Interest"}});
    MakeAccount("Cheque");
    UseAccount();
  }
  ForecastInputs Period(short fy, short fm, short fd, short ty, short tm, short td) {
    ForecastInputs in;
    in.fromYear = fy;
    in.fromMonth = fm;
    in.fromDay = fd;
    in.toYear = ty;
    in.toMonth = tm;
    in.toDay = td;
    return in;
  }
  std::vector<DetailLine> Run(const ForecastInputs& in, short expected = kForecastDone) {
    std::vector<DetailLine> lines;
    DetailWidths w;
    EXPECT_EQ(ForecastCompute(kCard, account_, in, &lines, &w), expected);
    return lines;
  }
  // Fields count from 0: 0 is the sort key, 1 the date, 3 the payee, 4 the amount, 5 the running
  // balance, and 7 is 1 on lines that belong to a postdated item.
  static std::vector<std::string> Column(const std::vector<DetailLine>& lines, int field) {
    std::vector<std::string> out;
    for (const DetailLine& l : lines) out.push_back(Fields(l.text)[static_cast<std::size_t>(field)]);
    return out;
  }
};

}  // namespace

TEST_F(Forecast, MonthlyPostdatedOccurrencesAndSkippedLines) {
  const std::int32_t monthly = MonthlyPost("Rent");
  const std::int32_t once = OncePost("Gift");
  _REC rent = Rec(2026, 1, 10, "-50000", "Rent");
  rent.hPost = monthly;
  Write(rent);
  _REC gift = Rec(2026, 1, 12, "-2000", "Gift");
  gift.hPost = once;
  Write(gift);
  _REC voided = Rec(2026, 1, 11, "-100", "Voided");
  voided.bVoid = 1;
  Write(voided);
  _REC deleted = Rec(2026, 1, 13, "-100", "Deleted");
  deleted.bDeleted = 1;
  Write(deleted);
  _REC parent = Rec(2026, 1, 14, "-300", "Parent");
  parent.bSplit = 1;
  // The parent is written first because the split line needs its handle. Only the parent is
  // listed, with the full amount, so the 3.00 is counted once.
  const std::int32_t p = Write(parent);
  _REC split = Rec(2026, 1, 14, "-300", "SplitLine");
  split.lhParent = p;
  Write(split);
  Write(2026, 1, 5, "100000", "Salary");
  Sum();

  // From on 20 January still lists 5 January. Rent repeats on the 10th of February and March,
  // while Gift, a single item, does not; without a rate there are no month-end lines.
  const auto lines = Run(Period(2026, 1, 20, 2026, 3, 31));
  EXPECT_EQ(Column(lines, 3),
            (std::vector<std::string>{"Salary", "Rent", "Gift", "Parent", "Rent", "Rent"}))
      << "the listing starts at the first of the From month; voided, deleted and split lines are absent";
  EXPECT_EQ(Column(lines, 1), (std::vector<std::string>{"01/05/2026", "01/10/2026", "01/12/2026",
                                                         "01/14/2026", "02/10/2026", "03/10/2026"}));
  EXPECT_EQ(Column(lines, 7), (std::vector<std::string>{"0", "1", "1", "0", "1", "1"}));
  // After the stored 1,000.00 the amounts are added one by one: -500.00, -20.00 and -3.00 give
  // 477.00, and the two later rents lead to -23.00 and -523.00.
  EXPECT_EQ(Column(lines, 5), (std::vector<std::string>{"1,000.00", "500.00", "480.00", "477.00", "-23.00",
                                                         "-523.00"}))
      << "line 0 keeps its stored balance, later lines add their amounts";
  EXPECT_EQ(lines[4].kind, kLineOccurrence);
}

TEST_F(Forecast, MonthEndLinesFollowTheDaysTransactions) {
  // Written out of date order on purpose; the listing must sort by date.
  Write(2028, 1, 31, "10000", "Deposit");
  Write(2028, 1, 3, "100000", "Opening");
  Sum();
  ForecastInputs in = Period(2028, 1, 1, 2028, 4, 30);
  in.rate1 = ForecastRateRead("05");
  auto lines = Run(in);
  EXPECT_EQ(Column(lines, 1), (std::vector<std::string>{"01/03/2028", "01/31/2028", "01/31/2028", "02/29/2028",
                                                         "03/31/2028", "04/30/2028"}));
  EXPECT_EQ(lines[1].kind, kLineTransaction);
  EXPECT_EQ(lines[2].kind, kLineMonthEnd) << "the month end comes after that day's transactions";
  EXPECT_EQ(Fields(lines[2].text)[3], "Interest");
  // 1,100.00 at 0.05: 55.00 added at the month end.
  EXPECT_EQ(Fields(lines[2].text)[4], "55.00");
  EXPECT_EQ(Fields(lines[2].text)[5], "1,155.00");
  // The key is the date 20280131 followed by a 1, which belongs to the month end.
  EXPECT_EQ(Fields(lines[2].text)[0], "202801311");

  // The month end of 30 April now falls after To and is dropped.
  in.toDay = 15;
  lines = Run(in);
  EXPECT_EQ(Column(lines, 1).back(), "03/31/2028") << "To on 15 April: the last month end is 31 March";

  in = Period(2028, 6, 1, 2028, 6, 10);
  in.rate1 = ForecastRateRead("05");
  // The transaction of 20 June lies after To, 10 June, and is not listed itself, yet it brings in
  // the month end of June.
  Write(2028, 6, 20, "100", "Late");
  lines = Run(in);
  ASSERT_EQ(lines.size(), 1u) << "a first transaction after To still gets its month's month end";
  EXPECT_EQ(lines[0].kind, kLineMonthEnd);
}

TEST_F(Forecast, APayeeThatReadsLikeThePlaceholderStaysAPayee) {
  Write(2026, 1, 2, "100000", "Opening");
  // The payee has the very text used as the placeholder for month ends, so the two can be told
  // apart only by the kind of line, not by its name.
  Write(2026, 1, 9, "-2500", kMonthEndPlaceholder);
  Sum();
  ForecastInputs in = Period(2026, 1, 1, 2026, 1, 31);
  in.rate1 = ForecastRateRead("01");
  const auto lines = Run(in);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].kind, kLineTransaction);
  EXPECT_EQ(Fields(lines[1].text)[3], kMonthEndPlaceholder) << "a real payee keeps its name";
  EXPECT_EQ(Fields(lines[1].text)[4], "-25.00") << "and its own amount";
  EXPECT_EQ(Fields(lines[1].text)[5], "975.00");
  // The month end earns 0.01 on 975.00.
  EXPECT_EQ(Fields(lines[2].text)[3], "Interest");
  EXPECT_EQ(Fields(lines[2].text)[4], "9.75");
  EXPECT_EQ(Fields(lines[2].text)[5], "984.75");
}

TEST(ForecastRates, ARateIsReadAsTheUserWroteIt) {
  testing_support::TempHome home;
  // The comma is the decimal separator here, yet the cases with a point, such as 0.5%, must be
  // read as decimals too and not as thousands.
  balances_test::SetNational(".", ",", 2);
  struct Case {
    const char* typed;
    const char* rate;
    const char* digits;
  } cases[] = {
      {"05", "0.05", "05"},        // the field's own form: digits after the point
      {" 45 ", "0.45", "45"},
      {"4.5%", "0.045", "045"},    // 4.5 percent, not 45
      {"4,5", "0.045", "045"},     // with the national decimal separator
      {"12 %", "0.12", "12"},
      {"0.5%", "0.005", "005"},
      {"0%", "0", "0"},
      {"", "0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ForecastRateRead(c.typed), GuiVal(c.rate)) << c.typed;
    // The digits are what follows the decimal point: 4.5% is 0.045 and becomes 045. Reading 045
    // again must give 0.045, or the rate would change each time the field lost the focus.
    EXPECT_EQ(ForecastRateDigits(c.typed).str(), c.digits) << c.typed;
    // What the field holds after the focus leaves it reads as the same rate.
    EXPECT_EQ(ForecastRateRead(ForecastRateDigits(c.typed)), GuiVal(c.rate)) << c.typed;
  }
}

TEST(ForecastRates, MinimumRuleAndRounding) {
  ForecastInputs in;
  in.rate1 = GuiVal("0.01");
  in.rate2 = GuiVal("0.02");
  in.minimumRequired = Scaled(50000);
  EXPECT_EQ(ForecastRateForBase(in, Scaled(49999)), in.rate1) << "499.99 earns rate 1";
  EXPECT_EQ(ForecastRateForBase(in, Scaled(50000)), in.rate2) << "500.00 earns rate 2";
  // A required minimum of 0 means that there is no threshold. Compared as a number, a base of 1
  // would reach it and earn rate 2.
  in.minimumRequired = Scaled(0);
  EXPECT_EQ(ForecastRateForBase(in, Scaled(1)), in.rate1);
  // Without a rate 1, rate 2 applies whatever the base is.
  in.rate1 = Scaled(0);
  EXPECT_EQ(ForecastRateForBase(in, Scaled(1)), in.rate2);

  // 0.05 x 12345 = 617.25 units: truncated for a bank, rounded for a credit card.
  const Scaled interest = GuiVal("0.05") * Scaled(12345);
  EXPECT_EQ(ForecastRound(interest, kAccountBank), Scaled(617));
  // 617.25 comes out as 617 under both rules; 617.6 separates them, with 617 when truncated and
  // 618 when rounded.
  EXPECT_EQ(ForecastRound(GuiVal("617.6"), kAccountBank), Scaled(617));
  EXPECT_EQ(ForecastRound(GuiVal("617.6"), kAccountCreditCard), Scaled(618));
  EXPECT_EQ(ForecastRound(GuiVal("617.6"), kAccountLiability), Scaled(618));
  EXPECT_EQ(ForecastRound(Scaled(0), kAccountBank), Scaled(0));
}

TEST_F(Forecast, MinimumMonthlyBalanceAndCompoundInterest) {
  Write(2026, 1, 2, "100000", "Opening");
  Write(2026, 1, 20, "-60000", "Big");
  Write(2026, 1, 25, "50000", "Back");
  Sum();
  ForecastInputs in = Period(2026, 1, 1, 2026, 2, 28);
  in.rate1 = GuiVal("0.1");
  in.minimumMonthly = true;
  in.compound = true;
  // Carried interest is 10.00 and joins the month's interest, not the base it is computed on:
  // (40000 + 1000) x 0.1 would give 41.00 instead of 50.00.
  in.carried = Scaled(1000);
  auto lines = Run(in);
  // Three transactions and two month ends. The balance runs 1,000.00, 400.00, 900.00, so the
  // lowest point lies in mid-month.
  ASSERT_EQ(lines.size(), 5u);
  // January's minimum is 400.00: 0.1 x 40000 = 4000, plus the carried 1000 = 50.00.
  EXPECT_EQ(Fields(lines[3].text)[3], "Interest (minimum)");
  EXPECT_EQ(Fields(lines[3].text)[4], "50.00");
  EXPECT_EQ(Fields(lines[3].text)[5], "950.00");
  // February has no transaction: its minimum stays 400.00; the 50.00 carries again.
  EXPECT_EQ(Fields(lines[4].text)[4], "90.00");
  EXPECT_EQ(Fields(lines[4].text)[5], "1,040.00");
}

TEST_F(Forecast, PostdatedInterestPaymentIsComputedFromTheBalance) {
  const std::int32_t interest = MonthlyPost("Bank interest", 1);
  Write(2026, 1, 2, "100000", "Opening");
  // The stored amount is 0, so the 10.00 expected below can come only from the computation.
  _REC pay = Rec(2026, 1, 15, "0", "Bank interest");
  pay.hPost = interest;
  Write(pay);
  Sum();
  ForecastInputs in = Period(2026, 1, 1, 2026, 2, 28);
  in.rate2 = GuiVal("0.01");
  const auto lines = Run(in);
  // Jan 2, Jan 15 (payment), Jan 31 (month end), Feb 15 (occurrence), Feb 28 (month end)
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Fields(lines[1].text)[4], "10.00") << "0.01 of the running balance 1,000.00";
  EXPECT_EQ(Fields(lines[1].text)[5], "1,010.00");
  EXPECT_EQ(Fields(lines[3].text)[7], "1");
}

TEST_F(Forecast, StopRequestEndsTheRun) {
  Write(2026, 1, 2, "100", "One");
  Write(2026, 1, 3, "100", "Two");
  // The stop flag is shared module state, set here before the run begins. A stopped run hands over
  // no lines, not even those before the stop.
  BalancesModule().stop = 1;
  const auto lines = Run(Period(2026, 1, 1, 2026, 12, 31), kForecastStopped);
  EXPECT_TRUE(lines.empty());
  BalancesModule().stop = 0;
}

TEST_F(Forecast, NoRecordFile) {
  std::vector<DetailLine> lines;
  DetailWidths w;
  // Account 0 has no record file, which is reported as a result of its own and not as an empty
  // forecast.
  EXPECT_EQ(ForecastCompute(kCard, 0, Period(2026, 1, 1, 2026, 1, 31), &lines, &w), kForecastNoFile);
}
