// The release 3.10 reader's master data over profiles written as the old release left them.
#include <algorithm>
#include <vector>

#include "shared/profile/Profile.h"
#include "upgrade/release310/MasterData310.h"
#include "upgrade/release310/tests/OldTree310.h"

namespace {

using namespace old310;
using upgrade_testing::Contents;

// Writes small binary profiles for a card or for the folder list, calls the reader's enumerating
// and getting functions on them, and checks return codes, output buffers and log lines. A walk
// begins with started at 0 and is called again with the same variables, which carry its position,
// until the code is not 0. Two codes mark an end: 1 for the walks over name lists and budget keys,
// -1 for those over strings of handle flags.
class MasterData310 : public Tree310 {
 protected:
  // Counts the log lines that end with the given text. The appended CR LF keeps "= -99" from
  // matching a longer number such as "= -990"; the start of the line is left open.
  int lines(const std::string& line) const {
    const std::string all = log(), want = line + "\r\n";
    int n = 0;
    for (auto at = all.find(want); at != std::string::npos; at = all.find(want, at + 1)) ++n;
    return n;
  }
  void genini(int f, const IniApps& apps) { write(folder(f) / "genini.ini", WriteBinaryIni(apps)); }
};

TEST_F(MasterData310, CodesAndClassesLogNoMissingName) {
  // Blank is listed under handle 2, but its own section stores an empty szCode. The walk must
  // return that stored name, not the one in the list.
  genini(3, {{"CodeNames", {{"Rent", Text0("1")}, {"Blank", Text0("2")}}},
             {"Codes.1.", {{"szCode", Text0("Rent")}}},
             {"Codes.2.", {{"szCode", Text0("")}}},
             {"Codes.1.Fee", {{"sFree", Text0("1")}, {"iCost", Text0("0.50")}}},
             {"ClassNames", {{"Home", Text0("7")}}},
             {"Classes.7.", {{"szClass", Text0(" Home ")}}}});
  short h = 0, deleted = 0, started = 0;
  String name;
  ASSERT_EQ(CodeEnum310(3, &h, &name, &deleted, &started), 0);
  EXPECT_EQ(name, String("Rent"));
  ASSERT_EQ(CodeEnum310(3, &h, &name, &deleted, &started), 0);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(name, String(""));  // not the code before's
  EXPECT_EQ(CodeEnum310(3, &h, &name, &deleted, &started), 1);

  _FEES310 fees;
  // The fee section of code 1 has no iOwed, so it must read as zero. Code 5 has no section and
  // gives -1, whereas the absent class 8 further down gives -99.
  h = 1;
  ASSERT_EQ(CodeGet310(3, &h, &name, &fees, &deleted), 0);
  EXPECT_EQ(fees.hFee, 1);
  EXPECT_EQ(GuiStr(fees.iCost), String("0.50"));
  EXPECT_TRUE(fees.iOwed.IsZero());
  h = 5;
  EXPECT_EQ(CodeGet310(3, &h, &name, &fees, &deleted), -1);
  h = 7;
  // The stored " Home " comes back without its outer blanks; post and design names further down
  // keep theirs.
  ASSERT_EQ(ClassGet310(3, &h, &name, &deleted), 0);
  EXPECT_EQ(name, String("Home"));
  h = 8;
  // Filled beforehand to show that a failed get leaves the caller's name alone.
  name = String("kept");
  EXPECT_EQ(ClassGet310(3, &h, &name, &deleted), -99);
  EXPECT_EQ(name, String("kept"));
  EXPECT_EQ(log().find("PrfGetString"), std::string::npos);  // 3.10 logs neither

  EXPECT_EQ(ClassEnum310(0, &h, &name, &deleted, &started), -1);
  EXPECT_EQ(lines("ClassEnumold : hFolder = 0"), 1);
}

TEST_F(MasterData310, MemorizedTransactions) {
  // Gone is listed first but has no section Memorized.4., so the walk has to get past an entry it
  // cannot read.
  genini(3, {{"MemorizedNames", {{"Gone", Text0("4")}, {"Rent", Text0("2")}}},
             {"Memorized.2.", {{"szMem", Text0(" Rent ")}, {"lCheq", Text0("123456")}, {"iAmount", Text0("12.50")},
                               {"szMemo", Text0(" m ")}, {"hSplits", Text0("3.4")}}}});
  _MEMORIZED310 m;
  short deleted = 0, started = 0;
  // This -99 is not the end: hMem already holds the failed handle, and the next call goes on to
  // Rent. A loop that stops at the first nonzero code would miss the rest.
  EXPECT_EQ(MemEnum310(3, &m, &deleted, &started), -99);
  EXPECT_EQ(m.hMem, 4);
  EXPECT_EQ(lines("MemEnum : MemGet = -99"), 1);
  EXPECT_EQ(log().find("MemGet : PrfGetString"), std::string::npos);
  ASSERT_EQ(MemEnum310(3, &m, &deleted, &started), 0);
  EXPECT_EQ(m.hMem, 2);
  EXPECT_EQ(m.szMem, String("Rent"));
  EXPECT_EQ(m.lCheq, 123456);
  EXPECT_EQ(GuiStr(m.iAmount), String("12.50"));
  EXPECT_EQ(m.hCode, 0);
  // Unlike szMem, the memo keeps its outer blanks, and hSplits stays dotted text instead of being
  // taken apart into handles.
  EXPECT_EQ(m.szMemo, String(" m "));
  EXPECT_EQ(m.hSplits, String("3.4"));
  EXPECT_EQ(MemEnum310(3, &m, &deleted, &started), 1);
}

TEST_F(MasterData310, CategoriesHaveNoAccountHandlesAndTheWalkRepairsInMemory) {
  // Position n of Handles, counted from 1, is the flag of category n. In "11 1", category 1 is
  // flagged without a section, 2 has one, 3 is blank and 4 is flagged behind the blank.
  genini(3, {{"3.Categories", {{"Handles", Text0("11 1")}}},
             {"Categories.2.", {{"hCat", Text0("2")}, {"szCat", Text0("Car:Fuel")}, {"chType", Text0("E")}}},
             {"Categories.1003.", {{"hCat", Text0("1003")}, {"szCat", Text0("Big")}, {"chType", Text0("I")}}}});
  // Taken before the walk, because its repair must show in later reads but not in the files.
  const auto before = Contents(src);
  _CATEGORY310 c;
  short deleted = 0, started = 0;
  // The get finds section Categories.1003. although the flag string has only four positions.
  c.hCat = 1003;
  ASSERT_EQ(CategoryGet310(3, &c, 0, &deleted), 0);
  EXPECT_EQ(c.szCat, String("Big"));
  EXPECT_EQ(c.chType, String("I"));
  c.hCat = 1;
  EXPECT_EQ(CategoryGet310(3, &c, 0, &deleted), -99);
  EXPECT_EQ(log().find("CategoryGet : PrfGetString"), std::string::npos);

  // Category 1 has no section, so this one call sets its flag to 0 and moves on to 2.
  ASSERT_EQ(CategoryEnum310(3, &c, 1, &started, &deleted), 0);
  EXPECT_EQ(c.hCat, 2);
  EXPECT_EQ(c.szCat, String("Car:Fuel"));
  // A blank ends the walk, so the flag at 4 is not reached and keeps its 1 in the repaired string.
  EXPECT_EQ(CategoryEnum310(3, &c, 1, &started, &deleted), -1);  // the blank at 3
  EXPECT_EQ(started, 0);
  String handles;
  ASSERT_EQ(PrfGetString(PrfOpenGenINI310(3), "3.Categories", "Handles", &handles, 1), 0);
  // The repaired string is padded to 999 positions: 4 characters and 995 blanks.
  EXPECT_EQ(handles, String("01 1" + std::string(995, ' ')));

  // The card closed and its profile opened anew: the repair is still what the process sees.
  short file = 0;
  AInfo keys{};
  CloseFile310(3, &file, &keys);
  // Emptied so that the text of the read above cannot satisfy the comparison.
  handles = String();
  ASSERT_EQ(PrfGetString(PrfOpenGenINI310(3), "3.Categories", "Handles", &handles, 1), 0);
  EXPECT_EQ(handles, String("01 1" + std::string(995, ' ')));
  EXPECT_EQ(Contents(src), before);
}

TEST_F(MasterData310, BudgetYearsOneCallEach) {
  IniKeys budget;
  // A value tells its own key: the year less 1995, a point, then the month. Month 11 of 1997 is
  // "2.11", so a value in the wrong year or month shows.
  for (int year : {1996, 1997})
    for (int m = 0; m < 12; ++m)
      budget.push_back({std::to_string(year) + "." + std::to_string(m) + ".", Text0(std::to_string(year - 1995) + "." +
                                                                                  std::to_string(m))});
  genini(3, {{"Budgets.5.", budget}});
  _CATEGORY310 c;
  c.hCat = 5;
  String rest;
  short started = 0, r;
  std::vector<int> years;
  // The walk succeeds once per stored month key, not once per year: 24 times here, 12 for either
  // year. Months 0 and 11 of the year are both filled on each of these calls.
  while ((r = BudgetEnum310(3, &c, &rest, &started)) == 0) {
    years.push_back(c.sBudgetYear);
    EXPECT_EQ(GuiStr(c.iBudget[0]), String(std::to_string(c.sBudgetYear - 1995) + ".0"));
    EXPECT_EQ(GuiStr(c.iBudget[11]), String(std::to_string(c.sBudgetYear - 1995) + ".11"));
  }
  EXPECT_EQ(r, 1);
  EXPECT_EQ(started, 0);
  ASSERT_EQ(years.size(), 24u);
  EXPECT_EQ(std::count(years.begin(), years.end(), 1996), 12);
  EXPECT_EQ(std::count(years.begin(), years.end(), 1997), 12);
  c.hCat = 0;
  EXPECT_EQ(BudgetEnum310(3, &c, &rest, &started), -1);
  EXPECT_EQ(lines("BudgetEnum : pCat->hCat = 0"), 1);
}

// Builds the keys of one post. Without sWeekmonth, a gap follows sWeekday, which shows whether a
// missing value wrongly takes over the one read before it.
IniKeys PostKeys(const std::string& name, bool withWeekmonth = true) {
  IniKeys k = {{"szPost", Text0(name)}, {"sOption", Text0("3")}, {"sWeekday", Text0("4")}};
  if (withWeekmonth) k.push_back({"sWeekmonth", Text0("2")});
  k.push_back({"sWeekdayNumber", Text0("1")});
  return k;
}

// Collects the handles until the first nonzero code and hands that code out through end, if given.
// The same p serves all calls, since the walk continues from p.hPost.
std::vector<int> WalkPosts(short card, short* end = nullptr) {
  std::vector<int> got;
  _POST310 p;
  short started = 0, deleted = 0, r;
  while ((r = PostEnum310(card, &p, &started, &deleted)) == 0) got.push_back(p.hPost);
  if (end) *end = r;
  EXPECT_EQ(started, 0);
  return got;
}

TEST_F(MasterData310, PostdatedItemsByTheirFlags) {
  // A flag of 0 is passed over, unlike a blank: "11011" gives 1, 2, 4 and 5.
  genini(3, {{"3.Posts", {{"Handles", Text0("11011")}}},
             {"Posts.1.", PostKeys(" Rent  ")}, {"Posts.2.", PostKeys("Gas", false)},
             {"Posts.4.", PostKeys("D")}, {"Posts.5.", PostKeys("E")}});
  // The leading blank ends this walk at once, although post 2 is flagged and has its section.
  genini(4, {{"4.Posts", {{"Handles", Text0(" 1")}}}, {"Posts.2.", PostKeys("x")}});
  // Number 1000 has its posts in the folder list profile, so its post 2 is "Shared" while post 2
  // of card 3 is "Gas".
  folios({{"1000.Posts", {{"Handles", Text0("01")}}}, {"Posts.2.", PostKeys("Shared")}});
  short end = 0;
  EXPECT_EQ(WalkPosts(3, &end), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(end, -1);
  EXPECT_EQ(WalkPosts(4, &end), std::vector<int>{});
  EXPECT_EQ(end, -1);
  EXPECT_EQ(WalkPosts(1000), std::vector<int>{2});

  _POST310 p;
  short deleted = 9;
  p.hPost = 1;
  ASSERT_EQ(PostGet310(3, &p, &deleted), 0);
  EXPECT_EQ(p.szPost, String(" Rent  "));
  EXPECT_EQ(p.sWeekmonth, 2);
  EXPECT_EQ(deleted, 0);
  // The buffer still holds a sWeekmonth of 2 from post 1, so the 0 below shows that a missing
  // value overwrites it.
  p.hPost = 2;
  ASSERT_EQ(PostGet310(3, &p, &deleted), 0);
  EXPECT_EQ(p.sWeekday, 4);
  EXPECT_EQ(p.sWeekmonth, 0);  // not stored: 0, not the weekday
  EXPECT_EQ(p.sDays, 0);
  p.hPost = 2;
  ASSERT_EQ(PostGet310(1000, &p, &deleted), 0);
  EXPECT_EQ(p.szPost, String("Shared"));
  p.hPost = 3;
  EXPECT_EQ(PostGet310(3, &p, &deleted), -1);
  EXPECT_EQ(log().find("PostGet : PrfGetString"), std::string::npos);

  // Continuing from 998: the end, never 999.
  genini(6, {{"6.Posts", {{"Handles", Text0(std::string(999, '1'))}}}, {"Posts.999.", PostKeys("Last")}});
  // With started at 1 the walk resumes after hPost. Post 999 is flagged and stored, yet the call
  // reports the end and sets both hPost and started to 0.
  short started = 1;
  p.hPost = 998;
  EXPECT_EQ(PostEnum310(6, &p, &started, &deleted), -1);
  EXPECT_EQ(p.hPost, 0);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(PostEnum310(0, &p, &started, &deleted), -1);
  EXPECT_EQ(lines("PostEnumold : hFolder = 0"), 1);
}

TEST_F(MasterData310, DesignsFromTheFolderListProfile) {
  // One character longer than the 32 compared below; a font that is not stored must read as 32
  // blanks.
  const std::string font33(33, 'F');
  IniKeys design = {{"szDesign", Text0("Plain")}, {"sWidth", Text0("600")}, {"chFonts0", Text0(font33)},
                    {"xPos0", Text0("12")}, {"lMaxBaselineExt0", Text0("70000")}};
  // The walk takes flags and names from the Designsold sections, the get takes its fields from
  // Designs. Handle 1 is therefore "One" in the walk and "Plain" in the get.
  folios({{"Designsold.0.", {{"Handles", Text0("10110")}}},
          {"Designsold.1.", {{"szDESIGN310", Text0("One")}}},
          {"Designsold.3.", {{"szDESIGN310", Text0("")}, {"bDeleted", Text0("1")}}},
          {"Designsold.4.", {{"szDESIGN310", Text0("Four ")}}},
          {"Designs.1.", design}});
  struct Step {
    int handle;
    std::string name;
    short deleted;
  };
  // Design 3 is returned although it is marked deleted and has no name; leaving it out is up to
  // the caller.
  const std::vector<Step> want = {{1, "One", 0}, {3, "", 1}, {4, "Four ", 0}};
  short h = 0, started = 0, deleted = 0;
  String name;
  for (const Step& s : want) {
    ASSERT_EQ(DesEnum310(3, &h, &name, &started, &deleted), 0) << s.handle;
    EXPECT_EQ(h, s.handle);
    EXPECT_EQ(name, String(s.name)) << s.handle;  // an empty name is not the design before's
    EXPECT_EQ(deleted, s.deleted) << s.handle;
  }
  EXPECT_EQ(DesEnum310(3, &h, &name, &started, &deleted), -1);
  EXPECT_EQ(started, 0);

  _DESIGN310 d;
  d.hDesign = 1;
  d.sHeight = 77;
  ASSERT_EQ(DesGet310(3, &d, &deleted), 0);
  EXPECT_EQ(d.szDesign, String("Plain"));
  EXPECT_EQ(d.sWidth, 600);
  EXPECT_EQ(d.sHeight, 0);  // not stored: 0, not the width
  EXPECT_EQ(std::string(d.chFonts[0], 32), std::string(32, 'F'));
  EXPECT_EQ(std::string(d.chFonts[1], 32), std::string(32, ' '));
  EXPECT_EQ(d.xPos[0], 12);
  EXPECT_EQ(d.yPos[0], 0);
  // 70000 does not fit in 16 bits, so this field must be read and held wider than the short ones.
  EXPECT_EQ(d.lMaxBaselineExt[0], 70000);
  EXPECT_EQ(d.lMaxBaselineExt[1], 0);
  EXPECT_EQ(DesGet310(0, &d, &deleted), -1);
  EXPECT_EQ(lines("DesGet : hFolder = 0"), 1);
  d.hDesign = 0;
  EXPECT_EQ(DesGet310(3, &d, &deleted), -1);
  EXPECT_EQ(lines("DesGet : pDesold->hDesign = 0"), 1);
  EXPECT_EQ(DesEnum310(0, &h, &name, &started, &deleted), -1);
  EXPECT_EQ(lines("DesEnumold : hFolder = 0"), 1);
}

TEST_F(MasterData310, WalksAddNothingBelowTheSourceAndChangeNoByte) {
  // Both flags point to sections that do not exist, which takes the category walk through its
  // repair.
  genini(3, {{"3.Categories", {{"Handles", Text0("1")}}}, {"3.Posts", {{"Handles", Text0("1")}}}});
  folios({{"Designsold.0.", {{"Handles", Text0("1")}}}});
  const auto before = Contents(src);
  for (short card : {3, 8, 1000}) {
    short h = 0, deleted = 0, started = 0;
    String name, rest;
    while (CodeEnum310(card, &h, &name, &deleted, &started) == 0) {
    }
    _MEMORIZED310 m;
    // Reset before each walk, because one that stopped on an unreadable entry may not have reached
    // its end.
    started = 0;
    while (MemEnum310(card, &m, &deleted, &started) == 0) {
    }
    _CATEGORY310 c;
    started = 0;
    while (CategoryEnum310(card, &c, 0, &started, &deleted) == 0) {
    }
    // BudgetEnum310 refuses a category handle of 0 before it reads a budget.
    c.hCat = 1;
    started = 0;
    while (BudgetEnum310(card, &c, &rest, &started) == 0) {
    }
    _POST310 p;
    started = 0;
    while (PostEnum310(card, &p, &started, &deleted) == 0) {
    }
    started = 0;
    while (DesEnum310(card, &h, &name, &started, &deleted) == 0) {
    }
  }
  EXPECT_EQ(Contents(src), before);
}

}  // namespace
