// The transactions pass: what "qdreport.tmp" holds for the chosen accounts and period, and
// what the report list profile files for each record.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "reports/builders/Transactions.h"
#include "reports/builders/Utilities.h"
#include "reports/tests/CardFixture.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

std::string T(std::int32_t n) { return StrFromTable(n).str(); }

bool Has(const std::vector<std::string>& entries, const std::string& e) {
  return std::find(entries.begin(), entries.end(), e) != entries.end();
}
std::ptrdiff_t IndexOf(const std::vector<std::string>& entries, const std::string& e) {
  const auto it = std::find(entries.begin(), entries.end(), e);
  return it == entries.end() ? -1 : it - entries.begin();
}
std::string OpeningEntry(long long units) { return "O5|N" + T(326) + ":|P |T" + Amount(units); }

using TransactionsPass = CardTest;

// The opening balance is the stored balance of the latest record before the first day that
// counts: deleted, void, split lines, postdated items and the first day itself do not.
TEST_F(TransactionsPass, TheOpeningBalanceIsTheLatestCountedRecordsStoredBalance) {
  struct Case {
    const char* name;
    std::vector<Rec> records;
    long long opening;
  };
  // Without a balance pass after the writes, the store keeps a new record's amount as its
  // running balance: each record's stored balance tells which one was taken.
  const std::vector<Case> cases = {
      {"no record before the first day", {Rec{.y = 2024, .m = 3, .d = 5, .amount = 100}}, 0},
      {"the latest one before", {Rec{.m = 2, .d = 1, .amount = 1000}, Rec{.m = 2, .d = 20, .amount = 1500}}, 1500},
      {"a record on the first day does not count", {Rec{.m = 2, .d = 20, .amount = 2500}, Rec{.m = 3, .d = 1, .amount = 7400}}, 2500},
      {"deleted, void and postdated ones are passed over",
       {Rec{.m = 2, .d = 1, .amount = 700}, Rec{.m = 2, .d = 2, .amount = 1, .voided = 1},
        Rec{.m = 2, .d = 3, .amount = 2, .deleted = 1}, Rec{.m = 2, .d = 4, .amount = 3, .post = 5}},
       700},
  };
  for (const Case& c : cases) {
    store_test::EmptyInstallation(home_.install());
    store_test::MakeTwoAccountCard(home_.install());
    for (const Rec& r : c.records) Add(kBank, r);
    Choose({{"Current", kBank}});
    Period(2024, 3, 1, 2024, 3, 31);
    ASSERT_EQ(TransGenerate(), kPassDone) << c.name;
    const auto entries = Entries();
    ASSERT_GE(entries.size(), 2u) << c.name;
    EXPECT_EQ(entries[0], "O5|N" + T(191) + ":|PCurrent|T ") << c.name;
    EXPECT_EQ(entries[1], OpeningEntry(c.opening)) << c.name;
  }
}

TEST_F(TransactionsPass, ALastDayBeforeTheFirstNamesTheAccountAndLeavesNoWorkFile) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = 100});
  Choose({{"Current", kBank}});
  Period(2024, 3, 31, 2024, 3, 1);
  EXPECT_EQ(TransGenerate(), kPassFailed);
  EXPECT_FALSE(ReportRunFileExists(kTransactionsWorkFile));
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, T(323) + "\n" + T(191) + ": Current");
  EXPECT_EQ(boxes[0].title, "Quondar");
}

TEST_F(TransactionsPass, AnEntryShowsItsColumnsAndIsFiledUnderEveryItem) {
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t work = Class("Work");
  const std::int32_t rec = Add(kBank, Rec{.m = 3, .d = 10, .amount = -1250, .payee = "Grocer", .cat = food, .cls = work,
                                           .cheq = 1234, .cleared = 1, .memo = "weekly"});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  const auto entries = Entries();
  EXPECT_TRUE(Has(entries, "O0|D" + DateFormat(2024, 3, 10).str() + "|C X|N1234|PGrocer|YCurrent|T" + Amount(-1250) +
                               "|LHousehold:Food/Work|Mweekly"));
  const std::string entry = "1," + std::to_string(rec);
  EXPECT_EQ(ListValue(report_list::kCategoriesList, "- Household:Food"), entry);
  EXPECT_EQ(ItemHandle(report_list::kCategories, "- Household:Food"), food);
  EXPECT_EQ(ListValue(report_list::kSingleCatsList, "- Food"), entry);
  EXPECT_EQ(ItemHandle(report_list::kSingleCats, "- Food"), food);
  EXPECT_EQ(ListValue(report_list::kNoTreeCategories, std::to_string(food)), "- Food");
  EXPECT_EQ(ListValue(report_list::kCatClassList, "- Household:Food/Work"), entry);
  EXPECT_EQ(ListValue(report_list::kClassesList, "Work"), entry);
  EXPECT_EQ(ListValue(report_list::kPayeesList, "Grocer"), entry);
  EXPECT_EQ(ListValue(report_list::kChequesList, "1234"), entry);
  EXPECT_EQ(ListValue(report_list::kCodesList, "Cheques"), entry);
  EXPECT_EQ(ListValue(report_list::kCodesList, "1234"), entry);
  EXPECT_EQ(ItemHandle(report_list::kCodes, "1234"), -1234);
  EXPECT_EQ(ItemHandle(report_list::kCodes, T(129)), 1000);
  EXPECT_EQ(ItemHandle(report_list::kCodes, T(130)), 1001);
  EXPECT_EQ(ListValue(report_list::kNumCatList, "1234/- Food"), entry);
  EXPECT_EQ(ListValue(report_list::kNumClassList, "1234/Work"), entry);
  EXPECT_EQ(ListValue(std::to_string(food).c_str(), "3"), "-1250");
}

// The lists are read by every later open of the run until their file goes with the window;
// a handle already open on the file when the pass begins reads them too.
TEST_F(TransactionsPass, TheListsAreReadUntilTheirFileIsDeletedAndByAHandleOpenBefore) {
  const std::int32_t rec = Add(kBank, Rec{.m = 3, .d = 10, .amount = -1250, .payee = "Grocer"});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  const std::string entry = "1," + std::to_string(rec);
  for (const bool openBefore : {false, true}) {
    const HINI before = openBefore ? PrfOpen(ReportRunFile(kReportListProfile)) : 0;
    ASSERT_EQ(TransGenerate(), kPassDone) << openBefore;
    EXPECT_EQ(ListValue(report_list::kPayeesList, "Grocer"), entry) << openBefore;
    if (openBefore) {
      String v[1] = {String()};
      EXPECT_EQ(PrfGetString(before, report_list::kPayeesList, String("Grocer"), v, 1), 0);
      EXPECT_EQ(v[0].str(), entry);
      PrfClose(before);
    }
    ReportRunFileRemove(kReportListProfile);
    EXPECT_EQ(ListValue(report_list::kPayeesList, "Grocer"), "<missing>") << openBefore;
    ReportRunFileRemove(kReportListProfile);
  }
}

TEST_F(TransactionsPass, ACreditCardFilesChequesWithoutNumberLineAndCountsCategoriesNegated) {
  const std::int32_t food = Category("Food", kCategoryExpense);
  Add(kVisa, Rec{.m = 3, .d = 10, .amount = -5000, .cat = food, .cheq = 77});
  Add(kVisa, Rec{.m = 3, .d = 12, .amount = -1000, .cat = food});
  Choose({{"Visa", kVisa}});
  Period(2024, 3, 1, 2024, 3, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  EXPECT_EQ(ListValue(std::to_string(food).c_str(), "3"), "6000") << "the month total counts 50.00 and 10.00";
  EXPECT_EQ(ListValue(report_list::kChequesList, "77"), "<missing>");
  EXPECT_EQ(ListValue(report_list::kCodesList, "Cheques"), "<missing>");
  EXPECT_NE(ListValue(report_list::kCodesList, "77"), "<missing>");
  EXPECT_EQ(ItemHandle(report_list::kCodes, "77"), -77);
  const auto entries = Entries();
  EXPECT_TRUE(Has(entries, "O0|D" + DateFormat(2024, 3, 10).str() + "|PShop|YVisa|T" + Amount(-5000) + "|LFood"))
      << "no number line, the amount as stored";
}

TEST_F(TransactionsPass, VoidSplitAndUncategorizedEntries) {
  const std::int32_t a = Category("A", kCategoryExpense);
  const std::int32_t work = Class("Work");
  Add(kBank, Rec{.m = 3, .d = 2, .amount = -900, .payee = "", .voided = 1, .cleared = 1});
  const std::int32_t parent = Add(kBank, Rec{.m = 3, .d = 3, .amount = -10000, .payee = "Split", .split = 1});
  Add(kBank, Rec{.m = 3, .d = 3, .amount = -1250, .payee = "Split", .cat = a, .parent = parent});
  Add(kBank, Rec{.m = 3, .d = 4, .amount = 500, .payee = "Gift", .cls = work});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  const auto entries = Entries();
  const std::string d2 = DateFormat(2024, 3, 2).str(), d3 = DateFormat(2024, 3, 3).str(), d4 = DateFormat(2024, 3, 4).str();
  EXPECT_TRUE(Has(entries, "O0|D" + d2 + "|C X|C-v-|YCurrent")) << "void: no payee, no amount";
  EXPECT_NE(ListValue(report_list::kPayeesList, T(283)), "<missing>") << "an empty payee is filed as text 283";
  EXPECT_TRUE(Has(entries, "O0|D" + d3 + "|PSplit|YCurrent|T" + Amount(-10000)));
  EXPECT_TRUE(Has(entries, "O0|D" + d3 + "|C-s-|PSplit|YCurrent|T[" + Amount(-1250) + "]|LA"));
  EXPECT_TRUE(Has(entries, "O0|D" + d4 + "|PGift|YCurrent|T" + Amount(500) + "|L---/Work"));
  EXPECT_NE(ListValue(report_list::kCatClassList, "---/Work"), "<missing>");
  EXPECT_EQ(ItemHandle(report_list::kCategories, "- " + T(361)), -1);
  EXPECT_EQ(ItemHandle(report_list::kCategories, "+ " + T(362)), 0);
  // The total counts the top records that are not void: -100.00 and 5.00.
  EXPECT_TRUE(Has(entries, "O5|N" + T(327) + ":|T" + Amount(-9500)));
}

// Adjust - Uncategorized files a split transaction as uncategorized only for what its split
// lines leave it; the transaction itself is money that moved, listed and counted whatever
// its lines take: opening 1,000.00 and a split of -30.00 whose lines take it all close at
// 970.00 with 30.00 of debits.
TEST_F(TransactionsPass, AdjustUncategorizedListsAndCountsEverySplitAndFilesOnlyItsRest) {
  struct Case {
    const char* name;
    bool secondCategorized;  // the second split line has a category
    short adjust;
    bool filedUncategorized;  // the transaction under "- " + text 361
  };
  const Case cases[] = {{"both lines categorized, adjusted", true, 1, false},
                        {"both lines categorized", true, 0, true},
                        {"one line without category, adjusted", false, 1, false},
                        {"one line without category", false, 0, true}};
  for (const Case& c : cases) {
    store_test::EmptyInstallation(home_.install());
    store_test::MakeTwoAccountCard(home_.install());
    const std::int32_t food = Category("Food", kCategoryExpense), groceries = Category("Food:Groceries", kCategoryExpense);
    Add(kBank, Rec{.m = 2, .d = 28, .amount = 100000, .payee = "Opening", .balance = 100000});
    const std::int32_t parent = Add(kBank, Rec{.m = 3, .d = 3, .amount = -3000, .payee = "Parent", .split = 1});
    Add(kBank, Rec{.m = 3, .d = 3, .amount = -1000, .payee = "Line", .cat = food, .parent = parent});
    Add(kBank, Rec{.m = 3, .d = 3, .amount = -2000, .payee = "Line", .cat = c.secondCategorized ? groceries : 0,
                   .parent = parent});
    Choose({{"Current", kBank}});
    Period(2024, 3, 1, 2024, 3, 31, 0, c.adjust);
    ASSERT_EQ(TransGenerate(), kPassDone) << c.name;
    const auto entries = Entries();
    EXPECT_TRUE(Has(entries, "O0|D" + DateFormat(2024, 3, 3).str() + "|PParent|YCurrent|T" + Amount(-3000))) << c.name;
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.find("C-s-|PLine") != std::string::npos; }), 2) << c.name;
    // The figures count the transaction once, at its whole.
    EXPECT_TRUE(Has(entries, "O5|N" + T(327) + ":|T" + Amount(-3000))) << c.name;
    EXPECT_TRUE(Has(entries, "O5|N" + T(393) + ":|T" + Amount(97000))) << c.name;
    EXPECT_TRUE(Has(entries, "O5|N" + T(395) + ":|T" + ScaledToDollar(Scaled(3000), 0).str())) << c.name;
    // Filed as uncategorized: the transaction by its whole unadjusted, never adjusted when
    // its lines take it all; an uncategorized line always by itself.
    const std::string out = ListValue(report_list::kCategoriesList, "- " + T(361));
    const std::string parentEntry = std::to_string(kBank) + "," + std::to_string(parent);
    EXPECT_EQ(out.find(parentEntry + "\t") == 0 || out == parentEntry, c.filedUncategorized) << c.name << ": " << out;
    EXPECT_EQ(out != "<missing>", c.filedUncategorized || !c.secondCategorized) << c.name << ": " << out;
  }
}

// The closing block: its labels by account type, debits without sign, and the period.
TEST_F(TransactionsPass, TheClosingBlockLabelsByAccountType) {
  struct Case {
    short type;
    std::int32_t credits, debits;  // 0: no label
  };
  // The credits are the positive amounts, the debits the negative ones, each under the name the
  // account's editor gives it: a card's charges, a liability's increases.
  const Case cases[] = {{kAccountBank, 394, 395}, {kAccountCreditCard, 399, 395}, {kAccountCash, 122, 395},
                        {kAccountAsset, 396, 397}, {kAccountLiability, 396, 397}, {kAccountInvestment, 0, 0}};
  for (const Case& c : cases) {
    const std::string name = "Type" + std::to_string(c.type);
    const short account = AddAccount(name.c_str(), c.type);
    Add(account, Rec{.m = 3, .d = 5, .amount = -25000});
    Add(account, Rec{.m = 3, .d = 6, .amount = 1000});
    Choose({{name, account}});
    Period(2024, 3, 1, 2024, 3, 31);
    ASSERT_EQ(TransGenerate(), kPassDone) << name;
    const auto entries = Entries();
    const auto at = IndexOf(entries, "O5|N" + T(393) + ":|T" + Amount(-24000));
    ASSERT_GE(at, 0) << name;
    const std::string credits = c.credits ? "O5|N" + T(c.credits) + ":|T" + Amount(1000) : "O5|T" + Amount(1000);
    const std::string debits = c.debits ? "O5|N" + T(c.debits) + ":|T" + Amount(25000) : "O5|T" + Amount(25000);
    ASSERT_LT(static_cast<std::size_t>(at + 3), entries.size()) << name;
    EXPECT_EQ(entries[static_cast<std::size_t>(at + 1)], credits) << name;
    EXPECT_EQ(entries[static_cast<std::size_t>(at + 2)], debits) << name;
    EXPECT_EQ(entries[static_cast<std::size_t>(at + 3)],
              "O5|N" + T(300) + ":|P" + DateFormat(2024, 3, 1).str() + " - " + DateFormat(2024, 3, 31).str())
        << name;
  }
}

// In the domestic currency a foreign account's amounts are multiplied by the rate, the worth
// of one of its units in the domestic currency, as the desk shows its balance: a Euro account
// at 1.5 opening at 150.00 opens at 225.00; 0.07 becomes 0.10 and -0.05 becomes -0.07 (0.105
// and -0.075: a first dropped digit of 5 drops, as every conversion rounds).
TEST_F(TransactionsPass, DomesticCurrencyMultipliesByTheStoredRate) {
  const short euro = AddAccount("Euro", kAccountBank, 1);
  programs_testing::MakeCurrency(1, "Euro", "1.5");
  Add(euro, Rec{.m = 2, .d = 1, .amount = 15000, .balance = 15000});
  Add(euro, Rec{.m = 3, .d = 2, .amount = 7});
  Add(euro, Rec{.m = 3, .d = 3, .amount = -5});
  Choose({{"Euro", euro}});
  struct Case {
    short standard;
    long long opening, first, second, closing;
  };
  for (const Case& c : {Case{0, 15000, 7, -5, 15002}, Case{1, 22500, 10, -7, 22503}}) {
    Period(2024, 3, 1, 2024, 3, 31, c.standard);
    ASSERT_EQ(TransGenerate(), kPassDone);
    const auto entries = Entries();
    EXPECT_EQ(entries[1], OpeningEntry(c.opening)) << c.standard;
    EXPECT_TRUE(Has(entries, "O0|D" + DateFormat(2024, 3, 2).str() + "|PShop|YEuro|T" + Amount(c.first))) << c.standard;
    EXPECT_TRUE(Has(entries, "O0|D" + DateFormat(2024, 3, 3).str() + "|PShop|YEuro|T" + Amount(c.second))) << c.standard;
    EXPECT_TRUE(Has(entries, "O5|N" + T(393) + ":|T" + Amount(c.closing))) << c.standard;
  }
}

TEST_F(TransactionsPass, AccountsAreSeparatedAndAnUnreadableAccountValueIsSkipped) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = 100, .payee = "InCurrent"});
  Add(kVisa, Rec{.m = 3, .d = 5, .amount = 200, .payee = "InVisa"});
  Choose({{"Current", kBank}, {"Visa", kVisa}});
  const std::int32_t wrong = kBank;
  PrfPutStruct(report_, "PrintAccounts", "Broken", &wrong, 4, 1);
  Period(2024, 3, 1, 2024, 3, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), (std::vector<std::string>{"O98", "^", "O98", "^"}));
  const auto entries = Entries();
  const auto headings = std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.rfind("O5|N" + T(191) + ":", 0) == 0; });
  EXPECT_EQ(headings, 2) << "the key whose value is no account number reports nothing";
  EXPECT_FALSE(Has(entries, "O5|N" + T(191) + ":|PBroken|T "));
  EXPECT_EQ(ReportAccountName.str(), "Visa");
}

TEST_F(TransactionsPass, NoChosenAccountGivesAnEmptyFile) {
  Period(2024, 3, 1, 2024, 3, 31);
  EXPECT_EQ(TransGenerate(), kPassDone);
  EXPECT_TRUE(ReportRunFileExists(kTransactionsWorkFile));
  EXPECT_TRUE(Lines().empty());
}

// A file of the pass that cannot be opened ends it with a message, never with an empty
// report that looks complete.
TEST_F(TransactionsPass, AFileThatCannotBeOpenedEndsThePassWithAMessage) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = 100});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  for (const char* blocked : {kTransactionsWorkFile, kReportListProfile}) {
    pmtest::ClearMessageBoxes();
    std::filesystem::create_directory(home_.file(blocked));
    EXPECT_EQ(TransGenerate(), kPassFailed) << blocked;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << blocked;
    EXPECT_NE(boxes[0].text.find(blocked), std::string::npos) << boxes[0].text;
    std::filesystem::remove_all(home_.file(blocked));
    EXPECT_FALSE(ReportRunFileExists(kTransactionsWorkFile) && std::string(blocked) != kTransactionsWorkFile) << blocked;
  }
}

TEST_F(TransactionsPass, TaxReportListsOnlyTaxRecords) {
  Add(kBank, Rec{.m = 2, .d = 1, .amount = 10000, .balance = 10000});
  Add(kBank, Rec{.m = 3, .d = 5, .amount = -100, .payee = "Taxed", .tax = 1});
  Add(kBank, Rec{.m = 3, .d = 6, .amount = -200, .payee = "Plain"});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  bTaxReport = 1;
  ASSERT_EQ(TransGenerate(), kPassDone);
  bTaxReport = 0;
  const auto entries = Entries();
  EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const std::string& e) { return e.find("PPlain") != std::string::npos; }));
  EXPECT_TRUE(Has(entries, "O5|N" + T(393) + ":|T" + Amount(9900)));
}


// A key filed in several accounts lists every account's records, in the accounts' order,
// whichever account's lists are the last ones handed to the profile: one after the last
// records, an account without records, or a key that names no account.
TEST_F(TransactionsPass, AKeyOfSeveralAccountsListsEachAccountsRecords) {
  const short savings = AddAccount("Savings", kAccountBank);
  const std::int32_t inBank = Add(kBank, Rec{.m = 3, .d = 5, .amount = -100, .payee = "Shared", .cheq = 1005});
  const std::int32_t inVisa = Add(kVisa, Rec{.m = 3, .d = 6, .amount = -200, .payee = "Shared", .cheq = 1005});
  const std::string bank = std::to_string(kBank) + "," + std::to_string(inBank);
  const std::string visa = std::to_string(kVisa) + "," + std::to_string(inVisa);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, short>> accounts;
    bool broken;  // a last key whose value names no account
    std::string both;
  } cases[] = {
      {"the last account has records", {{"Current", kBank}, {"Visa", kVisa}}, false, bank + "\t" + visa},
      {"the last account has none", {{"Visa", kVisa}, {"Current", kBank}, {"Savings", savings}}, false, visa + "\t" + bank},
      {"the last key names no account", {{"Current", kBank}, {"Visa", kVisa}}, true, bank + "\t" + visa},
  };
  for (const auto& c : cases) {
    Choose(c.accounts);
    if (c.broken) {
      const std::int32_t wrong = kBank;
      PrfPutStruct(report_, "PrintAccounts", "Broken", &wrong, 4, 1);
    }
    Period(2024, 3, 1, 2024, 3, 31);
    ASSERT_EQ(TransGenerate(), kPassDone) << c.what;
    EXPECT_EQ(ListValue(report_list::kPayeesList, "Shared"), c.both) << c.what;
    EXPECT_EQ(ListValue(report_list::kCodesList, "1005"), c.both) << c.what << ": a number key of both";
    EXPECT_EQ(ListValue(report_list::kChequesList, "1005"), bank) << c.what << ": the bank account's alone";
    EXPECT_EQ(ItemHandle(report_list::kCodes, "1005"), -1005) << c.what;
    ReportRunFileRemove(kReportListProfile);
  }
}

// The gauge reads how far the pass is: the accounts before the one walked and the day of the
// period its record stands on (a year of 2024, 366 days, over two accounts: 1 March, day 61,
// of the first is 8%, 31 December of the second 100%), rising from account to account.
TEST_F(TransactionsPass, TheGaugeReadsTheShareOfThePassDone) {
  const short days[] = {1, 61, 183, 366};
  for (short account : {kBank, kVisa})
    for (short day : days) {
      const double date = GuiDateTime(2024, 1, 1) + day - 1;
      Add(account, Rec{.y = static_cast<short>(GuiYear(date)), .m = static_cast<short>(GuiMonth(date)),
                       .d = static_cast<short>(GuiDay(date)), .amount = 100});
    }
  Choose({{"Current", kBank}, {"Visa", kVisa}});
  Period(2024, 1, 1, 2024, 12, 31);
  std::vector<short> shown;
  std::chrono::steady_clock::time_point now{};
  // The clock is looked at once a record, its position set just before.
  GaugeClockSet([&] {
    shown.push_back(GaugePos.load());
    return now += std::chrono::milliseconds(100);
  });
  ASSERT_EQ(TransGenerate(), kPassDone);
  GaugeClockSet(nullptr);
  std::vector<short> expected;
  for (int account = 0; account < 2; ++account)
    for (short day : days) expected.push_back(static_cast<short>((account + day / 366.0) / 2 * 100));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(expected[1], 8);
  EXPECT_EQ(expected.back(), 100);
}

}  // namespace
