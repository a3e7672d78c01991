#include "store/CodesClasses.h"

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

class CodesTest : public store_test::CardTest<2> {
 protected:
  std::int32_t Write(const char* name, std::int32_t handle = 0) {
    std::int32_t hd = handle;
    EXPECT_EQ(CodeWrite(&ini, kCard, &hd, name), 0) << name;
    return hd;
  }
};

TEST_F(CodesTest, WriteReadAndStoredForm) {
  const std::int32_t a = Write("  Groceries");
  EXPECT_GT(a, 0);
  char raw[ItemRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "codes", HandleKey(a), raw, ItemRecord::kSize, 1), 0);
  EXPECT_EQ(std::string(raw, 33), "  Groceries" + std::string(22, ' ')) << "stored untrimmed";
  EXPECT_EQ(raw[33], '\0');
  EXPECT_EQ(GetShort(raw + 34), 0);

  String name;
  short mark = 7;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(name, String("Groceries")) << "read back trimmed";
  EXPECT_EQ(mark, 0);
  std::int32_t found = 0;
  ASSERT_EQ(CodeGetFromName(&ini, kCard, &found, "Groceries", &mark), 0) << "indexed trimmed";
  EXPECT_EQ(found, a);
}

TEST_F(CodesTest, RefusalsAndAbsentRecords) {
  std::int32_t hd = 0;
  String name = "kept";
  short mark = 5;
  EXPECT_EQ(CodeWrite(&ini, 0, &hd, "x"), 1);
  EXPECT_EQ(CodeRead(&ini, 0, 1, &name, &mark), 1);
  EXPECT_EQ(CodeRead(&ini, kCard, 0, &name, &mark), 1);
  EXPECT_EQ(CodeRead(&ini, kCard, 4242, &name, &mark), -1);
  EXPECT_EQ(name, String("kept"));
  EXPECT_EQ(mark, 5);
  EXPECT_EQ(CodeDelete(&ini, kCard, 4242, 0), 1);
  EXPECT_EQ(CodeDelete(&ini, kCard, 4242, 1), 1);
  std::int32_t found = 99;
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, "nothing", &mark), 1);
  EXPECT_EQ(found, 99);
  ProfileCache other = 0;
  EXPECT_EQ(CodeWrite(&other, 7, &hd, "no such card directory"), 1);
  EXPECT_EQ(other, 0);
}

TEST_F(CodesTest, SameNameWithoutHandleReplacesThatCode) {
  const std::int32_t a = Write("Rent");
  ASSERT_EQ(CodeDelete(&ini, kCard, a, 0), 0);
  const std::int32_t again = Write("Rent");
  EXPECT_EQ(again, a) << "no second code is made";
  String name;
  short mark = 1;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(mark, 0) << "writing a marked code revives it";
  EXPECT_EQ(PrfGetKeys(h(), "codes"), HandleKey(a));
}

TEST_F(CodesTest, LongNamesAndIndexByWholeName) {
  const std::string longName(40, 'n');
  const std::int32_t a = Write(longName.c_str());
  String name;
  short mark = 0;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(name, String(longName.substr(0, 33)));
  std::int32_t found = 0;
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, String(longName), &mark), 0);
  EXPECT_EQ(found, a);
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, String(longName.substr(0, 33)), &mark), 1);
}

TEST_F(CodesTest, LastWriteOfANameWinsTheIndex) {
  const std::int32_t b = Write("Fuel");
  const std::int32_t a = Write("Other");
  std::int32_t same = a;
  ASSERT_EQ(CodeWrite(&ini, kCard, &same, "Fuel"), 0);
  std::int32_t found = 0;
  short mark = 0;
  ASSERT_EQ(CodeGetFromName(&ini, kCard, &found, "Fuel", &mark), 0);
  EXPECT_EQ(found, a);
  String name;
  ASSERT_EQ(CodeRead(&ini, kCard, b, &name, &mark), 0);
  EXPECT_EQ(name, String("Fuel")) << "the earlier code keeps its record";
  // Removing the earlier code must not take the name away from the later one.
  ASSERT_EQ(CodeDelete(&ini, kCard, b, 1), 0);
  ASSERT_EQ(CodeGetFromName(&ini, kCard, &found, "Fuel", &mark), 0);
  EXPECT_EQ(found, a);
}

TEST_F(CodesTest, RenameDropsTheOldNameSoItCannotTakeOverTheCode) {
  std::int32_t a = Write("Old name");
  ASSERT_EQ(CodeWrite(&ini, kCard, &a, "New name"), 0);
  std::int32_t found = 0;
  short mark = 0;
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, "Old name", &mark), 1);
  const std::int32_t b = Write("Old name");
  EXPECT_NE(b, a) << "a new code under the old name is a code of its own";
  String name;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(name, String("New name"));
}

TEST_F(CodesTest, DeleteMarksOrRemoves) {
  const std::int32_t a = Write("Gift");
  ASSERT_EQ(CodeDelete(&ini, kCard, a, 0), 0);
  String name;
  short mark = 0;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(mark, 1);
  std::int32_t found = 0;
  ASSERT_EQ(CodeGetFromName(&ini, kCard, &found, "Gift", &mark), 0) << "marked codes are found";
  EXPECT_EQ(mark, 1);
  ASSERT_EQ(CodeDelete(&ini, kCard, a, 1), 0);
  EXPECT_EQ(CodeRead(&ini, kCard, a, &name, &mark), -1);
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, "Gift", &mark), 1);
}

TEST_F(CodesTest, RefusedRemovalIsReported) {
  const std::int32_t a = Write("Rent");
  store_test::RefuseChanges(home.file("folio.2/accts.dat"), "codes", store_test::Refuse::kDeletes);
  EXPECT_EQ(CodeDelete(&ini, kCard, a, 1), -1) << "a removal the profile refused is no success";
  String name;
  short mark = 0;
  EXPECT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0) << "the code is still there";
  std::int32_t found = 0;
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, "Rent", &mark), 0) << "and still found by name";
}

TEST_F(CodesTest, IndexEntryWithoutRecordIsFoundButNotListed) {
  Write("seed");  // opens the cache
  ASSERT_EQ(NameIndexPutLong(h(), "codes_idx", "Orphan", 555), 0);
  std::int32_t found = 0;
  short mark = 9;
  ASSERT_EQ(CodeGetFromName(&ini, kCard, &found, "Orphan", &mark), 0);
  EXPECT_EQ(found, 555);
  EXPECT_EQ(mark, 0);
  short started = 0;
  String keys;
  std::int32_t hd = 0;
  String name;
  std::set<std::int32_t> listed;
  while (CodesList(&ini, kCard, &hd, &name, &mark, &started, &keys) == 0) listed.insert(hd);
  EXPECT_EQ(listed.count(555), 0u);
}

TEST_F(CodesTest, ClassesAreTheirOwnFamily) {
  std::int32_t c = 0;
  ASSERT_EQ(ClassWrite(&ini, kCard, &c, "Business"), 0);
  String name;
  short mark = 0;
  EXPECT_EQ(CodeRead(&ini, kCard, c, &name, &mark), -1);
  ASSERT_EQ(ClassRead(&ini, kCard, c, &name, &mark), 0);
  EXPECT_EQ(name, String("Business"));
  std::int32_t found = 0;
  ASSERT_EQ(ClassGetFromName(&ini, kCard, &found, "Business", &mark), 0);
  EXPECT_EQ(found, c);
  short started = 0;
  String keys;
  std::int32_t hd = 0;
  ASSERT_EQ(ClassesList(&ini, kCard, &hd, &name, &mark, &started, &keys), 0);
  EXPECT_EQ(hd, c);
  EXPECT_EQ(ClassesList(&ini, kCard, &hd, &name, &mark, &started, &keys), 1);
  ASSERT_EQ(ClassDelete(&ini, kCard, c, 1), 0);
  EXPECT_EQ(ClassRead(&ini, kCard, c, &name, &mark), -1);
}

// ---- The list cursor ----

class CursorTest : public ::testing::Test {
 protected:
  TempHome home;
  HINI h = 0;
  void SetUp() override {
    h = PrfOpen("cursor.ini");
    ASSERT_NE(h, 0u);
  }
  void TearDown() override { PrfClose(h); }
  void Put(const char* app, const String& key) {
    char v[4] = {};
    ASSERT_EQ(PrfPutStruct(h, app, key, v, 4, 1), 0);
  }
};

TEST_F(CursorTest, EmptyApplication) {
  short started = 0;
  String keys;
  int reads = 0;
  EXPECT_EQ(ListCursorNext(h, "none", &started, &keys, [&](const String&) { return ++reads, true; }), 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(keys, String(""));
  EXPECT_EQ(reads, 0);
}

TEST_F(CursorTest, PassInProfileOrderThenEndThenNewPass) {
  for (const char* k : {"5", "1", "10"}) Put("app", k);
  short started = 0;
  String keys;
  std::string seen;
  auto read = [&](const String& key) {
    seen += key.str() + ",";
    return true;
  };
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, read), 0);
  EXPECT_EQ(keys, String("1\t10"));
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, read), 0);
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, read), 0);
  EXPECT_EQ(keys, String(""));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ListCursorNext(h, "app", &started, &keys, read), 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(seen, "5,1,10,");
  // A record added after the first call is seen in the next pass only.
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, read), 0);
  Put("app", "77");
  while (ListCursorNext(h, "app", &started, &keys, read) == 0) {}
  EXPECT_EQ(seen, "5,1,10,5,1,10,");
  while (ListCursorNext(h, "app", &started, &keys, read) == 0) {}
  EXPECT_EQ(seen, "5,1,10,5,1,10,5,1,10,77,");
}

TEST_F(CursorTest, UnreadableKeysAreSkippedAndAllFailingEndsTwice) {
  for (const char* k : {"1", "2", "3"}) Put("app", k);
  short started = 0;
  String keys;
  std::string got;
  auto onlyTwo = [&](const String& key) {
    if (key != String("2")) return false;
    got = key.str();
    return true;
  };
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 0);
  EXPECT_EQ(got, "2");
  EXPECT_EQ(keys, String("3"));
  EXPECT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 1);
  EXPECT_EQ(keys, String(""));
  EXPECT_EQ(started, 1) << "the failing path leaves the flag";
  EXPECT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 1);
  EXPECT_EQ(started, 0);
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 0) << "a new pass";
}

TEST_F(CursorTest, LongListIsWalkedWholeAndInOrder) {
  constexpr int kKeys = 40000;
  ASSERT_TRUE(PrfBeginUpdate(h));
  for (int i = 1; i <= kKeys; ++i) Put("big", GuiStr(1000000 + i));
  ASSERT_TRUE(PrfEndUpdate(h, true));
  short started = 0;
  String keys;
  int expected = 1000001;
  int count = 0;
  bool inOrder = true;
  while (ListCursorNext(h, "big", &started, &keys, [&](const String& key) {
           inOrder = inOrder && key == GuiStr(expected);
           ++expected;
           return true;
         }) == 0) {
    ++count;
    ASSERT_FALSE(keys.IsNull());
  }
  EXPECT_EQ(count, kKeys);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(keys, String(""));
}

TEST_F(CursorTest, ACopyOrRefilledTextIsTakenAsItStands) {
  for (int i = 1; i <= 3000; ++i) Put("big", GuiStr(1000000 + i));
  short started = 0;
  String keys;
  ASSERT_EQ(ListCursorNext(h, "big", &started, &keys, [](const String&) { return true; }), 0);
  // The caller puts its own remaining keys in: they are what the next call walks.
  keys = String("1000007\t1000009");
  std::string seen;
  while (ListCursorNext(h, "big", &started, &keys, [&](const String& k) {
           seen += k.str() + ",";
           return true;
         }) == 0) {
  }
  EXPECT_EQ(seen, "1000007,1000009,");
}

}  // namespace
