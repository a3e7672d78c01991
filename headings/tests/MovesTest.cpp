// Moving a category: its new place, its budget years, and its records in every account
// (closed ones and split lines too); a move whose new place cannot be written; Delete.
#include "headings/tests/Fixture.h"

namespace headings_test {
namespace {

// Runs the category editor's move commands through its window and then reads the outcome back from
// the store. DieselEverywhere lays down one third-level category with a budget year and records in
// an open and a closed account, and opens the window last so that the trees load from a filled
// store. A test then selects a node, queues an answer where the command asks, and sends the
// command. Because a move may give the category another handle, the tests look it up again by path
// and type, and compare its budget and the category of the records in records_ against that fresh
// handle.
class HeadingsMoves : public HeadingsFixture {
 protected:
  // hBudget and hCat both take the category's handle, and January sets the same pair, so the two
  // helpers address the same budget row. Only the first month gets an amount.
  void Budget(std::int32_t category, short year, const char* january) {
    _BUDGET b;
    b.hBudget = b.hCat = category;
    b.sYear = year;
    b.iBudget[0] = Scaled::FromPrefix(january);
    EXPECT_EQ(BudgetWrite(profile_.cache(), kCard, &b), 0);
  }
  std::string January(std::int32_t category, short year) {
    _BUDGET b;
    b.hBudget = b.hCat = category;
    b.sYear = year;
    if (BudgetRead(profile_.cache(), kCard, &b) != 0) return "<none>";
    return b.iBudget[0].ToString();
  }
  // The type is part of the key: one path can stand for an expense and an income category at once.
  // A path that is not found gives 0, so the tests read 0 as gone and anything above it as
  // present.
  std::int32_t Handle(const char* path, short type) {
    _CATEGORY c;
    c.szCat = path;
    c.sCatType = type;
    return CategoryGetFromName(profile_.cache(), kCard, &c) == 0 ? c.hCat : 0;
  }
  // Diesel's records: two in an open account (one a split line), one in a closed account.
  void DieselEverywhere() {
    diesel_ = Category("Car:Fuel:Diesel", kCategoryExpense);
    Budget(diesel_, 2025, "5000");
    open_ = NewAccount("Current");
    closed_ = NewAccount("Old", true);
    // This record carries category 0 and serves as parent of the split line. It stays out of
    // records_, since no move should touch its category.
    const std::int32_t parent = Record(open_, 0);
    records_ = {{open_, Record(open_, diesel_)}, {open_, Record(open_, diesel_, parent)}, {closed_, Record(closed_, diesel_)}};
    OpenWindow();
    _CATNODE* car = Find(kSideExpense, "Car");
    // A fatal assertion in a helper leaves just the helper; the calling test goes on.
    ASSERT_NE(car, nullptr);
    // Diesel lies two levels below Car. The branch is opened and the pending events are run before
    // a test searches the tree for it.
    TreeOf(kSideExpense).Send(CM_EXPANDTREE, reinterpret_cast<MPARAM>(&car->core), 0);
    pmtest::ProcessEvents(0);
  }
  std::int32_t diesel_ = 0;
  short open_ = 0, closed_ = 0;
  std::vector<std::pair<short, std::int32_t>> records_;
};

// Promote drops the level directly above the name: Car:Fuel:Diesel loses Fuel and becomes
// Car:Diesel. The old path must be gone, and the year 2025 must hang on the new handle.
TEST_F(HeadingsMoves, PromoteRecreatesOneLevelUpWithItsBudgetsAndEveryRecord) {
  DieselEverywhere();
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel:Diesel"));
  Command(kExpensePromote);
  const std::int32_t moved = Handle("Car:Diesel", kCategoryExpense);
  ASSERT_GT(moved, 0);
  EXPECT_EQ(Handle("Car:Fuel:Diesel", kCategoryExpense), 0);
  const auto lines = StatusLines();
  // The line is searched for among all status lines, not expected last, because moving records
  // adds lines of its own for the accounts.
  EXPECT_NE(std::find(lines.begin(), lines.end(), T(60) + " - : Car:Fuel:Diesel -> Car:Diesel"), lines.end());
  EXPECT_EQ(January(moved, 2025), Scaled::FromPrefix("5000").ToString());
  for (const auto& [account, record] : records_) EXPECT_EQ(CategoryOf(account, record), moved) << account << " " << record;
}

TEST_F(HeadingsMoves, DeleteAnsweredYesLeavesTheRecordsOnNoCategory) {
  DieselEverywhere();
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel:Diesel"));
  // The answer is queued before the command, since the question is asked and answered while
  // Command is still running.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Command(kExpenseDelete);
  EXPECT_GT(Handle("Car:Fuel:Diesel", kCategoryExpense), 0) << "No keeps it";
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Command(kExpenseDelete);
  EXPECT_EQ(Handle("Car:Fuel:Diesel", kCategoryExpense), 0);
  EXPECT_EQ(Find(kSideExpense, "Car:Fuel:Diesel"), nullptr);
  // Deleting keeps the records themselves; they end on category 0, in the closed account and on
  // the split line as well.
  for (const auto& [account, record] : records_) EXPECT_EQ(CategoryOf(account, record), 0) << account << " " << record;
}

// A move whose new place the store refuses puts the category back where it was, with its
// tax flag and budget years; no record is left on a handle that no longer exists.
TEST_F(HeadingsMoves, AMoveThatCannotWriteTheNewPlacePutsTheCategoryBack) {
  DieselEverywhere();
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel:Diesel"));
  int refused = 0;
  CatsOutside().categoryWrite = [&refused](ProfileCache* cache, short card, _CATEGORY* c) {
    // The comma expression counts the attempt and then yields 1, an error for the caller. Other
    // paths go through to the real CategoryWrite, so the editor can still write the old place
    // again.
    if (c->szCat == String("Car:Diesel")) return static_cast<short>(++refused, 1);
    return CategoryWrite(cache, card, c);
  };
  Command(kExpensePromote);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(Handle("Car:Diesel", kCategoryExpense), 0);
  // The restored category may carry another handle than diesel_, so budget and records are
  // compared with the one the path gives now.
  const std::int32_t back = Handle("Car:Fuel:Diesel", kCategoryExpense);
  ASSERT_GT(back, 0);
  EXPECT_EQ(January(back, 2025), Scaled::FromPrefix("5000").ToString());
  for (const auto& [account, record] : records_) EXPECT_EQ(CategoryOf(account, record), back) << account << " " << record;
}

// The path stays the same and the type changes, so the same name is looked up twice: it must exist
// as income and no longer as expense.
TEST_F(HeadingsMoves, SwapTypeMakesTheOtherTypesPathOrMergesIntoIt) {
  DieselEverywhere();
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel:Diesel"));
  Command(kExpenseSwap);
  const std::int32_t income = Handle("Car:Fuel:Diesel", kCategoryIncome);
  ASSERT_GT(income, 0);
  EXPECT_EQ(Handle("Car:Fuel:Diesel", kCategoryExpense), 0);
  const auto lines = StatusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), T(147) + " -> " + T(146) + " : Car:Fuel:Diesel"), lines.end());
  EXPECT_EQ(January(income, 2025), Scaled::FromPrefix("5000").ToString());
  for (const auto& [account, record] : records_) EXPECT_EQ(CategoryOf(account, record), income);
  ASSERT_NE(Find(kSideIncome, "Car"), nullptr) << "both trees were reloaded";
}

TEST_F(HeadingsMoves, MergeGivesThePickedCategorysRecordsToTheSelectedOne) {
  DieselEverywhere();
  // petrol holds the handle of Car:Fuel, the merge target, which exists as a level of Diesel's
  // path. The picked-up category is the one that disappears; the selected one receives the
  // records.
  const std::int32_t petrol = Handle("Car:Fuel", kCategoryExpense);
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel:Diesel"));
  Command(kExpensePickUp);
  EXPECT_TRUE(On(kExpenseMerge));
  EXPECT_NE(WinQueryWindowPointer(TreeOf(kSideExpense).Handle()), 0u) << "the picked-up pointer over its tree";
  EXPECT_EQ(WinQueryWindowPointer(TreeOf(kSideIncome).Handle()), 0u);
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel"));
  // It asks first, naming both categories and the records that move (one a split line, one
  // in a closed account); No changes nothing.
  const std::string question = "Merge \"Car:Fuel:Diesel\" into \"Car:Fuel\"?\n\n3 records move from it to \"Car:Fuel\", "
                               "with its memorized items and split lines; it is then deleted with its budgets.";
  // Emptying the list makes the counts below exact: one box after No, two after Yes.
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Command(kExpenseMerge);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, question);
  EXPECT_EQ(pmtest::MessageBoxes()[0].style & MB_DEFBUTTON2, MB_DEFBUTTON2) << "No is the default";
  EXPECT_GT(Handle("Car:Fuel:Diesel", kCategoryExpense), 0) << "No keeps it";
  for (const auto& [account, record] : records_) EXPECT_EQ(CategoryOf(account, record), diesel_) << "No moves nothing";
  // Pick-up and selection are done again from the start, so the second merge does not depend on
  // what No left behind.
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel:Diesel"));
  Command(kExpensePickUp);
  Select(kSideExpense, Find(kSideExpense, "Car:Fuel"));
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Command(kExpenseMerge);
  EXPECT_EQ(pmtest::MessageBoxes().size(), 2u);
  EXPECT_EQ(WinQueryWindowPointer(TreeOf(kSideExpense).Handle()), 0u) << "the merge ends the pick-up";
  EXPECT_EQ(Handle("Car:Fuel:Diesel", kCategoryExpense), 0);
  EXPECT_FALSE(On(kExpenseMerge)) << "the pick-up ended";
  for (const auto& [account, record] : records_) EXPECT_EQ(CategoryOf(account, record), petrol);
  const auto lines = StatusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), T(819) + " - : Car:Fuel:Diesel -> Car:Fuel"), lines.end());
}

// The move to food itself has to come first, while the records are still on food; after the move
// to home there would be nothing left to find there.
TEST_F(HeadingsMoves, TheRecordsMoveGivesEveryRecordTheNewCategoryOnceAlsoToItself) {
  const std::int32_t food = Category("Food", kCategoryExpense), home = Category("Home", kCategoryExpense);
  const short account = NewAccount("Current");
  std::vector<std::int32_t> records;
  for (int i = 0; i < 40; ++i) records.push_back(Record(account, food));
  OpenWindow();
  for (std::int32_t to : {food, home}) {
    CatsRecordsMove(food, to);
    for (std::int32_t r : records) EXPECT_EQ(CategoryOf(account, r), to) << r << " to " << to;
  }
  const auto lines = StatusLines();
  // Two moves over one account give two lines, so an account is reported once per move.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   " + T(76) + " : Current"), 2);
}

}  // namespace
}  // namespace headings_test
