// The release 3.11 reader's master data over cards' profiles written as the old release
// left them (OS/2 binary profiles).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"
#include "upgrade/release311/MasterData311.h"
#include "upgrade/release311/tests/OldTree311.h"
#include "upgrade/testing/OldSourceTest.h"

namespace {

namespace fs = std::filesystem;
using namespace old311;
using testing_support::IniApps;
using testing_support::IniKeys;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

// Each test writes the profiles it needs below src and then calls the reader, so SetUp must set
// the source before the test body runs.
class MasterData311 : public old_source::OldSourceTest {
 protected:
  void SetUp() override {
    OldSourceTest::SetUp();
    SetSource311(String(src.string()));
  }
  // Counts log lines that end in the given text; the start is left open, so whatever stands before
  // it does not matter. The count covers the whole test, so a message logged twice gives 2.
  int lines(const std::string& line) const {
    const std::string all = log(), want = line + "\r\n";
    int n = 0;
    for (auto at = all.find(want); at != std::string::npos; at = all.find(want, at + 1)) ++n;
    return n;
  }
  void genini(int f, const IniApps& apps) {
    fs::create_directories(folder(f));
    WriteFileBytes(folder(f) / "genini.ini", WriteBinaryIni(apps));
  }
};

// ---- Codes, classes and fees ----

TEST_F(MasterData311, CodeGetReadsNameAndFeeSettings) {
  // Code 4 has everything but iOwed, 6 has no fee application, 1000 has fees but no name, and 9
  // exists without a name.
  genini(3, {{"Codes.4.", {{"szCode", Text0("  ATM  ")}, {"bDeleted", Text0("1")}}},
             {"Codes.4.Fee", {{"sFree", Text0("2")}, {"iMin", Text0("1.50")}, {"iCost", Text0("0.75")}}},
             {"Codes.6.", {{"szCode", Text0("Cheque")}}},
             {"Codes.1000.", {{"bDeleted", Text0("1")}}},
             {"Codes.1000.Fee", {{"sFree", Text0("3")}, {"iMin", Text0("5")}, {"iOwed", Text0("2.5")},
                                 {"iCost", Text0("9")}}},
             {"Codes.9.", {{"bDeleted", Text0("0")}}}});
  struct Case {
    short code;
    short result;
    std::string name;
    short deleted, hFee, sFree;
    std::string min, owed, cost;
  };
  const Case cases[] = {
      // iOwed is not stored: 0, not the caller's nor the previous key's value.
      {4, 0, "ATM", 1, 4, 2, "1.50", "0", "0.75"},
      // No fee settings: hFee 0, the caller's other fields stay.
      {6, 0, "Cheque", 0, 0, 77, "7", "7", "7"},
      // From 1000 on: no name, only fees.
      {1000, 0, "", 1, 1000, 3, "5", "2.5", "9"},
  };
  for (const Case& c : cases) {
    // The values set beforehand differ from the stored ones and from 0, so a field that was
    // cleared can be told from one left alone: for code 6 sFree stays 77, while hFee goes from 55
    // to 0.
    short code = c.code, deleted = 5;
    String name("before");
    _FEES311 fees;
    fees.hFee = 55;
    fees.sFree = 77;
    fees.iMin = fees.iOwed = fees.iCost = Scaled(7);
    ASSERT_EQ(CodeGet311(3, &code, &name, &fees, &deleted), c.result) << c.code;
    EXPECT_EQ(name, String(c.name)) << c.code;
    EXPECT_EQ(deleted, c.deleted) << c.code;
    EXPECT_EQ(fees.hFee, c.hFee) << c.code;
    EXPECT_EQ(fees.sFree, c.sFree) << c.code;
    EXPECT_EQ(GuiStr(fees.iMin), String(c.min)) << c.code;
    EXPECT_EQ(GuiStr(fees.iOwed), String(c.owed)) << c.code;
    EXPECT_EQ(GuiStr(fees.iCost), String(c.cost)) << c.code;
  }
  // Code 9 has an application with bDeleted, yet below 1000 a missing szCode makes the read fail.
  short code = 9, deleted = 0;
  String name("x");
  _FEES311 fees;
  EXPECT_EQ(CodeGet311(3, &code, &name, &fees, &deleted), -1);
  EXPECT_EQ(lines("CodeGet : PrfGetString (9) = -1"), 1);
  code = 0;
  EXPECT_EQ(CodeGet311(3, &code, &name, &fees, &deleted), -1);
  EXPECT_EQ(lines("CodeGet : hCode = 0"), 1);
  code = 4;
  EXPECT_EQ(CodeGet311(0, &code, &name, &fees, &deleted), -1);
  EXPECT_EQ(lines("CodeGet : hFolder = 0"), 1);
}

TEST_F(MasterData311, CodeAndClassWalksDeliverEachItemsOwnName) {
  // The list order decides the walk. "Gone" has no application, "Zero" has handle 0 and is left
  // out of the walk, and "Blank" has a stored but empty name.
  genini(3, {{"CodeNames", {{"Rent", Text0("1")}, {"Blank", Text0("2")}, {"Gone", Text0("3")}, {"Zero", Text0("0")},
                            {"Tax", Text0("4")}}},
             {"Codes.1.", {{"szCode", Text0(" Rent ")}}},
             {"Codes.2.", {{"szCode", Text0("")}, {"bDeleted", Text0("1")}}},
             {"Codes.4.", {{"szCode", Text0("Tax")}}},
             {"ClassNames", {{"Home", Text0("7")}, {"Blank", Text0("8")}, {"Gone", Text0("9")}}},
             {"Classes.7.", {{"szClass", Text0("Home")}}},
             {"Classes.8.", {{"szClass", Text0("")}}}});
  struct Step {
    short result, handle;
    std::string name;
    short deleted;
  };
  const std::vector<Step> codes = {
      {0, 1, " Rent ", 0},  // the walk hands the name on as stored
      {0, 2, "", 1},        // stored empty: empty, not "Rent"
      {-1, 3, "", 0},       // listed without a record; the walk goes on
      {0, 4, "Tax", 0},
      {1, 4, "", 0},
  };
  short started = 0, handle = 0, deleted = 0;
  String name;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const Step& s = codes[i];
    // Set before each step, so the expected 0 shows that the walk writes it even for an entry that
    // fails.
    deleted = 9;
    ASSERT_EQ(CodeEnum311(3, &handle, &name, &deleted, &started), s.result) << "code step " << i;
    if (s.result == 1) {
      EXPECT_EQ(started, 0);
      break;
    }
    EXPECT_EQ(handle, s.handle) << i;
    EXPECT_EQ(name, String(s.name)) << i;
    EXPECT_EQ(deleted, s.deleted) << i;
  }
  // Class 9 fails with its handle set and an empty name, and the next call still goes on to the
  // end of the list.
  const std::vector<Step> classes = {{0, 7, "Home", 0}, {0, 8, "", 0}, {-1, 9, "", 0}, {1, 9, "", 0}};
  started = 0;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const Step& s = classes[i];
    ASSERT_EQ(ClassEnum311(3, &handle, &name, &deleted, &started), s.result) << "class step " << i;
    if (s.result == 1) break;
    EXPECT_EQ(handle, s.handle) << i;
    EXPECT_EQ(name, String(s.name)) << i;
  }
  EXPECT_EQ(ClassEnum311(0, &handle, &name, &deleted, &started), -1);
  EXPECT_EQ(lines("ClassEnum : hFolder = 0"), 1);
  EXPECT_EQ(CodeEnum311(-2, &handle, &name, &deleted, &started), -1);
  EXPECT_EQ(lines("CodeEnum : hFolder = -2"), 1);

  // A walk started again begins at the first name.
  started = 0;
  // Two steps leave the walk at handle 2; after the reset the first handle, 1, must come back
  // rather than 3.
  ASSERT_EQ(CodeEnum311(3, &handle, &name, &deleted, &started), 0);
  ASSERT_EQ(CodeEnum311(3, &handle, &name, &deleted, &started), 0);
  started = 0;
  ASSERT_EQ(CodeEnum311(3, &handle, &name, &deleted, &started), 0);
  EXPECT_EQ(handle, 1);
}

TEST_F(MasterData311, ClassGetWithoutItsApplication) {
  // Only class 7 exists. A single read trims the blanks around the name, unlike the code walk
  // above, which hands on " Rent " as stored.
  genini(3, {{"Classes.7.", {{"szClass", Text0("  Home ")}, {"bDeleted", Text0("1")}}}});
  short cls = 7, deleted = 0;
  String name("kept");
  ASSERT_EQ(ClassGet311(3, &cls, &name, &deleted), 0);
  EXPECT_EQ(name, String("Home"));
  EXPECT_EQ(deleted, 1);
  cls = 8;
  name = String("kept");
  // Here -99 means that the class is not stored and -1 that the handle itself is invalid; on -99
  // the caller's name stays as it was.
  EXPECT_EQ(ClassGet311(3, &cls, &name, &deleted), -99);
  EXPECT_EQ(name, String("kept"));
  EXPECT_EQ(lines("ClassGet : PrfGetString (8) = -1"), 1);
  cls = -1;
  EXPECT_EQ(ClassGet311(3, &cls, &name, &deleted), -1);
  EXPECT_EQ(lines("ClassGet : hClass = -1"), 1);
}

// ---- Memorized transactions ----

TEST_F(MasterData311, MemGetFillsOnlyWhatIsStored) {
  genini(3, {{"Memorized.1.", {{"szMem", Text0("Only")}}},
             {"Memorized.2.", {{"szMem", Text0("  Rent  ")}, {"hLinkAcct", Text0("3")}, {"lCheq", Text0("123456")},
                               {"iAmount", Text0("12.50")}, {"hCat", Text0("")}, {"hClass", Text0("8")},
                               {"szMemo", Text0(" paid ")}, {"hSplits", Text0("4.5.")}, {"bDeleted", Text0("1")}}}});
  _MEMORIZED311 m;
  // Fills the fields with values that no item here stores, so anything the read fails to set shows
  // up as 9 or "dirty".
  auto dirty = [&](short h) {
    m.hMem = h;
    m.lCheq = 9;
    m.hCode = m.hCat = m.hLinkAcct = m.hClass = 9;
    m.szMem = m.szMemo = m.hSplits = String("dirty");
    m.iAmount = Scaled(9);
  };
  short deleted = 7;
  // Item 1 stores only its name; the rest must come back as 0 or empty rather than as left by
  // dirty.
  dirty(1);
  ASSERT_EQ(MemGet311(3, &m, &deleted), 0);
  EXPECT_EQ(m.szMem, String("Only"));
  EXPECT_EQ(m.lCheq, 0);
  EXPECT_EQ(m.hCode, 0);
  EXPECT_EQ(m.hCat, 0);
  EXPECT_EQ(m.hLinkAcct, 0);
  EXPECT_EQ(m.hClass, 0);
  EXPECT_TRUE(m.iAmount.IsZero());
  EXPECT_EQ(m.szMemo, String(""));
  EXPECT_EQ(m.hSplits, String(""));
  EXPECT_EQ(deleted, 0);

  dirty(2);
  // szMem loses its outer blanks, szMemo keeps them, and the split list is handed on as text.
  ASSERT_EQ(MemGet311(3, &m, &deleted), 0);
  EXPECT_EQ(m.szMem, String("Rent"));
  EXPECT_EQ(m.szMemo, String(" paid "));
  EXPECT_EQ(m.hSplits, String("4.5."));
  EXPECT_EQ(m.lCheq, 123456);
  EXPECT_EQ(GuiStr(m.iAmount), String("12.50"));
  EXPECT_EQ(m.hLinkAcct, 3);
  EXPECT_EQ(m.hCode, 0);  // not stored: not the cheque number read before it
  EXPECT_EQ(m.hCat, 0);   // stored empty: not the amount read before it
  EXPECT_EQ(m.hClass, 8);
  EXPECT_EQ(deleted, 1);

  dirty(4);
  EXPECT_EQ(MemGet311(3, &m, &deleted), -99);
  EXPECT_EQ(lines("MemGet : PrfGetString = -1"), 1);
  dirty(0);
  EXPECT_EQ(MemGet311(3, &m, &deleted), -1);
  EXPECT_EQ(lines("MemGet : pMem->hMem = 0"), 1);
}

TEST_F(MasterData311, MemWalkGoesOnPastAnEntryWithoutName) {
  // The list order is 1, 5, 2, and 5 has no application.
  genini(3, {{"MemorizedNames", {{"A", Text0("1")}, {"Gone", Text0("5")}, {"B", Text0("2")}}},
             {"Memorized.1.", {{"szMem", Text0("A")}, {"lCheq", Text0("10")}}},
             {"Memorized.2.", {{"szMem", Text0("B")}}}});
  _MEMORIZED311 m;
  short deleted = 0, started = 0;
  ASSERT_EQ(MemEnum311(3, &m, &deleted, &started), 0);
  EXPECT_EQ(m.hMem, 1);
  EXPECT_EQ(m.lCheq, 10);
  // The entry that cannot be read still sets hMem and moves the walk on, so a caller may report 5
  // and continue with 2.
  EXPECT_EQ(MemEnum311(3, &m, &deleted, &started), -99);
  EXPECT_EQ(m.hMem, 5);
  EXPECT_EQ(lines("MemEnum : MemGet = -99"), 1);
  ASSERT_EQ(MemEnum311(3, &m, &deleted, &started), 0);
  EXPECT_EQ(m.hMem, 2);
  EXPECT_EQ(m.lCheq, 0);  // not the first one's
  EXPECT_EQ(MemEnum311(3, &m, &deleted, &started), 1);
  EXPECT_EQ(started, 0);
  // A card without the list.
  EXPECT_EQ(MemEnum311(4, &m, &deleted, &started), 1);
  EXPECT_EQ(started, 0);
}

// ---- Categories and budgets ----

IniKeys Cat(const std::string& name, const std::string& type = "E", const std::string& parent = "0") {
  return {{"hCat", Text0("1")}, {"szCat", Text0(name)}, {"chType", Text0(type)}, {"hParent", Text0(parent)}};
}

// Walks to the first nonzero result and can hand back that result and the handle left in the
// record, as both belong to how a walk ends.
std::vector<int> WalkCategories(short card, short* lastResult = nullptr, short* lastHandle = nullptr) {
  std::vector<int> got;
  _CATEGORY311 c;
  short started = 0, deleted = 0, r;
  while ((r = CategoryEnum311(card, &c, 0, &started, &deleted)) == 0) got.push_back(c.hCat);
  if (lastResult) *lastResult = r;
  if (lastHandle) *lastHandle = c.hCat;
  EXPECT_EQ(started, 0);
  return got;
}

TEST_F(MasterData311, CategoryWalkFollowsTheFlags) {
  // Position n of the flags text stands for category n: "1101" flags 1, 2 and 4. Category 3 has a
  // record but no flag and must not be delivered.
  genini(3, {{"3.Categories", {{"Handles", Text0("1101")}}},
             {"Categories.1.", Cat("Food")}, {"Categories.2.", Cat("Car")}, {"Categories.3.", Cat("Unflagged")},
             {"Categories.4.", Cat("Pay", "I")}});
  short r = 0;
  EXPECT_EQ(WalkCategories(3, &r), (std::vector<int>{1, 2, 4}));
  // This walk ends with -1, unlike the walks over name lists, which end with 1.
  EXPECT_EQ(r, -1);
  EXPECT_EQ(WalkCategories(5, &r), std::vector<int>{});  // no flags text
  EXPECT_EQ(r, -1);

  // With all 999 positions flagged and all records present, the walk delivers 1 to 998 and ends
  // without the last one, leaving the handle at 0.
  IniApps all = {{"6.Categories", {{"Handles", Text0(std::string(999, '1'))}}}};
  for (int h = 1; h <= 999; ++h) all.push_back({"Categories." + std::to_string(h) + ".", Cat("C" + std::to_string(h))});
  genini(6, all);
  short last = -5;
  const auto got = WalkCategories(6, &r, &last);
  ASSERT_EQ(got.size(), 998u);
  EXPECT_EQ(got.front(), 1);
  EXPECT_EQ(got.back(), 998);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(last, 0);
}

TEST_F(MasterData311, CategoryWalkUnflagsAMissingCategoryInMemoryOnly) {
  // Category 1 is flagged but has no record. The first call must pass over it and deliver 2.
  genini(3, {{"3.Categories", {{"Handles", Text0("11")}}}, {"Categories.2.", Cat("Car")}});
  genini(4, {{"4.Categories", {{"Handles", Text0("1")}}}});
  const auto before = Contents(src);

  _CATEGORY311 c;
  short started = 0, deleted = 0;
  ASSERT_EQ(CategoryEnum311(3, &c, 0, &started, &deleted), 0);
  EXPECT_EQ(c.hCat, 2);
  EXPECT_EQ(c.szCat, String("Car"));
  EXPECT_EQ(lines("CategoryGet : PrfGetString = -1"), 1);

  // The repaired flags as later calls of the process see them.
  String handles;
  // Opening the profile again shows the flags as changed in memory: position 1 is now 0, and the
  // text is padded with 997 blanks to 999 characters.
  ASSERT_EQ(PrfGetString(PrfOpenGenINI311(3), "3.Categories", "Handles", &handles, 1), 0);
  EXPECT_EQ(handles, String("01" + std::string(997, ' ')));
  EXPECT_EQ(WalkCategories(3), std::vector<int>{2});
  EXPECT_EQ(lines("CategoryGet : PrfGetString = -1"), 1);  // category 1 is not looked for again

  // A single flag without its record: the end, and nothing written.
  EXPECT_EQ(WalkCategories(4), std::vector<int>{});
  ASSERT_EQ(PrfGetString(PrfOpenGenINI311(4), "4.Categories", "Handles", &handles, 1), 0);
  EXPECT_EQ(handles, String("1"));

  EXPECT_EQ(Contents(src), before);  // the user's files keep their bytes
}

TEST_F(MasterData311, CategoryGetNamesTypesAndAccounts) {
  // Category 5 is the child of 4, so its stored name holds the path "Car:Fuel". Category 6 has an
  // empty name, 7 has none at all, and 1000 is still an ordinary category.
  genini(3, {{"Categories.5.", Cat("Car:Fuel", "E", "4")},
             {"Categories.6.", {{"hCat", Text0("6")}, {"szCat", Text0("")}}},
             {"Categories.7.", {{"hCat", Text0("7")}}},
             {"Categories.1000.", Cat("Thousand", "I")},
             {"Budgets.5.", {{"1997.0.", Text0("10.25")}, {"1997.11.", Text0("-3")}, {"1996.5.", Text0("8")}}}});
  // Account records are placed by account handle, 224 bytes each: the 672 zero bytes stand for
  // accounts 0 to 2, and account 3 follows.
  WriteFileBytes(folder(3) / "accounts.dat", std::string(224 * 3, '\0') + AccountRecord(3, "Savings", 1));

  struct Case {
    short handle, tree, result;
    std::string name, type;
    short parent, deleted;
  };
  // Tree 0 gives the last part of the name and 1 the whole path. Above 1000 the handle means an
  // account, here 1003 - 1000 = 3, shown in brackets with type A. Parent 9 and type "keep" are the
  // values set beforehand and show what the read leaves alone.
  const Case cases[] = {
      {5, 0, 0, "Fuel", "E", 4, 0},
      {5, 1, 0, "Car:Fuel", "E", 4, 0},
      {6, 0, 0, "", "keep", 9, 0},  // name stored empty; type and parent not stored
      {1000, 0, 0, "Thousand", "I", 0, 0},
      {1003, 0, 0, "[Savings]", "A", 9, 1},
      {7, 0, -1, "prev", "keep", 9, 5},
      {8, 0, -99, "prev", "keep", 9, 5},
  };
  for (const Case& c : cases) {
    _CATEGORY311 cat;
    cat.hCat = c.handle;
    cat.szCat = String("prev");
    cat.chType = String("keep");
    cat.hParent = 9;
    short deleted = 5;
    ASSERT_EQ(CategoryGet311(3, &cat, c.tree, &deleted), c.result) << c.handle;
    EXPECT_EQ(cat.szCat, String(c.name)) << c.handle;
    EXPECT_EQ(cat.chType, String(c.type)) << c.handle;
    EXPECT_EQ(cat.hParent, c.parent) << c.handle;
    EXPECT_EQ(deleted, c.deleted) << c.handle;
  }

  _CATEGORY311 cat;
  cat.hCat = 5;
  cat.sBudgetYear = 1997;
  // 99 in every month shows that months without a stored budget are set to 0.
  for (auto& b : cat.iBudget) b = Scaled(99);
  short deleted = 0;
  ASSERT_EQ(CategoryGet311(3, &cat, 0, &deleted), 0);
  EXPECT_EQ(GuiStr(cat.iBudget[0]), String("10.25"));
  EXPECT_EQ(GuiStr(cat.iBudget[11]), String("-3"));
  for (int m = 1; m < 11; ++m) EXPECT_TRUE(cat.iBudget[m].IsZero()) << m;
  // Changing the year must drop 1997's 10.25 from month 0 as well as bring in the 8 of month 5.
  cat.sBudgetYear = 1996;
  ASSERT_EQ(BudgetGet311(3, &cat), 0);
  EXPECT_EQ(GuiStr(cat.iBudget[5]), String("8"));
  EXPECT_TRUE(cat.iBudget[0].IsZero());

  // An account that is not there: the account read's code.
  cat.hCat = 1009;
  EXPECT_EQ(CategoryGet311(3, &cat, 0, &deleted), 19);
  EXPECT_EQ(lines("CategoryGet : AccountGet = 19"), 1);
  cat.hCat = 0;
  EXPECT_EQ(CategoryGet311(3, &cat, 0, &deleted), -1);
  EXPECT_EQ(lines("CategoryGet : pCat->hCat = 0"), 1);
  EXPECT_EQ(BudgetGet311(0, &cat), -1);
  EXPECT_EQ(lines("BudgetGet : hFolder = 0"), 1);
}

TEST_F(MasterData311, CategoryWalkByType) {
  genini(3, {{"CategoryNames.E", {{"Food", Text0("1")}, {"Car", Text0("2")}}},
             {"CategoryNames.I", {{"Pay", Text0("3")}}},
             {"Categories.1.", Cat("Food")}, {"Categories.2.", Cat("Car")}, {"Categories.3.", Cat("Pay", "I")}});
  struct Case {
    std::string type;
    std::vector<int> handles;
    short end;
  };
  // Only the first letter of the type counts, in either case: "e" and "Expense" both walk the E
  // list. An unknown or empty type gives -1, while a finished list gives 1.
  const Case cases[] = {{"e", {1, 2}, 1}, {"Expense", {1, 2}, 1}, {"I", {3}, 1}, {"X", {}, -1}, {"", {}, -1}};
  for (const Case& c : cases) {
    _CATEGORY311 cat;
    cat.chType = String(c.type);
    short started = 0, deleted = 0, r;
    std::vector<int> got;
    while ((r = CategoryEnumType311(3, &cat, 0, &started, &deleted)) == 0) got.push_back(cat.hCat);
    EXPECT_EQ(got, c.handles) << c.type;
    EXPECT_EQ(r, c.end) << c.type;
    EXPECT_EQ(started, 0) << c.type;
  }
  EXPECT_EQ(lines("CategoryEnumType : invalid type 'X'"), 1);
  EXPECT_EQ(lines("CategoryEnumType : invalid type ''"), 1);
}

// ---- Postdated items ----

IniKeys PostKeys(const std::string& name, bool withWeekmonth = true) {
  // Each number differs from the others, so a value read into the wrong field is noticed.
  IniKeys k = {{"szPost", Text0(name)},     {"sOption", Text0("2")},  {"sDays", Text0("3")},
               {"sMonths", Text0("4")},     {"sYears", Text0("5")},   {"sDateDate", Text0("6")},
               {"sDateMonth", Text0("7")},  {"sWeekday", Text0("8")}};
  // Left out for one item to show that the field becomes 0 instead of repeating the 8 of the key
  // before it.
  if (withWeekmonth) k.push_back({"sWeekmonth", Text0("9")});
  k.push_back({"sWeekdayNumber", Text0("10")});
  return k;
}

TEST_F(MasterData311, PostdatedItemsOfACardAndOfTheSharedSet) {
  genini(3, {{"PostNames", {{"Rent", Text0("1")}, {"Gas", Text0("2")}}},
             {"Posts.1.", PostKeys("  Rent ")},
             {"Posts.2.", PostKeys("Gas", false)}});
  // The shared set lies in folder 0, but it is asked for as card 1000; a walk over folder 0 itself
  // is refused.
  genini(0, {{"PostNames", {{"Shared", Text0("4")}}}, {"Posts.4.", PostKeys("Shared")}});
  _POST311 p;
  String rest;
  short started = 0, deleted = 9;
  ASSERT_EQ(PostEnum311(3, &p, &rest, &started, &deleted), 0);
  EXPECT_EQ(p.hPost, 1);
  EXPECT_EQ(p.szPost, String("  Rent "));  // names keep their blanks
  EXPECT_EQ(p.sOption, 2);
  EXPECT_EQ(p.sWeekmonth, 9);
  EXPECT_EQ(p.sWeekdayNumber, 10);
  EXPECT_EQ(deleted, 0);
  ASSERT_EQ(PostEnum311(3, &p, &rest, &started, &deleted), 0);
  EXPECT_EQ(p.hPost, 2);
  EXPECT_EQ(p.sWeekday, 8);
  EXPECT_EQ(p.sWeekmonth, 0);  // not stored: 0, not its weekday
  EXPECT_EQ(PostEnum311(3, &p, &rest, &started, &deleted), 1);

  started = 0;
  ASSERT_EQ(PostEnum311(1000, &p, &rest, &started, &deleted), 0);
  EXPECT_EQ(p.hPost, 4);
  EXPECT_EQ(p.szPost, String("Shared"));
  EXPECT_EQ(PostEnum311(1000, &p, &rest, &started, &deleted), 1);

  p.hPost = 3;
  // A postdated item that is not stored gives -2, not the -99 of classes and memorized items.
  EXPECT_EQ(PostGet311(3, &p, &deleted), -2);
  EXPECT_EQ(lines("PostGet : PrfGetString = -1"), 1);
  EXPECT_EQ(PostEnum311(0, &p, &rest, &started, &deleted), -1);
  EXPECT_NE(log().find("PostEnum : hFolder = 0"), std::string::npos);
  p.hPost = 0;
  EXPECT_EQ(PostGet311(3, &p, &deleted), -1);
  EXPECT_EQ(lines("PostGet : pPost->hPost = 0"), 1);
}

// ---- Cheque designs ----

IniKeys DesignKeys(const std::string& name, const std::string& font0) {
  // sHeight and yPos4 are missing from these keys, so the reader has to supply 0 for them.
  IniKeys k = {{"szDesign", Text0(name)}, {"sChequesPerPage", Text0("3")}, {"sWidth", Text0("600")},
               {"sScale", Text0("2")},    {"sPrnNumber", Text0("1")},      {"sPrnYear", Text0("1")},
               {"sPrnStub", Text0("0")},  {"sPrnAddr", Text0("1")}};
  for (int i = 0; i < 10; ++i) {
    // Each position has its own number, so xPos9 is 90 and yPos3 is 5 * 3 + 1 = 16. The extents
    // start at 70000, above what 16 bits hold.
    k.push_back({"xPos" + std::to_string(i), Text0(std::to_string(10 * i))});
    if (i != 4) k.push_back({"yPos" + std::to_string(i), Text0(std::to_string(5 * i + 1))});
    k.push_back({"chFonts" + std::to_string(i), Text0(i == 0 ? font0 : "8.Helv")});
    k.push_back({"lMaxBaselineExt" + std::to_string(i), Text0(std::to_string(70000 + i))});
  }
  return k;
}

TEST_F(MasterData311, DesignsComeFromTheSharedProfileForEveryFolder) {
  // Thirty-two digits and an X: one character more than a font field holds, so the X must be cut.
  const std::string font33 = "12345678901234567890123456789012X";
  genini(0, {{"DesignNames", {{"Plain", Text0("2")}, {"Wide", Text0("5")}}},
             {"Designs.2.", DesignKeys("Plain ", font33)},
             {"Designs.5.", DesignKeys("Wide", "10.Courier")}});
  // Folder 3's own list must not be used: design 9 may not appear in its walk.
  genini(3, {{"DesignNames", {{"Other", Text0("9")}}}});
  for (short folder : {0, 3, 1000}) {
    _DESIGN311 d;
    String rest;
    short started = 0, deleted = 9;
    std::vector<int> got;
    while (DesEnum311(folder, &d, &rest, &started, &deleted) == 0) {
      got.push_back(d.hDesign);
      EXPECT_EQ(deleted, 0);
      if (d.hDesign == 2) {
        EXPECT_EQ(d.szDesign, String("Plain "));
        // The font fields are compared over their full 32 characters, because short names are
        // padded with blanks: "8.Helv" is 6 characters and takes 26 of them.
        EXPECT_EQ(std::string(d.chFonts[0], 32), font33.substr(0, 32));
        EXPECT_EQ(std::string(d.chFonts[1], 32), "8.Helv" + std::string(26, ' '));
        EXPECT_EQ(d.sChequesPerPage, 3);
        EXPECT_EQ(d.sWidth, 600);
        EXPECT_EQ(d.sHeight, 0);  // not stored: 0, not the width
        EXPECT_EQ(d.xPos[9], 90);
        EXPECT_EQ(d.yPos[3], 16);
        EXPECT_EQ(d.yPos[4], 0);  // not stored: 0, not xPos4
        EXPECT_EQ(d.lMaxBaselineExt[7], 70007);
      }
    }
    EXPECT_EQ(got, (std::vector<int>{2, 5})) << folder;
    EXPECT_EQ(started, 0);
  }
  _DESIGN311 d;
  d.hDesign = 7;
  short deleted = 0;
  // For designs a missing record and a bad handle both give -1; only the log tells them apart.
  EXPECT_EQ(DesGet311(4, &d, &deleted), -1);
  EXPECT_EQ(lines("DesGet : PrfGetString = -1"), 1);
  d.hDesign = 0;
  EXPECT_EQ(DesGet311(4, &d, &deleted), -1);
  EXPECT_EQ(lines("DesGet : pDes->hDesign = 0"), 1);
}

// ---- The old tree ----

TEST_F(MasterData311, WalksAddNothingBelowTheSourceAndChangeNoByte) {
  genini(3, {{"CodeNames", {{"A", Text0("1")}}}, {"Codes.1.", {{"szCode", Text0("A")}}},
             {"3.Categories", {{"Handles", Text0("101")}}}, {"Categories.3.", Cat("C")},
             {"MemorizedNames", {{"M", Text0("1")}}}, {"Memorized.1.", {{"szMem", Text0("M")}}}});
  const auto before = Contents(src);
  // Card 3 has data, 8 has no folder, and 1000 stands for the shared set, which is not there
  // either. Results are not checked; what counts is that the source reads the same afterwards.
  for (short card : {3, 8, 1000}) {
    short h = 0, deleted = 0, started = 0;
    String name, rest;
    while (CodeEnum311(card, &h, &name, &deleted, &started) == 0) {
    }
    started = 0;
    while (ClassEnum311(card, &h, &name, &deleted, &started) == 0) {
    }
    _FEES311 fees;
    // The walks above have changed h, so code 1 is set again.
    h = 1;
    CodeGet311(card, &h, &name, &fees, &deleted);
    _MEMORIZED311 m;
    started = 0;
    while (MemEnum311(card, &m, &deleted, &started) == 0) {
    }
    _CATEGORY311 c;
    c.sBudgetYear = 1997;
    started = 0;
    while (CategoryEnum311(card, &c, 0, &started, &deleted) == 0) {
    }
    c.chType = String("E");
    started = 0;
    while (CategoryEnumType311(card, &c, 0, &started, &deleted) == 0) {
    }
    // 1002 leads to account 2, though this test writes no accounts.dat to read it from.
    c.hCat = 1002;
    CategoryGet311(card, &c, 0, &deleted);
    _POST311 p;
    started = 0;
    while (PostEnum311(card, &p, &rest, &started, &deleted) == 0) {
    }
    _DESIGN311 d;
    started = 0;
    while (DesEnum311(card, &d, &rest, &started, &deleted) == 0) {
    }
  }
  EXPECT_EQ(Contents(src), before);
}

}  // namespace
