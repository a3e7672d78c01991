// The search worker in the window over a real account: the result lines, their state codes,
// the hit and total fields, and a ledger change that arrives while a search runs.
#include <set>

#include "balances/ListLines.h"
#include "search/ResultLines.h"
#include "search/tests/Fixture.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace search_test {
namespace {

class SearchWorker : public SearchFixture {
 protected:
  void SearchFor(const char* value, short y1, short m1, short d1, short y2, short m2, short d2) {
    SetRange(y1, m1, d1, y2, m2, d2);
    if (DLG_Repl()[kField].Selection() == kFieldNumber) PickField(kFieldPayee);
    DLG_Repl()[kValue].SetText(String(value));
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
    RunSearch();
  }
};

TEST_F(SearchWorker, LinesFollowTheResultFormatWithStateCodesAndSplitMarks) {
  const std::int32_t open = Write({2026, 1, 5, "Grocer", "-2550"});
  const std::int32_t voided = Write({2026, 1, 6, "Grocer void", "-100", 0, 0, 0, 0, 1});
  const std::int32_t parent = Write({2026, 1, 7, "Grocer split", "-300"});
  const std::int32_t split = Write({2026, 1, 7, "Grocer split", "-300", 0, 0, 0, 0, 0, 0, parent});
  ASSERT_TRUE(OpenWindow());
  SearchFor("grocer", 2026, 1, 1, 2026, 1, 31);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  const std::string date = DateFormat(2026, 1, 5).str();
  EXPECT_EQ(lines[0], "20260105\t" + date + "\t\tGrocer\t-25.50\t\t0\t0");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "\t4") << lines[1];
  EXPECT_NE(lines[3].find("\t-s-\t0\t0"), std::string::npos) << lines[3];
  std::set<LONG> handles;
  for (SHORT i = 0; i < 4; ++i) handles.insert(DLG_Repl()[kResults].GetItemHandle(i));
  EXPECT_EQ(handles, (std::set<LONG>{open, voided, parent, split}));
  // Net leaves out the split line and the voided record, as a recount of the lines does.
  EXPECT_EQ(Text(kHits), StrFromTable(kTextHits).str() + ": 4");
  EXPECT_EQ(Text(kTotal), StrFromTable(kTextTotal).str() + ": -28.50 / -32.50");
  EXPECT_TRUE(MenuEnabled(kCmdClear));
  EXPECT_TRUE(Enabled(kToolPrint));
}

TEST_F(SearchWorker, StateCodesFollowTheRulesInOrder) {
  const struct { short cleared, deleted, voided; std::int32_t post; short code; } cases[] = {
      {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 2}, {1, 1, 0, 0, 3}, {0, 0, 1, 0, 4},
      {1, 1, 1, 0, 4}, {0, 0, 0, 9, 5}, {1, 0, 1, 9, 5}, {0, 1, 0, 9, 6}};
  for (const auto& c : cases) {
    _REC r;
    r.bCleared = c.cleared;
    r.bDeleted = c.deleted;
    r.bVoid = c.voided;
    r.hPost = c.post;
    EXPECT_EQ(ResultStateCode(r), c.code) << c.cleared << c.deleted << c.voided << " post " << c.post;
  }
}

// One rule for net: a hit as it is found and its line as a later search recounts it add the
// same, so the totals never depend on which search listed a line.
TEST_F(SearchWorker, NetCountsALineTheSameWhenFoundAndWhenRecounted) {
  const struct {
    const char* what;
    short cleared, deleted, voided;
    std::int32_t post, parent;
    bool inNet;
  } cases[] = {{"open", 0, 0, 0, 0, 0, true},          {"cleared", 1, 0, 0, 0, 0, true},
               {"deleted", 0, 1, 0, 0, 0, false},      {"cleared deleted", 1, 1, 0, 0, 0, false},
               {"voided", 0, 0, 1, 0, 0, false},       {"voided cleared", 1, 0, 1, 0, 0, false},
               {"postdated", 0, 0, 0, 9, 0, false},    {"postdated deleted", 0, 1, 0, 9, 0, false},
               {"split line", 0, 0, 0, 0, 5, false},   {"cleared split line", 1, 0, 0, 0, 5, false}};
  for (const auto& c : cases) {
    _REC r;
    r.sYear = 2026;
    r.sMonth = 1;
    r.sDay = 5;
    r.bCleared = c.cleared;
    r.bDeleted = c.deleted;
    r.bVoid = c.voided;
    r.hPost = c.post;
    r.lhParent = c.parent;
    RecSetText(r.szAmount, "-1234");
    _LBBOOKITEMS items;
    items.szKey = "20260105";
    items.szDate = DateFormat(2026, 1, 5);
    items.szNumber = "";
    items.szPayee = "Shop";
    items.szAmount = "-12.34";
    items.szBalance = String(c.parent > 0 ? kSplitMark : "");
    ResultTotals found, recounted;
    found.AddRecord(r);
    recounted.AddListedLine(ResultLineText(items, ResultStateCode(r)));
    const Scaled net = c.inNet ? Scaled(-1234) : Scaled(0);
    EXPECT_EQ(found.net, net) << c.what;
    EXPECT_EQ(recounted.net, net) << c.what;
    EXPECT_EQ(found.gross, Scaled(-1234)) << c.what;
    EXPECT_EQ(recounted.gross, Scaled(-1234)) << c.what;
  }
}

TEST_F(SearchWorker, ASecondSearchAppendsAndTheTotalsCoverEveryLine) {
  Write({2026, 1, 5, "Rent", "-50000"});
  Write({2026, 1, 9, "Salary", "300000", 0, 0, 1});
  Write({2026, 1, 10, "Refund", "1000", 0, 0, 0, 0, 1});  // voided
  ASSERT_TRUE(OpenWindow());
  SearchFor("re", 2026, 1, 1, 2026, 1, 31);  // Rent, Refund
  // The voided refund is out of net when first found, as in the recount below: the same
  // lines give the same net whichever search listed them.
  EXPECT_EQ(Text(kTotal), StrFromTable(kTextTotal).str() + ": -500.00 / -490.00");
  SearchFor("salary", 2026, 1, 1, 2026, 1, 31);
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Text(kHits), StrFromTable(kTextHits).str() + ": 3");
  // The recount leaves the voided line (state 4) out of net.
  EXPECT_EQ(Text(kTotal), StrFromTable(kTextTotal).str() + ": 2,500.00 / 2,510.00");
}

TEST_F(SearchWorker, AnUnreadableRangeAddsNothing) {
  Write({2026, 1, 5, "Rent"});
  ASSERT_TRUE(OpenWindow());
  DLG_Repl()[kFromDate].SetText(String("no date"));
  DLG_Repl()[kValue].SetText(String("rent"));
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  RunSearch();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Text(kHits), StrFromTable(kTextHits).str() + ": 0");
}

TEST_F(SearchWorker, TheAmountFieldShowsBothBoxesInTheNationalForm) {
  Write({2026, 1, 5, "Big credit", "15000"});
  Write({2026, 1, 6, "Big debit", "-15000"});
  ASSERT_TRUE(OpenWindow());
  PickField(kFieldAmount);
  DLG_Repl()[kCompare].SetText(String(">"));
  DLG_Repl()[kReplace].SetText(String(""));
  SearchFor("100", 2026, 1, 1, 2026, 1, 31);
  EXPECT_EQ(Text(kValue), "100.00");
  EXPECT_EQ(Text(kReplace), "0.00");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Big credit"), std::string::npos);
}

// The book reports changed records while a search runs: the search stops, and Clear and
// Search run once it has ended, so the list holds one whole search and never the tail of
// an old one below an emptied list.
TEST_F(SearchWorker, ALedgerChangeDuringASearchRebuildsTheListAfterTheWorkerEnds) {
  constexpr int kRecords = 6000;
  for (int i = 0; i < kRecords; ++i) Write({2026, 1, static_cast<short>(1 + i % 28), "Shop"});
  ASSERT_TRUE(OpenWindow());
  SetRange(2026, 1, 1, 2026, 1, 31);
  PickField(kFieldPayee);
  DLG_Repl()[kValue].SetText(String("shop"));
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  WinSendMsg(Dlg(), WM_COMMAND, kCmdSearch, 0);
  // Wait for the first lines: the worker cannot end without the window taking its later ones.
  ASSERT_TRUE(pmtest::WaitFor([] { return DLG_Repl()[kResults].ItemCount() > 0; }, 20000));
  ASSERT_TRUE(Search().ThreadFind);
  WinSendMsg(Dlg(), UM_LEDGER_CHANGED, 0, 0);
  ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind && !Search().bReloadPending; }, 60000));
  const auto lines = Lines();
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kRecords));
  std::set<LONG> handles;
  for (LONG i = 0; i < DLG_Repl()[kResults].ItemCount(); ++i) handles.insert(DLG_Repl()[kResults].GetItemHandle(i));
  EXPECT_EQ(handles.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(Text(kHits), StrFromTable(kTextHits).str() + ": " + std::to_string(kRecords));
}

TEST_F(SearchWorker, ALedgerChangeWhileIdleRunsClearAndSearch) {
  Write({2026, 1, 5, "Shop"});
  ASSERT_TRUE(OpenWindow());
  SearchFor("shop", 2026, 1, 1, 2026, 1, 31);
  SearchFor("shop", 2026, 1, 1, 2026, 1, 31);
  ASSERT_EQ(Lines().size(), 2u);
  Write({2026, 1, 6, "Shop"});
  WinSendMsg(Dlg(), UM_LEDGER_CHANGED, 0, 0);
  ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind; }, 20000));
  EXPECT_EQ(Lines().size(), 2u);  // the two records, once each
}

}  // namespace
}  // namespace search_test
