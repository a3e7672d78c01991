// Ledger lines and pages: the texts and marks of a line, the keys of the page orders, the
// order of the year tabs, the jump to a month, and the loader's due list and edge cases.
#include <cstring>

#include "common/Amounts.h"
#include "ledger/tests/BookFixture.h"
#include "store/CodesClasses.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/Posts.h"

namespace ledger_test {
namespace {

class LedgerLines : public BookFixture {
 protected:
  // A record of 5 March 2023 with these amount and balance texts.
  static _REC Record(const char* amount, const char* balance) {
    _REC r;
    r.lhRec = 5;
    r.sYear = 2023;
    r.sMonth = 3;
    r.sDay = 5;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szBalance, balance);
    return r;
  }
  // The current year, for tests that leave the clock alone and need their records on the page the
  // book opens with.
  short year_ = static_cast<short>(GuiYear(GuiNow()));
};

TEST_F(LedgerLines, ALineShowsTheChequeBeforeTheCodeAndADeletedCodeNowhereButInItsKey) {
  MakeCard();
  MakeAccount();
  std::int32_t live = 0, gone = 0;
  ASSERT_EQ(CodeWrite(&cache_, kCard, &live, "ATM"), 0);
  ASSERT_EQ(CodeWrite(&cache_, kCard, &gone, "Old"), 0);
  // The code is deleted after being created, so its handle still leads to the text "Old". The line
  // must not show that text, while the sort key still uses it.
  ASSERT_EQ(CodeDelete(&cache_, kCard, gone, 0), 0);
  ASSERT_TRUE(OpenBook());
  // The number column prefers the cheque number to the code. The key goes the other way round: the
  // code's text, else the cheque number filled up with zeros so that text order is number order,
  // else a single blank.
  struct Case {
    std::int32_t cheque, code;
    const char* number;
    std::string codeKey;
  } cases[] = {
      {1234, live, "1234", "ATM"},
      {0, live, "ATM", "ATM"},
      {0, gone, "", "Old"},
      {77, 0, "77", "000000000000000000077"},
      {0, 0, "", " "},
  };
  ProfileCache profile = 0;
  for (const Case& c : cases) {
    _REC r;
    r.lhRec = 5;
    r.sYear = 2023;
    r.sMonth = 3;
    r.sDay = 5;
    r.lCheq = c.cheque;
    r.hCode = c.code;
    // Leading blanks are dropped and the rest is cut to 30 characters, which ends exactly after
    // "longer".
    RecSetText(r.szPayee, "  Corner shop with a name longer than thirty");
    RecSetText(r.szAmount, "-1250");
    RecSetText(r.szBalance, "98750");
    r.bCleared = 1;
    r.hPost = 3;
    _LEDGERLINE* line = LedgerLineBuild(&r, nullptr, &profile);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->szNumber, c.number) << c.cheque << "/" << c.code;
    // Order 1 sorts by the number column, hence the code or cheque key.
    EXPECT_EQ(LedgerSortKey(&r, 1, &profile), c.codeKey);
    EXPECT_STREQ(line->szPayee, "Corner shop with a name longer");
    EXPECT_STREQ(line->szDate, "03/05/2023") << "month, day, year by the national settings";
    EXPECT_STREQ(line->szAmount, "-1250");
    EXPECT_EQ(line->bCleared, 1);
    EXPECT_EQ(line->bPostdated, 1);
    // Year, month and day have fixed widths, so comparing the texts compares the dates: 9 January
    // gives "20230109". The number after the underscore is not padded.
    EXPECT_EQ(LedgerDateKey(r.sYear, r.sMonth, r.sDay, 123), "20230305_123");
    EXPECT_EQ(LedgerDateKey(1998, 12, 31, 2147483647), "19981231_2147483647");
    EXPECT_EQ(LedgerDateKey(2023, 1, 9, 0), "20230109_0");
    LineFree(line);
  }
  // The cache starts at 0 and is opened by the calls that need it. One cache serves all the cases,
  // so it is closed once, and not at all if nothing opened it.
  if (profile) PrfClose(static_cast<HINI>(profile));
  EXPECT_GE(LedgerLayout.cchAmount, 5) << "12.50 without sign";
  EXPECT_GE(LedgerLayout.cchBalance, 6) << "987.50";
}

TEST_F(LedgerLines, ColumnWidthsAreTheLengthsOfTheShownAmounts) {
  ProfileCache profile = 0;
  // Besides ordinary amounts the list holds texts of one and two digits, negative zero, leading
  // zeros, decimal points, a comma, a blank in front, a lone sign and nothing at all. The width
  // must agree with the formatted text for each of them.
  for (const char* text : {"-1250", "43000", "0", "-0", "7", "-5", "-99", "100", "123456", "-1234567",
                           "123456789012", "0012", "-000", "12.5", "-12.5", "", "-", "1,234", " 12"}) {
    _REC r = Record(text, text);
    // The widths outlive the single line, so they are set to 0 to measure this text alone.
    LedgerLayout.cchAmount = 0;
    LedgerLayout.cchBalance = 0;
    _LEDGERLINE* line = LedgerLineBuild(&r, nullptr, &profile);
    ASSERT_NE(line, nullptr);
    // The expected width is taken from the text as the record holds it, so whatever the field does
    // to the text counts on both sides.
    const String stored = GuiStrTrim(RecText(r.szAmount));
    EXPECT_EQ(LedgerLayout.cchAmount, static_cast<short>(ScaledToDollar(GuiVal(stored), 0).str().size())) << text;
    EXPECT_EQ(LedgerLayout.cchBalance, static_cast<short>(ScaledToDollar(GuiVal(stored), 1).str().size())) << text;
    LineFree(line);
  }
  if (profile) PrfClose(static_cast<HINI>(profile));
}

// Shown in the domestic currency, a line converts at the rate of the account's currency as it
// was when the switch was turned: lines are made on the loader's threads while the window
// thread may be reading the book's account again (its fields cleared for a moment).
TEST_F(LedgerLines, DomesticAmountsConvertAtTheSwitchsCurrencyWhateverTheAccountHoldsMeanwhile) {
  MakeCard();
  MakeAccount();
  HINI ini = PrfOpen(kSettingsProfile);
  const String rate[1] = {String("2")};
  PrfPutString(ini, kCurrencyRatesApp, "1", rate, 1);
  PrfClose(ini);
  ASSERT_TRUE(OpenBook());
  // The currency is 1 just while the switch is turned and 0 when the line is built. A line that
  // read the account again would not convert; at rate 2, -1250 has to become -2500 and 98750 has
  // to become 197500.
  CurAccount.sCurrency = 1;
  DomesticCurrencyCheck(true);
  CurAccount.sCurrency = 0;
  const _REC r = Record("-1250", "98750");
  ProfileCache profile = 0;
  _LEDGERLINE* line = LedgerLineBuild(&r, nullptr, &profile);
  // Switched back before the first assertion, because a failing ASSERT leaves the test at once and
  // would leave the switch on.
  DomesticCurrencyCheck(false);
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line->szAmount, "-2500");
  EXPECT_STREQ(line->szBalance, "197500");
  LineFree(line);
  if (profile) PrfClose(static_cast<HINI>(profile));
}

TEST_F(LedgerLines, TabsOfLaterPagesKeepTheCurrentYearFirstAndNoYearTwice) {
  MakeCard();
  MakeAccount();
  GuiSetClock([] { return GuiDateTime(2023, 4, 1, 9); });
  ASSERT_TRUE(OpenBook());
  EXPECT_EQ(Tabs(), (std::vector<std::string>{"2023"}));
  // 2021 is asked for twice and gets one tab. 2025 is later than the current year, yet goes behind
  // 2023; after the first tab the years run downwards.
  for (short y : {2022, 2021, 2020, 2021, 2025}) LedgerPageCreate(y);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{"2023", "2025", "2022", "2021", "2020"}));
}

TEST_F(LedgerLines, GoToMonthSelectsTheMonthsFirstLineAndLeavesAnEmptyMonthAlone) {
  MakeCard();
  MakeAccount();
  for (short m : {1, 3, 3, 7}) Write(year_, m, 10, "100");
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const HWND list = ListOnShow();
  // The cast to SHORT turns the answer for "no selection" into a negative number, so it cannot
  // pass for a line index.
  auto selected = [&] { return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0))); };
  // The cases build on each other. The lines are January 0, March 1 and 2, July 3. Month 0 goes to
  // the first line; 5 has no records and 13 is no month, so both leave the selection at 3, where
  // month 7 put it.
  const struct {
    short month, expected;
  } cases[] = {{3, 1}, {0, 0}, {7, 3}, {5, 3}, {13, 3}, {1, 0}};
  for (const auto& c : cases) {
    LedgerGoToMonth(c.month);
    EXPECT_EQ(selected(), c.expected) << "month " << c.month;
  }
  WinSendMsg(Frame.Handle(), WM_COMMAND, kCmdLastLine, MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
  EXPECT_EQ(selected(), 3) << "End";
}

TEST_F(LedgerLines, TheLoaderListsDueItemsAndLeavesSplitLinesAndOtherYearsOut) {
  MakeCard();
  MakeAccount();
  _POST post;
  post.szPost = "Rent";
  ASSERT_EQ(PostWrite(&cache_, kCard, &post), 0);
  GuiSetClock([] { return GuiDateTime(2024, 6, 15, 10); });
  // Today is 15 June 2024, so the item of the 15th is due and that of the 16th is not. The deleted
  // one is left out, and the one of December 2023 is listed although its year is not the page on
  // show.
  const std::int32_t due = Write(2024, 6, 15, "-500", "Due today", 0, 0, post.hPost);
  const std::int32_t later = Write(2024, 6, 16, "-500", "Due tomorrow", 0, 0, post.hPost);
  const std::int32_t deleted = Write(2024, 6, 1, "-500", "Deleted", 1, 0, post.hPost);
  const std::int32_t december = Write(2023, 12, 20, "-500", "Last December", 0, 0, post.hPost);
  const std::int32_t parent = Write(2024, 2, 2, "-100", "Split");
  _REC split;
  split.hAccount = account_;
  split.sYear = 2024;
  split.sMonth = 2;
  split.sDay = 2;
  split.lhParent = parent;
  RecSetText(split.szAmount, "-100");
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &split, 0), 0);
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  // The four are due today, due tomorrow, the deleted record and the split parent. The December
  // record belongs to another year's page.
  EXPECT_EQ(Lines(ListOnShow()).size(), 4u) << "the split line is no line of its own";
  HINI ini = PrfOpen(kSettingsProfile);
  const String app = String("Postdates.") + GuiStr(kCard) + "." + GuiStr(account_);
  // A due item is a key, the record's handle, under "Postdates.<card>.<account>"; PrfGetString
  // gives 0 if it is there.
  for (auto [handle, expected] : {std::pair{due, true}, {later, false}, {deleted, false}, {december, true}}) {
    String v[1];
    EXPECT_EQ(PrfGetString(ini, app, GuiStr(handle), v, 1) == 0, expected) << handle;
  }
  PrfClose(ini);
}

TEST_F(LedgerLines, AnEmptyYearAndAOneRecordYearSelectNothing) {
  for (int records : {0, 1}) {
    SCOPED_TRACE(records);
    // Both rounds run in one test, so the book's state is cleared for the second, which keeps the
    // card and adds an account of its own.
    BookStateReset();
    if (records == 0) {
      MakeCard();
      MakeAccount();
    } else {
      MakeAccount("Second");
      Write(year_, 5, 5, "100");
    }
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    const HWND list = ListOnShow();
    EXPECT_EQ(Lines(list).size(), static_cast<std::size_t>(records));
    // A negative index means that no line is selected, and this must hold even when there is one
    // line to select.
    EXPECT_LT(static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0))), 0);
    PageOnShow p;
    ASSERT_TRUE(LedgerPageOnShow(&p));
    char status[64] = {};
    BOOKTEXT bt{status, sizeof status};
    WinSendMsg(hwndNotebook, BKM_QUERYSTATUSLINETEXT, p.id, reinterpret_cast<MPARAM>(&bt));
    EXPECT_EQ(std::string(status), records == 1 ? "1 transaction" : "0 transactions") << "the words follow the count";
    Frame.Unload();
  }
}

TEST_F(LedgerLines, AReloadReselectsTheLineThatWasCurrent) {
  MakeCard();
  MakeAccount();
  for (short d = 1; d <= 5; ++d) Write(year_, 2, d, "100");
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const HWND list = ListOnShow();
  // The second of five lines, so that a reload which simply chose the first or last line would
  // fail. The handle is copied because the reload replaces the lines, and the match is made by
  // record and not by position.
  const std::int32_t chosen = Lines(list)[1]->lhRec;
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
  WinSendMsg(list, LM_SELECTITEM, 1, TRUE);
  WinSendMsg(Frame.Handle(), UM_LEDGER_RELOAD, 0, 0);
  // Both conditions are needed: a reload may be asked for while no thread is running yet, and then
  // the first alone would end the wait too soon.
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && !bLoadRequested; }, 20000));
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 5u) << "reloaded once";
  const SHORT sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
  ASSERT_GE(sel, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(sel)]->lhRec, chosen);
}

}  // namespace
}  // namespace ledger_test
