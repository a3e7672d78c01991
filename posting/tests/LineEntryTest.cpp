/*
 * Types transactions into the editor's fields, runs the menu commands on them and compares the
 * resulting list lines, field texts and message boxes with what is expected. An entry goes through
 * Enter, which adds a line or leaves the list alone; Lines and Amount then show what was stored,
 * as text in the currency's smallest unit. The national settings, the clock and the message box
 * log are shared state, so a test sets or clears them before it types. An answer or a dialog
 * action has to be queued before the command that asks for it, because the question is answered
 * while that command runs.
 */
#include "common/Amounts.h"
#include "store/Memorized.h"
#include "platform/dos/Tone.h"
#include "posting/tests/EditorFixture.h"

using posting_test::EditorFixture;
using posting_test::SetNational;

namespace {

// Opens the editor before a test and empties the message box log afterwards, in that order, so
// that a test counting boxes sees only those its own entries caused.
class LineEntry : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // Later calls reach the editor's window and lines, so a failed open ends the set-up here and
    // the test body does not run.
    ASSERT_EQ(Open(), 0);
    pmtest::ClearMessageBoxes();
  }
  // Counts the card's categories by walking the list until CategoriesList returns something other
  // than 0. Comparing the count before and after an entry shows whether a category was made, which
  // a look at the line's handle alone would not.
  int CategoryCount() {
    // Starts at 0 and is passed by address; if the walk leaves a profile handle in it, that handle
    // is closed below before the count is returned.
    ProfileCache c = 0;
    _CATEGORY cat;
    short deleted = 0, started = 0;
    String keys;
    int n = 0;
    while (CategoriesList(&c, kCard, &cat, 0, &deleted, &started, &keys) == 0) ++n;
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return n;
  }
};

}  // namespace

// A credit is stored positive and a debit negative, with the decimal point taken out and missing
// decimals filled up: "1,234.5" with two decimals becomes 123450, and "1.5" with three becomes
// 1500. A minus typed into the debit field does not turn the sign round again.
TEST_F(LineEntry, AmountsBecomeStoredTextsOfWholeUnits) {
  struct Case {
    const char *thousands, *decimal;
    int digits;
    const char *credit, *debit, *stored, *why;
  } cases[] = {
      {",", ".", 2, "12.50", "", "1250", "a credit"},
      {",", ".", 2, "", "12.50", "-1250", "a debit"},
      {",", ".", 2, "", "-5", "-500", "a debit typed with a minus is still a debit of 5"},
      {",", ".", 2, "1,234.5", "", "123450", "thousands and one decimal"},
      {".", ",", 2, "12,50", "", "1250", "comma decimals"},
      {".", ",", 2, "", "1.234,56", "-123456", "comma decimals, a debit"},
      {",", ".", 0, "12", "", "12", "no decimals"},
      {",", ".", 3, "1.5", "", "1500", "three decimals"},
  };
  for (const Case& c : cases) {
    // Has to come before the typing, since the same characters mean different amounts under
    // different settings: "1.234,56" is an amount only where the comma is the decimal mark.
    SetNational(c.thousands, c.decimal, c.digits);
    // The lines of earlier cases stay in the list, so the check is for one line more than before
    // and not for a fixed number.
    const size_t before = Lines().size();
    Enter("03/10/2024", "Shop", c.credit, c.debit);
    // Ends the test if no line was added, as back() would then give the line of the case before
    // and compare the wrong amount.
    ASSERT_EQ(Lines().size(), before + 1) << c.why;
    EXPECT_EQ(Amount(Lines().back()), c.stored) << c.why;
  }
  // The log has not been cleared since the set-up, so this covers all the cases at once: none of
  // the amounts above raised a question or a refusal.
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  EXPECT_TRUE(On(kSave)) << "a line in the list can be saved";
}

// Two amounts are refused outright, while no amount at all is a question: No drops the entry and
// Yes stores a line with amount 0.
TEST_F(LineEntry, BothAmountsOrNoneAreAsked) {
  Enter("03/10/2024", "Shop", "10.00", "5.00");
  EXPECT_TRUE(Lines().empty());
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(202));
  EXPECT_EQ(pmtest::MessageBoxes()[0].id, 5020u) << "its help panel";
  EXPECT_EQ(T(kCredit), "10.00") << "the fields stay as typed";
  EXPECT_TRUE(On(kAppend)) << "the commands come back";

  // Queued ahead of Enter because the question is put and answered inside that call.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Enter("03/10/2024", "Shop", "", "");
  EXPECT_TRUE(Lines().empty());
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Enter("03/10/2024", "Shop", "", "");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Amount(Lines()[0]), "0");
  // back() picks the newest box, the question just answered with Yes, and shows that it is another
  // text than the refusal of two amounts.
  EXPECT_EQ(pmtest::MessageBoxes().back().text, Text(201));
}

// Dates the calendar does not have add no line and sound two tones in a fixed order. The recorder
// has to exist before the first entry, or its tones would not be caught.
TEST_F(LineEntry, ImpossibleDatesSoundTheTwoTones) {
  dos::ToneRecorder tones;
  const std::vector<dos::Tone> two = {{1300, 100}, {1100, 100}};
  // 30 February exists in no year, 2023 is no leap year, there is no month 13, April ends on the
  // 30th, and the last text is no date at all.
  for (const char* date : {"02/30/2024", "02/29/2023", "13/01/2024", "04/31/2024", "nonsense"}) {
    Enter(date, "Shop", "1.00", "");
    EXPECT_TRUE(Lines().empty()) << date;
    // take() also has to empty the recorder: a date that is refused is compared with exactly two
    // tones, whatever sounded for the dates before it.
    EXPECT_EQ(tones.take(), two) << date;
  }
  Enter("02/29/2024", "Shop", "1.00", "");
  EXPECT_EQ(Lines().size(), 1u) << "29 February of a leap year";
  EXPECT_TRUE(tones.take().empty());
  // Emptied by hand, so that no date left over from the entry before can stand in for the missing
  // one.
  Set(kDate, "");
  Enter("", "Shop", "1.00", "");
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, Text(200)) << "an empty date is asked for";
}

// A date that is no day of the calendar is refused with a message naming it, and the
// commands come back as they were: Save and Remove only when the list has lines.
TEST_F(LineEntry, ImpossibleDatesAreRefusedWithAMessageAndTheCommandsStayRight) {
  // Runs all the dates on an empty list and then again with one line in it. The flag doubles as
  // the expected state of Save and Remove, so a refusal that switched them on or off wrongly shows
  // in one of the two rounds.
  for (bool withLine : {false, true}) {
    if (withLine) Enter("02/28/2026", "Shop", "1.00", "");
    const size_t before = Lines().size();
    for (const char* date : {"02/31/2026", "02/29/2023", "13/01/2024", "00/10/2024", "04/31/2024", "12/00/2024"}) {
      SCOPED_TRACE(std::string(date) + (withLine ? " with a line in the list" : " on an empty list"));
      // Cleared for each date, so that the count of one below belongs to this date alone.
      pmtest::ClearMessageBoxes();
      Enter(date, "Shop", "1.00", "");
      EXPECT_EQ(Lines().size(), before);
      ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << "the refusal is said";
      // The message is the text 9222, a line break and the date exactly as typed, not a corrected
      // or reformatted one.
      EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(9222) + "\n" + date);
      EXPECT_TRUE(On(kAppend));
      EXPECT_EQ(On(kSave), withLine);
      EXPECT_EQ(On(kRemove), withLine);
      EXPECT_EQ(T(kDate), date) << "the date stays as typed";
    }
  }
}

// An amount whose balance the account cannot hold (a sign and 19 digits, what the book's
// balance column draws whole) is refused with a message; up to it the line is taken.
TEST_F(LineEntry, AmountsTheBalanceCannotHoldAreRefused) {
  // The cases build on one balance, so their order matters. The first debit uses up all 19 digits;
  // 0.01 more would need a twentieth and is refused; a credit of 0.01 makes room; two amounts of
  // 20 digits fail by themselves; the last 0,01 fills the room again. Nineteen nines are more than
  // a signed 64-bit integer can hold, about 9.22e18.
  struct Case {
    const char *thousands, *decimal, *credit, *debit;
    bool taken;
    const char* why;
  } cases[] = {
      {",", ".", "", "99,999,999,999,999,999.99", true, "the largest balance"},
      {",", ".", "", "0.01", false, "one cent more on the list's balance"},
      {",", ".", "0.01", "", true, "a credit brings it back"},
      {",", ".", "100,000,000,000,000,000.00", "", false, "beyond the largest alone"},
      {".", ",", "", "100.000.000.000.000.000,00", false, "German decimals, beyond"},
      {".", ",", "", "0,01", true, "German decimals, up to the largest again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetNational(c.thousands, c.decimal, 2);
    pmtest::ClearMessageBoxes();
    const size_t before = Lines().size();
    Enter("03/10/2024", "Shop", c.credit, c.debit);
    // A refused case must leave the count as it was, since a line added in spite of the message
    // would also shift the balance for the cases after it.
    EXPECT_EQ(Lines().size(), before + (c.taken ? 1 : 0));
    if (c.taken) {
      EXPECT_TRUE(pmtest::MessageBoxes().empty());
    } else {
      ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
      // rfind from position 0 finds the text only at the very start, so this asks whether the
      // message begins with text 9221; what follows may vary.
      EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(Text(9221), 0), 0u) << pmtest::MessageBoxes()[0].text;
      // Looks for "99,999" under the English settings and "99.999" under the German ones, so the
      // limit in the message must follow the settings of the moment.
      EXPECT_NE(pmtest::MessageBoxes()[0].text.find(std::string("99") + c.thousands + "999"), std::string::npos)
          << "the largest balance in national form";
    }
  }
}

// The century comes from the clock and is put before the two digits, without any window around the
// present: "05" typed in 1999 gives 1905 and not 2005, and "99" typed in 2024 gives 2099.
TEST_F(LineEntry, TwoDigitYearsFallInTheCurrentCentury) {
  struct Case {
    int clockYear;
    const char* typed;
    int year;
  } cases[] = {{1999, "12/31/99", 1999}, {1999, "1/2/05", 1905}, {2024, "3/1/24", 2024}, {2024, "3/1/99", 2099}};
  for (const Case& c : cases) {
    // Fixes the clock at noon on 31 December of the case's year. The year is captured by value, so
    // the function handed over does not depend on the loop variable.
    GuiSetClock([y = c.clockYear] { return GuiDateTime(y, 12, 31, 12); });
    Enter(c.typed, "Shop", "1.00", "");
    ASSERT_FALSE(Lines().empty()) << c.typed;
    EXPECT_EQ(Lines().back()->date.year, c.year) << c.typed << " typed in " << c.clockYear;
  }
}

// Names typed by hand have to lead to the handles that exist. Matching ignores case and a trailing
// mark, so "rent -" finds Rent, while an unknown code or class is created and added to its list.
TEST_F(LineEntry, ExistingCategoriesCodesAndClassesAreFoundByName) {
  const int categories = CategoryCount();
  Set(kCategory, "Food");
  Set(kNumber, "ATM");
  Set(kClass, "Home");
  Enter("03/10/2024", "Grocer", "", "20.00");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->hCat, food_) << "the typed name of a category that exists, not picked from the list";
  EXPECT_EQ(Lines()[0]->hCode, atm_);
  EXPECT_EQ(Lines()[0]->hClass, home_class_);
  EXPECT_EQ(CategoryCount(), categories) << "no second category of that name";
  Set(kCategory, "rent -");
  Enter("03/10/2024", "Landlord", "", "500.00");
  EXPECT_EQ(Lines().back()->hCat, rent_) << "the other case and a typed mark";

  // New names are made and join their lists.
  Set(kNumber, "Transfer");
  Set(kClass, "Work");
  Enter("03/11/2024", "Bank", "1.00", "");
  EXPECT_GT(Lines().back()->hCode, 0);
  EXPECT_NE(Lines().back()->hCode, atm_);
  // Comparing the whole list shows that the new code was added once and that the entries already
  // there stayed.
  EXPECT_EQ(Items(kNumber), (std::vector<std::string>{"1", "ATM", "Transfer"}));
  EXPECT_EQ(Items(kClass), (std::vector<std::string>{"Home", "Work"}));
  // A number field made of digits is a cheque number and no code: "0101" is stored as 101 and the
  // code handle stays 0.
  Set(kNumber, "0101");
  Enter("03/11/2024", "Cheque", "", "1.00");
  EXPECT_EQ(Lines().back()->lCheq, 101);
  EXPECT_EQ(Lines().back()->hCode, 0);
}

TEST_F(LineEntry, ANewCategoryIsAskedForAndListed) {
  // Confirms the new category's dialog as its OK button would. It must be waiting before Enter is
  // called, because the dialog runs inside that call.
  pmtest::QueueDialogAction([](HWND dlg) { WinSendMsg(dlg, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)); });
  Set(kCategory, "Books");
  Enter("03/10/2024", "Bookshop", "", "12.00");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_GT(Lines()[0]->hCat, 0);
  const auto items = Items(kCategory);
  EXPECT_NE(std::find(items.begin(), items.end(), "Books -"), items.end())
      << "a debit in a bank account proposes an expense";
}

// The bracketed name alone is not enough for a transfer. The account's item has to be selected in
// the category list, because the account handle is taken over with it.
TEST_F(LineEntry, TransfersNeedTheirAccountPicked) {
  Set(kCategory, "[Savings]");
  Enter("03/10/2024", "Move", "", "50.00");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, Text(189));
  const auto items = Items(kCategory);
  const SHORT i = static_cast<SHORT>(std::find(items.begin(), items.end(), "[Savings]") - items.begin());
  WinSendDlgItemMsg(Dlg(), kCategory, LM_SELECTITEM, static_cast<MPARAM>(i), TRUE);
  // The text is set once more after the selection, so the second try differs from the refused one
  // only in the item now selected.
  Set(kCategory, "[Savings]");
  Enter("03/10/2024", "Move", "", "50.00");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->hLinkAcct, savings_);
  // A transfer's category value is the account handle raised by kMaxRecordHandle, which sets it
  // apart from the handle of an ordinary category.
  EXPECT_EQ(Lines()[0]->hCat, kMaxRecordHandle + savings_);
}

TEST_F(LineEntry, SplitsProposeTheRemainderAndSumOnRequest) {
  Enter("03/10/2024", "Market", "", "100.00");
  ASSERT_EQ(Lines().size(), 1u);
  _ENTRYLINE* top = Lines()[0];
  EXPECT_EQ(FirstSelected(), top);
  Enter("", "Fruit", "", "30.00", kMenuAsSplit);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(ParentOf(Lines()[1]), top);
  EXPECT_EQ(Amount(Lines()[1]), "-3000");
  EXPECT_EQ(Lines()[1]->date.day, 10) << "a split line takes its transaction's date";
  EXPECT_EQ(T(kDebit), "70.00") << "the rest still to split";
  EXPECT_EQ(T(kCredit), "");

  // The split sum replaces the amount, and switching it off brings the own amount back.
  LineSelected(top);
  // The first click puts the sum of the split lines, -3000, in place of -10000. The second has to
  // restore -10000, so the own amount must be kept somewhere while the sum is shown.
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUseSplitSum, BN_CLICKED), 0);
  EXPECT_EQ(Amount(top), "-3000");
  EXPECT_EQ(top->bUseSplitSum, 1);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUseSplitSum, BN_CLICKED), 0);
  EXPECT_EQ(Amount(top), "-10000");
  EXPECT_EQ(top->bUseSplitSum, 0);
}

TEST_F(LineEntry, ChangeRewritesTheSelectedLineAndMovesOn) {
  Enter("03/10/2024", "First", "1.00", "");
  Enter("03/11/2024", "Second", "2.00", "");
  _ENTRYLINE* first = Lines()[0];
  // The second line is deselected first, so that the first is the only one selected when Change
  // runs and decides which line is rewritten.
  SelectLine(Lines()[1], false);
  SelectLine(first, true);
  LineOpen(first);
  EXPECT_EQ(T(kPayee), "First");
  EXPECT_TRUE(On(kChange));
  Set(kPayee, "Changed");
  Set(kCredit, "3.00");
  Cmd(kMenuChange);
  ASSERT_EQ(Lines().size(), 2u);
  // The pointer taken before the change is still used here: Change must rewrite the line in place
  // and not replace it by a new one.
  EXPECT_EQ(String(first->payee).str(), "Changed");
  EXPECT_EQ(Amount(first), "300");
  EXPECT_EQ(FirstSelected(), Lines()[1]) << "the next line is selected and loaded";
  EXPECT_EQ(T(kPayee), "Second");
}

TEST_F(LineEntry, MemorizeTogglePutsNewPayeesIntoTheListAndIsKept) {
  Enter("03/10/2024", "Baker", "", "3.00");
  EXPECT_EQ(Items(kPayee), (std::vector<std::string>{"Baker"})) << "memorized under its payee";
  // Setting the button only changes what it shows; the notification sent next is what tells the
  // editor about the new state.
  WinCheckButton(Dlg(), kMemorize, 0);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kMemorize, PBN_CLICKED), 0);
  Enter("03/10/2024", "Butcher", "", "4.00");
  EXPECT_EQ(Items(kPayee), (std::vector<std::string>{"Baker", "Butcher"})) << "a new payee is memorized anyway";
  Enter("03/11/2024", "Baker", "", "9.00");
  _MEMORIZED baker;
  baker.szMem = "Baker";
  ASSERT_EQ(MemGetFromName(&cache_, kCard, &baker), 0);
  // The amount is still -300 from the first entry of 3.00, although 9.00 was entered for the same
  // payee after the toggle went off.
  EXPECT_EQ(baker.iAmount, Scaled(-300)) << "the toggle off keeps a known payee's values";
  // Closing and opening again drops the state held by the window, so what the button shows next
  // must come from what was stored.
  Entry().wTransMain.Unload();
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kMemorize), 0) << "the account's setting is read back";
  EXPECT_EQ(Items(kPayee), (std::vector<std::string>{"Baker", "Butcher"}));
}

// An amount the national settings do not read is refused with a word and adds no line, the
// field left as typed (also when the focus leaves it) for the user to correct: under de_DE
// "3.20" is no 320,00.
TEST_F(LineEntry, AnAmountTheNationalSettingsDoNotReadIsRefusedAsTyped) {
  // A thousands mark has to stand where the settings allow it, so "3.20" fails in German form and
  // "3,20" in English form. "1.2.3" has two decimal marks, and "12,3456" has four decimals where
  // two are set.
  struct Case {
    const char *thousands, *decimal, *credit, *debit;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {".", ",", "", "3.20", nullptr},          {".", ",", "3.20", "", nullptr},
      {".", ",", "", "3,20", "-320"},           {",", ".", "", "3,20", nullptr},
      {",", ".", "", "3.20", "-320"},           {".", ",", "", "1.234,56", "-123456"},
      {".", ",", "1,234.56", "", nullptr},      {",", ".", "1,234.56", "", "123456"},
      {",", ".", "", "1.2.3", nullptr},         {".", ",", "", "12,3456", nullptr},
  };
  for (const Case& c : cases) {
    SetNational(c.thousands, c.decimal, 2);
    pmtest::ClearMessageBoxes();
    const std::string label = std::string(c.decimal) + " " + c.credit + "/" + c.debit;
    const size_t before = Lines().size();
    Set(kCredit, c.credit);
    Set(kDebit, c.debit);
    const USHORT typed = *c.credit ? kCredit : kDebit;
    // Leaves the field as a user would by moving on. This is the moment a field may be rewritten
    // in national form, and a wrong reading would show up here before anything is entered.
    EntryFieldFocus(typed, EN_KILLFOCUS);
    if (c.stored) {
      // Enters what the fields show after the focus has left them, so the form they were given
      // must read back as the same amount.
      Enter("03/10/2024", "Shop", T(kCredit), T(kDebit));
      ASSERT_EQ(Lines().size(), before + 1) << label;
      EXPECT_EQ(Amount(Lines().back()), c.stored) << label;
      EXPECT_TRUE(pmtest::MessageBoxes().empty()) << label;
      continue;
    }
    EXPECT_EQ(T(typed), *c.credit ? c.credit : c.debit) << label << ": not shown as another amount";
    Enter("03/10/2024", "Shop", c.credit, c.debit);
    EXPECT_EQ(Lines().size(), before) << label;
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << label;
    const String typedText(*c.credit ? c.credit : c.debit);
    // The expected text is built by the same check and refusal functions, so the message must give
    // the reason that fits this text and not just some refusal.
    EXPECT_EQ(pmtest::MessageBoxes()[0].text, AmountTypedRefusal(typedText, AmountTypedCheck(typedText)).str()) << label;
    EXPECT_EQ(T(typed), typedText.str()) << label << ": the field stays as typed";
    EXPECT_TRUE(On(kAppend)) << label << ": the commands come back";
  }
  // The last case leaves the German settings on; the English ones are put back before the test
  // ends.
  SetNational(",", ".", 2);
}
