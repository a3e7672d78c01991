// The pages: amounts and dates under the national settings, the date keys, the calendar and
// calculator buttons, the enabling rules between the pages, the investment type, the
// currency list and the help panels.
#include <fstream>

#include "accounts/tests/AccountsFixture.h"
#include "common/Dates.h"
#include "calculator/Calculator.h"
#include "platform/gui/core/Scaled.h"

namespace accounts_test {
namespace {

// Drives the loaded editor as a user would, by typing, clicking and moving the focus, and checks
// what the pages show and, in some tests, what the save stored. Most tests set up national
// settings, profiles or services first, because the editor reads them as it opens, then call Open
// and act on page controls. Services and the program directory are shared by the whole process, so
// a test that replaces a service puts the real one back at its end.
class AccountsPages : public AccountsFixture {
 protected:
  // A program directory holding the investment book, so that its type is offered.
  void InvestmentBookPresent() {
    // An executable file of the right name is enough, as the script does nothing and is not run
    // here. It has to exist before Open for the type to be offered.
    const auto dir = home_.root() / "programs";
    std::filesystem::create_directories(dir);
    const auto file = dir / "qdledgeri";
    std::ofstream(file) << "#!/bin/sh\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    guirun::SetProgramDir(dir.string());
  }
};

TEST_F(AccountsPages, AmountFieldsShowTheNationalFormWhenLeft) {
  // The flag limitPage also decides whether a credit card is chosen first. Among the cases,
  // "-1234.560" is accepted because cutting its last zero loses nothing, whereas "-1234.567" would
  // lose a digit. The minimum balance drops its sign, so "-12" is shown as "12.00".
  struct Case {
    bool german;
    bool limitPage;
    USHORT id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {false, false, kStartBalance, "-12", "-12.00"},  {false, false, kMinBalance, "-12", "12.00"},
      {false, false, kStartBalance, "1234.5", "1,234.50"}, {false, true, kCreditLimit, "-1234.560", "-1,234.56"},
      {true, false, kStartBalance, "-12", "-12,00"},   {true, false, kMinBalance, "-12", "12,00"},
      {true, false, kStartBalance, "1234,5", "1.234,50"},  {true, true, kCreditLimit, "2500", "2.500,00"},
      // What the national settings do not read stays as typed, for the save to refuse: a
      // decimal that would be cut, a group that is no thousand, a point of the other kind.
      {false, true, kCreditLimit, "-1234.567", "-1234.567"}, {false, false, kStartBalance, "3,20", "3,20"},
      {true, false, kStartBalance, "3.20", "3.20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.german ? "de " : "en ") + c.typed);
    SetNational(c.german);
    ASSERT_TRUE(Open());
    _WINDOW& page = c.limitPage ? LimitPage() : BasicPage();
    if (c.limitPage) {
      // The credit limit is enabled only for credit cards, so the type has to be chosen before
      // anything can be typed there.
      ClickType(kCreditCard);
      TurnTo(LimitPage());
    }
    Type(page, c.id, c.typed);
    EXPECT_EQ(Text(page, c.id), c.typed) << "unchanged while it has the focus";
    // Moving the focus away is what triggers the reformatting; the text is still as typed until
    // then.
    Focus(BasicPage(), kName);
    if (c.limitPage) Focus(LimitPage(), kByCard);
    EXPECT_EQ(Text(page, c.id), c.shown);
    // Zero queues no answer to a question. The frame has to be gone before the next case opens it
    // under other settings.
    EXPECT_TRUE(Close(0));
  }
}

TEST_F(AccountsPages, GermanDatesAndAmountsAreStoredAsTyped) {
  SetNational(true);
  // A fixed clock makes the proposed date predictable: on 15 June 2026 a new account is offered 1
  // January 2026.
  GuiSetClock([] { return GuiDateTime(2026, 6, 15, 12); });
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(BasicPage(), kDate), "01.01.2026");
  EXPECT_EQ(Text(BasicPage(), kRate1Point), ",") << "the national decimal separator beside the rates";
  Type(BasicPage(), kName, "Girokonto");
  Type(BasicPage(), kDate, "15.03.2025");
  Type(BasicPage(), kStartBalance, "1.234,56");
  ASSERT_TRUE(Close(MBID_YES));
  // The card starts without accounts, so the one just saved is first; at() throws if the save made
  // none.
  const short n = AccountNumbers().at(0);
  const Opening o = FirstRecord(n);
  EXPECT_EQ(o.year, 2025);
  EXPECT_EQ(o.month, 3);
  EXPECT_EQ(o.day, 15);
  // Amounts are stored in hundredths without separators, so "1.234,56" becomes 123456.
  EXPECT_EQ(o.amount, "123456");
  // Opening the account again checks the way back, from stored record to national form.
  ASSERT_TRUE(Open(n));
  EXPECT_EQ(Text(BasicPage(), kDate), "15.03.2025");
  EXPECT_EQ(Text(BasicPage(), kStartBalance), "1.234,56");
}

TEST_F(AccountsPages, UpAndDownInTheDateFieldStepItByADay) {
  ASSERT_TRUE(Open());
  // 2025 is not a leap year, so one step up from 28 February has to cross into March, and one step
  // down has to return.
  Type(BasicPage(), kDate, "02/28/2025");
  ASSERT_TRUE(pmtest::SendKey(BasicPage().Handle(), kDate, VK_UP));
  EXPECT_EQ(Text(BasicPage(), kDate), "03/01/2025");
  // In a dialog the arrow keys can move the focus to a neighbouring control, so the field has to
  // keep them for itself.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(BasicPage().Handle(), kDate)) << "the focus stays";
  ASSERT_TRUE(pmtest::SendKey(BasicPage().Handle(), kDate, VK_DOWN));
  EXPECT_EQ(Text(BasicPage(), kDate), "02/28/2025");
}

TEST_F(AccountsPages, AFieldThatTakesTheFocusIsSelectedWhole) {
  ASSERT_TRUE(Open());
  for (USHORT id : {kName, kDescription, kStartBalance, kRate1}) {
    BasicPage().Control(id)->SetText("text of eighteen b");
    // The focus goes elsewhere first so that each field really receives it; the selection is made
    // on that change.
    Focus(BasicPage(), kCardName);
    Focus(BasicPage(), id);
    EXPECT_EQ(BasicPage().Control(id)->GetProperty(kPropSelStart), 0) << id;
    EXPECT_EQ(BasicPage().Control(id)->GetProperty(kPropSelEnd), 18) << id;
  }
  // The date field is full: a date typed into it replaces the shown one.
  Focus(BasicPage(), kDate);
  EXPECT_EQ(BasicPage().Control(kDate)->GetProperty(kPropSelEnd), 10);
  // Characters are sent singly, without the clearing that Type does, so the old date can disappear
  // only by being selected.
  for (char ch : std::string("03/15/2026")) ASSERT_TRUE(pmtest::SendChar(BasicPage().Handle(), kDate, ch));
  EXPECT_EQ(Text(BasicPage(), kDate), "03/15/2026");
  BasicPage().Control(kName)->SetText("Old");
  Focus(BasicPage(), kName);
  ASSERT_TRUE(pmtest::SendChar(BasicPage().Handle(), kName, 'N'));
  EXPECT_EQ(Text(BasicPage(), kName), "N") << "typing replaces the selected text";
}

TEST_F(AccountsPages, TheCalculatorAndTheCalendarFillTheirFields) {
  // A fixed result replaces the calculator window, leaving only the button and the transfer into
  // the field under test.
  Services().calculator = [](_WINDOW*) { return String("-42.50"); };
  ASSERT_TRUE(Open());
  ASSERT_TRUE(pmtest::Click(BasicPage().Handle(), kCalcButton));
  pmtest::ProcessEvents(100);
  EXPECT_EQ(Text(BasicPage(), kStartBalance), "-42.50");
  // Typed without a leading zero on purpose: it comes back as 03/15/2025, in the full national
  // form, even though the calendar is cancelled.
  Type(BasicPage(), kDate, "3/15/2025");
  pmtest::QueueDialogAction([](HWND dlg) { WinDismissDlg(dlg, 0); });
  ASSERT_TRUE(pmtest::Click(BasicPage().Handle(), kDateButton));
  pmtest::ProcessEvents(100);
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
  EXPECT_EQ(Text(BasicPage(), kDate), "03/15/2025") << "a cancelled calendar keeps the date";
  // The services outlive this test, so the real ones are restored for those that follow.
  Services() = AccountsServices{[](_WINDOW* o) { return CalculateIt(o); }, CurrenciesShow};
}

TEST_F(AccountsPages, TheRatesFollowTheTypeAndTheMinimumBalanceTheSecondRate) {
  InvestmentBookPresent();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(TypePage().Control(kInvestment)->IsVisible());
  ClickType(kInvestment);
  TurnTo(BasicPage());
  for (USHORT id : {kRate1, kRate2, kMinBalance}) EXPECT_FALSE(Enabled(BasicPage(), id)) << id;
  ClickType(kCash);
  EXPECT_EQ(TypeButtonQuery(), kAccountCash) << "one type at a time";
  EXPECT_EQ(TypePage().Control(kInvestment)->GetProperty(kPropPressed), 0);
  TurnTo(BasicPage());
  // Leaving the investment type enables all three fields, the minimum balance included, although
  // rate 2 is still empty. The link to rate 2 shows only when that rate is edited, as below.
  for (USHORT id : {kRate1, kRate2, kMinBalance}) EXPECT_TRUE(Enabled(BasicPage(), id)) << "rate 2 empty: " << id;
  // Both "0" and an empty field count as no rate. Ending with "0.25" shows that a disabled minimum
  // balance comes back, and that a rate below one is enough.
  for (auto [rate, on] : {std::pair{"3.5", true}, std::pair{"0", false}, std::pair{"", false}, std::pair{"0.25", true}}) {
    Type(BasicPage(), kRate2, rate);
    if (std::string(rate).empty()) BasicPage().Control(kRate2)->SetText("");
    EXPECT_EQ(Enabled(BasicPage(), kMinBalance), on) << "rate 2 \"" << rate << "\"";
  }
}

TEST_F(AccountsPages, TheCreditLimitIsForCreditCardsAndTheChequeNumberingForBanks) {
  struct Case {
    USHORT type;
    bool limit, numbering;
  } cases[] = {{kCreditCard, true, false}, {kBank, false, true}, {kCash, false, false}, {kLiability, false, false}};
  // The editor stays open across the cases, so each one also checks that the previous type's
  // fields are switched off again: the bank follows the credit card and must disable the limit.
  ASSERT_TRUE(Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ClickType(c.type);
    EXPECT_EQ(Text(TypePage(), kTypeText).empty(), false);
    TurnTo(LimitPage());
    EXPECT_EQ(Enabled(LimitPage(), kCreditLimit), c.limit);
    EXPECT_EQ(Enabled(LimitPage(), kByCard), c.numbering);
    EXPECT_EQ(Enabled(LimitPage(), kByAccount), c.numbering);
  }
}

TEST_F(AccountsPages, WithoutTheInvestmentBookTheInvestmentTypeIsHidden) {
  // A directory that does not exist cannot hold the investment book.
  guirun::SetProgramDir((home_.root() / "none").string());
  _ACCOUNT a;
  a.szAccount = "Shares";
  a.sType = kAccountInvestment;
  ProfileCache c = 0;
  // The write gives the new account its number in hAccount, which Open needs below.
  ASSERT_EQ(AccountWrite(&c, kCard, &a), 0);
  PrfClose(static_cast<HINI>(c));
  ASSERT_TRUE(Open(a.hAccount));
  EXPECT_FALSE(TypePage().Control(kInvestment)->IsVisible());
  EXPECT_EQ(TypeButtonQuery(), kAccountInvestment) << "the stored type is kept";
}

TEST_F(AccountsPages, TheCurrencyListIsReadAgainAfterTheCurrenciesDialog) {
  HINI ini = PrfOpen(kSettingsProfile);
  const String euro[1] = {String("Euro")}, yen[1] = {String("Yen")};
  // The key is the currency's number, which the account refers to in sCurrency. It is written
  // before Open, since the list is filled while the editor loads.
  PrfPutString(ini, "Currencies", "3", euro, 1);
  PrfClose(ini);
  _ACCOUNT a;
  a.szAccount = "Abroad";
  a.sCurrency = 3;
  ProfileCache c = 0;
  ASSERT_EQ(AccountWrite(&c, kCard, &a), 0);
  PrfClose(static_cast<HINI>(c));
  int runs = 0;
  // The replacement captures locals by reference, so it must not stay installed after the test.
  // Its first run adds a second currency, its next one removes them all.
  Services().currencies = [&](HWND owner, std::int32_t, const String& font) {
    ++runs;
    EXPECT_EQ(owner, MainFrame().Handle());
    EXPECT_EQ(font.str(), "8.Helv");
    HINI h = PrfOpen(kSettingsProfile);
    if (runs == 1) PrfPutString(h, "Currencies", "5", yen, 1);
    else PrfDeleteApp(h, "Currencies");
    PrfClose(h);
  };
  ASSERT_TRUE(Open(a.hAccount));
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  // Index 0 is the domestic line, so Euro, the only foreign currency so far, is at 1.
  EXPECT_EQ(list->Selection(), 1) << "the account's currency";
  TurnTo(CurrencyPage());
  ASSERT_TRUE(pmtest::Click(CurrencyPage().Handle(), kCurrenciesButton));
  pmtest::ProcessEvents(50);
  ASSERT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->GetItemText(0).str(), StrFromTable(629).str());
  EXPECT_EQ(list->GetItemText(2).str(), "Yen");
  // The handle is the currency's number 5, not its position 2.
  EXPECT_EQ(list->GetItemHandle(2), 5);
  EXPECT_EQ(list->Selection(), 0) << "the domestic line, whatever was chosen";
  ASSERT_TRUE(pmtest::Click(CurrencyPage().Handle(), kCurrenciesButton));
  pmtest::ProcessEvents(50);
  // With no foreign currency left the list is empty, without even the domestic line, and the save
  // below stores 0.
  EXPECT_EQ(list->ItemCount(), 0);
  ASSERT_TRUE(Close(MBID_YES));
  EXPECT_EQ(Stored(a.hAccount).sCurrency, 0);
  Services().currencies = CurrenciesShow;
}

// The button's own service: the foreign currencies dialog over the frame; a currency added
// there is in the list when it closes.
TEST_F(AccountsPages, TheCurrenciesButtonOpensTheCurrenciesDialog) {
  ASSERT_TRUE(Open());
  TurnTo(CurrencyPage());
  HWND owner = 0;
  // The owner is read inside the action, because the dialog no longer exists once the click has
  // been handled.
  pmtest::QueueDialogAction([&](HWND dlg) {
    owner = WinQueryWindow(dlg, QW_OWNER);
    pmtest::TypeText(dlg, 3015, "Pound");
    pmtest::TypeText(dlg, 3017, "2.10");
    pmtest::Click(dlg, 3018);
    pmtest::ProcessEvents(20);
    // Leaving by cancel does not undo the added currency: the checks below still find Pound.
    pmtest::Click(dlg, DID_CANCEL);
  });
  ASSERT_TRUE(pmtest::Click(CurrencyPage().Handle(), kCurrenciesButton));
  pmtest::ProcessEvents(50);
  EXPECT_EQ(owner, MainFrame().Handle());
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  // The domestic line and Pound; the first currency added to an empty profile gets number 1.
  ASSERT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->GetItemText(1).str(), "Pound");
  EXPECT_EQ(list->GetItemHandle(1), 1);
  ASSERT_TRUE(Close(0));
}

TEST_F(AccountsPages, HelpShowsThePanelOfTheFocusedControl) {
  HELPINIT init;
  const HWND help = WinCreateHelpInstance(0, &init);
  ASSERT_NE(help, 0u);
  // The help instance reaches the editor as its third argument, so it has to be created before the
  // frame is opened.
  ASSERT_TRUE(Open(0, 0, static_cast<std::int32_t>(help)));
  struct Case {
    _WINDOW* page;
    USHORT focus;
    ULONG panel;
    USHORT type = 0;  // the type set first (the limit page's fields follow it)
  } cases[] = {
      {&BasicPage(), kName, 1237},         {&BasicPage(), kDate, 1239},       {&BasicPage(), kRate2, 1342},
      {&BasicPage(), kMinBalance, 1343},   {&BasicPage(), kCardName, 1236},   {&TypePage(), kCash, 1245},
      {&TypePage(), kTypeText, 1242},      {&LimitPage(), kCreditLimit, 1250, kCreditCard},
      {&LimitPage(), kByAccount, 1251, kBank}, {&CurrencyPage(), kCurrencyList, 1253},
      {&CurrencyPage(), kCurrenciesButton, 1254},
  };
  for (const Case& c : cases) {
    // A disabled control cannot take the focus, so the type that enables the limit page's field is
    // set before turning to it.
    if (c.type) ClickType(c.type);
    TurnTo(*c.page);
    Focus(*c.page, c.focus);
    WinSendMsg(c.page->Handle(), WM_HELP, 0, 0);
    EXPECT_EQ(pmtest::LastHelpPanel(), c.panel) << c.focus;
  }
  // Sent to the frame or the description dialog, the request shows that window's own panel,
  // whichever page control was focused last.
  WinSendMsg(MainFrame().Handle(), WM_HELP, 0, 0);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1235u);
  WinSendMsg(DescriptionDialog().Handle(), WM_HELP, 0, 0);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1350u);
  // The windows go before the help instance that they were opened with.
  AccountsUnloadAll();
  MainFrame().Unload();
  WinDestroyHelpInstance(help);
}

}  // namespace
}  // namespace accounts_test
