// The year page at work: its lines as drawn, split lines folded open and shut, the selection
// status, the Records menu, the journal passes that bring other programs' writes onto the
// page, the hand-off of the selection to the transaction editor, and the balance panel.
#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "ledger/tests/BookFixture.h"
#include "ledger/BalancePanel.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PaintWatch.h"
#include "platform/testing/TemplateFit.h"
#include "posting/Posting.h"
#include "store/CodesClasses.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

short ThisYear() { return static_cast<short>(GuiYear(GuiNow())); }

// A window that counts the UM_LEDGER_CHANGED it gets (a stand-in for reconcile and find).
std::map<HWND, int> g_changed;
MRESULT CountingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_LEDGER_CHANGED) {
    ++g_changed[h];
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

class Page : public BookFixture {
 protected:
  std::int32_t Put(_REC r) {
    r.hAccount = account_;
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  static _REC Rec(short y, short m, short d, const char* amount, const char* payee) {
    _REC r;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, payee);
    return r;
  }
  // A transaction of two split lines (-30 and -20).
  std::int32_t PutSplit(short y, short m, short d, const char* linePayee = "Market") {
    _REC parent = Rec(y, m, d, "-50", "Market");
    parent.bSplit = 1;
    const std::int32_t h = Put(parent);
    for (const char* a : {"-30", "-20"}) {
      _REC s = Rec(y, m, d, a, linePayee);
      s.lhParent = h;
      Put(s);
    }
    return h;
  }
  void Open() {
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    pmtest::ProcessEvents(50);
  }
  static LONG Index(HWND list, std::int32_t handle) {
    const auto lines = Lines(list);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] && lines[i]->lhRec == handle) return static_cast<LONG>(i);
    return -1;
  }
  static void Select(HWND list, std::initializer_list<LONG> indices) {
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
    for (LONG i : indices) WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  }
  // Where the page's list starts across, in the coordinates of the window the headings are in.
  static LONG ListX(HWND list) {
    POINTL origin{0, 0};
    WinMapWindowPoints(list, WinQueryWindow(hwndNotebook, QW_PARENT), &origin, 1);
    return origin.x;
  }
  static MRESULT Char(HWND list, char ch) {
    return WinSendMsg(list, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT(static_cast<USHORT>(ch), 0));
  }
  static bool MenuEnabled(USHORT id) {
    return WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
  }
  static std::string StatusText() {
    char t[128] = {};
    WinQueryWindowText(WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), kStatusMessage), sizeof t, t);
    return t;
  }
  String Journal() const { return AccountApplication(kCard, account_, kUpdatesSuffix); }
  std::string JournalKeys() const {
    HINI ini = PrfOpen(kSettingsProfile);
    const std::string k = PrfGetKeys(ini, Journal()).str();
    PrfClose(ini);
    return k;
  }
  // Another program of the suite writes a record of this account through the record store.
  std::int32_t WriteFromAnotherProgram(short y, short m, short d, const char* amount, const char* payee,
                                       std::int32_t handle = 0) {
    std::vector<std::string> args = {std::to_string(kCard), std::to_string(account_), std::to_string(y),
                                      std::to_string(m),     std::to_string(d),        amount, payee};
    if (handle) args.push_back(std::to_string(handle));
    testing_support::ChildProcess writer(testing_support::TestProgram("ledger_writer"), args);
    const std::string line = writer.readLine();
    EXPECT_EQ(writer.wait(), 0) << line;
    EXPECT_EQ(line.rfind("written ", 0), 0u) << line;
    return line.size() > 8 ? std::atoi(line.c_str() + 8) : 0;
  }
  // One tick of the book's timer, then the journal pass and any reload it started.
  static void Tick() {
    FrameTimerTick();
    ASSERT_TRUE(pmtest::WaitFor([] { return ThreadUpdates.IsNull() && ThreadRecsLoad.IsNull() && !bLoadRequested; }, 20000));
    pmtest::ProcessEvents(20);
  }
};

TEST_F(Page, ADozenVariedLinesAreDrawnWithTheirMarksRulesAndHeadings) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 1, 2, "2500", "Salary");
  _REC cleared = Rec(y, 1, 3, "-120.50", "Power company");
  cleared.bCleared = 1;
  Put(cleared);
  _REC voided = Rec(y, 1, 4, "-75", "Voided cheque");
  voided.bVoid = 1;
  voided.bCleared = 1;
  voided.lCheq = 1041;
  const std::int32_t voidHandle = Put(voided);
  Write(y, 1, 5, "-60", "Deleted by mistake", 1);
  const std::int32_t split = PutSplit(y, 1, 6);
  _REC hidden = Rec(y, 1, 7, "-99", "Private matter");
  hidden.sFlag = -2;
  const std::int32_t hiddenHandle = Put(hidden);
  _REC flagged = Rec(y, 1, 8, "-15", "Look at this");
  flagged.sFlag = -1;
  Put(flagged);
  Write(y, 1, 9, "-300", ">>Savings");
  Write(y, 1, 10, "-4000", "Car dealer");
  Write(y, 1, 11, "0", "Nothing at all");
  Write(y, 1, 12, "-45", "Standing order", 0, 0, 7);
  Open();
  const HWND list = ListOnShow();
  WinSetWindowPos(Frame.Handle(), 0, 0, 0, 900, 560, SWP_SIZE);
  pmtest::ProcessEvents(50);
  const LONG parent = Index(list, split);
  ASSERT_GE(parent, 0);
  Select(list, {parent});
  EXPECT_EQ(Char(list, '+'), 1u);
  const LONG voidAt = Index(list, voidHandle);
  Select(list, {voidAt});
  pmtest::ProcessEvents(50);
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 13u) << "eleven lines and the two split lines shown";

  QImage picture = pmtest::Grab(list);
  testing_support::SavePicture(Frame.Handle(), "ledger-page");
  testing_support::PauseForALook();
  ASSERT_FALSE(picture.isNull());
  const _LEDGERLAYOUT& lay = LedgerLayout;
  EXPECT_GT(lay.xRule[0], 0) << "the icon-area rule of the last drawn line is kept";
  EXPECT_LT(lay.xRule[1], lay.xRule[2]);
  EXPECT_LT(lay.xRule[2], lay.xRule[3]);
  EXPECT_LT(lay.xRule[3], lay.xRule[4]);
  EXPECT_LT(lay.xRule[4], lay.xRule[5]);
  // The headings sit over the rules as drawn (the kept rules lie kRuleShift right of them).
  const LONG listX = ListX(list);
  EXPECT_EQ(Frame.Control(kHeadNumber)->GetProperty(kPropX), listX + lay.xRule[1] - kRuleShift);
  EXPECT_EQ(Frame.Control(kHeadPayments)->GetProperty(kPropX), listX + lay.xRule[4] - kRuleShift);
  EXPECT_EQ(Frame.Control(kHeadBalance)->GetProperty(kPropX), listX + lay.xRule[5] - kRuleShift);
  // Each amount column is named by the heading above it.
  EXPECT_EQ(Frame.Control(kHeadDeposits)->GetText(), String("Deposit"));
  EXPECT_EQ(Frame.Control(kHeadPayments)->GetText(), String("Payment"));
  EXPECT_EQ(Frame.Control(kHeadBalance)->GetText(), String("Balance"));
  EXPECT_TRUE(Frame.Control(kHeadDate)->IsVisible());

  // Row by row: an unselected line shows its band colour, the selected voided line the
  // voided colour behind white text.
  const int row = lay.cyLine;
  ASSERT_GT(row, 0);
  auto count = [&](int line, LONG rgb) {
    int n = 0;
    const int yy = line * row + row / 2;
    if (yy >= picture.height()) return -1;
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, yy) & 0xFFFFFF) == static_cast<QRgb>(rgb)) ++n;
    return n;
  };
  EXPECT_GT(count(0, LedgerLineBandColour(0)), 20);
  EXPECT_GT(count(1, LedgerLineBandColour(1)), 20);
  EXPECT_GT(count(static_cast<int>(voidAt), LedgerColoursInUse[kColourVoided]), 20);
  EXPECT_EQ(count(static_cast<int>(voidAt), LedgerLineBandColour(voidAt)), 0);
  // The hidden line's texts are stars of the same length.
  const _LEDGERLINE* h = lines[static_cast<std::size_t>(Index(list, hiddenHandle))];
  EXPECT_EQ(LedgerColumnText(h, h->szPayee), std::string(std::strlen("Private matter"), '*'));
  // QD_LOOK=<ms>: time for a look at the page on a real display, in one row and then in two.
  if (const char* look = std::getenv("QD_LOOK")) {
    pmtest::ProcessEvents(std::atoi(look));
    FrameM_ExpandClick();
    pmtest::ProcessEvents(std::atoi(look));
  }
}

// Amounts of a few figures make narrow columns; their headings still show whole over them.
TEST_F(Page, TheAmountHeadingsShowWholeOverAmountsOfFewFigures) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 1, 2, "10", "Shop");
  Write(y, 1, 3, "-20", "Bakery");
  Open();
  const HWND list = ListOnShow();
  pmtest::ProcessEvents(50);
  ASSERT_EQ(Lines(list).size(), 2u);
  ASSERT_LE(LedgerLayout.cchAmount, 5) << "the amounts alone ask less than a heading";
  for (USHORT id : {kHeadDeposits, kHeadPayments})
    for (const pmtest::ShownText& t : pmtest::ShownTexts(WinWindowFromID(Frame.Handle(), id)))
      EXPECT_LE(t.width, t.room) << "heading \"" << t.text << "\" is cut";
}

TEST_F(Page, ColoursAndTextsOfALineFollowItsMarksAndTheAccountType) {
  _LEDGERLINE line{};
  std::strcpy(line.szPayee, "Private matter");
  EXPECT_EQ(LedgerColumnText(&line, line.szPayee), "Private matter");
  line.sFlag = -1;
  EXPECT_EQ(LedgerColumnText(&line, line.szPayee), "Private matter") << "a flagged line is not hidden";
  line.sFlag = -3;
  EXPECT_EQ(LedgerColumnText(&line, line.szPayee), "**************");
  std::string longText(40, 'x');
  EXPECT_EQ(LedgerColumnText(&line, longText.c_str()).size(), 32u) << "at most 32 stars";
  EXPECT_EQ(LedgerColumnText(&line, ""), "");

  const LedgerColours& c = LedgerColoursInUse;
  line = _LEDGERLINE{};
  line.bVoid = 1;
  line.bCleared = 1;
  EXPECT_EQ(LedgerLineTextColour(&line), c[kColourVoided]) << "voided wins over cleared";
  line.bVoid = 0;
  EXPECT_EQ(LedgerLineTextColour(&line), c[kColourCleared]);

  struct Case {
    const char* balance;
    int postdated;
    short type;
    int colour;  // -1: the line's text colour
  } cases[] = {
      {"-10.00", 0, 0, kColourDeficit},          {"-10.00", 1, 0, kColourPostdatedDeficit},
      {"10.00", 0, 0, -1},                       {"10.00", 1, 0, kColourPostdatedSurplus},
      {"0.00", 1, 2, kColourPostdatedSurplus},   {"-10.00", 0, 1, -1},
      {"-10.00", 1, 1, kColourPostdatedSurplus}, {"10.00", 1, 4, kColourPostdatedDeficit},
      {"10.00", 0, 5, -1},
  };
  for (const Case& k : cases) {
    _LEDGERLINE l{};
    std::strcpy(l.szBalance, k.balance);
    l.bPostdated = k.postdated;
    EXPECT_EQ(LedgerBalanceColour(&l, k.type), k.colour < 0 ? c[kColourText] : c[k.colour])
        << k.balance << " postdated " << k.postdated << " type " << k.type;
  }
}

TEST_F(Page, PlusShowsBothSplitLinesAndMinusRemovesExactlyThem) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 2, 1, "100", "Before");
  const std::int32_t split = PutSplit(y, 2, 2);
  Write(y, 2, 3, "-5", "After");
  Open();
  const HWND list = ListOnShow();
  ASSERT_EQ(Lines(list).size(), 3u);
  const LONG at = Index(list, split);
  Select(list, {at});
  EXPECT_EQ(Lines(list)[static_cast<std::size_t>(at)]->lSplit, 1);
  EXPECT_EQ(Char(list, '-'), 0u) << "hidden already";
  EXPECT_EQ(Char(list, '+'), 1u);
  auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[static_cast<std::size_t>(at)]->lSplit, 2);
  EXPECT_EQ(lines[static_cast<std::size_t>(at) + 1]->lSplit, -1);
  EXPECT_EQ(lines[static_cast<std::size_t>(at) + 2]->lSplit, -1);
  EXPECT_STREQ(lines[static_cast<std::size_t>(at) + 3]->szPayee, "After");
  std::set<std::string> amounts{GuiStrTrim(String(lines[static_cast<std::size_t>(at) + 1]->szAmount)).str(),
                                GuiStrTrim(String(lines[static_cast<std::size_t>(at) + 2]->szAmount)).str()};
  EXPECT_EQ(amounts.size(), 2u);
  EXPECT_EQ(Char(list, '+'), 0u) << "shown already";
  EXPECT_EQ(Char(list, '-'), 1u);
  lines = Lines(list);
  ASSERT_EQ(lines.size(), 3u) << "exactly the two split lines went";
  EXPECT_EQ(lines[static_cast<std::size_t>(at)]->lSplit, 1);
  EXPECT_STREQ(lines[static_cast<std::size_t>(at) + 1]->szPayee, "After");
  // A line without split lines takes the key and nothing changes.
  Select(list, {at + 1});
  EXPECT_EQ(Char(list, '+'), 1u);
  EXPECT_EQ(Lines(list).size(), 3u);
}

TEST_F(Page, ARecordMovedToAnotherYearTakesItsShownSplitLinesWithIt) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  const std::int32_t split = PutSplit(y, 2, 2);
  Write(y, 2, 3, "-5", "After");
  Open();
  const HWND list = ListOnShow();
  Select(list, {Index(list, split)});
  ASSERT_EQ(Char(list, '+'), 1u);
  ASSERT_EQ(Lines(list).size(), 4u);
  WinSendMsg(Frame.Handle(), UM_RECORD_MOVED, MPFROM2SHORT(static_cast<USHORT>(account_), static_cast<USHORT>(y)),
             static_cast<MPARAM>(split));
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 1u) << "no split line is left behind under another transaction";
  EXPECT_STREQ(lines[0]->szPayee, "After");
  EXPECT_EQ(lines[0]->lSplit, 0);
}

TEST_F(Page, ANewLineGoesRightBelowTheRecordBeforeItMatchedByItsWholeHandle) {
  MakeCard();
  MakeAccount();
  Write(ThisYear(), 1, 1, "1", "Opening");
  Open();
  const HWND list = ListOnShow();
  const short y = ThisYear();
  ProfileCache cache = 0;
  auto insert = [&](std::int32_t handle, short month, std::int32_t previous, short index = 0, short how = 1) {
    _REC r = Rec(y, month, 1, "-100", "Inserted");
    r.lhRec = handle;
    r.lhPrev = previous;
    return LedgerLineInsert(index, &r, how, &cache, 0, 0);
  };
  ASSERT_GE(insert(123, 2, 0), 0);
  ASSERT_GE(insert(12, 3, 0), 0);
  ASSERT_GE(insert(4, 3, 0), 0);
  // The text of handle 123 also holds "_12": the line of record 12 itself is the one meant.
  const short at = insert(500, 3, 12);
  auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 5u);
  ASSERT_GE(at, 1);
  EXPECT_EQ(lines[static_cast<std::size_t>(at) - 1]->lhRec, 12);
  EXPECT_EQ(lines[static_cast<std::size_t>(at)]->lhRec, 500);
  // An index beyond the end with the rebuild switch inserts a new line.
  EXPECT_GE(insert(600, 4, 0, 99, 0), 0);
  EXPECT_EQ(Lines(list).size(), 6u);
  EXPECT_EQ(Lines(list).back()->lhRec, 600);
  // No page for the year: nothing happens.
  _REC other = Rec(static_cast<short>(y - 5), 1, 1, "1", "Elsewhere");
  other.lhRec = 700;
  EXPECT_EQ(LedgerLineInsert(0, &other, 1, &cache, 0, 0), -1);
  if (cache) PrfClose(static_cast<HINI>(cache));
}

TEST_F(Page, TheContextMenuFollowsTheSelectionAndItsEditReachesTheEditor) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  const std::int32_t plain = Write(y, 4, 1, "10", "Plain");
  _REC hidden = Rec(y, 4, 2, "-3", "Hidden");
  hidden.sFlag = -2;
  Put(hidden);
  Write(y, 4, 3, "-4", "Third");
  Open();
  const HWND list = ListOnShow();
  auto attr = [](HWND menu, USHORT id) {
    return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
  };
  auto text = [](HWND menu, USHORT id) {
    char t[128] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof t), reinterpret_cast<MPARAM>(t));
    return std::string(t);
  };
  Select(list, {});
  HWND menu = bookContextMenu(0, 0);
  ASSERT_NE(menu, 0u);
  for (USHORT id : {kCtxEdit, kCtxShred, kCtxMemorize, kCtxAttribs, kCtxPostdate, kCtxSetFlag}) EXPECT_FALSE(attr(menu, id)) << id;
  EXPECT_TRUE(attr(menu, kCtxCreate));
  EXPECT_EQ(text(menu, kCtxClose), "~Close\tF3");
  EXPECT_EQ(text(menu, kCtxCreate), "C~reate...\tCtrl+C");
  WinDestroyWindow(menu);
  // Three lines, only the third hidden: Postdate and Set flag are off.
  Select(list, {0, 2, 1});
  menu = bookContextMenu(0, 0);
  EXPECT_FALSE(attr(menu, kCtxPostdate));
  EXPECT_FALSE(attr(menu, kCtxSetFlag));
  EXPECT_TRUE(attr(menu, kCtxEdit));
  WinDestroyWindow(menu);
  // Edit from the menu hands the selection to the editor.
  Select(list, {0});
  menu = bookContextMenu(0, 0);
  ASSERT_TRUE(pmtest::ChooseMenuItem(menu, kCtxEdit));
  ASSERT_TRUE(pmtest::WaitFor([] { return TransEditorWindow() != 0; }, 5000));
  const HWND cnr = WinWindowFromID(TransEditorWindow(), 3034);
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
  ASSERT_NE(r, nullptr);
  _REC rec;
  CNGetData(static_cast<std::int32_t>(r->hRecord), &rec);
  EXPECT_EQ(rec.lhRec, plain);
  WinDestroyWindow(TransEditorWindow());
  WinDestroyWindow(menu);
}

TEST_F(Page, TheSelectionStatusSumsTheLinesAndNoSelectionReleasesTheToggles) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 3, 1, "1000", "Ten");
  Write(y, 3, 2, "-250", "Two and a half");
  Open();
  const HWND list = ListOnShow();
  Select(list, {0, 1});
  LedgerSelectionStatus(0);
  EXPECT_EQ(StatusText(), StrFromTable(341).str() + ": 7.50");
  Select(list, {1});
  LedgerSelectionStatus(1);
  EXPECT_EQ(StatusText(), "Quondar");
  EXPECT_TRUE(Frame.Control(kToggleDeleted)->IsEnabled());
  Select(list, {});
  LedgerSelectionStatus(-1);
  for (USHORT id : {kToggleTax, kToggleDeleted, kToggleCleared, kToggleVoided})
    EXPECT_FALSE(Frame.Control(id)->IsEnabled()) << id;
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(WinWindowFromID(Frame.Handle(), kToolBar), 3009)));
}

TEST_F(Page, TheRecordsMenuFollowsTheSelection) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 4, 1, "10", "Plain");
  _REC hidden = Rec(y, 4, 2, "-3", "Hidden");
  hidden.sFlag = -2;
  Put(hidden);
  Open();
  const HWND list = ListOnShow();
  auto open = [] { WinSendMsg(Frame.Handle(), WM_INITMENU, MPFROM2SHORT(kMenuRecords, 0), 0); };
  Select(list, {});
  open();
  for (USHORT id : {kCmdEdit, USHORT(2041), USHORT(2042), USHORT(2043), USHORT(2045), USHORT(2046)})
    EXPECT_FALSE(MenuEnabled(id)) << id;
  Select(list, {1});
  open();
  EXPECT_TRUE(MenuEnabled(2046)) << "Show";
  for (USHORT id : {USHORT(2045), USHORT(2042), kMenuRecall, USHORT(2043)}) EXPECT_FALSE(MenuEnabled(id)) << id;
  Select(list, {0});
  open();
  EXPECT_TRUE(MenuEnabled(2045));
  EXPECT_FALSE(MenuEnabled(2046));
  EXPECT_TRUE(MenuEnabled(2043));
}

TEST_F(Page, AnEntryForTheYearOnShowRewritesOnlyItsLineAndTellsReconcileAndFind) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 5, 1, "100", "First");
  const std::int32_t changed = Write(y, 5, 2, "-10", "Second");
  Write(y, 5, 3, "-20", "Third");
  Open();
  const HWND list = ListOnShow();
  Select(list, {2});
  const auto before = Lines(list);
  ASSERT_EQ(before.size(), 3u);
  WinRegisterClass(GuiAppInfo(), "CountingChild", CountingProc, 0, 0);
  g_changed.clear();
  const HWND reconcile = WinCreateWindow(HWND_OBJECT, "CountingChild", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  const HWND find = WinCreateWindow(HWND_OBJECT, "CountingChild", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 2, nullptr, nullptr);
  WinSendMsg(Frame.Handle(), UM_CHILD_REGISTER, MPFROM2SHORT(1, 1), static_cast<MPARAM>(reconcile));
  WinSendMsg(Frame.Handle(), UM_CHILD_REGISTER, MPFROM2SHORT(2, 1), static_cast<MPARAM>(find));

  WriteFromAnotherProgram(y, 5, 2, "-1234", "Second again", changed);
  EXPECT_NE(JournalKeys().find(std::to_string(changed)), std::string::npos);
  Tick();
  const auto after = Lines(list);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after, before) << "the lines stay the same records; only the changed one is rebuilt";
  EXPECT_STREQ(after[1]->szPayee, "Second again");
  EXPECT_EQ(GuiVal(after[1]->szAmount), GuiVal("-1234"));
  EXPECT_EQ(GuiVal(after[2]->szBalance), GuiVal("-1154")) << "the running balances follow";
  EXPECT_STREQ(after[0]->szPayee, "First");
  EXPECT_EQ(JournalKeys(), "") << "the entry was taken";
  EXPECT_EQ(g_changed[reconcile], 1);
  EXPECT_EQ(g_changed[find], 1);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0))), 2)
      << "the selected line stays selected";
  // A date moved within the year: the line leaves its place.
  WriteFromAnotherProgram(y, 5, 9, "-1234", "Second again", changed);
  Tick();
  EXPECT_EQ(Lines(list).back()->lhRec, changed);
  WinDestroyWindow(reconcile);
  WinDestroyWindow(find);
}

// A save that changes more than the journal pass takes line by line (the editor's save of
// a month, its balances rewritten) reloads the page: the page keeps showing its lines until
// the reload has put the new ones in, never an emptied page.
TEST_F(Page, APageReloadedAfterASaveOfManyLinesIsNeverDrawnEmpty) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  for (short d = 1; d <= 5; ++d) Write(y, 2, d, "-10", "Before");
  Open();
  const HWND list = ListOnShow();
  ASSERT_EQ(Lines(list).size(), 5u);
  auto* area = qobject_cast<QAbstractScrollArea*>(pmtest::WidgetOf(list));
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(pmtest::WaitFor([&] { return area->window()->windowHandle() && area->window()->windowHandle()->isExposed(); }));
  // Sixty new records and their balances, as a save writes them; the journal holds more
  // entries of the year than the pass takes one by one.
  ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
  for (short i = 0; i < 60; ++i) Write(y, 3, static_cast<short>(1 + i % 28), "-1", "Saved");
  Sum();
  CloseSet();
  std::vector<std::size_t> drawn;  // the lines the list held at each of its paints
  testing_support::PaintWatch watch(area->viewport(), [&] { drawn.push_back(Lines(list).size()); });
  Tick();
  pmtest::ProcessEvents(100);
  EXPECT_EQ(Lines(list).size(), 65u) << "the reload has every line";
  EXPECT_FALSE(drawn.empty()) << "the page was drawn again";
  for (std::size_t n : drawn) EXPECT_GT(n, 0u) << "a paint of the emptied page";
}

constexpr USHORT kCmdRefreshPage = 2027;

// The page's count follows its lines as soon as a journal pass or a reload has put them in:
// three transactions and five saved beside them read 8 at once, not 3 (nor blank until the
// clock's next tenth second); split lines shown under a transaction are no transactions.
TEST_F(Page, ThePagesCountFollowsTheSavedLinesAtOnce) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  for (short d = 1; d <= 3; ++d) Write(y, 4, d, "-10", "Before");
  Open();
  const HWND list = ListOnShow();
  PageOnShow p;
  ASSERT_TRUE(LedgerPageOnShow(&p));
  const auto count = [&] {
    char status[64] = {};
    BOOKTEXT bt{status, sizeof status};
    WinSendMsg(hwndNotebook, BKM_QUERYSTATUSLINETEXT, p.id, reinterpret_cast<MPARAM>(&bt));
    return std::string(status);
  };
  const std::string word = " " + StrFromTable(483).str();
  EXPECT_EQ(count(), "3" + word);
  for (short d = 10; d < 15; ++d) WriteFromAnotherProgram(y, 4, d, "-1", "Imported");
  Tick();
  ASSERT_EQ(Lines(list).size(), 8u);
  EXPECT_EQ(count(), "8" + word) << "the journal pass counts what it put in";
  // A split transaction with its two lines shown counts once.
  const std::int32_t parent = programs_testing::WriteRecords(account_, {{.y = y, .m = 4, .d = 20, .amount = "-30", .split = 1}})[0];
  programs_testing::WriteRecords(account_, {{.y = y, .m = 4, .d = 20, .amount = "-10", .parent = parent},
                                            {.y = y, .m = 4, .d = 20, .amount = "-20", .parent = parent}});
  programs_testing::SumAccount(account_);
  WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(kCmdRefreshPage, 0), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Settle();
  ASSERT_EQ(Lines(ListOnShow()).size(), 9u);
  ASSERT_TRUE(LedgerPageOnShow(&p));
  EXPECT_EQ(count(), "9" + word) << "the reload counts its lines";
  ASSERT_EQ(LedgerSplitsShow(1, 8, parent, ListOnShow(), 0), 0);
  ASSERT_EQ(Lines(ListOnShow()).size(), 11u) << "the two split lines shown";
  // The clock's count, on its tenth second.
  const double now = GuiNow();
  GuiSetClock([now] { return GuiDateTime(GuiYear(now), GuiMonth(now), GuiDay(now), 12, 0, 10); });
  FrameTimerTick();
  GuiResetClock();
  EXPECT_EQ(count(), "9" + word) << "split lines shown are no transactions of their own";
}

TEST_F(Page, ARecordWrittenByAnotherProgramAppearsWithinTwoTicks) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  const std::int32_t first = Write(y, 6, 1, "100", "First");
  Write(y, 6, 20, "-20", "Later");
  Open();
  const HWND list = ListOnShow();
  const std::int32_t added = WriteFromAnotherProgram(y, 6, 1, "-7", "Same day");
  ASSERT_GT(added, 0);
  Tick();
  Tick();
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->lhRec, first);
  EXPECT_EQ(lines[1]->lhRec, added) << "right below the record before it";
  EXPECT_EQ(GuiVal(lines[2]->szBalance), GuiVal("73"));
  EXPECT_EQ(JournalKeys(), "");
}

// The editor of another book of the account saves a line: this book shows it after at most
// two ticks of its timer, and the editor paused the book's timer around its writes.
TEST_F(Page, ARecordSavedInTheEditorOfAnotherBookAppearsWithinTwoTicks) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 1, 1, "100000", "Opening");
  Open();
  const HWND list = ListOnShow();
  testing_support::ChildProcess editor(testing_support::TestProgram("ledger_editor"),
                                       {std::to_string(kCard), std::to_string(account_),
                                        DateFormat(y, 1, 15).str(), "From the other book", "12.50"});
  // The editor's save sends to this book while the test waits: keep its messages going.
  ASSERT_EQ(SaidBy(editor), "saved");
  ASSERT_NE(JournalKeys(), "");
  Tick();
  Tick();
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_STREQ(lines[1]->szPayee, "From the other book");
  EXPECT_EQ(GuiVal(lines[1]->szAmount), GuiVal("-1250"));
  EXPECT_EQ(GuiVal(lines[1]->szBalance), GuiVal("98750"));
  EXPECT_TRUE(Frame.Control(kTimer)->IsEnabled()) << "the editor let the timer go again";
  editor.closeStdin();
  EXPECT_EQ(editor.wait(), 0);
}

TEST_F(Page, ARewrittenTransactionShowsItsSplitLinesAgainAfterThePass) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 2, 1, "1000", "Before");
  const std::int32_t split = PutSplit(y, 2, 2);
  Open();
  const HWND list = ListOnShow();
  Select(list, {Index(list, split)});
  ASSERT_EQ(Char(list, '+'), 1u);
  ASSERT_EQ(Lines(list).size(), 4u);
  WriteFromAnotherProgram(y, 2, 2, "-50", "Market hall", split);
  Tick();
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 4u) << "the split lines are shown again under the rewritten line";
  const LONG at = Index(list, split);
  EXPECT_STREQ(lines[static_cast<std::size_t>(at)]->szPayee, "Market hall");
  EXPECT_EQ(lines[static_cast<std::size_t>(at)]->lSplit, 2);
  EXPECT_EQ(lines[static_cast<std::size_t>(at) + 1]->lSplit, -1);
  EXPECT_EQ(lines[static_cast<std::size_t>(at) + 2]->lSplit, -1);
  HINI ini = PrfOpen(kSettingsProfile);
  EXPECT_EQ(PrfGetKeys(ini, ShowSplitsApplication()).str(), "") << "the note is taken";
  PrfClose(ini);
}

// The column widths the journal pass hands to the window thread, held back instead of taken.
std::vector<_LEDGERLAYOUT> g_passWidths;
PFNWP g_bookProc = nullptr;
MRESULT HoldPassWidths(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != UM_PASS_WIDTHS) return g_bookProc(hwnd, msg, mp1, mp2);
  g_passWidths.push_back(*reinterpret_cast<const _LEDGERLAYOUT*>(mp2));
  return static_cast<MRESULT>(1);
}

// The journal pass builds its lines on its own thread (a new line, a line rewritten where it
// stands, split lines shown again), but the column widths they need reach the layout the
// window draws from only on the window thread, as it takes the pass's widths; a width the
// layout has already is never lowered.
TEST_F(Page, ColumnWidthsOfThePassReachTheLayoutOnlyWhenTheWindowThreadTakesThem) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  const std::int32_t kept = Write(y, 3, 1, "100", "Kept");
  const std::string splitPayee = "A split line's wide payee";
  const std::int32_t split = PutSplit(y, 3, 2, splitPayee.c_str());
  Open();
  const HWND list = ListOnShow();
  Select(list, {Index(list, split)});
  ASSERT_EQ(Char(list, '+'), 1u);
  ASSERT_EQ(Lines(list).size(), 4u);
  struct Case {
    const char* what;
    std::function<void()> write;
    std::size_t wide;  // the payee width the pass's lines need
  };
  const std::string added = "A new line's payee";
  const std::string rewritten = "Kept, and rewritten wider";
  const Case cases[] = {
      {"a new line", [&] { WriteFromAnotherProgram(y, 3, 5, "-7", added.c_str()); }, added.size()},
      {"a line rewritten where it stands", [&] { WriteFromAnotherProgram(y, 3, 1, "100", rewritten.c_str(), kept); },
       rewritten.size()},
      {"split lines shown again", [&] { WriteFromAnotherProgram(y, 3, 2, "-50", "Mkt", split); }, splitPayee.size()},
  };
  for (const Case& c : cases) {
    LedgerLayout.cchPayee = 4;
    LedgerLayout.cchMemo = 24;  // wider than any memo of the page
    const _LEDGERLAYOUT before = LedgerLayout;
    c.write();
    g_passWidths.clear();
    g_bookProc = WinSubclassWindow(Frame.Handle(), HoldPassWidths);
    Tick();
    WinSubclassWindow(Frame.Handle(), g_bookProc);
    for (auto field : {&_LEDGERLAYOUT::cchNumber, &_LEDGERLAYOUT::cchPayee, &_LEDGERLAYOUT::cchAmount,
                       &_LEDGERLAYOUT::cchBalance, &_LEDGERLAYOUT::cchCategory, &_LEDGERLAYOUT::cchClass,
                       &_LEDGERLAYOUT::cchMemo})
      EXPECT_EQ(LedgerLayout.*field, before.*field) << c.what << ": built, not yet taken: the layout as it was";
    ASSERT_FALSE(g_passWidths.empty()) << c.what << ": the pass handed its widths over";
    for (_LEDGERLAYOUT& w : std::exchange(g_passWidths, {}))
      WinSendMsg(Frame.Handle(), UM_PASS_WIDTHS, 0, reinterpret_cast<MPARAM>(&w));
    EXPECT_EQ(LedgerLayout.cchPayee, static_cast<short>(c.wide)) << c.what << ": taken: raised to the widest payee";
    EXPECT_EQ(LedgerLayout.cchMemo, 24) << c.what << ": never lowered";
  }
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[static_cast<std::size_t>(Index(list, split)) + 1]->lSplit, -1) << "the split lines are shown again";
}

TEST_F(Page, TheTickMakesThePageOfANewYearAndDropsAnUnreadableEntry) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 1, 1, "100", "This year");
  Open();
  HINI ini = PrfOpen(kSettingsProfile);
  const std::int32_t four = 7;
  PrfPutStruct(ini, Journal(), "999999", &four, 4, 1);
  PrfClose(ini);
  WriteFromAnotherProgram(static_cast<short>(y - 3), 6, 1, "-5", "Long ago");
  Tick();
  const auto tabs = Tabs();
  EXPECT_NE(std::find(tabs.begin(), tabs.end(), std::to_string(y - 3)), tabs.end()) << "the year's page was made";
  EXPECT_EQ(JournalKeys(), "") << "the entry of the wrong size went with the others";
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);
}

TEST_F(Page, ATickWhileAWorkerRunsShowsTheTimeAndLeavesTheJournal) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 1, 1, "100", "This year");
  Open();
  WriteFromAnotherProgram(y, 1, 2, "-5", "Waiting");
  std::atomic<bool> release{false};
  ThreadIt = GuiCreateThread([&release] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }, 0, &Frame);
  const HWND bar = WinWindowFromID(Frame.Handle(), kStatusBar);
  WinSetWindowText(WinWindowFromID(bar, kStatusTime), "");
  FrameTimerTick();
  char time[16] = {};
  WinQueryWindowText(WinWindowFromID(bar, kStatusTime), sizeof time, time);
  EXPECT_EQ(std::strlen(time), 8u) << time;
  EXPECT_TRUE(ThreadUpdates.IsNull()) << "no journal pass while the worker runs";
  EXPECT_NE(JournalKeys(), "");
  release = true;
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadIt.IsNull(); }, 5000));
  Tick();
  EXPECT_EQ(JournalKeys(), "");
  EXPECT_EQ(Lines(ListOnShow()).size(), 2u);
}

TEST_F(Page, ABlankFontChangesNothingAndAFontIsStoredForTheAccount) {
  MakeCard();
  MakeAccount();
  Open();
  const String before = LedgerFont;
  LedgerFontSet(String("   "));
  LedgerFontSet(String());
  EXPECT_EQ(LedgerFont, before);
  HINI ini = PrfOpen(kSettingsProfile);
  String stored[1];
  const String app = AccountApplication(kCard, account_, ".settings");
  EXPECT_NE(PrfGetString(ini, app, "Font", stored, 1), 0) << "nothing stored";
  LedgerFontSet(String("10.Courier"));
  EXPECT_EQ(LedgerFont, String("10.Courier"));
  ASSERT_EQ(PrfGetString(ini, app, "Font", stored, 1), 0);
  EXPECT_EQ(stored[0], String("10.Courier"));
  PrfClose(ini);
  EXPECT_EQ(GuiGetFont(&Frame), String("10.Courier"));
}

TEST_F(Page, AFontDroppedOnAPageReachesEveryPageAndIsStored) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(y, 1, 1, "10", "This year");
  Write(static_cast<short>(y - 1), 1, 1, "10", "Last year");
  Open();
  const HWND list = ListOnShow();
  const char* font = "12.Courier";
  WinSetPresParam(list, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), font);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(LedgerFont, String(font));
  for (const PageOnShow& p : LedgerPages()) {
    char f[64] = {};
    WinQueryPresParam(ListOf(p.page), PP_FONTNAMESIZE, 0, nullptr, sizeof f, f, 0);
    EXPECT_STREQ(f, font) << p.page->sYear;
  }
  HINI ini = PrfOpen(kSettingsProfile);
  String stored[1];
  ASSERT_EQ(PrfGetString(ini, AccountApplication(kCard, account_, ".settings"), "Font", stored, 1), 0);
  PrfClose(ini);
  EXPECT_EQ(stored[0], String(font));
}

TEST_F(Page, AnEntryForAnEarlierYearEmptiesTheLaterPagesAndReloadsTheOneOnShow) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  Write(static_cast<short>(y - 1), 7, 1, "50", "Last year");
  Write(y, 7, 1, "100", "This year");
  Open();
  ASSERT_EQ(Tabs(), (std::vector<std::string>{std::to_string(y), std::to_string(y - 1)}));
  const HWND list = ListOnShow();
  const auto before = Lines(list);
  ASSERT_EQ(before.size(), 1u);
  // A mark on the line shown: a line made again has its record's memo (a new line may well
  // get the freed one's memory, so its address tells nothing).
  std::strcpy(before[0]->szMemo, "shown before");
  WriteFromAnotherProgram(static_cast<short>(y - 1), 7, 2, "25", "Also last year");
  Tick();
  const auto after = Lines(list);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_STRNE(after[0]->szMemo, "shown before") << "the page on show was emptied and loaded again";
  EXPECT_EQ(GuiVal(after[0]->szBalance), GuiVal("175")) << "its balance counts the earlier change";
  EXPECT_EQ(JournalKeys(), "");
}

TEST_F(Page, EditHandsTheSelectedRecordsButNoHiddenOneToTheEditor) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  const std::int32_t a = Write(y, 8, 1, "10", "One");
  _REC hidden = Rec(y, 8, 2, "-3", "Hidden");
  hidden.sFlag = -2;
  Put(hidden);
  const std::int32_t c = Write(y, 8, 3, "-4", "Three");
  Open();
  const HWND list = ListOnShow();
  Select(list, {0, 1, 2});
  FrameM_EditClick();
  ASSERT_NE(TransEditorWindow(), 0u);
  EXPECT_EQ(bEditPending, 0);
  const HWND cnr = WinWindowFromID(TransEditorWindow(), 3034);
  std::vector<std::int32_t> handed;
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
  while (r && reinterpret_cast<MRESULT>(r) != static_cast<MRESULT>(-1)) {
    _REC rec;
    CNGetData(static_cast<std::int32_t>(r->hRecord), &rec);
    handed.push_back(rec.lhRec);
    r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
  }
  EXPECT_EQ(handed, (std::vector<std::int32_t>{a, c})) << "in list order, the hidden record left out";
  EXPECT_TRUE(MenuEnabled(kCmdCreate));
  EXPECT_TRUE(MenuEnabled(kCmdEdit));
  WinDestroyWindow(TransEditorWindow());
  // Only hidden lines selected: nothing reaches the editor and the edit is no longer pending.
  Select(list, {1});
  bEditPending = 1;
  RecordsSendToEdit();
  EXPECT_EQ(bEditPending, 0);
}

TEST_F(Page, TheBalancePanelShowsTheCreditLeftOrNaWithoutALimit) {
  MakeCard();
  _ACCOUNT card;
  card.szAccount = "Visa";
  card.sType = kAccountCreditCard;
  card.iCreditLimit = GuiVal("1000");
  ASSERT_EQ(AccountWrite(&cache_, kCard, &card), kStoreOk);
  EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, card.hAccount), 0);
  account_ = card.hAccount;
  Write(ThisYear(), 1, 1, "1000", "Spent");
  Open();
  BalanceDraw();
  const BalancePanelContent& p = BalancePanelShown();
  ASSERT_EQ(p.balance.text, ScaledToDollar(GuiVal("1000"), 1));
  EXPECT_EQ(p.creditLabel.text, StrFromTable(861) + ":  ");
  EXPECT_EQ(p.available.text, ScaledToDollar(GuiVal("0"), 1)) << p.available.text.str();
  EXPECT_EQ(p.available.fore, 0x000000);
  EXPECT_EQ(p.label.text, StrFromTable(358) + ": ");
  EXPECT_EQ(p.balance.x, p.label.x + static_cast<LONG>(p.label.text.Length()) * p.charWidth);
  // No limit: "n/a".
  CurAccount.hAccount = account_;
  ProfileCache cache = 0;
  ASSERT_EQ(AccountRead(&cache, kCard, &CurAccount), 0);
  CurAccount.iCreditLimit = GuiVal("0");
  ASSERT_EQ(AccountWrite(&cache, kCard, &CurAccount), kStoreOk);
  if (cache) PrfClose(static_cast<HINI>(cache));
  BalanceDraw();
  EXPECT_EQ(BalancePanelShown().available.text, "n/a");
}

// The amount columns are named as the account's editor names its two amounts: a card's
// positive amounts are its charges, a liability's its increases.
TEST_F(Page, TheAmountColumnsAreNamedByTheAccountType) {
  MakeCard();
  const struct {
    short type;
    const char *in, *out;
  } cases[] = {{kAccountBank, "Deposit", "Payment"},     {kAccountCreditCard, "Charge", "Payment"},
               {kAccountCash, "Cash in", "Payment"},     {kAccountAsset, "Increase", "Decrease"},
               {kAccountLiability, "Increase", "Decrease"}, {kAccountInvestment, "Credit", "Debit"}};
  for (const auto& c : cases) {
    CloseSet();
    const std::string name = "Account " + std::to_string(c.type);
    account_ = programs_testing::MakeAccount(&cache_, {.name = name.c_str(), .type = c.type});
    ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
    Write(ThisYear(), 1, 1, "1000", "In");
    Open();
    EXPECT_EQ(Frame.Control(kHeadDeposits)->GetText().str(), c.in) << name;
    EXPECT_EQ(Frame.Control(kHeadPayments)->GetText().str(), c.out) << name;
    if (c.type == kAccountCreditCard) testing_support::SavePicture(Frame.Handle(), "ledger-card-columns");
    ASSERT_TRUE(pmtest::WaitFor([] { return Idle(); }, 20000));
    Frame.Unload();
  }
}

TEST_F(Page, ABankAccountInDeficitShowsOnlyItsBalanceInDarkRed) {
  MakeCard();
  MakeAccount();
  Write(ThisYear(), 1, 1, "-25", "Overdrawn");
  Open();
  BalanceDraw();
  const BalancePanelContent& p = BalancePanelShown();
  EXPECT_EQ(p.balance.fore, 0x800000);
  EXPECT_EQ(p.creditLabel.text, "");
  EXPECT_EQ(p.available.text, "");
  EXPECT_EQ(p.currency.text, "");
}

TEST_F(Page, TwoRowsShowTheSecondHeadingsAndSwitchingTwiceRestoresTheNotebook) {
  MakeCard();
  MakeAccount();
  Write(ThisYear(), 1, 1, "10", "One");
  Open();
  SWP before;
  WinQueryWindowPos(hwndNotebook, &before);
  FrameM_ExpandClick();
  EXPECT_EQ(LedgerLayout.bTwoRows, 1);
  EXPECT_TRUE(Frame.Control(kHeadCategory)->IsVisible());
  SWP two;
  WinQueryWindowPos(hwndNotebook, &two);
  EXPECT_EQ(two.cy, before.cy - Frame.Control(kHeadCategory)->GetProperty(kPropHeight));
  FrameM_ExpandClick();
  EXPECT_EQ(LedgerLayout.bTwoRows, 0);
  EXPECT_FALSE(Frame.Control(kHeadCategory)->IsVisible());
  SWP after;
  WinQueryWindowPos(hwndNotebook, &after);
  EXPECT_EQ(after.cy, before.cy);
}

// A month of lines at the window's own size: more lines than the page shows (a scroll bar),
// a code as long as a statement's "CREDIT", a split. The balance column stays whole beside
// the scroll bar, the headings stand over their columns before and after widening, and a
// line is as high as the face with its descenders.
TEST_F(Page, AtTheDefaultWidthTheBalanceShowsBesideTheScrollBarAndTheHeadingsStandOverTheirColumns) {
  MakeCard();
  MakeAccount();
  const short y = ThisYear();
  std::int32_t credit = 0;
  ASSERT_EQ(CodeWrite(&cache_, kCard, &credit, "CREDIT"), 0);
  for (short d = 1; d <= 28; ++d) {
    _REC r = Rec(y, 1, d, d % 5 == 0 ? "125000" : "-4250", d % 3 ? "Main Street Garage" : "Corner Grocer");
    if (d % 7 == 0) r.hCode = credit;
    Put(r);
  }
  PutSplit(y, 1, 28);
  Open();
  const HWND list = ListOnShow();
  pmtest::ProcessEvents(100);
  const std::string name = std::getenv("QD_LOOK_DE") ? "ledger-default-de" : "ledger-default-en";
  testing_support::SavePicture(Frame.Handle(), name);
  testing_support::PauseForALook();
  const _LEDGERLAYOUT& lay = LedgerLayout;
  ASSERT_GT(lay.xRule[0], 0) << "lines were drawn";

  // The whole balance column lies left of the vertical scroll bar (the page has more lines
  // than it shows), also with the number column as wide as "CREDIT" makes it.
  ASSERT_GT(static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)) * lay.cyLine, [&] {
    RECTL r;
    WinQueryWindowRect(list, &r);
    return r.yTop - r.yBottom;
  }()) << "more lines than the page shows";
  auto balanceInView = [&](const char* when) {
    RECTL r;
    WinQueryWindowRect(list, &r);
    const LONG visible = r.xRight - r.xLeft - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    const LONG balanceRight = lay.xRule[5] - kRuleShift + (lay.cchBalance + 2) * lay.cxChar;
    EXPECT_LE(balanceRight, visible) << when << ": the balance column ends under the scroll bar";
  };
  balanceInView("at the default width");
  // The headings stand over the rules as drawn, before and after the window is widened.
  auto headingsOverRules = [&](const char* when) {
    const LONG listX = ListX(list);
    const USHORT heads[] = {kHeadNumber, kHeadPayee, kHeadDeposits, kHeadPayments, kHeadBalance};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Frame.Control(heads[i])->GetProperty(kPropX), listX + lay.xRule[i + 1] - kRuleShift)
          << when << ": heading " << heads[i];
  };
  headingsOverRules("at the default width");
  // The headings stand in their row above the notebook, below the tool bar's top, where they
  // show (a layout read from a tool bar not yet docked once left them under the notebook).
  SWP bar{}, book{};
  WinQueryWindowPos(WinWindowFromID(Frame.Handle(), kToolBar), &bar);
  WinQueryWindowPos(hwndNotebook, &book);
  for (USHORT id : {kHeadDate, kHeadNumber, kHeadPayee, kHeadDeposits, kHeadPayments, kHeadBalance}) {
    SWP h{};
    WinQueryWindowPos(WinWindowFromID(Frame.Handle(), id), &h);
    EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(Frame.Handle(), id))) << id;
    EXPECT_GE(h.y, book.y + book.cy) << "heading " << id << " above the notebook";
    EXPECT_LT(h.y + h.cy, bar.y + bar.cy) << "heading " << id << " below the tool bar's top";
  }
  SWP was;
  WinQueryWindowPos(Frame.Handle(), &was);
  WinSetWindowPos(Frame.Handle(), 0, 0, 0, was.cx + 240, was.cy, SWP_SIZE);
  pmtest::ProcessEvents(100);
  headingsOverRules("widened");
  balanceInView("widened");

  // A line holds the face's whole height (descenders) above its two-pixel bottom edge.
  HPS hps = WinGetPS(list);
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  EXPECT_GE(lay.cyLine, fm.lMaxAscender + fm.lMaxDescender + 2);
}

// Amounts as long as a balance can hold (99,999,999,999,999,999.99, 25 characters with its
// separators) leave the Description column its room: they once took all the line had beside
// the date and number. The amount columns hold their amounts whole, and the line reaches as
// far as the balance column, scrolling sideways to it where the window is narrower.
TEST_F(Page, AtTheLargestAmountsTheDescriptionKeepsItsColumn) {
  const struct {
    const char* name;
    const char* amount;
  } cases[] = {{"a payment of the largest amount", "-9999999999999999999"},
               {"a deposit of the largest amount", "9999999999999999999"},
               {"an everyday payment", "-4250"}};
  MakeCard();
  const short y = ThisYear();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (Frame.Handle()) Frame.Unload();
    BookStateReset();
    CloseSet();
    MakeAccount(("Account " + std::to_string(++n)).c_str());
    Put(Rec(y, 1, 5, c.amount, "Main Street Garage"));
    Open();
    ListOnShow();
    pmtest::ProcessEvents(100);
    const _LEDGERLAYOUT& lay = LedgerLayout;
    ASSERT_GT(lay.xRule[0], 0) << "lines were drawn";
    const LONG cx = lay.cxChar;
    EXPECT_GE(lay.xRule[3] - lay.xRule[2], 12 * cx) << "Description keeps room for its heading";
    const std::string shown = ScaledToDollar(Abs(GuiVal(String(c.amount))), 0).str();
    const int column = std::string(c.amount)[0] == '-' ? 4 : 3;
    EXPECT_GE(lay.xRule[column + 1] - lay.xRule[column], static_cast<LONG>(shown.size()) * cx) << shown << " whole";
    EXPECT_GE(lay.cxLine, lay.xRule[5] - kRuleShift + (lay.cchBalance + 1) * cx) << "the line reaches the balance";
    if (n == 1) testing_support::SavePicture(Frame.Handle(), "ledger-largest-amount");
    testing_support::PauseForALook();
  }
}

TEST_F(Page, TheBooksTemplatesFitEveryFace) {
  MakeCard();
  MakeAccount();
  Open();
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"qdledger"});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

}  // namespace
}  // namespace ledger_test
