// The page loader and the running balances of a page: lines in date order with their texts
// and marks, the anchor rule of the balances, the hand-over with a parked worker, and the end
// of book threads (the slots empty, a deferred close completes), and a page read in two parts.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"

namespace ledger_test {
namespace {

class Loader : public BookFixture {
 protected:
  short year_ = static_cast<short>(GuiYear(GuiNow()));
  void Book() {
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
  }
  // Opens the book with a worker parked in ThreadWaiting: the loader hands over to it, and
  // lists each record written once when the worker has ended.
  void LoadHandingOver(const std::vector<std::int32_t>& written) {
    ASSERT_TRUE(OpenBook());
    std::atomic<bool> woken{false};
    ThreadIt = GuiCreateThread([&woken] {
      Thread::Sleep();
      woken = true;
    }, 0, &Frame);
    ThreadWaiting = ThreadIt;
    ShowAndLoad();
    EXPECT_TRUE(woken);
    EXPECT_TRUE(ThreadWaiting.IsNull());
    EXPECT_TRUE(pmtest::WaitFor([] { return ThreadIt.IsNull(); }, 5000));
    ExpectEachOnceInDateOrder(ListOnShow(), written);
  }
  // The page lists each record written once, in date order.
  static void ExpectEachOnceInDateOrder(HWND list, const std::vector<std::int32_t>& written) {
    const auto lines = Lines(list);
    ASSERT_EQ(lines.size(), written.size());
    std::set<std::int32_t> handles;
    for (auto* l : lines) handles.insert(l->lhRec);
    EXPECT_EQ(handles, std::set<std::int32_t>(written.begin(), written.end())) << "every record once";
    for (LONG i = 1; i < static_cast<LONG>(lines.size()); ++i)
      ASSERT_LE(WinQueryLboxItemString(list, i - 1).substr(0, 8), WinQueryLboxItemString(list, i).substr(0, 8))
          << "date order at line " << i;
  }
};

TEST_F(Loader, AYearPageListsItsRecordsInDateOrderAndDeletedAndVoidedLinesKeepTheirText) {
  MakeCard();
  MakeAccount();
  Write(year_, 1, 3, "10000", "Salary");
  Write(year_, 2, 1, "-2500", "Rent");
  Write(year_, 2, 1, "-700", "Struck off", 1, 0);
  Write(year_, 3, 9, "-1200", "Cancelled", 0, 1);
  Write(year_, 4, 2, "-300", "Groceries");
  Write(static_cast<short>(year_ - 1), 12, 30, "500", "Last year");
  Sum();
  Book();
  const HWND list = ListOnShow();
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 5u) << "only the year of the page";
  std::vector<std::string> payees, balances;
  for (auto* l : lines) {
    payees.emplace_back(l->szPayee);
    balances.emplace_back(l->szBalance);
  }
  EXPECT_EQ(payees, (std::vector<std::string>{"Salary", "Rent", "Struck off", "Cancelled", "Groceries"}));
  EXPECT_EQ(lines[2]->bDeleted, 1);
  EXPECT_EQ(lines[3]->bVoid, 1);
  EXPECT_STREQ(lines[2]->szAmount, "-700") << "a deleted line keeps its amount text";
  // The store's balances leave deleted and voided records out; the lines keep theirs.
  EXPECT_EQ(balances, (std::vector<std::string>{"10500", "8000", "8000", "8000", "7700"}));
  char key[64] = {};
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof key), reinterpret_cast<MPARAM>(key));
  EXPECT_EQ(std::string(key), LedgerDateKey(year_, 1, 3, lines[0]->lhRec));
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0))), 4)
      << "the last line is current";
  PageOnShow p;
  ASSERT_TRUE(LedgerPageOnShow(&p));
  char status[64] = {};
  BOOKTEXT bt{status, sizeof status};
  WinSendMsg(hwndNotebook, BKM_QUERYSTATUSLINETEXT, p.id, reinterpret_cast<MPARAM>(&bt));
  EXPECT_EQ(std::string(status), "5 " + StrFromTable(483).str());
  EXPECT_EQ(bRecsLoading, 0);
  EXPECT_EQ(bLoadRequested, 0);
  pmtest::SaveGrab(Frame.Handle(), std::string(QD_TEST_DIR) + "/ledger-book.png");
  // For a look on a real display: QD_LOOK_MS keeps the window up that long.
  if (const char* look = std::getenv("QD_LOOK_MS")) pmtest::ProcessEvents(std::atoi(look));
}

// The balances of a page, set up as lines whose balance texts the test chooses.
class Balances : public Loader {
 protected:
  struct L {
    const char* amount;
    const char* balance;
    int postdated = 0, deleted = 0, voided = 0;
  };
  HWND Page(const std::vector<L>& lines) {
    if (Frame.Handle() == 0) {
      MakeCard();
      MakeAccount();
      Book();
    }
    const HWND list = ListOnShow();
    LedgerListEmpty(list);
    LoaderBatch batch;
    batch.list = list;
    int i = 0;
    // The batch lists the lines newest first, as the loader reads them.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      const L& l = *it;
      auto* line = new _LEDGERLINE{};
      std::strcpy(line->szAmount, l.amount);
      std::strcpy(line->szBalance, l.balance);
      line->bPostdated = l.postdated;
      line->bDeleted = static_cast<short>(l.deleted);
      line->bVoid = l.voided;
      line->lhRec = static_cast<std::int32_t>(lines.size()) - i++;
      batch.Add(LedgerDateKey(year_, 1, 1, line->lhRec), line);
    }
    WinSendMsg(Frame.Handle(), UM_LOADER_INSERT, 0, reinterpret_cast<MPARAM>(&batch));
    return list;
  }
  static std::vector<std::string> BalanceTexts(HWND list) {
    std::vector<std::string> out;
    for (auto* l : Lines(list)) out.emplace_back(l->szBalance);
    return out;
  }
};

TEST_F(Balances, DateOrderCarriesTheBalanceFromTheAnchor) {
  struct Case {
    const char* name;
    std::vector<L> lines;
    std::vector<std::string> expected;
  };
  std::vector<L> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({"1", "0"});
  twelve[2].balance = "100";  // the 10th line from the bottom is the anchor
  std::vector<std::string> twelveOut = {"0", "0", "100"};
  for (int i = 1; i <= 9; ++i) twelveOut.push_back(std::to_string(100 + i));

  std::vector<L> posts;
  for (int i = 0; i < 10; ++i) posts.push_back({"1", "0"});
  posts[0].balance = "50";
  for (int i = 0; i < 3; ++i) posts.push_back({"5", "999", 1});
  std::vector<std::string> postsOut = {"50"};
  for (int i = 1; i < 10; ++i) postsOut.push_back(std::to_string(50 + i));
  for (int i = 1; i <= 3; ++i) postsOut.push_back(std::to_string(59 + 5 * i));

  std::vector<L> marks = {{"1", "10"}, {"7", "-1", 0, 1}, {"8", "-2", 0, 0, 1}, {"2", "0"}};
  std::vector<std::string> marksOut = {"10", "-1", "-2", "12"};

  // A postdated line between dated ones adds nothing, whatever its balance text held.
  std::vector<L> between = {{"100", "100"}, {"-20", "80", 1}, {"5", "0"}, {"7", "0"}, {"-3", "0", 1}};
  std::vector<std::string> betweenOut = {"100", "100", "105", "112", "109"};

  const Case cases[] = {
      {"last 12 lines ordinary", twelve, twelveOut},
      {"a postdated line between dated lines", between, betweenOut},
      {"three postdated lines at the bottom", posts, postsOut},
      {"deleted and voided lines keep their balance", marks, marksOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND list = Page(c.lines);
    LedgerBalancesRefresh();
    EXPECT_EQ(BalanceTexts(list), c.expected);
  }
}

TEST_F(Balances, SortedPagesSubtotalPerKeyOrRunFromTheOpeningBalance) {
  const HWND list = Page({{"1", "0"}, {"2", "0"}, {"4", "0"}});
  PageOnShow p;
  ASSERT_TRUE(LedgerPageOnShow(&p));
  // Date keys read as numbers: the column runs on from the first line.
  p.page->sSort = 0;
  LedgerBalancesRecalc();
  EXPECT_EQ(BalanceTexts(list), (std::vector<std::string>{"1", "3", "7"}));
  // Text keys give each group its own subtotal.
  WinSendMsg(list, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>("Rent"));
  WinSendMsg(list, LM_SETITEMTEXT, 1, reinterpret_cast<MPARAM>("Rent"));
  WinSendMsg(list, LM_SETITEMTEXT, 2, reinterpret_cast<MPARAM>("Shop"));
  p.page->sSort = 2;
  LedgerBalancesRecalc();
  EXPECT_EQ(BalanceTexts(list), (std::vector<std::string>{"1", "3", "4"}));
}

// A year archive leaves a balance-forward record dated at the end of the archived period
// (31 December for the whole year). It counts where its date puts it, as every record does:
// December's left-over lines above it add up line by line from the year before, and its own
// line shows the account's balance after it.
TEST_F(Loader, ABalanceForwardRecordCountsWhereItsDatePutsIt) {
  MakeCard();
  MakeAccount();
  Write(static_cast<short>(year_ - 1), 12, 30, "100000", "Opening");
  std::vector<std::int32_t> handles = {Write(year_, 12, 5, "-50000", "Rent"), Write(year_, 12, 10, "-6000", "Gas"),
                                       Write(year_, 12, 20, "-7500", "Food")};
  _REC bf;
  bf.hAccount = account_;
  bf.sYear = year_;
  bf.sMonth = 12;
  bf.sDay = 31;
  bf.bCleared = 1;
  bf.sFlag = kBalanceForwardFlag;
  RecSetText(bf.szAmount, "-200000");
  RecSetText(bf.szPayee, "Archives");
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &bf, 0), 0);
  handles.push_back(bf.lhRec);
  const auto sumFrom = [&](short m, short d) {
    _REC from;
    from.hAccount = account_;
    from.sYear = year_;
    from.sMonth = m;
    from.sDay = d;
    ASSERT_EQ(AccountSum(file_, &info_, cache_, kCard, &from), 0);
  };
  const struct Pass {
    const char* name;
    const char* forward;  // the balance-forward amount before the pass
    std::function<void()> run;
    std::vector<std::string> expected;  // Rent, Gas, Food, the balance-forward record
  } passes[] = {
      {"a pass from the first change", "-200000", [&] { sumFrom(12, 5); },
       {"50000", "44000", "36500", "-163500"}},
      {"an update of the archive, summed from its record's date", "-300000", [&] { sumFrom(12, 31); },
       {"50000", "44000", "36500", "-263500"}},
      {"the repair's recalculation", "-300000",
       [&] { ASSERT_EQ(RecordUpdateBalance(file_, &info_, cache_, kCard, account_), 0); },
       {"50000", "44000", "36500", "-263500"}},
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.name);
    RecSetText(bf.szAmount, p.forward);
    ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &bf, 0), 0);
    p.run();
    std::vector<std::string> stored;
    for (std::int32_t h : handles) stored.emplace_back(GuiStrTrim(RecText(Stored(h).szBalance)).c_str());
    EXPECT_EQ(stored, p.expected) << "each line the sum of the lines up to it";
    _ACCOUNT a;
    a.hAccount = account_;
    ASSERT_EQ(AccountRead(&cache_, kCard, &a), kStoreOk);
    EXPECT_EQ(a.iEnd, GuiVal(String(p.expected.back().c_str()))) << "the ending balance";
  }
  Book();
  std::vector<std::string> shown;
  for (auto* l : Lines(ListOnShow())) shown.emplace_back(l->szBalance);
  EXPECT_EQ(shown, passes[2].expected) << "the book keeps the store's balances";

  // The page's own reckoning agrees: a refresh runs on from the top line, a page sorted with a
  // running balance from the balance before the year.
  const auto lines = Lines(ListOnShow());
  ASSERT_EQ(lines.size(), 4u);
  const auto reckoned = [&] {
    std::vector<std::string> out;
    for (auto* l : lines) out.emplace_back(l->szBalance);
    return out;
  };
  for (std::size_t i = 1; i < lines.size(); ++i) std::strcpy(lines[i]->szBalance, "0");
  LedgerBalancesRefresh();
  EXPECT_EQ(reckoned(), passes[2].expected) << "refreshed";
  PageOnShow p;
  ASSERT_TRUE(LedgerPageOnShow(&p));
  p.page->sSort = 1;
  p.page->bSortedBalance = 1;
  for (auto* l : lines) std::strcpy(l->szBalance, "0");
  LedgerBalancesRecalc();
  EXPECT_EQ(reckoned(), passes[2].expected) << "sorted, from the balance before the year";
}

// A worker parked in ThreadWaiting: the loader hands over at a month boundary, sleeps, and
// goes on when the worker has ended, listing every record once.
TEST_F(Loader, HandOverToAParkedWorkerListsEveryRecordOnce) {
  MakeCard();
  MakeAccount();
  std::vector<std::int32_t> written;
  for (short m = 1; m <= 12; ++m)
    for (short d = 1; d <= 28; d += 3) written.push_back(Write(year_, m, d, "100"));
  Sum();
  LoadHandingOver(written);
}

// A reload asked while the loader runs (here by the worker it handed over to, with batches
// already in the list and others on their way) lists the page again from the start: every
// record once, none lost, in date order.
TEST_F(Loader, AReloadDuringALoadListsThePageAgainEveryRecordOnce) {
  MakeCard();
  MakeAccount();
  std::vector<std::int32_t> written;
  for (short m = 1; m <= 12; ++m)
    for (int k = 0; k < 60; ++k) written.push_back(Write(year_, m, static_cast<short>(1 + k % 28), "100"));
  Sum();
  ASSERT_TRUE(OpenBook());
  std::atomic<bool> reloaded{false};
  ThreadIt = GuiCreateThread([&] {
    Thread::Sleep();
    LedgerReload(0);
    reloaded = true;
  }, 0, &Frame);
  ThreadWaiting = ThreadIt;
  ShowAndLoad();
  ASSERT_TRUE(reloaded);
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadIt.IsNull() && ThreadRecsLoad.IsNull() && !bLoadRequested; }, 20000));
  ExpectEachOnceInDateOrder(ListOnShow(), written);
}

// A page of more lines than one batch takes (a month of 700): the batches go in in order,
// every record once, and the view ends on the last line.
TEST_F(Loader, APageOfManyBatchesListsEveryRecordOnceInDateOrderAndShowsTheEnd) {
  MakeCard();
  MakeAccount();
  std::vector<std::int32_t> written;
  for (short d = 1; d <= 28; ++d)
    for (int k = 0; k < 25; ++k) written.push_back(Write(year_, 3, d, "100"));
  for (short m = 4; m <= 5; ++m)
    for (short d = 1; d <= 28; d += 2) written.push_back(Write(year_, m, d, "-1"));
  Sum();
  Book();
  const HWND list = ListOnShow();
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), written.size());
  std::set<std::int32_t> handles;
  for (auto* l : lines) handles.insert(l->lhRec);
  EXPECT_EQ(handles, std::set<std::int32_t>(written.begin(), written.end())) << "every record once";
  std::vector<std::string> keys;
  for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) keys.push_back(WinQueryLboxItemString(list, i));
  for (std::size_t i = 1; i < keys.size(); ++i)
    ASSERT_LE(keys[i - 1].substr(0, 8), keys[i].substr(0, 8)) << "date order at line " << i;
  short top = 0, bottom = 0, visible = 0;
  LedgerVisibleLines(list, &top, &bottom, &visible);
  EXPECT_GE(top + visible, static_cast<int>(lines.size())) << "the view shows the last line";
  EXPECT_EQ(std::string(lines.back()->szAmount), "-1");
}

// A page of several thousand records is read in three parts at once, the older parts' lines
// made on their own threads: every record once (the days where one part ends and the next
// begins too), in date order, each line with its own record's texts and running balance, and
// the columns as wide as the widest text of any part. (The hand-over test below reads two.)
TEST_F(Loader, APageReadInPartsListsEveryRecordOnceInOrderWithItsTextsAndWidths) {
  MakeCard();
  MakeAccount();
  std::vector<std::int32_t> written;
  const std::string wide = "A payee of the year's 2nd day";
  written.push_back(Write(year_, 1, 2, "100", wide.c_str()));
  for (short m = 1; m <= 12; ++m)
    for (int k = 0; k < 510; ++k) {
      const short d = static_cast<short>(1 + (k * 7) % 28);
      const std::string payee = "P" + std::to_string(m) + "-" + std::to_string(d);
      written.push_back(Write(year_, m, d, "100", payee.c_str()));
    }
  const std::int32_t struck = Write(year_, 2, 14, "-700", "Struck off", 1, 0);
  Sum();
  LedgerLayout.cchPayee = 0;
  Book();
  const HWND list = ListOnShow();
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), written.size() + 1);
  std::set<std::int32_t> handles;
  for (auto* l : lines) handles.insert(l->lhRec);
  std::set<std::int32_t> expected(written.begin(), written.end());
  expected.insert(struck);
  EXPECT_EQ(handles, expected) << "every record once";
  long balance = 0;
  for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) {
    const _LEDGERLINE* l = lines[static_cast<std::size_t>(i)];
    const std::string key = WinQueryLboxItemString(list, i);
    if (i > 0) {
      ASSERT_LE(WinQueryLboxItemString(list, i - 1).substr(0, 8), key.substr(0, 8)) << "date order at line " << i;
    }
    const std::string payee = l->szPayee;
    if (l->lhRec == struck) {
      EXPECT_EQ(payee, "Struck off");
      EXPECT_EQ(l->bDeleted, 1);
    } else if (payee != wide) {
      // The payee names the line's own month and day, as its key does.
      const int month = std::stoi(key.substr(4, 2)), day = std::stoi(key.substr(6, 2));
      ASSERT_EQ(payee, "P" + std::to_string(month) + "-" + std::to_string(day)) << "line " << i;
    }
    if (l->lhRec != struck) balance += 100;
    ASSERT_EQ(std::string(l->szBalance), std::to_string(balance)) << "running balance at line " << i;
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](auto* l) { return l->szPayee == wide; }), 1);
  EXPECT_GE(LedgerLayout.cchPayee, static_cast<short>(wide.size())) << "the older part's widths reach the layout";
}

// The batches the loader posts to the book frame, held back instead of taken in.
std::vector<LoaderBatch*> g_held;
PFNWP g_frameProc = nullptr;
MRESULT HoldBatches(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != UM_LOADER_POST) return g_frameProc(hwnd, msg, mp1, mp2);
  g_held.push_back(reinterpret_cast<LoaderBatch*>(mp2));
  return static_cast<MRESULT>(1);
}

// The lines are made on the builder's thread, but the column widths they need reach the
// layout the window draws from only on the window thread, as it takes their batch in; a
// width the layout has already is never lowered.
TEST_F(Loader, ColumnWidthsReachTheLayoutOnlyWhenTheWindowThreadTakesTheBatch) {
  MakeCard();
  MakeAccount();
  const std::string wide = "A payee wider than its column";
  Write(year_, 1, 3, "100", wide.c_str());
  Write(year_, 2, 1, "-5", "Short");
  Sum();
  ASSERT_TRUE(OpenBook());
  LedgerLayout.cchPayee = 4;
  LedgerLayout.cchMemo = 24;  // wider than any memo of the page
  g_held.clear();
  g_frameProc = WinSubclassWindow(Frame.Handle(), HoldBatches);
  ShowAndLoad();
  WinSubclassWindow(Frame.Handle(), g_frameProc);
  ASSERT_FALSE(g_held.empty()) << "the lines came in batches";
  EXPECT_EQ(LedgerLayout.cchPayee, 4) << "built, not yet taken: the layout as it was";
  EXPECT_EQ(LedgerLayout.cchMemo, 24);
  const std::vector<LoaderBatch*> held = std::exchange(g_held, {});
  for (LoaderBatch* b : held) LoaderInsertPosted(b);
  EXPECT_EQ(LedgerLayout.cchPayee, static_cast<short>(wide.size())) << "taken: raised to the widest payee";
  EXPECT_EQ(LedgerLayout.cchMemo, 24) << "never lowered";
  EXPECT_EQ(Lines(ListOnShow()).size(), 2u);
}

// A worker parked while the walk is in the older part: the loader hands over at the first
// month boundary after the first screenful (the newer part holds a few records only), drops
// what the older part read and made ahead, and reads on by itself: every record once.
TEST_F(Loader, AHandOverInTheOlderPartListsEveryRecordOnce) {
  MakeCard();
  MakeAccount();
  std::vector<std::int32_t> written;
  for (short d = 20; d <= 24; ++d) written.push_back(Write(year_, 12, d, "100"));
  for (short m = 1; m <= 5; ++m)
    for (int k = 0; k < 420; ++k) written.push_back(Write(year_, m, static_cast<short>(1 + k % 28), "100"));
  Sum();
  LoadHandingOver(written);
}

// The end of a loader while a worker is parked: the worker goes on, its slot is emptied, the
// timer runs again, and a close that waited completes when the worker ends.
TEST_F(Loader, AThreadEndEmptiesTheParkedSlotAndADeferredCloseCompletes) {
  MakeCard();
  MakeAccount();
  ASSERT_TRUE(OpenBook());
  WinShowWindow(Frame.Handle(), TRUE);
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && !bLoadRequested; }, 20000));
  std::atomic<bool> loaderGo{false}, workerGo{false};
  ThreadRecsLoad = GuiCreateThread([&] { while (!loaderGo) Thread::Sleep(); }, 0, &Frame);
  ThreadIt = GuiCreateThread([&] {
    Thread::Sleep();
    while (!workerGo) Thread::Sleep();
  }, 0, &Frame);
  ThreadWaiting = ThreadIt;
  EXPECT_EQ(FrameCloseCheck(), 0) << "threads run: the close waits";
  EXPECT_EQ(bCloseWhenIdle, 1);
  Frame.Control(kTimer)->Disable();
  loaderGo = true;
  ThreadRecsLoad.Wake();
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadRecsLoad.IsNull(); }, 5000));
  EXPECT_TRUE(ThreadWaiting.IsNull()) << "the parked worker's slot is emptied";
  EXPECT_TRUE(Frame.Control(kTimer)->IsEnabled()) << "the book polls again";
  EXPECT_FALSE(ThreadIt.IsNull());
  workerGo = true;
  ThreadIt.Wake();
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadIt.IsNull(); }, 5000));
  EXPECT_TRUE(pmtest::WaitFor([] { return !WinIsWindowVisible(Frame.Handle()); }, 5000))
      << "the last thread's end closes the book";
}

}  // namespace
}  // namespace ledger_test
