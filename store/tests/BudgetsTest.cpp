/*
 * Checks how a category's yearly budgets are written, read, listed and deleted on card 4. The
 * fixture's Write stores a year through BudgetWrite, and the tests then look at it from two sides:
 * through the budget calls, and as raw profile entries fetched with h(). Both sides share the
 * handle cache ini, which starts at 0, so h() is of use once a budget call has gone through it.
 * Years are separate keys of one application per category, while frequency and weekday are a
 * single pair beside them.
 */
#include "store/Budgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

class BudgetsTest : public store_test::CardTest<4> {
 protected:
  static constexpr std::int32_t kCat = 1219240;
  // Month m gets base + m, so one amount tells both the write and the month it came from: with
  // base 100, index 3 holds 103. The ASSERT inside leaves this helper alone, and the calling test
  // runs on.
  void Write(short year, int base, short frequency = 0, short weekday = 0) {
    _BUDGET b;
    b.hCat = kCat;
    b.sYear = year;
    for (int m = 0; m < 12; ++m) b.iBudget[m] = Scaled(base + m);
    b.sFrequency = frequency;
    b.sDayOfWeek = weekday;
    ASSERT_EQ(BudgetWrite(&ini, kCard, &b), 0) << year;
  }
};

// The record is 2 bytes of year and twelve amounts of 22 bytes, 2 + 12 * 22 = 266. Amounts are
// text padded with blanks on the right, and a month never set is stored as "0". Frequency and
// weekday lie outside the record under keys of their own.
TEST_F(BudgetsTest, StoredYearOf266Bytes) {
  _BUDGET b;
  b.hCat = kCat;
  b.sYear = 2024;
  b.iBudget[0] = Scaled(mpz_class(1250), 2);
  b.iBudget[11] = Scaled(-7);
  b.sFrequency = 1;
  b.sDayOfWeek = 5;
  ASSERT_EQ(BudgetWrite(&ini, kCard, &b), 0);
  const String app("budgets_1219240");
  char raw[BudgetRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), app, "2024", raw, BudgetRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw), 2024);
  EXPECT_EQ(std::string(raw + 2, 22), "12.50" + std::string(17, ' '));
  EXPECT_EQ(std::string(raw + 2 + 22, 22), "0" + std::string(21, ' '));
  EXPECT_EQ(std::string(raw + 2 + 11 * 22, 22), "-7" + std::string(20, ' '));
  char pair[2];
  ASSERT_EQ(PrfGetStruct(h(), app, "sFrequency", pair, 2, 1), 0);
  EXPECT_EQ(GetShort(pair), 1);
  ASSERT_EQ(PrfGetStruct(h(), app, "sDayOfWeek", pair, 2, 1), 0);
  EXPECT_EQ(GetShort(pair), 5);
}

// Years outside 1 to 9999 all mean the budget without a year, stored under "0".
TEST_F(BudgetsTest, YearsOutsideTheRangeAreTheBudgetWithoutAYear) {
  struct Case {
    short written, read;
  } cases[] = {{0, 0}, {-5, 0}, {10000, -5}, {-5, 10000}, {0, -1}};
  // The base is ten times the year written, so the amount read back shows which write is in place.
  // The last case expects 0 where the case before it left -50, which proves that "0" was
  // overwritten.
  for (const Case& k : cases) {
    Write(k.written, 10 * k.written);
    char raw[BudgetRecord::kSize];
    ASSERT_EQ(PrfGetStruct(h(), "budgets_1219240", "0", raw, BudgetRecord::kSize, 1), 0) << k.written;
    EXPECT_EQ(GetShort(raw), 0) << k.written;
    // No key may appear under the number as passed, such as "10000"; just the written year 0 has
    // its own number as the key.
    EXPECT_EQ(PrfGetSize(h(), "budgets_1219240", HandleKey(k.written)), k.written == 0 ? 266u : 0u)
        << k.written;
    _BUDGET b;
    b.hCat = kCat;
    b.sYear = k.read;
    ASSERT_EQ(BudgetRead(&ini, kCard, &b), 0) << k.written << " read as " << k.read;
    EXPECT_EQ(b.iBudget[0], Scaled(10 * k.written)) << k.written;
    EXPECT_EQ(b.sYear, k.read) << "the year stays as passed";
  }
  // Both ends of the range still count as years and get keys of their own.
  for (short year : {1, 9999}) {
    Write(year, year);
    EXPECT_EQ(PrfGetSize(h(), "budgets_1219240", HandleKey(year)), 266u) << year;
  }
}

TEST_F(BudgetsTest, ReadTakesEitherHandle) {
  Write(2024, 100, 1, 3);
  struct Case {
    std::int32_t hBudget, hCat;
    // One handle is enough and the other is filled in from it. Two handles that differ fail, even
    // though one of them has a budget stored.
    short result;
  } cases[] = {{kCat, 0, 0}, {0, kCat, 0}, {kCat, kCat, 0}, {0, 0, -1}, {-3, -3, -1}, {kCat, 99, -1}};
  for (const Case& k : cases) {
    _BUDGET b;
    b.hBudget = k.hBudget;
    b.hCat = k.hCat;
    b.sYear = 2024;
    EXPECT_EQ(BudgetRead(&ini, kCard, &b), k.result) << k.hBudget << "/" << k.hCat;
    if (k.result == 0) {
      EXPECT_EQ(b.hBudget, kCat);
      EXPECT_EQ(b.hCat, kCat);
      EXPECT_EQ(b.iBudget[3], Scaled(103));
      EXPECT_EQ(b.sFrequency, 1);
      EXPECT_EQ(b.sDayOfWeek, 3);
    }
  }
  _BUDGET b;
  b.hCat = kCat;
  // Card number 0 gives 1, which callers can tell from the -1 of a budget that is not found.
  EXPECT_EQ(BudgetRead(&ini, 0, &b), 1);
  EXPECT_EQ(BudgetWrite(&ini, 0, &b), 1);
  b.hCat = 0;
  b.hBudget = kCat;
  EXPECT_EQ(BudgetWrite(&ini, kCard, &b), 1) << "the category handle is the one written under";
  EXPECT_TRUE(PrfGetKeys(h(), "budgets_0").IsNull());
}

TEST_F(BudgetsTest, MissingYearLeavesTheAmounts) {
  Write(2024, 100);
  _BUDGET b;
  b.hCat = kCat;
  b.sYear = 2023;
  // The 42s stand for the caller's own amounts, which a failed read must not touch. CategoryRead
  // differs here: it sets the amounts to zero for a year without a budget.
  for (auto& amount : b.iBudget) amount = Scaled(42);
  EXPECT_EQ(BudgetRead(&ini, kCard, &b), -1);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(b.iBudget[m], Scaled(42)) << m;
}

TEST_F(BudgetsTest, ListGivesTheYearsAndSkipsTheFrequencyKeys) {
  Write(2023, 10, 0, 0);
  Write(2024, 20, 1, 4);  // the pair written last holds for every year
  short started = 0;
  String keys;
  _BUDGET b;
  std::set<short> years;
  // The position is kept in started and keys between calls, so both must be passed on unchanged
  // until the result is no longer 0. At the end started is 0 again, and the same variables can
  // begin another list.
  while (BudgetsList(&ini, kCard, kCat, &b, &started, &keys) == 0) {
    years.insert(b.sYear);
    EXPECT_EQ(b.hCat, kCat);
    EXPECT_EQ(b.hBudget, kCat);
    EXPECT_EQ(b.sFrequency, 1) << b.sYear;
    EXPECT_EQ(b.sDayOfWeek, 4) << b.sYear;
    EXPECT_EQ(b.iBudget[0], Scaled(b.sYear == 2023 ? 10 : 20));
  }
  EXPECT_EQ(years, (std::set<short>{2023, 2024}));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(BudgetsList(&ini, kCard, 555, &b, &started, &keys), 1) << "a category without budgets";
  EXPECT_EQ(BudgetsList(&ini, 0, kCat, &b, &started, &keys), 1);
}

TEST_F(BudgetsTest, DeleteRemovesOneYear) {
  Write(2023, 10);
  Write(2024, 20);
  EXPECT_EQ(BudgetDelete(&ini, kCard, kCat, 2023), 0);
  EXPECT_EQ(PrfGetSize(h(), "budgets_1219240", "2023"), 0u);
  EXPECT_EQ(PrfGetSize(h(), "budgets_1219240", "2024"), 266u);
  EXPECT_EQ(PrfGetSize(h(), "budgets_1219240", "sFrequency"), 2u) << "frequency stays";
  // Deleting a year that is not there counts as success, so a caller need not look first.
  EXPECT_EQ(BudgetDelete(&ini, kCard, kCat, 2023), 0) << "nothing to remove";
  EXPECT_EQ(BudgetDelete(&ini, kCard, 0, 2024), 1);
  EXPECT_EQ(BudgetDelete(&ini, 0, kCat, 2024), 1);
}

TEST_F(BudgetsTest, RefusedDeleteIsReported) {
  Write(2024, 20);
  // The trap covers deletes in this one application, so the write before it goes through. The
  // refusal has to come back as -1 with the 266 bytes still in place.
  store_test::RefuseChanges(home.file("folio.4/accts.dat"), "budgets_1219240", store_test::Refuse::kDeletes);
  EXPECT_EQ(BudgetDelete(&ini, kCard, kCat, 2024), -1);
  EXPECT_EQ(PrfGetSize(h(), "budgets_1219240", "2024"), 266u);
}

}  // namespace
