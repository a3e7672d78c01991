// The import's readers of class lists, category lists and the account header, and the
// field parsers of a transaction: run on the converter's window in import mode, as the
// import thread runs them.
#include <algorithm>

#include "convert/Import.h"
#include "convert/tests/Fixture.h"
#include "store/LanguageText.h"
#include "store/RecordSupport.h"

using namespace convert_test;

namespace {

class ConvertImportReaders : public ConvertFixture {
 protected:
  // Runs steps inside the converter's window in import mode.
  void InImport(const std::function<void(HWND)>& steps) { Run({"1", "1", "0"}, steps); }
  static QifFile Lines(std::vector<std::string> lines) {
    QifFile f;
    f.lines = std::move(lines);
    return f;
  }
  // A file written as given (no line end added), read as the import reads it.
  QifFile FromBytes(const std::string& bytes) {
    testing_support::WriteFileBytes(home.file("in.qif"), bytes);
    QifFile f;
    EXPECT_TRUE(QifFileRead(String(home.file("in.qif").string()), &f));
    return f;
  }
  _CATEGORY ReadCategory(const char* path, short type) {
    _CATEGORY c;
    c.szCat = path;
    c.sCatType = type;
    ProfileHandle h;
    EXPECT_EQ(CategoryGetFromName(h.cache(), kCard, &c), 0) << path;
    return c;
  }
};

TEST_F(ConvertImportReaders, DatesAreReadInTheChosenOrderAndImpossibleOnesRefused) {
  const struct {
    const char* value;
    short order;
    short y, m, d;  // 0: refused
  } cases[] = {
      {"12/25/96", 0, 1996, 12, 25}, {" 1/ 5'01", 0, 2001, 1, 5},  {"25.12.1996", 1, 1996, 12, 25},
      {"1996-12-25", 2, 1996, 12, 25}, {"1996-25-12", 3, 1996, 12, 25}, {"13/01/96", 0, 0, 0, 0},
      {"13/01/96", 1, 1996, 1, 13},  {"0/5/96", 0, 0, 0, 0},       {"5/0/96", 0, 0, 0, 0},
      {"2/30/96", 0, 0, 0, 0},       {"2/29/96", 0, 1996, 2, 29},  {"1/1/00", 0, 2000, 1, 1},
      {"1/1/69", 0, 2069, 1, 1},     {"1/1/70", 0, 1970, 1, 1},    {"1/1/99", 0, 1999, 1, 1},
      {"1/1/99999", 0, 0, 0, 0},     {"99999/1/96", 0, 0, 0, 0},   {"abc", 0, 0, 0, 0},
      // Behind the third part nothing counts; four digits are the year as written.
      {"1/2/3/4", 0, 2003, 1, 2},    {"2/1/3/4", 1, 2003, 1, 2},   {"1/2", 0, 0, 0, 0},
      {"1/ 5/1965", 0, 1965, 1, 5},  {"12/31/2075", 0, 2075, 12, 31},
  };
  InImport([&](HWND) {
    for (const auto& c : cases) {
      Convert().QIFDateOrder = c.order;
      _REC rec;
      rec.sYear = 2020, rec.sMonth = 6, rec.sDay = 7;
      pmtest::ClearMessageBoxes();
      const short r = _ImportGetDate(String(c.value), &rec);
      if (c.y == 0) {
        EXPECT_EQ(r, -1) << c.value << " order " << c.order;
        EXPECT_EQ(rec.sYear * 10000 + rec.sMonth * 100 + rec.sDay, 20200607) << c.value << ": nothing stored";
        ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << c.value;
        EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(StrFromTable(809).str(), 0), 0u) << c.value;
      } else {
        EXPECT_EQ(r, 0) << c.value << " order " << c.order;
        EXPECT_EQ(rec.sYear * 10000 + rec.sMonth * 100 + rec.sDay, c.y * 10000 + c.m * 100 + c.d)
            << c.value << " order " << c.order;
      }
    }
    // The refusal names the month as read.
    Convert().QIFDateOrder = 0;
    _REC rec;
    pmtest::ClearMessageBoxes();
    _ImportGetDate(String("13/01/96"), &rec);
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
    EXPECT_NE(pmtest::MessageBoxes()[0].text.find("(13/1/1996)"), std::string::npos) << pmtest::MessageBoxes()[0].text;
  });
}

// Amounts carry their own decimals, as the statement import reads them; credit-card and
// liability amounts are turned unless Reverse amounts is checked.
TEST_F(ConvertImportReaders, AmountsKeepTheirDecimalsAndTheSignRule) {
  struct Case {
    const char *thousands, *decimal, *value;
    short type, reverse;
    const char* units;  // nullptr: refused
  };
  const Case cases[] = {
      {",", ".", "-1,234.56", 0, 0, "-123456"}, {",", ".", "1234", 0, 0, "123400"},
      {",", ".", "100", 0, 0, "10000"},         {",", ".", "-12.5", 0, 0, "-1250"},
      {",", ".", "2,450.00", 0, 0, "245000"},   {".", ",", "-1.234,56", 0, 0, "-123456"},
      {",", ".", "-50.00", 1, 0, "5000"},       {",", ".", "-50.00", 1, 1, "-5000"},
      {",", ".", "-50.00", 4, 0, "5000"},       {",", ".", "-50.00", 0, 0, "-5000"},
      {",", ".", "-50.00", 0, 1, "-5000"},      {",", ".", "12abc", 0, 0, nullptr},
      // A currency sign says nothing of the value; brackets are the bookkeeper's minus.
      {",", ".", "$12.00", 0, 0, "1200"},       {",", ".", "(12.00)", 0, 0, "-1200"},
      {",", ".", "-$1,200.50", 0, 0, "-120050"}, {",", ".", "($12.00)", 0, 0, "-1200"},
      {".", ",", "12,00 \xE2\x82\xAC", 0, 0, "1200"}, {",", ".", "12.00 EUR", 0, 0, "1200"},
      {",", ".", "(12.00)", 1, 0, "1200"},      {",", ".", "(-12.00)", 0, 0, nullptr},
      {",", ".", "$", 0, 0, nullptr},           {",", ".", "()", 0, 0, nullptr},
      {",", ".", "12$34", 0, 0, nullptr},       {",", ".", "(12.00", 0, 0, nullptr},
      // One form read whatever the settings: the file's own, American and German ones.
      {".", ",", "-1234.56", 0, 0, "-123456"},  {".", ",", "-1,234.56", 0, 0, "-123456"},
      {",", ".", "-1.234,56", 0, 0, "-123456"}, {",", ".", "-84,20", 0, 0, "-8420"},
      {".", ",", "-84.20", 0, 0, "-8420"},      {".", ",", "1.000,00", 0, 0, "100000"},
      // A third decimal is never rounded away; a third one that is 0 loses nothing.
      {",", ".", "-12.345", 0, 0, nullptr},     {".", ",", "-12,345", 0, 0, "-1234500"},
      {",", ".", "12.340", 0, 0, "1234"},       {",", ".", "0.001", 0, 0, nullptr},
      {",", ".", "12.3400000000001", 0, 0, nullptr}, {",", ".", "1.001", 0, 0, nullptr},
  };
  InImport([&](HWND w) {
    for (const Case& c : cases) {
      common_test::SetNationalAll(c.thousands, c.decimal, 2);
      Convert().QIFAccountType = c.type;
      WinCheckButton(w, kOptReverse, static_cast<USHORT>(c.reverse));
      _REC rec;
      RecSetText(rec.szAmount, "7");
      const short r = _ImportGetAmount(String(c.value), &rec);
      if (!c.units) {
        EXPECT_EQ(r, -1) << c.value;
        EXPECT_EQ(RecTrimmed(rec.szAmount), "7") << c.value;
        continue;
      }
      EXPECT_EQ(r, 0) << c.value;
      EXPECT_EQ(RecTrimmed(rec.szAmount), c.units) << c.value << " type " << c.type << " reverse " << c.reverse;
    }
  });
}

TEST_F(ConvertImportReaders, NumbersAreChequesOrCodesMadeOnce) {
  std::vector<std::pair<std::int32_t, std::int32_t>> got;
  std::size_t lines = 0;
  InImport([&](HWND w) {
    ProfileHandle cache;
    for (const char* v : {"101", "101A", "ATM", "ATM"}) {
      _REC rec;
      rec.hCode = 99;
      _ImportGetNumber(String(v), &rec, cache.cache());
      got.push_back({rec.lCheq, rec.hCode});
    }
    lines = ListLines(w).size();
  });
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::pair<std::int32_t, std::int32_t>{101, 0}));
  // Not a cheque number as written: "101A" names a code, never cheque 101.
  EXPECT_EQ(got[1].first, 0);
  EXPECT_GT(got[1].second, 0);
  EXPECT_EQ(got[2].first, 0);
  EXPECT_GT(got[2].second, 0);
  EXPECT_NE(got[2].second, got[1].second);
  EXPECT_EQ(got[3], got[2]) << "found the second time";
  EXPECT_EQ(lines, 2u) << "one line for each code made";
}

// A number that would be stored as another one is no cheque number and no code: the line
// says so and the record keeps none.
TEST_F(ConvertImportReaders, NumbersThatAreNoChequeNumberAreListedNotStored) {
  const struct {
    const char* value;
    std::int32_t cheque;  // -1: neither cheque nor code, a line listed
  } cases[] = {{"2147483647", 2147483647}, {"2147483648", -1}, {"99999999999", -1}, {"-5", -1}, {"+5", -1},
               {"1.5", -1},  {"1,000", -1}, {"007", 7}, {"1", 1}};
  InImport([&](HWND w) {
    ProfileHandle cache;
    for (const auto& c : cases) {
      _REC rec;
      rec.lCheq = 3, rec.hCode = 99;
      const std::size_t before = ListLines(w).size();
      _ImportGetNumber(String(c.value), &rec, cache.cache());
      if (c.cheque < 0) {
        EXPECT_EQ(rec.lCheq, 0) << c.value;
        EXPECT_EQ(rec.hCode, 0) << c.value;
        const auto after = ListLines(w);
        ASSERT_EQ(after.size(), before + 1) << c.value;
        EXPECT_NE(after.back().find(std::string("(") + c.value + ")"), std::string::npos) << after.back();
      } else {
        EXPECT_EQ(rec.lCheq, c.cheque) << c.value;
        EXPECT_EQ(rec.hCode, 0) << c.value;
      }
    }
  });
}

TEST_F(ConvertImportReaders, CategoryListsMakeTheirTreesWithTheirFlags) {
  InImport([&](HWND) {
    ProfileHandle cache;
    QifFile f = Lines({"NHouse:Repairs", "E", "T", "^", "nBonus", "i", "e", "^", "N[Visa]", "I", "^", "!Type:Class", "NX"});
    EXPECT_EQ(_QIFImportCat(f, cache.cache()), kImportGoOn);
    EXPECT_EQ(f.lines[f.next], "!Type:Class") << "the next header stays for the next pass";
  });
  const _CATEGORY house = ReadCategory("House", kCategoryExpense);
  const _CATEGORY repairs = ReadCategory("House:Repairs", kCategoryExpense);
  EXPECT_GT(house.hCat, 0);
  EXPECT_EQ(repairs.hParent, house.hCat);
  EXPECT_EQ(house.bTax, 0);
  EXPECT_EQ(repairs.bTax, 1);
  EXPECT_GT(ReadCategory("Bonus", kCategoryExpense).hCat, 0) << "\"I\" then \"E\" is expense";
  _CATEGORY visa;
  visa.szCat = "[Visa]";
  visa.sCatType = kCategoryIncome;
  EXPECT_NE(CategoryGetFromName(card.cache(), kCard, &visa), 0) << "an account among the categories is not written";
}

// The file's last line counts without a line end: a last "^" writes its category, a last
// "N" its class.
TEST_F(ConvertImportReaders, ALastLineWithoutALineEndCounts) {
  InImport([&](HWND) {
    ProfileHandle cache;
    QifFile cats = FromBytes("!Type:Cat\r\nNFood\r\nE\r\n^");
    cats.next = 1;
    EXPECT_EQ(_QIFImportCat(cats, cache.cache()), kImportGoOn);
    QifFile classes = FromBytes("\xEF\xBB\xBF!Type:Class\nNHome\n^\nNBiz");
    EXPECT_EQ(classes.lines[0], "!Type:Class") << "the byte-order mark is no part of the header";
    classes.next = 1;
    EXPECT_EQ(_QIFImportClass(classes, cache.cache()), kImportGoOn);
  });
  EXPECT_GT(ReadCategory("Food", kCategoryExpense).hCat, 0);
  for (const char* name : {"Home", "Biz"}) {
    std::int32_t h = 0;
    short deleted = 0;
    EXPECT_EQ(ClassGetFromName(card.cache(), kCard, &h, name, &deleted), 0) << name;
  }
}

// A class the card has, also one marked deleted, is not written again and gets no line.
TEST_F(ConvertImportReaders, ClassesTheCardHasStayAsTheyAre) {
  const std::int32_t home = Class("Home");
  const std::int32_t old = Class("Old");
  ASSERT_EQ(ClassDelete(card.cache(), kCard, old, 0), 0);
  std::vector<std::string> list;
  InImport([&](HWND w) {
    ProfileHandle cache;
    QifFile f = Lines({"NHome", "^", "NOld", "^", "N  ", "^", "NNew", "^"});
    EXPECT_EQ(_QIFImportClass(f, cache.cache()), kImportGoOn);
    list = ListLines(w);
  });
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(list[0].find("New"), std::string::npos);
  std::int32_t h = 0;
  short deleted = 0;
  ASSERT_EQ(ClassGetFromName(card.cache(), kCard, &h, "Home", &deleted), 0);
  EXPECT_EQ(h, home);
}

TEST_F(ConvertImportReaders, ATransactionsCategoryClassAndTransfer) {
  const short visa = Account("Visa", kAccountCreditCard);
  const short checking = Account("Checking");
  struct Got {
    short r;
    std::int32_t cat, klass;
    short link;
  };
  std::vector<Got> got;
  InImport([&](HWND) {
    ProfileHandle cache;
    const struct {
      const char* value;
      const char* amount;
      std::int32_t written;
    } cases[] = {{"L/Biz", "-100", 1}, {"Salary:Bonus/Biz", "500", 1}, {"[Visa]", "-100", 1},
                 {"[Nowhere]", "-100", 1}, {"[Checking]", "-100", 0}, {"[Visa]", "-100", 0},
                 {" /Biz", "100", 1},   {"[Visa]/Biz", "-100", 1}};
    for (const auto& c : cases) {
      _REC rec;
      rec.hAccount = checking;
      RecSetText(rec.szAmount, c.amount);
      const String value = String(c.value[0] == 'L' ? c.value + 1 : c.value);
      const short r = _ImportGetCategory(value, c.written, &rec, 0, cache.cache());
      got.push_back({r, rec.hCat, rec.hClass, rec.hLinkAcct});
    }
  });
  ASSERT_EQ(got.size(), 8u);
  for (const Got& g : got) EXPECT_EQ(g.r, 0) << "nothing ends the import";
  // A class alone leaves the record without a category: none is made up for it.
  EXPECT_EQ(got[0].cat, 0);
  EXPECT_EQ(got[6].cat, 0) << "of either sign";
  const std::string none = "(" + StrFromTable(284).str() + ")";
  for (const short type : {kCategoryExpense, kCategoryIncome}) {
    _CATEGORY made;
    made.szCat = String(none);
    made.sCatType = type;
    EXPECT_NE(CategoryGetFromName(card.cache(), kCard, &made), 0) << none << " made, type " << type;
  }
  std::int32_t biz = 0;
  short deleted = 0;
  ASSERT_EQ(ClassGetFromName(card.cache(), kCard, &biz, "Biz", &deleted), 0);
  EXPECT_EQ(got[0].klass, biz);
  EXPECT_EQ(got[1].cat, ReadCategory("Salary:Bonus", kCategoryIncome).hCat) << "a positive amount is income";
  EXPECT_EQ(got[1].klass, biz);
  EXPECT_EQ(got[2].link, visa);
  EXPECT_EQ(got[2].cat, 0);
  EXPECT_EQ(got[3].link, 0);
  EXPECT_EQ(got[4].link, 0) << "the section's own account named by its opening balance";
  EXPECT_EQ(got[5].link, visa) << "a first transaction naming another account is a transfer";
  EXPECT_EQ(got[5].cat, 0);
  EXPECT_EQ(got[6].klass, biz);
  EXPECT_EQ(got[7].link, visa);
  EXPECT_EQ(got[7].klass, biz);
  EXPECT_EQ(got[7].cat, 0);
}

// A transaction takes the card's category of its name as it stands, its tax mark kept and
// of either type; a new one is income only for an amount the file writes positive (a
// credit card's charge is negative there, positive as stored).
TEST_F(ConvertImportReaders, ATransactionTakesTheCardsCategoryAsItStands) {
  const std::int32_t salary = Category("Salary", kCategoryIncome, true);
  const std::int32_t food = Category("Food", kCategoryExpense);
  std::vector<std::int32_t> got;
  InImport([&](HWND w) {
    ProfileHandle cache;
    const struct {
      const char* value;
      const char* stored;
      short type;
      SHORT reverse;
    } cases[] = {{"Salary", "-100", 0, 0}, {"Food", "100", 0, 0}, {"Fuel", "2500", 1, 0}, {"Refund", "2500", 1, 1},
                 {"Bonus", "100", 0, 0},   {"Card fee", "-100", 4, 0}};
    for (const auto& c : cases) {
      Convert().QIFAccountType = c.type;
      WinCheckButton(w, kOptReverse, static_cast<USHORT>(c.reverse));
      _REC rec;
      rec.hAccount = 1;
      RecSetText(rec.szAmount, c.stored);
      EXPECT_EQ(_ImportGetCategory(String(c.value), 1, &rec, 0, cache.cache()), 0) << c.value;
      got.push_back(rec.hCat);
    }
    Convert().QIFAccountType = 0;
  });
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], salary) << "the income category, though the amount is negative";
  EXPECT_TRUE(ReadCategory("Salary", kCategoryIncome).bTax) << "its tax mark stays";
  EXPECT_EQ(got[1], food) << "a refund of an expense";
  EXPECT_EQ(got[2], ReadCategory("Fuel", kCategoryExpense).hCat) << "a credit card's charge";
  EXPECT_EQ(got[3], ReadCategory("Refund", kCategoryIncome).hCat) << "with Reverse amounts the stored sign is the file's";
  EXPECT_EQ(got[4], ReadCategory("Bonus", kCategoryIncome).hCat);
  EXPECT_EQ(got[5], ReadCategory("Card fee", kCategoryIncome).hCat) << "a liability's -1.00 is +1.00 in the file";
}

// The header's type word in any case; a namesake gets a name of its own; the
// cross-reference keys in their order.
TEST_F(ConvertImportReaders, AnAccountHeaderMakesItsAccountAndCrossReference) {
  const std::string longName = "Household expenses and savings";  // 30 characters
  Account(longName.c_str());
  short number = 0, second = 0, typeSeen = 0;
  String name, secondName;
  std::vector<String> keys, xref;
  InImport([&](HWND) {
    ProfileHandle cache;
    QifFile f = Lines({"NLoan", "TOth L", "DHouse loan", "L1,500.00", "^", "NNext"});
    _ACCOUNT account;
    Convert().QIFAccountType = 0;
    number = _QIFImportAccount(f, &name, &account, cache.cache());
    typeSeen = Convert().QIFAccountType;
    EXPECT_EQ(f.lines[f.next], "NNext") << "the header is the first record only";
    QifFile g = Lines({"N" + longName, "TBank", "^"});
    _ACCOUNT again;
    second = _QIFImportAccount(g, &secondName, &again, cache.cache());
    keys = PrfKeyNames(Convert().hIniConvert.get(), String("Loan"));
    xref = PrfKeyNames(Convert().hIniConvert.get(), GuiStr(number));
    QifFile cut = Lines({"NShort", "!Type:Bank"});
    _ACCOUNT none;
    String ignored;
    EXPECT_EQ(_QIFImportAccount(cut, &ignored, &none, cache.cache()), 0);
  });
  ASSERT_GT(number, 0);
  EXPECT_EQ(typeSeen, kAccountLiability);
  EXPECT_EQ(name, String("Loan"));
  _ACCOUNT loan;
  loan.hAccount = number;
  ASSERT_EQ(AccountRead(card.cache(), kCard, &loan), 0);
  EXPECT_EQ(loan.sType, kAccountLiability);
  EXPECT_EQ(loan.iCreditLimit, Scaled(150000));
  EXPECT_EQ(GuiStrTrim(loan.szNumber), String("House loan"));
  EXPECT_EQ(keys, (std::vector<String>{"hFolder", "hAccount", "szAccount", "bIgnoreLinkSearch", "bIsNew"}));
  EXPECT_EQ(xref, (std::vector<String>{"xref"}));
  ASSERT_GT(second, 0);
  _ACCOUNT made;
  made.hAccount = second;
  ASSERT_EQ(AccountRead(card.cache(), kCard, &made), 0);
  EXPECT_EQ(GuiStrTrim(made.szAccount).str(), longName.substr(0, 28) + ":1");
}

// A header name longer than the store keeps (33 bytes) meets the account stored under its
// first 33 bytes, so the new one gets a name of its own rather than a second account of the
// same stored name.
TEST_F(ConvertImportReaders, AHeaderNameLongerThanTheStoredNameMeetsItsNamesake) {
  const std::string longName = "Savings for the house and the garden and the car";
  const short first = Account(longName.substr(0, 33).c_str());  // as the account editor keeps it
  short second = 0;
  InImport([&](HWND) {
    ProfileHandle cache;
    QifFile f = Lines({"N" + longName, "^"});
    _ACCOUNT account;
    String name;
    second = _QIFImportAccount(f, &name, &account, cache.cache());
  });
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first);
  _ACCOUNT a, b;
  a.hAccount = first;
  b.hAccount = second;
  ASSERT_EQ(AccountRead(card.cache(), kCard, &a), 0);
  ASSERT_EQ(AccountRead(card.cache(), kCard, &b), 0);
  EXPECT_NE(GuiStrTrim(a.szAccount), GuiStrTrim(b.szAccount));
  EXPECT_EQ(GuiStrTrim(b.szAccount).str(), longName.substr(0, 28) + ":1");
}

// Nothing of an earlier run decides the next one's signs: the account type starts at 0.
TEST_F(ConvertImportReaders, EveryImportStartsWithTheAccountTypeAtZero) {
  testing_support::WriteFileBytes(home.file("in.qif"), "!Type:Class\r\nNBiz\r\n^\r\n");
  short type = -1;
  InImport([&](HWND w) {
    Convert().QIFAccountType = kAccountCreditCard;
    WinCheckButton(w, kOptRegular, 0);  // a class list only
    WinCheckButton(w, kOptClasses, 1);
    SetFile(w, home.file("in.qif").string());
    Press(w, kImport);
    WaitIdle();
    type = Convert().QIFAccountType;
  });
  EXPECT_EQ(type, 0);
}

}  // namespace
