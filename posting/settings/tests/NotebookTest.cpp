// The settings notebook on its own thread, driven inside its loop as a user would: its
// pages by account type, one notebook at a time, none beside an editor, the book told to
// reload only after a change, and the three pages' effects on the store.
#include <functional>

#include <gtest/gtest.h>

#include "common/Amounts.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "posting/settings/tests/SettingsFixture.h"
#include "store/FeesEvents.h"
#include "store/Memorized.h"
#include "store/Posts.h"

namespace settings_test {
namespace {

// List page.
constexpr USHORT kTree = 3034, kSave = 3037, kChange = 3040, kDelete = 3048, kUndelete = 3090, kNumber = 3092,
                 kDesc = 3093, kAmount = 3095, kClass = 3097;
// Cheque page.
constexpr USHORT kNext = 3104, kShowCard = 3105, kShowAccount = 3106, kByCard = 3108, kByAccount = 3109;
// Fees page.
constexpr USHORT kFeeList = 3112, kFree = 3114, kMin = 3116, kOwed = 3118, kCostLabel = 3119, kCost = 3120,
                 kUndo = 2;

// Overlays the records the list page puts in its tree: the tests read the page's own memory
// through this type, so the order and size of the fields must match the page's records. RECORDCORE
// comes first so that a container record pointer can be cast to Line. hItem is 0 on the
// placeholder of an unread list, and bDeteled is 1 on a marked line.
struct Line {
  RECORDCORE core;
  LONG sType, hItem, bDeteled;
  char text[64];
};

// A window standing for the account's book (or another program's window), in the task list.
int g_reloads = 0;
// Counting this one message and passing the rest on lets a test compare g_reloads with the exact
// number of notices sent.
MRESULT BookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_LEDGER_RELOAD) {
    ++g_reloads;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Tests store their data, call Run with the steps to do inside the notebook's loop, and check the
// store after Run returns. Page, Tree, Turn and the helpers built on them ask the open notebook
// for its windows, so they belong inside the function given to Run. Record pointers are likewise
// used only there; texts and flags needed later are copied out first.
class NotebookTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    WinRegisterClass(0, "settings_test_book", BookProc, 0, 0);
    g_reloads = 0;
  }
  // The test's windows and task list entries go before the base fixture is taken down, so no title
  // is left behind for the next test's notebook to find.
  void TearDown() override {
    for (HWND w : windows_) WinDestroyWindow(w);
    for (ULONG e : entries_) WinRemoveSwitchEntry(e);
    SettingsFixture::TearDown();
  }
  // The title is entered in the task list as well as on the window, since the notebook looks there
  // for editors, books and other notebooks. TearDown destroys what is recorded here, so a test
  // that destroys a window itself must also clear windows_.
  HWND TitledWindow(const std::string& title) {
    const HWND w = WinCreateWindow(HWND_DESKTOP, "settings_test_book", title.c_str(), 0, 0, 0, 10, 10, 0, HWND_TOP,
                                   1, nullptr, nullptr);
    entries_.push_back(WinAddSwitchEntry(w, title.c_str()));
    windows_.push_back(w);
    return w;
  }
  // Opens the notebook as another program does and runs inside in its loop, then closes it.
  void Run(short account, const std::function<void(HWND frame)>& inside, HWND help = 0) {
    // The action has to wait in the queue before the notebook starts. A failed ASSERT inside
    // leaves only that function, so WM_CLOSE is still sent and the notebook does not stay open.
    pmtest::QueueDialogAction([&](HWND frame) {
      inside(frame);
      WinSendMsg(frame, WM_CLOSE, 0, 0);
    });
    ExternalTransSettings(kCard, account, "", static_cast<std::int32_t>(help));
    // The notebook has its own thread, so waiting for its end makes the store checks that follow
    // see finished work, and keeps the references captured above valid while the action runs.
    ASSERT_TRUE(pmtest::WaitFor([] { return !SettingsNotebookRunning(); }, 15000));
  }
  static HWND Page(int i) { return SettingsPage(i); }
  static LONG SpinValue(HWND dlg, USHORT id) {
    LONG v = 0;
    // A length of 0 asks for the value as a LONG rather than as text, and SPBQ_DONOTUPDATE leaves
    // the spin button as it was.
    WinSendMsg(WinWindowFromID(dlg, id), SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return v;
  }
  static void SetSpinValue(HWND dlg, USHORT id, LONG v) {
    WinSendMsg(WinWindowFromID(dlg, id), SPBM_SETCURRENTVALUE, static_cast<MPARAM>(static_cast<ULONG>(v)), 0);
  }
  // Page ids are given out by the notebook, so the page is found by stepping from the first:
  // Turn(2) takes two BKA_NEXT steps. The index counts the pages present, and a credit card has no
  // cheque page, so its fees page comes one step earlier than a bank account's.
  static void Turn(int index) {
    const HWND book = SettingsNotebook();
    ULONG id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
    for (int i = 0; i < index; ++i) id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, 0)));
    WinSendMsg(book, BKM_TURNTOPAGE, id, 0);
  }
  static std::vector<std::string> Tabs() {
    std::vector<std::string> out;
    const HWND book = SettingsNotebook();
    for (ULONG id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0))); id != 0;
         id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, 0)))) {
      char buf[64] = {};
      BOOKTEXT bt{buf, sizeof buf};
      WinSendMsg(book, BKM_QUERYTABTEXT, id, reinterpret_cast<MPARAM>(&bt));
      std::string t = buf;
      // The tilde marks the mnemonic letter and is not part of the visible text the tests compare
      // with.
      std::erase(t, '~');
      out.push_back(t);
    }
    return out;
  }
  // The tree of the list page.
  static HWND Tree() { return WinWindowFromID(Page(0), kTree); }
  static Line* Query(Line* base, ULONG how) {
    auto* r = reinterpret_cast<Line*>(WinSendMsg(Tree(), CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(how, 0)));
    // The container answers -1 on an error and 0 when there is no such record. Both become
    // nullptr, so the loops need one end test.
    return reinterpret_cast<MPARAM>(r) == static_cast<MPARAM>(-1) ? nullptr : r;
  }
  // A null parent means the roots, so Child(nullptr, text) searches the roots instead of finding
  // nothing. Check the result of Root before passing it on.
  static std::vector<Line*> Children(Line* parent) {
    std::vector<Line*> out;
    for (Line* r = parent ? Query(parent, CMA_FIRSTCHILD) : Query(nullptr, CMA_FIRST); r; r = Query(r, CMA_NEXT)) out.push_back(r);
    return out;
  }
  static Line* Root(const std::string& text) {
    for (Line* r : Children(nullptr))
      if (text == r->text) return r;
    return nullptr;
  }
  // Looks one level down only: a split line is found through its top line, not through the
  // Memorized root.
  static Line* Child(Line* parent, const std::string& text) {
    for (Line* r : Children(parent))
      if (text == r->text) return r;
    return nullptr;
  }
  // Expanding a root makes the page read that list from the store in place of the placeholder, so
  // it comes before a search for a stored item.
  static void Expand(Line* r) { WinSendMsg(Tree(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(&r->core), 0); }
  // The Save, Change, Delete and Undelete commands act on the selected line, so this comes before
  // them.
  static void SelectLine(Line* r) {
    WinSendMsg(Tree(), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&r->core), MPFROM2SHORT(TRUE, CRA_SELECTED));
  }
  std::vector<HWND> windows_;
  std::vector<ULONG> entries_;
};

TEST_F(NotebookTest, PagesFollowTheAccountType) {
  struct Case {
    const char* label;
    short account;
    std::vector<std::string> tabs;
  } cases[] = {
      {"bank", bank_, {Text(125), Text(130), Text(128)}},
      {"credit card", visa_, {Text(125), Text(128)}},
  };
  // Tabs and title are copied out while the notebook is up, as neither can be asked for once Run
  // has closed it.
  for (const Case& c : cases) {
    std::vector<std::string> tabs;
    std::string title;
    Run(c.account, [&](HWND frame) {
      tabs = Tabs();
      title = WinQueryWindowString(frame);
      EXPECT_NE(GetHWND("QD [" + StrFromTable(906) + "]"), 0u) << c.label << ": in the task list";
    });
    EXPECT_EQ(tabs, c.tabs) << c.label;
    EXPECT_EQ(title, Text(906)) << c.label;
  }
  // After both runs the frame is gone, and a notebook opened from outside has left no card in the
  // entry.
  EXPECT_EQ(SettingsFrameWindow(), 0u);
  EXPECT_EQ(Entry().hFolder, 0) << "no editor keeps the card";
}

// Both halves rest on the task list: the first title is an editor's and gives a refusal with a
// message, the second is a notebook's and gives no message. In neither case may a notebook thread
// be running afterwards.
TEST_F(NotebookTest, NoNotebookBesideAnEditorAndOnlyOneAtATime) {
  const HWND editor = TitledWindow("QD [" + Text(102) + "]");
  ExternalTransSettings(kCard, bank_, "", 0);
  EXPECT_FALSE(SettingsNotebookRunning());
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(196));
  EXPECT_EQ(pmtest::MessageBoxes()[0].id, 5015u);
  WinDestroyWindow(editor);
  // The window was destroyed by hand, so it is forgotten here; otherwise TearDown would destroy it
  // a second time. The entries are removed too, or the editor's title would still refuse the
  // second start.
  windows_.clear();
  for (ULONG e : entries_) WinRemoveSwitchEntry(e);
  entries_.clear();
  pmtest::ClearMessageBoxes();
  TitledWindow("QD [" + Text(906) + "]");  // a notebook open in another program
  ExternalTransSettings(kCard, bank_, "", 0);
  EXPECT_FALSE(SettingsNotebookRunning()) << "the open one is brought forward instead";
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

TEST_F(NotebookTest, FreshListPageShowsFiveUnreadRoots) {
  std::vector<std::string> roots, children;
  Run(bank_, [&](HWND) {
    for (Line* r : Children(nullptr)) {
      roots.push_back(r->text);
      // A line with a handle gets " read" added, so a list loaded too early would show up as, say,
      // "ATM read" instead of the plain placeholder text.
      for (Line* c : Children(r)) children.push_back(c->text + std::string(c->hItem == 0 ? "" : " read"));
    }
  });
  EXPECT_EQ(roots, (std::vector<std::string>{"Classes", "Code", "Designs", "Memorized", "Postdated"}));
  // Five children in all means one placeholder under each of the five roots.
  EXPECT_EQ(children, std::vector<std::string>(5, Text(343)));
}

// Rename, mark and remove a code, a class and a postdated item: the transactions of every
// account of the card, closed ones too, follow only the removal; the book reloads.
TEST_F(NotebookTest, ListChangesReachTheRecordsThatReferToThem) {
  // PostWrite fills in hPost, which the case table below uses as the handle to look for.
  _POST post;
  post.szPost = "Monthly";
  post.sOption = kPostSimple;
  post.sMonths = 1;
  ASSERT_EQ(PostWrite(&cache_, kCard, &post), 0);
  // The account is read first so that writing it back changes nothing but bClosed.
  _ACCOUNT closed;
  closed.hAccount = savings_;
  ASSERT_EQ(AccountRead(&cache_, kCard, &closed), 0);
  closed.bClosed = 1;
  ASSERT_EQ(AccountWrite(&cache_, kCard, &closed), 0);
  CloseCache();
  struct Case {
    const char* root;
    const char* name;
    USHORT field;
    std::int32_t handle;
    // A pointer to the member that holds the reference, so one loop can check hCode, hClass and
    // hPost alike.
    std::int32_t _REC::*ref;
  } cases[] = {
      {"Code", "ATM", kNumber, atm_, &_REC::hCode},
      {"Classes", "Home", kClass, home_class_, &_REC::hClass},
      {"Postdated", "Monthly", kDesc, post.hPost, &_REC::hPost},
  };
  // The title names the card and the account, and this window's BookProc counts the reload
  // messages.
  TitledWindow("QD [Household] [Bank]");
  for (const Case& c : cases) {
    _REC rec = Rec(2024, 3, 2, "-20.00", c.name);
    rec.*c.ref = c.handle;
    // The same record goes into an open and a closed account, so the removal can be checked in
    // both.
    const std::int32_t inBank = Store(bank_, rec), inClosed = Store(savings_, rec);
    // Index files and cache are closed before the notebook runs, so its thread works on files the
    // test no longer holds open.
    for (auto& [a, f] : files_) CLOSEINDEXFILE(f);
    files_.clear();
    CloseCache();
    g_reloads = 0;
    std::string renamed;
    LONG marked = -1;
    Run(bank_, [&](HWND) {
      Line* root = Root(c.root);
      ASSERT_NE(root, nullptr) << c.root;
      Expand(root);
      Line* item = Child(root, c.name);
      ASSERT_NE(item, nullptr) << c.root;
      EXPECT_EQ(item->hItem, c.handle) << c.root;
      SelectLine(item);
      Set(Page(0), c.field, std::string(c.name) + " 2");
      EXPECT_TRUE(On(Page(0), kChange)) << c.root;
      Cmd(Page(0), kChange);
      renamed = item->text;
      // The first Delete on an unmarked line only sets the mark; the line stays in the tree, so
      // item can still be read below.
      Cmd(Page(0), kDelete);  // marks
      marked = item->bDeteled;
      EXPECT_TRUE(On(Page(0), kUndelete)) << c.root;
    });
    EXPECT_EQ(renamed, std::string(c.name) + " 2") << c.root;
    EXPECT_EQ(marked, 1) << c.root;
    // Two changes were made, a rename and a mark, yet the book gets one message, because it is
    // told when the notebook closes and not per change.
    EXPECT_EQ(g_reloads, 1) << c.root << ": the book reloads after the change";
    EXPECT_EQ(Stored(bank_, inBank).*c.ref, c.handle) << c.root << ": a mark keeps the reference";
    EXPECT_EQ(Stored(savings_, inClosed).*c.ref, c.handle) << c.root;
    for (auto& [a, f] : files_) CLOSEINDEXFILE(f);
    files_.clear();
    CloseCache();
    // The second Delete removes it, and with it every reference.
    Run(bank_, [&](HWND) {
      Line* root = Root(c.root);
      Expand(root);
      Line* item = Child(root, std::string(c.name) + " 2");
      ASSERT_NE(item, nullptr) << c.root << ": the new name is stored";
      EXPECT_EQ(item->bDeteled, 1) << c.root;
      SelectLine(item);
      // The line is already marked, so this Delete removes it. The item pointer must not be used
      // after this, and the check searches the tree again.
      Cmd(Page(0), kDelete);
      EXPECT_EQ(Child(root, std::string(c.name) + " 2"), nullptr) << c.root;
    });
    EXPECT_EQ(Stored(bank_, inBank).*c.ref, 0) << c.root;
    EXPECT_EQ(Stored(savings_, inClosed).*c.ref, 0) << c.root << ": closed accounts too";
    // The text after << is evaluated only when the check fails, that is when there is a box, so
    // index 0 exists whenever it is read.
    EXPECT_TRUE(pmtest::MessageBoxes().empty()) << c.root << ": " << pmtest::MessageBoxes()[0].text;
  }
  // After only browsing the book is not told.
  g_reloads = 0;
  // Expanding reads a list but changes nothing, so closing must send no message.
  Run(bank_, [&](HWND) { Expand(Root("Code")); });
  EXPECT_EQ(g_reloads, 0);
}

TEST_F(NotebookTest, SaveAddsItemsAndRefusesKnownNames) {
  Run(bank_, [&](HWND) {
    const HWND page = Page(0);
    Line* codes = Root("Code");
    // The Code list has not been expanded here. Save has to read it before adding, which is why
    // ATM must appear next to DEP below.
    SelectLine(Query(codes, CMA_FIRSTCHILD));  // the placeholder stands for its root
    Set(page, kNumber, "DEP");
    ASSERT_TRUE(On(page, kSave));
    Cmd(page, kSave);
    EXPECT_NE(Child(codes, "DEP"), nullptr);
    EXPECT_NE(Child(codes, "ATM"), nullptr) << "the list was read first";
    // ATM is already a code of this card, so Save must refuse it with a message.
    Set(page, kNumber, "ATM");
    Cmd(page, kSave);
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
    EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(188));
    // A memorized transaction and a split line of it.
    Line* mems = Root("Memorized");
    SelectLine(mems);
    // Empties the field still holding "ATM" from the refused Save, so the code does not go into
    // the memorized transaction.
    Set(page, kNumber, "");
    Set(page, kDesc, "Groceries");
    Set(page, kAmount, "-45.5");
    Cmd(page, kSave);
    Line* top = Child(mems, "Groceries");
    ASSERT_NE(top, nullptr);
    // What Save adds depends on the selected line: with the root selected it is a top line, with a
    // top line selected it is a split line of that one.
    SelectLine(top);
    Set(page, kDesc, "Drinks");
    Cmd(page, kSave);
    EXPECT_NE(Child(top, "Drinks"), nullptr) << "a split line of the top line";
  });
  _MEMORIZED mem;
  mem.szMem = "Groceries";
  ASSERT_EQ(MemGetFromName(&cache_, kCard, &mem), 0);
  // "-45.5" was typed with one decimal and is stored as -45.50, which is Scaled(-4550).
  EXPECT_EQ(mem.iAmount, Scaled(-4550));
  EXPECT_EQ(mem.hParent, 0);
  _MEMORIZED split;
  // Zero starts the listing at the first split, and the call keeps its place in started and keys.
  short started = 0;
  String keys;
  ASSERT_EQ(MemsListSplits(&cache_, kCard, mem.handle, &split, &started, &keys), 0);
  EXPECT_EQ(GuiStrTrim(split.szMem).str(), "Drinks");
  // The split points to its top line through hParent, while the top line itself has 0 there.
  EXPECT_EQ(split.hParent, mem.handle);
}

// A memorized transaction's or a fee's amount that the national settings do not read is
// refused with its reason and nothing is written ("3.20" where "," is the decimal point);
// left, the field keeps it as typed.
TEST_F(NotebookTest, AnAmountThatDoesNotReadIsRefusedAndNothingIsWritten) {
  // The point now groups thousands and the comma starts the decimals. "3.20" therefore has a group
  // of two digits and is refused as kBadGroups, and "1,2345" has four decimals where two are
  // allowed and is refused as kTooManyDecimals.
  SetNational(".", ",", 2);
  bool memKept = false, feeKept = false;
  Run(bank_, [&](HWND) {
    HWND page = Page(0);
    SelectLine(Root("Memorized"));
    Set(page, kDesc, "Groceries");
    Set(page, kAmount, "3.20");
    // Leaving the field is when the page rewrites an amount in the national format. The message is
    // sent by hand because Set does not move the focus.
    WinSendMsg(page, WM_CONTROL, MPFROM2SHORT(kAmount, EN_KILLFOCUS), 0);
    memKept = T(page, kAmount) == "3.20";
    Cmd(page, kSave);
    Turn(2);
    page = Page(2);
    ASSERT_TRUE(pmtest::ClickItem(page, kFeeList, 2));  // ATM
    Set(page, kMin, "1,2345");
    WinSendMsg(page, WM_CONTROL, MPFROM2SHORT(kMin, EN_KILLFOCUS), 0);
    feeKept = T(page, kMin) == "1,2345";
    Cmd(page, kSave);
  });
  EXPECT_TRUE(memKept) << "not shown as 320,00";
  EXPECT_TRUE(feeKept) << "not shown as 1,23";
  const auto boxes = pmtest::MessageBoxes();
  // One box for each refused Save and none for leaving a field, in the order of the two Saves.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, AmountTypedRefusal(String("3.20"), AmountTyped::kBadGroups).str());
  EXPECT_EQ(boxes[1].text, AmountTypedRefusal(String("1,2345"), AmountTyped::kTooManyDecimals).str());
  _MEMORIZED mem;
  mem.szMem = "Groceries";
  // A result other than 0 means the record was not found.
  EXPECT_NE(MemGetFromName(&cache_, kCard, &mem), 0) << "no memorized transaction written";
  _FEES fees;
  fees.hFee = atm_;
  EXPECT_NE(FeesRead(&cache_, kCard, &fees), 0) << "no fee written";
  SetNational(",", ".", 2);
}

TEST_F(NotebookTest, ChequeNumbersByCardAndByAccount) {
  _FOLDER folder;
  folder.hFolder = kCard;
  ProfileCache folders = 0;
  ASSERT_EQ(FolderRead(&folders, &folder), 0);
  // The store keeps the last number used and the page offers the one after it: 100 for the card is
  // shown as 101, and 20 for the account as 21.
  folder.lNextCheque = 100;
  ASSERT_EQ(FolderWrite(&folders, &folder), 0);
  _ACCOUNT acct;
  acct.hAccount = bank_;
  ASSERT_EQ(AccountRead(&cache_, kCard, &acct), 0);
  acct.lNextCheque = 20;
  ASSERT_EQ(AccountWrite(&cache_, kCard, &acct), 0);
  CloseCache();
  LONG first = 0, accountShown = 0;
  short modeAfterShow = -1, modeAfterSwitch = -1;
  Run(bank_, [&](HWND) {
    Turn(1);
    const HWND page = Page(1);
    EXPECT_TRUE(Checked(page, kByCard));
    EXPECT_TRUE(Checked(page, kShowCard));
    first = SpinValue(Page(1), kNext);
    // The picture buttons choose whose number is shown and saved. The separate By card and By
    // account buttons choose how cheques are numbered, so this click must leave bChequesByCard at
    // 1.
    ASSERT_TRUE(pmtest::Click(page, kShowAccount));
    accountShown = SpinValue(Page(1), kNext);
    modeAfterShow = Entry().bChequesByCard;
    // Saving 500 as the next number must store 499 in the account, although numbering is still by
    // card at this point.
    SetSpinValue(Page(1), kNext, 500);
    Cmd(page, kSave);  // the account's number: the set picture button decides
    ASSERT_TRUE(pmtest::Click(page, kByAccount));
    modeAfterSwitch = Entry().bChequesByCard;
    ASSERT_TRUE(pmtest::Click(page, kShowCard));
    // The lowest case: 1 offered next is stored as 0 in the card.
    SetSpinValue(Page(1), kNext, 1);
    Cmd(page, kSave);
  });
  EXPECT_EQ(first, 101) << "the card's next number";
  EXPECT_EQ(accountShown, 21) << "the account's, shown only";
  EXPECT_EQ(modeAfterShow, 1) << "showing changes no mode";
  EXPECT_EQ(modeAfterSwitch, 0);
  ASSERT_EQ(AccountRead(&cache_, kCard, &acct), 0);
  EXPECT_EQ(acct.lNextCheque, 499);
  EXPECT_EQ(acct.bCheqNum, 1) << "numbering by account is kept";
  ASSERT_EQ(FolderRead(&folders, &folder), 0);
  EXPECT_EQ(folder.lNextCheque, 0) << "1 offered next is 0 used";
  // The test opened this profile itself through FolderRead, so it closes it here; CloseCache deals
  // with cache_ only.
  if (folders != 0) PrfClose(static_cast<HINI>(folders));
  // Opened again, the account counts on its own.
  LONG again = 0;
  Run(bank_, [&](HWND) {
    EXPECT_TRUE(Checked(Page(1), kByAccount));
    again = SpinValue(Page(1), kNext);
  });
  // The stored 499 plus one.
  EXPECT_EQ(again, 500);
}

TEST_F(NotebookTest, FeesAreStoredPerCodeAndFoundForANewTransaction) {
  // Both passes use the same store, so the second one starts with the fees the first one saved.
  for (const auto& [thousands, decimal] : {std::pair{",", "."}, std::pair{".", ","}}) {
    SetNational(thousands, decimal, 2);
    // Gives 1,250.00 in the first pass and 1.250,00 in the second; both must be stored as
    // Scaled(125000).
    const std::string amount = std::string("1") + thousands + "250" + decimal + "00";
    std::vector<std::string> items;
    bool disabledAtFirst = false, costOnlyForAll = false;
    std::string allLabel, shownAfterSave;
    Run(bank_, [&](HWND) {
      Turn(2);
      const HWND page = Page(2);
      items = Items(page, kFeeList);
      disabledAtFirst = !On(page, kFree) && !On(page, kCost) && !On(page, kSave);
      ASSERT_TRUE(pmtest::ClickItem(page, kFeeList, 2));  // ATM
      // In the first pass ATM has no record and shows 0. In the second it shows the 4 saved
      // before, as "4 items" counts by its leading number.
      EXPECT_EQ(T(page, kFree), std::string(decimal) == "." ? "0" : "4") << "nothing stored shows 0";
      Set(page, kFree, "4 items");
      Set(page, kMin, amount);
      Set(page, kOwed, std::string("2") + decimal + "5");
      Set(page, kCost, std::string("0") + decimal + "75");
      Cmd(page, kSave);
      // The entry for every transaction takes a cost but no free items and no minimum, so those
      // fields must be disabled and the cost label changes.
      ASSERT_TRUE(pmtest::ClickItem(page, kFeeList, 1));  // every transaction
      allLabel = T(page, kCostLabel);
      costOnlyForAll = On(page, kCost) && !On(page, kFree) && !On(page, kMin);
      // Cleared just before Undo, so the single box expected below can only come from this point
      // on.
      pmtest::ClearMessageBoxes();
      Cmd(page, kUndo);  // never saved
      ASSERT_TRUE(pmtest::ClickItem(page, kFeeList, 2));
      // Read after moving to another entry and back, so the page has had to load the figures
      // again.
      shownAfterSave = T(page, kMin);
    });
    EXPECT_EQ(items, (std::vector<std::string>{Text(130), Text(129), "ATM"}));
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_EQ(allLabel, Text(116) + ":");
    EXPECT_TRUE(costOnlyForAll);
    EXPECT_EQ(shownAfterSave, amount) << decimal;
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << decimal;
    EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(232));
    // A new transaction of the code finds its fee.
    _REC rec = Rec(2024, 3, 20, "-60.00", "Cash");
    rec.hCode = atm_;
    const std::int32_t h = Store(bank_, rec);
    _FEES fees;
    // A fee is stored under the handle of its code, so the code of a stored transaction is enough
    // to find it.
    fees.hFee = Stored(bank_, h).hCode;
    ASSERT_EQ(FeesRead(&cache_, kCard, &fees), 0) << decimal;
    EXPECT_EQ(fees.sFree, 4);
    EXPECT_EQ(fees.iMin, Scaled(125000));
    EXPECT_EQ(fees.iOwed, Scaled(250));
    EXPECT_EQ(fees.iCost, Scaled(75));
    CloseCache();
    pmtest::ClearMessageBoxes();
  }
}

TEST_F(NotebookTest, FeesDeleteKeepsTheRecordWithZeros) {
  _FEES f;
  f.hFee = atm_;
  f.sFree = 3;
  f.iCost = Scaled(100);
  ASSERT_EQ(FeesWrite(&cache_, kCard, &f), 0);
  CloseCache();
  std::vector<std::string> shown;
  Run(bank_, [&](HWND) {
    Turn(2);
    const HWND page = Page(2);
    // This entry has no record. Delete must not create one with zeros, which the last check of the
    // test looks for.
    ASSERT_TRUE(pmtest::ClickItem(page, kFeeList, 0));  // never stored: Delete does nothing
    Cmd(page, kDelete);
    ASSERT_TRUE(pmtest::ClickItem(page, kFeeList, 2));
    EXPECT_EQ(T(page, kFree), "3");
    // Delete writes zeros into the record instead of removing it: the fields show 0 at once, and
    // FeesRead still succeeds afterwards.
    Cmd(page, kDelete);
    for (USHORT id : {kFree, kMin, kOwed, kCost}) shown.push_back(T(page, id));
  });
  EXPECT_EQ(shown, std::vector<std::string>(4, "0"));
  _FEES back;
  back.hFee = atm_;
  ASSERT_EQ(FeesRead(&cache_, kCard, &back), 0) << "the record stays";
  EXPECT_EQ(back.sFree, 0);
  EXPECT_EQ(back.iCost, Scaled(0));
  _FEES first;
  first.hFee = 1001;
  EXPECT_NE(FeesRead(&cache_, kCard, &first), 0) << "nothing written for an entry without a record";
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// Gives 0 when no window has the focus, so a lost focus shows up as a 0 in the recorded order.
USHORT FocusId() {
  const HWND f = WinQueryFocus(HWND_DESKTOP);
  return f ? WinQueryWindowUShort(f, QWS_ID) : 0;
}

// Tab stops strictly at WS_TABSTOP, a radio group counts once, disabled and hidden controls
// are passed over; the notebook turns its pages with Ctrl+PgDn and Ctrl+PgUp.
TEST_F(NotebookTest, KeysMoveAsTheTemplatesSay) {
  ASSERT_EQ(PostFromBook(kCard, 2024, 3, 15, "Rent", nullptr, "", 0, 0), 0);
  const HWND dlg = PostDialogWindow();
  // The walk starts on the name field, and the sixth Tab must bring it back there, which shows
  // that the order is a closed ring.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 3046));
  std::vector<USHORT> order;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(pmtest::TypeKey(VK_TAB));
    order.push_back(FocusId());
  }
  // name, Add, the repetition group, the interest group, Cancel, Help (OK, Change and Delete
  // are disabled, the option controls of One time hidden)
  EXPECT_EQ(order, (std::vector<USHORT>{3047, 3050, 3071, DID_CANCEL, 3076, 3046}));
  PostDialog()->Unload();
  std::vector<ULONG> tops;
  Run(bank_, [&](HWND) {
    const HWND book = SettingsNotebook();
    WinSetFocus(HWND_DESKTOP, book);
    // Asks for the page now on top. The ids are compared only with one another: after two steps
    // down and one up, the page must be the second again.
    auto top = [&] { return static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0))); };
    tops.push_back(top());
    pmtest::TypeKey(VK_PAGEDOWN, KC_CTRL);
    tops.push_back(top());
    pmtest::TypeKey(VK_PAGEDOWN, KC_CTRL);
    tops.push_back(top());
    pmtest::TypeKey(VK_PAGEUP, KC_CTRL);
    tops.push_back(top());
  });
  ASSERT_EQ(tops.size(), 4u);
  EXPECT_NE(tops[0], tops[1]);
  EXPECT_NE(tops[1], tops[2]);
  EXPECT_EQ(tops[3], tops[1]);
}

}  // namespace
}  // namespace settings_test

#include "store/Designs.h"

namespace settings_test {
namespace {

// The editor's Settings command starts the thread itself: the notebook is owned by the
// editor, and on closing the editor's lists are read again, its numbers led by the next
// cheque number.
TEST_F(NotebookTest, ClosingRefillsTheOpenEditorsLists) {
  ASSERT_EQ(TransInvoke(kCard, bank_, kTransNew, "", nullptr, 0, 0), 0);
  const HWND editor = TransEditorWindow();
  ASSERT_NE(editor, 0u);
  // With the list empty, whatever is in it at the end must have been put there by the refill.
  WinSendDlgItemMsg(editor, 3005, LM_DELETEALL, 0, 0);  // as the command empties them
  std::int32_t next = 0;
  // DEP is written behind the editor's back, so finding it in the list later proves that the codes
  // were read from the store again.
  ASSERT_EQ(CodeWrite(&cache_, kCard, &next, "DEP"), 0);
  CloseCache();
  bool ran = false;
  HWND owner = 0;
  pmtest::QueueDialogAction([&](HWND frame) {
    ran = true;
    owner = WinQueryWindow(frame, QW_OWNER);
    WinSendMsg(frame, WM_CLOSE, 0, 0);
  });
  // Starts the thread as the command does. Run would go through ExternalTransSettings, which
  // refuses to open a notebook beside an editor.
  GuiCreateThread(tSettings, 0, GuiNullWindow());
  // Both conditions are needed: right after the start the notebook may not be running yet, and
  // without ran the wait could end before it has opened.
  ASSERT_TRUE(pmtest::WaitFor([&] { return ran && !SettingsNotebookRunning(); }, 15000));
  EXPECT_EQ(owner, editor);
  // The next cheque number leads, followed by the code that was there before and the new one.
  EXPECT_EQ(Items(editor, 3005), (std::vector<std::string>{"1", "ATM", "DEP"}));
  EXPECT_EQ(Entry().hFolder, kCard) << "the editor still serves its card";
  // The editor is not closed by the notebook, so the test unloads it.
  Entry().wTransMain.Unload();
}

// Undelete takes the mark off again (a design's delete flag runs the other way); the
// container asks the page to draw each line's text in its colour.
TEST_F(NotebookTest, UndeleteRestoresMarkedItems) {
  // Designs are tested beside classes because their flag is stored the other way round, while
  // bDeteled in the tree must read the same for both.
  _DESIGN design;
  design.szDesign = "Blue cheque";
  ASSERT_EQ(DesignWrite(&cache_, kCard, &design), 0);
  CloseCache();
  struct Case {
    const char* root;
    const char* name;
  } cases[] = {{"Classes", "Home"}, {"Designs", "Blue cheque"}};
  for (const Case& c : cases) {
    LONG afterDelete = -1, afterUndelete = -1;
    bool undeleteOn = true;
    Run(bank_, [&](HWND) {
      Line* root = Root(c.root);
      Expand(root);
      Line* item = Child(root, c.name);
      ASSERT_NE(item, nullptr) << c.root;
      SelectLine(item);
      Cmd(Page(0), kDelete);
      afterDelete = item->bDeteled;
      Cmd(Page(0), kUndelete);
      afterUndelete = item->bDeteled;
      // With the mark gone there is nothing left to take back, so the button must be off again.
      undeleteOn = On(Page(0), kUndelete);
    });
    EXPECT_EQ(afterDelete, 1) << c.root;
    EXPECT_EQ(afterUndelete, 0) << c.root;
    EXPECT_FALSE(undeleteOn) << c.root;
  }
  // Starts at 1 so that the 0 expected below can only come from the read; it is set to 1 again
  // before the design is read.
  short mark = 1;
  String name;
  EXPECT_EQ(ClassRead(&cache_, kCard, home_class_, &name, &mark), 0);
  EXPECT_EQ(mark, 0) << "the class is stored without its mark";
  _DESIGN back;
  back.hDesign = design.hDesign;
  mark = 1;
  EXPECT_EQ(DesignRead(&cache_, kCard, &back, &mark), 0);
  EXPECT_EQ(mark, 0);
}

// A ready message from the category editor switches the Categories button.
TEST_F(NotebookTest, CategoryEditorReadyMessageSwitchesTheButton) {
  std::vector<bool> states;
  Run(bank_, [&](HWND frame) {
    // The first number of the message decides: 0 switches the button off, 5 switches it on. The
    // second is 1 both times.
    WinSendMsg(frame, UM_CHILD_READY, MPFROM2SHORT(0, 1), 0);
    states.push_back(On(Page(0), 3099));
    WinSendMsg(frame, UM_CHILD_READY, MPFROM2SHORT(5, 1), 0);
    states.push_back(On(Page(0), 3099));
  });
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// Free items as typed: the leading number counts, within the range a count can hold.
TEST_F(NotebookTest, FreeItemsAreReadFromTheLeadingNumber) {
  const struct {
    const char* typed;
    // The count is a short, so "99999" is held at 32767 rather than wrapping round. Text without a
    // leading number gives 0, and a minus sign is kept.
    short stored;
  } cases[] = {{"12", 12}, {"4 items", 4}, {"abc", 0}, {"", 0}, {"99999", 32767}, {"-5", -5}};
  for (const auto& c : cases) {
    // A run for each case, so the value checked is what a closed notebook has left in the store.
    // The cases overwrite the same ATM record in turn.
    Run(bank_, [&](HWND) {
      Turn(2);
      ASSERT_TRUE(pmtest::ClickItem(Page(2), kFeeList, 2));
      Set(Page(2), kFree, c.typed);
      Cmd(Page(2), kSave);
    });
    _FEES f;
    f.hFee = atm_;
    ASSERT_EQ(FeesRead(&cache_, kCard, &f), 0) << c.typed;
    EXPECT_EQ(f.sFree, c.stored) << c.typed;
    CloseCache();
  }
}

}  // namespace
}  // namespace settings_test

#include "platform/testing/ChildProcess.h"

namespace settings_test {
namespace {

// The account's book in a program of its own: a change on the list page makes the notebook
// send it UM_LEDGER_RELOAD when it closes, and it has handled it before the thread ends.
TEST_F(NotebookTest, BookInAnotherProgramReloadsAfterAChange) {
  // The child puts up a window for this card and account and prints "reload" when UM_LEDGER_RELOAD
  // arrives, since g_reloads cannot count messages in another process.
  testing_support::ChildProcess book(testing_support::TestProgram("stand_in_book"),
                                     {"--app", "qdledger", "Accounts book", "--class", "SettingsBook", "--until-quit",
                                      "30", "--log", "UM_LEDGER_RELOAD=reload", "0", std::to_string(kCard),
                                      std::to_string(bank_)});
  ASSERT_TRUE(book.started());
  // Waiting for "ready" makes sure the book's window is there before the notebook looks for one.
  ASSERT_EQ(book.readLine(), "ready");
  Run(bank_, [&](HWND) {
    Line* codes = Root("Code");
    Expand(codes);
    SelectLine(Child(codes, "ATM"));
    Set(Page(0), kNumber, "Cash machine");
    Cmd(Page(0), kChange);
  });
  EXPECT_EQ(book.readLine(), "reload");
  String name;
  short mark = 0;
  EXPECT_EQ(CodeRead(&cache_, kCard, atm_, &name, &mark), 0);
  EXPECT_EQ(name.str(), "Cash machine");
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// Help shows the panel of the control that has the focus (the frame and the list page one
// panel each).
TEST_F(NotebookTest, HelpPanelsFollowTheFocus) {
  HELPINIT init;
  const HWND help = WinCreateHelpInstance(0, &init);
  ASSERT_NE(help, 0u);
  std::vector<ULONG> panels;
  ASSERT_EQ(PostFromBook(kCard, 2024, 3, 15, "Rent", nullptr, "", 0, static_cast<std::int32_t>(help)), 0);
  // WM_HELP carries the control's id, and the panel shown is noted after each message. The last
  // id, 1, gives 1069, a panel that none of the listed controls before it gives.
  for (USHORT id : {3046, 3047, 3056, 3066, 3069, 3072, 1}) {
    WinSendMsg(PostDialogWindow(), WM_HELP, id, 0);
    panels.push_back(pmtest::LastHelpPanel());
  }
  PostDialog()->Unload();
  Run(bank_, [&](HWND frame) {
    WinSendMsg(Page(0), WM_HELP, kTree, 0);
    panels.push_back(pmtest::LastHelpPanel());
    // The braces need elements of one type for the loop to deduce, so the plain number is written
    // as USHORT(3103).
    for (USHORT id : {kNext, kShowAccount, kByCard, USHORT(3103)}) {
      WinSendMsg(Page(1), WM_HELP, id, 0);
      panels.push_back(pmtest::LastHelpPanel());
    }
    for (USHORT id : {kFeeList, kCost, kDelete, kCostLabel}) {
      WinSendMsg(Page(2), WM_HELP, id, 0);
      panels.push_back(pmtest::LastHelpPanel());
    }
    WinSendMsg(frame, WM_HELP, 0, 0);
    panels.push_back(pmtest::LastHelpPanel());
  }, help);
  // In the order of the calls: seven panels from the postdated dialog, one from the list page,
  // four from the cheque page, four from the fees page and one from the frame.
  EXPECT_EQ(panels, (std::vector<ULONG>{1070, 1071, 1076, 1080, 1351, 1272, 1069, 1083, 1107, 1110, 1111, 1106,
                                        1123, 1127, 1130, 1122, 1082}));
  // Run has waited for the notebook to end and the dialog is unloaded, so neither window still
  // uses the help instance.
  WinDestroyHelpInstance(help);
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// Categories starts the category editor unless its window is up, and rests meanwhile.
TEST_F(NotebookTest, CategoriesStartsTheEditorOnlyWhenNoneIsUp) {
  std::vector<bool> enabled;
  // This is the title the page looks for before it starts a category editor.
  TitledWindow("QD [" + Text(57) + " - " + Text(149) + "]");
  Run(bank_, [&](HWND) {
    Cmd(Page(0), 3099);
    enabled.push_back(On(Page(0), 3099));  // one is up: nothing at all
  });
  // Taking the entry out of the task list is enough to make the editor count as gone. The window
  // itself stays until TearDown.
  for (ULONG e : entries_) WinRemoveSwitchEntry(e);
  entries_.clear();
  Run(bank_, [&](HWND) {
    Cmd(Page(0), 3099);
    enabled.push_back(On(Page(0), 3099));
    // Sent by hand so the test need not wait for the real timer. Its arrival switches the button
    // on again.
    WinSendMsg(Page(0), WM_TIMER, 1, 0);  // the pause has passed
    enabled.push_back(On(Page(0), 3099));
  });
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// Entering a memorized transaction loads the form from the store: the transfer account wins
// over the category, amounts in the national format (also after the Amount field is left).
TEST_F(NotebookTest, EnteringAMemorizedTransactionLoadsTheForm) {
  for (const auto& [thousands, decimal] : {std::pair{",", "."}, std::pair{".", ","}}) {
    SetNational(thousands, decimal, 2);
    _MEMORIZED mem;
    // The name ends in the decimal sign, so the two passes store two records and the second finds
    // its own.
    mem.szMem = std::string("Transfer ") + decimal;
    mem.iAmount = Scaled(-123450);
    mem.hCode = atm_;
    // Category and transfer account are both set on purpose: the form has one field for them and
    // must show "[Savings]", not the category.
    mem.hCat = food_;
    mem.hLinkAcct = savings_;
    mem.hClass = home_class_;
    mem.szMemo = "monthly";
    mem.bTax = 1;
    ASSERT_EQ(MemWrite(&cache_, kCard, &mem), 0);
    CloseCache();
    std::vector<std::string> form;
    Run(bank_, [&](HWND) {
      Line* root = Root("Memorized");
      Expand(root);
      Line* item = Child(root, mem.szMem.str());
      ASSERT_NE(item, nullptr);
      SelectLine(item);
      // Stands for a double click on the line: FALSE says that the Enter key was not used. The
      // page loads its form on this notice.
      NOTIFYRECORDENTER ne{Tree(), FALSE, &item->core};
      WinSendMsg(Page(0), WM_CONTROL, MPFROM2SHORT(kTree, CN_ENTER), reinterpret_cast<MPARAM>(&ne));
      for (USHORT id : {kNumber, kDesc, kAmount, USHORT(3096), kClass, USHORT(3098)}) form.push_back(T(Page(0), id));
      form.push_back(Checked(Page(0), 3024) ? "tax" : "no tax");
      // Typed without grouping and with one decimal, 98765.4 must become 98,765.40 once the field
      // is left, or 98.765,40 in the second pass.
      Set(Page(0), kAmount, std::string("98765") + decimal + "4");
      WinSendMsg(Page(0), WM_CONTROL, MPFROM2SHORT(kAmount, EN_KILLFOCUS), 0);
      form.push_back(T(Page(0), kAmount));
    });
    EXPECT_EQ(form, (std::vector<std::string>{"ATM", mem.szMem.str(), std::string("-1") + thousands + "234" + decimal + "50",
                                              "[Savings]", "Home", "monthly", "tax",
                                              std::string("98") + thousands + "765" + decimal + "40"}))
        << decimal;
  }
}

}  // namespace
}  // namespace settings_test
