// The release 3.10 reader's frame: the source directory and the name lists of the folder
// list profile.
#include "upgrade/release310/tests/OldTree310.h"

namespace {

using namespace old310;

class Frame310 : public Tree310 {};

TEST_F(Frame310, FolderNamesWalkUnderTheSourceWithoutItsTrailingBackslash) {
  folios({{"FolioNames", {{"Home", Text0("3")}, {"Gone", Text0("0")}, {"Work", Text0("12")}}},
          {"3.AccountNames", {{"Cash", Text0("7")}}}});
  short h = 0;
  String rest;
  short started = 0;
  ASSERT_EQ(MainQueryList310(0, &h, &rest, &started), 0);
  EXPECT_EQ(h, 3);
  ASSERT_EQ(MainQueryList310(0, &h, &rest, &started), 0);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(MainQueryList310(0, &h, &rest, &started), 1);
  started = 0;
  ASSERT_EQ(MainQueryList310(3, &h, &rest, &started), 0);
  EXPECT_EQ(h, 7);
}

}  // namespace
