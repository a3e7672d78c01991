// Ledger lines dragged between the books of one card: the target reads the dragged records
// from the source account's files and writes them into its own account with their split
// lines, in its own currency, and totals the accounts; a drag from another card is refused.
#include <map>
#include <thread>

#include "ledger/tests/BookFixture.h"
#include "platform/testing/ChildProcess.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"

namespace ledger_test {
namespace {

// Plain copies of the record fields the tests compare, still usable after the account's file is
// closed. Amount and balance are texts in hundredths with the padding taken off, so -50.00 is
// "-5000".
struct StoredLine {
  std::int32_t handle, parent, link;
  short linkAccount, deleted;
  std::string amount, balance, payee;
};

// Strips blanks at both ends and no other white space. "  -5000 " has its first other character at
// 2 and its last at 6, so substr(2, 5) gives "-5000"; a text of blanks alone gives "".
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

class DragDrop : public BookFixture {
 protected:
  // The loading and updating threads may still be at work on the book when a test ends, so they
  // are waited for before the fixture takes it down.
  void TearDown() override {
    pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && ThreadIt.IsNull(); }, 20000);
    BookFixture::TearDown();
  }
  // Reads an account straight from its file through a file handle and cache of its own, so it sees
  // what was stored and not what the book shows. Split lines and records marked deleted are
  // included, which the move test relies on.
  static std::vector<StoredLine> All(short account) {
    std::vector<StoredLine> out;
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    EXPECT_EQ(RecordOpenFile(&file, &info, &cache, kCard, account), 0);
    _REC r;
    // Zero before the first call and then left to RecordsListFwd, which needs it from call to
    // call. Setting it back inside the loop would begin the list anew.
    short started = 0;
    r.sYear = 0;
    while (RecordsListFwd(file, &info, kCard, &r, &started) == 0) {
      out.push_back({r.lhRec, r.lhParent, r.lhLink, r.hLinkAcct, r.bDeleted, Trim(RecText(r.szAmount).str()),
                     Trim(RecText(r.szBalance).str()), Trim(RecText(r.szPayee).str())});
      // A fresh record for each call, so that no text or handle of the line before is carried into
      // the next.
      r = _REC();
      r.sYear = 0;
    }
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(cache));
    return out;
  }
  // Writes one new record and hands back the handle RecordWrite put into it. A parent of 0 means a
  // record of its own. Balances are not computed here, so Sum has to follow the last Put.
  std::int32_t Put(short y, short m, short d, const char* amount, const char* payee, short split, std::int32_t parent) {
    _REC r;
    r.hAccount = account_;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    r.bSplit = split;
    r.lhParent = parent;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, payee);
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  // Card 1: "Current" in the base currency with a split transaction of -100.00 (-60.00 and
  // -40.00) on 5 March and -25.00 on 9 March; "Savings" in currency 1 at rate 2, empty. The
  // book opens on the account given.
  void Accounts(bool openSavings = true) {
    MakeCard();
    current_ = MakeAccount("Current");
    // The parent goes first because its handle is needed for the two split lines, whose -6000 and
    // -4000 make up its -10000.
    market_ = Put(2025, 3, 5, "-10000", "Market", 1, 0);
    Put(2025, 3, 5, "-6000", "Market", 0, market_);
    Put(2025, 3, 5, "-4000", "Market", 0, market_);
    bakery_ = Put(2025, 3, 9, "-2500", "Bakery", 0, 0);
    Sum();
    // The fixture's open files belong to "Current"; they are closed before a second account is
    // made, and again before the book opens.
    CloseSet();
    _ACCOUNT a;
    a.szAccount = "Savings";
    a.sCurrency = 1;
    ASSERT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    savings_ = a.hAccount;
    CloseSet();
    HINI ini = PrfOpen(kSettingsProfile);
    String rate[1] = {String("2")};
    // Rate 2 means one unit of currency 1 is worth two of the base currency, so amounts are halved
    // on their way into "Savings": -10000 becomes -5000.
    PrfPutString(ini, kCurrencyRatesApp, "1", rate, 1);
    PrfClose(ini);
    account_ = openSavings ? savings_ : current_;
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    pmtest::ProcessEvents(50);
  }
  // A second program drags the records onto this book's page list.
  std::string DragFromAnotherBook(const std::string& keys, short card, short account, std::vector<std::int32_t> handles) {
    std::vector<std::string> args{std::to_string(ListOnShow()), keys, std::to_string(card), std::to_string(account)};
    for (std::int32_t h : handles) args.push_back(std::to_string(h));
    testing_support::ChildProcess dragger(testing_support::TestProgram("ledger_dragger"), args);
    const std::string said = SaidBy(dragger);
    EXPECT_EQ(dragger.wait(), 0);
    return said;
  }
  short current_ = 0, savings_ = 0;
  std::int32_t market_ = 0, bakery_ = 0;
};

TEST_F(DragDrop, TwoRecordsDroppedFromAnotherBookAreCopiedWithTheirSplitsInTheTargetsCurrency) {
  Accounts();
  const std::string said = DragFromAnotherBook("none", kCard, current_, {market_, bakery_});
  EXPECT_EQ(said, "dropped " + std::to_string(ListOnShow()) + " ended 1 first " + std::to_string(market_));
  const auto target = All(savings_);
  // Two records were dragged and four arrive, because the split lines of "Market" come along
  // without being named in the drag.
  ASSERT_EQ(target.size(), 4u);
  // By date: the parent, its two split lines, the bakery; amounts halved, balances totalled.
  EXPECT_EQ(target[0].payee, "Market");
  EXPECT_EQ(target[0].amount, "-5000");
  EXPECT_EQ(target[0].parent, 0);
  EXPECT_EQ(target[0].balance, "-5000");
  // The two split lines share one date, so their order is left open and the amounts are compared
  // as a set.
  std::multiset<std::string> splitAmounts;
  for (int i : {1, 2}) {
    EXPECT_EQ(target[i].parent, target[0].handle) << "a split line follows its new parent";
    splitAmounts.insert(target[i].amount);
  }
  EXPECT_EQ(splitAmounts, (std::multiset<std::string>{"-3000", "-2000"}));
  EXPECT_EQ(target[3].payee, "Bakery");
  EXPECT_EQ(target[3].amount, "-1250");
  // -5000 for the parent and -1250 for the bakery make -6250. The split lines do not count, since
  // their parent already holds their sum.
  EXPECT_EQ(target[3].balance, "-6250");
  for (const StoredLine& s : target) EXPECT_EQ(s.link, 0);
  EXPECT_EQ(CurAccount.iEnd, GuiVal("-6250")) << "the book's account is read again";
  // A copy leaves the source as it was.
  const auto source = All(current_);
  ASSERT_EQ(source.size(), 4u);
  for (const StoredLine& s : source) EXPECT_EQ(s.deleted, 0);
}

TEST_F(DragDrop, AMoveMarksTheSourceRecordsDeletedAndTotalsBothAccounts) {
  Accounts();
  DragFromAnotherBook("shift", kCard, current_, {bakery_});
  const auto target = All(savings_);
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(target[0].amount, "-1250");
  EXPECT_EQ(target[0].balance, "-1250");
  std::map<std::int32_t, StoredLine> source;
  // Keyed by handle, since a move leaves the record in the file with its deleted mark set, and it
  // is looked up here by name and not by place.
  for (const StoredLine& s : All(current_)) source[s.handle] = s;
  EXPECT_EQ(source[bakery_].deleted, 1);
  EXPECT_EQ(source[market_].deleted, 0);
  // The source's balances are recomputed without the moved record.
  _ACCOUNT a;
  a.hAccount = current_;
  ProfileCache cache = 0;
  ASSERT_EQ(AccountRead(&cache, kCard, &a), kStoreOk);
  PrfClose(static_cast<HINI>(cache));
  // The account stood at -10000 - 2500 = -12500; without the moved -2500 it ends at -10000.
  EXPECT_EQ(a.iEnd, GuiVal("-10000"));
}

TEST_F(DragDrop, ALinkWritesATransferWhoseCounterpartIsTheDraggedRecord) {
  Accounts();
  DragFromAnotherBook("link", kCard, current_, {bakery_});
  const auto target = All(savings_);
  ASSERT_EQ(target.size(), 1u);
  // The two sides of a transfer point at each other: the new record names the source account and
  // the dragged record, and the dragged record must name "Savings" and the new record's handle.
  EXPECT_EQ(target[0].linkAccount, current_);
  EXPECT_EQ(target[0].link, bakery_);
  std::map<std::int32_t, StoredLine> source;
  for (const StoredLine& s : All(current_)) source[s.handle] = s;
  ASSERT_EQ(source.size(), 4u) << "the dragged record is rewritten, nothing added";
  EXPECT_EQ(source[bakery_].linkAccount, savings_);
  EXPECT_EQ(source[bakery_].link, target[0].handle);
  EXPECT_EQ(source[market_].link, 0);
}

TEST_F(DragDrop, ADragFromAnotherCardIsRefusedAndADropOfItWritesNothing) {
  Accounts();
  // For a refused drag the dragger reports zeros in place of the target window, the end code and
  // the first handle.
  EXPECT_EQ(DragFromAnotherBook("none", 2, current_, {market_}), "dropped 0 ended 0 first 0");
  EXPECT_TRUE(All(savings_).empty());
  // The drop itself checks again: items of another card let through are passed over.
  PDRAGINFO info = DrgAllocDraginfo(1);
  DRAGITEM item;
  // The item is filled the way the book describes its own lines: the record handle as item id, the
  // card as container name and the account as source name. Card "2" is what makes it foreign here.
  item.ulItemID = static_cast<ULONG>(market_);
  item.hstrContainerName = DrgAddStrHandle("2");
  item.hstrSourceName = DrgAddStrHandle(std::to_string(current_).c_str());
  DrgSetDragitem(info, &item, sizeof item, 0);
  info->usOperation = DO_COPY;
  const HWND list = ListOnShow();
  EXPECT_EQ(SHORT1FROMMP(WinSendMsg(list, DM_DRAGOVER, info->hDragInfo, 0)), DOR_NEVERDROP);
  // The drop is sent although the drag-over was just refused, so the check inside the drop handler
  // is tested by itself.
  WinSendMsg(list, DM_DROP, info->hDragInfo, 0);
  DrgFreeDraginfo(info);
  EXPECT_TRUE(All(savings_).empty());
}

// What a window that the book's own drag is dropped on learns of it.
struct Seen {
  std::string operation;
  std::vector<std::string> items;  // "type card account id"
};
Seen g_seen;
// Notes what a drag offers and then refuses it. The list is emptied at each drag-over because the
// message can come more than once in a drag, and DOR_NEVERDROP keeps the drop from taking place,
// so no record changes.
MRESULT RecorderProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != DM_DRAGOVER) return WinDefWindowProc(h, msg, mp1, mp2);
  PDRAGINFO info = DrgAccessDraginfo(mp1);
  if (!info) return MRFROM2SHORT(DOR_NODROP, 0);
  g_seen.items.clear();
  for (ULONG i = 0; i < DrgQueryDragitemCount(info); ++i) {
    const DRAGITEM* it = DrgQueryDragitemPtr(info, i);
    char t[16], c[8], s[8];
    DrgQueryStrName(it->hstrType, sizeof t, t);
    DrgQueryStrName(it->hstrContainerName, sizeof c, c);
    DrgQueryStrName(it->hstrSourceName, sizeof s, s);
    // An item that does not offer exactly copy, move and link gets " ops?" added, which makes the
    // comparison in the test fail and shows which item it was.
    g_seen.items.push_back(std::string(t) + " " + c + " " + s + " " + std::to_string(it->ulItemID) +
                           (it->fsSupportedOps == (DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE) ? "" : " ops?"));
  }
  DrgFreeDraginfo(info);
  return MRFROM2SHORT(DOR_NEVERDROP, 0);
}

TEST_F(DragDrop, TheBooksOwnDragCarriesOneItemPerSelectedLineInSelectionOrder) {
  Accounts(false);
  const HWND list = ListOnShow();
  ASSERT_EQ(Lines(list).size(), 2u);  // the split lines folded away
  // Without a selection a drag start asks for one.
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
  pmtest::ClearMessageBoxes();
  EXPECT_EQ(WinSendMsg(list, WM_BEGINDRAG, 0, 0), 0u);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(500).str());

  WinRegisterClass(0, "DropRecorder", RecorderProc, 0, 0);
  const HWND recorder = WinCreateWindow(HWND_DESKTOP, "DropRecorder", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 9, nullptr, nullptr);
  const auto lines = Lines(list);
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(0), static_cast<MPARAM>(TRUE));
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(1), static_cast<MPARAM>(TRUE));
  // The drop has to be queued first, because the drag runs its whole course inside the
  // WM_BEGINDRAG call below.
  DrgTestQueueDrop(recorder, 5, 5, 0);
  EXPECT_EQ(WinSendMsg(list, WM_BEGINDRAG, 0, 0), 1u) << "a drag was started, though nothing was dropped";
  const std::string head = "Unknown 1 " + std::to_string(current_) + " ";
  EXPECT_EQ(g_seen.items, (std::vector<std::string>{head + std::to_string(lines[0]->lhRec), head + std::to_string(lines[1]->lhRec)}));
  WinDestroyWindow(recorder);
}

TEST_F(DragDrop, WithinOneAccountACopyDuplicatesAndAMoveOrLinkIsRefused) {
  Accounts(false);
  const HWND list = ListOnShow();
  // Stays -1 when the bakery is not among the lines, which the assertion after the loop catches
  // before the index is used.
  LONG bakery = -1;
  const auto lines = Lines(list);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i]->lhRec == bakery_) bakery = static_cast<LONG>(i);
  ASSERT_GE(bakery, 0);
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(bakery), static_cast<MPARAM>(TRUE));
  // Shift asks for a move, Ctrl with Shift for a link. Either one within a single account must
  // leave its four records as they are.
  for (USHORT keys : {KC_SHIFT, static_cast<USHORT>(KC_CTRL | KC_SHIFT)}) {
    DrgTestQueueDrop(list, 5, 5, keys);
    WinSendMsg(list, WM_BEGINDRAG, 0, 0);
    EXPECT_EQ(All(current_).size(), 4u) << keys;
  }
  DrgTestQueueDrop(list, 5, 5, 0);
  WinSendMsg(list, WM_BEGINDRAG, 0, 0);
  const auto after = All(current_);
  ASSERT_EQ(after.size(), 5u);
  // The duplicate has the date of its original, 9 March, and is listed after it, so it is the last
  // record. Its balance is -10000 - 2500 - 2500 = -15000.
  EXPECT_EQ(after.back().payee, "Bakery");
  EXPECT_NE(after.back().handle, bakery_);
  EXPECT_EQ(after.back().balance, "-15000");
}

}  // namespace
}  // namespace ledger_test
