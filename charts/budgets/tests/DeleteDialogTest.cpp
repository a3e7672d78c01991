// The Delete budget dialog as a user works it: Enter on a category lists its stored budget
// years (year 0 by its name), a selected year enables Delete, and Delete asks and removes the
// budget of the category and the year selected at that moment.
#include <string>
#include <vector>

#include "charts/budgets/tests/BudgetsFixture.h"
#include "platform/testing/TemplateFit.h"

namespace budgets_test {
namespace {

// The fixture gives each test two accounts and two expense categories. A test writes its budgets,
// then calls OpenDialog, whose list is filled by hand with the same kind of entries the budget
// window makes. It then drives the dialog through clicks and checks the outcome twice: in the
// controls, and in the store through Stored. The helpers reach the one global DLG_BudDel(), so
// they need the dialog loaded first.
class DeleteDialog : public BudgetsFixture {
 protected:
  void SetUp() override {
    BudgetsFixture::SetUp();
    bank_ = Accounts({{"Bank"}, {"Wallet", kAccountCash}});
    food_ = Category("Food", kCategoryExpense);
    rent_ = Category("Rent", kCategoryExpense);
    Built(1, 2024, 2);
  }

  // The dialog loaded with its category list filled as the budget window fills it: the
  // categories by full name and the accounts as "[name]" with their transfer categories.
  void OpenDialog() {
    // Set names the template and the window procedure that Load then uses. Load returns without
    // running the dialog's loop, so the tests move it along with ProcessEvents.
    DLG_BudDel().Set(nullptr, kDlgBudDel, "Dialog", BudDelProc);
    ASSERT_TRUE(DLG_BudDel().Load(&Frame1()));
    ASSERT_NE(Dlg(), 0u);
    WinShowWindow(Dlg(), TRUE);
    const std::pair<std::string, std::int32_t> items[] = {
        {"Food", food_}, {"Rent", rent_}, {"[Bank]", kTransferCategoryBase + bank_[0]},
        {"[Wallet]", kTransferCategoryBase + bank_[1]}};
    for (const auto& [text, handle] : items) {
      // The list sorts as it fills, so the handle must go to the index the insertion returns, not
      // to the position in items.
      const SHORT at = L(kDelCategories).InsertItem(String(text), LIT_SORTASCENDING);
      L(kDelCategories).SetItemHandle(at, handle);
    }
    pmtest::ProcessEvents(0);
  }
  static HWND Dlg() { return DLG_BudDel().Handle(); }
  static _WINDOW& L(USHORT id) { return DLG_BudDel()[id]; }
  // The index depends on the sort order, so tests name a category by its text.
  static SHORT IndexOf(const std::string& category) {
    return L(kDelCategories).SearchItem(String(category), LSS_CASESENSITIVE);
  }
  // Enter (a double click) on a category.
  static void Enter(const std::string& category) {
    // A failed ASSERT here leaves only this helper; the test itself runs on.
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDelCategories, IndexOf(category), true)) << category;
    pmtest::ProcessEvents(0);
  }
  static void ClickCategory(const std::string& category) {
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDelCategories, IndexOf(category))) << category;
    pmtest::ProcessEvents(0);
  }
  static void ClickYear(int index) {
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDelYears, index));
    pmtest::ProcessEvents(0);
  }
  // Delete pressed, the question answered.
  static void Delete(USHORT answer) {
    // The old boxes go first so that Asked counts just this press. The answer must be queued
    // before the click, because the question is modal and is answered while the click is handled.
    pmtest::ClearMessageBoxes();
    pmtest::QueueMessageBoxAnswer(answer);
    ASSERT_TRUE(pmtest::Click(Dlg(), kDelDelete));
    pmtest::ProcessEvents(0);
  }
  // The text of the one box shown since the last press ("" for none, "(n boxes)" for more).
  static std::string Asked() {
    const auto boxes = pmtest::MessageBoxes();
    // Two boxes give "(2 boxes)", which matches no expected question, so an extra message fails
    // the comparison instead of hiding behind the first.
    return boxes.size() == 1 ? boxes[0].text : boxes.empty() ? "" : "(" + std::to_string(boxes.size()) + " boxes)";
  }
  static std::vector<std::string> Years() {
    std::vector<std::string> out;
    for (LONG i = 0, n = L(kDelYears).ItemCount(); i < n; ++i) out.push_back(L(kDelYears).GetItemText(i).str());
    return out;
  }
  static bool DeleteEnabled() { return WinIsWindowEnabled(WinWindowFromID(Dlg(), kDelDelete)) != FALSE; }
  // Reads through a profile handle of its own, so the answer comes from the store and not from
  // what the dialog lists. Category and year together are the key, and a result of 0 means the
  // budget was found.
  static bool Stored(std::int32_t hCat, short year) {
    ProfileHandle card;
    _BUDGET b;
    b.hCat = hCat;
    b.sYear = year;
    return BudgetRead(card.cache(), kCard, &b) == 0;
  }
  static std::string Question(const std::string& category, const std::string& year) {
    return T(225) + "\n\n" + T(110) + ": " + category + "\n" + T(383) + ": " + year;
  }

  // Account handles in the order given to Accounts: [0] is Bank, [1] is Wallet. Adding
  // kTransferCategoryBase gives the account's transfer category.
  std::vector<short> bank_;
  std::int32_t food_ = 0, rent_ = 0;
};

TEST_F(DeleteDialog, YearZeroIsListedAndAskedAboutAsTheNoYearText) {
  // Written out of numeric order, 2024, 0, 2025, so a list that sorted its years would fail the
  // check below.
  BudgetOfYear(food_, 2024, Every(1000));
  BudgetOfYear(food_, 0, Every(2000));
  BudgetOfYear(food_, 2025, Every(3000));
  OpenDialog();
  EXPECT_FALSE(DeleteEnabled()) << "the template starts it disabled";
  Enter("Food");
  ASSERT_EQ(Years(), (std::vector<std::string>{"2024", T(343), "2025"})) << "in the order the store lists them";
  // The handle carries the year as a number, which the text for year 0 does not show. An item
  // without a handle would read 0 as well, so the check for 2025 proves the handles are set.
  EXPECT_EQ(L(kDelYears).GetItemHandle(1), 0);
  EXPECT_EQ(L(kDelYears).GetItemHandle(2), 2025);
  EXPECT_FALSE(DeleteEnabled()) << "listing the years selects none";
  ClickYear(1);
  EXPECT_TRUE(DeleteEnabled());
  Delete(MBID_YES);
  EXPECT_EQ(Asked(), Question("Food", T(343)));
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Quondar");
  // The mask requires these three flags and lets the box carry others.
  EXPECT_EQ(boxes[0].style & (MB_YESNO | MB_WARNING | MB_MOVEABLE), MB_YESNO | MB_WARNING | MB_MOVEABLE);
  EXPECT_EQ(Years(), (std::vector<std::string>{"2024", "2025"}));
  EXPECT_FALSE(Stored(food_, 0)) << "the budget kept for no particular year is gone";
  EXPECT_TRUE(Stored(food_, 2024));
  EXPECT_TRUE(Stored(food_, 2025));
  EXPECT_FALSE(DeleteEnabled()) << "no year is selected after the deletion";
}

TEST_F(DeleteDialog, DeletingTheLastListedYearLeavesAnEmptyListAndDeleteDisabled) {
  BudgetOfYear(rent_, 2024, Every(90000));
  OpenDialog();
  Enter("Rent");
  ASSERT_EQ(Years(), std::vector<std::string>{"2024"});
  ClickYear(0);
  ASSERT_TRUE(DeleteEnabled());
  Delete(MBID_YES);
  EXPECT_TRUE(Years().empty());
  EXPECT_EQ(L(kDelYears).Selection(), LIT_NONE);
  EXPECT_FALSE(DeleteEnabled());
  EXPECT_FALSE(Stored(rent_, 2024));
  // Entering again reads the store anew, so the list is empty because the budget is gone, not just
  // because its row was removed.
  Enter("Rent");
  EXPECT_TRUE(Years().empty()) << "nothing is left to list";
}

TEST_F(DeleteDialog, NoKeepsTheBudgetAndBothLists) {
  BudgetOfYear(food_, 2024, Every(1000));
  BudgetOfYear(food_, 2025, Every(1000));
  OpenDialog();
  Enter("Food");
  // The second year is chosen so that a selection falling back to the first row would show.
  ClickYear(1);
  Delete(MBID_NO);
  EXPECT_EQ(Years(), (std::vector<std::string>{"2024", "2025"}));
  EXPECT_EQ(L(kDelYears).Selection(), 1);
  EXPECT_EQ(L(kDelCategories).Selection(), IndexOf("Food"));
  EXPECT_TRUE(DeleteEnabled());
  EXPECT_TRUE(Stored(food_, 2025));
}

TEST_F(DeleteDialog, EnterOnAYearDeletesItAsDeleteDoes) {
  BudgetOfYear(food_, 2024, Every(1000));
  BudgetOfYear(food_, 2025, Every(1000));
  OpenDialog();
  Enter("Food");
  // The Delete helper presses the button, so its preparation is repeated here for a double click
  // on the year.
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDelYears, 0, true));
  pmtest::ProcessEvents(0);
  EXPECT_EQ(Asked(), Question("Food", "2024"));
  EXPECT_EQ(Years(), std::vector<std::string>{"2025"});
  EXPECT_FALSE(Stored(food_, 2024));
}

TEST_F(DeleteDialog, OnlyEnterListsYearsAndDeleteTakesTheCategorySelectedNow) {
  BudgetOfYear(food_, 2024, Every(1000));
  BudgetOfYear(rent_, 2024, Every(90000));
  // Rent's second year tells the lists apart: had the plain click on Rent listed its years, 2023
  // would appear beside 2024.
  BudgetOfYear(rent_, 2023, Every(90000));
  OpenDialog();
  ClickCategory("Food");
  EXPECT_TRUE(Years().empty()) << "a plain selection lists nothing";
  Enter("Food");
  ClickYear(0);
  ClickCategory("Rent");
  EXPECT_EQ(Years(), std::vector<std::string>{"2024"}) << "Food's years stay listed";
  // The category comes from one list and the year from the other at this moment: Rent with the
  // 2024 listed for Food.
  Delete(MBID_YES);
  EXPECT_EQ(Asked(), Question("Rent", "2024")) << "the question names what goes";
  EXPECT_FALSE(Stored(rent_, 2024));
  EXPECT_TRUE(Stored(rent_, 2023));
  EXPECT_TRUE(Stored(food_, 2024));
}

TEST_F(DeleteDialog, AfterEnterOnAnotherCategoryDeleteWaitsForAYear) {
  // Both categories hold 2024, so the list reads the same before and after; the lost selection
  // shows that it was refilled.
  BudgetOfYear(food_, 2024, Every(1000));
  BudgetOfYear(rent_, 2024, Every(90000));
  OpenDialog();
  Enter("Food");
  ClickYear(0);
  ASSERT_TRUE(DeleteEnabled());
  Enter("Rent");
  EXPECT_EQ(Years(), std::vector<std::string>{"2024"});
  EXPECT_EQ(L(kDelYears).Selection(), LIT_NONE);
  EXPECT_TRUE(DeleteEnabled()) << "listing leaves the button as it was";
  // No answer is queued, since no question is expected.
  pmtest::ClearMessageBoxes();
  ASSERT_TRUE(pmtest::Click(Dlg(), kDelDelete));
  pmtest::ProcessEvents(0);
  EXPECT_EQ(Asked(), "") << "no year selected: nothing is asked";
  EXPECT_TRUE(Stored(rent_, 2024));
  EXPECT_TRUE(Stored(food_, 2024));
}

TEST_F(DeleteDialog, ACategoryWithoutBudgetsEmptiesTheYearsAndLeavesDeleteAsItWas) {
  BudgetOfYear(food_, 2024, Every(1000));
  OpenDialog();
  struct Case {
    const char* name;
    bool yearSelectedFirst;
  } cases[] = {{"Delete disabled", false}, {"Delete enabled", true}};
  // The order of the cases matters: both use the same open dialog and listing does not disable
  // Delete again, so the disabled case must come first.
  for (const Case& c : cases) {
    Enter("Food");
    if (c.yearSelectedFirst) ClickYear(0);
    ASSERT_EQ(DeleteEnabled(), c.yearSelectedFirst) << c.name;
    Enter("[Wallet]");
    EXPECT_TRUE(Years().empty()) << c.name;
    EXPECT_EQ(DeleteEnabled(), c.yearSelectedFirst) << c.name;
  }
}

TEST_F(DeleteDialog, AnAccountsTransferCategoryDeletesTheBudgetStoredUnderIt) {
  // The same sum OpenDialog attaches to "[Bank]" as its handle.
  const std::int32_t transfer = kTransferCategoryBase + bank_[0];
  BudgetOfYear(transfer, 2024, Every(5000));
  BudgetOfYear(food_, 2024, Every(1000));
  OpenDialog();
  Enter("[Bank]");
  ASSERT_EQ(Years(), std::vector<std::string>{"2024"});
  ClickYear(0);
  Delete(MBID_YES);
  EXPECT_FALSE(Stored(transfer, 2024));
  EXPECT_TRUE(Stored(food_, 2024));
  EXPECT_TRUE(Years().empty());
}

TEST_F(DeleteDialog, AYearTheStoreCannotDeleteStaysListedAndNothingMoreIsShown) {
  BudgetOfYear(food_, 2024, Every(1000));
  OpenDialog();
  Enter("Food");
  ClickYear(0);
  // Changed only after the years are listed and one is selected, so that the deletion is what
  // meets it.
  Graphs().hFolder = 0;  // the store refuses a card below 1
  Delete(MBID_YES);
  EXPECT_EQ(Asked(), Question("Food", "2024")) << "only the question";
  EXPECT_EQ(Years(), std::vector<std::string>{"2024"});
  EXPECT_TRUE(DeleteEnabled()) << "the year is still selected";
  // Stored reads with kCard, not with hFolder, so it still finds the budget.
  EXPECT_TRUE(Stored(food_, 2024));
}

TEST_F(DeleteDialog, HelpAndCloseAnswerAsTheirButtonsSay) {
  OpenDialog();
  ASSERT_NE(Graphs().hwndHelp, 0u);
  ASSERT_TRUE(pmtest::Click(Dlg(), kDelHelp));
  pmtest::ProcessEvents(0);
  EXPECT_EQ(pmtest::LastHelpPanel(), kBudDelHelpPanel);
  EXPECT_NE(Dlg(), 0u) << "help leaves the dialog open";
  // Process runs the dialog's loop until it is dismissed, so the Cancel click must be queued
  // beforehand.
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  EXPECT_EQ(DLG_BudDel().Process(), 0);
}

// Through the budget window's Delete command, as a user opens it, under both settings.
TEST_F(DeleteDialog, PicturesOfTheDialogFromTheBudgetWindowsCommand) {
  BudgetOfYear(food_, 0, Every(1000));
  BudgetOfYear(food_, 2024, Every(1000));
  for (bool german : {false, true}) {
    const std::string lang = german ? "de" : "en";
    // The settings change before OpenBudgets so that the window is built under them. English runs
    // first because the loop does not set them back.
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    OpenBudgets();
    // The checks in the action count only if it runs; this flag makes a dialog that never opened
    // fail the test.
    bool ran = false;
    pmtest::QueueDialogAction([&](HWND d) {
      ran = true;
      ASSERT_EQ(d, Dlg());
      // This time the budget window's own code filled the list, not OpenDialog.
      EXPECT_EQ(L(kDelCategories).ItemCount(), 4) << "two categories and two accounts";
      Enter("Food");
      EXPECT_EQ(Years(), (std::vector<std::string>{T(343), "2024"}));
      ClickYear(0);
      const auto misfits = testing_support::WhatDoesNotFit(d, lang);
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      testing_support::SavePicture(d, "budgets-delete-" + lang);
      testing_support::PauseForALook();
      // Ends the dialog's loop, which lets the WinSendMsg below return.
      pmtest::Click(d, DID_CANCEL);
    });
    // WinSendMsg returns only after the command is handled, dialog run included, so the action is
    // queued first and the results can be checked right after.
    WinSendMsg(DLG_Bud().Handle(), WM_COMMAND, static_cast<MPARAM>(kBudCmdDelete), 0);
    EXPECT_TRUE(ran) << lang;
    EXPECT_EQ(Dlg(), 0u) << "unloaded after its run";
    // Unloaded so that the next pass builds the window afresh under the German settings.
    DLG_Bud().Unload();
  }
}

}  // namespace
}  // namespace budgets_test
