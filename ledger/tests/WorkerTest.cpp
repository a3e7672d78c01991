// The book's worker and the commands around it: reversing amounts, turning pages, parking
// behind the loader, reloads, the domestic-currency switch and the sort commands.
#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

class Worker : public BookFixture {
 protected:
  void TearDown() override {
    pmtest::WaitFor([] { return Idle(); }, 20000);
    BookFixture::TearDown();
  }
  // Waits until the worker, the loader and the journal pass have all finished.
  static void Command(USHORT id) { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(id, 0), 0); }
  // Every record of the account by handle: amount and running balance, read afresh.
  std::map<std::int32_t, std::pair<std::string, std::string>> Stored() {
    std::map<std::int32_t, std::pair<std::string, std::string>> out;
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    EXPECT_EQ(RecordOpenFile(&file, &info, &cache, kCard, account_), 0);
    _REC r;
    short started = 0;
    r.sYear = 0;
    while (RecordsListFwd(file, &info, kCard, &r, &started) == 0) {
      out[r.lhRec] = {Trimmed(RecText(r.szAmount).str()), Trimmed(RecText(r.szBalance).str())};
      r.sYear = 0;
    }
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(cache));
    return out;
  }
  static ULONG Top() { return static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR))); }
  static ULONG PageAt(int n) {
    ULONG id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR)));
    for (int i = 0; i < n; ++i) id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, BKA_MAJOR)));
    return id;
  }
  // A record in each of two years, the book open on them.
  void OpenTwoYears() {
    MakeCard();
    MakeAccount();
    for (short y : {2024, 2025}) Write(y, 5, 5, "100");
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
  }
  static void RunJob(const char* job) {
    ThreadItCommand = job;
    ThreadIt = GuiCreateThread(tThreadIt, 0, &Frame);
    Settle();
  }
};

TEST_F(Worker, AFullReversalNegatesEveryRecordOfEveryYearAndASecondRestoresThem) {
  MakeCard();
  MakeAccount();
  const auto a = Write(2024, 3, 1, "10000");
  const auto b = Write(2024, 6, 1, "-2500");
  const auto c = Write(2025, 2, 1, "400");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const auto before = Stored();
  EXPECT_EQ(before.at(c).second, "7900");

  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Command(2028);
  Settle();
  auto after = Stored();
  EXPECT_EQ(after.at(a), std::make_pair(std::string("-10000"), std::string("-10000")));
  EXPECT_EQ(after.at(b), std::make_pair(std::string("2500"), std::string("-7500")));
  EXPECT_EQ(after.at(c), std::make_pair(std::string("-400"), std::string("-7900")));
  // The page on show was loaded again with the new amounts.
  const HWND list = ListOnShow();
  ASSERT_NE(list, 0u);
  for (_LEDGERLINE* l : Lines(list)) EXPECT_EQ(std::string(l->szAmount).find('-') != std::string::npos, true) << l->szAmount;

  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Command(2028);
  Settle();
  EXPECT_EQ(Stored(), before);
  // The question: its text, warning icon and No as the default.
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, StrFromTable(905).str());
  EXPECT_EQ(boxes.back().id, 1037u);
  EXPECT_TRUE(boxes.back().style & MB_DEFBUTTON2);
}

TEST_F(Worker, ReversalAnsweredNoChangesNothing) {
  MakeCard();
  MakeAccount();
  Write(2024, 3, 1, "10000");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const auto before = Stored();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Command(2028);
  EXPECT_TRUE(ThreadIt.IsNull());
  Settle();
  EXPECT_EQ(Stored(), before);
}

TEST_F(Worker, ReversingSelectedLinesRewritesOnlyThemAndTotalsFromTheEarliest) {
  MakeCard();
  MakeAccount();
  const auto a = Write(2025, 1, 5, "1000");
  const auto b = Write(2025, 2, 5, "200");
  const auto c = Write(2025, 3, 5, "30");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const HWND list = ListOnShow();
  ASSERT_EQ(Lines(list).size(), 3u);
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(1), static_cast<MPARAM>(TRUE));  // b
  ThreadItCommand = "reverseAmounts";  // any case
  ThreadIt = GuiCreateThread(tThreadIt, 0, &Frame);
  Settle();
  const auto s = Stored();
  EXPECT_EQ(s.at(a), std::make_pair(std::string("1000"), std::string("1000")));
  EXPECT_EQ(s.at(b), std::make_pair(std::string("-200"), std::string("800")));
  EXPECT_EQ(s.at(c), std::make_pair(std::string("30"), std::string("830")));
  // The journal pass brought the change onto the page and the list paints again.
  ASSERT_EQ(Lines(list).size(), 3u);
  EXPECT_TRUE(WinIsWindowVisible(list));
}

TEST_F(Worker, PageJobsTurnTheNotebookAndStopAtEitherEnd) {
  MakeCard();
  MakeAccount();
  for (short y : {2023, 2024, 2025}) Write(y, 5, 5, "100");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  ASSERT_EQ(Top(), PageAt(0));
  const struct {
    const char* job;
    int page;
  } steps[] = {{"PREVIOUS_PAGE", 0}, {"NEXT_PAGE", 1}, {"next_page", 2}, {"NEXT_PAGE", 2},
               {"FIRST_PAGE", 0},    {"LAST_PAGE", 2}, {"Previous_Page", 1}, {"NOTHING", 1}};
  for (const auto& s : steps) {
    RunJob(s.job);
    EXPECT_EQ(Top(), PageAt(s.page)) << s.job;
  }
  // The page turned to was loaded.
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);
}

TEST_F(Worker, AltKeysGoToTheirMonths) {
  MakeCard();
  MakeAccount();
  for (short m = 1; m <= 12; ++m) Write(2025, m, 10, "100");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const HWND list = ListOnShow();
  const struct {
    USHORT command;
    short month;
  } cases[] = {{kCmdJanuary, 1}, {2012, 10}, {2013, 11}, {kCmdDecember, 12}};
  for (const auto& c : cases) {
    Command(c.command);
    const LONG sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
    ASSERT_GE(sel, 0);
    EXPECT_EQ(GuiMonth(LineOf(list, sel)->rDate), c.month) << c.command;
  }
}

// The book's account is the window thread's (any paint reads it again): the worker's ending
// has it read there instead of rewriting it from its own thread, where the two readings at
// once corrupted the heap. A job of no known name makes no trip to the window thread, so its
// ending runs while the window thread here does nothing.
TEST_F(Worker, TheWorkersEndingLeavesTheBooksAccountToTheWindowThread) {
  MakeCard();
  MakeAccount();
  Write(2025, 5, 5, "100");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  _ACCOUNT stored;
  stored.hAccount = account_;
  ProfileCache cache = 0;
  ASSERT_EQ(AccountRead(&cache, kCard, &stored), kStoreOk);
  PrfClose(static_cast<HINI>(cache));

  CurAccount.szAccount = "Stale";
  CurAccount.iEnd = Scaled(1);
  ThreadItCommand = "NOTHING";
  ThreadIt = GuiCreateThread(tThreadIt, 0, &Frame);
  const Thread worker = ThreadIt;
  for (int i = 0; i < 4000 && worker.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(worker.IsRunning()) << "the job waited for the window thread";
  EXPECT_EQ(CurAccount.szAccount.str(), "Stale");
  EXPECT_EQ(GuiStr(CurAccount.iEnd).str(), "1");
  Settle();
  EXPECT_EQ(CurAccount.szAccount.str(), stored.szAccount.str());
  EXPECT_EQ(GuiStr(CurAccount.iEnd).str(), GuiStr(stored.iEnd).str());
  EXPECT_EQ(GuiStr(CurAccount.iEnd).str(), "100");
}

// A stand-in loader that runs until told to end, owned by the book window like the real one.
class Worker_Loading : public Worker {
 protected:
  Thread StandIn(std::function<void()> atEnd = [] {}) {
    release_ = false;
    return GuiCreateThread([this, atEnd] {
      while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      atEnd();
    }, 0, &Frame);
  }
  void StartLoader() {
    bRecsLoading = 1;
    ThreadRecsLoad = StandIn([] { bRecsLoading = 0; });
  }
  // A stand-in journal pass likewise: it works on the lines of the pages while it runs.
  void StartJournalPass() { ThreadUpdates = StandIn(); }
  std::atomic<bool> release_{false};
};

// A reload or the domestic switch during a journal pass would free the lines the pass is
// rewriting and start a loader on the list beside it: both are refused, as other commands
// that empty or rewrite lines are, until the pass has ended.
TEST_F(Worker_Loading, ARefreshOrTheDomesticSwitchWaitsForNoJournalPass) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoYears());
  Settle();
  const HWND list = ListOnShow();
  const std::vector<_LEDGERLINE*> before = Lines(list);
  ASSERT_EQ(before.size(), 1u);
  StartJournalPass();
  for (USHORT command : {USHORT{2027}, kCmdDomestic}) {
    Command(command);
    EXPECT_EQ(Lines(list), before) << command;
    EXPECT_TRUE(ThreadRecsLoad.IsNull()) << command;
    EXPECT_EQ(bLoadRequested.load(), 0) << command;
  }
  EXPECT_FALSE(MenuItemChecked(kCmdDomestic));
  EXPECT_FALSE(DomesticCurrencyChecked());
  release_ = true;
  Settle();
  Command(2027);
  EXPECT_EQ(bLoadRequested.load(), 1);
  Settle();
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);
}

TEST_F(Worker_Loading, APageJobWaitsForNothingDuringALoadAndAnotherJobParksUntilItEnds) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoYears());
  StartLoader();
  Command(2019);  // next page: refused during a load
  EXPECT_TRUE(ThreadIt.IsNull());
  Command(2025);  // recalculate: starts and parks
  ASSERT_FALSE(ThreadIt.IsNull());
  const Thread first = ThreadIt;
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadWaiting == ThreadIt; }, 5000));
  Command(2025);  // a second press starts no second worker
  EXPECT_EQ(ThreadIt, first);
  release_ = true;
  Settle();
  EXPECT_TRUE(ThreadWaiting.IsNull());
  EXPECT_EQ(Top(), PageAt(0));
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);  // reloaded by the worker's refresh
}

TEST_F(Worker, RefreshReloadsThePageAndDomesticCurrencyReloadsFromTheFirstPage) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoYears());
  Command(2027);
  EXPECT_EQ(bLoadRequested.load(), 1);
  Settle();
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);

  RunJob("LAST_PAGE");
  ASSERT_EQ(Top(), PageAt(1));
  Command(kCmdDomestic);
  Settle();
  EXPECT_TRUE(MenuItemChecked(kCmdDomestic));
  EXPECT_TRUE(DomesticCurrencyChecked());
  EXPECT_EQ(Top(), PageAt(0));
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);
  // The other page was emptied and loads again when turned to.
  const HWND last = ListOf(LedgerPageOfWindow(static_cast<HWND>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEWINDOWHWND, PageAt(1), 0))));
  EXPECT_EQ(WinSendMsg(last, LM_QUERYITEMCOUNT, 0, 0), 0u);
  RunJob("LAST_PAGE");
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);
  Command(kCmdDomestic);
  Settle();
  EXPECT_FALSE(MenuItemChecked(kCmdDomestic));
}

class Sorting : public Worker {
 protected:
  static bool Checked(USHORT id) { return MenuItemChecked(id); }
  static bool Enabled(USHORT id) {
    return WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
  }
  static _LEDGERPAGE* Page() {
    PageOnShow p;
    return LedgerPageOnShow(&p) ? p.page : nullptr;
  }
};

TEST_F(Sorting, AHeadingSortsThePageAndTheSubmenuShowsTheOrder) {
  MakeCard();
  MakeAccount();
  Write(2025, 1, 5, "100", "Zebra");
  Write(2025, 2, 5, "200", "Apple");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  SortMenuInit();
  EXPECT_TRUE(Checked(kCmdSortDate));
  EXPECT_FALSE(Enabled(2059));  // Balance is not offered in date order
  for (USHORT id : {2056, 2057, 2058}) EXPECT_FALSE(Enabled(id)) << id;  // one-row display

  WinSendMsg(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(kHeadPayee, 0), 0);
  Settle();
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(Page()->sSort, 2);
  EXPECT_TRUE(Checked(2055));
  EXPECT_FALSE(Checked(kCmdSortDate));
  EXPECT_TRUE(Enabled(2059));
  const auto lines = Lines(ListOnShow());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[0]->szPayee).substr(0, 5), "Apple");

  // Balance on, then Date: the stored running balances come back.
  Command(2059);
  EXPECT_EQ(Page()->bSortedBalance, 1);
  Command(kCmdSortDate);
  Settle();
  EXPECT_EQ(Page()->sSort, 0);
  EXPECT_EQ(Page()->bSortedBalance, 0);
  SortMenuInit();
  EXPECT_TRUE(Checked(kCmdSortDate));
  EXPECT_FALSE(Checked(2059));
}

TEST_F(Sorting, TheTwoRowDisplayOffersCategoryClassAndMemo) {
  MakeCard();
  MakeAccount();
  Write(2025, 1, 5, "100");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Command(2051);  // two rows
  SortMenuInit();
  for (USHORT id : {2056, 2057, 2058}) EXPECT_TRUE(Enabled(id)) << id;
  WinSendMsg(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(kHeadCategory, 0), 0);
  Settle();
  EXPECT_EQ(Page()->sSort, 3);
  EXPECT_TRUE(Checked(2056));
  Command(2051);  // back to one row: the page falls back to the date order
  Settle();
  EXPECT_EQ(Page()->sSort, 0);
}

}  // namespace
}  // namespace ledger_test
