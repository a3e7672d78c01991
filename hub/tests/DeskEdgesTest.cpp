// The edge cases of the desk's window: its stored settings, the accounts container's counts,
// rates and closed accounts, the card commands and the Cards menu, the QIF converter's
// profile, the Window menu, and the messages of the other programs.
#include <cctype>
#include <set>

#include "hub/tests/DeskFixture.h"
#include "platform/testing/TemplateFit.h"

using namespace desk_test;

namespace {

// Reads a stored setting back through a handle of its own. No test expects -99, so a value that
// was not read cannot pass for a stored one.
short Short(const char* app, const char* key) {
  HINI ini = PrfOpen(String(kSettingsProfile));
  short v = -99;
  PrfGetStruct(ini, app, key, &v, sizeof v, 1);
  PrfClose(ini);
  return v;
}
void PutShort(const char* app, const char* key, short v) {
  HINI ini = PrfOpen(String(kSettingsProfile));
  PrfPutStruct(ini, app, key, &v, sizeof v, 1);
  PrfClose(ini);
}
// The entry is stored with the size of its variable, so 32-bit settings such as the cards' width
// need this helper and not PutShort.
void PutLong(const char* app, const char* key, std::int32_t v) {
  HINI ini = PrfOpen(String(kSettingsProfile));
  PrfPutStruct(ini, app, key, &v, sizeof v, 1);
  PrfClose(ini);
}
// Positions are relative to the frame, with the origin at the lower left and y growing upwards,
// which is why the layout checks add heights from the bottom.
SWP Pos(USHORT id) {
  SWP s;
  WinQueryWindowPos(WinWindowFromID(FrameHandle(), id), &s);
  return s;
}
// The buffer starts zeroed, so an item that does not exist gives an empty string; the Window menu
// test relies on that to find the end of the list.
std::string Menu(USHORT id) {
  char text[128] = {0};
  WinSendMsg(WinWindowFromID(FrameHandle(), FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text),
             reinterpret_cast<MPARAM>(text));
  return text;
}

}  // namespace

TEST_F(DeskTest, TheCardsWidthIsAQuarterUntilStoredAndLayoutKeepsItsMargins) {
  Card("Household");
  Open();
  // Taken before the resize and kept: the quarter is a quarter of the opening width, and the later
  // check compares against this old rectangle on purpose.
  const RECTL c = Frame().GetClientRect();
  EXPECT_EQ(Pos(kCardsCnr).cx, (c.xRight - c.xLeft) / 4);
  ASSERT_TRUE(WinSetWindowPos(FrameHandle(), 0, 0, 0, 1100, 700, SWP_SIZE));
  pmtest::ProcessEvents(20);
  const RECTL big = Frame().GetClientRect();
  const SWP cards = Pos(kCardsCnr), accounts = Pos(kAccountsCnr), top = Pos(kStatusTop), bottom = Pos(kStatusBottom),
            tools = Pos(kToolBar);
  EXPECT_EQ(cards.cx, (c.xRight - c.xLeft) / 4) << "a resize keeps the cards' width";
  EXPECT_EQ(cards.x, 6);
  // The 16 units between the containers hold the sizing bar. With cards 200 wide, the bar starts
  // at 6 + 200 + 6 = 212 and the accounts at 6 + 200 + 16 = 222.
  EXPECT_EQ(accounts.x, 6 + cards.cx + 16);
  EXPECT_EQ(accounts.x + accounts.cx, big.xRight - 6);
  // The kStatusBottom row lies above the kStatusTop row, and the containers begin 6 above both:
  // two rows of 20 put the cards at y 46.
  EXPECT_EQ(bottom.y, top.cy);
  EXPECT_EQ(cards.y, top.cy + bottom.cy + 6);
  EXPECT_EQ(cards.y + cards.cy, tools.y - 6);
  EXPECT_EQ(accounts.cy, cards.cy);
  const SWP bar = Pos(kSizeBarId);
  pmtest::MoveMouse(SizeBarHandle(), 1, bar.cy / 2);
  EXPECT_EQ(pmtest::PointerOver(SizeBarHandle()), SPTR_SIZEWE) << "the bar moves sideways";
  EXPECT_EQ(bar.x, cards.x + cards.cx + 6) << "the sizing bar beside the cards";
  EXPECT_EQ(bar.y, accounts.y);
  EXPECT_EQ(bar.cy, accounts.cy);
  // The answer has to be waiting before the close runs, since a message box is answered from the
  // queue.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  ASSERT_EQ(FrameClose(), 1);
  HINI ini = PrfOpen(String(kSettingsProfile));
  std::int32_t xSize = 0;
  PrfGetStruct(ini, "Desk", "xSize", &xSize, sizeof xSize, 1);
  PrfClose(ini);
  // Read after the close and before the unload, so it is the close that must have stored the
  // width.
  EXPECT_EQ(xSize, cards.cx);
  Frame().Unload();
  // Stored between the unload and the next opening, with a value no quarter rule is likely to
  // give, so the width can be traced to the profile.
  PutLong("Desk", "xSize", 123);
  DeskReset();
  Open();
  EXPECT_EQ(Pos(kCardsCnr).cx, 123);
}

TEST_F(DeskTest, TheDetailsViewSplitBarComesFromItsStoredPlaceOrTwoThirds) {
  // A missing, zero or too large place falls back to two thirds; a place inside the container is
  // used as stored.
  struct Case { const char* name; std::int32_t stored; bool store; bool twoThirds; } cases[] = {
      {"missing", 0, false, true}, {"zero", 0, true, true}, {"wider than the container", 5000, true, true},
      {"stored", 150, true, false}};
  for (const Case& c : cases) {
    PutShort("Desk", "DetailsView", 1);
    HINI ini = PrfOpen(String(kSettingsProfile));
    // The key is removed in every round, because an earlier round or the desk itself may have left
    // a value that would hide the missing case.
    PrfDeleteKey(ini, "Desk", "DetailsViewPos");
    PrfClose(ini);
    if (c.store) PutLong("Desk", "DetailsViewPos", c.stored);
    // With no card made, the desk's start offers a first one in a dialog. The queued action
    // cancels it, and must be there before Open.
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
    Open();
    EXPECT_TRUE(DetailsViewOn()) << c.name;
    const LONG w = Pos(kAccountsCnr).cx;
    (void)w;
    if (c.twoThirds) {
      // The container's width at that moment of the start-up: its template width.
      const LONG expected = (WinDialogUnitsToPixels(nullptr, 530, 8).cx / 3) * 2;
      // The expected value divides first, so a width of 800 gives 266 * 2 = 532 and not 533; the
      // tolerance of 2 covers such rounding.
      EXPECT_NEAR(SplitBarPosition(), expected, 2) << c.name;
    } else {
      EXPECT_EQ(SplitBarPosition(), c.stored) << c.name;
    }
    // Unload and then DeskReset, so that the next round reads its settings in a fresh desk and not
    // from the last one's state.
    Frame().Unload();
    DeskReset();
  }
  // The toggle goes back to the icon view and stores it.
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  Open();
  // The last round left DetailsView stored as 1, so the desk opens in the details view and one
  // toggle must turn it off.
  DeskDetailsViewToggle();
  EXPECT_FALSE(DetailsViewOn());
  EXPECT_EQ(Short("Desk", "DetailsView"), 0);
}

TEST_F(DeskTest, TheStoredSortChecksItsItem) {
  // Three numberings meet here: the stored value, the menu item and the container column. Stored 2
  // is the type sort on column 2, but stored 0 is the name sort on column 3. The value 7 is out of
  // range, checks no item and leaves column 0.
  struct Case { short stored; USHORT item; ULONG column; } cases[] = {
      {0, kMenuSortName, 3}, {1, kMenuSortNumber, 4}, {2, kMenuSortType, 2}, {3, kMenuSortBalance, 5}, {7, 0, 0}};
  for (const Case& c : cases) {
    PutShort("Desk", "AccountSort", c.stored);
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
    Open();
    // All four items are looked at each time, so a second check mark left beside the right one
    // fails too. For the stored 7 the item is 0, which equals none of them.
    for (USHORT id : {kMenuSortName, kMenuSortNumber, kMenuSortBalance, kMenuSortType})
      EXPECT_EQ(MenuItemChecked(id), id == c.item) << c.stored << " item " << id;
    EXPECT_EQ(Desk().accountSortColumn, c.column) << c.stored;
    Frame().Unload();
    DeskReset();
  }
  // The profile still holds 7 from the last round, so this desk opens with no sort checked and the
  // click has to set both the mark and the stored value.
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  Open();
  FrameM_SortTypeClick();
  EXPECT_EQ(Short("Desk", "AccountSort"), 2);
  EXPECT_TRUE(MenuItemChecked(kMenuSortType));
  EXPECT_FALSE(MenuItemChecked(kMenuSortName));
}

TEST_F(DeskTest, MenuTextsComeFromTheLanguageModuleWithDistinctMnemonics) {
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  Open();
  EXPECT_EQ(Menu(kMenuCardAccess), "~Access\tShift+A");
  // The suffix is 13 characters long, so finding it at size - 13 means that the text ends with it.
  EXPECT_EQ(Menu(kMenuNetWorth).find(" / Restore..."), Menu(kMenuNetWorth).size() - 13) << Menu(kMenuNetWorth);
  EXPECT_EQ(Menu(kMenuImportOfx), "~Import OFX...\tCtrl+O");
  const USHORT cards[] = {kMenuCardAccess, kMenuCardClose, kMenuCardNew, kMenuCardDestroy, kMenuCardSetup,
                          kMenuArchives, kMenuSettings, kMenuCurrencies, kMenuGraphs, kMenuNetWorth, kMenuReports,
                          kMenuImportQif, kMenuExit};
  // Insertion reports false for a letter already in the set, which is how a repeated mnemonic is
  // caught. Letters are lowered first, as ~A and ~a answer to the same key.
  std::set<char> letters;
  for (USHORT id : cards) {
    const std::string t = Menu(id);
    const auto at = t.find('~');
    // A text without a mnemonic is passed over here; the count after the loop keeps that from
    // hiding a menu that lost its mnemonics, as at least 10 of the 13 items must have one.
    if (at == std::string::npos) continue;
    EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(t[at + 1]))).second) << t;
  }
  EXPECT_GE(letters.size(), 10u);
}

TEST_F(DeskTest, CountsOfACardWithoutAccountsAndOfOneWithOnlyClosedAccounts) {
  const short empty = Card("Empty");
  const short closed = Card("Closed");
  for (const char* name : {"Old bank", "Old cash"}) {
    _ACCOUNT a;
    a.szAccount = String(name);
    a.bClosed = 1;
    // Scaled takes hundredths, so each account ends at 10.00 and the two together give the net
    // worth of 20.00 checked below.
    a.iEnd = Scaled(1000);
    // The cache starts at 0 and receives the profile the call opens. The caller closes it, once
    // for each cache.
    ProfileCache c = 0;
    AccountWrite(&c, closed, &a);
    PrfClose(static_cast<HINI>(c));
  }
  Open();
  // With two cards the desk opens none by itself, so each is selected and then accessed by
  // command.
  Select(CardLine(empty));
  Command(kMenuCardAccess);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(FieldText(kFieldCount), String("0 accounts loaded."));
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 0.00"));
  Select(CardLine(closed));
  Command(kMenuCardAccess);
  // Lines() gives the visible lines, while Lines(false) also counts hidden ones. The closed
  // accounts are loaded but not shown, hence an empty list here and 2 further down.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(FieldText(kFieldCount), String("0 of 2 accounts loaded."));
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 20.00")) << "closed accounts count";
  // Closing and opening again loads the card's lines once.
  Command(kMenuCardClose);
  Command(kMenuCardAccess);
  EXPECT_EQ(Lines(false).size(), 2u);
  Command(kMenuCardAccess);  // already open: nothing
  EXPECT_EQ(Lines(false).size(), 2u);
}

TEST_F(DeskTest, InterestRatesInTheRecordText) {
  // The first two digits are whole percent and the rest decimals, with two zeros added at the end.
  // So 05 becomes 0500 and shows 5.00, 0525 becomes 052500 and shows 5.2500, and the single digit
  // 5 becomes 500 and shows 50.0. An empty rate or one of zeros alone gives a null string.
  struct Case { const char* stored; const char* decimal; const char* shown; } cases[] = {
      {"05", ".", "5.00"}, {"0525", ".", "5.2500"}, {"0525", ",", "5,2500"}, {"5", ".", "50.0"},
      {"", ".", nullptr}, {"0", ".", nullptr}, {"000", ".", nullptr}};
  for (const Case& c : cases) {
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", c.decimal);
    // The thousands sign changes along with the decimal sign, so that the two are never the same
    // character.
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", *c.decimal == ',' ? "." : ",");
    // The settings are read again after the profile strings change, so that RateText formats with
    // the signs of this case.
    NationalSettingsRead();
    const String t = RateText(String(c.stored));
    if (c.shown) EXPECT_EQ(t, String(c.shown)) << c.stored << " " << c.decimal;
    else EXPECT_TRUE(t.IsNull()) << c.stored;
  }
  // The record texts below are written with decimal points, so the signs are put back and read
  // again first.
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", ".");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", ",");
  NationalSettingsRead();
  _ACCOUNT a;
  a.szAccount = String(" Savings ");
  a.szNumber = String("12-34 ");
  a.szInterest1 = String("05");
  a.szInterest2 = String("025");
  // A negative minimum balance is shown in parentheses: Scaled(-10000) appears as (100.00). The
  // rate 025 becomes 2.500 by the rule traced above.
  a.iMinBalance = Scaled(-10000);
  EXPECT_EQ(AccountRecordText(a), String("Savings\n12-34\n5.00%/2.500% (100.00)"));
  // The minimum balance is still set here, yet the text ends after the name: without a number and
  // without a rate above zero, no further line is written.
  a.szInterest1 = String("0");
  a.szInterest2 = String("");
  a.szNumber = String("");
  EXPECT_EQ(AccountRecordText(a), String("Savings"));
}

TEST_F(DeskTest, SortingByTypeKeepsTheNameOrderAmongEqualTypes) {
  const short card = Card("Household");
  // Added out of name order and with the types mixed, so the result cannot come from the order of
  // creation.
  AddAccount({card, "Zeta bank", kAccountBank, 0});
  AddAccount({card, "Alpha visa", kAccountCreditCard, 0});
  AddAccount({card, "Alpha bank", kAccountBank, 0});
  AddAccount({card, "Mid bank", kAccountBank, 0});
  Open();
  FrameM_SortTypeClick();
  std::vector<std::string> order;
  for (_ACCOUNTITEM* l : Lines()) order.push_back(l->name);
  // The type decides first, so Alpha visa comes after Zeta bank although its name sorts earlier;
  // inside the banks the names are in order.
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha bank", "Mid bank", "Zeta bank", "Alpha visa"}));
}

TEST_F(DeskTest, ACardNamedLikeAnotherGetsANumberedName) {
  Card("Household");
  // Queued before Open but used by the New command: a card exists, so the start offers no dialog
  // that would take this action.
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::TypeText(d, 3032, "Household");
    pmtest::Click(d, DID_OK);
  });
  Open();  // one card: opened at once
  Command(kMenuCardNew);
  ASSERT_EQ(Cards().size(), 2u);
  // The first card keeps its name and place; the new one takes the suffix instead of being
  // refused.
  EXPECT_STREQ(Cards()[1]->text, "Household:1") << "added at the end";
}

TEST_F(DeskTest, NeverKeepsTheTypedAccessCode) {
  // The field for the code starts disabled, one button enables it and the other disables it again.
  // The typed text is entered while it is enabled, so OK is pressed with a code that no longer
  // applies.
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::TypeText(d, 3032, "Shared");
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, 3004)));
    WinSendMsg(WinWindowFromID(d, 3037), BM_CLICK, 0, 0);
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, 3004)));
    pmtest::TypeText(d, 3004, "code7");
    WinSendMsg(WinWindowFromID(d, 3036), BM_CLICK, 0, 0);
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, 3004)));
    pmtest::Click(d, DID_OK);
  });
  Open();
  _FOLDER f;
  // Selects the record to read: the card made in the dialog is the first in this home and so has
  // the number 1.
  f.hFolder = 1;
  ProfileCache c = 0;
  ASSERT_EQ(FolderRead(&c, &f), 0);
  // The record must show no access protection even though a code was typed before the choice
  // changed.
  EXPECT_EQ(f.sAccess, 0);
  EXPECT_EQ(FolderCheckAccessCode(&c, 1, String("code7")), 0);
  PrfClose(static_cast<HINI>(c));
}

// Reports opens the report options over the open card; Currencies opens the foreign
// currencies dialog over the desk.
TEST_F(DeskTest, ReportsOpensTheReportOptionsAndCurrenciesItsDialog) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  Open();
  Select(CardLine(card));
  Command(kMenuCardAccess);
  // Menu states are worked out when the menu opens, so the test runs that step itself before it
  // looks at the items.
  CardsMenuInit();
  EXPECT_TRUE(MenuItemEnabled(kMenuNetWorth)) << "the card is open";
  EXPECT_TRUE(ToolEnabled(kTbNetWorth));
  EXPECT_TRUE(MenuItemEnabled(kMenuReports));
  EXPECT_TRUE(MenuItemEnabled(kMenuCurrencies));
  EXPECT_TRUE(ToolEnabled(kTbReports));
  GuiInitDLLs();  // as the desk's start does: the report library's windows
  std::string options;
  // The title is copied while the dialog is up and compared after the command returns, when the
  // dialog is already gone.
  pmtest::QueueDialogAction([&](HWND dlg) {
    options = WinQueryWindowString(dlg);
    pmtest::Click(dlg, DID_CANCEL);
  });
  Command(kMenuReports);
  EXPECT_EQ(options, Text(268).str() + " - Household") << "the report run's options dialog";
  std::string title;
  HWND owner = 0;
  pmtest::QueueDialogAction([&](HWND dlg) {
    title = WinQueryWindowString(dlg);
    // The owner has to be asked for inside the action, because the window handle is of no use once
    // the dialog is dismissed.
    owner = WinQueryWindow(dlg, QW_OWNER);
    pmtest::Click(dlg, DID_CANCEL);
  });
  Command(kMenuCurrencies);
  EXPECT_EQ(title, Text(233).str());
  EXPECT_EQ(owner, FrameHandle());
}

// The replacement dialog is a plain function and cannot capture locals, so the test passes its
// answer in, and gets back what was seen, through these variables.
String g_offered, g_chosenFont;
short g_fontAnswer = 0;
int g_fontAsked = 0;
// Follows the dialog's contract: 0 means that a font was chosen and written to *font, any other
// value a cancel that leaves *font alone.
short ChooseDeskFont(_WINDOW* owner, String* font, const String& current, std::int32_t) {
  ++g_fontAsked;
  g_offered = current;
  EXPECT_EQ(owner, &Frame());
  if (g_fontAnswer == 0) *font = g_chosenFont;
  return g_fontAnswer;
}

// A failed read gives a null string, which the cancel check accepts as no font stored.
String StoredDeskFont() {
  HINI ini = PrfOpen(String(kSettingsProfile));
  String font[1];
  if (PrfGetString(ini, "Desk", "szFont", font, 1) != 0) font[0] = String();
  PrfClose(ini);
  return font[0];
}

// Window > Font opens the font dialog on the desk's font; a chosen font is kept and set on
// the main window, a cancel changes nothing.
TEST_F(DeskTest, TheFontCommandOpensTheFontDialogAndKeepsTheChosenFont) {
  Card("Household");
  Open();
  const auto saved = DeskFontSelect;
  DeskFontSelect = ChooseDeskFont;
  const String before = GuiGetFont(&Frame());
  g_fontAsked = 0;
  g_fontAnswer = 1;
  // The new font is already set while the answer is still a cancel, so a desk that took the font
  // in spite of the cancel would be noticed.
  g_chosenFont = String("14.Helv");
  Command(kMenuFont);
  EXPECT_EQ(g_fontAsked, 1);
  EXPECT_EQ(g_offered, before);
  EXPECT_EQ(GuiGetFont(&Frame()), before) << "cancelled";
  EXPECT_TRUE(StoredDeskFont().IsNull() || StoredDeskFont() != String("14.Helv"));
  g_fontAnswer = 0;
  Command(kMenuFont);
  EXPECT_EQ(g_fontAsked, 2);
  EXPECT_EQ(GuiGetFont(&Frame()), String("14.Helv"));
  EXPECT_EQ(StoredDeskFont(), String("14.Helv"));
  // The hook outlives this test, so it must be put back. The checks since the swap are all EXPECT,
  // which go on after a failure; an ASSERT would leave the test before this line and later tests
  // would get the replacement.
  DeskFontSelect = saved;
}

TEST_F(DeskTest, TheCardsMenuFollowsTheSelectedCard) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  // The second card keeps the desk from opening the first at the start, which the no-selection and
  // closed states need.
  Card("Other");
  Open();
  struct State { bool access, close, destroy, setup, importQif, netWorth, reports; };
  auto state = [] {
    // Refreshes the items before they are read; without it the states would be those of the last
    // time the menu was set up.
    CardsMenuInit();
    return State{MenuItemEnabled(kMenuCardAccess), MenuItemEnabled(kMenuCardClose), MenuItemEnabled(kMenuCardDestroy),
                 MenuItemEnabled(kMenuCardSetup), MenuItemEnabled(kMenuImportQif), MenuItemEnabled(kMenuNetWorth),
                 MenuItemEnabled(kMenuReports)};
  };
  auto expect = [](const State& s, const State& e, const char* name) {
    EXPECT_EQ(s.access, e.access) << name;
    EXPECT_EQ(s.close, e.close) << name;
    EXPECT_EQ(s.destroy, e.destroy) << name;
    EXPECT_EQ(s.setup, e.setup) << name;
    EXPECT_EQ(s.importQif, e.importQif) << name;
    EXPECT_EQ(s.netWorth, e.netWorth) << name;
    EXPECT_EQ(s.reports, e.reports) << name;
  };
  // The values follow the order of State: access, close, destroy, setup, importQif, netWorth,
  // reports.
  expect(state(), {false, false, false, false, false, false, false}, "no card selected");
  Select(CardLine(card));
  // Net worth and the reports already work for a card that is only selected; closing and the QIF
  // import need it open.
  expect(state(), {true, false, true, true, false, true, true}, "closed");
  Command(kMenuCardAccess);
  expect(state(), {false, true, true, true, true, true, true}, "open");
  WinSendMsg(FrameHandle(), UM_BOOK_STATE_ID, 1, MPFROM2SHORT(1, card));
  // Against the open state just destroy and setup go off; the other five stay as they were.
  expect(state(), {false, true, false, false, true, true, true}, "a book of the card is open");
  // Destroy is refused while the book's window is up.
  WinRegisterClass(GuiAppInfo(), "DeskTestBook", WinDefWindowProc, 0, 0);
  // An ordinary window plays the book. Its switch list title has the form that the Window menu
  // test also uses for a window of the suite.
  const HWND book = WinCreateWindow(HWND_DESKTOP, "DeskTestBook", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
  WinAddSwitchEntry(book, "QD [Household] [Bank]");
  pmtest::ClearMessageBoxes();
  // The handler is called directly, because the menu item is disabled at this point and this
  // checks the handler's own refusal.
  FrameM_CardDestroyClick();
  ASSERT_EQ(Cards().size(), 2u);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, std::string(Text(633).c_str()));
  WinDestroyWindow(book);
}

TEST_F(DeskTest, DestroyingTheLastCardRemovesItsDataAndResetsTheDesk) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 100});
  Open();
  ASSERT_EQ(Lines().size(), 1u);
  Select(Cards()[0]);
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  FrameM_CardDestroyClick();
  EXPECT_EQ(Cards().size(), 1u) << "No keeps the card";
  // Emptied so that the box looked at below belongs to the second attempt and not to the one
  // answered with No.
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  FrameM_CardDestroyClick();
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, std::string(Text(634).c_str()));
  EXPECT_TRUE(Cards().empty());
  EXPECT_TRUE(Lines(false).empty());
  EXPECT_FALSE(FileExists(String("folio.1")));
  EXPECT_FALSE(MenuItemEnabled(kMenuCardDestroy));
  EXPECT_FALSE(ToolEnabled(kTbReports));
  EXPECT_FALSE(ToolEnabled(kTbNetWorth));
  // Dashes stand for no card at all. An open card without accounts shows 0.00 and a count of 0
  // instead.
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: ---"));
  EXPECT_EQ(FieldText(kFieldCount), String("-- accounts loaded."));
}

TEST_F(DeskTest, QifImportWritesTheConvertersProfileForTheOpenCardOnly) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  AddAccount({card, "Visa", kAccountCreditCard, 0});
  const short other = Card("Other");
  pmtest::ClearMessageBoxes();
  Open();
  // No card selected, then a closed one.
  DeskQifImportStart();
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  // The two refusals have different texts: one for no card selected, one for a selected card that
  // is closed.
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, std::string(Text(637).c_str()));
  Select(CardLine(other));
  DeskQifImportStart();
  ASSERT_EQ(pmtest::MessageBoxes().size(), 2u);
  EXPECT_EQ(pmtest::MessageBoxes()[1].text, std::string(Text(638).c_str()));
  // A refused import must stop before it writes anything, so the converter's profile does not
  // exist yet.
  EXPECT_FALSE(FileExists(String("qdconvert.ini")));
  // An old profile's entries go.
  HINI old = PrfOpen(String("qdconvert.ini"));
  // Any value will do, since just the presence of the STALE entry is checked after the import.
  const short stale = 9;
  PrfPutStruct(old, "STALE", "hFolder", &stale, sizeof stale, 1);
  PrfClose(old);
  Select(CardLine(card));
  Command(kMenuCardAccess);
  DeskQifImportStart();
  HINI ini = PrfOpen(String("qdconvert.ini"));
  short f = 0, a = 0, s = 0;
  // The profile is written both ways round. The account's name in capitals leads to its card and
  // number, so VISA gives account 2, the second one added; the number 1 leads back to the name
  // Bank as the user wrote it.
  EXPECT_EQ(PrfGetStruct(ini, "VISA", "hFolder", &f, sizeof f, 1), 0);
  EXPECT_EQ(PrfGetStruct(ini, "VISA", "hAccount", &a, sizeof a, 1), 0);
  EXPECT_EQ(f, card);
  EXPECT_EQ(a, 2);
  String name[1];
  EXPECT_EQ(PrfGetString(ini, "1", "xref", name, 1), 0);
  EXPECT_EQ(name[0], String("Bank"));
  // A nonzero result means that the entry was not found, so the old contents were cleared and not
  // merged.
  EXPECT_NE(PrfGetStruct(ini, "STALE", "hFolder", &s, sizeof s, 1), 0);
  PrfClose(ini);
  // Export without an account.
  pmtest::ClearMessageBoxes();
  // The card is open but no account line is selected, and the export works on an account, so it
  // must end in a message.
  DeskQifExportStart();
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, std::string(Text(650).c_str()));
}

TEST_F(DeskTest, TheWindowMenuListsTheSuitesWindowsButNotTheDesk) {
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  Open();
  WinRegisterClass(GuiAppInfo(), "DeskTestWindow", WinDefWindowProc, 0, 0);
  const HWND book = WinCreateWindow(HWND_DESKTOP, "DeskTestWindow", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
  const HWND other = WinCreateWindow(HWND_DESKTOP, "DeskTestWindow", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 2, nullptr, nullptr);
  WinAddSwitchEntry(book, "QD [Household] [Bank]");
  // This title lacks the form of the suite's windows, so it must stay out of the menu although its
  // window is just as real.
  WinAddSwitchEntry(other, "Some editor");
  for (int pass = 0; pass < 2; ++pass) {  // filled afresh at every opening
    WindowMenuFill(0);
    EXPECT_EQ(Menu(900), "QD [Household] [Bank]");
    // An empty second item shows that the editor was left out, and in the second pass that the
    // first filling was not simply added to.
    EXPECT_EQ(Menu(901), "");
  }
  // The list's commands never reach the main window's command table.
  MRESULT reply = 0;
  EXPECT_TRUE(FramePreDispatch(FrameHandle(), WM_COMMAND, 900, 0, &reply));
  // True means that the message was taken before the command table saw it. An ordinary command has
  // to give false, or the menus would stop working.
  EXPECT_FALSE(FramePreDispatch(FrameHandle(), WM_COMMAND, kMenuCardNew, 0, &reply));
  WinDestroyWindow(book);
  WinDestroyWindow(other);
}

TEST_F(DeskTest, AConverterClosingACardRemovesOrReloadsItsLines) {
  const short one = Card("Alpha");
  AddAccount({one, "Bank", kAccountBank, 0});
  const short two = Card("Beta");
  AddAccount({two, "Cash", kAccountCash, 0});
  const short three = Card("Gamma");
  Open();
  Select(CardLine(one));
  Command(kMenuCardAccess);
  Select(CardLine(two));
  Command(kMenuCardAccess);
  // Lines of both open cards stay loaded together, one each, although just those of the selected
  // card are visible.
  ASSERT_EQ(Lines(false).size(), 2u);
  // Card one is open but not selected: its lines go and it shows closed.
  WinSendMsg(FrameHandle(), UM_CARD_CLOSE, one, 0);
  EXPECT_EQ(AccountLineFind(one, 1), nullptr);
  EXPECT_FALSE(CardIsOpen(CardLine(one)));
  // The selected open card is reloaded at once.
  WinSendMsg(FrameHandle(), UM_CARD_CLOSE, two, 0);
  EXPECT_NE(AccountLineFind(two, 1), nullptr);
  EXPECT_TRUE(CardIsOpen(CardLine(two)));
  // A closed card: nothing is loaded.
  WinSendMsg(FrameHandle(), UM_CARD_CLOSE, three, 0);
  // The one line left is Beta's: Alpha's was removed and Gamma's was never loaded.
  EXPECT_EQ(Lines(false).size(), 1u);
  EXPECT_FALSE(CardIsOpen(CardLine(three)));
}

TEST_F(DeskTest, ARefreshChangesOnlyTheNamedCardAndTheSelectedAccountsField) {
  const short one = Card("Alpha");
  AddAccount({one, "Bank", kAccountBank, 100});
  AddAccount({one, "Spare", kAccountBank, 200});
  const short two = Card("Beta");
  AddAccount({two, "Cash", kAccountCash, 300});
  AddAccount({two, "Spare", kAccountBank, 400});
  Open();
  Select(CardLine(one));
  Command(kMenuCardAccess);
  Select(CardLine(two));
  Command(kMenuCardAccess);
  // Going back to Alpha makes it the selected card while Beta stays open, so the refresh below can
  // be checked on both.
  Select(CardLine(one));
  _ACCOUNTITEM* bank = AccountLineFind(one, 1);
  SetEmphasis(AccountsCnr(), &bank->core, CRA_SELECTED, true);
  // Kept from before the refresh, so that the check does not depend on how the field is worded.
  const String balanceField = FieldText(kFieldBalance);
  // Account 2 changes in both cards' records; card one is told about its account 2.
  for (short card : {one, two}) {
    _ACCOUNT a;
    // The number is set before AccountRead because it says which record to read; the write then
    // replaces that same record.
    a.hAccount = 2;
    ProfileCache c = 0;
    AccountRead(&c, card, &a);
    a.iEnd = Scaled(5000);
    AccountWrite(&c, card, &a);
    PrfClose(static_cast<HINI>(c));
  }
  // The low word carries the card and the high word the account. The message is sent and not
  // posted, so the lines are already renewed when the call returns.
  WinSendMsg(FrameHandle(), UM_ACCOUNTS_REFRESH, MAKELONG(one, 2), 0);
  EXPECT_STREQ(AccountLineFind(one, 2)->balance, "50.00");
  // Beta's stored record now says 50.00 as well, so an old 4.00 on the line proves that the desk
  // did not touch the unnamed card.
  EXPECT_STREQ(AccountLineFind(two, 2)->balance, "4.00") << "the other card's account 2";
  // Alpha's total is 1.00 for Bank plus the new 50.00 for Spare; Beta's stays at 3.00 + 4.00 =
  // 7.00.
  EXPECT_STREQ(CardLine(one)->netWorth, "51.00");
  EXPECT_STREQ(CardLine(two)->netWorth, "7.00");
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 51.00"));
  EXPECT_EQ(FieldText(kFieldBalance), balanceField) << "not the selected account";
  // A card that is not in the desk: nothing.
  WinSendMsg(FrameHandle(), UM_ACCOUNTS_REFRESH, MAKELONG(77, 2), 0);
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 51.00"));
  // Without an account: every visible line of the selected card is renewed.
  _ACCOUNT a;
  a.hAccount = 1;
  ProfileCache c = 0;
  AccountRead(&c, one, &a);
  a.iEnd = Scaled(700);
  AccountWrite(&c, one, &a);
  PrfClose(static_cast<HINI>(c));
  ASSERT_EQ(Lines().size(), 2u) << "card one's lines after its selection";
  WinSendMsg(FrameHandle(), UM_ACCOUNTS_REFRESH, MAKELONG(one, 0), 0);
  // The account number 0 in the message stands for the whole card, so Bank is renewed although it
  // was not named.
  EXPECT_STREQ(AccountLineFind(one, 1)->balance, "7.00");
}

TEST_F(DeskTest, ProgramsThatAreUpAndFinishedReconciliationsTellTheDesk) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  Open();
  // The tool and the menu item are switched off first, or there would be nothing to see when the
  // ready message switches them on.
  EnableTool(kTbGraphs, false);
  EnableMenuItem(kMenuGraphs, false);
  WinSendMsg(FrameHandle(), UM_CHILD_READY, MAKELONG(2, 1), 0);
  EXPECT_FALSE(ToolEnabled(kTbGraphs)) << "kind 2 changes nothing";
  WinSendMsg(FrameHandle(), UM_CHILD_READY, MAKELONG(3, 1), 0);
  EXPECT_TRUE(ToolEnabled(kTbGraphs));
  EXPECT_TRUE(MenuItemEnabled(kMenuGraphs));
  _ACCOUNT a;
  a.hAccount = 1;
  ProfileCache c = 0;
  AccountRead(&c, card, &a);
  // The date goes into the stored record before the message is posted, because the message carries
  // just the card and account numbers and the desk reads the rest itself.
  a.sReconYear = 2026;
  a.sReconMonth = 3;
  a.sReconDay = 9;
  AccountWrite(&c, card, &a);
  PrfClose(static_cast<HINI>(c));
  WinPostMsg(FrameHandle(), UM_ACCOUNT_REREAD, MAKELONG(card, 1), 0);
  // The message was posted, so it is not handled until the queue is run.
  pmtest::ProcessEvents(20);
  EXPECT_EQ(String(AccountLineFind(card, 1)->reconciled), DateFormat(2026, 3, 9));
  // A saved account of a card that is not open changes nothing.
  Command(kMenuCardClose);
  // Written to the profile while the card is closed; as its second account it gets the number 2
  // that the message names.
  AddAccount({card, "New", kAccountBank, 0});
  WinSendMsg(FrameHandle(), UM_ACCOUNT_SAVED, MAKELONG(card, 2), 0);
  EXPECT_TRUE(Lines(false).empty());
}

// The reconcile program tells the desk when it has written the account's new date: the
// status line of the account that stays selected shows it at once, another one's does not.
TEST_F(DeskTest, AFinishedReconciliationShowsItsDateOnTheSelectedAccountsStatusLine) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  AddAccount({card, "Cash", kAccountCash, 0});
  Open();
  _ACCOUNTITEM* bank = AccountLineFind(card, 1);
  ASSERT_NE(bank, nullptr);
  SetEmphasis(AccountsCnr(), &bank->core, CRA_SELECTED, true);
  EXPECT_EQ(FieldText(kFieldReconciled).str(), "Reconciled: Never");
  // Does what the reconcile program does, in its order: write the new date, close the profile,
  // then tell the desk.
  auto reconcile = [&](short account, short day) {
    _ACCOUNT a;
    a.hAccount = account;
    ProfileCache c = 0;
    AccountRead(&c, card, &a);
    a.sReconYear = 2026;
    a.sReconMonth = 3;
    a.sReconDay = day;
    AccountWrite(&c, card, &a);
    PrfClose(static_cast<HINI>(c));
    WinPostMsg(FrameHandle(), UM_ACCOUNT_REREAD, MAKELONG(card, account), 0);
    pmtest::ProcessEvents(20);
  };
  // The unselected account goes first, while the field still says Never, so a date that lands on
  // the wrong account's status line is visible.
  reconcile(2, 8);
  EXPECT_EQ(FieldText(kFieldReconciled).str(), "Reconciled: Never") << "another account's date";
  EXPECT_EQ(String(AccountLineFind(card, 2)->reconciled), DateFormat(2026, 3, 8));
  reconcile(1, 9);
  EXPECT_EQ(FieldText(kFieldReconciled).str(), "Reconciled: " + DateFormat(2026, 3, 9).str());
  testing_support::PauseForALook();
  // Selected again, the line shows the same date.
  SetEmphasis(AccountsCnr(), &bank->core, CRA_SELECTED, false);
  // Taking the mark away and setting it again fills the field anew from the account's line, which
  // must hold the new date too.
  SetEmphasis(AccountsCnr(), &bank->core, CRA_SELECTED, true);
  EXPECT_EQ(FieldText(kFieldReconciled).str(), "Reconciled: " + DateFormat(2026, 3, 9).str());
}

// A restore puts back the card list and the card directories of its set: the cards made
// since go, and the desk, told the restore finished, drops their lines and accounts. A card
// the list still holds stays, as the desk's start would list it, without its directory too.
TEST_F(DeskTest, AFinishedRestoreDropsTheCardsItTookAway) {
  const short keep = Card("Household");
  const short gone = Card("Made since");
  const short bare = Card("Without accounts");
  AddAccount({keep, "Bank", kAccountBank, 0});
  AddAccount({gone, "Savings", kAccountBank, 0});
  Open();
  ASSERT_EQ(Cards().size(), 3u);
  // Every card is opened so that the one to be dropped has loaded account lines, which have to go
  // with it.
  for (_CARDITEM* c : Cards()) {
    Select(c);
    Command(kMenuCardAccess);
  }
  // The doomed card is the selected one, so the desk also has to find a new selection.
  Select(CardLine(gone));
  ASSERT_NE(AccountLineFind(gone, 1), nullptr);
  WinPostMsg(FrameHandle(), UM_RESTORE_DONE, 0, 0);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(Cards().size(), 3u) << "nothing is gone yet";
  ProfileCache c = 0;
  ASSERT_EQ(FolderDelete(&c, gone), 0);  // its record and its directory
  PrfClose(static_cast<HINI>(c));
  // Just the directory goes here while the card's entry in the list stays, unlike the card deleted
  // above, which loses both.
  std::filesystem::remove_all(home_.file("folio." + std::to_string(bare)));
  WinPostMsg(FrameHandle(), UM_RESTORE_DONE, 0, 0);
  pmtest::ProcessEvents(20);
  std::vector<std::string> names;
  for (_CARDITEM* card : Cards()) names.push_back(card->text);
  // The list of cards decides what stays: the card without a directory is still listed.
  EXPECT_EQ(names, (std::vector<std::string>{"Household", "Without accounts"}));
  EXPECT_EQ(AccountLineFind(gone, 1), nullptr);
  EXPECT_NE(AccountLineFind(keep, 1), nullptr);
  // The selection moved to the first card that stays: its accounts show.
  ASSERT_EQ(SelectedCard(), Cards()[0]);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_STREQ(Lines()[0]->name, "Bank");
  testing_support::PauseForALook();
}

TEST_F(DeskTest, ACardDroppedOnTheShredderIsDestroyedAndABadDragIsRefused) {
  Card("Household");
  Card("Other");
  Open();
  _CARDITEM* other = CardLine(2);
  // The source mark names the card to destroy; the desk's selection stays elsewhere, so the two
  // cannot be confused.
  SetEmphasis(CardsCnr(), &other->core, CRA_SOURCE, true);  // as the drag marks it
  // Builds a drag of one object, with the container name as its kind, and sends it as a drop on
  // the shredder. The drag information is freed after the send, when the desk has finished reading
  // it.
  auto discard = [](const char* container) {
    PDRAGINFO info = DrgAllocDraginfo(1);
    DRAGITEM item;
    item.hstrContainerName = DrgAddStrHandle(container);
    item.hstrSourceName = DrgAddStrHandle("2");
    DrgSetDragitem(info, &item, sizeof item, 0);
    const MRESULT r = WinSendMsg(FrameHandle(), DM_DISCARDOBJECT, static_cast<MPARAM>(info->hDragInfo), 0);
    DrgFreeDraginfo(info);
    return r;
  };
  // A kind the desk never drags destroys nothing, whatever the language module's words.
  EXPECT_EQ(discard("Accounts"), DRR_ABORT);
  EXPECT_EQ(discard("Cards"), DRR_ABORT);
  EXPECT_EQ(Cards().size(), 2u);
  // Accounts dragged while no account line carries the drag's mark: nothing either.
  EXPECT_EQ(discard("Account"), DRR_ABORT);
  EXPECT_EQ(Cards().size(), 2u);
  // Queued just now: the refused drags above must end without asking, and the answer is meant for
  // the one that goes through.
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  // DRR_TARGET tells the source that the target has dealt with the object itself, so the source
  // must not delete it again.
  EXPECT_EQ(discard("Folder"), DRR_TARGET);
  ASSERT_EQ(Cards().size(), 1u);
  EXPECT_STREQ(Cards()[0]->text, "Household") << "the dragged card, not the selected one";
  EXPECT_EQ(Desk().bContextSource, 0);
  pmtest::ClearMessageBoxes();
  // This number belongs to no allocated drag, so the desk cannot read the information; it reports
  // that and aborts.
  EXPECT_EQ(WinSendMsg(FrameHandle(), DM_DISCARDOBJECT, 987654, 0), DRR_ABORT);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, std::string(Text(641).c_str()));
}

// A profile that is there but cannot be read is named when the desk meets it, and is never
// written over: the desk does not begin as at a first start (a first card would be made over
// the user's cards), nor lists a card as holding no accounts.
TEST_F(DeskTest, ADamagedProfileAtTheStartIsNamedAndLeftAsItIs) {
  const std::string damage = "this is no profile\n\x01\x02 ~ ~ ~";
  // The file is a function of the home because each round makes its own. The line breaks in the
  // first two names require the path to fill a line of the message; the user profile's folder
  // varies, so just its end is compared.
  const struct {
    std::function<std::filesystem::path(const testing_support::TempHome&)> file;
    const char* named;
  } cases[] = {
      {[](const testing_support::TempHome& h) { return h.file("qdhub.ini"); }, "\nqdhub.ini\n"},
      {[](const testing_support::TempHome& h) { return h.file("folio.0") / "folios.dat"; }, "\nfolio.0/folios.dat\n"},
      {[](const testing_support::TempHome&) { return std::filesystem::path(PrfUserProfileFile()); }, "/user.ini\n"},
  };
  for (const auto& c : cases) {
    testing_support::TempHome scratch(true);
    // The card is made first so that valid profiles exist, and the damage then replaces one of
    // them; a missing file would be a first start instead.
    Card("Household");
    const std::filesystem::path file = c.file(scratch);
    testing_support::WriteFileBytes(file, damage);
    pmtest::ClearMessageBoxes();
    bool asked = false;
    // This action should never run. It is there so that a wrongly offered new card dialog is
    // recorded and closed instead of leaving the test waiting.
    pmtest::QueueDialogAction([&](HWND d) {
      asked = true;
      pmtest::Click(d, DID_CANCEL);
    });
    Frame().Set(nullptr, kFrameId, "Frame", FrameProc);
    Frame().Load(GuiDesktopWindow());
    pmtest::ProcessEvents(50);
    EXPECT_EQ(GuiExitCode(), 1) << c.named;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.named;
    // rfind from position 0 finds the text just at the very beginning, so the message has to start
    // with it.
    EXPECT_EQ(boxes[0].text.rfind(Text(2790).str(), 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.named), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(asked) << c.named << ": no new card is offered over a profile that cannot be read";
    // Removes the dialog action that was rightly left unused, or it would answer a dialog of a
    // later round.
    pmtest::DropQueuedAnswers();
    Frame().Unload();
    DeskReset();
    // Compared after the unload and the reset, so that a write made while closing would be caught
    // as well as one at the start.
    EXPECT_EQ(ReadFileBytes(file), damage) << c.named << " is left as it is";
  }
}

TEST_F(DeskTest, ADamagedCardProfileIsNamedWhenTheCardIsOpenedAndLeftAsItIs) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 100000});
  const std::filesystem::path accounts = home_.file("folio.1") / "accts.dat";
  const std::string damage(4096, '\x7f');
  // The damage comes after the account was written, since AddAccount itself needs a profile it can
  // read.
  testing_support::WriteFileBytes(accounts, damage);
  pmtest::ClearMessageBoxes();
  Open();  // its only card is opened once the desk is up
  ASSERT_EQ(Cards().size(), 1u);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  // The last box is the one looked at, and the path has to stand on a line of its own in it.
  EXPECT_NE(boxes.back().text.find("\nfolio.1/accts.dat\n"), std::string::npos) << boxes.back().text;
  EXPECT_TRUE(Lines().empty());
  Frame().Unload();
  // The unload comes first, so the comparison also covers anything the desk writes on its way out.
  EXPECT_EQ(ReadFileBytes(accounts), damage) << "the card profile is left as it is";
}
