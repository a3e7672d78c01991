/*
 * Checks the contents of the pick lists without opening a window. Records are written through the
 * store into a profile in a scratch home, PickListItems reads them back by card and kind, and the
 * items are compared with the handles the writes returned. PickListItems is given the card but not
 * the cache, so it has to see what was written while the fixture still holds the profile open. Two
 * tests need no store: one for the name taken from a chosen line, one for the place of the list on
 * the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/PickItems.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Memorized.h"

namespace {

// Goes with the directory "folio.1" that SetUp creates; a card without such a directory has no
// profile.
constexpr short kCard = 1;

class PickItems : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home_.file("folio.1")); }
  // Closes the profile before the member home_ is destroyed. The cache stays 0 until a store call
  // that is given its address fills it in.
  void TearDown() override {
    if (cache_) PrfClose(static_cast<HINI>(cache_));
  }
  // The handle goes in as 0 and comes back as that of the new record. A failed write is reported
  // with its name, but the test goes on.
  std::int32_t Code(const char* name) {
    std::int32_t h = 0;
    EXPECT_EQ(CodeWrite(&cache_, kCard, &h, name), 0) << name;
    return h;
  }
  std::int32_t Class(const char* name) {
    std::int32_t h = 0;
    EXPECT_EQ(ClassWrite(&cache_, kCard, &h, name), 0) << name;
    return h;
  }
  short Account(const char* name, bool closed) {
    _ACCOUNT a;
    a.szAccount = name;
    a.bClosed = closed ? 1 : 0;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), 0) << name;
    return a.hAccount;
  }
  testing_support::TempHome home_;
  ProfileCache cache_ = 0;
};

}  // namespace

// The expected order is that of writing, not of the alphabet: "Home" stays before "Club". In both
// lists the middle record is the deleted one, so its neighbours on either side must survive.
TEST_F(PickItems, DeletedCodesAndClassesAreLeftOut) {
  const std::int32_t atm = Code("ATM"), dep = Code("DEP"), eft = Code("EFT");
  ASSERT_EQ(CodeDelete(&cache_, kCard, dep, 0), 0);
  const std::int32_t home = Class("Home"), work = Class("Work"), club = Class("Club");
  ASSERT_EQ(ClassDelete(&cache_, kCard, work, 0), 0);

  std::vector<PickItem> codes = PickListItems(kCard, kPickCodes);
  EXPECT_EQ(codes, (std::vector<PickItem>{{"ATM", atm}, {"EFT", eft}}));
  std::vector<PickItem> classes = PickListItems(kCard, kPickClasses);
  EXPECT_EQ(classes, (std::vector<PickItem>{{"Home", home}, {"Club", club}}));
}

TEST_F(PickItems, OpenAccountsInBracketsWithTheirNumbers) {
  const short savings = Account("Savings", false);
  // The number is not kept, since a closed account must not appear in the list at all.
  Account("Old loan", true);
  const std::vector<PickItem> items = PickListItems(kCard, kPickIncomeAccounts);
  EXPECT_EQ(items, (std::vector<PickItem>{{"[Savings]", savings}}));
}

TEST_F(PickItems, UnknownKindOrMissingCardGivesNothing) {
  // With a code stored, an empty result for the wrong kinds cannot come from an empty profile.
  Code("ATM");
  EXPECT_TRUE(PickListItems(kCard, 8).empty());
  EXPECT_TRUE(PickListItems(kCard, -1).empty());
  EXPECT_TRUE(PickListItems(7, kPickCodes).empty()) << "a card without a profile";
}

// The sign and its blank are removed once, and only for kPickCategories: "- -Misc" gives "-Misc".
// For the other kinds the same characters belong to the name, so "+ Salary" stays whole.
TEST(PickList, ChosenNamesLoseOnlyTheListsSign) {
  const struct {
    short kind;
    const char* text;
    const char* name;
  } cases[] = {
      {kPickCategories, "+ Salary", "Salary"}, {kPickCategories, "- Rent", "Rent"},
      {kPickCategories, "- -Misc", "-Misc"},   {kPickCategories, "+ Auto:Fuel", "Auto:Fuel"},
      {kPickIncome, "+ Salary", "+ Salary"},   {kPickIncomeAccounts, "[Savings]", "[Savings]"},
  };
  for (const auto& c : cases) EXPECT_EQ(PickChosenName(c.kind, c.text), String(c.name)) << c.text;
}

TEST(PickList, OpensAtThePointerInsideTheScreen) {
  const struct {
    int px, py;
    PickPoint at;
  } cases[] = {
      {100, 500, {100, 400}},  // right of and below the pointer
      {950, 500, {750, 400}},  // near the right edge: to its left
      {100, 50, {100, 50}},    // near the bottom edge: above it
      {950, 50, {750, 50}},
      {100, 100, {100, 0}},
  };
  for (const auto& c : cases) {
    // The list is 200 x 100 on a screen of 1024 x 768, with y counted upward. From 950 it would
    // reach 1150, past the edge, so x becomes 950 - 200 = 750. Its lower edge goes to 500 - 100 =
    // 400; from 50 that would be -50, so y stays 50. From 100 it is 0, which still fits.
    const PickPoint p = PickListPlace(c.px, c.py, 200, 100, 1024, 768);
    EXPECT_EQ(p.x, c.at.x) << c.px << "," << c.py;
    EXPECT_EQ(p.y, c.at.y) << c.px << "," << c.py;
  }
}

namespace {

// name: a path of levels joined by ":".
std::int32_t Category(ProfileCache* cache, const char* name, short type) {
  _CATEGORY c;
  c.szCat = name;
  // In these tests type 1 is listed as income and type 2 as expense.
  c.sCatType = type;
  EXPECT_EQ(CategoryWrite(cache, kCard, &c), 0) << name;
  return c.hCat;
}

std::int32_t Memorized(ProfileCache* cache, const char* name) {
  _MEMORIZED m;
  m.szMem = name;
  EXPECT_EQ(MemWrite(cache, kCard, &m), 0) << name;
  return m.handle;
}

}  // namespace

TEST_F(PickItems, CategoriesByTypeWithFullNames) {
  const std::int32_t salary = Category(&cache_, "Salary", 1);
  const std::int32_t rent = Category(&cache_, "Rent", 2);
  const std::int32_t autoCat = Category(&cache_, "Auto", 2);
  // "Auto" is written before its sublevel. Each level is a record with its own handle, and the
  // list shows the sublevel under its full path.
  const std::int32_t fuel = Category(&cache_, "Auto:Fuel", 2);
  const std::int32_t old = Category(&cache_, "Old", 2);
  ASSERT_EQ(CategoryDelete(&cache_, kCard, old, 0), 0);

  std::vector<PickItem> income = PickListItems(kCard, kPickIncome);
  EXPECT_EQ(income, (std::vector<PickItem>{{"Salary", salary}}));

  std::vector<PickItem> expense = PickListItems(kCard, kPickExpense);
  // Sorted by the test, so that it does not depend on the order in which categories are returned.
  std::sort(expense.begin(), expense.end(), [](const PickItem& a, const PickItem& b) { return a.text < b.text; });
  EXPECT_EQ(expense, (std::vector<PickItem>{{"Auto", autoCat}, {"Auto:Fuel", fuel}, {"Rent", rent}}));

  // Kind 3: income with "+ ", then expense with "- ": sorted, every "+ " item comes first.
  std::vector<PickItem> both = PickListItems(kCard, kPickCategories);
  // Works because "+" comes before "-" in ASCII.
  std::sort(both.begin(), both.end(), [](const PickItem& a, const PickItem& b) { return a.text < b.text; });
  // Salary, Auto, Auto:Fuel and Rent; the deleted "Old" is missing. This is an ASSERT because
  // both[3] is read next.
  ASSERT_EQ(both.size(), 4u);
  EXPECT_EQ(both[0], (PickItem{"+ Salary", salary}));
  EXPECT_EQ(both[3], (PickItem{"- Rent", rent}));
  EXPECT_EQ(PickChosenName(kPickCategories, both[3].text), String("Rent"));
}

// As with the codes, the items keep the order of writing: "Gas Co" stays before "Club".
TEST_F(PickItems, DeletedMemorizedTransactionsAreLeftOut) {
  const std::int32_t gas = Memorized(&cache_, "Gas Co");
  const std::int32_t shop = Memorized(&cache_, "Shop");
  const std::int32_t club = Memorized(&cache_, "Club");
  ASSERT_EQ(MemDelete(&cache_, kCard, shop, 0), 0);
  EXPECT_EQ(PickListItems(kCard, kPickMemorized), (std::vector<PickItem>{{"Gas Co", gas}, {"Club", club}}));
}
