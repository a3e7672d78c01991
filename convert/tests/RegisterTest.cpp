// The register import: transactions and split lines written by the importer's own writer,
// the Import into Account dialog, transfers paired with their counterparts or listed as
// link errors.
#include <algorithm>

#include "convert/Import.h"
#include "convert/RecordWriting.h"
#include "convert/tests/Fixture.h"
#include "isam/high/isamhigh.h"
#include "platform/testing/TemplateFit.h"
#include "store/Handles.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordFile.h"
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
      QifFile f;
      f.lines = lines;
      _ACCOUNT a;
      a.hAccount = account;
      short file = 0, run = account;
      ProfileHandle cache;
      if (account > 0) {
        EXPECT_EQ(QIFRecordOpenFile(&file, cache.cache(), kCard, account), 0);
      }
      result = _QIFImportRegister(f, &a, 0, &file, cache.cache(), &run);
      if (file > 0) CLOSEINDEXFILE(file);
      cache.Close();
      if (after) after();
      progress = ListLines(w);
    });
    return result;
  }
  // The account's records in date order, after the reorganisation the import makes.
  std::vector<_REC> Records(short account) {
    AccountSet set(card.cache(), kCard, account);
    EXPECT_TRUE(set.IsOpen());
    EXPECT_EQ(ORGANISEINDEXFILE(set.file()), 0);
    std::vector<_REC> out;
    _REC r;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0) out.push_back(r);
    return out;
  }
  // The stored 213 bytes of a record.
  std::string Image(short account, std::int32_t handle) {
    short file = 0;
    ProfileHandle cache;
    EXPECT_EQ(QIFRecordOpenFile(&file, cache.cache(), kCard, account), 0);
    _REC probe;
    probe.lhRec = handle;
    char image[TransRecord::kSize];
    TransRecord::encodeImported(probe, image);
    EXPECT_EQ(GETINDEXRECORDUNLOCKED(file, image, 11), 0);
    CLOSEINDEXFILE(file);
    return std::string(image, TransRecord::kSize);
  }
  std::vector<std::string> progress;
};

TEST_F(ConvertRegister, TheImportersRecordFormAndItsHandles) {
  const short checking = Account("Checking");
  ASSERT_EQ(Import({"D1/2/05", "T-1.00", "N42", "CXT", "PVOID:Shop", "^", "D1/3/05", "T2.00", "^", "D1/4/05", "T3.00", "^"},
                   checking),
            0);
  const auto records = Records(checking);
  ASSERT_EQ(records.size(), 3u);
  std::int32_t first = 0;
  short seq = 0;
  ASSERT_EQ(HandleGenerateLong(&first, &seq), 0);
  EXPECT_EQ(records[0].lhRec, first) << "made from today's date with sequence 0";
  EXPECT_EQ(records[1].lhRec, first + 1);
  EXPECT_EQ(records[2].lhRec, first + 2);
  const std::string image = Image(checking, first);
  EXPECT_EQ(image.substr(22, 11), "42         ");
  EXPECT_EQ(image[183], '3');
  EXPECT_EQ(image[185], '2');
  EXPECT_EQ(Image(checking, first + 1).substr(22, 11), "0          ");
  // A second import of the day passes over the handles stored.
  ASSERT_EQ(Import({"D1/5/05", "T4.00", "^", "D1/6/05", "T5.00", "^"}, checking), 0);
  const auto again = Records(checking);
  ASSERT_EQ(again.size(), 5u);
  EXPECT_EQ(again[3].lhRec, first + 3);
  EXPECT_EQ(again[4].lhRec, first + 4);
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

}  // namespace
