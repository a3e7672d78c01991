// A card exported to QIF account by account and imported in order into a new card comes
// back whole: every record of every account, its split lines and transfer links both ways,
// the memorized items with their split lines and this year's budgets, compared field by
// field by names (the new card has handles of its own). What QIF cannot carry is named in
// the README and left out of the fixture.
#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "common/tests/NationalFixture.h"
#include "convert/Import.h"
#include "convert/tests/Fixture.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/TemplateFit.h"
#include "store/Balances.h"
#include "store/Budgets.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordIo.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"

using namespace convert_test;

namespace {

constexpr short kNewCard = 2;

class ConvertRoundTrip : public ConvertFixture {
 protected:
  void SetUp() override {
    ConvertFixture::SetUp();
    _FOLDER f;
    f.hFolder = kNewCard;
    f.szFolder = "New card";
    ProfileCache h = 0;
    ASSERT_EQ(FolderWrite(&h, &f), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
  }

  // Both sides of a transfer point at each other, as the book leaves them.
  void Pair(short a, std::int32_t ha, short b, std::int32_t hb) {
    for (const auto& [account, handle, other, otherHandle] :
         {std::tuple{a, ha, b, hb}, std::tuple{b, hb, a, ha}}) {
      AccountSet set(card.cache(), kCard, account);
      _REC r;
      r.lhRec = handle;
      ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &r), 0);
      r.hAccount = account;
      r.hLinkAcct = other;
      r.hCat = kTransferCategoryBase + other;
      r.lhLink = otherHandle;
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    }
  }

  std::int32_t Mem(const char* name, long long amount, std::int32_t cat, std::int32_t klass, const char* memo,
                   std::int32_t parent = 0, short link = 0, std::int32_t code = 0, std::int32_t cheque = 0,
                   short tax = 0) {
    _MEMORIZED m;
    m.szMem = name;
    m.iAmount = Scaled(amount);
    m.hCat = link > 0 ? kTransferCategoryBase + link : cat;
    m.hLinkAcct = link;
    m.hClass = klass;
    m.szMemo = memo;
    m.hParent = parent;
    m.hCode = code;
    m.lCheq = cheque;
    m.bTax = tax;
    EXPECT_EQ(MemWrite(card.cache(), kCard, &m), 0) << name;
    return m.handle;
  }

  // The card of the round trip: three accounts; a cheque with category and class; transfers
  // of whole records and of split lines, with classes; split lines, one without category;
  // a code; cleared, tax and void marks; years outside the two-digit window; memorized
  // items with split lines; budgets of this year.
  void FillCard() {
    checking = Account("Checking", kAccountBank, "12-345");
    savings = Account("Savings", kAccountBank, "99-1");
    visa = Account("Visa", kAccountCreditCard, "4111", false, 250000);
    const std::int32_t home = Class("Home"), biz = Class("Biz");
    const std::int32_t atm = Code("ATM");
    const std::int32_t food = Category("Food", kCategoryExpense);
    const std::int32_t fuel = Category("Car:Fuel", kCategoryExpense);
    const std::int32_t salary = Category("Salary", kCategoryIncome, true);
    const short year = static_cast<short>(GuiYear(GuiNow()));
    Budget(food, year, 1, 1200);
    Budget(food, year, 12, 30000);
    Budget(salary, year, 3, 250000);
    Budget(fuel, year, 7, 4550);

    Write(checking, {2005, 1, 1, 100000, "Opening Balance", 0, 0, "", 1});
    Write(savings, {2005, 1, 1, 50000, "Opening Balance", 0, 0, "", 1});
    Write(visa, {2005, 1, 2, 2500, "Shell", fuel, biz, "Trip", 1});
    Write(checking, {2005, 1, 5, -4567, "Grocer", food, home, "Weekly", 1, 0, 101});
    const std::int32_t moveOut = Write(checking, {2005, 1, 10, -30000, "Move", 0, biz, "To savings", 1});
    const std::int32_t moveIn = Write(savings, {2005, 1, 10, 30000, "Move", 0, biz, "To savings", 1});
    Pair(checking, moveOut, savings, moveIn);
    const std::int32_t market = Write(checking, {2005, 1, 12, -10000, "Market", 0, 0, "", 0, 0, 0, 0, 0, 1});
    Write(checking, {2005, 1, 12, -3000, "", food, home, "Veg", 0, 0, 0, 0, market});
    Write(checking, {2005, 1, 12, -2000, "", 0, 0, "tip", 0, 0, 0, 0, market});
    Write(checking, {2005, 1, 12, -5000, "", fuel, 0, "", 0, 0, 0, 0, market});
    const std::int32_t pay = Write(checking, {2005, 1, 15, -8000, "Pay", 0, 0, "Card", 1, 0, 0, 0, 0, 1});
    const std::int32_t payLine = Write(checking, {2005, 1, 15, -5000, "", 0, biz, "Visa part", 0, 0, 0, 0, pay});
    Write(checking, {2005, 1, 15, -3000, "", food, 0, "", 0, 0, 0, 0, pay});
    const std::int32_t payIn = Write(visa, {2005, 1, 15, -5000, "Pay", 0, biz, "Visa part"});
    Pair(checking, payLine, visa, payIn);
    Write(checking, {2005, 1, 20, -2000, "Cash", 0, 0, "", 1, 1, 0, 0, 0, 0, 0, 0, 0, atm});
    Write(checking, {2005, 1, 21, 150000, "Employer", salary, 0, "", 0, 1});
    Write(checking, {2005, 1, 25, -1500, "Cafe", food, 0, "", 0, 0, 0, 0, 0, 0, 1});
    Write(savings, {1965, 3, 4, 100, "Old", 0, 0, "sixties"});
    Write(savings, {2075, 6, 7, -200, "Future", 0, 0, "seventies"});

    Mem("Groceries", -3000, food, home, "Weekly", 0, 0, 0, 0);
    Mem("Donation", -2500, food, 0, "", 0, 0, 0, 512, 1);
    Mem("Fill up", -4000, fuel, 0, "", 0, 0, atm);
    const std::int32_t shop = Mem("Split shop", -10000, 0, 0, "");
    Mem("", -6000, food, home, "veg", shop);
    Mem("", -4000, 0, 0, "tip", shop);
    const std::int32_t card = Mem("Card payment", -5000, 0, 0, "");
    Mem("", -5000, 0, biz, "to card", card, visa);
  }

  // The export of one account into its own file, with the options given beside Regular and
  // Deleted (void and deleted marks).
  std::string ExportOne(short account, const std::string& file, bool lists, bool memorized) {
    std::vector<std::pair<USHORT, SHORT>> options = {{kOptRegular, 1}, {kOptDeleted, 1}};
    if (lists)
      for (USHORT id : {kOptClasses, kOptCategories}) options.push_back({id, 1});
    if (memorized) options.push_back({kOptMemorized, 1});
    Export(account, options, file);
    return home.file(file).string();
  }

  // The file imported into the new card with the same options; linkErrors: the Link Errors
  // window is expected and closed.
  // everyAccount: Accounts ticked, so every register of the file comes in.
  void ImportInto(const std::string& path, bool lists, bool memorized, bool linkErrors, bool everyAccount = false) {
    card.Close();
    Run({std::to_string(kNewCard), "1", "0"}, [&](HWND w) {
      for (USHORT id : {kOptRegular, kOptDeleted}) WinCheckButton(w, id, 1);
      if (everyAccount) Press(w, kOptAccounts);
      for (USHORT id : {kOptClasses, kOptCategories}) WinCheckButton(w, id, lists ? 1 : 0);
      WinCheckButton(w, kOptMemorized, memorized ? 1 : 0);
      for (USHORT id : {kOptPostdated, kOptDesigns, kOptReverse}) WinCheckButton(w, id, 0);
      if (linkErrors)
        pmtest::QueueDialogAction([](HWND window) { WinSendMsg(window, WM_COMMAND, 2004, MPFROM2SHORT(CMDSRC_MENU, FALSE)); });
      SetFile(w, path);
      Press(w, kImport);
      WaitIdle();
      lines = ListLines(w);
    });
  }

  // ---- The comparison: a card described by names, line by line. ----

  struct Card {
    short folder;
    ProfileHandle cache;
  };

  static String CategoryName(Card& c, std::int32_t hCat) {
    if (hCat <= 0) return String("");
    _CATEGORY cat;
    cat.hCat = hCat;
    short deleted = 0;
    if (CategoryRead(c.cache.cache(), c.folder, &cat, 1, &deleted) != 0) return String("?") + GuiStr(hCat);
    return GuiStrTrim(cat.szCat) + (cat.sCatType == kCategoryIncome ? String(" (I)") : String(""));
  }
  static String ClassName(Card& c, std::int32_t h) {
    String name("");
    short deleted = 0;
    if (h > 0 && ClassRead(c.cache.cache(), c.folder, h, &name, &deleted) != 0) return String("?");
    return GuiStrTrim(name);
  }
  static String CodeName(Card& c, std::int32_t h) {
    String name("");
    short deleted = 0;
    if (h > 0 && CodeRead(c.cache.cache(), c.folder, h, &name, &deleted) != 0) return String("?");
    return GuiStrTrim(name);
  }
  static String AccountName(Card& c, short h) {
    _ACCOUNT a;
    a.hAccount = h;
    if (h <= 0 || AccountRead(c.cache.cache(), c.folder, &a) != 0) return String("");
    return GuiStrTrim(a.szAccount);
  }

  // A record's own fields; a transfer names its other account, the counterpart's date,
  // amount and payee (a split line's, its parent's), and whether it points back.
  static std::string Describe(Card& c, short account, const _REC& r) {
    std::ostringstream out;
    out << r.sYear << "-" << r.sMonth << "-" << r.sDay << " " << RecTrimmed(r.szAmount) << " '"
        << RecTrimmed(r.szPayee) << "' memo '" << RecTrimmed(r.szMemo) << "' cat '"
        << (r.hLinkAcct > 0 ? std::string("") : CategoryName(c, r.hCat).str()) << "' class '"
        << ClassName(c, r.hClass).str() << "' cheque " << r.lCheq << " code '" << CodeName(c, r.hCode).str()
        << "' C" << r.bCleared << " T" << r.bTax << " V" << r.bVoid << " D" << r.bDeleted << " S" << r.bSplit;
    if (r.hLinkAcct > 0) {
      out << " transfer [" << AccountName(c, r.hLinkAcct).str() << "]";
      AccountSet other(c.cache.cache(), c.folder, r.hLinkAcct);
      _REC m;
      m.lhRec = r.lhLink;
      if (!other.IsOpen() || RecordRead(other.file(), other.info(), c.folder, &m) != 0) {
        out << " to nothing";
      } else {
        std::string payee(RecTrimmed(m.szPayee));
        if (m.lhParent > 0) {
          _REC parent;
          parent.lhRec = m.lhParent;
          if (RecordRead(other.file(), other.info(), c.folder, &parent) == 0) payee = "split of " + std::string(RecTrimmed(parent.szPayee));
        }
        out << " with " << m.sYear << "-" << m.sMonth << "-" << m.sDay << " " << RecTrimmed(m.szAmount) << " '" << payee
            << "'" << (m.hLinkAcct == account && m.lhLink == r.lhRec ? " pointing back" : " NOT pointing back");
      }
    } else if (r.lhLink != 0) {
      out << " link " << r.lhLink << " without account";
    }
    return out.str();
  }

  // Every account of the card, by name: its own fields and its records in a fixed order,
  // each with its split lines beneath.
  // The card's accounts, closed ones too, by name.
  static std::vector<_ACCOUNT> SortedAccounts(Card& c) {
    std::vector<_ACCOUNT> accounts;
    _ACCOUNT a;
    short started = 0;
    String keys;
    while (AccountsList(c.cache.cache(), c.folder, &a, &started, &keys, 1) == 0) accounts.push_back(a);
    std::sort(accounts.begin(), accounts.end(),
              [](const _ACCOUNT& x, const _ACCOUNT& y) { return GuiStrTrim(x.szAccount).str() < GuiStrTrim(y.szAccount).str(); });
    return accounts;
  }

  static std::vector<std::string> Accounts(Card& c) {
    std::vector<std::string> out;
    for (const _ACCOUNT& acc : SortedAccounts(c)) {
      std::ostringstream head;
      head << "account '" << GuiStrTrim(acc.szAccount).str() << "' type " << acc.sType << " number '"
           << GuiStrTrim(acc.szNumber).str() << "' limit " << acc.iCreditLimit.Text().str();
      out.push_back(head.str());
      std::vector<std::string> records;
      AccountSet set(c.cache.cache(), c.folder, acc.hAccount);
      _REC r;
      short walk = 0;
      std::vector<_REC> all;
      while (RecordsListFwd(set.file(), set.info(), c.folder, &r, &walk) == 0) all.push_back(r);
      set.Close();
      for (const _REC& top : all) {
        if (top.lhParent != 0) continue;
        std::string text = Describe(c, acc.hAccount, top);
        std::vector<std::string> splits;
        for (const _REC& s : all)
          if (s.lhParent == top.lhRec) splits.push_back("    line " + Describe(c, acc.hAccount, s));
        std::sort(splits.begin(), splits.end());
        for (const std::string& s : splits) text += "\n" + s;
        records.push_back(text);
      }
      std::sort(records.begin(), records.end());
      out.insert(out.end(), records.begin(), records.end());
    }
    return out;
  }

  static std::string MemText(Card& c, const _MEMORIZED& m) {
    std::ostringstream out;
    out << "'" << GuiStrTrim(m.szMem).str() << "' " << m.iAmount.Text().str() << " cat '"
        << (m.hLinkAcct > 0 ? std::string("") : CategoryName(c, m.hCat).str()) << "' transfer ["
        << AccountName(c, m.hLinkAcct).str() << "] class '" << ClassName(c, m.hClass).str() << "' memo '"
        << GuiStrTrim(m.szMemo).str() << "' cheque " << m.lCheq << " code '" << CodeName(c, m.hCode).str() << "' tax "
        << m.bTax;
    return out.str();
  }

  static std::vector<std::string> Memorized(Card& c) {
    std::vector<_MEMORIZED> all;
    _MEMORIZED m;
    short started = 0;
    String keys;
    while (MemsList(c.cache.cache(), c.folder, &m, &started, &keys) == 0) all.push_back(m);
    std::vector<std::string> out;
    for (const _MEMORIZED& item : all) {
      if (item.hParent > 0 || item.bDeleted) continue;
      std::string text = MemText(c, item);
      std::vector<std::string> splits;
      for (const _MEMORIZED& s : all)
        if (s.hParent == item.handle && !s.bDeleted) splits.push_back("    line " + MemText(c, s));
      std::sort(splits.begin(), splits.end());
      for (const std::string& s : splits) text += "\n" + s;
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // This year's budgets of every category, by its name and type; categories without one
  // are listed by their name, type and tax mark alone.
  static std::vector<std::string> Categories(Card& c) {
    std::vector<std::string> out;
    for (short type : {kCategoryIncome, kCategoryExpense}) {
      _CATEGORY cat;
      cat.sCatType = type;
      cat.sBudgetYear = static_cast<short>(GuiYear(GuiNow()));
      short deleted = 0, started = 0;
      String keys;
      while (CategoriesListByType(c.cache.cache(), c.folder, &cat, 1, &deleted, &started, &keys) == 0) {
        std::ostringstream line;
        line << "category '" << GuiStrTrim(cat.szCat).str() << "' type " << type << " tax " << cat.bTax;
        _BUDGET b;
        b.hCat = b.hBudget = cat.hCat;
        b.sYear = cat.sBudgetYear;
        if (BudgetRead(c.cache.cache(), c.folder, &b) == 0) {
          bool any = false;
          for (const Scaled& amount : b.iBudget) any = any || amount.Sign() != 0;
          if (any) {
            line << " budget";
            for (const Scaled& amount : b.iBudget) line << " " << amount.Text().str();
            line << " frequency " << b.sFrequency;
          }
        }
        out.push_back(line.str());
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::vector<std::string> ClassesAndCodes(Card& c) {
    std::vector<std::string> out;
    std::int32_t handle = 0;
    String name, keys;
    short deleted = 0, started = 0;
    while (ClassesList(c.cache.cache(), c.folder, &handle, &name, &deleted, &started, &keys) == 0)
      out.push_back("class '" + GuiStrTrim(name).str() + "'");
    std::sort(out.begin(), out.end());
    return out;
  }

  // Each account's name, number of top records and ending balance, and the card's net worth
  // (every ending balance summed) as the last line.
  static std::vector<std::string> Balances(Card& c) {
    std::vector<std::string> out;
    long long worth = 0;
    _ACCOUNT a;
    short started = 0;
    String keys;
    while (AccountsList(c.cache.cache(), c.folder, &a, &started, &keys, 1) == 0) {
      const _ACCOUNT acc = a;
      std::size_t count = 0;
      AccountSet set(c.cache.cache(), c.folder, acc.hAccount);
      _REC r;
      short walk = 0;
      while (RecordsListFwd(set.file(), set.info(), c.folder, &r, &walk) == 0) count += r.lhParent == 0 ? 1 : 0;
      worth += acc.iEnd.ToInt64();
      out.push_back(GuiStrTrim(acc.szAccount).str() + ": " + std::to_string(count) + " records, " + acc.iEnd.Text().str());
    }
    std::sort(out.begin(), out.end());
    out.push_back("net worth " + std::to_string(worth));
    return out;
  }

  // ---- A card of what QIF has no field for, moved whole in one file. ----

  // The foreign currency of the card's third account: a unit is worth 1.50.
  static void EuroCurrency() {
    ProfileHandle hub(String("qdhub.ini"));
    const String name[1] = {String("Euro")}, rate[1] = {String("1.5")};
    PrfPutString(hub.get(), "Currencies", "1", name, 1);
    PrfPutString(hub.get(), "CurrencyRates", "1", rate, 1);
  }

  // Bank, Euro (a foreign currency) and Visa: transfers with the foreign account whole and as
  // a split line, both ways round; a class without a category on a record and on a split
  // line; split lines with their own payees and tax marks; cheques 999 and 1001 (with a code
  // too), a deposit and a payment without one on one day, written out of their order;
  // budgets of no particular year and of years, a weekly one among them.
  void FillForeignCard() {
    EuroCurrency();
    bank = Account("Bank", kAccountBank, "1-2");
    visa = Account("Visa", kAccountCreditCard, "4111", false, 100000);
    {
      _ACCOUNT a;
      a.szAccount = String("Euro");
      a.sType = kAccountBank;
      a.sCurrency = 1;
      ASSERT_EQ(AccountWrite(card.cache(), kCard, &a), 0);
      euro = a.hAccount;
    }
    const std::int32_t home = Class("Home"), biz = Class("Biz");
    const std::int32_t atm = Code("ATM");
    const std::int32_t food = Category("Food", kCategoryExpense);
    const std::int32_t fuel = Category("Car:Fuel", kCategoryExpense);
    const std::int32_t salary = Category("Salary", kCategoryIncome);
    const short year = static_cast<short>(GuiYear(GuiNow()));
    Budget(food, 0, 1, 1200);
    Budget(food, 0, 12, 30000);
    Budget(salary, year, 3, 250000);
    Budget(fuel, 0, 7, 4550);
    Budget(fuel, 2020, 2, 1000);
    Weekly(fuel, 0, 3);

    Write(bank, {2025, 1, 1, 100000, "Opening Balance", 0, 0, "", 1});
    Write(euro, {2025, 1, 1, 10000, "Opening Balance", 0, 0, "", 1});
    Write(visa, {2025, 1, 1, 0, "Opening Balance", 0, 0, "", 1});
    // Bank -30.00 is 20.00 in euros.
    const std::int32_t out = Write(bank, {2025, 1, 3, -3000, "To Euro", 0, 0, "Change"});
    const std::int32_t in = Write(euro, {2025, 1, 3, 2000, "To Euro", 0, 0, "Change"});
    Pair(bank, out, euro, in);
    // A split line of 15.00 to the euro account, one with its own payee and tax mark, one with
    // a class alone and a payee.
    const std::int32_t market = Write(bank, {2025, 1, 4, -5000, "Market", 0, 0, "", 0, 0, 0, 0, 0, 1});
    const std::int32_t line = Write(bank, {2025, 1, 4, -1500, "", 0, 0, "Euros", 0, 0, 0, 0, market});
    Write(bank, {2025, 1, 4, -2500, "Baker", food, 0, "Bread", 0, 1, 0, 0, market});
    Write(bank, {2025, 1, 4, -1000, "Tip", 0, biz, "", 0, 0, 0, 0, market});
    const std::int32_t lineIn = Write(euro, {2025, 1, 4, 1000, "Market", 0, 0, "Euros"});
    Pair(bank, line, euro, lineIn);
    // Each way round, where the rounding of 6.67 euros and 10.00 agrees in one direction only.
    const std::int32_t back = Write(euro, {2025, 1, 5, -667, "To Bank"});
    const std::int32_t backIn = Write(bank, {2025, 1, 5, 1000, "To Bank"});
    Pair(euro, back, bank, backIn);
    const std::int32_t again = Write(bank, {2025, 1, 6, -1000, "Again"});
    const std::int32_t againIn = Write(euro, {2025, 1, 6, 667, "Again"});
    Pair(bank, again, euro, againIn);
    Write(bank, {2025, 1, 7, -1000, "Shop", 0, home, ""});
    // One day, written out of the order the day shows them in.
    Write(bank, {2025, 1, 10, -500, "Fee"});
    Write(bank, {2025, 1, 10, -3000, "Gas", fuel, 0, "", 0, 0, 1001, 0, 0, 0, 0, 0, 0, atm});
    Write(bank, {2025, 1, 10, 4000, "Refund", food});
    Write(bank, {2025, 1, 10, -2000, "Rent", food, 0, "", 1, 0, 999});
    Write(visa, {2025, 1, 10, -2500, "Shell", fuel, biz});
    const std::int32_t pay = Write(bank, {2025, 1, 11, -2500, "Pay Visa"});
    const std::int32_t payIn = Write(visa, {2025, 1, 11, -2500, "Pay Visa"});
    Pair(bank, pay, visa, payIn);
    for (const short account : {bank, euro, visa}) {
      AccountSet set(card.cache(), kCard, account);
      ASSERT_EQ(RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, account), 0);
    }
    card.Close();
  }

  // The card's three accounts exported into one file under the national settings given.
  std::string ExportWhole(const char* thousands, const char* decimal, const std::string& file) {
    common_test::SetNationalAll(thousands, decimal, 2);
    const std::string path = home.file(file).string();
    Run({"1", "2", std::to_string(bank) + "," + std::to_string(euro) + "," + std::to_string(visa)}, [&](HWND w) {
      for (USHORT id : {kOptAccounts, kOptRegular, kOptDeleted, kOptClasses, kOptCategories}) WinCheckButton(w, id, 1);
      SetFile(w, path);
      Press(w, kExport);
      WaitIdle();
    });
    return path;
  }

  // Every account with its currency, and its records in the order of the date index (the
  // order within a day), each with its sort key and running balance as stored.
  static std::vector<std::string> InDateOrder(Card& c) {
    std::vector<std::string> out;
    for (const _ACCOUNT& acc : SortedAccounts(c)) {
      out.push_back("account '" + GuiStrTrim(acc.szAccount).str() + "' currency " + std::to_string(acc.sCurrency) +
                    " end " + acc.iEnd.Text().str());
      AccountSet set(c.cache.cache(), c.folder, acc.hAccount);
      _REC r;
      short walk = 0;
      std::vector<_REC> all;
      while (RecordsListFwd(set.file(), set.info(), c.folder, &r, &walk) == 0) all.push_back(r);
      for (const _REC& rec : all) {
        recio::Buffer image = recio::WithHandle(rec.lhRec);
        EXPECT_EQ(recio::Get(set.file(), image, kTransKeyLength), 0);
        // The category as stored: a transfer's is its other account's, as the store writes it.
        const std::int32_t stored = static_cast<std::int32_t>(GuiVal(String(std::string(image.data() + 119, 11))).ToInt64());
        const std::string category = stored >= kTransferCategoryBase
                                         ? "[" + AccountName(c, static_cast<short>(stored - kTransferCategoryBase)).str() + "]"
                                         : CategoryName(c, stored).str();
        std::string line = (rec.lhParent != 0 ? "  line " : "") + Describe(c, acc.hAccount, rec) + " payee '" +
                           std::string(RecTrimmed(rec.szPayee)) + "' key '" + std::string(image.data() + 22, 11) +
                           "' stored category '" + category + "' balance " + std::string(RecTrimmed(rec.szBalance));
        out.push_back(line);
      }
    }
    return out;
  }

  // Every budget year of every category: its amounts, frequency and weekday.
  static std::vector<std::string> AllBudgets(Card& c) {
    std::vector<std::string> out;
    for (short type : {kCategoryIncome, kCategoryExpense}) {
      _CATEGORY cat;
      cat.sCatType = type;
      short deleted = 0, started = 0;
      String keys;
      while (CategoriesListByType(c.cache.cache(), c.folder, &cat, 1, &deleted, &started, &keys) == 0) {
        _BUDGET b;
        short year = 0;
        String years;
        while (BudgetsList(c.cache.cache(), c.folder, cat.hCat, &b, &year, &years) == 0) {
          std::ostringstream line;
          line << "'" << GuiStrTrim(cat.szCat).str() << "' " << type << " year " << BudgetYearKey(b.sYear)
               << " frequency " << b.sFrequency << " weekday " << b.sDayOfWeek;
          for (const Scaled& amount : b.iBudget) line << " " << amount.Text().str();
          out.push_back(line.str());
        }
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Each account's running balances as the sums of its counted amounts in date order.
  static void BalancesRunInDateOrder(Card& c) {
    _ACCOUNT a;
    short started = 0;
    String keys;
    while (AccountsList(c.cache.cache(), c.folder, &a, &started, &keys, 1) == 0) {
      const _ACCOUNT acc = a;
      AccountSet set(c.cache.cache(), c.folder, acc.hAccount);
      _REC r;
      short walk = 0;
      Scaled sum;
      while (RecordsListFwd(set.file(), set.info(), c.folder, &r, &walk) == 0) {
        if (r.lhParent != 0) continue;
        if (r.bVoid == 0 && r.bDeleted == 0 && r.hPost == 0) sum += RecAmount(r);
        EXPECT_EQ(GuiVal(String(RecTrimmed(r.szBalance))).ToString(), sum.ToString())
            << GuiStrTrim(acc.szAccount).str() << " " << r.sMonth << "/" << r.sDay << " " << RecTrimmed(r.szPayee);
      }
      EXPECT_EQ(acc.iEnd.ToString(), sum.ToString()) << GuiStrTrim(acc.szAccount).str();
    }
  }

  short checking = 0, savings = 0, visa = 0;
  short bank = 0, euro = 0;
};

TEST_F(ConvertRoundTrip, ACardExportedAccountByAccountComesBackWhole) {
  FillCard();
  // The lists go with the first file, the memorized items with the last, when every
  // account they transfer to is there.
  const std::string first = ExportOne(checking, "checking.qif", true, false);
  const std::string second = ExportOne(savings, "savings.qif", false, false);
  const std::string third = ExportOne(visa, "visa.qif", false, true);
  // The first file names two accounts the new card does not have yet: their transfers wait
  // as link errors until the later files pair them.
  ImportInto(first, true, false, true);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), StrFromTable(763).str()) << ::testing::PrintToString(lines);
  ImportInto(second, false, false, false);
  EXPECT_EQ(lines.back(), StrFromTable(763).str()) << ::testing::PrintToString(lines);
  ImportInto(third, false, true, false);
  EXPECT_EQ(lines.back(), StrFromTable(763).str()) << ::testing::PrintToString(lines);

  Card was{kCard, {}}, now{kNewCard, {}};
  const auto wasAccounts = Accounts(was), nowAccounts = Accounts(now);
  ASSERT_EQ(wasAccounts.size(), 3u + 14u) << "three accounts and fourteen top records";
  EXPECT_EQ(nowAccounts, wasAccounts);
  // Each record found in its account, side by side, so a difference shows where it lies.
  for (std::size_t i = 0; i < std::min(wasAccounts.size(), nowAccounts.size()); ++i)
    EXPECT_EQ(nowAccounts[i], wasAccounts[i]) << "line " << i;
  for (const std::string& line : wasAccounts)
    EXPECT_EQ(line.find("NOT pointing back"), std::string::npos) << "the fixture's own links: " << line;
  EXPECT_EQ(Memorized(now), Memorized(was));
  EXPECT_EQ(Memorized(was).size(), 5u);
  EXPECT_EQ(Categories(now), Categories(was));
  EXPECT_EQ(ClassesAndCodes(now), ClassesAndCodes(was));
}

// A card exported whole in one step (the desk passes every marked account) and imported in
// one step with Accounts ticked comes back whole: the same accounts, counts, balances and net
// worth, every record field by field; the export's list names each account it wrote.
TEST_F(ConvertRoundTrip, ACardExportedWholeInOneFileComesBackWholeInOneImport) {
  FillCard();
  const std::string path = home.file("card.qif").string();
  Run({"1", "2", std::to_string(checking) + "," + std::to_string(savings) + "," + std::to_string(visa)}, [&](HWND w) {
    for (USHORT id : {kOptAccounts, kOptRegular, kOptDeleted, kOptClasses, kOptCategories, kOptMemorized})
      WinCheckButton(w, id, 1);
    SetFile(w, path);
    Press(w, kExport);
    WaitIdle();
    lines = ListLines(w);
    testing_support::SavePicture(w, "convert-export-card-en");
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), StrFromTable(kTextExportDone).str());
  const std::string written = StrFromTable(kTextAccountsWritten).str() + ": Checking, Savings, Visa";
  EXPECT_NE(std::find(lines.begin(), lines.end(), written), lines.end()) << ::testing::PrintToString(lines);
  for (const char* name : {"Checking", "Savings", "Visa"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("  ") + name), 2) << name << ": in the list and its register";

  // Every transfer of the file finds its other side in a later register of the same file:
  // no Link Errors window.
  ImportInto(path, true, true, false, true);
  EXPECT_EQ(lines.back(), StrFromTable(763).str()) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Convert().LinkErrorList.empty()) << ::testing::PrintToString(Convert().LinkErrorList);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(StrFromTable(9306).str(), 0) == 0; }), 0)
      << "no register left out";

  // The fixture writes records as the book does; its balances are made as the desk's
  // recalculation makes them, for the net worth to compare.
  for (const short account : {checking, savings, visa}) {
    AccountSet set(card.cache(), kCard, account);
    ASSERT_EQ(RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, account), 0);
  }
  card.Close();
  Card was{kCard, {}}, now{kNewCard, {}};
  const auto balances = Balances(was);
  ASSERT_EQ(balances.size(), 4u);
  EXPECT_EQ(Balances(now), balances);
  // Checking without the void Cafe, Savings, Visa's charge less its payment.
  const long long worth = (100000 - 4567 - 30000 - 10000 - 8000 - 2000 + 150000) + (50000 + 30000 + 100 - 200) + (2500 - 5000);
  EXPECT_EQ(balances.back(), "net worth " + std::to_string(worth));
  EXPECT_EQ(Accounts(now), Accounts(was));
  EXPECT_EQ(Memorized(now), Memorized(was));
  EXPECT_EQ(Categories(now), Categories(was));
  EXPECT_EQ(ClassesAndCodes(now), ClassesAndCodes(was));
}

}  // namespace

namespace {

// A card with a foreign-currency account, classes without categories, budgets of no year and
// of years, cheques and their day's order, split lines with payees and tax marks, exported
// whole into one file and imported whole: every record field by field in the order of its
// day, with its sort key and running balance; every budget year; the currencies; no link
// error. The same file written under German settings reads back under American ones, and
// the other way round.
TEST_F(ConvertRoundTrip, ACardWithAForeignAccountComesBackWholeUnderAnySettings) {
  FillForeignCard();
  const struct {
    const char *exportThousands, *exportDecimal, *importThousands, *importDecimal;
    short into;
  } cases[] = {{",", ".", ",", ".", 2}, {".", ",", ",", ".", 3}, {",", ".", ".", ",", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("written with '") + c.exportDecimal + "', read with '" + c.importDecimal + "'");
    if (c.into != kNewCard) {
      _FOLDER f;
      f.hFolder = c.into;
      f.szFolder = String("Card ") + GuiStr(c.into);
      ProfileCache h = 0;
      ASSERT_EQ(FolderWrite(&h, &f), kStoreOk);
      if (h) PrfClose(static_cast<HINI>(h));
    }
    const std::string path = ExportWhole(c.exportThousands, c.exportDecimal, "whole-" + std::to_string(c.into) + ".qif");
    const auto file = Split(testing_support::ReadFileBytes(path));
    // One form whatever the settings: "." and no groups, American dates.
    EXPECT_NE(std::find(file.begin(), file.end(), "T-30.00"), file.end());
    EXPECT_NE(std::find(file.begin(), file.end(), "T1000.00"), file.end()) << "no groups";
    EXPECT_NE(std::find(file.begin(), file.end(), "D1/ 3/25"), file.end());
    EXPECT_EQ(std::find(file.begin(), file.end(), "T-30,00"), file.end());
    EXPECT_NE(std::find(file.begin(), file.end(), "L/Home"), file.end()) << "a class alone";
    EXPECT_NE(std::find(file.begin(), file.end(), "S/Biz"), file.end()) << "a split line's class alone";

    common_test::SetNationalAll(c.importThousands, c.importDecimal, 2);
    card.Close();
    std::vector<std::string> linkErrors;
    Run({std::to_string(c.into), "1", "0"}, [&](HWND w) {
      for (USHORT id : {kOptRegular, kOptDeleted, kOptClasses, kOptCategories}) WinCheckButton(w, id, 1);
      Press(w, kOptAccounts);
      // A Link Errors window, should one open, is read and closed: the test fails, never waits.
      pmtest::QueueDialogAction([&](HWND window) {
        linkErrors = ItemTexts(window, 3023);
        WinSendMsg(window, WM_COMMAND, 2004, MPFROM2SHORT(CMDSRC_MENU, FALSE));
      });
      SetFile(w, path);
      Press(w, kImport);
      WaitIdle();
      lines = ListLines(w);
    });
    pmtest::DropQueuedAnswers();
    EXPECT_TRUE(linkErrors.empty()) << ::testing::PrintToString(linkErrors);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), StrFromTable(763).str()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Convert().LinkErrorList.empty()) << ::testing::PrintToString(Convert().LinkErrorList);

    Card was{kCard, {}}, now{c.into, {}};
    const auto wasRecords = InDateOrder(was), nowRecords = InDateOrder(now);
    ASSERT_EQ(wasRecords.size(), 3u + 22u) << "three accounts, nineteen top records and three split lines";
    for (std::size_t i = 0; i < std::min(wasRecords.size(), nowRecords.size()); ++i)
      EXPECT_EQ(nowRecords[i], wasRecords[i]) << "line " << i;
    EXPECT_EQ(nowRecords.size(), wasRecords.size());
    for (const std::string& line : nowRecords) {
      EXPECT_EQ(line.find("NOT pointing back"), std::string::npos) << line;
      EXPECT_EQ(line.find("to nothing"), std::string::npos) << line;
    }
    EXPECT_EQ(AllBudgets(now), AllBudgets(was));
    EXPECT_EQ(AllBudgets(was).size(), 4u);
    EXPECT_EQ(Categories(now), Categories(was)) << "no category made up";
    EXPECT_EQ(ClassesAndCodes(now), ClassesAndCodes(was));
    BalancesRunInDateOrder(now);
  }
}

}  // namespace
