// The search form as the user meets it: its start, the name lists of a field, the options
// that suit the field, when Search may run, the texts that fit, and pictures of the window.
#include <QColor>
#include <QImage>

#include "platform/testing/TemplateFit.h"
#include "search/ResultDraw.h"
#include "search/ResultLines.h"
#include "search/tests/Fixture.h"
#include "store/LanguageText.h"

namespace search_test {
namespace {

// Adds two helpers to the shared fixture: Items takes a snapshot of a list's rows, and Texts turns
// such a snapshot into strings for the failure messages.
class SearchWindow : public SearchFixture {
 protected:
  // The defaulted comparison covers both members, so a std::find for an Item succeeds only when
  // the right name carries the right handle.
  struct Item {
    std::string text;
    LONG handle;
    bool operator==(const Item&) const = default;
  };
  // Copies the rows out of the current dialog, so the window must be open and the field already
  // picked. A snapshot does not follow later changes of the list.
  static std::vector<Item> Items(USHORT box) {
    std::vector<Item> out;
    _WINDOW& b = DLG_Repl()[box];
    for (LONG i = 0; i < b.ItemCount(); ++i) out.push_back({b.GetItemText(i).str(), b.GetItemHandle(i)});
    return out;
  }
  static std::vector<std::string> Texts(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const Item& i : items) out.push_back(i.text + " " + std::to_string(i.handle));
    return out;
  }
};

TEST_F(SearchWindow, StartShowsTheAccountAndTheRangeOfThisMonth) {
  ASSERT_TRUE(OpenWindow());
  const double now = GuiNow();
  const auto y = static_cast<short>(GuiYear(now)), m = static_cast<short>(GuiMonth(now));
  EXPECT_EQ(Text(kFromDate), DateFormat(y, m, 1).str());
  // The range ends on the month's real last day, so in February 2026 it would run from day 1 to
  // day 28.
  EXPECT_EQ(Text(kToDate), DateFormat(y, m, GetMaxDay(y, m)).str());
  EXPECT_EQ(WinQueryWindowString(Dlg()), StrFromTable(kTextTitle).str() + " - Current");
  EXPECT_EQ(DLG_Repl()[kField].ItemCount(), 7);
  EXPECT_EQ(DLG_Repl()[kStatus].ItemCount(), 5);
  EXPECT_EQ(DLG_Repl()[kStatus].GetItemHandle(0), -1);
  EXPECT_EQ(Text(kCompare), "=");
  // No value is typed and no status picked yet, so both ways to start a search, menu and toolbar,
  // must be off.
  EXPECT_FALSE(MenuEnabled(kCmdSearch));
  EXPECT_FALSE(Enabled(kToolSearch));
}

TEST_F(SearchWindow, TheCategoryFieldListsCategoriesAndAccountsAndReplaceTheCategoriesOnly) {
  const std::int32_t child = Category("Home:Repairs", kCategoryExpense);
  const std::int32_t income = Category("Income", kCategoryIncome);
  ASSERT_TRUE(OpenWindow());
  PickField(kFieldCategory);
  const std::vector<Item> all = Items(kValue);
  const Item repairs{"Home:Repairs -", child}, wages{"Income +", income};
  // Accounts share the list with categories, so their handles are shifted: account 1 has the
  // handle kTransferCategoryBase + 1. A handle below the base is therefore a category.
  const Item current{"[Current]", kTransferCategoryBase + account_}, visa{"[Visa]", kTransferCategoryBase + other_};
  for (const Item& i : {repairs, wages, current, visa})
    EXPECT_NE(std::find(all.begin(), all.end(), i), all.end()) << i.text << " among " << ::testing::PrintToString(Texts(all));
  // An empty list would pass this loop unnoticed; the two searches below it prove that the
  // categories are really there.
  for (const Item& i : Items(kReplace)) EXPECT_LT(i.handle, kTransferCategoryBase) << i.text;
  const std::vector<Item> replace = Items(kReplace);
  EXPECT_NE(std::find(replace.begin(), replace.end(), repairs), replace.end());
  EXPECT_NE(std::find(replace.begin(), replace.end(), wages), replace.end());
}

TEST_F(SearchWindow, EachFieldSetsTheOptionsThatSuitIt) {
  ASSERT_TRUE(OpenWindow());
  // Both are set once, before the first field is picked, so the loop can see which of them
  // outlives a change of field.
  DLG_Repl()[kCaseSensitive].SetCheck(1);
  DLG_Repl()[kReplace].SetText(String("x"));
  const struct { short field; bool compare, calc, replace, caseBoxes; } cases[] = {
      {kFieldAmount, true, true, true, false}, {kFieldAll, false, false, false, true},
      {kFieldPayee, false, false, true, true}, {kFieldMemo, false, false, true, true}};
  // The cases run in order on one window, so each pick must also undo what the previous field
  // enabled. The one calc flag covers both calculator buttons.
  for (const auto& c : cases) {
    PickField(c.field);
    EXPECT_EQ(Enabled(kCompare), c.compare) << c.field;
    EXPECT_EQ(Enabled(kValueCalc), c.calc) << c.field;
    EXPECT_EQ(Enabled(kReplaceCalc), c.calc) << c.field;
    EXPECT_EQ(Enabled(kReplace), c.replace) << c.field;
    EXPECT_EQ(Enabled(kCaseSensitive), c.caseBoxes) << c.field;
    EXPECT_EQ(Enabled(kExactMatch), c.caseBoxes) << c.field;
    EXPECT_EQ(DLG_Repl()[kCaseSensitive].GetCheck(), 1) << c.field;  // check marks stay
    // With all fields searched there is nothing to replace, so the "x" from above must be gone and
    // not merely disabled.
    if (c.field == kFieldAll) {
      EXPECT_EQ(Text(kReplace), "");
    }
  }
}

// Escape on a dropped list closes the list and leaves the window; the next Escape is the
// window's and closes it. Keys as typed, and as sent to the box (the remote drive's
// "key <window> <id>"), which reach the list while it is down.
TEST_F(SearchWindow, EscapeOnADroppedListClosesTheListAlone) {
  struct Case {
    const char* name;
    USHORT box;
    bool sentToTheBox;
  };
  const Case cases[] = {{"Field, typed", kField, false},   {"Status, typed", kStatus, false},
                        {"Search, typed", kValue, false},  {"Field, sent to it", kField, true},
                        {"Search, sent to it", kValue, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenWindow()) << c.name;
    PickField(kFieldPayee);
    // Two rows put in by hand give the value box something to drop down in the Search cases.
    for (const char* payee : {"Baker", "Grocer"}) DLG_Repl()[kValue].InsertItem(String(payee));
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), c.box));
    // A typed key goes to the window with the focus, so the activation has to settle before
    // Alt+Down is typed.
    pmtest::AwaitActivation();
    ASSERT_TRUE(pmtest::TypeKey(VK_DOWN, KC_ALT)) << c.name;
    pmtest::ProcessEvents(20);
    // Without this check a list that never dropped would satisfy the "not showing" test after the
    // Escape.
    ASSERT_TRUE(WinSendDlgItemMsg(Dlg(), c.box, CBM_ISLISTSHOWING, 0, 0)) << c.name;
    ASSERT_TRUE(c.sentToTheBox ? pmtest::SendKey(Dlg(), c.box, VK_ESC) : pmtest::TypeKey(VK_ESC)) << c.name;
    pmtest::ProcessEvents(20);
    EXPECT_FALSE(WinSendDlgItemMsg(Dlg(), c.box, CBM_ISLISTSHOWING, 0, 0)) << c.name;
    EXPECT_TRUE(WinIsWindowVisible(Dlg())) << c.name << ": the window stays";
    // The second Escape is typed in every case, including those whose first one was sent to the
    // box.
    ASSERT_TRUE(pmtest::TypeKey(VK_ESC)) << c.name;
    pmtest::ProcessEvents(20);
    EXPECT_FALSE(WinIsWindowVisible(Dlg())) << c.name << ": the next Escape closes it";
    // The window is hidden by now, but it is still closed here so that the next case opens its
    // own.
    CloseWindow();
  }
}

TEST_F(SearchWindow, SearchNeedsAValueOrAStatus) {
  ASSERT_TRUE(OpenWindow());
  DLG_Repl()[kValue].SetText(String("a"));
  // The change notification is sent by hand after SetText, as if the user had edited the box; the
  // commands are checked only after it.
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  EXPECT_TRUE(MenuEnabled(kCmdSearch));
  EXPECT_TRUE(Enabled(kToolSearch));
  DLG_Repl()[kValue].SetText(String(""));
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  EXPECT_FALSE(MenuEnabled(kCmdSearch));
  // The value is still empty here, so the status alone must enable the search, and going back to
  // kStatusAny must disable it again.
  PickStatus(kStatusDeleted);
  EXPECT_TRUE(MenuEnabled(kCmdSearch));
  EXPECT_TRUE(Enabled(kToolSearch));
  PickStatus(kStatusAny);
  EXPECT_FALSE(MenuEnabled(kCmdSearch));
}

TEST_F(SearchWindow, TemplatesFitEveryFace) {
  ReplRegister();
  int opened = 0;
  // The program's own templates are those of module name "".
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""}, [&](const pmtest::TemplateEntry& e) {
    ++opened;
    // The default dialog procedure stands in for the form's own, so the template is measured with
    // its own texts and none of the form's start-up code.
    return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, e.module, e.id, nullptr);
  });
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
  // No misfits would also be the result of a run that met no template at all, so at least one must
  // have been tried.
  EXPECT_GE(opened, 1);
}

TEST_F(SearchWindow, TheOpenWindowsTextsFitAndItShowsItsHits) {
  Write({2026, 1, 3, "Cab fare", "-1250", 0, 0, 1});
  Write({2026, 1, 4, ">>Visa", "-20000"});
  Write({2026, 1, 5, "Cable", "-4500", 0, 0, 0, 1});
  Write({2026, 1, 6, "Cabin rent", "-90000", 0, 0, 0, 0, 1});
  Write({2026, 1, 7, "Cab back", "-1300", 0, 0, 0, 1, 0, 4});
  ASSERT_TRUE(OpenWindow());
  // The window starts with the current month, so the range is set to the January 2026 of the
  // records. All five payees contain an "a", which gives the five lines expected below.
  SetRange(2026, 1, 1, 2026, 1, 31);
  PickField(kFieldPayee);
  DLG_Repl()[kValue].SetText(String("a"));
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  RunSearch();
  ASSERT_EQ(Lines().size(), 5u);
  DLG_Repl()[kResults].Select(0);
  const auto misfits = testing_support::WhatDoesNotFit(Dlg(), "qdsearch 3000");
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
  // The variable chooses only the name here, so a German picture does not overwrite the English
  // one.
  testing_support::SavePicture(Dlg(), std::getenv("QD_LOOK_DE") ? "search-de" : "search-en");
  testing_support::PauseForALook();
}

TEST_F(SearchWindow, LinesTakeTheColoursAndStylesOfTheirState) {
  // The columns vary separately: deleted states are struck, postdated ones halftone, and
  // kStatePostdatedDeleted is both. Black text gets a dark gray selection, while blue and dark
  // green serve as their own selection colour.
  const struct { short state; LONG text, back; bool struck, halftone; } cases[] = {
      {kStateOpen, CLR_BLACK, CLR_DARKGRAY, false, false}, {kStateCleared, CLR_BLUE, CLR_BLUE, false, false},
      {kStateDeleted, CLR_BLACK, CLR_DARKGRAY, true, false}, {kStateClearedDeleted, CLR_BLUE, CLR_BLUE, true, false},
      {kStateVoided, CLR_DARKGREEN, CLR_DARKGREEN, false, false}, {kStatePostdated, CLR_BLACK, CLR_DARKGRAY, false, true},
      {kStatePostdatedDeleted, CLR_BLACK, CLR_DARKGRAY, true, true}};
  for (const auto& c : cases) {
    const ResultLook look = ResultLookOf(c.state);
    EXPECT_EQ(look.text, c.text) << c.state;
    EXPECT_EQ(look.selectedBack, c.back) << c.state;
    EXPECT_EQ(look.struck, c.struck) << c.state;
    EXPECT_EQ(look.halftone, c.halftone) << c.state;
  }
}

// The list as drawn: a selected cleared line white on blue, a transfer's payee dark cyan.
TEST_F(SearchWindow, TheListPictureShowsSelectionAndTransfers) {
  Write({2026, 1, 3, "Cleared one", "-1250", 0, 0, 1});
  Write({2026, 1, 4, ">>Visa transfer", "-20000"});
  ASSERT_TRUE(OpenWindow());
  SetRange(2026, 1, 1, 2026, 1, 31);
  PickField(kFieldPayee);
  DLG_Repl()[kValue].SetText(String("e"));
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  RunSearch();
  ASSERT_EQ(Lines().size(), 2u);
  // Only the cleared line is selected; the transfer in the second row stays unselected and keeps
  // its own text colour.
  DLG_Repl()[kResults].Select(0);
  const HWND list = WinWindowFromID(Dlg(), kResults);
  // The selection has to be painted before the picture is taken.
  pmtest::ProcessEvents(50);
  const QImage picture = pmtest::Grab(list);
  ASSERT_FALSE(picture.isNull());
  testing_support::SavePicture(list, "search-list");
  const HPS hps = WinGetPS(list);
  // The colours are asked of the list's own presentation space because the pixels below are
  // compared for exact equality.
  const QColor blue(GpiQueryRGBColor(hps, 0, CLR_BLUE)), cyan(GpiQueryRGBColor(hps, 0, CLR_DARKCYAN));
  WinReleasePS(hps);
  const int lineHeight = static_cast<int>(WinSendMsg(Dlg(), WM_MEASUREITEM, kResults, 0));
  // A height of zero would leave the second row's band empty and put the first row's sample in the
  // wrong place.
  ASSERT_GT(lineHeight, 0);
  int blueInFirst = 0, cyanInSecond = 0;
  for (int x = 0; x < picture.width(); ++x) {
    // Samples one pixel line just below the middle of the first row: with a height of 16 that is y
    // = 9.
    if (picture.pixelColor(x, lineHeight / 2 + 1) == blue) ++blueInFirst;
    // With a height of 16 the second row covers y = 16 to 31; the picture's height bounds the scan
    // in case the list is shorter.
    for (int y = lineHeight; y < 2 * lineHeight && y < picture.height(); ++y)
      if (picture.pixelColor(x, y) == cyan) ++cyanInSecond;
  }
  // The white text interrupts the blue along the sampled line, so more than half the width is
  // asked for, not all of it. For the thin strokes of the payee one cyan pixel is enough.
  EXPECT_GT(blueInFirst, picture.width() / 2);
  EXPECT_GT(cyanInSecond, 0);
}

}  // namespace
}  // namespace search_test
