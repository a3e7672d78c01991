// Recall code, category and class from the Records menu: the picked item goes into the
// selected record; the category list follows the amount's sign and the account's kind.
#include "common/PickList.h"
#include "common/tests/WindowDriver.h"
#include "ledger/tests/BookFixture.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

// Sends the recall commands to the frame window while a WindowDriver works the pick list that
// comes up, then checks the record through Stored. Book has to run first: it makes the account and
// fills income_, expense_ and code_, which the checks compare with.
class RecallFromBook : public BookFixture {
 protected:
  // The wait keeps the base teardown from starting under a running load or update thread; after 20
  // seconds it goes ahead anyway, as the result is not looked at.
  void TearDown() override {
    pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && !bLoadRequested; }, 20000);
    BookFixture::TearDown();
  }
  std::int32_t Category(const char* name, short type) {
    _CATEGORY c;
    c.szCat = name;
    c.sCatType = type;
    EXPECT_EQ(CategoryWrite(&cache_, kCard, &c), 0);
    return c.hCat;
  }
  // Opens a book of records of the amounts (one a month) on an account of the type, the
  // first line selected.
  std::vector<std::int32_t> Book(std::vector<const char*> amounts, short type = kAccountBank) {
    MakeCard();
    _ACCOUNT a;
    a.szAccount = "Account";
    a.sType = type;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, a.hAccount), 0);
    account_ = a.hAccount;
    // One category of each kind, so a list of one item shows by its name which kind was offered.
    income_ = Category("Salary", kCategoryIncome);
    expense_ = Category("Food", kCategoryExpense);
    code_ = 0;
    CodeWrite(&cache_, kCard, &code_, "Rent");
    std::vector<std::int32_t> h;
    // Rising months keep the list order equal to the order of the handles returned: three amounts
    // fall on 3 January, 3 February and 3 March.
    short m = 1;
    for (const char* a : amounts) h.push_back(Write(2025, m++, 3, a));
    Sum();
    EXPECT_TRUE(OpenBook());
    ShowAndLoad();
    Select(0);
    return h;
  }
  static void Select(LONG i) {
    const HWND list = ListOnShow();
    // LIT_NONE clears the old selection first, so that line i alone ends up selected.
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  }
  // Line by line (list order is date order): the only item offered and the category written.
  void Check(const std::vector<std::pair<std::int32_t, bool>>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Select(static_cast<LONG>(i));
      std::vector<std::string> shown;
      // Set up before the command, because the checks below expect the pick to be made by the time
      // Command returns. shown is declared first and so outlives the driver that writes to it.
      common_test::WindowDriver driver(Up, {PickFirst(&shown)});
      Command(2038);
      ASSERT_EQ(shown.size(), 1u) << i;
      EXPECT_EQ(shown[0], cases[i].second ? "Salary" : "Food") << i;
      EXPECT_EQ(Stored(cases[i].first).hCat, cases[i].second ? income_ : expense_) << i;
    }
  }
  static bool Up() { return PickListWindow() != 0; }
  static HWND List() { return WinWindowFromID(PickListWindow(), 3002); }
  // Picks the first item of the list, noting what the list showed.
  common_test::WindowDriver::Step PickFirst(std::vector<std::string>* shown) {
    return [shown] {
      for (LONG i = 0; i < WinQueryLboxCount(List()); ++i) shown->push_back(WinQueryLboxItemString(List(), i));
      WinSendMsg(List(), LM_SELECTITEM, 0, TRUE);
      // LN_ENTER is what a list box reports to its owner on a double click or Enter, so this picks
      // the selected item.
      WinSendMsg(PickListWindow(), WM_CONTROL, MPFROM2SHORT(3002, LN_ENTER), List());
    };
  }
  static void Command(USHORT id) { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(id, 0), 0); }
  std::int32_t income_ = 0, expense_ = 0, code_ = 0;
};

TEST_F(RecallFromBook, InABankAccountAPositiveAmountOffersIncomeAndOthersExpense) {
  // Zero counts with the negative amounts: the lines offer Food, Salary, Food.
  const auto h = Book({"-1250", "1250", "0"});
  Check({{h[0], false}, {h[1], true}, {h[2], false}});
}

TEST_F(RecallFromBook, InACreditCardAccountTheListsAreTheOtherWayRound) {
  const auto h = Book({"-1250", "1250"}, kAccountCreditCard);
  Check({{h[0], true}, {h[1], false}});
}

TEST_F(RecallFromBook, ACodeAndAClassArePickedAndACancelWritesNothing) {
  const auto h = Book({"500"})[0];
  std::int32_t cls = 0;
  ClassWrite(&cache_, kCard, &cls, "Home");
  std::vector<std::string> shown;
  {
    common_test::WindowDriver driver(Up, {PickFirst(&shown)});
    Command(2036);
  }
  EXPECT_EQ(Stored(h).hCode, code_);
  {
    common_test::WindowDriver driver(Up, {PickFirst(&shown)});
    Command(2039);
  }
  EXPECT_EQ(Stored(h).hClass, cls);
  {
    common_test::WindowDriver driver(Up, {[] { WinSendMsg(PickListWindow(), WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_ESC)); }});
    Command(2038);
  }
  EXPECT_EQ(Stored(h).hCat, 0);
}

TEST_F(RecallFromBook, ALineWithoutARecordGivesTheErrorBoxAndWritesNothing) {
  Book({"500"});
  // Zeroing the handle in the list's own line leaves a line with no record behind it; no driver is
  // set up, since no pick list may open.
  Lines(ListOnShow())[0]->lhRec = 0;
  Command(2036);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(16).str());
  EXPECT_EQ(PickListWindow(), 0u);
}

}  // namespace
}  // namespace ledger_test
