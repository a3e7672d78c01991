// The build's category levels read once: each handle gives what CategoryRead gives, with and
// without the tree option, for marked, looping and orphaned levels, transfer categories and
// handles that are no level; after the categories change, a new load gives the new state.
#include "charts/graphs/CategoryLevels.h"

#include <vector>

#include "charts/graphs/tests/GraphsFixture.h"

namespace graphs_test {
namespace {

class Levels : public GraphsFixture {
 protected:
  static std::int32_t Parent(std::int32_t handle) {
    ProfileHandle card;
    _CATEGORY c;
    c.hCat = handle;
    EXPECT_EQ(CategoryRead(card.cache(), kCard, &c, 0, nullptr), 0);
    return c.hParent;
  }
  // Every handle read both ways through a fresh load and through CategoryRead.
  static void SameAsCategoryRead(const std::vector<std::int32_t>& handles) {
    ProfileHandle card;
    CategoryLevels levels;
    levels.Load(card.cache(), kCard);
    ASSERT_TRUE(levels.Loaded());
    SameAsCategoryRead(levels, handles);
  }
  static void SameAsCategoryRead(const CategoryLevels& levels, const std::vector<std::int32_t>& handles) {
    ProfileHandle card;
    for (std::int32_t h : handles)
      for (short tree : {0, 1}) {
        _CATEGORY want, got;
        want.hCat = got.hCat = h;
        short wantMark = 7, gotMark = 7;
        const short wantRc = CategoryRead(card.cache(), kCard, &want, tree, &wantMark);
        EXPECT_EQ(levels.Read(card.cache(), kCard, &got, tree, &gotMark), wantRc) << h << " tree " << tree;
        if (wantRc != 0) continue;
        EXPECT_EQ(got.szCat.str(), want.szCat.str()) << h << " tree " << tree;
        EXPECT_EQ(got.sCatType, want.sCatType) << h;
        EXPECT_EQ(got.hParent, want.hParent) << h;
        EXPECT_EQ(got.bTax, want.bTax) << h;
        EXPECT_EQ(gotMark, wantMark) << h;
      }
  }
};

TEST_F(Levels, EveryHandleReadsAsCategoryReadReadsItBeforeAndAfterAChange) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  const std::int32_t roof = Category("Home:Repairs:Roof", kCategoryExpense);
  const std::int32_t repairs = Parent(roof), home = Parent(repairs);
  const std::int32_t salary = Category("Pay:Salary", kCategoryIncome);
  const std::int32_t tyres = Category("Car:Old:Tyres", kCategoryExpense);
  const std::int32_t old = Parent(tyres), car = Parent(old);
  const std::int32_t loop = Category("Ring:Inner", kCategoryExpense), ring = Parent(loop);
  const std::int32_t orphan = Category("Lost:Child", kCategoryExpense), lost = Parent(orphan);
  {
    ProfileHandle card;
    _CATEGORY taxed;
    taxed.szCat = "Pay:Bonus";
    taxed.sCatType = kCategoryIncome;
    taxed.bTax = 1;
    ASSERT_EQ(CategoryWrite(card.cache(), kCard, &taxed), 0);
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, old, 0), 0);  // a marked middle level
  }
  ASSERT_NO_FATAL_FAILURE(StoredParent(ring, loop));       // a loop of two levels
  ASSERT_NO_FATAL_FAILURE(StoredParent(lost, 987654321));  // a parent that is no level
  const std::int32_t transfer = kTransferCategoryBase + n[1];
  const std::vector<std::int32_t> handles = {roof,  repairs, home,   salary, Parent(salary), tyres,
                                             old,   car,     loop,   ring,   orphan,         lost,
                                             transfer, kTransferCategoryBase + 99, 123456, 0, -5};
  SameAsCategoryRead(handles);

  // Changed between two loads: a rename, a level marked and one removed, a new level.
  ProfileHandle card;
  CategoryLevels levels;
  levels.Load(card.cache(), kCard);
  {
    _CATEGORY renamed;
    renamed.hCat = repairs;
    ASSERT_EQ(CategoryRead(card.cache(), kCard, &renamed, 0, nullptr), 0);
    renamed.szCat = "Home:Fixes";
    ASSERT_EQ(CategoryWrite(card.cache(), kCard, &renamed), 0);
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, home, 0), 0);
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, salary, 1), 0);
  }
  const std::int32_t added = Category("New:One", kCategoryIncome);
  _CATEGORY kept;
  kept.hCat = roof;
  ASSERT_EQ(levels.Read(card.cache(), kCard, &kept, 1, nullptr), 0);
  EXPECT_EQ(kept.szCat.str(), "Home:Repairs:Roof") << "a load stands for its build";
  levels.Load(card.cache(), kCard);
  std::vector<std::int32_t> after = handles;
  after.insert(after.end(), {added, Parent(added)});
  SameAsCategoryRead(levels, after);
  _CATEGORY now;
  now.hCat = roof;
  ASSERT_EQ(levels.Read(card.cache(), kCard, &now, 1, nullptr), 0);
  EXPECT_EQ(now.szCat.str(), "Fixes:Roof");
}

// Not loaded, or cleared: every read is CategoryRead's own.
TEST_F(Levels, WithoutALoadEveryReadIsCategoryReads) {
  const std::int32_t rent = Category("Rent", kCategoryExpense);
  ProfileHandle card;
  CategoryLevels levels;
  levels.Load(card.cache(), kCard);
  levels.Clear();
  EXPECT_FALSE(levels.Loaded());
  Category("Other", kCategoryExpense);
  SameAsCategoryRead(levels, {rent, Category("Later", kCategoryIncome), 424242});
}

// The keys in the profile's order, as CategoriesList walks them.
TEST_F(Levels, TheKeysComeInTheListsOrder) {
  for (const char* path : {"Zeta", "Alpha:Beta", "Mid"}) Category(path, kCategoryExpense);
  ProfileHandle card;
  CategoryLevels levels;
  levels.Load(card.cache(), kCard);
  std::vector<std::int32_t> listed;
  _CATEGORY c;
  short deleted = 0, started = 0;
  String keys;
  while (CategoriesList(card.cache(), kCard, &c, 1, &deleted, &started, &keys) == 0) listed.push_back(c.hCat);
  std::vector<std::int32_t> loaded;
  for (const String& key : levels.Keys()) loaded.push_back(GuiVal(key).ToLong());
  EXPECT_EQ(loaded, listed);
}

}  // namespace
}  // namespace graphs_test
