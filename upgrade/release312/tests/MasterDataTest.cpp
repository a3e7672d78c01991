// The release 3.12 reader's master data on old trees written with the indexed record calls:
// codes, classes and fees, memorized transactions and their split lines, postdated items and
// events, categories and budgets, cheque designs, and missing sets that read as empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/testing/TempHome.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"
#include "upgrade/release312/tests/OldTree.h"

namespace fs = std::filesystem;
using namespace old312;
using testing_support::ReadFileBytes;
using testing_support::TempHome;

namespace {

// Each test gets its own home with an empty old tree in it, named as the reader's source before
// any set is written. The files are closed at the end, so an open slot does not carry over into
// the next test's tree.
class MasterData : public ::testing::Test {
 protected:
  TempHome home;
  fs::path src;
  void SetUp() override {
    src = home.file("old");
    fs::create_directories(src);
    SetSource312(String(src.string()));
  }
  void TearDown() override { FolderCloseAllFiles(); }
  fs::path folder(int h) const { return src / ("folio." + std::to_string(h)); }
  // The log's lines without their time stamps; read and forgotten.
  std::vector<std::string> takeLog() {
    std::vector<std::string> lines;
    const fs::path file = home.file("qderror.log");
    const std::string text = fs::exists(file) ? ReadFileBytes(file) : std::string();
    for (std::size_t at = 0; at < text.size();) {
      // The last line may lack its line end: end is then npos, substr stops at the end of the
      // text, and the loop leaves by taking the text's size.
      const std::size_t end = text.find("\r\n", at);
      const std::string line = text.substr(at, end - at);
      // Cuts at the first ": ", which ends the time stamp; later ones belong to the message, as in
      // "FeesRead : hFolder == 0".
      lines.push_back(line.substr(line.find(": ") + 2));
      at = end == std::string::npos ? text.size() : end + 2;
    }
    // Removing the file makes the next call show just the lines logged since, so a test can check
    // its steps one by one.
    fs::remove(file);
    return lines;
  }
};

using Lines = std::vector<std::string>;

std::string Amount(const Scaled& s) { return s.ToString(); }

}  // namespace

// ---- Codes, classes and fees ----

class CodesClasses : public MasterData {
 protected:
  // Codes and classes share one set. The class "AAA first of all" sorts ahead of every code by
  // name, so it would turn up in the code walk if the kinds were not kept apart. The fourth
  // argument is the mark, as on ATM and Ten.
  void SetUp() override {
    MasterData::SetUp();
    WriteSet(folder(1), "lists", kItems,
             {Item("1", "COD", "Rent"), Item("2", "COD", "ATM", "1"), Item("3", "COD", "Bank"),
              Item("4", "CLA", "AAA first of all"), Item("5", "CLA", "Home"),
              Item("10", "CLA", "Ten", "2")});
  }
  // Handle, name and mark of every item of the walk, and its end code.
  Lines walk(bool codes, bool zeroHandle = false) {
    // The list calls keep their state in started: 0 begins a walk, a found item sets it to 1, and
    // the end sets it back to 0.
    Lines got;
    std::int32_t h = 0;
    String name;
    short mark = -1, started = 0, rc;
    while ((rc = codes ? CodesList312(1, &h, &name, &mark, &started)
                       : ClassesList312(1, &h, &name, &mark, &started)) == 0) {
      EXPECT_EQ(started, 1);
      got.push_back(std::to_string(h) + " " + name.str() + " " + std::to_string(mark));
      if (zeroHandle) h = 0;
      // A walk that does not end is cut off here, and the check of started below then fails
      // instead of the test hanging.
      if (got.size() > 20) break;
    }
    EXPECT_EQ(started, 0);
    got.push_back(std::to_string(rc));
    return got;
  }
};

TEST_F(CodesClasses, EachKindListsByNameWithDeletedItemsMarked) {
  // The end codes differ by what follows. Codes come after classes in the index, so their walk
  // runs off its end with -26, while the class walk meets the first code and stops with -28.
  EXPECT_EQ(walk(true), (Lines{"2 ATM 1", "3 Bank 0", "1 Rent 0", "-26"}));
  EXPECT_EQ(walk(false), (Lines{"4 AAA first of all 0", "5 Home 0", "10 Ten 2", "-28"}));
  // A continuing call with no handle reads on all the same.
  EXPECT_EQ(walk(true, true), (Lines{"2 ATM 1", "3 Bank 0", "1 Rent 0", "-26"}));
  EXPECT_EQ(takeLog(), Lines{});
}

TEST_F(CodesClasses, AFolderWithoutCodesEndsAtOnceWithoutALine) {
  WriteSet(folder(2), "lists", kItems, {Item("4", "CLA", "Only a class")});
  std::int32_t h = 0;
  String name;
  short mark = 0, started = 0;
  const short rc = CodesList312(2, &h, &name, &mark, &started);
  // Either code means that the walk is over; which one comes depends on whether the search stops
  // at the end of the index or at an entry of another kind.
  EXPECT_TRUE(rc == -26 || rc == -28) << rc;
  EXPECT_EQ(started, 0);
  EXPECT_EQ(takeLog(), Lines{});
}

TEST_F(CodesClasses, ReadsByHandleKeepToTheirKind) {
  const std::int32_t classHandle = 5, codeHandle = 3;
  String name("stale");
  short mark = 9;
  // Handle 5 exists but is a class. A miss through CodeRead312 empties the name and mark, unlike
  // the refused arguments further down, which leave "kept" in place.
  EXPECT_EQ(CodeRead312(1, &classHandle, &name, &mark), -25);
  EXPECT_EQ(name, String(""));
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(classHandle, 5);
  EXPECT_EQ(takeLog(), Lines{"ItemRead (COD) (5) : GetIndexRecordUnlocked == -25"});

  EXPECT_EQ(ClassRead312(1, &classHandle, &name, &mark), 0);
  EXPECT_EQ(name, String("Home"));
  EXPECT_EQ(CodeRead312(1, &codeHandle, &name, &mark), 0);
  EXPECT_EQ(name, String("Bank"));
  // A blank kind takes whatever kind the handle has.
  EXPECT_EQ(ItemRead312(1, 10, &name, &mark, String("")), 0);
  EXPECT_EQ(name, String("Ten"));
  EXPECT_EQ(mark, 2);
  EXPECT_EQ(takeLog(), Lines{});

  name = String("kept");
  EXPECT_EQ(CodeRead312(0, &codeHandle, &name, &mark), 1);
  const std::int32_t none = 0;
  EXPECT_EQ(ClassRead312(1, &none, &name, &mark), 1);
  EXPECT_EQ(name, String("kept"));
  EXPECT_EQ(takeLog(), (Lines{"ItemRead (COD) : hFolder == 0", "ItemRead (CLA) : hItem == 0"}));
}

// Rent is the last code by name. If the read by handle moved the walk, the next list call would
// run off the end instead of giving Bank, the one behind ATM.
TEST_F(CodesClasses, ReadsBetweenListCallsLeaveTheWalkAlone) {
  std::int32_t h = 0;
  String name, other;
  short mark = 0, otherMark = 0, started = 0;
  ASSERT_EQ(CodesList312(1, &h, &name, &mark, &started), 0);
  EXPECT_EQ(name, String("ATM"));
  const std::int32_t rent = 1;
  EXPECT_EQ(CodeRead312(1, &rent, &other, &otherMark), 0);
  ASSERT_EQ(CodesList312(1, &h, &name, &mark, &started), 0);
  EXPECT_EQ(name, String("Bank"));
}

// Covers text kept with its decimals ("12.50"), an empty amount read as zero, and a negative one.
// Handle 4 is missing: the read gives -25, logs nothing and leaves the earlier values, such as
// sFree 5, in the record.
TEST_F(MasterData, FeesAmountsReadAsTypedAndMissingOnesLeaveTheRecord) {
  WriteSet(folder(1), "fees", kFees, {Fees("3", "5", "12.50", "", "-0.75"), Fees("30", "x", "7", "8", "9")});
  _FEES f;
  f.hFee = 3;
  ASSERT_EQ(FeesRead312(1, &f), 0);
  EXPECT_EQ(f.hFee, 3);
  EXPECT_EQ(f.sFree, 5);
  EXPECT_EQ(Amount(f.iMin), "12.50");
  EXPECT_TRUE(f.iOwed.IsZero());
  EXPECT_EQ(Amount(f.iCost), "-0.75");

  f.hFee = 4;
  EXPECT_EQ(FeesRead312(1, &f), -25);
  EXPECT_EQ(f.hFee, 4);
  EXPECT_EQ(f.sFree, 5);
  EXPECT_EQ(takeLog(), Lines{});

  f.hFee = 0;
  EXPECT_EQ(FeesRead312(0, &f), 1);  // the folder is looked at first
  EXPECT_EQ(FeesRead312(1, &f), 1);
  EXPECT_EQ(takeLog(), (Lines{"FeesRead : hFolder == 0", "FeesRead : pFee->hFee == 0"}));
}

// ---- Memorized transactions ----

class MemorizedList : public MasterData {
 protected:
  // The handles are chosen so that text order differs from number order: 10, 12, 123, 9. Parents
  // 12 and 123 share their first characters, and the split lines of 12 are written out of order to
  // show that the list sorts them.
  void SetUp() override {
    MasterData::SetUp();
    WriteSet(folder(1), "memlist", kMemorized,
             {Memorized("9", "0", "Nine"), Memorized("10", "0", "Ten", "-25.00", "1"),
              Memorized("12", "0", "Twelve"), Memorized("123", "0", "One two three"),
              Memorized("21", "12", "split 21"), Memorized("20", "12", "split 20"),
              Memorized("22", "12", "split 22"), Memorized("30", "123", "split 30")});
  }
  // take limits how many lines are fetched. With take 1, the first line brings it to 0 and the
  // next test to -1, so no end code is added and started is not checked: the list was left in the
  // middle. A list that reaches its end leaves take at 0 or more.
  Lines splits(std::int32_t parent, int take = 100) {
    Lines got;
    _MEMORIZED s;
    short started = 0, rc = 0;
    while (take-- > 0 && (rc = MemsListSplits312(1, parent, &s, &started)) == 0) {
      EXPECT_EQ(started, 1);
      EXPECT_EQ(s.hParent, parent);
      got.push_back(std::to_string(s.handle));
    }
    if (take >= 0) {
      EXPECT_EQ(started, 0);
      got.push_back(std::to_string(rc));
    }
    return got;
  }
};

// Runs the split list of each memorized transaction between two calls of the outer list. Both move
// through the same set, so a split list that reaches its end has to leave the position behind its
// parent, or the outer list would not go on from 10 to 12, 123 and 9.
TEST_F(MemorizedList, NestedSplitListsRunToTheirEndAndTheListGoesOn) {
  Lines got;
  _MEMORIZED m;
  m.bTax = 7;
  short started = 0, rc;
  while ((rc = MemsList312(1, &m, &started)) == 0) {
    EXPECT_EQ(m.hParent, 0);
    got.push_back(std::to_string(m.handle) + " " + m.szMem.str() + " " + std::to_string(m.bDeleted));
    for (const std::string& s : splits(m.handle)) got.push_back("  " + s);
    if (got.size() > 40) break;
  }
  EXPECT_EQ(rc, -28);  // the first split line ends the memorized list
  EXPECT_EQ(started, 0);
  // A split list ends with -28 when another parent's lines follow, as after 12, and with -26 when
  // nothing does, as after 123. Handles 10 and 9 have no lines and show the same two ends.
  EXPECT_EQ(got, (Lines{"10 Ten 1", "  -28", "12 Twelve 0", "  20", "  21", "  22", "  -28",
                        "123 One two three 0", "  30", "  -26", "9 Nine 0", "  -26"}));
  // The list does not fill bTax, so the caller's value stays.
  EXPECT_EQ(m.bTax, 7);
  EXPECT_EQ(takeLog(), Lines{});
}

// Parent 1 begins the text of both 12 and 123 but must match neither; a comparison by the digits
// alone would take their lines.
TEST_F(MemorizedList, TheSplitLinesOfOneHandleNeverTakeThoseOfALongerOne) {
  EXPECT_EQ(splits(12), (Lines{"20", "21", "22", "-28"}));
  EXPECT_EQ(splits(123), (Lines{"30", "-26"}));
  EXPECT_EQ(splits(1), (Lines{"-28"}));
}

TEST_F(MemorizedList, ASplitListAbandonedAfterOneLineEndsTheMemorizedList) {
  _MEMORIZED m;
  short started = 0;
  ASSERT_EQ(MemsList312(1, &m, &started), 0);
  ASSERT_EQ(MemsList312(1, &m, &started), 0);
  ASSERT_EQ(m.handle, 12);
  EXPECT_EQ(splits(12, 1), Lines{"20"});
  EXPECT_EQ(MemsList312(1, &m, &started), -28);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(takeLog(), Lines{});
}

TEST_F(MemorizedList, ReadsByHandleTakeEveryFieldAndMoveNoList) {
  _MEMORIZED m;
  short started = 0;
  ASSERT_EQ(MemsList312(1, &m, &started), 0);  // 10
  _MEMORIZED r;
  r.handle = 21;
  r.bTax = 3;
  ASSERT_EQ(MemRead312(1, &r), 0);
  EXPECT_EQ(r.hParent, 12);
  EXPECT_EQ(r.lCheq, 104);
  EXPECT_EQ(r.hCode, 3);
  EXPECT_EQ(r.szMem, String("split 21"));
  EXPECT_EQ(Amount(r.iAmount), "-25.00");
  // A transfer shows as a category: the base 1300000000 plus the linked account 2.
  EXPECT_EQ(r.hCat, 1300000002);
  EXPECT_EQ(r.hClass, 6);
  EXPECT_EQ(r.szMemo, String("memo split 21"));
  EXPECT_EQ(r.hLinkAcct, 2);
  EXPECT_EQ(r.bTax, 3);
  // The list goes on from 10 to 12 although handle 21 was read in between.
  ASSERT_EQ(MemsList312(1, &m, &started), 0);
  EXPECT_EQ(m.handle, 12);

  r.handle = 99;
  EXPECT_EQ(MemRead312(1, &r), -25);
  EXPECT_EQ(r.handle, 99);
  EXPECT_EQ(r.szMem, String("split 21"));
  // With both handle and folder at 0, the log names the handle. FeesRead312 checks in the other
  // order. The codes differ as well: 1 for the handle, -1 for the folder.
  r.handle = 0;
  EXPECT_EQ(MemRead312(0, &r), 1);  // the handle is looked at first
  r.handle = 5;
  EXPECT_EQ(MemRead312(0, &r), -1);
  EXPECT_EQ(MemsListSplits312(1, 0, &r, &started), 1);
  EXPECT_EQ(MemsListSplits312(0, 12, &r, &started), -1);
  EXPECT_EQ(takeLog(), (Lines{"MemRead : GetIndexRecord = -25", "MemRead : pMem->handle == 0",
                              "MemRead : hFolder == 0", "MemsListSplits : hParent == 0",
                              "MemsListSplits : hFolder == 0"}));
}

// The list looks for entries with parent 0, and hParent is set to that even when none is found, so
// the caller's 5 does not survive.
TEST_F(MasterData, OnlySplitLinesEndTheMemorizedListAtOnce) {
  WriteSet(folder(1), "memlist", kMemorized, {Memorized("20", "12", "split 20")});
  _MEMORIZED m;
  m.hParent = 5;
  short started = 0;
  EXPECT_EQ(MemsList312(1, &m, &started), -28);
  EXPECT_EQ(m.hParent, 0);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(takeLog(), Lines{});
}

// ---- Postdated items and events ----

TEST_F(MasterData, PostsListInTheTextOrderOfTheirHandles) {
  // Handles are compared as text, so 10 comes before 2 and 2 before 30.
  WriteSet(folder(1), "posts", kPosts, {Post("2", "Two"), Post("30", "Thirty"), Post("10", "Ten", "1")});
  Lines got;
  _POST p;
  p.sAdjust = 2;
  short mark = -1, started = 0, rc;
  while ((rc = PostsList312(1, &p, &mark, &started)) == 0) {
    got.push_back(std::to_string(p.hPost) + " " + p.szPost.str() + " " + std::to_string(mark));
    if (got.size() > 10) break;
  }
  EXPECT_EQ(rc, -26);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(got, (Lines{"10 Ten 1", "2 Two 0", "30 Thirty 0"}));
  // sAdjust keeps the caller's value through the whole list. The nine fields from sOption to
  // sWeekdayNumber hold 1 to 9 in order, so two swapped fields would show.
  EXPECT_EQ(p.sAdjust, 2);
  EXPECT_EQ(p.sOption, 1);
  EXPECT_EQ(p.sDays, 2);
  EXPECT_EQ(p.sMonths, 3);
  EXPECT_EQ(p.sYears, 4);
  EXPECT_EQ(p.sDateDate, 5);
  EXPECT_EQ(p.sDateMonth, 6);
  EXPECT_EQ(p.sWeekday, 7);
  EXPECT_EQ(p.sWeekmonth, 8);
  EXPECT_EQ(p.sWeekdayNumber, 9);
  EXPECT_EQ(p.sInterest, 2);

  // A continuing call goes on behind whatever handle the record holds.
  started = 0;
  // The restarted list gives 10. Writing 2 into the record makes the next call give 30, not 2: the
  // list finds its place by the handle it is handed, so a caller must not change hPost between
  // calls unless it means to jump.
  ASSERT_EQ(PostsList312(1, &p, &mark, &started), 0);
  p.hPost = 2;
  ASSERT_EQ(PostsList312(1, &p, &mark, &started), 0);
  EXPECT_EQ(p.hPost, 30);

  p.hPost = 10;
  mark = 0;
  ASSERT_EQ(PostRead312(1, &p, &mark), 0);
  EXPECT_EQ(mark, 1);
  p.hPost = 11;
  EXPECT_EQ(PostRead312(1, &p, &mark), -25);
  EXPECT_EQ(p.szPost, String("Ten"));
  EXPECT_EQ(PostRead312(0, &p, &mark), 1);
  p.hPost = 0;
  EXPECT_EQ(PostRead312(1, &p, &mark), 1);
  EXPECT_EQ(PostsList312(0, &p, &mark, &started), 1);
  EXPECT_EQ(takeLog(), (Lines{"PostRead : GetIndexRecord == -25", "PostRead : hFolder == 0",
                              "PostRead : pPost->hPost == 0", "PostsList : hFolder == 0"}));
}

// Handles from 1000 up use folder 0, while 999 has its own set. The handles alternate, 1000, 999,
// 1500, 999, so that a file kept open from the previous folder would give the wrong name.
TEST_F(MasterData, FolderHandlesAbove999ReadTheSharedPosts) {
  WriteSet(folder(0), "posts", kPosts, {Post("1", "Shared")});
  WriteSet(folder(999), "posts", kPosts, {Post("1", "Own")});
  for (const auto& [handle, name] : {std::pair<short, const char*>{1000, "Shared"}, {999, "Own"},
                                     {1500, "Shared"}, {999, "Own"}}) {
    SCOPED_TRACE(handle);
    _POST p;
    short mark = 0, started = 0;
    ASSERT_EQ(PostsList312(handle, &p, &mark, &started), 0);
    EXPECT_EQ(p.szPost, String(name));
    EXPECT_EQ(PostsList312(handle, &p, &mark, &started), -26);
    p.hPost = 1;
    p.szPost = String();
    ASSERT_EQ(PostRead312(handle, &p, &mark), 0);
    EXPECT_EQ(p.szPost, String(name));
  }
}

// The event calls take no folder; the set lies in folder 0. Handle 12 sorts before 7 as text, and
// its date keeps the half: 35431.5.
TEST_F(MasterData, EventsCarryTheirDateValue) {
  WriteSet(folder(0), "events", kEvents,
           {Event("7", "Rent due", "35431", "2"), Event("12", "Half past", "35431.5")});
  _EVENT e;
  short started = 0;
  ASSERT_EQ(EventsList312(&e, &started), 0);
  EXPECT_EQ(e.handle, 12);
  EXPECT_DOUBLE_EQ(e.dDate, 35431.5);
  ASSERT_EQ(EventsList312(&e, &started), 0);
  EXPECT_EQ(e.handle, 7);
  EXPECT_EQ(e.szTitle, String("Rent due"));
  EXPECT_EQ(e.dDate, 35431.0);
  EXPECT_EQ(e.hPost, 2);
  EXPECT_EQ(EventsList312(&e, &started), -26);
  EXPECT_EQ(started, 0);

  _EVENT r;
  r.handle = 12;
  ASSERT_EQ(EventRead312(&r), 0);
  EXPECT_EQ(r.handle, 12);
  EXPECT_EQ(r.szTitle, String("Half past"));
  r.handle = 8;
  EXPECT_EQ(EventRead312(&r), -25);
  // A failed event read sets the handle to 0 but leaves the title, whereas the other reads here
  // keep the handle. Calling again with the same record is therefore refused with 1.
  EXPECT_EQ(r.handle, 0);
  EXPECT_EQ(r.szTitle, String("Half past"));
  EXPECT_EQ(takeLog(), Lines{});
  EXPECT_EQ(EventRead312(&r), 1);
  EXPECT_EQ(takeLog(), Lines{"EventRead : pItem->handle == 0"});
}

// A set that exists without records ends the same way as a walk that has run out, and started
// stays 0.
TEST_F(MasterData, AnEmptyEventsFileEndsAtOnceWithoutALine) {
  WriteSet(folder(0), "events", kEvents, {});
  _EVENT e;
  short started = 0;
  EXPECT_EQ(EventsList312(&e, &started), -26);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(takeLog(), Lines{});
}

// ---- Categories and budgets ----

class Categories : public MasterData {
 protected:
  // Categories 1, 2 and 3 form the chain a, b, c, and category 4 names a parent, 40, that does not
  // exist. The budget of 3 has twelve different amounts, so a shifted month would show; the first
  // budget of 10 has the year 0, which stands for no year.
  void SetUp() override {
    MasterData::SetUp();
    WriteSet(folder(1), "accounts", kAccounts, {Account("7", "Cheque"), Account("8", "")});
    WriteSet(folder(1), "catgries", kCategories,
             {Category("1", "2", "a"), Category("2", "2", "b", "1"), Category("3", "2", "c", "2", "1"),
              Category("4", "1", "orphan", "40"), Category("10", "1", "Salary")});
    std::vector<std::string> twelve;
    for (int m = 1; m <= 12; ++m) twelve.push_back(std::to_string(m) + ".50");
    WriteSet(folder(1), "budgets", kBudgets,
             {Budget("100", "3", "1997", twelve), Budget("101", "10", "0", {"5", "6"}),
              Budget("102", "10", "1998", {"1"})});
  }
  static std::string Amounts(const _CATEGORY& c) {
    std::string out;
    for (const Scaled& a : c.iBudget) out += (out.empty() ? "" : " ") + a.ToString();
    return out;
  }
};

// From 1300000000 up, a category handle names an account: 1300000007 is account 7, shown as
// "[Cheque]" with type 3. Parent, tax mark and amounts stay as the caller had them, and a blank
// account name gives an empty text rather than empty brackets.
TEST_F(Categories, AnAccountHandleReadsAsTheAccountInBrackets) {
  _CATEGORY c;
  c.hCat = 1300000007;
  c.hParent = 55;
  c.bTax = 1;
  c.iBudget[0] = 9;
  short mark = 4;
  ASSERT_EQ(CategoryRead312(1, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("[Cheque]"));
  EXPECT_EQ(c.sCatType, 3);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(c.hCat, 1300000007);
  EXPECT_EQ(c.hParent, 55);
  EXPECT_EQ(c.bTax, 1);
  EXPECT_EQ(c.iBudget[0].ToLong(), 9);

  c.hCat = 1300000008;  // a blank name
  ASSERT_EQ(CategoryRead312(1, &c, 0, &mark), 0);
  EXPECT_EQ(c.szCat, String(""));
  EXPECT_EQ(takeLog(), Lines{});

  struct Case {
    std::int32_t hCat;
    short rc;
    const char* line;
  } const cases[] = {
      {1300000000, -1, "CategoryRead : AccountRead = -1"},  // account 0
      {1300000009, -25, "CategoryRead : AccountRead = -25"},
      // Beyond what an account handle holds: no account, not one it wraps round to.
      {1300000000 + 65536 + 7, -25, "CategoryRead : AccountRead = -25"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hCat);
    c.hCat = k.hCat;
    c.szCat = String("kept");
    EXPECT_EQ(CategoryRead312(1, &c, 0, &mark), k.rc);
    EXPECT_EQ(c.szCat, String("kept"));
    EXPECT_EQ(takeLog(), Lines{k.line});
  }
}

// With the tree option, the names are joined upwards from the category: 3 leads to 2 and 2 to 1,
// giving "a:b:c"; without it the name is "c" alone. A missing parent does not fail the read: the
// path begins at the last category found, and one line is logged.
TEST_F(Categories, TheTreeOptionGivesThePathFromTheTop) {
  _CATEGORY c;
  short mark = 0;
  c.hCat = 3;
  c.sBudgetYear = 1997;
  ASSERT_EQ(CategoryRead312(1, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("a:b:c"));
  EXPECT_EQ(c.hParent, 2);
  EXPECT_EQ(c.sCatType, 2);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(c.sBudgetYear, 1997);
  EXPECT_EQ(Amounts(c), "1.50 2.50 3.50 4.50 5.50 6.50 7.50 8.50 9.50 10.50 11.50 12.50");
  ASSERT_EQ(CategoryRead312(1, &c, 0, &mark), 0);
  EXPECT_EQ(c.szCat, String("c"));
  EXPECT_EQ(takeLog(), Lines{});

  c.hCat = 4;  // its parent is missing
  ASSERT_EQ(CategoryRead312(1, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("orphan"));
  EXPECT_EQ(takeLog(), Lines{"CategoryRead : GetIndexRecordUnlocked (tree) == -25"});

  c.hCat = 99;
  EXPECT_EQ(CategoryRead312(1, &c, 1, &mark), -25);
  // A negative handle returns 0 without a log line and changes neither name nor mark, so a return
  // of 0 does not prove that a category was read.
  c.hCat = -4;
  c.szCat = String("kept");
  mark = 6;
  EXPECT_EQ(CategoryRead312(1, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("kept"));
  EXPECT_EQ(mark, 6);
  c.hCat = 3;
  EXPECT_EQ(CategoryRead312(0, &c, 1, &mark), 1);
  EXPECT_EQ(CategoriesList312(0, &c, 1, &mark, &mark), 1);
  EXPECT_EQ(takeLog(), (Lines{"CategoryRead (99) : GetIndexRecordUnlocked = -25",
                              "CategoryRead : hFolder == 0", "CategoriesList : hFolder == 0"}));
}

// Category 3 leads to 2, 2 to 1, and 1 back to 3. The path has to stop on meeting the starting
// category again, or the climb would not end; each name appears once and the read still succeeds.
// Category 5 is the shortest such ring, its own parent.
TEST_F(MasterData, AParentChainThatComesBackEndsThePathWithOneLine) {
  WriteSet(folder(1), "catgries", kCategories,
           {Category("1", "2", "a", "3"), Category("2", "2", "b", "1"), Category("3", "2", "c", "2"),
            Category("5", "2", "self", "5")});
  _CATEGORY c;
  short mark = 0;
  c.hCat = 3;
  ASSERT_EQ(CategoryRead312(1, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("a:b:c"));
  c.hCat = 5;
  ASSERT_EQ(CategoryRead312(1, &c, 1, &mark), 0);
  EXPECT_EQ(c.szCat, String("self"));
  EXPECT_EQ(takeLog(), (Lines{"CategoryRead : parent chain comes back (tree) == 3",
                              "CategoryRead : parent chain comes back (tree) == 5"}));
}

TEST_F(Categories, NoBudgetForTheYearGivesTwelveZeros) {
  for (const short year : {short(1996), short(0), short(-3), short(10000)}) {
    SCOPED_TRACE(year);
    _CATEGORY c;
    // Filled with 4 beforehand, so an amount left over from the caller would show in the result.
    for (Scaled& a : c.iBudget) a = 4;
    // Category 3 has a budget for 1997 alone, so 1996 finds none. The other years go to category
    // 10, whose yearless budget answers for 0, -3 and 10000.
    c.hCat = year == 1996 ? 3 : 10;
    c.sBudgetYear = year;
    short mark = 0;
    ASSERT_EQ(CategoryRead312(1, &c, 0, &mark), 0);
    // A year outside 1..9999 takes the budget without a year.
    EXPECT_EQ(Amounts(c), year == 1996 ? "0 0 0 0 0 0 0 0 0 0 0 0" : "5 6 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(c.sBudgetYear, year);
  }
  EXPECT_EQ(takeLog(), Lines{});
}

// Building a path reads the parents from the same set between two list calls, and that must not
// move the list: after 3 has looked up 2 and 1, the next item is still 4.
TEST_F(Categories, TheTreeListGivesEveryCategoryOnceWithItsOwnBudget) {
  Lines got;
  _CATEGORY c;
  c.sBudgetYear = 1997;
  short mark = 0, started = 0, rc;
  while ((rc = CategoriesList312(1, &c, 1, &mark, &started)) == 0) {
    EXPECT_EQ(started, 1);
    got.push_back(std::to_string(c.hCat) + " " + c.szCat.str() + " " + c.iBudget[0].ToString());
    if (got.size() > 10) break;
  }
  EXPECT_EQ(rc, -26);
  EXPECT_EQ(started, 0);
  // Category 10 has no budget for 1997: it must not carry category 3's amounts.
  EXPECT_EQ(got, (Lines{"1 a 0", "10 Salary 0", "2 a:b 0", "3 a:b:c 1.50", "4 orphan 0"}));
  EXPECT_EQ(takeLog(), Lines{"CategoriesList : GetIndexRecordUnlocked (tree) == -25"});
}

// The lookup goes by category and year and fills in the budget's handle, here 102. A miss sets
// that handle to 0, while sFrequency and sDayOfWeek keep the caller's values. Neither a miss nor a
// refused argument logs a line.
TEST_F(Categories, BudgetsReadByCategoryAndYear) {
  _BUDGET b;
  b.hCat = 10;
  b.sYear = 1998;
  b.sFrequency = 1;
  b.sDayOfWeek = 3;
  ASSERT_EQ(BudgetRead312(1, &b), 0);
  EXPECT_EQ(b.hBudget, 102);
  EXPECT_EQ(b.hCat, 10);
  EXPECT_EQ(b.sYear, 1998);
  EXPECT_EQ(b.iBudget[0].ToLong(), 1);
  EXPECT_EQ(b.sFrequency, 1);
  EXPECT_EQ(b.sDayOfWeek, 3);

  b.sYear = 1999;
  EXPECT_EQ(BudgetRead312(1, &b), -25);
  EXPECT_EQ(b.hBudget, 0);
  b.hCat = 0;
  EXPECT_EQ(BudgetRead312(1, &b), -1);
  b.hCat = 10;
  EXPECT_EQ(BudgetRead312(0, &b), -1);
  EXPECT_EQ(takeLog(), Lines{});
}

// A lookup matches the year text exactly, and the indexed record layer refuses an entry whose
// record carries another year, so a stored year above 9999 is met only in the conversion.
TEST(OldBudgetYear, AStoredYearAbove9999ReadsAs10000) {
  // Years up to 9999 pass unchanged and larger ones become 10000, just outside the range a lookup
  // accepts, so 12000 and 99999 read alike.
  EXPECT_EQ(reader312::OldBudget::year(12000), 10000);
  EXPECT_EQ(reader312::OldBudget::year(99999), 10000);
  EXPECT_EQ(reader312::OldBudget::year(10000), 10000);
  EXPECT_EQ(reader312::OldBudget::year(9999), 9999);
  EXPECT_EQ(reader312::OldBudget::year(0), 0);
}

TEST_F(MasterData, ABudgetWhoseIndexEntryNamesAnotherYearIsAClearError) {
  // The entry was made for year "0" (the first amount's characters when this set was
  // written); the record says 12000.
  SetShape stale = kBudgets;
  // The set is written with the second key segment taking its five characters from offset 27,
  // where the amount "0" stands. The lookup for year 0 thus finds an entry whose record says 12000
  // and must report -99 instead of handing that record out.
  stale.keys = {{{11, 11}, {5, 27}}};
  WriteSet(folder(1), "budgets", stale, {Budget("100", "3", "12000", {"0"})});
  _BUDGET b;
  b.hBudget = 5;
  b.hCat = 3;
  b.sYear = 0;
  EXPECT_EQ(BudgetRead312(1, &b), -99);
  EXPECT_EQ(b.hBudget, 0);
  EXPECT_EQ(b.sYear, 0);
}

TEST_F(MasterData, AnEmptyCategoryFileEndsTheListAtOnce) {
  WriteSet(folder(1), "catgries", kCategories, {});
  _CATEGORY c;
  short mark = 0, started = 0;
  EXPECT_EQ(CategoriesList312(1, &c, 0, &mark, &started), -26);
  EXPECT_EQ(started, 0);
}

// ---- Cheque designs ----

TEST_F(MasterData, DesignFontsComeBackIn32BlankPaddedCharacters) {
  // The stored font has a Z as its 33rd character, which must be dropped. The fields are read with
  // an explicit length of 32, since a full one has no room for a NUL; "8.Helv" gets 26 blanks
  // behind its 6 characters, and an empty font gives 32.
  const std::string long32 = "10.Helvetica Bold Italic Extra X";
  ASSERT_EQ(long32.size(), 32u);
  WriteSet(folder(1), "designs", kDesigns,
           {Design("2", "Wallet", {long32 + "Z", "8.Helv", ""}, "1"), Design("10", "Business", {})});
  _DESIGN d;
  d.hDesign = 2;
  short mark = 0;
  ASSERT_EQ(DesignRead312(1, &d, &mark), 0);
  EXPECT_EQ(std::string(d.chFonts[0], 32), long32);
  EXPECT_EQ(std::string(d.chFonts[1], 32), "8.Helv" + std::string(26, ' '));
  EXPECT_EQ(std::string(d.chFonts[2], 32), std::string(32, ' '));
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(d.szDesign, String("Wallet"));
  EXPECT_EQ(d.sChequesPerPage, 3);
  EXPECT_EQ(d.sWidth, 1700);
  EXPECT_EQ(d.sHeight, 700);
  EXPECT_EQ(d.sScale, 100);
  EXPECT_EQ(d.sPrnNumber, 1);
  EXPECT_EQ(d.sPrnYear, 0);
  EXPECT_EQ(d.sPrnStub, 1);
  EXPECT_EQ(d.sPrnAddr, 0);
  // The ten positions include negative ones, and the baseline values start at 100000, more than 16
  // bits can hold, so a lost sign or a too narrow conversion would show.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(d.xPos[i], 10 * i);
    EXPECT_EQ(d.yPos[i], -5 * i);
    EXPECT_EQ(d.lMaxBaselineExt[i], 100000 + i);
  }
}

// Design 30 is last in the text order 10, 2, 30. Were the read in the loop to move the list, it
// would end after Ten.
TEST_F(MasterData, ADesignReadBetweenListCallsLeavesTheWalkIntact) {
  WriteSet(folder(1), "designs", kDesigns, {Design("2", "Two", {}), Design("10", "Ten", {}), Design("30", "Thirty", {})});
  Lines got;
  _DESIGN d, other;
  short mark = 0, started = 0, rc;
  while ((rc = DesignsList312(1, &d, &mark, &started)) == 0) {
    got.push_back(d.szDesign.str());
    other.hDesign = 30;
    EXPECT_EQ(DesignRead312(1, &other, &mark), 0);
    if (got.size() > 10) break;
  }
  EXPECT_EQ(rc, -26);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(got, (Lines{"Ten", "Two", "Thirty"}));

  other.hDesign = 3;
  other.szDesign = String("kept");
  EXPECT_EQ(DesignRead312(1, &other, &mark), -25);
  EXPECT_EQ(other.szDesign, String("kept"));
  EXPECT_EQ(DesignsList312(0, &d, &mark, &started), 1);
  EXPECT_EQ(takeLog(), (Lines{"DesignRead : GetIndexRecord == -25", "DesignsList : hFolder == 0"}));
}

TEST_F(MasterData, ADesignHandleOfZeroIsRefusedBeforeTheFileIsOpened) {
  // A source directory that does not exist makes any open leave a log line, which shows whether
  // the handle was checked first.
  SetSource312(String((src / "missing").string()));  // an open would log its failure
  _DESIGN d;
  short mark = 0;
  d.hDesign = 0;
  EXPECT_EQ(DesignRead312(1, &d, &mark), 1);
  EXPECT_EQ(takeLog(), Lines{"DesignRead : pDes->hDesign == 0"});
  d.hDesign = 2;
  EXPECT_EQ(DesignRead312(1, &d, &mark), 1);
  const Lines opened = takeLog();
  ASSERT_EQ(opened.size(), 1u);
  // Searching backwards from position 0 compares the start of the line alone; the directory code
  // behind it is left open.
  EXPECT_EQ(opened[0].rfind("DesignOpenFile : FileCreateDir (folio.1) = ", 0), 0u) << opened[0];
  EXPECT_EQ(DesignRead312(0, &d, &mark), 1);
  EXPECT_EQ(takeLog(), Lines{"DesignRead : hFolder == 0"});
}

// ---- Missing sets ----

TEST_F(MasterData, MissingSetsReadAsEmptyAndNothingIsAddedBelowTheSource) {
  fs::create_directories(folder(1));  // a folder that holds nothing
  const auto before = Listing(src);
  // Folder 1 exists but is empty, folder 2 does not exist, and 1000 stands for folder 0, which is
  // missing as well. In each case lists end with -26 and reads give -25, as in a set without
  // records. This differs from a missing source directory, where the open itself fails with 1.
  for (const short f : {short(1), short(2), short(1000)}) {
    SCOPED_TRACE(f);
    std::int32_t h = 0;
    String name;
    short mark = 0, started = 0;
    EXPECT_EQ(CodesList312(f, &h, &name, &mark, &started), -26);
    const std::int32_t one = 1;
    EXPECT_EQ(ClassRead312(f, &one, &name, &mark), -25);
    _FEES fees;
    fees.hFee = 1;
    EXPECT_EQ(FeesRead312(f, &fees), -25);
    _MEMORIZED m;
    EXPECT_EQ(MemsList312(f, &m, &started), -26);
    EXPECT_EQ(MemsListSplits312(f, 1, &m, &started), -26);
    _POST p;
    EXPECT_EQ(PostsList312(f, &p, &mark, &started), -26);
    _CATEGORY c;
    EXPECT_EQ(CategoriesList312(f, &c, 1, &mark, &started), -26);
    c.hCat = 1;
    EXPECT_EQ(CategoryRead312(f, &c, 1, &mark), -25);
    _BUDGET b;
    b.hCat = 1;
    EXPECT_EQ(BudgetRead312(f, &b), -25);
    _DESIGN d;
    EXPECT_EQ(DesignsList312(f, &d, &mark, &started), -26);
  }
  _EVENT e;
  short started = 0;
  EXPECT_EQ(EventsList312(&e, &started), -26);
  // The files are closed before the listings are compared, so that anything written on closing
  // would be noticed too.
  FolderCloseAllFiles();
  EXPECT_EQ(Listing(src), before);
}

// ---- Sets that cannot be opened ----

TEST_F(MasterData, SetsThatCannotBeOpenedFailClearlyAndLeaveTheRecords) {
  // Data files without the set's header mark: the open fails, nothing is read.
  fs::create_directories(folder(1));
  for (const char* name : {"lists.DTA", "fees.DTA", "budgets.DTA"})
    testing_support::WriteFileBytes(folder(1) / name, std::string(300, 'x'));
  // The categories are readable while their budgets are not, so the calls below get halfway before
  // they fail.
  WriteSet(folder(1), "catgries", kCategories, {Category("1", "2", "a")});
  const auto before = Listing(src);

  String name("kept");
  short mark = 7, started = 0;
  std::int32_t h = 0;
  const std::int32_t one = 1;
  // An open that fails returns 1 and leaves name and mark alone, while a handle that is not found
  // empties them.
  EXPECT_EQ(CodeRead312(1, &one, &name, &mark), 1);
  EXPECT_EQ(CodesList312(1, &h, &name, &mark, &started), 1);
  EXPECT_EQ(name, String("kept"));
  EXPECT_EQ(mark, 7);

  _FEES fees;
  fees.hFee = 1;
  fees.sFree = 4;
  // The lookup meets the unopened slot: its guard's code, the record as it was.
  const short rc = FeesRead312(1, &fees);
  EXPECT_TRUE(rc == -24 || rc == -40) << rc;
  EXPECT_EQ(fees.sFree, 4);

  // The category is filled before its budget is looked for.
  _CATEGORY c;
  // An error code does not mean an untouched record here: the name is already "a" when the
  // budget's open fails and the call returns 1.
  c.hCat = 1;
  EXPECT_EQ(CategoryRead312(1, &c, 0, &mark), 1);
  EXPECT_EQ(c.szCat, String("a"));
  _CATEGORY l;
  EXPECT_EQ(CategoriesList312(1, &l, 0, &mark, &started), 1);
  EXPECT_EQ(l.szCat, String("a"));
  // started stays 1 after this failure, unlike at the end of a list, where it goes back to 0.
  EXPECT_EQ(started, 1);
  _BUDGET b;
  b.hCat = 1;
  b.hBudget = 6;
  EXPECT_EQ(BudgetRead312(1, &b), 1);
  // The failed open keeps the caller's budget handle, whereas a lookup that finds nothing sets it
  // to 0.
  EXPECT_EQ(b.hBudget, 6);
  FolderCloseAllFiles();
  EXPECT_EQ(Listing(src), before);
}

// The reverse of the design read: with a missing source and a handle of 0, the one logged line is
// about the open and not the handle.
TEST_F(MasterData, TheEventsFileIsOpenedBeforeTheHandleIsLookedAt) {
  SetSource312(String((src / "missing").string()));
  _EVENT e;
  e.handle = 0;
  EXPECT_EQ(EventRead312(&e), 1);
  const Lines lines = takeLog();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("EventOpenFile : FileCreateDir (folio.0) = ", 0), 0u) << lines[0];
}
