// The export of a card to a QIF file, run from the converter's window as the user runs it:
// the sections and their lines byte for byte, the sign rule, the first record, the
// memorized forms, designs, and a file that cannot be written.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <vector>

#include "convert/tests/Fixture.h"
#include "platform/gui/core/Date.h"
#include "store/LanguageText.h"

using namespace convert_test;

namespace {

class ConvertExport : public ConvertFixture {
 protected:
  // The card of the golden file: a bank register with an opening record, a cheque with
  // category and class, a class alone, a split with a transfer, a transfer to a closed
  // account; categories with budgets of this year, a class, memorized items, a postdated
  // item and a design.
  short FillCard() {
    const short checking = Account("Checking", kAccountBank, "12-345");
    const short visa = Account("Visa", kAccountCreditCard, "", false, 150000);
    const short old = Account("Old Savings", kAccountBank, "", true);
    const std::int32_t biz = Class("Biz");
    const std::int32_t salary = Category("Salary", kCategoryIncome, true);
    const std::int32_t fuel = Category("Auto:Fuel", kCategoryExpense);
    const std::int32_t food = Category("Food", kCategoryExpense);
    const short year = static_cast<short>(GuiYear(GuiNow()));
    Budget(food, year, 1, 1200);
    Budget(salary, year, 3, 250000);
    Write(checking, {1996, 1, 5, 100000, "Opening Balance", 0, 0, "", 1});
    Write(checking, {2005, 12, 25, -4567, "Shell", fuel, biz, "", 1, 1, 1042});
    Write(checking, {2005, 12, 26, -1250, "Diner", 0, biz, "Lunch", 1});
    const std::int32_t parent = Write(checking, {2005, 12, 27, -3000, "Market", 0, 0, "", 0, 1, 0, 0, 0, 1});
    Write(checking, {2005, 12, 27, -1000, "", food, 0, "Apples", 0, 0, 0, 0, parent});
    Write(checking, {2005, 12, 27, -2000, "", 0, 0, "", 0, 0, 0, visa, parent});
    Write(checking, {2005, 12, 28, -500, "Move", 0, 0, "", 0, 0, 0, old});
    Write(old, {2005, 12, 28, 500, "Move", 0, 0, "", 0, 0, 0, checking});
    Write(checking, {2005, 12, 29, 1500, "", salary});
    _MEMORIZED mem;
    mem.szMem = "Groceries";
    mem.iAmount = Scaled(-3000);
    mem.hCat = food;
    EXPECT_EQ(MemWrite(card.cache(), kCard, &mem), 0);
    _POST post;
    post.szPost = "Monthly";
    post.sOption = kPostSimple;
    post.sMonths = 1;
    EXPECT_EQ(PostWrite(card.cache(), kCard, &post), 0);
    postHandle = post.hPost;
    _DESIGN design;
    design.szDesign = "Standard";
    design.sChequesPerPage = 3;
    design.xPos[0] = 120;
    design.lMaxBaselineExt[0] = 14;
    std::memcpy(design.chFonts[0], "10.Helv", 7);
    EXPECT_EQ(DesignWrite(card.cache(), kCard, &design), 0);
    return checking;
  }
  std::int32_t postHandle = 0;  // handles are made from the day's date
};

// Every section the options select, in the fixed order, byte for byte with CR LF ends.
TEST_F(ConvertExport, AFixtureCardExportsByteForByteToTheGoldenFile) {
  const short checking = FillCard();
  const std::string bytes = Export(checking, {{kOptPostdated, 1}, {kOptDesigns, 1}, {kOptClasses, 1},
                                              {kOptCategories, 1}, {kOptAccounts, 1}, {kOptRegular, 1},
                                              {kOptMemorized, 1}});
  std::string golden = testing_support::ReadFileBytes(fs::path(QD_CONVERT_TESTS_DIR) / "golden" / "household.qif");
  const std::string mark = "{post}", year = "{year}";
  if (const auto at = golden.find(mark); at != std::string::npos) golden.replace(at, mark.size(), std::to_string(postHandle));
  // The budgets are this year's.
  for (auto at = golden.find(year); at != std::string::npos; at = golden.find(year))
    golden.replace(at, year.size(), std::to_string(GuiYear(GuiNow())));
  if (bytes != golden) testing_support::WriteFileBytes(fs::path(QD_TEST_DIR) / "household-got.qif", bytes);
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(bytes, golden);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), StrFromTable(kTextExportDone).str());
}

// The line forms a reader depends on, found in the golden export.
TEST_F(ConvertExport, LinesTakeTheirFormsAsWritten) {
  const short checking = FillCard();
  const auto got = Split(Export(checking, {{kOptCategories, 1}, {kOptRegular, 1}}));
  const auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
  for (const char* line : {"D1/ 5/96", "D12/25/05", "CXT", "CX", "CT", "N1042", "LAuto:Fuel/Biz", "L/Biz",
                           "S[Visa]", "SFood", "$-10.00", "$-20.00", "EApples", "L[Old Savings]", "L[Checking]",
                           "T-1000.00", "T1000.00", "T1,000.00"})
    EXPECT_EQ(has(line), std::string(line) != "T-1000.00" && std::string(line) != "T1,000.00") << line;
  // Budgets: right-aligned to column 33, expense ones behind a "-".
  const std::string food = "B" + std::string(32 - 6, ' ') + "-12.00";
  const std::string zero = "B" + std::string(32 - 5, ' ') + "-0.00";
  EXPECT_TRUE(has(food));
  EXPECT_TRUE(has(zero));
  EXPECT_EQ(food.size(), 33u);
  // Income before expense; a tax-related category has a bare "T".
  const auto at = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) - got.begin(); };
  EXPECT_LT(at("NSalary"), at("NAuto"));
  // Each budget year behind the twelve "B" lines, whole in the suite's own line.
  const std::string year = std::to_string(GuiYear(GuiNow()));
  EXPECT_EQ(got[static_cast<std::size_t>(at("NSalary")) + 13],
            "YB" + year + " 0 0 0.00 0.00 2500.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
  EXPECT_EQ(got[static_cast<std::size_t>(at("NSalary")) + 14], "T");
  EXPECT_EQ(got[static_cast<std::size_t>(at("NSalary")) + 15], "I");
  EXPECT_EQ(got[static_cast<std::size_t>(at("NFood")) + 13], "YB" + year + " 0 0 12.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
  EXPECT_EQ(got[static_cast<std::size_t>(at("NFood")) + 14], "E");
  EXPECT_EQ(got[static_cast<std::size_t>(at("NAuto")) + 13], "E") << "no budget, no line";
}

// A category's twelve "B" lines carry the budget the budget window shows first, the one of no
// particular year, else this year's, else none; every budget year follows whole in the
// suite's own line, as stored (its sign, frequency and weekday).
TEST_F(ConvertExport, TheBudgetLinesCarryTheBudgetOfNoYearFirstAndEveryYearWhole) {
  const short checking = Account("Checking");
  const short year = static_cast<short>(GuiYear(GuiNow()));
  const std::int32_t rent = Category("Rent", kCategoryExpense), gym = Category("Gym", kCategoryExpense);
  const std::int32_t pay = Category("Pay", kCategoryIncome);
  Budget(rent, 0, 1, 500);
  Budget(rent, year, 1, 700);
  Budget(gym, 2020, 2, 900);
  Budget(pay, year, 3, 250000);
  Budget(gym, 2020, 12, -125);
  Weekly(gym, 2020, 6);
  const auto got = Split(Export(checking, {{kOptCategories, 1}}));
  const auto b = [](const char* amount) { return "B" + std::string(32 - std::strlen(amount), ' ') + amount; };
  const auto after = [&](const char* name, int k) {
    const auto at = std::find(got.begin(), got.end(), std::string("N") + name);
    return at == got.end() || at + k >= got.end() ? std::string() : *(at + k);
  };
  const std::string y = std::to_string(year);
  EXPECT_EQ(after("Rent", 1), b("-5.00")) << "the budget of no year, not this year's";
  EXPECT_EQ(after("Rent", 2), b("-0.00"));
  EXPECT_EQ(after("Gym", 2), b("-0.00")) << "a budget of another year alone: none";
  EXPECT_EQ(after("Pay", 3), b("2500.00")) << "this year's when there is none of no year";
  std::vector<std::string> own;
  std::copy_if(got.begin(), got.end(), std::back_inserter(own), [](const std::string& l) { return l.rfind("YB", 0) == 0; });
  std::sort(own.begin(), own.end());
  EXPECT_EQ(own, (std::vector<std::string>{"YB0 0 0 5.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                           "YB2020 1 6 0.00 9.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 -1.25",
                                           "YB" + y + " 0 0 0.00 0.00 2500.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                           "YB" + y + " 0 0 7.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"}));
}

// A credit-card account's "T" and "$" stand with the opposite sign unless Reverse amounts is
// checked; a bank account's never.
TEST_F(ConvertExport, ACreditCardsAmountsAreTurnedUnlessReverseIsChecked) {
  const short bank = Account("Checking");
  const short visa = Account("Visa", kAccountCreditCard);
  const std::int32_t food = Category("Food", kCategoryExpense);
  for (short account : {bank, visa}) {
    Write(account, {2005, 1, 1, 0, "Opening"});
    const std::int32_t parent = Write(account, {2005, 1, 2, -5000, "Shop", 0, 0, "", 0, 0, 0, 0, 0, 1});
    Write(account, {2005, 1, 2, -5000, "", food, 0, "", 0, 0, 0, 0, parent});
  }
  const struct {
    short account;
    SHORT reverse;
    const char* t;
    const char* split;
  } cases[] = {{visa, 0, "T50.00", "$50.00"}, {visa, 1, "T-50.00", "$-50.00"},
               {bank, 0, "T-50.00", "$-50.00"}, {bank, 1, "T-50.00", "$-50.00"}};
  for (const auto& c : cases) {
    const auto got = Split(Export(c.account, {{kOptRegular, 1}, {kOptReverse, c.reverse}}));
    const auto has = [&](const char* line) { return std::find(got.begin(), got.end(), line) != got.end(); };
    EXPECT_TRUE(has(c.t)) << c.account << " reverse " << c.reverse;
    EXPECT_TRUE(has(c.split)) << c.account << " reverse " << c.reverse;
  }
}

// Amounts take the file's one form whatever the national settings ("." and no groups), with
// the national number of decimals, a budget ending in column 33: a file written under any
// settings reads under any other.
TEST_F(ConvertExport, AmountsTakeTheFilesOneFormUnderAnySettings) {
  const short checking = Account("Checking");
  const std::int32_t food = Category("Food", kCategoryExpense);
  Budget(food, static_cast<short>(GuiYear(GuiNow())), 1, 123450);
  Write(checking, {2005, 1, 1, 0, "Opening"});
  Write(checking, {2005, 1, 2, -123450, "Shop", food});
  const struct {
    const char *thousands, *decimal;
    int digits;
    const char* amount;
  } cases[] = {{",", ".", 2, "-1234.50"}, {".", ",", 2, "-1234.50"}, {",", ".", 0, "-123450"},
               {",", ".", 3, "-123.450"}, {".", ",", 3, "-123.450"}, {" ", ",", 2, "-1234.50"}};
  for (const auto& c : cases) {
    common_test::SetNationalAll(c.thousands, c.decimal, c.digits);
    const auto got = Split(Export(checking, {{kOptRegular, 1}, {kOptCategories, 1}}));
    const std::string budget = "B" + std::string(32 - std::strlen(c.amount), ' ') + c.amount;
    EXPECT_NE(std::find(got.begin(), got.end(), std::string("T") + c.amount), got.end()) << c.amount;
    EXPECT_NE(std::find(got.begin(), got.end(), budget), got.end()) << c.amount;
  }
}

// The first record keeps what it carries; only one with nothing to name stands for the
// opening balance as "L[" + the account's name + "]".
TEST_F(ConvertExport, TheFirstRecordKeepsItsCategoryAndMemo) {
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t biz = Class("Biz");
  struct Case {
    Tx first;
    std::vector<std::string> want, absent;
  };
  const std::vector<Case> cases = {
      {{2005, 1, 1, 1000, "Pay", food, 0, "Deposit"}, {"LFood", "MDeposit"}, {"L[Checking]"}},
      {{2005, 1, 1, 1000, "Pay", 0, biz}, {"L/Biz"}, {"L[Checking]"}},
      {{2005, 1, 1, 1000, "Pay", 0, 0, "Note"}, {"MNote"}, {"L[Checking]"}},
      {{2005, 1, 1, 1000, "Opening Balance"}, {"L[Checking]"}, {"M"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "Checking";
    const short account = Account(i == 0 ? name.c_str() : (name + std::to_string(i)).c_str());
    Write(account, cases[i].first);
    auto got = Split(Export(account, {{kOptRegular, 1}}));
    for (std::string& l : got)
      if (l.rfind("L[Checking", 0) == 0) l = "L[Checking]";
    for (const std::string& w : cases[i].want)
      EXPECT_NE(std::find(got.begin(), got.end(), w), got.end()) << i << " " << w;
    for (const std::string& a : cases[i].absent)
      EXPECT_EQ(std::find(got.begin(), got.end(), a), got.end()) << i << " " << a;
  }
}

// With no option the file holds no line and the list ends with the export's last line;
// with only Accounts the file opens the AutoSwitch bracket and never closes it.
TEST_F(ConvertExport, OptionsDecideTheSections) {
  const short checking = FillCard();
  EXPECT_EQ(Export(checking, {}), "");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), StrFromTable(kTextExportDone).str());
  const std::string accounts = Export(checking, {{kOptAccounts, 1}});
  EXPECT_EQ(accounts.rfind("!Option:AutoSwitch\r\n!Account\r\n", 0), 0u) << accounts;
  EXPECT_EQ(accounts.find("!Clear:AutoSwitch"), std::string::npos);
  // Closed accounts are left out of the list; a credit limit is an "L" line.
  EXPECT_EQ(accounts.find("Old Savings"), std::string::npos);
  EXPECT_NE(accounts.find("NVisa\r\nTCCard\r\nL1500.00\r\n^\r\n"), std::string::npos) << accounts;
}

// Memorized in its third state: each split becomes a record of its own under the item's
// handle; designs have 50 lines, a blank for an empty font.
TEST_F(ConvertExport, MemorizedHandleFormAndDesignsKeepTheirShapes) {
  const short checking = Account("Checking");
  const std::int32_t food = Category("Food", kCategoryExpense);
  _MEMORIZED item;
  item.szMem = "Market";
  item.iAmount = Scaled(-3000);
  ASSERT_EQ(MemWrite(card.cache(), kCard, &item), 0);
  for (long long amount : {-1000LL, -2000LL}) {
    _MEMORIZED split;
    split.hParent = item.handle;
    split.iAmount = Scaled(amount);
    split.hCat = food;
    ASSERT_EQ(MemWrite(card.cache(), kCard, &split), 0);
  }
  _DESIGN design;
  design.szDesign = "Plain";
  ASSERT_EQ(DesignWrite(card.cache(), kCard, &design), 0);
  const auto got = Split(Export(checking, {{kOptMemorized, kMemorizedWithHandles}, {kOptDesigns, 1}}));
  const auto mems = std::find(got.begin(), got.end(), "!Type:Memorized");
  ASSERT_NE(mems, got.end());
  const long records = std::count(mems, got.end(), "^");
  EXPECT_EQ(records, 3);
  EXPECT_EQ(std::count(mems, got.end(), "S" + std::to_string(item.handle)), 2);
  EXPECT_EQ(*(mems + 1), "KP");
  EXPECT_EQ(*(mems + 2), "H" + std::to_string(item.handle));
  const auto designs = std::find(got.begin(), got.end(), "!Type:Designs");
  ASSERT_NE(designs, got.end());
  EXPECT_EQ(*(designs + 1), "NPlain");
  EXPECT_EQ(*(designs + 50), "^");
  EXPECT_EQ(*(designs + 1 + 8 + 20 + 1), " ") << "an empty font is one blank";
}

// A line that cannot be written (a full disk) ends the export with a message and a failure
// line; it never ends with the export's last line as if it had succeeded.
TEST_F(ConvertExport, AFileThatCannotBeWrittenIsAFailureNeverASuccess) {
  const short checking = FillCard();
  // The full device takes the file's lines and refuses them when they reach it.
  ASSERT_TRUE(fs::exists("/dev/full"));
  pmtest::QueueMessageBoxAnswer(MBID_YES);  // it "exists": replace it
  Run({"1", "2", std::to_string(checking)}, [&](HWND w) {
    for (USHORT id : {kOptCategories, kOptRegular, kOptMemorized, kOptClasses, kOptAccounts}) WinCheckButton(w, id, 1);
    SetFile(w, "/dev/full");
    Press(w, kExport);
    WaitIdle();
    lines = ListLines(w);
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back(), StrFromTable(kTextExportDone).str());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), StrFromTable(kTextExportDone).str()), 0);
  EXPECT_EQ(lines.back(), (StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextNotWritten)).str());
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find(StrFromTable(kTextNotWritten).str()), std::string::npos);
}

// An export over an existing file asks first; No leaves the file as it was.
TEST_F(ConvertExport, AnExistingFileIsReplacedOnlyOnYes) {
  const short checking = FillCard();
  testing_support::WriteFileBytes(home.file("out.qif"), "keep");
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  EXPECT_EQ(Export(checking, {{kOptClasses, 1}}), "keep");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  EXPECT_EQ(Export(checking, {{kOptClasses, 1}}), "!Type:Class\r\nNBiz\r\n^\r\n");
}

// A date is written so that it reads back as itself: two digits where the reader's window
// (1970 to 2069) gives the year back, four elsewhere.
TEST_F(ConvertExport, EveryYearIsWrittenSoThatItReadsBackAsItself) {
  const short checking = Account("Checking");
  const struct {
    short year;
    const char* line;
  } cases[] = {{1901, "D1/ 5/1901"}, {1965, "D1/ 5/1965"}, {1969, "D1/ 5/1969"}, {1970, "D1/ 5/70"},
               {1999, "D1/ 5/99"},   {2000, "D1/ 5/00"},   {2069, "D1/ 5/69"},   {2070, "D1/ 5/2070"},
               {2075, "D1/ 5/2075"}};
  for (const auto& c : cases) Write(checking, {c.year, 1, 5, 100, "Pay"});
  const auto got = Split(Export(checking, {{kOptRegular, 1}}));
  std::vector<std::string> dates;
  for (const std::string& l : got)
    if (l.rfind("D1/ 5/", 0) == 0) dates.push_back(l);
  ASSERT_EQ(dates.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(dates[i], cases[i].line) << cases[i].year;
}

// Each split line opens with its "S", also one without a category; the classes of
// transfers and of split lines travel behind their "/".
TEST_F(ConvertExport, SplitLinesAndTransfersCarryTheirOwnLinesAndClasses) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t home = Class("Home");
  Write(savings, {2005, 1, 1, 100, "Opening"});
  Write(checking, {2005, 1, 1, 100, "Opening"});
  const std::int32_t parent = Write(checking, {2005, 1, 2, -10000, "Market", 0, 0, "", 0, 0, 0, 0, 0, 1});
  Write(checking, {2005, 1, 2, -3000, "", food, home, "", 0, 0, 0, 0, parent});
  Write(checking, {2005, 1, 2, -2000, "", 0, 0, "tip", 0, 0, 0, 0, parent});
  Write(checking, {2005, 1, 2, -4000, "", 0, home, "", 0, 0, 0, savings, parent});
  Write(checking, {2005, 1, 2, -1000, "", 0, home, "", 0, 0, 0, 0, parent});
  Write(checking, {2005, 1, 3, -500, "Move", 0, home, "", 0, 0, 0, savings});
  const auto got = Split(Export(checking, {{kOptRegular, 1}}));
  const auto at = [&](const std::string& line) {
    return static_cast<std::size_t>(std::find(got.begin(), got.end(), line) - got.begin());
  };
  ASSERT_LT(at("SFood/Home"), got.size());
  const std::size_t food0 = at("SFood/Home");
  const std::vector<std::string> want = {"SFood/Home", "$-30.00", "S",  "$-20.00", "Etip", "S[Savings]/Home",
                                         "$-40.00",    "S/Home",  "$-10.00"};
  ASSERT_LE(food0 + want.size(), got.size());
  EXPECT_EQ(std::vector<std::string>(got.begin() + static_cast<long>(food0), got.begin() + static_cast<long>(food0 + want.size())),
            want);
  EXPECT_LT(at("L[Savings]/Home"), got.size()) << "a transfer's class";
}

// A void record says so whatever the options (written plain it would come back as money
// spent); the deleted marks and deleted records go with Deleted, postdated records and their
// "O" line with Postdated.
TEST_F(ConvertExport, VoidDeletedAndPostdatedRecordsTakeTheirLines) {
  const short checking = Account("Checking");
  Write(checking, {2005, 1, 1, 100, "Opening"});
  Write(checking, {2005, 1, 2, -500, "Voided", 0, 0, "", 0, 0, 0, 0, 0, 0, 1});
  Write(checking, {2005, 1, 3, -600, "Gone", 0, 0, "", 0, 0, 0, 0, 0, 0, 0, 1});
  Write(checking, {2005, 1, 4, -700, "Both", 0, 0, "", 0, 0, 0, 0, 0, 0, 1, 1});
  Write(checking, {2005, 1, 5, -800, "Rent", 0, 0, "", 0, 0, 0, 0, 0, 0, 0, 0, 4242});
  const struct {
    SHORT deleted, postdated;
    std::vector<std::string> has, lacks;
  } cases[] = {
      {0, 0, {"PVOID:Voided"}, {"PVoided", "PGone", "PDELETED:Gone", "PVOIDDELETED:Both", "PBoth", "PRent", "O4242"}},
      {1, 0, {"PVOID:Voided", "PDELETED:Gone", "PVOIDDELETED:Both"}, {"PVoided", "PRent", "O4242"}},
      {0, 1, {"PVOID:Voided", "PRent", "O4242"}, {"PGone", "PBoth", "PVOIDDELETED:Both"}},
  };
  for (const auto& c : cases) {
    const auto got = Split(Export(checking, {{kOptRegular, 1}, {kOptDeleted, c.deleted}, {kOptPostdated, c.postdated}}));
    for (const std::string& line : c.has)
      EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line << " deleted " << c.deleted << " postdated " << c.postdated;
    for (const std::string& line : c.lacks)
      EXPECT_EQ(std::find(got.begin(), got.end(), line), got.end()) << line << " deleted " << c.deleted << " postdated " << c.postdated;
  }
}

// The counter of a long export ends at the number of transactions exported and the newest
// line of the list is selected, but the window is given the counter a few dozen times a
// second at most, never once a transaction.

TEST_F(ConvertExport, TheCounterEndsAtTheLastTransactionAndIsNotShownForEach) {
  const short checking = Account("Checking");
  constexpr int kCount = 1500;
  {
    AccountSet set(card.cache(), kCard, checking);
    for (int i = 0; i < kCount; ++i) {
      _REC r;
      r.hAccount = checking;
      r.sYear = 2020, r.sMonth = static_cast<short>(1 + i % 12), r.sDay = static_cast<short>(1 + i % 28);
      RecSetText(r.szAmount, GuiStr(-100 - i));
      RecSetText(r.szPayee, "Payee");
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    }
  }
  LONG counter = -1;
  SHORT selected = -2, count = -1;
  double ms = 0;
  g_counterSets = 0;
  Run({"1", "2", std::to_string(checking)}, [&](HWND w) {
    for (USHORT id : {kOptAccounts, kOptRegular}) WinCheckButton(w, id, 0);
    WinCheckButton(w, kOptRegular, 1);
    SetFile(w, home.file("out.qif").string());
    g_counterProc = WinSubclassWindow(WinWindowFromID(w, kCounter), CounterWatch);
    const auto start = std::chrono::steady_clock::now();
    Press(w, kExport);
    WaitIdle();
    pmtest::ProcessEvents(20);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    counter = GuiSpinValue(&Frame()[kCounter]);
    count = Frame()[kProgress].ItemCount();
    selected = Frame()[kProgress].Selection(LIT_FIRST);
  });
  EXPECT_EQ(counter, kCount);
  EXPECT_EQ(selected, count - 1) << "the newest line selected";
  // The start's zero, one a period of the run, the last at the end.
  EXPECT_LE(g_counterSets, 3 + static_cast<int>(ms / 40)) << ms << " ms";
}

}  // namespace
