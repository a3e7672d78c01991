// Every report over one card (a bank account, a credit card, a liability and one in a foreign
// currency; splits that leave their transaction something of either sign and splits that take
// it all, transfers, a void and a refund, records on the period's first and last day and beside
// them) against figures the test works out from the same records on its own, in the domestic
// currency and not, adjusted and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/testing/ChildProcess.h"
#include "reports/builders/BudgetReport.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/ChequeUsageReport.h"
#include "reports/builders/FeesReport.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/SummaryReport.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/UnreconciledReport.h"
#include "reports/preview/BudgetOptionsDialog.h"
#include "reports/preview/SubtotalDialog.h"
#include "reports/preview/SummarizeDialog.h"
#include "reports/Reports.h"
#include "reports/tests/CardFixture.h"
#include "store/Budgets.h"
#include "store/Exchange.h"
#include "store/FeesEvents.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

// Builds one card with four accounts from a table of transactions and checks each report's work
// file against sums taken from that same table. SetUp writes the records and runs the transactions
// pass; the other builders read what the pass left, so a test that changes accounts or options has
// to run it again. InPeriod, Shown and Parts hold the test's own rules of counting, sign and
// currency and are shared by most of the comparisons. The dialogs and the grouping settings are
// globals that TearDown puts back.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }
std::string Plain(long long units) { return ScaledToDollar(Scaled(units), 0).str(); }

// One transaction of the card as the test knows it; lines are its split lines.
struct Line {
  // In the smallest units of the account's currency, with the sign as stored; Shown turns it for a
  // card or a liability.
  long long amount;
  std::string cat;  // "" none
  std::string cls;  // "" none
};
// The table in SetUp fills this by position, so a new field belongs at the end, with a default;
// one put in between would shift the values of the existing rows.
struct Txn {
  short account;
  short y, m, d;
  long long amount;
  std::string payee;
  std::string cat, cls;
  std::int32_t cheq = 0;
  short voided = 0, cleared = 0;
  std::vector<Line> lines = {};
  long long balance = 0;  // the stored running balance (the opening record's)
  std::string code = "";
  short deleted = 0;
};

class FixtureCard : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    // The 1 is the currency number, defined below with a rate of 2; Domestic doubles by the same
    // rate, so the two must change together.
    euro_ = AddAccount("Euro", kAccountBank, 1);
    loan_ = AddAccount("Loan", kAccountLiability);
    service_ = Code("Service");
    programs_testing::MakeCurrency(1, "Euro", "2");
    cats_["Food"] = Category("Food", kCategoryExpense);
    cats_["Rent"] = Category("Rent", kCategoryExpense);
    cats_["Salary"] = Category("Salary", kCategoryIncome);
    // A transfer's category is the base plus the number of the account on the other side.
    cats_["to Visa"] = kTransferCategoryBase + kVisa;
    cats_["to Current"] = kTransferCategoryBase + kBank;
    classes_["Home"] = Class("Home");
    classes_["Work"] = Class("Work");
    // The period is the first quarter of 2024.
    txns_ = {
        {kBank, 2023, 12, 31, 100000, "Opening", "Salary", "", 0, 0, 1, {}, 100000},
        {kBank, 2024, 1, 1, -10000, "Market", "", "", 101, 0, 0, {{-6000, "Food", "Home"}, {-4000, "Rent", ""}}},
        {kBank, 2024, 1, 15, -2500, "Grocer", "Food", "", 0, 0, 1, {}, 0, "Service"},
        {kBank, 2024, 1, 31, -9900, "Grocer", "Food", "", 0, 1},
        {kBank, 2024, 2, 10, 3000, "Grocer", "Food", "Home", 0, 0, 0, {}, 0, "Service"},
        {kBank, 2024, 2, 15, -777, "Grocer", "Food", "", 0, 0, 0, {}, 0, "", 1},
        {kBank, 2024, 2, 20, -5000, "Market", "", "", 0, 1, 0, {{-3000, "Food", "Home"}, {-2000, "Rent", ""}}},
        {kBank, 2024, 2, 29, -20000, "Card payment", "to Visa", "", 105},
        {kBank, 2024, 3, 31, 250000, "Employer", "Salary", "Work", 0, 0, 1},
        {kBank, 2024, 3, 31, -5000, "Market", "Rent", "", 2000101},
        {kBank, 2024, 4, 1, -7000, "Later", "Food", ""},
        {kVisa, 2024, 2, 29, -20000, "Payment", "to Current", ""},
        {kVisa, 2024, 3, 1, 4500, "Market", "Food", "Home"},
        {kVisa, 2024, 3, 8, 2000, "Shop", "", "", 0, 0, 0, {{1500, "Food", ""}}},
        {euro_, 2024, 3, 10, -1000, "Exchange", "", "", 0, 0, 0, {{-1500, "Food", "Home"}}},
        {euro_, 2024, 3, 12, -3000, "Grocer", "", "", 0, 0, 0, {{-1000, "Food", ""}, {-2000, "Rent", ""}}},
        {euro_, 2024, 3, 14, -2000, "Abroad", "", "Work", 0, 0, 0, {{-500, "Food", ""}}},
        {euro_, 2024, 3, 15, -8000, "Abroad", "Food", ""},
        {euro_, 2024, 3, 20, 1000, "Refund", "", "", 0, 0, 0},
        {loan_, 2024, 1, 5, 50000, "Borrowed", "", ""},
        {loan_, 2024, 2, 1, -2000, "Part", "", "", 0, 0, 0, {{-2500, "Rent", ""}}},
        {loan_, 2024, 3, 5, -10000, "Repaid", "Rent", "Work"},
    };
    for (const Txn& t : txns_) {
      // The transaction is written before its split lines because they need its handle as their
      // parent. The split flag follows from whether the row has lines.
      const std::int32_t parent = Add(t.account, Rec{.y = t.y, .m = t.m, .d = t.d, .amount = t.amount, .payee = t.payee,
                                                     .cat = Cat(t.cat), .cls = Cls(t.cls), .cheq = t.cheq,
                                                     .code = t.code.empty() ? 0 : service_, .balance = t.balance,
                                                     .voided = t.voided, .deleted = t.deleted, .cleared = t.cleared,
                                                     .split = static_cast<short>(t.lines.empty() ? 0 : 1)});
      for (const Line& l : t.lines)
        Add(t.account, Rec{.y = t.y, .m = t.m, .d = t.d, .amount = l.amount, .payee = t.payee, .cat = Cat(l.cat),
                           .cls = Cls(l.cls), .parent = parent});
    }
    ProfileHandle card;
    for (int m = 1; m <= 3; ++m) {
      // Food gets 100.00 for each of January to March under year 0, the budget for every year.
      // Each round reads the stored budget first, so the months written before are kept.
      _BUDGET b;
      b.hCat = cats_["Food"];
      b.sYear = 0;
      BudgetRead(card.cache(), hFolder, &b);
      b.hCat = cats_["Food"];
      b.sYear = 0;
      b.iBudget[m - 1] = Scaled(10000);
      BudgetWrite(card.cache(), hFolder, &b);
    }
    // The reports list the accounts in this order, and the tests build their expected entries in
    // the same order.
    Choose({{"Current", kBank}, {"Visa", kVisa}, {"Euro", euro_}, {"Loan", loan_}});
    // The starting state is domestic currency and not adjusted. Tests that need another
    // combination call Run themselves.
    Run(1, 0);
  }
  // The transactions pass of the first quarter, with the report's two options.
  void Run(short standard, short adjust) {
    // Domestic works with this copy of the option; if it differed from the one stored by Period,
    // the expected figures would be in the wrong currency.
    standard_ = standard;
    Period(2024, 1, 1, 2024, 3, 31, standard, adjust);
    ASSERT_EQ(TransGenerate(), kPassDone) << standard << adjust;
  }
  void TearDown() override {
    // Unloading a dialog here also covers a test that stopped before its own Unload. The grouping
    // and the summary kind go back to 0 so that the next test does not inherit them.
    DLG_Subtotal.Unload();
    DLG_Summarize.Unload();
    DLG_BudOptions.Unload();
    ReportGrouping = 0;
    SummaryItemKind = 0;
    CardTest::TearDown();
  }
  // An empty name means no category. A misspelt one throws from at() instead of silently becoming
  // 0.
  std::int32_t Cat(const std::string& name) { return name.empty() ? 0 : cats_.at(name); }
  std::int32_t Cls(const std::string& name) { return name.empty() ? 0 : classes_.at(name); }

  // The figures, worked out here: in the period, void records counting nothing, a card's and
  // a liability's amounts the other way round as income and expense, the euro account's in
  // the domestic currency at its rate of 2 (the worth of a euro: the amount doubled).
  static bool InPeriod(const Txn& t) { return t.y == 2024 && t.m <= 3 && t.deleted == 0; }
  long long Domestic(const Txn& t, long long amount) const { return t.account == euro_ && standard_ ? amount * 2 : amount; }
  // A card's charge of 45.00 becomes -45.00, money spent. The euro account keeps its sign and
  // doubles, so -80.00 gives -160.00 in the domestic currency.
  long long Shown(const Txn& t, long long amount) const {
    if (t.account == kVisa || t.account == loan_) amount = -amount;
    return Domestic(t, amount);
  }
  // Each part of each counted transaction: its split lines and what they leave it, or itself.
  template <typename F>
  void Parts(F f) const {
    // Lines of -60.00 and -40.00 use up their -100.00 and leave no remainder. A transaction of
    // -10.00 with a line of -15.00 leaves 5.00, which is passed on with the transaction's own
    // category and class. A remainder can therefore have the opposite sign of its transaction.
    for (const Txn& t : txns_) {
      if (!InPeriod(t) || t.voided) continue;
      if (t.lines.empty()) {
        f(t, Line{t.amount, t.cat, t.cls});
        continue;
      }
      long long rest = t.amount;
      for (const Line& l : t.lines) {
        f(t, l);
        rest -= l.amount;
      }
      if (rest != 0) f(t, Line{rest, t.cat, t.cls});
    }
  }

  // The grouping is set before the dialog loads, and tPreSubtotal runs while it is loaded.
  // Unloading afterwards lets a test ask for several groupings in turn. Only the total lines of
  // the groups are returned.
  std::vector<std::string> Subtotals(short grouping) {
    ReportGrouping = grouping;
    DLG_Subtotal.Set(nullptr, kSubtotalTemplate, "Dialog", DLG_SubtotalProc, ReportsModule());
    EXPECT_TRUE(DLG_Subtotal.Load());
    EXPECT_EQ(tPreSubtotal(), 0);
    DLG_Subtotal.Unload();
    std::vector<std::string> totals;
    for (const std::string& e : Entries(SubtotalWorkFile(grouping)))
      if (e.find(" " + T(299) + ":|T") != std::string::npos) totals.push_back(e);
    return totals;
  }
  // The tests use kind 0 for payees, 1 for categories and 2 for classes. ReportGrouping is cleared
  // so that an earlier Subtotals call has no effect here.
  std::vector<std::string> Summary(short kind) {
    SummaryItemKind = kind;
    ReportGrouping = 0;
    DLG_Summarize.Set(nullptr, 3072, "Dialog", DLG_SummarizeProc, ReportsModule());
    EXPECT_TRUE(DLG_Summarize.Load());
    EXPECT_EQ(tPreSummary(), 0);
    DLG_Summarize.Unload();
    return Entries(kSummaryWorkFile);
  }

  short euro_ = 0, loan_ = 0;
  short standard_ = 1;
  std::int32_t service_ = 0;
  std::map<std::string, std::int32_t> cats_, classes_;
  std::vector<Txn> txns_;
};


// The same figures in the account's own currency and in the domestic one, adjusted or not: a
// split that its lines take whole counts as any other transaction.
TEST_F(FixtureCard, TheTransactionsReportsBalancesTotalsAndMonthSubtotals) {
  for (const auto& [standard, adjust] : {std::pair<short, short>{1, 0}, {0, 0}, {1, 1}, {0, 1}}) {
    SCOPED_TRACE(testing::Message() << "domestic " << standard << " adjusted " << adjust);
    Run(standard, adjust);
    std::vector<std::string> expected;
    const std::map<short, std::string> names = {{kBank, "Current"}, {kVisa, "Visa"}, {euro_, "Euro"}, {loan_, "Loan"}};
    // The lowest balance any single account reaches in the month, not the lowest of their sum.
    std::map<int, long long> lowest;  // the lowest balance of each month over the accounts
    for (short account : {kBank, kVisa, euro_, loan_}) {
      long long opening = 0, total = 0, credits = 0, debits = 0, running = 0;
      std::map<int, long long> months;
      for (const Txn& t : txns_) {
        if (t.account != account || t.voided || t.deleted) continue;
        const long long a = Domestic(t, t.amount);
        // Records before 2024 make up the opening balance, here the 1000.00 of 31 December. The
        // April record is neither opening nor in the period and drops out at the next check.
        if (t.y < 2024) opening += a;
        if (!InPeriod(t)) continue;
        // The balance after this record, which is right only while each account's rows stand in
        // date order in the table.
        running = opening + total + a;
        lowest[t.m] = lowest.count(t.m) ? std::min(lowest[t.m], running) : running;
        total += a;
        (a < 0 ? debits : credits) += a;
        months[t.m] += a;
      }
      long long balance = opening;
      expected.push_back(names.at(account));
      expected.push_back("O5|N" + T(326) + ":|P |T" + Amount(opening));
      // The map gives the months in order and holds only those with records, so the card account
      // has no January subtotal. Each sum is followed by the balance to date.
      for (const auto& [m, sum] : months) {
        balance += sum;
        expected.push_back("O5|U4|N" + T(337) + ":|T" + Amount(sum));
        expected.push_back("O5|U4|N" + T(373) + ":|T" + Amount(balance));
      }
      // The positive amounts and the negative ones as the account's editor names them.
      const std::int32_t in = account == kVisa ? 399 : account == loan_ ? 396 : 394,
                         out = account == kVisa || account == kBank || account == euro_ ? 395 : 397;
      expected.push_back("O5|N" + T(327) + ":|T" + Amount(total));
      expected.push_back("O5|N" + T(393) + ":|T" + Amount(opening + total));
      expected.push_back("O5|N" + T(in) + ":|T" + Amount(credits));
      // The negative amounts are printed without their sign, unlike the figures before them.
      expected.push_back("O5|N" + T(out) + ":|T" + ScaledToDollar(Scaled(debits), 0).str());
    }
    // The stored text is turned back into a number, so the comparison does not depend on how it is
    // formatted.
    for (const auto& [m, low] : lowest) EXPECT_EQ(GuiVal(String(ListValue("MinBalance", "2024." + std::to_string(m)))), Scaled(low)) << m;
    std::vector<std::string> got;
    const std::string heading = "O5|N" + T(191) + ":|P";
    for (const std::string& e : Entries()) {
      // The account's name stands between this heading and the next bar; it marks where the
      // figures of one account begin.
      if (e.rfind(heading, 0) == 0) got.push_back(e.substr(heading.size(), e.find('|', heading.size()) - heading.size()));
      // Subtotals of level 4 are the months; the other levels are passed over. T(398) is collected
      // although no account expects it, so its appearance would fail the comparison.
      const bool figure = e.rfind("O5|U4|", 0) == 0 || e.rfind("O5|N" + T(326), 0) == 0 || e.rfind("O5|N" + T(327), 0) == 0 ||
                          e.rfind("O5|N" + T(393), 0) == 0 || e.rfind("O5|N" + T(394), 0) == 0 ||
                          e.rfind("O5|N" + T(395), 0) == 0 || e.rfind("O5|N" + T(398), 0) == 0 || e.rfind("O5|N" + T(399), 0) == 0 ||
                          e.rfind("O5|N" + T(396), 0) == 0 || e.rfind("O5|N" + T(397), 0) == 0;
      if (figure) got.push_back(e);
    }
    // Comparing the whole lists also checks the order and that nothing is extra or missing.
    EXPECT_EQ(got, expected);
  }
}

TEST_F(FixtureCard, SubtotalsCountEachTransactionOnce) {
  std::map<std::string, long long> payees, classes, cats;
  // A payee gets the whole transaction once, while classes and categories get its parts.
  for (const Txn& t : txns_)
    if (InPeriod(t) && !t.voided) payees[t.payee] += Shown(t, t.amount);
  Parts([&](const Txn& t, const Line& l) {
    classes[l.cls.empty() ? T(285) : l.cls] += Shown(t, l.amount);
    // Transfers and parts without a category are left out of this map, so for categories the test
    // compares the sums but not the number of groups.
    if (!l.cat.empty() && l.cat.rfind("to ", 0) != 0) cats[l.cat] += Shown(t, l.amount);
  });
  const auto Has = [](const std::vector<std::string>& v, const std::string& item, long long units) {
    return std::find(v.begin(), v.end(), "O5|N" + item + " " + T(299) + ":|T" + Amount(units)) != v.end();
  };
  // Grouping 12 is by payee, 10 by class and 9 by category.
  const auto byPayee = Subtotals(12);
  // With the same number of groups and every expected one found, the report can hold no group of
  // its own.
  EXPECT_EQ(byPayee.size(), payees.size());
  for (const auto& [p, sum] : payees) EXPECT_TRUE(Has(byPayee, p, sum)) << p << " " << Amount(sum);
  // The -5000 is the rent of 31 March; the void split of the same amount in February counts
  // nothing. Together they make -195.00.
  EXPECT_EQ(payees.at("Market"), -10000 - 5000 - 4500) << "the split -100.00 once, the card's 45.00 spent";
  const auto byClass = Subtotals(10);
  EXPECT_EQ(byClass.size(), classes.size());
  for (const auto& [c, sum] : classes) EXPECT_TRUE(Has(byClass, c, sum)) << c << " " << Amount(sum);
  const auto byCategory = Subtotals(9);
  for (const auto& [c, sum] : cats) EXPECT_TRUE(Has(byCategory, c, sum)) << c << " " << Amount(sum);
}

TEST_F(FixtureCard, SummariesCountEachTransactionOnce) {
  for (short adjust : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "adjusted " << adjust);
    // The pass runs again for each setting, because the summaries are built from its result.
    Run(1, adjust);
    std::map<std::string, long long> payees, classes, expenses;
    for (const Txn& t : txns_)
      if (InPeriod(t) && !t.voided) payees[t.payee] += Shown(t, t.amount);
    Parts([&](const Txn& t, const Line& l) {
      classes[l.cls.empty() ? T(285) : l.cls] += Shown(t, l.amount);
      // Salary is left out, as only the two expense categories are compared here.
      if (l.cat == "Food" || l.cat == "Rent") expenses[l.cat] += Shown(t, l.amount);
    });
    const auto Has = [](const std::vector<std::string>& v, const std::string& entry) {
      return std::find(v.begin(), v.end(), entry) != v.end();
    };
    const auto byPayee = Summary(0);
    for (const auto& [p, sum] : payees) EXPECT_TRUE(Has(byPayee, "O0|N" + p + "|I0|T" + Amount(sum))) << p;
    const auto byClass = Summary(2);
    for (const auto& [c, sum] : classes) EXPECT_TRUE(Has(byClass, "O0|N" + c + "|I0|T" + Amount(sum))) << c;
    const auto byCategory = Summary(1);
    // Category entries carry "O0" in their second field where payees and classes carry "I0".
    for (const auto& [c, sum] : expenses) EXPECT_TRUE(Has(byCategory, "O0|N" + c + "|O0|T" + Amount(sum))) << c;
  }
}

// Summary by category: what a split leaves uncategorized stands under income or expense by
// its own sign (a split of -10.00 whose line takes -15.00 leaves 5.00 of income, a card's
// charge left over is spent), and the income and expense totals hold every part of every
// transaction once; adjusted or not, in the domestic currency or not.
TEST_F(FixtureCard, TheCategorySummaryFilesEachRemainderUnderItsSignAndTotalsBothSides) {
  for (const auto& [standard, adjust] : {std::pair<short, short>{1, 0}, {0, 0}, {1, 1}, {0, 1}}) {
    SCOPED_TRACE(testing::Message() << "domestic " << standard << " adjusted " << adjust);
    Run(standard, adjust);
    long long uncategorizedIn = 0, uncategorizedOut = 0, income = 0, expense = 0;
    // In the domestic currency the uncategorized income is 200.00 from the card payment, 10.00
    // left by the euro split and the 20.00 refund, 230.00 in all. The uncategorized expense is
    // -200.00, -5.00, -30.00, -500.00 and -5.00, or -740.00.
    Parts([&](const Txn& t, const Line& l) {
      const long long a = Shown(t, l.amount);
      // The fixture's transfers name no account to link with: the store keeps them without
      // a category.
      const bool none = l.cat.empty() || l.cat.rfind("to ", 0) == 0;
      // An uncategorized part goes by its sign, with zero as income; a part with a category goes
      // by the category, so a Food refund lowers the expenses instead of raising the income.
      const bool in = none ? a >= 0 : l.cat == "Salary";
      (in ? income : expense) += a;
      if (none) (in ? uncategorizedIn : uncategorizedOut) += a;
    });
    const auto v = Summary(1);
    const auto Has = [&](const std::string& entry) { return std::find(v.begin(), v.end(), entry) != v.end(); };
    EXPECT_TRUE(Has("O0|N" + T(362) + "|O0|T" + Amount(uncategorizedIn))) << Amount(uncategorizedIn);
    EXPECT_TRUE(Has("O0|N" + T(361) + "|O0|T" + Amount(uncategorizedOut))) << Amount(uncategorizedOut);
    // With the salary of 2500.00 the domestic income total is 2730.00.
    EXPECT_TRUE(Has("O0|N" + T(363) + ":|T" + Amount(income))) << Amount(income);
    EXPECT_TRUE(Has("O0|N" + T(364) + ":|T" + Amount(expense))) << Amount(expense);
  }
}

TEST_F(FixtureCard, TheBudgetsActualsAreWhatWasSpentEachMonth) {
  std::map<int, long long> spent;
  Parts([&](const Txn& t, const Line& l) {
    // Spending is negative in Shown, so subtracting makes it positive. January has 60.00 + 25.00 =
    // 85.00; the void 99.00 is not in it.
    if (l.cat == "Food") spent[t.m] -= Shown(t, l.amount);
  });
  EXPECT_EQ(spent[2], -3000) << "February's refund is a negative spending";
  // Loaded after SetUp has stored the first quarter, so January to March are the preset months.
  DLG_BudOptions.Set(nullptr, kBudgetOptionsTemplate, "Dialog", DLG_BudOptionsProc, ReportsModule());
  ASSERT_TRUE(DLG_BudOptions.Load());
  ASSERT_EQ(tGetBudgetRecs(), 0);
  const auto v = Entries(kBudgetWorkFile);
  const auto food = std::find_if(v.begin(), v.end(), [](const std::string& e) { return e.find("|NFood|") != std::string::npos; });
  ASSERT_NE(food, v.end());
  long long total = 0;
  for (int m = 1; m <= 3; ++m) {
    // The heading and the category name stand in the first month's entry; the following months
    // leave the name blank.
    const std::string lead = m == 1 ? "O0|D" + T(147) + "|NFood" : "O0|N ";
    // The last figure is actual minus budget: 85.00 - 100.00 = -15.00 in January and 280.00 -
    // 100.00 = 180.00 in March. T(22) is January, cut to three letters.
    EXPECT_EQ(*(food + (m - 1)), lead + "|P" + Plain(10000) + "|M" + Amount(spent[m]) + "|L" + Amount(spent[m] - 10000) +
                                     "|C" + T(21 + m).substr(0, 3) + ":")
        << m;
    total += spent[m];
  }
  // The total stands one entry beyond the month lines, hence offset 4: 335.00 spent against 300.00
  // budgeted gives 35.00.
  EXPECT_EQ(*(food + 4), "O0|P" + Plain(30000) + "|M" + Amount(total) + "|L" + Amount(total - 30000) + "|C" + T(299) + ":");
}

TEST_F(FixtureCard, TheUnreconciledReportsClearedAndUnclearedFigures) {
  ASSERT_EQ(tUnclearedGenerate(), 0);
  const auto v = Entries(kUnclearedWorkFile);
  std::vector<std::string> expected, got;
  for (short account : {kBank, kVisa, euro_, loan_}) {
    long long cleared = 0, uncleared = 0;
    for (const Txn& t : txns_) {
      // Records before the period stay in, because they belong to the cleared balance; those after
      // it are dropped.
      if (t.account != account || t.voided || t.deleted || !(t.y < 2024 || InPeriod(t))) continue;
      // Cleared amounts count from before the period on, uncleared ones only within it. Current
      // has 3475.00 cleared and -320.00 uncleared, 3155.00 together.
      const long long a = Domestic(t, t.amount);
      (t.cleared ? cleared : uncleared) += InPeriod(t) || t.cleared ? a : 0;
    }
    expected.push_back("O5|N" + T(356) + ":|P |T" + Amount(uncleared));
    expected.push_back("O5|N" + T(357) + ":|P |T" + Amount(cleared));
    expected.push_back("O5|N" + T(358) + ":|P |T" + Amount(cleared + uncleared));
  }
  for (const std::string& e : v)
    if (e.rfind("O5|N" + T(356), 0) == 0 || e.rfind("O5|N" + T(357), 0) == 0 || e.rfind("O5|N" + T(358), 0) == 0)
      got.push_back(e);
  EXPECT_EQ(got, expected);
  // Index 1 is the cleared line of the first account. The figure is written out by hand as a check
  // on the loop above.
  EXPECT_EQ(expected[1], "O5|N" + T(357) + ":|P |T" + Amount(100000 - 2500 + 250000)) << "Current's cleared balance";
}

TEST_F(FixtureCard, TheChequeUsageListsItsGapsAsRanges) {
  ASSERT_EQ(tGetChequeRecs(), 0);
  const auto v = Entries(kChequeWorkFile);
  long long total = 0;
  // Cheques 101, 105 and 2000101 add up to -350.00, printed without the sign.
  for (const Txn& t : txns_)
    if (InPeriod(t) && !t.voided && t.cheq > 0 && t.account == kBank) total += t.amount;
  const auto Has = [&](const std::string& e) {
    // The line may be the tail of a longer entry, since account lines can leave an entry open for
    // the next.
    return std::any_of(v.begin(), v.end(), [&](const std::string& x) { return x.size() >= e.size() && x.compare(x.size() - e.size(), e.size(), e) == 0; });
  };
  EXPECT_TRUE(Has("O5|N" + T(303) + ":|P |T" + ScaledToDollar(Scaled(total), 0).str()));
  // 102 to 104 are 3 numbers and 106 to 2000100 are 1999995, so 1999998 are missing.
  EXPECT_TRUE(Has("N     " + T(310) + ":|P" + std::to_string((104 - 102 + 1) + (2000100 - 106 + 1)) + "|T "));
  EXPECT_TRUE(Has("N" + T(392) + ":|P102-104, 106-2000100|T "));
  EXPECT_LT(v.size(), 40u) << "the gaps cost a line each, not a line a number";
}

// The fees of a code by its items and the month's lowest balance: above the minimum the items
// beyond the free ones at the lower charge, below it every item at the higher.
TEST_F(FixtureCard, TheFeesFollowTheItemsAndTheLowestBalanceOfEachMonth) {
  {
    ProfileHandle card;
    _FEES f;
    f.hFee = service_;
    // No free items, so the rate alone decides the fee: 0.50 an item from a lowest balance of
    // 800.00 up, 1.00 below it.
    f.sFree = 0;
    f.iMin = Scaled(80000);
    f.iOwed = Scaled(100);
    f.iCost = Scaled(50);
    FeesWrite(card.cache(), hFolder, &f);
  }
  // SetUp's pass covered four accounts, and the lowest balance of a month is taken over all chosen
  // ones. Choosing Current alone and running the pass again leaves its own balances.
  Choose({{"Current", kBank}});
  ASSERT_EQ(TransGenerate(), kPassDone);
  ASSERT_EQ(tGetCodeRecs(), 0);
  std::map<int, int> items;
  std::map<int, long long> lowest;
  long long balance = 0;
  for (const Txn& t : txns_) {
    if (t.account != kBank || t.voided || t.deleted) continue;
    // Added before the period check, so that the opening 1000.00 is in the balance from January
    // on.
    balance += t.amount;
    if (!InPeriod(t)) continue;
    lowest[t.m] = lowest.count(t.m) ? std::min(lowest[t.m], balance) : balance;
    if (!t.code.empty()) ++items[t.m];
  }
  std::vector<std::string> expected;
  long long total = 0;
  for (const auto& [m, n] : items) {
    // January's lowest balance is 875.00, so its one item costs 0.50; February falls to 705.00 and
    // its one item costs 1.00. The total is 1.50.
    const long long fee = lowest[m] >= 80000 ? n * 50 : n * 100;
    total += fee;
    expected.push_back("O5|N" + T(282) + " " + T(21 + m) + " 2024:|P" + std::to_string(n) + "|T ");
    expected.push_back("O5|N" + T(318) + ":|P |T" + Plain(fee));
  }
  EXPECT_EQ(lowest[1], 87500);
  EXPECT_EQ(lowest[2], 70500);
  // The cheque numbers are codes of their own, without a fee definition: their months say so.
  std::vector<std::string> got, pair;
  int undefined = 0;
  for (const std::string& e : Entries(kFeesWorkFile)) {
    // A month heading opens a pair and the next fee line closes it, so each fee is compared
    // together with its month. Fee lines without a heading before them are skipped.
    if (e.rfind("O5|N" + T(282) + " ", 0) == 0) pair = {e};
    if (e.rfind("O5|N" + T(318) + ":", 0) != 0 || pair.size() != 1) continue;
    // A month without a definition shows n/a and is counted, not compared.
    if (e == "O5|N" + T(318) + ":|P |Tn/a") {
      ++undefined;
    } else {
      got.push_back(pair[0]);
      got.push_back(e);
    }
    pair.clear();
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(undefined, 3) << "cheques 101, 105 and 2000101";
  const auto v = Entries(kFeesWorkFile);
  EXPECT_TRUE(std::find(v.begin(), v.end(), "O5|N" + T(379) + ":|P" + DateFormat(2024, 1, 1).str() + " - " +
                                                DateFormat(2024, 3, 31).str() + ":|T" + Plain(total)) != v.end());
}

// Two runs in two programs at once, each with its accounts and period: each report shows its
// own, and neither writes its choices where the other or a later run reads them.
using TwoRuns = CardTest;

// Uses the plain card fixture, so the four records written here are the only ones besides those
// the card starts with.
TEST_F(TwoRuns, EachProgramsReportShowsItsOwnAccountsAndPeriod) {
  Add(kBank, Rec{.y = 2024, .m = 1, .d = 10, .amount = -1000, .payee = "January current"});
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 10, .amount = -2000, .payee = "February current"});
  Add(kVisa, Rec{.y = 2024, .m = 1, .d = 11, .amount = 3000, .payee = "January card"});
  Add(kVisa, Rec{.y = 2024, .m = 2, .d = 11, .amount = 4000, .payee = "February card"});
  const String janFrom = DateFormat(2024, 1, 1), janTo = DateFormat(2024, 1, 31);
  const String febFrom = DateFormat(2024, 2, 1), febTo = DateFormat(2024, 2, 29);
  // Payees, account names and periods stand in lines that start with P; "P " is an empty field.
  const auto Shown = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (!l.empty() && l[0] == 'P' && l != "P ") out.push_back(l.substr(1));
    return out;
  };
  std::vector<std::string> mine, theirs;
  {
    // The run's own folder and profiles must exist before the choices are stored, since
    // ReportProfile() then leads to them and not to the installation's profile.
    ReportRunFolder folder;
    ReportRunProfiles profiles;
    const std::int16_t current = kBank;
    PrfPutStruct(ReportProfile(), "PrintAccounts", "Current", &current, 2, 1);
    PrfPutString(ReportProfile(), "PrintOptions", "szFrom", &janFrom, 1);
    PrfPutString(ReportProfile(), "PrintOptions", "szTo", &janTo, 1);
    testing_support::ChildProcess other(testing_support::TestProgram("report_other_run"),
                                        {"pass", std::to_string(hFolder), std::to_string(kVisa), "Visa", febFrom.str(), febTo.str()});
    ASSERT_TRUE(other.started());
    // The other program says it is ready and then waits until its input is closed. This run's pass
    // falls in between, so both runs are open at the same time.
    ASSERT_EQ(other.readLine(), "ready 0");
    ASSERT_EQ(TransGenerate(), kPassDone) << "this run's choices are still there";
    // Read before the other program may go on, so a mix-up of the two folders would show in one of
    // the lists.
    mine = Shown(Lines());
    other.closeStdin();
    std::vector<std::string> lines;
    // An empty line ends the loop as well as "end", so a program that stops early does not keep
    // the test here.
    for (std::string l = other.readLine(); l != "end" && !l.empty(); l = other.readLine()) lines.push_back(l);
    EXPECT_EQ(other.wait(), 0);
    theirs = Shown(lines);
    // Looks through the fixture's own handle on the installation's profile, which neither run may
    // have written to.
    EXPECT_TRUE(PrfKeyNames(report_, "PrintAccounts").empty()) << "no run's choices in the installation's profile";
    EXPECT_TRUE(PrfKeyNames(report_, "PrintOptions").empty());
  }
  const std::string jan = janFrom.str() + " - " + janTo.str(), feb = febFrom.str() + " - " + febTo.str();
  EXPECT_EQ(mine, (std::vector<std::string>{"Current", "January current", jan}));
  EXPECT_EQ(theirs, (std::vector<std::string>{"Visa", "February card", feb}));
}

}  // namespace
