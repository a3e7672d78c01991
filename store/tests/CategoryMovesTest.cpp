// A category's move as every program finishes it, and the saves that come after it: a record
// written with a category a move removed follows that category's records, by RecordWrite and
// by the batch alike; a category standing (or never moved) keeps its own.
#include "store/CategoryMoves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TempHome.h"
#include "store/Categories.h"
#include "store/Memorized.h"
#include "store/ProfileRecords.h"
#include "store/RecordBatch.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using namespace store_test;

class CategoryMoves : public ::testing::Test {
 protected:
  testing_support::TempHome home;
  void SetUp() override {
    EmptyInstallation(home.install());
    MakeTwoAccountCard(home.install());
    CategorySetQuestionHook([](const String&, const String&) { return false; });
  }
  void TearDown() override { CategorySetQuestionHook(nullptr); }

  std::int32_t Category(const char* path) {
    ProfileCache cache = 0;
    _CATEGORY c;
    c.szCat = path;
    c.sCatType = kCategoryExpense;
    EXPECT_EQ(CategoryWrite(&cache, kCard, &c), 0) << path;
    PrfClose(static_cast<HINI>(cache));
    return c.hCat;
  }
  // A move noted as the category editor notes it, in one update of the card profile.
  static void Note(std::int32_t from, std::int32_t to, bool drop) {
    ProfileCache cache = 0;
    ASSERT_EQ(CardProfileOpen(&cache, kCard), 0);
    const HINI card = static_cast<HINI>(cache);
    ASSERT_TRUE(PrfBeginUpdate(card));
    CategoryMoveNote(card, from, to, drop);
    ASSERT_TRUE(PrfEndUpdate(card, true));
    PrfClose(card);
  }
  static std::int32_t CarriedTo(std::int32_t hCat) {
    ProfileCache cache = 0;
    EXPECT_EQ(CardProfileOpen(&cache, kCard), 0);
    const std::int32_t to = CategoryCarriedTo(static_cast<HINI>(cache), hCat);
    PrfClose(static_cast<HINI>(cache));
    return to;
  }
  static std::vector<std::int32_t> Categories(short account) {
    CardSet set(account);
    std::vector<std::int32_t> out;
    _REC r;
    r.hAccount = account;
    r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
    short started = 0;
    while (RecordsListFwd(set.file, &set.info, kCard, &r, &started) == 0) out.push_back(r.hCat);
    return out;
  }
  static _REC New(std::int32_t hCat, int day) {
    _REC r;
    r.hAccount = kBank;
    r.sYear = 2025, r.sMonth = 3, r.sDay = static_cast<short>(day);
    RecSetText(r.szAmount, "-5");
    r.hCat = hCat;
    return r;
  }
};

// What a record of each handle is written with once the moves stand: merged into food, then
// food merged into home (a chain), fuel deleted (to no category), a handle never a category,
// a standing one, none, an account's transfer category.
TEST_F(CategoryMoves, ARecordOfAMovedCategoryFollowsItsRecordsAndAnyOtherKeepsItsOwn) {
  const std::int32_t diesel = Category("Car:Diesel"), food = Category("Food"), home = Category("Home");
  const std::int32_t fuel = Category("Car:Fuel"), kept = Category("Kept");
  for (auto [from, to] : {std::pair{diesel, food}, std::pair{food, home}, std::pair{fuel, 0}}) {
    Note(from, to, true);
    ASSERT_EQ(CategoryMoveFinish(kCard), 0);
    EXPECT_FALSE(CategoryMovePending(kCard));
  }
  const struct {
    const char* what;
    std::int32_t hCat, to;
  } cases[] = {
      {"merged, then its target merged on", diesel, home},
      {"merged into the standing one", food, home},
      {"deleted: to no category", fuel, 0},
      {"standing", kept, kept},
      {"the merge's target", home, home},
      {"no category", 0, 0},
      {"a handle no move removed", 4242, 4242},
      {"a transfer", kTransferCategoryBase + kVisa, kTransferCategoryBase + kVisa},
  };
  for (const auto& c : cases) EXPECT_EQ(CarriedTo(c.hCat), c.to) << c.what;
  // Saved by a program that read the categories before the moves: one by one and in a batch.
  {
    CardSet bank(kBank);
    for (int d = 1; d <= 3; ++d) {
      _REC r = New(d == 1 ? diesel : d == 2 ? fuel : kept, d);
      ASSERT_EQ(RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 0), 0);
    }
    RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank);
    for (int d = 4; d <= 9; ++d) {
      _REC r = New(d % 2 ? diesel : food, d);
      ASSERT_EQ(batch.Write(&r, 0), 0);
    }
  }
  EXPECT_EQ(Categories(kBank), (std::vector<std::int32_t>{home, 0, kept, home, home, home, home, home, home}));
}

// A category that stands again under a handle a move removed (a new one given that handle)
// keeps its records.
TEST_F(CategoryMoves, ACategoryStandingAgainUnderAMovedHandleKeepsItsRecords) {
  const std::int32_t diesel = Category("Car:Diesel"), food = Category("Food");
  Note(diesel, food, true);
  ASSERT_EQ(CategoryMoveFinish(kCard), 0);
  ASSERT_EQ(CarriedTo(diesel), food);
  ProfileCache cache = 0;
  ASSERT_EQ(CardProfileOpen(&cache, kCard), 0);
  CategoryRecord again;
  again.type = kCategoryExpense;
  again.name = "Again";
  char raw[CategoryRecord::kSize];
  again.encode(raw);
  ASSERT_EQ(PrfPutStruct(static_cast<HINI>(cache), kCategoryApp, HandleKey(diesel), raw, CategoryRecord::kSize, 1), 0);
  PrfClose(static_cast<HINI>(cache));
  EXPECT_EQ(CarriedTo(diesel), diesel);
}

// The move carries the records of every account and the memorized items, then the category
// goes with the note; a move made again finds nothing; a move whose category is not to go
// leaves it standing.
TEST_F(CategoryMoves, AMoveGivesEveryAccountsRecordsAndTheMemorizedItemsToTheOtherCategory) {
  const std::int32_t diesel = Category("Car:Diesel"), food = Category("Food");
  for (short account : {kBank, kVisa}) {
    CardSet set(account);
    for (int d = 1; d <= 2; ++d) {
      _REC r = New(d == 1 ? diesel : food, d);
      r.hAccount = account;
      ASSERT_EQ(RecordWrite(set.file, &set.info, set.cache, kCard, &r, 0), 0);
    }
  }
  ProfileCache cache = 0;
  _MEMORIZED m;
  m.szMem = "Fill up";
  m.hCat = diesel;
  ASSERT_EQ(MemWrite(&cache, kCard, &m), 0);
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "the category goes" : "the category stays");
    Note(diesel, food, drop);
    std::vector<std::string> read, moved;
    const CategoryMoveProgress progress{[&](const String& a) { read.push_back(a.str()); },
                                        [&](const String& a) { moved.push_back(a.str()); }};
    ASSERT_EQ(CategoryMoveFinish(kCard, 0, 0, nullptr, &progress), 0);
    EXPECT_EQ(read, (std::vector<std::string>{"Current", "Visa"}));
    EXPECT_EQ(moved, read);
    for (short account : {kBank, kVisa}) EXPECT_EQ(Categories(account), (std::vector<std::int32_t>{food, food}));
    _MEMORIZED back;
    back.handle = m.handle;
    ASSERT_EQ(MemRead(&cache, kCard, &back), 0);
    EXPECT_EQ(back.hCat, food);
    _CATEGORY c;
    c.hCat = diesel;
    short deleted = 0;
    EXPECT_EQ(CategoryRead(&cache, kCard, &c, 1, &deleted) == 0, !drop);
    EXPECT_EQ(CarriedTo(diesel), drop ? food : diesel);
    EXPECT_FALSE(CategoryMovePending(kCard));
    EXPECT_EQ(CategoryMoveFinish(kCard), 0) << "nothing left to move";
  }
  PrfClose(static_cast<HINI>(cache));
}

}  // namespace
