// Postdated transactions falling due on a tick of the book.
#include <map>

#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"
#include "store/Posts.h"
#include "store/RecordLists.h"

namespace ledger_test {
namespace {

class PostsFallingDue : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    GuiSetClock([] { return GuiDateTime(2025, 6, 15, 9); });
  }
  void TearDown() override {
    pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && !bLoadRequested; }, 20000);
    BookFixture::TearDown();
  }
  std::int32_t Post(short option, short months, short interest = 0) {
    _POST p;
    p.szPost = "Rent";
    p.sOption = option;
    p.sMonths = months;
    p.sInterest = interest;
    EXPECT_EQ(PostWrite(&cache_, kCard, &p), 0);
    return p.hPost;
  }
  std::int32_t Rec(short m, short d, const char* amount, std::int32_t post, short split = 0, std::int32_t parent = 0) {
    _REC r;
    r.hAccount = account_;
    r.sYear = 2025, r.sMonth = m, r.sDay = d;
    r.hPost = post;
    r.bSplit = split;
    r.lhParent = parent;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, "Rent");
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  std::vector<_REC> All() {
    std::vector<_REC> out;
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    EXPECT_EQ(RecordOpenFile(&file, &info, &cache, kCard, account_), 0);
    _REC r;
    short started = 0;
    r.sYear = 0;
    while (RecordsListFwd(file, &info, kCard, &r, &started) == 0) {
      out.push_back(r);
      r.sYear = 0;
    }
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(cache));
    return out;
  }
  void OpenAndTick() {
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    // The tick runs the due items, a later one the journal pass.
    pmtest::ProcessEvents(2500);
    ASSERT_TRUE(pmtest::WaitFor([] { return ThreadUpdates.IsNull() && ThreadRecsLoad.IsNull() && !bLoadRequested; }, 20000));
  }
  static std::string Amount(const _REC& r) {
    std::string a = RecText(r.szAmount).str();
    a.erase(a.find_last_not_of(' ') + 1);
    return a;
  }
};

TEST_F(PostsFallingDue, AMonthlyItemSeventyFiveDaysOverdueWritesItsDatedAndNextPostdatedRecordsWithSplits) {
  MakeCard();
  MakeAccount();
  const auto post = Post(kPostSimple, 1);
  const auto top = Rec(4, 1, "-900", post, 1);
  Rec(4, 1, "-600", post, 0, top);
  Rec(4, 1, "-300", post, 0, top);
  Sum();
  OpenAndTick();
  std::map<int, std::vector<_REC>> tops, splits;  // by month
  for (const _REC& r : All()) (r.lhParent == 0 ? tops : splits)[r.sMonth].push_back(r);
  for (int m : {4, 5, 6, 7}) {
    ASSERT_EQ(tops[m].size(), 1u) << m;
    EXPECT_EQ(tops[m][0].sDay, 1) << m;
    EXPECT_EQ(tops[m][0].hPost, m == 7 ? post : 0) << m;
    ASSERT_EQ(splits[m].size(), 2u) << m;
    for (const _REC& s : splits[m]) EXPECT_EQ(s.lhParent, tops[m][0].lhRec) << m;
  }
  EXPECT_EQ(tops[4][0].lhRec, top);  // made dated in place
  // The balances were totalled: three dated payments of 9.00 so far, the postdated one left out.
  std::string balance = RecText(tops[6][0].szBalance).str();
  balance.erase(balance.find_last_not_of(' ') + 1);
  EXPECT_EQ(balance, "-2700");
  HINI ini = PrfOpen(kSettingsProfile);
  EXPECT_TRUE(PrfGetKeys(ini, String("Postdates.1.") + GuiStr(account_)).str().empty());
  PrfClose(ini);
}

TEST_F(PostsFallingDue, AOneTimeItemDueTodayBecomesDatedInPlaceAndNothingFollows) {
  MakeCard();
  MakeAccount();
  const auto post = Post(kPostOneTime, 0);
  const auto h = Rec(6, 15, "-500", post);
  Sum();
  OpenAndTick();
  const auto all = All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].lhRec, h);
  EXPECT_EQ(all[0].hPost, 0);
}

TEST_F(PostsFallingDue, InterestIsTheRatesShareOfTheBalanceNotAHundredTimesIt) {
  MakeCard();
  _ACCOUNT a;
  a.szAccount = "Savings";
  a.szInterest2 = "1.5";
  ASSERT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
  ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, a.hAccount), 0);
  account_ = a.hAccount;
  Rec(6, 1, "100000", 0);  // 1000.00
  Rec(6, 5, "-40000", 0);  // 600.00 is the lowest balance
  const auto post = Post(kPostOneTime, 0, 2);
  const auto h = Rec(6, 10, "0", post);
  Sum();
  OpenAndTick();
  for (const _REC& r : All())
    if (r.lhRec == h) {
      EXPECT_EQ(Amount(r), "900");  // 1.5 % of 600.00 is 9.00
      EXPECT_EQ(r.hPost, 0);
    }
}

// A write that fails ends the run with the error box; what was written before is totalled
// and the account read again, so the balance panel does not keep the figures of the start.
std::int32_t g_refused = 0;
short RefusingWrite(short file, AInfo* info, ProfileCache cache, short card, _REC* rec, short link) {
  if (rec->lhRec == g_refused) return -1;
  return RecordWrite(file, info, cache, card, rec, link);
}

TEST_F(PostsFallingDue, AFailedWriteEndsTheRunWithTheAccountReadAgain) {
  MakeCard();
  MakeAccount();
  const auto monthly = Post(kPostSimple, 1), once = Post(kPostOneTime, 0);
  Rec(1, 5, "1000", 0);  // the year's page
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  ASSERT_EQ(CurAccount.iEnd, Scaled(1000));
  // Two items fall due while the book is open; the second one's rewrite is refused. The run
  // is called at once, before a tick or journal pass could read the account for it.
  ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
  const auto first = Rec(5, 20, "-500", monthly);  // a one-time item would end the run
  g_refused = Rec(6, 12, "-300", once);
  HINI ini = PrfOpen(kSettingsProfile);
  const String app = String("Postdates.1.") + GuiStr(account_), year[1] = {String("2025")};
  PrfPutString(ini, app, GuiStr(first), year, 1);
  PrfPutString(ini, app, GuiStr(g_refused), year, 1);
  PrfClose(ini);
  const auto saved = PostsDueWrite;
  PostsDueWrite = RefusingWrite;
  UpdatePosts();
  PostsDueWrite = saved;
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(511).str());
  EXPECT_EQ(Stored(first).hPost, 0);
  EXPECT_EQ(Stored(g_refused).hPost, once);
  EXPECT_EQ(CurAccount.iEnd, Scaled(500)) << "the account as the run left it";
}

// An item whose next date is today is due today: it is written dated, and the postdated one
// follows a month later.
TEST_F(PostsFallingDue, ANextDateOfTodayIsWrittenDatedAndThePostdatedOneAMonthLater) {
  MakeCard();
  MakeAccount();
  const auto post = Post(kPostSimple, 1);
  Rec(5, 15, "-900", post);  // its next date is today, 15 June
  Sum();
  OpenAndTick();
  std::map<int, std::vector<_REC>> byMonth;
  for (const _REC& r : All()) byMonth[r.sMonth].push_back(r);
  ASSERT_EQ(byMonth.size(), 3u);
  for (int m : {5, 6, 7}) {
    ASSERT_EQ(byMonth[m].size(), 1u) << m;
    EXPECT_EQ(byMonth[m][0].sDay, 15) << m;
    EXPECT_EQ(byMonth[m][0].hPost, m == 7 ? post : 0) << m;
  }
}

}  // namespace
}  // namespace ledger_test
