// All fields through the window over a real card: a value held by only one field of a
// record (its cheque's category, its class, a split line's memo, its code) finds the record,
// and a record holding it nowhere is not listed; the number field alone finds only codes.
#include <set>

#include "search/tests/Fixture.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;

class SearchAllFields : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    const std::int32_t water = Category("Utilities:Water", kCategoryExpense);
    const std::int32_t phone = Category("Utilities:Phone", kCategoryExpense);
    std::int32_t work = 0;
    ASSERT_EQ(ClassWrite(profile_.cache(), kCard, &work, "Work"), 0);
    const std::int32_t transfer = Code("Transfer");
    city_ = Write({kYear, 1, 2, "City Utilities", "-8520", 101, 0, 0, 0, 0, 0, 0, water});
    phone_ = Write({kYear, 1, 3, "Phone Company", "-3000", 102, 0, 0, 0, 0, 0, 0, phone});
    book_ = Write({kYear, 1, 4, "Bookshop", "-1999", 0, transfer});
    cinema_ = Write({kYear, 1, 5, "Cinema", "-1200", 0, transfer});
    const std::int32_t parent = Write({kYear, 1, 6, "Shop", "-500"});
    split_ = Write({kYear, 1, 6, "Shop", "-500", 0, 0, 0, 0, 0, 0, parent});
    Write({kYear, 1, 7, "Zoo", "-700", 7});
    AccountSet& set = Set();
    _REC r = Stored(phone_);
    r.hClass = work;  // "r" only in the class
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    r = Stored(split_);
    RecSetText(r.szMemo, "Paper");  // "r" only in the split line's memo
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    ASSERT_TRUE(OpenWindow());
  }
  static std::set<LONG> Listed() {
    std::set<LONG> out;
    for (LONG i = 0; i < DLG_Repl()[kResults].ItemCount(); ++i) out.insert(DLG_Repl()[kResults].GetItemHandle(i));
    return out;
  }
  std::int32_t city_ = 0, phone_ = 0, book_ = 0, cinema_ = 0, split_ = 0;
};

TEST_F(SearchAllFields, EveryFieldOfTheJoinedTextFindsTheRecordTheClassAmongThem) {
  const struct {
    short field;
    const char* value;
    std::set<LONG> expected;
  } cases[] = {
      {kFieldAll, "r", {city_, phone_, book_, cinema_, split_}},
      {kFieldAll, "WORK", {phone_}},    // the class alone
      {kFieldAll, "water", {city_}},    // the category's path
      {kFieldAll, "paper", {split_}},   // a split line's memo
      {kFieldAll, "102", {phone_}},     // the cheque number
      {kFieldAll, "-85.20", {city_}},   // the amount as shown
      {kFieldClass, "work", {phone_}},
      // The number field alone: only the codes hold "r", the cheques do not.
      {kFieldNumber, "r", {book_, cinema_}},
  };
  for (const auto& c : cases) {
    Command(kCmdClear);
    SearchFor(c.field, c.value, kYear);
    EXPECT_EQ(Listed(), c.expected) << c.field << " " << c.value;
  }
}

}  // namespace
}  // namespace search_test
