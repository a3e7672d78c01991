// The Search dialog: the card's categories by full path name and type, and the open accounts
// that use one.
#include "headings/tests/Fixture.h"

namespace headings_test {
namespace {

class HeadingsFind : public HeadingsFixture {};

TEST_F(HeadingsFind, ListsBothCarsAndCountsTheOpenAccountsThatUseACategory) {
  Category("Car", kCategoryIncome);
  const std::int32_t car = Category("Car", kCategoryExpense);
  const short a = NewAccount("Current"), b = NewAccount("Savings"), c = NewAccount("Old", true);
  NewAccount("Unused");
  for (short account : {a, b, c}) Record(account, car);
  OpenWindow();
  Command(kSearchButton);
  ASSERT_NE(DLG_Find().Handle(), 0u);
  EXPECT_FALSE(On(kSearchButton));
  _WINDOW& box = DLG_Find()[kFindCategories];
  std::vector<std::string> items;
  for (LONG i = 0; i < box.ItemCount(); ++i) items.push_back(box.GetItemText(i).str());
  EXPECT_EQ(items, (std::vector<std::string>{"Car+", "Car-"}));
  box.Select(1);
  WinSendMsg(DLG_Find().Handle(), WM_CONTROL, MPFROM2SHORT(kFindCategories, CBN_LBSELECT), 0);
  WinSendMsg(DLG_Find().Handle(), WM_COMMAND, DID_OK, 0);
  _WINDOW& results = DLG_Find()[kFindResults];
  std::vector<std::string> lines;
  for (LONG i = 0; i < results.ItemCount(); ++i) lines.push_back(results.GetItemText(i).str());
  EXPECT_EQ(lines, (std::vector<std::string>{"Household : Current", "Household : Savings"}));
  EXPECT_EQ(DLG_Find()[kFindCount].GetText().str(), T(798) + ":  2");
  WinSendMsg(DLG_Find().Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(DLG_Find().Handle(), 0u);
  EXPECT_TRUE(On(kSearchButton));
}

}  // namespace
}  // namespace headings_test
