// Whole QIF files of the shapes banks and programs write (the project's own, in
// convert/tests/qif, their counts and sums in its README) imported from the window as the
// user imports them: each lands whole in its account, a file read in the wrong date order is
// refused whole, and a card's export brings its lists, its first register and its memorized
// items, naming the registers it leaves out.
#include <algorithm>
#include <fstream>

#include "common/National.h"
#include "convert/tests/ImportFixture.h"
#include "isam/high/isamhigh.h"
#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"

using namespace convert_test;

namespace {

class ConvertImportFiles : public ConvertImportFixture {
 protected:
  static std::string Own(const char* name) { return (fs::path(QD_CONVERT_TESTS_DIR) / "qif" / name).string(); }
  // The split lines of the account's records, in the order the store lists them.
  std::vector<long long> SplitAmounts(short account) {
    std::vector<long long> out;
    AccountSet set(card.cache(), kCard, account);
    _REC r;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0)
      if (r.lhParent != 0) out.push_back(RecAmount(r).ToInt64());
    return out;
  }
  static std::string Day(const _REC& r) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", r.sYear, r.sMonth, r.sDay);
    return text;
  }
  static std::string LeftOut(const char* name) { return StrFromTable(9306).str() + ": " + name; }
  // The date line of a day of March, "D3/ 1/11" for 2011.
  static std::string March(int day, int year) {
    const std::string yy = std::to_string(year % 100);
    return "D3/" + std::string(day < 10 ? " " : "") + std::to_string(day) + "/" + (yy.size() < 2 ? "0" : "") + yy + "\n";
  }
};

// Each file's transactions in its account, in date order, with the balances made again. A
// file without an account block goes into the account picked in the Import into Account
// dialog (a category line never names one); a credit card's amounts take the card's sign.
TEST_F(ConvertImportFiles, BankAndCardFilesLandWholeInTheirAccounts) {
  struct Case {
    const char* file;
    short order;
    const char* account;  // picked in the dialog
    short type;
    std::size_t count;
    long long sum;
    const char *first, *last;
    std::vector<long long> splits;
    bool linkErrors;  // transfers to accounts the card lacks
  };
  const Case cases[] = {
      {"bank-mdy.qif", 0, "Current", kAccountBank, 7, 95814, "2025-03-01", "2025-03-31", {-8015, -13225}, true},
      {"bank-dmy.qif", 1, "Checking", kAccountBank, 8, 211665, "2025-02-03", "2025-02-28", {}, false},
      // Its last "^" has no line end: the payment before it is imported all the same.
      {"ccard-crlf-nofinalnewline.qif", 0, "Visa", kAccountCreditCard, 4, -3, "2025-01-28", "2025-02-20", {}, true},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) Account(c.account, c.type), names.push_back(c.account);
  std::sort(names.begin(), names.end());
  for (const Case& c : cases) {
    const int index = static_cast<int>(std::find(names.begin(), names.end(), c.account) - names.begin());
    std::vector<std::string> listed;
    const auto pick = [&](HWND d) {
      listed = ItemTexts(d, 3036);
      pmtest::ClickItem(d, 3036, index);
      pmtest::ProcessEvents(20);
      pmtest::Click(d, DID_OK);
    };
    ImportFile(Own(c.file), {{kOptClasses, 1}, {kOptCategories, 1}}, c.order, pick,
               c.linkErrors ? std::function<void(HWND)>(CloseLinkErrors) : std::function<void(HWND)>());
    EXPECT_EQ(listed, names) << c.file;
    const short account = AccountNamed(c.account);
    ASSERT_GT(account, 0) << c.file;
    long long sum = 0;
    const auto records = Top(account, &sum);
    ASSERT_EQ(records.size(), c.count) << c.file;
    EXPECT_EQ(sum, c.sum) << c.file;
    EXPECT_EQ(Day(records.front()), c.first) << c.file;
    EXPECT_EQ(Day(records.back()), c.last) << c.file;
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const _REC& a, const _REC& b) { return DatedBefore(a, b); }))
        << c.file;
    EXPECT_EQ(SplitAmounts(account), c.splits) << c.file;
    EXPECT_EQ(Read(account).iEnd, Scaled(sum)) << c.file << ": the balances are made again";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), Finished()) << c.file;
  }
  for (const char* category : {"Wages", "Clothing"}) EXPECT_EQ(AccountNamed(category), 0) << category;
}

// A file whose dates do not read in the chosen order is refused before anything is written:
// no record, no account named by its first category, text 809 told.
TEST_F(ConvertImportFiles, AFileInTheWrongDateOrderIsRefusedWhole) {
  const short checking = Account("Checking");
  struct Case {
    const char* file;
    short order;
  } cases[] = {{"bank-dmy.qif", 0}, {"bank-mdy.qif", 1}};
  for (const Case& c : cases) {
    pmtest::ClearMessageBoxes();
    ImportFile(Own(c.file), {}, c.order);
    long long sum = 0;
    EXPECT_TRUE(Top(checking, &sum).empty()) << c.file;
    EXPECT_EQ(AccountNamed("Wages"), 0) << c.file;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].text.rfind(StrFromTable(809).str(), 0), 0u) << boxes[0].text;
    EXPECT_EQ(lines.back(), Stopped()) << c.file;
  }
}

// A whole card's export: its classes and categories, the register of the account its first
// "!Account" outside the account list names (split lines and all), its memorized items; the
// two further registers are named as left out and make no account.
TEST_F(ConvertImportFiles, ACardExportBringsItsListsItsFirstRegisterAndItsMemorizedItems) {
  ImportFile(Own("card-export.qif"), {{kOptClasses, 1}, {kOptCategories, 1}, {kOptMemorized, 1}}, 0, CloseLinkErrors);
  const short household = AccountNamed("Household");
  ASSERT_GT(household, 0);
  for (const char* name : {"Reserve", "Travel Card"}) EXPECT_EQ(AccountNamed(name), 0) << name;
  long long sum = 0;
  EXPECT_EQ(Top(household, &sum).size(), 4u);
  EXPECT_EQ(sum, 287500 - 30000 - 14162 - 2780);
  EXPECT_EQ(SplitAmounts(household), (std::vector<long long>{-9640, -4522}));
  EXPECT_EQ(Read(household).iEnd, Scaled(sum));

  std::vector<std::string> classes;
  std::int32_t handle = 0;
  String name, keys;
  short deleted = 0, started = 0;
  while (ClassesList(card.cache(), kCard, &handle, &name, &deleted, &started, &keys) == 0)
    classes.push_back(GuiStrTrim(name).str());
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<std::string>{"Hobby", "Home", "Work"}));
  struct Category {
    const char* path;
    short type;
    short tax;
  } categories[] = {{"Pay", kCategoryIncome, 0},      {"Savings Interest", kCategoryIncome, 1},
                    {"Housing:Rent", kCategoryExpense, 0}, {"Housing:Energy", kCategoryExpense, 0},
                    {"Car:Fuel", kCategoryExpense, 0}};
  for (const Category& c : categories) {
    _CATEGORY found;
    found.szCat = c.path;
    found.sCatType = c.type;
    ASSERT_EQ(CategoryGetFromName(card.cache(), kCard, &found), 0) << c.path;
    EXPECT_EQ(found.bTax, c.tax) << c.path;
  }

  struct Memorized {
    const char* name;
    long long amount;
    std::vector<long long> splits;
  } items[] = {{"Lakeside Lettings", -95000, {}}, {"Corner Deli", -2780, {}}, {"Northside Energy", -14162, {-9640, -4522}}};
  for (const Memorized& m : items) {
    _MEMORIZED item;
    item.szMem = m.name;
    ASSERT_EQ(MemGetFromName(card.cache(), kCard, &item), 0) << m.name;
    EXPECT_EQ(item.iAmount, Scaled(m.amount)) << m.name;
    std::vector<long long> splits;
    _MEMORIZED split;
    short listed = 0;
    String rest;
    while (MemsListSplits(card.cache(), kCard, item.handle, &split, &listed, &rest) == 0)
      splits.push_back(split.iAmount.ToInt64());
    EXPECT_EQ(splits, m.splits) << m.name;
  }

  for (const char* further : {"Reserve", "Travel Card"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), LeftOut(further)), 1) << further;
  ASSERT_FALSE(Convert().LinkErrorList.empty()) << "the transfer to Reserve, which the card lacks";
  EXPECT_EQ(lines.back(), Finished());
}

}  // namespace

// One reading of a card's signs: the same register read by the converter into an account and
// by the editor's statement import (its reader, then the account's sign rule) gives the same
// stored amounts, charges negative in the file positive in a card, a bank's as they stand.
// Reverse amounts keeps the file's signs in the converter alone.
TEST_F(ConvertImportFiles, TheStatementImportReadsACardsSignsAsTheConverterDoes) {
  // Each case's file in a year of its own, so that its records are told from the others'.
  const auto card = [](int y) {
    return "!Type:CCard\n" + March(1, y) + "T-12.34\nPGrocer\n^\n" + March(2, y) + "T100.00\nPPayment\n^\n" + March(3, y) +
           "T-38.85\nPBooks\n^\n";
  };
  const auto bank = [](int y) { return "!Type:Bank\n" + March(1, y) + "T50.00\nPDeposit\n^\n" + March(2, y) + "T-20.00\nPShop\n^\n"; };
  struct Case {
    const char* name;
    bool cardRegister;
    const char* account;
    short type;
    SHORT reverse;
    std::vector<long long> stored;
  };
  const Case cases[] = {
      {"card register into a card", true, "A card", kAccountCreditCard, 0, {1234, -10000, 3885}},
      {"card register into a liability", true, "B loan", kAccountLiability, 0, {1234, -10000, 3885}},
      {"card register into a bank", true, "C bank", kAccountBank, 0, {-1234, 10000, -3885}},
      {"bank register into a bank", false, "C bank", kAccountBank, 0, {5000, -2000}},
      {"bank register into a card", false, "A card", kAccountCreditCard, 0, {-5000, 2000}},
      {"card register reversed", true, "D card", kAccountCreditCard, 1, {-1234, 10000, -3885}},
  };
  std::vector<std::string> names;
  for (const Case& c : cases)
    if (std::find(names.begin(), names.end(), c.account) == names.end()) Account(c.account, c.type), names.push_back(c.account);
  std::sort(names.begin(), names.end());
  int year = 2010;
  for (const Case& c : cases) {
    ++year;
    const std::string path = (home_.install() / "statement.qif").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << (c.cardRegister ? card(year) : bank(year));
    const short account = AccountNamed(c.account);
    const int index = static_cast<int>(std::find(names.begin(), names.end(), c.account) - names.begin());
    const auto pick = [&](HWND d) {
      pmtest::ClickItem(d, 3036, index);
      pmtest::ProcessEvents(20);
      pmtest::Click(d, DID_OK);
    };
    ImportFile(path, {{kOptReverse, c.reverse}}, 0, pick);
    long long sum = 0;
    std::vector<long long> converted;
    for (const _REC& r : Top(account, &sum))
      if (r.sYear == year) converted.push_back(RecAmount(r).ToInt64());
    EXPECT_EQ(converted, c.stored) << c.name;
    if (c.reverse) continue;
    // The editor's import of the same file into the same account.
    std::vector<std::string> fileLines;
    ASSERT_TRUE(ImportReadLines(String(path), &fileLines)) << c.name;
    const short stop = 0;
    const ImportResult read = QifRead(fileLines, CommonNational(), &stop);
    ASSERT_TRUE(read.error.IsNull()) << c.name << ": " << read.error.str();
    std::vector<long long> edited;
    for (const ImportTransaction& t : read.items) {
      const Scaled amount = RecAmount(t.rec);
      edited.push_back((QifAmountsTurned(c.type) ? -amount : amount).ToInt64());
    }
    EXPECT_EQ(edited, converted) << c.name;
  }
}
