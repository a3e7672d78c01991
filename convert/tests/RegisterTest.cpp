// The register import: transactions and split lines written by the importer's own writer,
// the Import into Account dialog, transfers paired with their counterparts or listed as
// link errors.
#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "common/AccountIcons.h"
#include "convert/Import.h"
#include "convert/RecordWriting.h"
#include "convert/tests/Fixture.h"
#include "isam/high/isamhigh.h"
#include "platform/testing/TemplateFit.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Handles.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"

using namespace convert_test;

namespace {

class ConvertRegister : public ConvertFixture {
 protected:
  // Imports the register lines into account (0: the file names none) inside the window in
  // import mode; the result of the reader.
  short Import(const std::vector<std::string>& lines, short account, const std::vector<std::pair<USHORT, SHORT>>& options = {},
               const std::function<void()>& after = {}, std::function<void(HWND)> dialog = {}) {
    short result = 99;
    Run({"1", "1", "0"}, [&](HWND w) {
      for (const auto& [id, state] : options) WinCheckButton(w, id, state);
      if (dialog) pmtest::QueueDialogAction(dialog);
      result = RegisterRead(lines, account);
      if (after) after();
      progress = ListLines(w);
    });
    return result;
  }
  // The register lines read into account (0: the file names none) in the running window.
  short RegisterRead(const std::vector<std::string>& lines, short account) {
    QifFile f;
    f.lines = lines;
    _ACCOUNT a;
    a.hAccount = account;
    short file = 0, run = account;
    ProfileHandle cache;
    if (account > 0) {
      EXPECT_EQ(QIFRecordOpenFile(&file, cache.cache(), kCard, account), 0);
    }
    const short result = _QIFImportRegister(f, &a, 0, &file, cache.cache(), &run);
    QIFRecordCloseFile(&file);
    cache.Close();
    return result;
  }
  // The account's records in date order, as the store's batch indexed them.
  std::vector<_REC> Records(short account) {
    AccountSet set(card.cache(), kCard, account);
    EXPECT_TRUE(set.IsOpen());
    std::vector<_REC> out;
    _REC r;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0) out.push_back(r);
    return out;
  }
  // The stored 213 bytes of a record.
  std::string Image(short account, std::int32_t handle) {
    AccountSet set(kCard, account);
    EXPECT_TRUE(set.IsOpen());
    recio::Buffer image = recio::WithHandle(handle);
    EXPECT_EQ(recio::Get(set.file(), image, kTransKeyLength), 0);
    return std::string(image.data(), image.size());
  }
  std::vector<std::string> progress;
};

// Every imported record is stored as the store stores it: the sort key of the date index
// (the cheque number in ten digits, or the deposit-before-payment key by the stored amount's
// sign and the account's kind) is the one the store's own write gives the same record, the
// flag digits likewise; handles never repeat, also in a second import of the day.
TEST_F(ConvertRegister, ImportedRecordsCarryTheStoresKeysAndHandles) {
  const struct {
    short type;
    const char* number;  // the "N" line's value; "" none
    const char* amount;  // as the file gives it
    const char* key;     // the 11 bytes at offset 22
  } cases[] = {
      {kAccountBank, "999", "-10.00", "0000000999 "},     {kAccountBank, "1001", "-10.00", "0000001001 "},
      {kAccountBank, "1", "-10.00", "0000000001 "},       {kAccountBank, "2147483647", "-1.00", "2147483647 "},
      {kAccountBank, "", "5.00", "000000000a "},          {kAccountBank, "", "-5.00", "000000000b "},
      {kAccountBank, "", "0.00", "000000000b "},          {kAccountBank, "ATM", "5.00", "000000000a "},
      {kAccountCash, "", "0.01", "000000000a "},          {kAccountAsset, "", "-0.01", "000000000b "},
      // Read without its header the register keeps the file's signs: a liability-kind account's
      // negative amount (a charge) comes first in its day.
      {kAccountCreditCard, "", "-5.00", "000000000a "},   {kAccountCreditCard, "", "5.00", "000000000b "},
      {kAccountLiability, "", "-5.00", "000000000a "},    {kAccountLiability, "", "5.00", "000000000b "},
      {kAccountInvestment, "", "5.00", "000000000b "},    {kAccountCreditCard, "42", "5.00", "0000000042 "},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " number '" + c.number + "' amount " + c.amount);
    const std::string name = "Account " + std::to_string(++n);
    _ACCOUNT a;
    a.szAccount = String(name);
    a.sType = c.type;
    ASSERT_EQ(AccountWrite(card.cache(), kCard, &a), 0);
    card.Close();
    std::vector<std::string> lines = {"D1/2/05", std::string("T") + c.amount, "CXT", "PVOID:Shop"};
    if (*c.number) lines.push_back(std::string("N") + c.number);
    lines.push_back("^");
    ASSERT_EQ(Import(lines, a.hAccount), 0);
    const auto records = Records(a.hAccount);
    ASSERT_EQ(records.size(), 1u);
    const std::string image = Image(a.hAccount, records[0].lhRec);
    EXPECT_EQ(image.substr(22, 11), c.key);
    // The store's own key, and its own write of the same record.
    const std::array<char, 11> own = TransRecord::SortKey(records[0].lCheq, RecText(records[0].szAmount), c.type);
    EXPECT_EQ(image.substr(22, 11), std::string(own.data(), own.size()));
    _REC same = records[0];
    same.lhRec = 0;
    same.hAccount = a.hAccount;
    {
      AccountSet set(card.cache(), kCard, a.hAccount);
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &same, 0), 0);
    }
    card.Close();
    const std::string stored = Image(a.hAccount, same.lhRec);
    EXPECT_EQ(image.substr(11, 22), stored.substr(11, 22)) << "the date index's key";
    EXPECT_EQ(image[183], '3');
    EXPECT_EQ(image[185], '2');
    EXPECT_EQ(image.substr(183, 4), stored.substr(183, 4));
  }
  const short checking = Account("Checking");
  ASSERT_EQ(Import({"D1/2/05", "T-1.00", "^", "D1/3/05", "T2.00", "^", "D1/4/05", "T3.00", "^"}, checking), 0);
  ASSERT_EQ(Import({"D1/5/05", "T4.00", "^", "D1/6/05", "T5.00", "^"}, checking), 0);
  std::set<std::int32_t> handles;
  for (const _REC& r : Records(checking)) {
    EXPECT_GE(r.lhRec, 1);
    handles.insert(r.lhRec);
  }
  EXPECT_EQ(handles.size(), 5u) << "a second import of the day passes over the handles stored";
}

TEST_F(ConvertRegister, SplitLinesBecomeRecordsUnderTheirParent) {
  const short checking = Account("Checking");
  ASSERT_EQ(Import({"D12/27/05", "T-30.00", "PMarket", "SFood", "$-10.00", "EApples", "SHouse", "$-20.00", "^", "D12/28/05",
                    "T1.00", "^"},
                   checking),
            0);
  const auto records = Records(checking);
  ASSERT_EQ(records.size(), 4u);
  const _REC& parent = records[0];
  EXPECT_EQ(parent.bSplit, 1);
  EXPECT_EQ(RecTrimmed(parent.szAmount), "-3000");
  std::vector<_REC> splits;
  std::copy_if(records.begin(), records.end(), std::back_inserter(splits), [&](const _REC& r) { return r.lhParent == parent.lhRec; });
  ASSERT_EQ(splits.size(), 2u);
  for (const _REC& s : splits) EXPECT_EQ(s.sYear * 10000 + s.sMonth * 100 + s.sDay, 20051227);
  _CATEGORY food;
  food.szCat = "Food";
  food.sCatType = kCategoryExpense;
  ASSERT_EQ(CategoryGetFromName(card.cache(), kCard, &food), 0);
  const auto apples = std::find_if(splits.begin(), splits.end(), [](const _REC& s) { return RecTrimmed(s.szMemo) == "Apples"; });
  ASSERT_NE(apples, splits.end());
  EXPECT_EQ(apples->hCat, food.hCat);
  EXPECT_EQ(RecTrimmed(apples->szAmount), "-1000");
  EXPECT_EQ(RecTrimmed(records[3].szMemo), "") << "the next transaction starts cleared";
}

// Each record the register writes carries the running balance that the account's walk in
// date order gives it, so that the balance pass after the register rewrites none: days out
// of order, a day's cheque numbers in their stored text's order, split lines, a void and a
// postdated record that count nothing, a day of more records than one byte numbers (the
// date index orders a day's records by their slot's bytes), and an account whose records
// all come before the register's.
// After the register and the import's balance pass each record carries its running balance
// in the date index's order (cheques of one day by their numbers, deposits before payments).
TEST_F(ConvertRegister, EachRecordHasItsRunningBalanceAfterTheImport) {
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i)
    for (const std::string& l : {std::string("D3/4/05"), "T-" + std::to_string(1 + i) + ".00", std::string("^")})
      many.push_back(l);
  const struct {
    const char* name;
    std::vector<std::string> lines;
    long long opening;
  } cases[] = {
      {"Mixed",
       {"D2/9/05", "T-7.00", "^", "D1/2/05", "N10", "T-1.00", "^", "D1/2/05", "N9", "T-2.00", "^", "D1/2/05", "T-4.00",
        "^", "D1/3/05", "T-30.00", "S", "$-10.00", "S", "$-20.00", "^", "D1/1/05", "T5.00", "PVOID:Gone", "^", "D1/1/05",
        "T8.00", "O1", "^", "D1/5/05", "T100.00", "^"},
       0},
      {"Many", many, 0},
      {"Following", {"D1/2/05", "T-1.00", "^", "D1/1/05", "T3.00", "^"}, 100000},
  };
  for (const auto& c : cases) {
    const short account = Account(c.name);
    if (c.opening != 0) {
      Write(account, {2004, 12, 1, c.opening, "Opening"});
      AccountSet set(card.cache(), kCard, account);
      ASSERT_EQ(RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, account), 0);
    }
    ASSERT_EQ(Import(c.lines, account, {{kOptPostdated, 1}}), 0) << c.name;
    {
      AccountSet set(card.cache(), kCard, account);
      ASSERT_EQ(RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, account), 0);
    }
    Scaled running;
    int counted = 0;
    for (const _REC& r : Records(account)) {
      if (r.bVoid == 0 && r.bDeleted == 0 && r.hPost == 0 && r.lhParent == 0) running += RecAmount(r), ++counted;
      EXPECT_EQ(GuiVal(String(RecTrimmed(r.szBalance))).ToString(), running.ToString())
          << c.name << ": " << r.sMonth << "/" << r.sDay << " " << RecTrimmed(r.szAmount) << " cheque " << r.lCheq;
    }
    EXPECT_GT(counted, 1) << c.name;
  }
}

// The counter counts a transaction with split lines once; a split line that cannot be
// written (here its amount cannot be read) takes back its transaction: no parent is left
// whose split mark promises lines it lacks.
TEST_F(ConvertRegister, ASplitLineThatFailsTakesItsTransactionBack) {
  const short checking = Account("Checking");
  LONG counter = -1;
  ASSERT_EQ(Import({"D12/27/05", "T-30.00", "SFood", "$-10.00", "SHouse", "$-20.00", "^", "D12/28/05", "T1.00", "^"}, checking,
                   {}, [&] { counter = GuiSpinValue(&Frame()[kCounter]); }),
            0);
  EXPECT_EQ(counter, 2);
  const short other = Account("Other");
  EXPECT_NE(Import({"D12/27/05", "T-30.00", "SFood", "$-10.00", "SHouse", "$12abc", "^"}, other), 0);
  for (const _REC& r : Records(other)) EXPECT_EQ(r.bSplit, 0) << r.lhRec;
  EXPECT_TRUE(Records(other).empty());
}

// The counter of a long register ends at the number of transactions written (a split one
// counted once) when the register ends, but the window is given the count a few dozen times a
// second at most, never once a transaction: through the run's one progress mechanism.

TEST_F(ConvertRegister, TheCounterEndsAtTheLastTransactionAndIsNotShownForEach) {
  const short checking = Account("Checking");
  constexpr int kCount = 1500;
  std::vector<std::string> lines;
  for (int i = 0; i < kCount; ++i) {
    lines.push_back("D" + std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/05");
    lines.push_back("T-" + std::to_string(10 + i % 90) + ".00");
    lines.push_back("PPayee " + std::to_string(i % 9));
    if (i % 10 == 3) {
      // Every tenth split in two.
      for (const char* line : {"SFood", "$-4.00", "SHouse"}) lines.emplace_back(line);
      lines.push_back("$-" + std::to_string(6 + i % 90) + ".00");
    }
    lines.emplace_back("^");
  }
  LONG counter = -1;
  double ms = 0;
  short result = 99;
  Run({"1", "1", "0"}, [&](HWND w) {
    g_counterSets = 0;
    g_counterProc = WinSubclassWindow(WinWindowFromID(w, kCounter), CounterWatch);
    const auto start = std::chrono::steady_clock::now();
    result = RegisterRead(lines, checking);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    counter = GuiSpinValue(&Frame()[kCounter]);
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(counter, kCount) << "shown when the register ends";
  EXPECT_EQ(Records(checking).size(), static_cast<std::size_t>(kCount + kCount / 10 * 2));
  // One a period of the run, the last at its end.
  EXPECT_LE(g_counterSets, 2 + static_cast<int>(ms / 40)) << ms << " ms";
}

// The Reverse amounts box is read once a register: ticked in the middle of one (here once its
// first transaction is written), it turns none of that register's amounts, split lines among
// them, so that no register is read half one way and half the other; the next register reads
// the box as it then stands.
TEST_F(ConvertRegister, TheReverseBoxIsReadOnceARegister) {
  const short visa = Account("Visa", kAccountCreditCard), amex = Account("Amex", kAccountCreditCard);
  const std::vector<std::string> lines = {"D1/2/05", "T-10.00", "^",       "D1/3/05", "T-20.00", "SFood",
                                          "$-20.00", "^",       "D1/4/05", "T-30.00", "^"};
  short first = 99, second = 99;
  Run({"1", "1", "0"}, [&](HWND w) {
    WinCheckButton(w, kOptReverse, 0);
    Convert().QIFAccountType = kAccountCreditCard;
    RegisterCountSeen() = [w](std::int32_t written) {
      if (written == 1) WinCheckButton(w, kOptReverse, 1);
    };
    first = RegisterRead(lines, visa);
    RegisterCountSeen() = nullptr;
    second = RegisterRead(lines, amex);
    WinCheckButton(w, kOptReverse, 0);
  });
  ASSERT_EQ(first, 0);
  ASSERT_EQ(second, 0);
  const auto amounts = [&](short account) {
    std::vector<std::string> out;
    for (const _REC& r : Records(account)) out.emplace_back(RecTrimmed(r.szAmount));
    return out;
  };
  // A card's charges stand positive unless the file's signs are kept.
  EXPECT_EQ(amounts(visa), (std::vector<std::string>{"1000", "2000", "2000", "3000"}));
  EXPECT_EQ(amounts(amex), (std::vector<std::string>{"-1000", "-2000", "-2000", "-3000"}));
}

TEST_F(ConvertRegister, ClearedMarksAndPayeePrefixes) {
  const short checking = Account("Checking");
  const struct {
    const char *c, *p;
    SHORT deleted;
    short cleared, tax, voided, del;
    const char* payee;
  } cases[] = {{"X", "PA", 0, 1, 0, 0, 0, "A"},        {"XT", "PA", 0, 1, 1, 0, 0, "A"},
               {"T", "PA", 0, 0, 1, 0, 0, "A"},        {"tx", "PA", 0, 1, 0, 0, 0, "A"},
               {"X", "PVOIDDELETED:B", 0, 1, 0, 0, 0, "B"}, {"X", "PVOIDDELETED:B", 1, 1, 0, 1, 1, "B"},
               {"X", "PDELETED:C", 0, 1, 0, 0, 0, "C"}, {"X", "PVOID:D", 0, 1, 0, 1, 0, "D"}};
  for (const auto& c : cases) {
    const short account = Account((std::string("A") + c.c + c.p + std::to_string(c.deleted)).c_str());
    ASSERT_EQ(Import({"D1/2/05", "T1.00", std::string("C") + c.c, c.p, "^"}, account, {{kOptDeleted, c.deleted}}), 0);
    const auto r = Records(account);
    ASSERT_EQ(r.size(), 1u) << c.c << " " << c.p;
    EXPECT_EQ(r[0].bCleared, c.cleared) << c.c;
    EXPECT_EQ(r[0].bTax, c.tax) << c.c;
    EXPECT_EQ(r[0].bVoid, c.voided) << c.p << " " << c.deleted;
    EXPECT_EQ(r[0].bDeleted, c.del) << c.p << " " << c.deleted;
    EXPECT_EQ(RecTrimmed(r[0].szPayee), c.payee);
  }
  (void)checking;
}

// The last "^" without a line end imports its transaction; an "!Account" line ends the
// register; a date unreadable in the chosen order refuses the register before anything is
// written.
TEST_F(ConvertRegister, TheRegistersEndsAndItsDates) {
  const short checking = Account("Checking");
  testing_support::WriteFileBytes(home.file("in.qif"), "D1/2/05\r\nT1.00\r\n^\r\nD1/3/05\r\nT2.00\r\n^");
  QifFile f;
  ASSERT_TRUE(QifFileRead(String(home.file("in.qif").string()), &f));
  ASSERT_EQ(Import(f.lines, checking), 0);
  EXPECT_EQ(Records(checking).size(), 2u);
  const short other = Account("Other");
  ASSERT_EQ(Import({"D1/2/05", "T1.00", "^", "!account", "NSavings", "TBank", "^"}, other), 0);
  EXPECT_EQ(Records(other).size(), 1u) << "the next account's block is no transaction";
  const short dayFirst = Account("Day first");
  EXPECT_EQ(Import({"D12/01/05", "T1.00", "^", "D25/01/05", "T2.00", "^"}, dayFirst), -1);
  EXPECT_TRUE(Records(dayFirst).empty()) << "nothing of a register with an impossible date";
}

TEST_F(ConvertRegister, ARegisterWithoutAnAccountAsksForOne) {
  const short checking = Account("Checking");
  Account("Old", kAccountBank, "", true);
  std::vector<std::string> listed;
  bool okAtStart = true;
  // Cancel: nothing written.
  const auto cancel = [&](HWND d) {
    okAtStart = WinIsWindowEnabled(WinWindowFromID(d, DID_OK)) != 0;
    listed = ItemTexts(d, 3036);
    const auto misfits = testing_support::WhatDoesNotFit(d, "into-account");
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(d, "convert-into-account-en");
    testing_support::PauseForALook();
    pmtest::Click(d, DID_CANCEL);
  };
  EXPECT_EQ(Import({"D1/2/05", "T1.00", "PA", "^"}, 0, {}, {}, cancel), -1);
  EXPECT_FALSE(okAtStart);
  EXPECT_EQ(listed, (std::vector<std::string>{"Checking"})) << "closed accounts are left out";
  EXPECT_TRUE(Records(checking).empty());
  // OK on the account: the register goes there.
  const auto choose = [&](HWND d) {
    pmtest::ClickItem(d, 3036, 0);
    pmtest::ProcessEvents(20);
    pmtest::Click(d, DID_OK);
  };
  EXPECT_EQ(Import({"D1/2/05", "T1.00", "PA", "^", "D1/3/05", "T2.00", "^"}, 0, {}, {}, choose), 0);
  EXPECT_EQ(Records(checking).size(), 2u);
  // An account the account editor saves for this card while the dialog is open is selected.
  short made = 0;
  bool okAfter = false;
  const auto saved = [&](HWND d) {
    _ACCOUNT a;
    a.szAccount = "Brand new";
    ProfileHandle h;
    ASSERT_EQ(AccountWrite(h.cache(), kCard, &a), 0);
    made = a.hAccount;
    WinSendMsg(Frame().Handle(), UM_ACCOUNT_SAVED, MPFROM2SHORT(2, made), 0);
    WinSendMsg(Frame().Handle(), UM_ACCOUNT_SAVED, MPFROM2SHORT(kCard, made), 0);
    pmtest::ProcessEvents(20);
    okAfter = WinIsWindowEnabled(WinWindowFromID(d, DID_OK)) != 0;
    pmtest::Click(d, DID_OK);
  };
  EXPECT_EQ(Import({"D1/4/05", "T3.00", "PA", "^"}, 0, {}, {}, saved), 0);
  EXPECT_TRUE(okAfter);
  ASSERT_GT(made, 0);
  EXPECT_EQ(Records(made).size(), 1u);
}

// A same-day counterpart with the same payee and the opposite amount is taken, and after the
// link pass the pair points at each other; an unmatched transfer is a link error.
TEST_F(ConvertRegister, TransfersPairOrBecomeLinkErrors) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const std::int32_t mirror = Write(savings, {2005, 1, 2, 5000, "Move"});
  std::vector<String> errors;
  bool queued = false;
  ASSERT_EQ(Import({"D1/1/05", "T0.00", "POpening", "L[Checking]", "^", "D1/2/05", "T-50.00", "PMove", "L[Savings]", "^", "D2/9/05", "T-7.00", "PLost", "L[Savings]", "MNote", "^",
                    "D2/9/05", "T-8.00", "PNowhere", "L[Atlantis]", "^"},
                   checking, {}, [&] {
                     queued = !PrfKeyNames(Convert().hIniConvert.get(), String("doLink.") + GuiStr(savings)).empty();
                     _QIFDoLinks();
                     LinkErrorsSettle(0);
                     errors = Convert().LinkErrorList;
                   }),
            0);
  EXPECT_TRUE(queued);
  auto mine = Records(checking);
  ASSERT_EQ(mine.size(), 4u);
  mine.erase(mine.begin());  // the opening record
  EXPECT_EQ(mine[0].hLinkAcct, savings);
  EXPECT_EQ(mine[0].lhLink, mirror);
  _REC back;
  back.lhRec = mirror;
  {
    AccountSet set(card.cache(), kCard, savings);
    ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &back), 0);
  }
  EXPECT_EQ(back.hLinkAcct, checking);
  EXPECT_EQ(back.lhLink, mine[0].lhRec) << "the mirror points back";
  EXPECT_EQ(mine[1].hLinkAcct, 0);
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[0], StrFromTable(783) + String(":"));
  EXPECT_EQ(errors[1], String(" "));
  EXPECT_EQ(errors[2], StrFromTable(784) + String(":  Checking"));
  EXPECT_EQ(errors[3], StrFromTable(785) + String(":  Savings"));
  EXPECT_EQ(errors[4], StrFromTable(786) + String(":  2/9/2005"));
  const auto dash = std::find(errors.begin(), errors.end(), String(std::string(32, '-')));
  ASSERT_NE(dash, errors.end());
  EXPECT_NE(std::find(errors.begin(), dash, StrFromTable(293) + String(":  Note")), dash);
  EXPECT_NE(std::find(dash, errors.end(), StrFromTable(785) + String(":  Atlantis")), errors.end())
      << "a transfer to an account the card lacks names it";
}

// A counterpart paired before the import keeps its pair.
TEST_F(ConvertRegister, ACounterpartAlreadyPairedIsPassedOver) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const short cash = Account("Cash");
  const std::int32_t inCash = Write(cash, {2005, 1, 2, -5000, "Move", 0, 0, "", 0, 0, 0, savings});
  const std::int32_t paired = Write(savings, {2005, 1, 2, 5000, "Move", 0, 0, "", 0, 0, 0, cash});
  _REC before;
  before.lhRec = paired;
  {
    // Paired with a record of Cash before the import.
    AccountSet set(card.cache(), kCard, savings);
    ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &before), 0);
    before.hAccount = savings;
    before.lhLink = inCash;
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &before, 0), 0);
  }
  ASSERT_EQ(Import({"D1/1/05", "T0.00", "L[Checking]", "^", "D1/2/05", "T-50.00", "PMove", "L[Savings]", "^"}, checking, {},
                   [] { _QIFDoLinks(); }),
            0);
  _REC after;
  after.lhRec = paired;
  AccountSet set(card.cache(), kCard, savings);
  ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &after), 0);
  EXPECT_EQ(after.hLinkAcct, before.hLinkAcct);
  EXPECT_EQ(after.lhLink, before.lhLink);
}

// A record of the other account becomes a transfer's counterpart only when it is its other
// side: the same amount, and a transfer to this account not yet paired or a bare record.
// Anything else leaves the transfer a link error and the record as it was.
TEST_F(ConvertRegister, OnlyTheOtherSideBecomesACounterpart) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const short cash = Account("Cash");
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(cash, {2004, 1, 1, 100, "Opening"});
  struct Case {
    const char* what;
    Tx candidate;         // in Savings
    const char* date;     // of the transfer imported into Checking, -30.00 "Move"
    bool taken;
  };
  const Case cases[] = {
      {"same day, payee and amount", {2005, 1, 5, 3000, "Move"}, "1/5/05", true},
      {"same day, amount alone", {2005, 2, 5, 3000, "Other"}, "2/5/05", true},
      {"same day, amount differs by a cent", {2005, 3, 5, 3001, "Move"}, "3/5/05", false},
      {"same day, the amount with the same sign", {2005, 4, 5, -3000, "Move"}, "4/5/05", true},
      {"same month, two days later", {2005, 5, 7, 3000, "Move"}, "5/5/05", true},
      {"same month, earlier", {2005, 6, 1, 3000, "Move"}, "6/30/05", true},
      {"the first day of the next month", {2005, 8, 1, 3000, "Move"}, "7/31/05", false},
      {"an ordinary category", {2005, 9, 5, 3000, "Move", food}, "9/5/05", false},
      {"a transfer to another account", {2005, 10, 5, 3000, "Move", 0, 0, "", 0, 0, 0, cash}, "10/5/05", false},
      {"a transfer to this account", {2005, 11, 5, 3000, "Move", 0, 0, "", 0, 0, 0, checking}, "11/5/05", true},
      {"a parent of split lines", {2005, 12, 5, 3000, "Move", 0, 0, "", 0, 0, 0, 0, 0, 1}, "12/5/05", false},
  };
  std::vector<std::int32_t> handles;
  std::vector<std::string> lines = {"D1/1/05", "T0.00", "L[Checking]", "^"};
  for (const Case& c : cases) {
    handles.push_back(Write(savings, c.candidate));
    for (const std::string& l : {std::string("D") + c.date, std::string("T-30.00"), std::string("PMove"),
                                std::string("L[Savings]"), std::string("^")})
      lines.push_back(l);
  }
  ASSERT_EQ(Import(lines, checking, {}, [] { _QIFDoLinks(); }), 0);
  auto mine = Records(checking);
  ASSERT_EQ(mine.size(), std::size(cases) + 1);
  mine.erase(mine.begin());
  AccountSet set(card.cache(), kCard, savings);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    _REC back;
    back.lhRec = handles[i];
    ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &back), 0) << c.what;
    if (c.taken) {
      EXPECT_EQ(mine[i].hLinkAcct, savings) << c.what;
      EXPECT_EQ(mine[i].lhLink, handles[i]) << c.what;
      EXPECT_EQ(back.hLinkAcct, checking) << c.what;
      EXPECT_EQ(back.lhLink, mine[i].lhRec) << c.what;
    } else {
      EXPECT_EQ(mine[i].hLinkAcct, 0) << c.what;
      EXPECT_EQ(mine[i].lhLink, 0) << c.what;
      EXPECT_EQ(back.lhLink, 0) << c.what << ": the record stays as it was";
      EXPECT_EQ(back.hCat, c.candidate.link > 0 ? kTransferCategoryBase + c.candidate.link : c.candidate.category) << c.what;
    }
  }
}

// The case: a savings transfer never takes the only grocery record of the month.
TEST_F(ConvertRegister, AnUnrelatedRecordKeepsItsCategoryAndTheTransferIsListed) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t grocer = Write(checking, {2005, 1, 10, -4567, "Grocer", food});
  std::vector<String> errors;
  ASSERT_EQ(Import({"D1/1/05", "T0.00", "L[Savings]", "^", "D1/20/05", "T300.00", "PMove", "L[Checking]", "^"}, savings, {},
                   [&] {
                     _QIFDoLinks();
                     LinkErrorsSettle(0);
                     errors = Convert().LinkErrorList;
                   }),
            0);
  _REC kept;
  kept.lhRec = grocer;
  {
    AccountSet set(card.cache(), kCard, checking);
    ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &kept), 0);
  }
  EXPECT_EQ(kept.hCat, food);
  EXPECT_EQ(kept.hLinkAcct, 0);
  EXPECT_EQ(kept.lhLink, 0);
  const auto mine = Records(savings);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[1].hLinkAcct, 0);
  EXPECT_NE(std::find(errors.begin(), errors.end(), StrFromTable(785) + String(":  Checking")), errors.end());
}

// The names a register looked up are its own: a category and class removed from the card
// before the next register of the same run are made again there, never taken from the
// register before.
TEST_F(ConvertRegister, EachRegisterLooksTheCardsNamesUpAgain) {
  const short checking = Account("Checking");
  _CATEGORY made;
  made.szCat = String("Food");
  made.sCatType = kCategoryExpense;
  ASSERT_EQ(CategoryWrite(card.cache(), kCard, &made), 0);
  std::int32_t madeClass = 0;
  ASSERT_EQ(ClassWrite(card.cache(), kCard, &madeClass, String("Biz")), 0);
  card.Close();
  std::vector<_REC> mine;
  Run({"1", "1", "0"}, [&](HWND) {
    ASSERT_EQ(RegisterRead({"D1/4/05", "T-3.00", "PA", "LFood/Biz", "^"}, checking), 0);
    mine = Records(checking);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(mine[0].hCat, made.hCat) << "the card's own";
    ASSERT_EQ(mine[0].hClass, madeClass);
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, mine[0].hCat, 1), 0);
    ASSERT_EQ(ClassDelete(card.cache(), kCard, mine[0].hClass, 1), 0);
    card.Close();
    ASSERT_EQ(RegisterRead({"D1/5/05", "T-4.00", "PB", "LFood/Biz", "^"}, checking), 0);
  });
  mine = Records(checking);
  ASSERT_EQ(mine.size(), 2u);
  _CATEGORY food;
  food.szCat = String("Food");
  food.sCatType = kCategoryExpense;
  ASSERT_EQ(CategoryGetFromName(card.cache(), kCard, &food), 0) << "made again";
  EXPECT_EQ(mine[1].hCat, food.hCat);
  std::int32_t biz = 0;
  short deleted = 0;
  ASSERT_EQ(ClassGetFromName(card.cache(), kCard, &biz, "Biz", &deleted), 0) << "made again";
  EXPECT_EQ(mine[1].hClass, biz);
}

// Two imported transfers of one amount and one counterpart: the first takes it, the second
// is a link error, and the counterpart points back at the first.
TEST_F(ConvertRegister, ARecordIsClaimedOncePerImport) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const std::int32_t mirror = Write(checking, {2005, 3, 5, -10000, "Move"});
  std::vector<String> errors;
  ASSERT_EQ(Import({"D3/1/05", "T0.00", "L[Savings]", "^", "D3/5/05", "T100.00", "PMove", "L[Checking]", "^", "D3/5/05",
                    "T100.00", "PMove", "L[Checking]", "^"},
                   savings, {},
                   [&] {
                     _QIFDoLinks();
                     LinkErrorsSettle(0);
                     errors = Convert().LinkErrorList;
                   }),
            0);
  auto mine = Records(savings);
  ASSERT_EQ(mine.size(), 3u);
  const int linked = (mine[1].lhLink == mirror) + (mine[2].lhLink == mirror);
  EXPECT_EQ(linked, 1);
  const _REC& first = mine[1].lhLink == mirror ? mine[1] : mine[2];
  const _REC& second = mine[1].lhLink == mirror ? mine[2] : mine[1];
  EXPECT_EQ(second.hLinkAcct, 0);
  EXPECT_EQ(second.lhLink, 0);
  _REC back;
  back.lhRec = mirror;
  AccountSet set(card.cache(), kCard, checking);
  ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &back), 0);
  EXPECT_EQ(back.lhLink, first.lhRec);
  EXPECT_FALSE(errors.empty()) << "the second is listed";
}

// A register whose first transaction is a transfer: the transfer, not the section's own
// account; the opening balance naming the own account stays none.
TEST_F(ConvertRegister, AFirstTransactionThatTransfersIsATransfer) {
  const short checking = Account("Checking");
  const short savings = Account("Savings");
  const std::int32_t mirror = Write(savings, {2005, 1, 20, 30000, "Move"});
  ASSERT_EQ(Import({"D1/20/05", "T-300.00", "PMove", "L[Savings]", "^"}, checking, {}, [] { _QIFDoLinks(); }), 0);
  const auto mine = Records(checking);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].hLinkAcct, savings);
  EXPECT_EQ(mine[0].lhLink, mirror);
  const short other = Account("Other");
  ASSERT_EQ(Import({"D1/1/05", "T5.00", "POpening", "L[Other]", "^"}, other), 0);
  const auto opening = Records(other);
  ASSERT_EQ(opening.size(), 1u);
  EXPECT_EQ(opening[0].hLinkAcct, 0);
  EXPECT_EQ(opening[0].hCat, 0);
}

// A split line without a category keeps its own amount and memo, also as the first line.
TEST_F(ConvertRegister, ASplitLineWithoutACategoryIsALineOfItsOwn) {
  const short checking = Account("Checking");
  ASSERT_EQ(Import({"D1/2/05", "T-100.00", "SFood", "$-30.00", "S", "$-20.00", "Etip", "SCar:Fuel", "$-50.00", "^", "D1/3/05",
                    "T-10.00", "S", "$-4.00", "ENone", "SFood", "$-6.00", "^"},
                   checking),
            0);
  const auto records = Records(checking);
  std::map<std::int32_t, std::vector<_REC>> lines;
  std::vector<_REC> parents;
  for (const _REC& r : records) (r.lhParent ? lines[r.lhParent].push_back(r) : parents.push_back(r));
  ASSERT_EQ(parents.size(), 2u);
  for (const _REC& p : parents) {
    long long sum = 0;
    for (const _REC& l : lines[p.lhRec]) sum += RecAmount(l).ToInt64();
    EXPECT_EQ(sum, RecAmount(p).ToInt64()) << "the lines sum to their parent";
  }
  const auto& first = lines[parents[0].lhRec];
  ASSERT_EQ(first.size(), 3u);
  const auto tip = std::find_if(first.begin(), first.end(), [](const _REC& l) { return RecTrimmed(l.szMemo) == "tip"; });
  ASSERT_NE(tip, first.end());
  EXPECT_EQ(RecAmount(*tip), Scaled(-2000));
  EXPECT_EQ(tip->hCat, 0);
  const auto& second = lines[parents[1].lhRec];
  ASSERT_EQ(second.size(), 2u);
  const auto none = std::find_if(second.begin(), second.end(), [](const _REC& l) { return RecTrimmed(l.szMemo) == "None"; });
  ASSERT_NE(none, second.end());
  EXPECT_EQ(RecAmount(*none), Scaled(-400));
  EXPECT_EQ(none->hCat, 0);
}

// A register that would store a transaction without a date or a cheque number other than
// the one written is refused before anything is written, naming its line; the account
// stays as it was. An empty "^" is no transaction.
TEST_F(ConvertRegister, DamagedRegistersAreRefusedWholeNamingTheLine) {
  const short checking = Account("Checking");
  Write(checking, {2005, 1, 1, 100, "Before"});
  const struct {
    std::vector<std::string> lines;
    const char* line;  // the line named; nullptr: imported
    std::int32_t text;
  } cases[] = {
      {{"D1/2/05", "T1.00", "^", "T2.00", "PNo date", "^"}, "Line 4.", 9307},
      {{"D1/2/05", "T1.00", "^", "T2.00", "SFood", "$2.00"}, "Line 4.", 9307},
      {{"D1/2/05", "T1.00", "^", "D", "T2.00", "^"}, "Line 5.", 9307},
      {{"D1/2/05", "T1.00", "N99999999999", "^"}, "Line 3.", 9308},
      {{"D1/2/05", "T1.00", "N2147483648", "^"}, "Line 3.", 9308},
      {{"D1/2/05", "T1.00", "N-5", "^"}, "Line 3.", 9308},
      {{"D1/2/05", "T1.00", "N1.5", "^"}, "Line 3.", 9308},
      {{"D1/2/05", "T1.00", "^", "D1/3/05", "T-12.345", "^"}, "Line 5.", 9312},
      {{"D1/2/05", "T1.00", "^", "D1/3/05", "T-1.00", "SFood", "$12abc", "^"}, "Line 7.", 9303},
      {{"D1/2/05", "T1.00", "^", "D1/3/05", "T-1.00", "SFood", "$-0.005", "^"}, "Line 7.", 9312},
      {{"D1/2/05", "T1.00", "N2147483647", "^", "^"}, nullptr, 0},
  };
  for (const auto& c : cases) {
    pmtest::ClearMessageBoxes();
    std::vector<pmtest::MessageBoxRecord> boxes;
    const short r = Import(c.lines, checking, {}, [&] { boxes = pmtest::MessageBoxes(); });
    const auto records = Records(checking);
    if (c.line == nullptr) {
      EXPECT_EQ(r, 0);
      ASSERT_EQ(records.size(), 2u) << "the empty transaction is none";
      EXPECT_EQ(records[1].lCheq, 2147483647);
      continue;
    }
    EXPECT_EQ(r, -1) << c.lines[3];
    ASSERT_EQ(records.size(), 1u) << c.line << ": nothing written";
    EXPECT_EQ(RecTrimmed(records[0].szPayee), "Before");
    ASSERT_EQ(boxes.size(), 1u) << c.line;
    EXPECT_EQ(boxes[0].text.rfind(StrFromTable(c.text).str(), 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.line), std::string::npos) << boxes[0].text;
  }
}

// A transfer with a foreign-currency account finds its other side by the amount converted at
// the currencies' rate (a pound worth 3.00), in the direction the other side was converted
// in, and both sides point at each other afterwards; an amount that is the same only before
// any conversion is no other side.
TEST_F(ConvertRegister, ATransferWithAForeignAccountFindsItsOtherSideAtTheRate) {
  {
    ProfileHandle hub(String("qdhub.ini"));
    const String name[1] = {String("Pound")}, rate[1] = {String("3")};
    PrfPutString(hub.get(), "Currencies", "1", name, 1);
    PrfPutString(hub.get(), "CurrencyRates", "1", rate, 1);
  }
  const struct {
    const char* what;
    bool intoPounds;        // the file's register is the pound account's; else the domestic one's
    long long other;        // the other side, in the other account, smallest units
    const char* amount;     // the transfer as the file gives it
    bool pairs;
  } cases[] = {
      {"10.00 to pounds: 3.33 there", false, 333, "-10.00", true},
      {"3.33 pounds from 10.00: 9.99 back, 3.33 forth", true, -1000, "3.33", true},
      {"20.00 pounds, exactly 60.00", true, -6000, "20.00", true},
      {"the same figure in both currencies", false, 1000, "-10.00", false},
      {"a cent off the rate", false, 334, "-10.00", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string suffix = std::to_string(++n);
    const short home = Account(("Home " + suffix).c_str());
    _ACCOUNT pounds;
    pounds.szAccount = String("Pounds " + suffix);
    pounds.sCurrency = 1;
    ASSERT_EQ(AccountWrite(card.cache(), kCard, &pounds), 0);
    card.Close();
    const short into = c.intoPounds ? pounds.hAccount : home, other = c.intoPounds ? home : pounds.hAccount;
    const std::int32_t side = Write(other, {2005, 3, 5, c.other, "Move"});
    const std::string name = c.intoPounds ? "Home " + suffix : "Pounds " + suffix;
    ASSERT_EQ(Import({"D3/1/05", "T0.00", "L[" + std::string(c.intoPounds ? "Pounds " : "Home ") + suffix + "]", "^",
                      "D3/5/05", std::string("T") + c.amount, "PMove", "L[" + name + "]", "^"},
                     into, {}, [] { _QIFDoLinks(); }),
              0);
    const auto mine = Records(into);
    ASSERT_EQ(mine.size(), 2u);
    _REC back;
    back.lhRec = side;
    {
      AccountSet set(card.cache(), kCard, other);
      ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &back), 0);
    }
    card.Close();
    if (c.pairs) {
      EXPECT_EQ(mine[1].hLinkAcct, other);
      EXPECT_EQ(mine[1].lhLink, side);
      EXPECT_EQ(back.hLinkAcct, into);
      EXPECT_EQ(back.lhLink, mine[1].lhRec);
    } else {
      EXPECT_EQ(mine[1].hLinkAcct, 0);
      EXPECT_EQ(back.lhLink, 0);
    }
  }
}

// Icon files of a scratch installation, as the installer copies them: a square of its own
// colour for each account type.
const struct TypeIcon {
  const char* file;
  QColor colour;
} kTypeIcons[] = {{"bank.ico", QColor(40, 90, 180)}, {"credit.ico", QColor(180, 30, 30)}, {"cash.ico", QColor(40, 150, 60)},
                  {"asset.ico", QColor(120, 60, 160)}, {"liabil.ico", QColor(200, 120, 20)}, {"invest.ico", QColor(20, 140, 150)}};

void MakeTypeIcons(const std::filesystem::path& installation) {
  const QString dir = QString::fromStdString((installation / "Icons").string());
  QDir().mkpath(dir);
  for (const TypeIcon& i : kTypeIcons) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(i.colour);
    image.save(dir + "/" + i.file, "ICO");
  }
}

// Pixels of the line's left part near the colour.
int ColouredIn(const QImage& image, int top, int bottom, const QColor& colour) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
    for (int x = 0; x < image.width() / 8; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60) ++n;
    }
  return n;
}

// Each account of the Import into Account dialog shows the picture of its type beside its
// name; a type without one shows the name alone.
TEST_F(ConvertRegister, TheIntoAccountListShowsEachAccountsTypeIcon) {
  MakeTypeIcons(home.install());
  const short types[] = {kAccountBank, kAccountCreditCard, kAccountCash, kAccountAsset, kAccountLiability, 5, 9};
  const char* names[] = {"A bank", "B card", "C cash", "D asset", "E liability", "F invest", "G other"};
  for (std::size_t i = 0; i < std::size(types); ++i) Account(names[i], types[i]);
  QImage picture;
  LONG height = 0;
  std::vector<std::string> listed;
  const auto look = [&](HWND d) {
    const HWND list = WinWindowFromID(d, 3036);
    pmtest::ProcessEvents(50);
    listed = ItemTexts(d, 3036);
    height = static_cast<LONG>(AccountListLineMeasure(list));
    picture.load(QString::fromStdString(testing_support::SavePicture(list, "convert-into-account-icons").string()));
    pmtest::Click(d, DID_CANCEL);
  };
  EXPECT_EQ(Import({"D1/2/05", "T1.00", "PA", "^"}, 0, {}, {}, look), -1);
  ASSERT_EQ(listed, std::vector<std::string>(std::begin(names), std::end(names)));
  ASSERT_FALSE(picture.isNull());
  ASSERT_GT(height, 8);
  // The list's lines from its top, a frame of a few pixels aside.
  int first = 0;
  while (first < picture.height() && ColouredIn(picture, first, first + 1, kTypeIcons[0].colour) == 0) ++first;
  ASSERT_LT(first, picture.height()) << "the bank account's picture is drawn";
  const int top = first - (static_cast<int>(height) - 16);  // the mini picture sits at the line's bottom
  for (std::size_t i = 0; i < std::size(types); ++i) {
    const int from = top + static_cast<int>(i * height) + 2, to = top + static_cast<int>((i + 1) * height) - 2;
    for (std::size_t t = 0; t < std::size(kTypeIcons); ++t) {
      const int n = ColouredIn(picture, from, to, kTypeIcons[t].colour);
      if (static_cast<short>(t) == types[i]) EXPECT_GT(n, 20) << names[i] << " shows its own picture";
      else EXPECT_EQ(n, 0) << names[i] << " shows no picture of type " << t;
    }
  }
}

}  // namespace
