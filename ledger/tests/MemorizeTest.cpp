// Memorize from the book: the selected transactions become memorized transactions of the
// card, with their split lines.
#include <algorithm>
#include <vector>

#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"

namespace ledger_test {
namespace {

// Writes records to a fresh account, selects every line of the loaded page, sends command 2047 and
// reads the memorized transactions back from the card. The order is fixed: MakeCard(), Account(),
// the Rec() calls, OpenAndSelectAll(), then Memorizing(). Named() finds an entry by its name, and
// its handle is what Splits() needs to list the split lines below it.
class Memorize : public BookFixture {
 protected:
  void TearDown() override {
    pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && !bLoadRequested; }, 20000);
    BookFixture::TearDown();
  }
  // Writes one record dated 4 April 2025 to the account that Account() opened, so that must run
  // first. The returned handle serves as the parent of split lines; parent 0 makes a transaction
  // of its own.
  std::int32_t Rec(short type, std::int32_t cheque, const char* payee, const char* amount, short split = 0,
                   std::int32_t parent = 0) {
    (void)type;
    _REC r;
    r.hAccount = account_;
    r.sYear = 2025, r.sMonth = 4, r.sDay = 4;
    r.lCheq = cheque;
    r.bSplit = split;
    r.lhParent = parent;
    RecSetText(r.szPayee, payee);
    RecSetText(r.szAmount, amount);
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  // Type 0 names the account Bank, any other type Cash. Setting account_ and opening the account's
  // file directs later Rec() calls to it.
  short Account(short type) {
    _ACCOUNT a;
    a.szAccount = type == 0 ? "Bank" : "Cash";
    a.sType = type;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, a.hAccount), 0);
    account_ = a.hAccount;
    return a.hAccount;
  }
  void OpenAndSelectAll() {
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    const HWND list = ListOnShow();
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  }
  static void Memorizing() { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2047, 0), 0); }
  // Looks the entry up by szMem through a cache of its own instead of cache_, and closes it here
  // if the lookup opened it.
  _MEMORIZED Named(const char* name) {
    ProfileCache c = 0;
    _MEMORIZED m;
    m.szMem = name;
    EXPECT_EQ(MemGetFromName(&c, kCard, &m), 0) << name;
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return m;
  }
  std::vector<_MEMORIZED> Splits(std::int32_t parent) {
    ProfileCache c = 0;
    std::vector<_MEMORIZED> out;
    _MEMORIZED m;
    // started and keys carry the listing's position from call to call, so they live outside the
    // loop; a nonzero return ends it.
    short started = 0;
    String keys;
    while (MemsListSplits(&c, kCard, parent, &m, &started, &keys) == 0) out.push_back(m);
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return out;
  }
};

TEST_F(Memorize, ABankChequeIsStoredAsMinusOneAndAnExistingEntryKeepsItsClass) {
  MakeCard();
  Account(0);
  _MEMORIZED old;
  old.szMem = "Landlord";
  // Rec() sets no class, so finding 7 afterwards shows that the old entry's class was kept.
  old.hClass = 7;
  old.iAmount = Scaled(1);
  ASSERT_EQ(MemWrite(&cache_, kCard, &old), 0);
  Rec(0, 123, "Landlord", "-50000");
  OpenAndSelectAll();
  Memorizing();
  const _MEMORIZED m = Named("Landlord");
  EXPECT_EQ(m.handle, old.handle);
  EXPECT_EQ(m.hClass, 7);
  // Cheque 123 of a type 0 account is stored as -1; the next test uses type 2 and gets 123 back.
  EXPECT_EQ(m.lCheq, -1);
  EXPECT_EQ(m.iAmount, Scaled(-50000));
}

TEST_F(Memorize, AChequeOfAnotherAccountTypeKeepsItsNumber) {
  MakeCard();
  Account(2);
  Rec(2, 123, "Grocer", "-700");
  OpenAndSelectAll();
  Memorizing();
  EXPECT_EQ(Named("Grocer").lCheq, 123);
}

TEST_F(Memorize, SplitLinesWithoutParticularsAreNumberedUnderTheirTransaction) {
  MakeCard();
  Account(0);
  const auto top = Rec(0, 0, "Market", "-300", 1);
  Rec(0, 0, "", "-100", 0, top);
  Rec(0, 0, "", "-200", 0, top);
  OpenAndSelectAll();
  Memorizing();
  const _MEMORIZED m = Named("Market");
  const auto splits = Splits(m.handle);
  ASSERT_EQ(splits.size(), 2u);
  std::vector<std::string> names;
  for (const auto& s : splits) names.push_back(s.szMem.str());
  // Sorted so that the check does not depend on the listing order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names[0], StrFromTable(884).str() + " 1");
  EXPECT_EQ(names[1], StrFromTable(884).str() + " 2");
  for (const auto& s : splits) EXPECT_EQ(s.hParent, m.handle);
}

TEST_F(Memorize, ASplitLineNamedLikeAMemorizedTransactionDoesNotTakeItOver) {
  MakeCard();
  Account(0);
  _MEMORIZED food;
  food.szMem = "Food";
  ASSERT_EQ(MemWrite(&cache_, kCard, &food), 0);
  const auto top = Rec(0, 0, "Market", "-300", 1);
  Rec(0, 0, "Food", "-300", 0, top);
  OpenAndSelectAll();
  Memorizing();
  const _MEMORIZED f = Named("Food");
  EXPECT_EQ(f.handle, food.handle);
  // Parent 0 means the entry is still a transaction of its own; the split line Food is counted
  // under Market below.
  EXPECT_EQ(f.hParent, 0);
  EXPECT_EQ(Splits(Named("Market").handle).size(), 1u);
}

TEST_F(Memorize, MemorizingASplitTransactionAgainReplacesItsSplitLines) {
  MakeCard();
  Account(0);
  const auto top = Rec(0, 0, "Market", "-600", 1);
  // Two lines of one name, and one without particulars.
  Rec(0, 0, "Food", "-100", 0, top);
  Rec(0, 0, "Food", "-200", 0, top);
  Rec(0, 0, "", "-300", 0, top);
  OpenAndSelectAll();
  Memorizing();
  const _MEMORIZED m = Named("Market");
  auto handles = [&] {
    std::vector<std::int32_t> out;
    for (const auto& s : Splits(m.handle)) out.push_back(s.handle);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto first = handles();
  ASSERT_EQ(first.size(), 3u);
  // The selection is not changed in between, so the same transaction is memorized twice. Adding
  // instead of replacing would leave six split lines, and matching by name alone would merge the
  // two Food lines into one.
  Memorizing();
  EXPECT_EQ(Named("Market").handle, m.handle);
  EXPECT_EQ(handles(), first) << "the same three split lines, rewritten";
  std::vector<long long> amounts;
  for (const auto& s : Splits(m.handle)) amounts.push_back(s.iAmount.ToLong());
  std::sort(amounts.begin(), amounts.end());
  EXPECT_EQ(amounts, (std::vector<long long>{-300, -200, -100}));
}

}  // namespace
}  // namespace ledger_test
