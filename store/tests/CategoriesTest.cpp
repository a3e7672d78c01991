/*
 * Checks how category paths such as "Car:Fuel" are stored on card 3 as one record per level, and
 * how they are found, renamed, listed and removed. Each level names its parent by handle, and an
 * index per type leads from the full path to the handle, so a change to one level has to reach its
 * children and their index entries as well. The fixture reads the result back through the category
 * calls, the raw records and the indexes, and catches the question about an undecided type. Two
 * tests at the end build their own home directory to look at the log and at damaged parent chains.
 */
#include "store/Categories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Handles.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

// Splits the tab-separated key list. For "Car\tCar:Fuel" the first tab is at 3, giving "Car"; from
// 4 on there is none, so the end at 12 closes "Car:Fuel" and at becomes 13, which ends the loop.
// An empty list gives an empty vector, and a tab at the very end adds no empty key.
std::vector<std::string> KeysOf(HINI h, const char* app) {
  std::vector<std::string> keys;
  const std::string all = PrfGetKeys(h, app).str();
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t tab = all.find('\t', at);
    if (tab == std::string::npos) tab = all.size();
    keys.push_back(all.substr(at, tab - at));
    at = tab + 1;
  }
  return keys;
}

class CategoriesTest : public store_test::CardTest<3> {
 protected:
  // Each question asked, as title, bar and text, in the order asked. A test that counts them per
  // case has to clear the list itself.
  std::vector<String> questions;
  bool answerYes = false;

  void SetUp() override {
    CardTest::SetUp();
    // The hook replaces the question to the user, so the tests run unattended, and answers with
    // whatever answerYes holds at that moment.
    CategorySetQuestionHook([this](const String& text, const String& title) {
      questions.push_back(title + String("|") + text);
      return answerYes;
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it must be gone before the object is; a later
    // test would otherwise call into a destroyed one.
    CategorySetQuestionHook(nullptr);
    CardTest::TearDown();
  }
  std::filesystem::path profile() const { return home.file("folio.3/accts.dat"); }

  // Returns the structure as CategoryWrite left it, with hCat, hParent and a decided type filled
  // in. Handle 0 lets the path find or create the category; any other handle rewrites the category
  // that has it, as a rename does.
  _CATEGORY Write(const char* path, short type, short tax = 0, std::int32_t handle = 0) {
    _CATEGORY c;
    c.hCat = handle;
    c.szCat = path;
    c.sCatType = type;
    c.bTax = tax;
    EXPECT_EQ(CategoryWrite(&ini, kCard, &c), 0) << path;
    return c;
  }
  // Gives 0 for a path that is not in the index of that type, so comparing with 0 tests that an
  // entry is absent.
  std::int32_t Indexed(short type, const char* path) {
    std::int32_t v = 0;
    return NameIndexGetLong(h(), CategoryIndexApp(type), path, &v) ? v : 0;
  }
  // With tree 1 szCat becomes the full path, with 0 the level's own name. The mark can be left out
  // by tests that don't look at it.
  _CATEGORY Read(std::int32_t handle, short tree, short* mark = nullptr) {
    _CATEGORY c;
    c.hCat = handle;
    short m = 0;
    EXPECT_EQ(CategoryRead(&ini, kCard, &c, tree, mark ? mark : &m), 0) << handle;
    return c;
  }
  // Decodes the stored record itself, which shows the flags and the stored parent name that the
  // path from CategoryRead does not.
  CategoryRecord Level(std::int32_t handle) {
    char raw[CategoryRecord::kSize];
    EXPECT_EQ(PrfGetStruct(h(), kCategoryApp, HandleKey(handle), raw, CategoryRecord::kSize, 1), 0)
        << handle;
    return CategoryRecord::decode(raw);
  }
};

TEST_F(CategoriesTest, PathCreatesOneLevelPerSegment) {
  const _CATEGORY fuel = Write("Car:Fuel", kCategoryExpense);
  ASSERT_GT(fuel.hCat, 0);
  ASSERT_GT(fuel.hParent, 0);
  EXPECT_NE(fuel.hCat, fuel.hParent);
  // Two records for a path of two segments: "Car" is created on the way to "Fuel". The index keys
  // are full paths, although each record holds just its own segment.
  EXPECT_EQ(KeysOf(h(), kCategoryApp).size(), 2u);
  EXPECT_EQ(KeysOf(h(), kCategoryExpenseIndex), (std::vector<std::string>{"Car", "Car:Fuel"}));
  EXPECT_TRUE(KeysOf(h(), kCategoryIncomeIndex).empty());
  EXPECT_EQ(Indexed(kCategoryExpense, "Car"), fuel.hParent);
  EXPECT_EQ(Indexed(kCategoryExpense, "Car:Fuel"), fuel.hCat);

  const CategoryRecord car = Level(fuel.hParent), leaf = Level(fuel.hCat);
  EXPECT_EQ(car.name, String("Car"));
  EXPECT_EQ(car.parent, 0);
  EXPECT_EQ(car.parentName, String(""));
  EXPECT_EQ(leaf.name, String("Fuel"));
  EXPECT_EQ(leaf.parent, fuel.hParent);
  EXPECT_EQ(leaf.parentName, String("Car"));
  // The type is kept in the level's record as well as being expressed by the index that holds its
  // path.
  EXPECT_EQ(leaf.type, kCategoryExpense);

  const _CATEGORY insurance = Write("Car:Insurance", kCategoryExpense);
  EXPECT_EQ(insurance.hParent, fuel.hParent) << "Car is reused";
  EXPECT_EQ(KeysOf(h(), kCategoryApp).size(), 3u);

  const _CATEGORY again = Write("Car::Fuel", kCategoryExpense);
  EXPECT_EQ(again.hCat, fuel.hCat) << "an empty segment is passed over";
  EXPECT_EQ(KeysOf(h(), kCategoryApp).size(), 3u);
  EXPECT_EQ(Read(fuel.hCat, 1).szCat, String("Car:Fuel"));
  EXPECT_EQ(Read(fuel.hCat, 0).szCat, String("Fuel"));
}

// The 80 bytes are: type at 0, name at 2 in 33 blank-padded bytes with a zero at 35, flags at 36,
// a zero short at 38, parent handle at 40, parent name at 44 in 33 bytes, and three zero bytes
// from 77.
TEST_F(CategoriesTest, StoredLevelOf80Bytes) {
  const _CATEGORY c = Write("Salary:Bonus", kCategoryIncome, 1);
  char raw[CategoryRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), kCategoryApp, HandleKey(c.hCat), raw, CategoryRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw + 0), kCategoryIncome);
  EXPECT_EQ(std::string(raw + 2, 33), "Bonus" + std::string(28, ' '));
  EXPECT_EQ(raw[35], '\0');
  // The caller's bTax of 1 is stored as bit value 2, because bit value 1 marks a category as
  // deleted.
  EXPECT_EQ(GetShort(raw + 36), 2) << "tax bit";
  EXPECT_EQ(GetShort(raw + 38), 0);
  EXPECT_EQ(GetLong(raw + 40), c.hParent);
  EXPECT_EQ(std::string(raw + 44, 33), "Salary" + std::string(27, ' '));
  EXPECT_EQ(std::string(raw + 77, 3), std::string(3, '\0'));
  EXPECT_EQ(Indexed(kCategoryIncome, "Salary:Bonus"), c.hCat);
  EXPECT_EQ(Level(c.hParent).flags, 2) << "a new middle level takes the category's tax flag";
}

TEST_F(CategoriesTest, MarkedMiddleLevelLeavesThePath) {
  const _CATEGORY c = Write("A:B:C", kCategoryExpense);
  const std::int32_t b = c.hParent;
  EXPECT_EQ(Read(c.hCat, 1).szCat, String("A:B:C"));
  // A last argument of 0 marks the level and keeps its record; 1 removes it.
  ASSERT_EQ(CategoryDelete(&ini, kCard, b, 0), 0);
  EXPECT_EQ(Level(b).flags, 1);
  short mark = -1;
  const _CATEGORY read = Read(c.hCat, 1, &mark);
  EXPECT_EQ(read.szCat, String("A:C"));
  // The mark tells about the level asked for, not about its ancestors: C reads as unmarked
  // although B above it is marked.
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(read.hParent, b) << "the stored parent is still B";
  Read(b, 0, &mark);
  EXPECT_EQ(mark, 1);
  // A write through the path revives the marked level.
  Write("A:B:C", kCategoryExpense);
  EXPECT_EQ(Level(b).flags, 0);
}

// A name found in exactly one index takes that type without a question. Found in both or in
// neither, the user decides: yes means income, no means expense.
TEST_F(CategoriesTest, TypeIsFoundOrAsked) {
  Write("Salary", kCategoryIncome);
  Write("Food", kCategoryExpense);
  Write("Gifts", kCategoryIncome);
  Write("Gifts", kCategoryExpense);
  struct Case {
    const char* name;
    bool yes;
    short type;
    // The answers for "Salary" and "Food" are the opposite of their stored types, so the type
    // would come out wrong if the answer were used where no question is due.
    bool asked;
  } cases[] = {
      {"Salary", false, kCategoryIncome, false},
      {"Food", true, kCategoryExpense, false},
      {"Gifts", true, kCategoryIncome, true},   // in both indexes
      {"Hobby", false, kCategoryExpense, true}, // in neither
      {"Tips", true, kCategoryIncome, true},
  };
  for (const Case& k : cases) {
    questions.clear();
    answerYes = k.yes;
    _CATEGORY c;
    c.szCat = k.name;
    ASSERT_EQ(CategoryWrite(&ini, kCard, &c), 0) << k.name;
    EXPECT_EQ(c.sCatType, k.type) << k.name;
    ASSERT_EQ(questions.size(), k.asked ? 1u : 0u) << k.name;
    if (k.asked) {
      const std::string q = questions[0].str();
      // A search from the back limited to position 0 is a test for a prefix: the text has to begin
      // with the category's name and a line break.
      EXPECT_EQ(q.rfind(std::string("Quondar|") + k.name + "\n", 0), 0u) << q;
    }
    EXPECT_EQ(Indexed(k.type, k.name), c.hCat) << k.name;
  }
}

TEST_F(CategoriesTest, EmptyNameAndTransferCategoriesStoreNothing) {
  // Blanks and separators alone leave no segment to store. This is found before the type is
  // decided, so the user isn't asked about nothing.
  for (const char* name : {"", "   ", "::", " : "}) {
    _CATEGORY c;
    c.szCat = name;
    EXPECT_EQ(CategoryWrite(&ini, kCard, &c), -1) << "'" << name << "'";
  }
  EXPECT_TRUE(questions.empty()) << "no question about a category without a name";
  // A closing bracket is enough to make the name an account's. The write then succeeds without
  // storing, and the 77 passed in is cleared so that the caller does not keep a handle for it.
  for (const char* name : {"[Savings]", "Savings]"}) {
    _CATEGORY c;
    c.hCat = 77;
    c.szCat = name;
    EXPECT_EQ(CategoryWrite(&ini, kCard, &c), 0) << name;
    EXPECT_EQ(c.hCat, 0) << name;
  }
  _CATEGORY c;
  c.szCat = "Savings";
  c.sCatType = kCategoryAccount;
  EXPECT_EQ(CategoryWrite(&ini, kCard, &c), 0);
  EXPECT_EQ(c.hCat, 0);
  // Here neither name nor type points to an account; the handle's range alone decides, and the
  // handle is kept.
  c.hCat = kTransferCategoryBase + 2;
  c.sCatType = kCategoryExpense;
  EXPECT_EQ(CategoryWrite(&ini, kCard, &c), 0);
  EXPECT_EQ(c.hCat, kTransferCategoryBase + 2);
  EXPECT_TRUE(KeysOf(h(), kCategoryApp).empty());
}

TEST_F(CategoriesTest, AccountsServeAsTransferCategories) {
  _ACCOUNT a;
  a.szAccount = "Savings";
  ASSERT_EQ(AccountWrite(&ini, kCard, &a), 0);
  _CATEGORY c;
  // A transfer category has no record of its own. Its handle is the account's handle plus
  // kTransferCategoryBase, and its name is the account's name in brackets.
  c.hCat = kTransferCategoryBase + a.hAccount;
  // The 5 shows that the call sets the mark itself and does not leave the caller's value.
  short mark = 5;
  ASSERT_EQ(CategoryRead(&ini, kCard, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("[Savings]"));
  EXPECT_EQ(c.sCatType, kCategoryAccount);
  EXPECT_EQ(mark, 0);

  _CATEGORY missing;
  missing.hCat = kTransferCategoryBase + 40;
  EXPECT_NE(CategoryRead(&ini, kCard, &missing, 1, &mark), 0);

  _CATEGORY byName;
  // No type is set here: the brackets are enough to send the search to the accounts, and the type
  // is filled in with the result.
  byName.szCat = "[Savings]";
  ASSERT_EQ(CategoryGetFromName(&ini, kCard, &byName), 0);
  EXPECT_EQ(byName.hCat, kTransferCategoryBase + a.hAccount);
  EXPECT_EQ(byName.sCatType, kCategoryAccount);
  byName.szCat = "[Nowhere]";
  EXPECT_EQ(CategoryGetFromName(&ini, kCard, &byName), 1);
  // Deleting a transfer category reports success, so callers can treat it like any other category.
  EXPECT_EQ(CategoryDelete(&ini, kCard, kTransferCategoryBase + a.hAccount, 1), 0);
}

TEST_F(CategoriesTest, GetFromNameResults) {
  const _CATEGORY c = Write("Car:Fuel", kCategoryExpense);
  // Blanks around the name are dropped, and szCat comes back without them. The index holds full
  // paths, so "Fuel" alone is not found and gives 1, while a missing name or type makes the
  // question itself invalid and gives -1.
  struct Case {
    const char* name;
    short type;
    short result;
  } cases[] = {
      {"Car:Fuel", kCategoryExpense, 0}, {"  Car:Fuel ", kCategoryExpense, 0},
      {"Car:Fuel", kCategoryIncome, 1},  {"Car:Fuel", kCategoryUndecided, -1},
      {"", kCategoryExpense, -1},        {"Fuel", kCategoryExpense, 1},
  };
  for (const Case& k : cases) {
    _CATEGORY q;
    q.szCat = k.name;
    q.sCatType = k.type;
    EXPECT_EQ(CategoryGetFromName(&ini, kCard, &q), k.result) << k.name << " " << k.type;
    if (k.result == 0) {
      EXPECT_EQ(q.hCat, c.hCat);
      EXPECT_EQ(q.szCat, String("Car:Fuel"));
    }
  }
  _CATEGORY q;
  q.szCat = "Car:Fuel";
  q.sCatType = kCategoryExpense;
  // Card number 0 gives -1 here, while CategoryRead and CategoryDelete give 1 for it.
  EXPECT_EQ(CategoryGetFromName(&ini, 0, &q), -1);
}

TEST_F(CategoriesTest, ReadCarriesTheBudgetOfTheYear) {
  const _CATEGORY c = Write("Food", kCategoryExpense);
  _BUDGET b;
  b.hCat = c.hCat;
  b.sYear = 2024;
  for (int m = 0; m < 12; ++m) b.iBudget[m] = Scaled(100 * (m + 1));
  ASSERT_EQ(BudgetWrite(&ini, kCard, &b), 0);
  _CATEGORY r;
  r.hCat = c.hCat;
  r.sBudgetYear = 2024;
  // The 7s must be replaced by the stored amounts. The second read then starts with those of 2024
  // in place, so the zeros for 2023 show that amounts of another year are not carried over.
  for (auto& amount : r.iBudget) amount = Scaled(7);
  short mark = 0;
  ASSERT_EQ(CategoryRead(&ini, kCard, &r, 0, &mark), 0);
  EXPECT_EQ(r.iBudget[0], Scaled(100));
  EXPECT_EQ(r.iBudget[11], Scaled(1200));
  r.sBudgetYear = 2023;
  ASSERT_EQ(CategoryRead(&ini, kCard, &r, 0, &mark), 0);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(r.iBudget[m], Scaled(0)) << m;
}

TEST_F(CategoriesTest, ReadResults) {
  short mark = 0;
  _CATEGORY c;
  // A handle that cannot be valid gives 1, and a possible one without a record gives -1.
  c.hCat = -1;
  EXPECT_EQ(CategoryRead(&ini, kCard, &c, 0, &mark), 1);
  c.hCat = 12345;
  EXPECT_EQ(CategoryRead(&ini, kCard, &c, 0, &mark), -1);
  EXPECT_EQ(CategoryRead(&ini, 0, &c, 0, &mark), 1);
}

// Removing a level never leaves a child naming it: the children move up under the nearest
// unmarked ancestor, keep their handles, and are found under their new paths.
TEST_F(CategoriesTest, RemovingALevelMovesItsChildrenUp) {
  // In each case X is removed from above c and g. What varies is whether X or the level over it
  // was marked before, and whether there is a level over it at all.
  struct Case {
    const char* label;
    bool markFirst;
    bool markGrandparent;
    bool topLevel;
  } cases[] = {
      {"unmarked parent", false, false, false},
      {"marked parent", true, false, false},
      {"marked grandparent too", false, true, false},
      {"top-level parent", false, false, true},
  };
  int round = 0;
  for (const Case& k : cases) {
    // The number keeps the rounds apart: the first builds R1:X:c:g, the second R2:X:c:g. The
    // top-level case has no prefix and starts at X.
    const std::string p = "R" + std::to_string(++round);
    const std::string top = k.topLevel ? "" : p + ":";
    const _CATEGORY grand = Write((top + "X:c:g").c_str(), kCategoryExpense);
    // Write returns the handles of g and c; the two levels above are reached by reading the
    // parents one at a time. For the top-level case a is 0.
    const _CATEGORY child = Read(grand.hParent, 0);
    const std::int32_t x = child.hParent;
    const std::int32_t a = Read(x, 0).hParent;
    if (k.markFirst) {
      ASSERT_EQ(CategoryDelete(&ini, kCard, x, 0), 0);
    }
    if (k.markGrandparent) {
      ASSERT_EQ(CategoryDelete(&ini, kCard, a, 0), 0);
    }
    ASSERT_EQ(CategoryDelete(&ini, kCard, x, 1), 0) << k.label;

    short mark = 0;
    _CATEGORY gone;
    gone.hCat = x;
    EXPECT_EQ(CategoryRead(&ini, kCard, &gone, 0, &mark), -1) << k.label;
    // In the first round c moves under R1. With the grandparent marked there is no unmarked
    // ancestor left, so c becomes a top level, as it does when X was one itself.
    const std::int32_t expectedParent = (k.topLevel || k.markGrandparent) ? 0 : a;
    const CategoryRecord moved = Level(grand.hParent);
    EXPECT_EQ(moved.parent, expectedParent) << k.label;
    EXPECT_EQ(moved.parentName, expectedParent ? String(p) : String("")) << k.label;

    const std::string childPath = (expectedParent ? p + ":" : std::string()) + "c";
    EXPECT_EQ(Read(grand.hParent, 1).szCat, String(childPath)) << k.label;
    // Rounds three and four both end with a level c at the top, so in round four the path must
    // lead to the level moved just now. The entry of g has to change too, although its own parent
    // stayed the same.
    EXPECT_EQ(Indexed(kCategoryExpense, childPath.c_str()), grand.hParent) << k.label;
    EXPECT_EQ(Indexed(kCategoryExpense, (childPath + ":g").c_str()), grand.hCat) << k.label;
    EXPECT_EQ(Indexed(kCategoryExpense, (top + "X:c").c_str()), 0) << k.label << ": old path gone";
    EXPECT_EQ(Indexed(kCategoryExpense, (top + "X").c_str()), 0) << k.label;
    // Writing the path the readers show finds the moved levels again.
    const _CATEGORY again = Write((childPath + ":g").c_str(), kCategoryExpense);
    // Equal handles show that the write found the moved levels and created no second pair beside
    // them.
    EXPECT_EQ(again.hCat, grand.hCat) << k.label;
    EXPECT_EQ(again.hParent, grand.hParent) << k.label;
  }
  // No level anywhere names a parent that is not stored.
  std::set<std::int32_t> handles;
  // The category keys are the handles in decimal, so the set can be checked against the parent
  // fields.
  for (const std::string& key : KeysOf(h(), kCategoryApp)) handles.insert(std::stoi(key));
  for (std::int32_t handle : handles) {
    const CategoryRecord level = Level(handle);
    if (level.parent != 0) {
      EXPECT_EQ(handles.count(level.parent), 1u) << handle;
    }
  }
}

TEST_F(CategoriesTest, RemovingTakesTheBudgetsAlong) {
  const _CATEGORY c = Write("Food", kCategoryExpense, 1);
  for (short year : {2023, 2024}) {
    _BUDGET b;
    b.hCat = c.hCat;
    b.sYear = year;
    b.sFrequency = 1;
    ASSERT_EQ(BudgetWrite(&ini, kCard, &b), 0);
  }
  ASSERT_EQ(CategoryDelete(&ini, kCard, c.hCat, 0), 0);
  // The tax bit 2 and the mark 1 make 3; marking adds its bit and does not replace the flags.
  EXPECT_EQ(Level(c.hCat).flags, 3) << "mark keeps the tax bit";
  // Four keys: the years 2023 and 2024, and the pair sFrequency and sDayOfWeek shared by them.
  EXPECT_EQ(KeysOf(h(), BudgetApplication(c.hCat).c_str()).size(), 4u) << "marking keeps budgets";
  ASSERT_EQ(CategoryDelete(&ini, kCard, c.hCat, 1), 0);
  EXPECT_TRUE(PrfGetKeys(h(), BudgetApplication(c.hCat)).IsNull());
  EXPECT_EQ(Indexed(kCategoryExpense, "Food"), 0);
  EXPECT_TRUE(KeysOf(h(), kCategoryApp).empty());
  EXPECT_EQ(CategoryDelete(&ini, kCard, c.hCat, 1), -1) << "nothing left to remove";
  EXPECT_EQ(CategoryDelete(&ini, kCard, c.hCat, 0), -1);
  EXPECT_EQ(CategoryDelete(&ini, 0, c.hCat, 1), 1);
}

TEST_F(CategoriesTest, RefusedRemovalReportsAndKeepsTheCategory) {
  struct Case {
    // A removal deletes from three applications: the budgets, the path index and the categories.
    // Refusing each in turn stops it at a different step, and the earlier steps must be undone
    // each time.
    const char* app;
  } cases[] = {{"budgets_"}, {kCategoryExpenseIndex}, {kCategoryApp}};
  int round = 0;
  for (const Case& k : cases) {
    const std::string name = "Trap" + std::to_string(++round);
    const _CATEGORY c = Write((name + ":Leaf").c_str(), kCategoryExpense);
    const std::int32_t parent = c.hParent;
    _BUDGET b;
    b.hCat = parent;
    b.sYear = 2024;
    ASSERT_EQ(BudgetWrite(&ini, kCard, &b), 0);
    // The budget application's name contains the handle, so it can be built only after the
    // category was written.
    const std::string app = std::string(k.app) == "budgets_" ? BudgetApplication(parent).str() : k.app;
    store_test::RefuseChanges(profile(), app, store_test::Refuse::kDeletes);
    EXPECT_NE(CategoryDelete(&ini, kCard, parent, 1), 0) << app;
    // Nothing of the removal was kept.
    EXPECT_EQ(Read(parent, 1).szCat, String(name)) << app;
    // Removing the parent would also move Leaf up, so its record must still name the parent after
    // the refusal.
    EXPECT_EQ(Level(c.hCat).parent, parent) << app;
    EXPECT_EQ(Indexed(kCategoryExpense, name.c_str()), parent) << app;
    // Three keys: the year 2024 and the two of the frequency pair.
    EXPECT_EQ(KeysOf(h(), BudgetApplication(parent).c_str()).size(), 3u) << app;
  }
}

TEST_F(CategoriesTest, RefusedWriteKeepsNothing) {
  Write("Home", kCategoryExpense);
  // The clock is fixed, so the handles to come are known: the second level's write fails
  // after the first level and its entry were written.
  // "Home" took the day's first handle, "Car" takes the second, "Fuel" the third.
  std::int32_t fuel = 0;
  short seq = 0;
  // Each pass overwrites fuel, so the third handle remains, the one that the write below will give
  // to the second level.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(HandleGenerateLong(&fuel, &seq), 0);
  store_test::RefuseChanges(profile(), kCategoryApp, store_test::Refuse::kWrites, HandleKey(fuel).str());
  _CATEGORY c;
  c.szCat = "Car:Fuel";
  c.sCatType = kCategoryExpense;
  EXPECT_EQ(CategoryWrite(&ini, kCard, &c), 1);
  // "Car" had been stored without trouble, yet it must be gone too: a path is written as a whole
  // or not at all.
  EXPECT_EQ(KeysOf(h(), kCategoryApp).size(), 1u);
  EXPECT_EQ(KeysOf(h(), kCategoryExpenseIndex), (std::vector<std::string>{"Home"}));
}

TEST_F(CategoriesTest, RewriteKeepsTheHandle) {
  const _CATEGORY fuel = Write("Car:Fuel", kCategoryExpense);
  // Passing the handle makes this a rename of "Fuel" to "Petrol" and not a second category under
  // "Car".
  const _CATEGORY petrol = Write("Car:Petrol", kCategoryExpense, 0, fuel.hCat);
  EXPECT_EQ(petrol.hCat, fuel.hCat);
  EXPECT_EQ(Read(fuel.hCat, 1).szCat, String("Car:Petrol"));
  EXPECT_EQ(Indexed(kCategoryExpense, "Car:Fuel"), 0) << "the old path no longer finds it";
  // A new category under the old name is a category of its own.
  const _CATEGORY fresh = Write("Car:Fuel", kCategoryExpense);
  EXPECT_NE(fresh.hCat, fuel.hCat);
  // A change of type keeps the handle, so the transactions keep their category.
  const _CATEGORY income = Write("Car:Petrol", kCategoryIncome, 0, fuel.hCat);
  EXPECT_EQ(income.hCat, fuel.hCat);
  EXPECT_EQ(Read(fuel.hCat, 0).sCatType, kCategoryIncome);
  EXPECT_EQ(Indexed(kCategoryIncome, "Car:Petrol"), fuel.hCat);
  // The entry has to move from one index to the other; left in both, the name would count as
  // undecided and bring up the question.
  EXPECT_EQ(Indexed(kCategoryExpense, "Car:Petrol"), 0);
  // Renaming a parent carries its children's paths along.
  const _CATEGORY auto_ = Write("Auto", kCategoryExpense, 0, fuel.hParent);
  EXPECT_EQ(auto_.hCat, fuel.hParent);
  // The child was not written again, so its path and its index entry must have followed from the
  // rename of the parent.
  EXPECT_EQ(Read(fresh.hCat, 1).szCat, String("Auto:Fuel"));
  EXPECT_EQ(Indexed(kCategoryExpense, "Auto:Fuel"), fresh.hCat);
}

TEST_F(CategoriesTest, ListsAndListsByType) {
  Write("Salary:Bonus", kCategoryIncome);
  Write("Food", kCategoryExpense);
  short started = 0, mark = 0;
  String keys;
  // Multisets, so that a category listed twice would show.
  std::multiset<std::string> all, income;
  _CATEGORY c;
  while (CategoriesList(&ini, kCard, &c, 1, &mark, &started, &keys) == 0) all.insert(c.szCat.str());
  EXPECT_EQ(all, (std::multiset<std::string>{"Salary", "Salary:Bonus", "Food"}));
  // The end of the first list sets started back, which lets the list by type below begin afresh
  // with the same variables.
  EXPECT_EQ(started, 0);
  c.sCatType = kCategoryIncome;
  while (CategoriesListByType(&ini, kCard, &c, 1, &mark, &started, &keys) == 0) {
    income.insert(c.szCat.str());
    EXPECT_EQ(c.sCatType, kCategoryIncome);
    // The type is the filter on the way in and the category's own type on the way out, so it is
    // set again before the next call.
    c.sCatType = kCategoryIncome;
  }
  EXPECT_EQ(income, (std::multiset<std::string>{"Salary", "Salary:Bonus"}));
  c.sCatType = kCategoryUndecided;
  // There is no index for an undecided type, so the list gives 1 at once.
  EXPECT_EQ(CategoriesListByType(&ini, kCard, &c, 1, &mark, &started, &keys), 1);
}

}  // namespace

namespace {

// With debugging on, the failures that the families log leave exactly their lines.
TEST(MasterDataLog, FailuresWriteTheirLines) {
  testing_support::TempHome home;
  std::filesystem::create_directory(home.file("folio.3"));
  HINI settings = PrfOpen("qdhub.ini");
  short on = 1;
  // The switch is a two-byte number in the common settings, set before the first category call so
  // that the failures below are logged.
  ASSERT_EQ(PrfPutStruct(settings, "Debug", "Debug", &on, 2, 1), 0);
  PrfClose(settings);
  const double at = GuiDateTime(2024, 1, 2, 3, 4, 5);
  GuiSetClock([at] { return at; });
  ProfileCache ini = 0;

  _CATEGORY blank;
  blank.szCat = "  ";
  EXPECT_EQ(CategoryWrite(&ini, 3, &blank), -1);
  _CATEGORY untyped;
  untyped.szCat = "Car";
  EXPECT_EQ(CategoryGetFromName(&ini, 3, &untyped), -1);
  _CATEGORY transfer;
  transfer.hCat = kTransferCategoryBase + 9;
  short mark = 0;
  // The result is kept because the log line quotes the number that AccountRead returned.
  const short r = CategoryRead(&ini, 3, &transfer, 0, &mark);
  EXPECT_NE(r, 0);
  // A parent that is gone: the path stops where the chain breaks.
  CategoryRecord orphan;
  orphan.type = kCategoryExpense;
  orphan.name = "Leaf";
  // The record is written directly, since CategoryWrite creates the parents it names and could not
  // leave a gap. The read still succeeds, with the part of the path that could be followed.
  orphan.parent = 424242;
  char raw[CategoryRecord::kSize];
  orphan.encode(raw);
  ASSERT_EQ(PrfPutStruct(static_cast<HINI>(ini), kCategoryApp, "777", raw, CategoryRecord::kSize, 1), 0);
  _CATEGORY leaf;
  leaf.hCat = 777;
  ASSERT_EQ(CategoryRead(&ini, 3, &leaf, 1, &mark), 0);
  EXPECT_EQ(leaf.szCat, String("Leaf"));

  const std::string log = testing_support::ReadFileBytes(home.file("qderror.log"));
  // Day, month and two-digit year: the clock's 2 January 2024 gives 02/01/24.
  const std::string stamp = "02/01/24 03:04:05: ";
  for (const std::string& line :
       {std::string("CategoryWrite : Category has no name : nothing to save."),
        std::string("CategoryGetFromName : CategoryType for 'Car' not specified"),
        "CategoryRead (" + std::to_string(kTransferCategoryBase + 9) + " : AccountRead = " +
            std::to_string(r),
        std::string("CategoryRead : PrfGetStruct (tree) != 0")})
    EXPECT_NE(log.find(stamp + line + "\r\n"), std::string::npos) << line << "\n" << log;
  PrfClose(static_cast<HINI>(ini));
  GuiResetClock();
}

// A parent chain that loops back (damaged data) ends instead of running for ever.
TEST(CategoriesDamage, LoopingParentChainEnds) {
  testing_support::TempHome home;
  std::filesystem::create_directory(home.file("folio.3"));
  ProfileCache ini = 0;
  // The records below go in through the profile calls, which need an open handle, so the card's
  // profile is opened first.
  ASSERT_EQ(CardProfileOpen(&ini, 3), 0);
  // 11 names 12 as its parent and 12 names 11.
  for (auto [handle, parent, name] : {std::tuple{11, 12, "Eleven"}, std::tuple{12, 11, "Twelve"}}) {
    CategoryRecord level;
    level.type = kCategoryExpense;
    level.name = name;
    level.parent = parent;
    char raw[CategoryRecord::kSize];
    level.encode(raw);
    ASSERT_EQ(PrfPutStruct(static_cast<HINI>(ini), kCategoryApp, HandleKey(handle), raw,
                           CategoryRecord::kSize, 1), 0);
  }
  _CATEGORY c;
  c.hCat = 11;
  short mark = 0;
  ASSERT_EQ(CategoryRead(&ini, 3, &c, 1, &mark), 0);
  // From 11 the walk reaches 12 and is then led back to 11, where it stops, so each name appears
  // once.
  EXPECT_EQ(c.szCat, String("Twelve:Eleven"));
  // The child 12 would move up to the parent of 11, which is 12 itself. It has to become a top
  // level instead, or it would be its own parent.
  EXPECT_EQ(CategoryDelete(&ini, 3, 11, 1), 0);
  c.hCat = 12;
  ASSERT_EQ(CategoryRead(&ini, 3, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("Twelve"));
  EXPECT_EQ(c.hParent, 0) << "the child of the removed level is a top level now";
  PrfClose(static_cast<HINI>(ini));
}

}  // namespace
