/*
 * Exercises named items kept in a card's profile, where a record under a numeric handle and an
 * index entry under the name must agree, and the cursor that walks the keys of a profile
 * application. The single-item tests go through the store's calls and look at the raw profile
 * where the stored form matters. One sweep stops a command before its writes in turn in a child
 * process, then checks in the parent that index and records match and that a retry completes the
 * work. The cursor tests run on a bare profile and pass the same started flag and remaining-keys
 * text from call to call, since a pass lives in those two.
 */
#include "store/CodesClasses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/dos/FaultCount.h"
#include "platform/testing/ChildRun.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

class CodesTest : public store_test::CardTest<2> {
 protected:
  // Handle 0 lets CodeWrite choose the handle, which it hands back through hd; a nonzero handle
  // names the record to write. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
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
  // The name field is 33 characters filled up with spaces: the two leading spaces and "Groceries"
  // make 11, so 22 follow. A zero byte stands at offset 33 and the mark, a short, at 34.
  EXPECT_EQ(std::string(raw, 33), "  Groceries" + std::string(22, ' ')) << "stored untrimmed";
  EXPECT_EQ(raw[33], '\0');
  EXPECT_EQ(GetShort(raw + 34), 0);

  String name;
  // Starts at a value the record does not hold, so the 0 expected below must have come from the
  // read.
  short mark = 7;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(name, String("Groceries")) << "read back trimmed";
  EXPECT_EQ(mark, 0);
  std::int32_t found = 0;
  ASSERT_EQ(CodeGetFromName(&ini, kCard, &found, "Groceries", &mark), 0) << "indexed trimmed";
  EXPECT_EQ(found, a);
}

// Separates the results: 1 for card 0, for handle 0, for an unknown name and for deleting an
// absent record, but -1 for reading a handle that has no record. Outputs are given values
// beforehand to show that a refused call leaves them alone.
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
  // A failed open must leave the cache at 0; otherwise a later call could take a leftover value
  // for an open profile.
  ProfileCache other = 0;
  EXPECT_EQ(CodeWrite(&other, 7, &hd, "no such card directory"), 1);
  EXPECT_EQ(other, 0);
}

// Writing with handle 0 looks the name up first, and a code that is only marked still counts as
// known. The old handle comes back with its mark cleared, and the key list holds that one handle.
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

// The record cuts a name at 33 characters while the index keeps it whole. Of a name of 40 letters,
// the record gives back 33, the lookup by all 40 succeeds, and the lookup by the 33 that were read
// back finds nothing.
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
  // Passing a's own handle renames that record to a name b already has. Both records then say
  // "Fuel", but the index has room for one handle per name and now points to a.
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
  // Had the old entry stayed in the index, the write below with handle 0 would find a's handle
  // through it and overwrite the renamed code.
  EXPECT_EQ(CodeGetFromName(&ini, kCard, &found, "Old name", &mark), 1);
  const std::int32_t b = Write("Old name");
  EXPECT_NE(b, a) << "a new code under the old name is a code of its own";
  String name;
  ASSERT_EQ(CodeRead(&ini, kCard, a, &name, &mark), 0);
  EXPECT_EQ(name, String("New name"));
}

// Mode 0 only sets the mark to 1, leaving the record readable and its name in the index; mode 1
// takes both away, so the read gives -1 and the lookup 1.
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
  // The profile is made to refuse deletions in "codes" alone, the application of the records. The
  // index application is not covered, so the lookup at the end shows that the name is not lost
  // when its record could not be removed.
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
  // Plants a name that points to handle 555 without writing a record. The lookup answers from the
  // index and reports mark 0, whereas the listing walks the records and so never meets 555.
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
  // The handle of a class means nothing among the codes: the same number read there gives -1, as
  // no code was written.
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

// ---- A name and its record across a stop ----

struct Family {
  const char* name;
  // The application holding the records, keyed by handle; indexApp holds the handles, keyed by
  // name.
  const char* app;
  const char* indexApp;
  short (*write)(ProfileCache*, short, std::int32_t*, const String&);
  // The last argument is the mode of removal: 0 marks, 1 removes.
  short (*remove)(ProfileCache*, short, std::int32_t, short);
  short (*find)(ProfileCache*, short, std::int32_t*, const String&, short*);
};
const Family kFamilies[] = {
    {"codes", "codes", "codes_idx", CodeWrite, CodeDelete, CodeGetFromName},
    {"classes", "classes", "classes_idx", ClassWrite, ClassDelete, ClassGetFromName},
};

// Where a family's names and records disagree ("" when every name finds a record of its own
// name and every record is found under its name), and the records by name.
std::string Disagreements(HINI card, const Family& f, std::multiset<std::string>* names) {
  // Only usable with names that fit the record: one over 33 characters would be reported as a
  // disagreement, because its index key is whole and its stored name is cut.
  std::string out;
  for (const String& key : PrfKeyNames(card, f.indexApp)) {
    std::int32_t handle = 0;
    char raw[ItemRecord::kSize];
    if (!NameIndexGetLong(card, f.indexApp, key, &handle) ||
        PrfGetStruct(card, f.app, HandleKey(handle), raw, ItemRecord::kSize, 1) != 0)
      out += key.str() + " names no record; ";
    else if (ItemRecord::decode(raw).name != key)
      out += key.str() + " names the record of " + ItemRecord::decode(raw).name.str() + "; ";
  }
  // The way back catches what the first walk cannot see: of two records with one name the index
  // reaches only one, so the other is reported here. The names are added to the caller's set,
  // which is not cleared first.
  for (const String& key : PrfKeyNames(card, f.app)) {
    char raw[ItemRecord::kSize];
    if (PrfGetStruct(card, f.app, key, raw, ItemRecord::kSize, 1) != 0) continue;
    const String name = ItemRecord::decode(raw).name;
    names->insert(name.str());
    std::int32_t handle = 0;
    if (!NameIndexGetLong(card, f.indexApp, name, &handle) || HandleKey(handle) != key)
      out += "the record of " + name.str() + " is found under no name; ";
  }
  return out;
}

// Three new items (the import's class pass), or the middle one removed, stopped before each
// write in turn: each name finds its own record or none, and the retry leaves each once.
TEST_F(CodesTest, ANameAndItsRecordStandOrFallTogetherWhereverAStopFalls) {
  // Known names are passed over, so a retry after a stop writes just what is missing. After a stop
  // that left "Home" standing, it writes "Work" and "Biz".
  const auto writeAll = [](const Family& f, ProfileCache* c) {
    for (const char* n : {"Home", "Work", "Biz"}) {
      std::int32_t hd = 0;
      short mark = 0;
      if (f.find(c, kCard, &hd, n, &mark) == 0) continue;  // as the import passes over a known name
      hd = 0;
      if (f.write(c, kCard, &hd, n) != 0) return false;
    }
    return true;
  };
  // A name that is already gone counts as success, so the retry also holds when the stopped run
  // had finished the removal.
  const auto removeWork = [](const Family& f, ProfileCache* c) {
    std::int32_t hd = 0;
    short mark = 0;
    return f.find(c, kCard, &hd, "Work", &mark) != 0 || f.remove(c, kCard, hd, 1) == 0;
  };
  const struct {
    const char* what;
    bool (*before)(const Family&, ProfileCache*);  // the items the command starts from
    std::function<bool(const Family&, ProfileCache*)> command;
    // A multiset, so that an item written twice by the retry shows up as a difference.
    std::multiset<std::string> after;
  } commands[] = {
      {"three written", nullptr, writeAll, {"Biz", "Home", "Work"}},
      {"the middle one removed", +[](const Family& f, ProfileCache* c) {
         for (const char* n : {"Home", "Work", "Biz"}) {
           std::int32_t hd = 0;
           if (f.write(c, kCard, &hd, n) != 0) return false;
         }
         return true;
       },
       removeWork, {"Biz", "Home"}},
  };
  for (const Family& f : kFamilies)
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(f.name) + ", " + c.what);
      // The number of writes is not known beforehand, so the loop runs until a command finishes
      // unstopped. With five writes, n from 1 to 5 would stop it and n = 6 would let it through
      // and end the loop.
      for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("stopped before write " + std::to_string(n));
        if (ini) PrfClose(static_cast<HINI>(ini));  // no profile open across the children's fork
        ini = 0;
        // A fresh card directory for each n, so nothing from the previous stop or its retry
        // carries over.
        std::filesystem::remove_all(home.file("folio.2"));
        std::filesystem::create_directory(home.file("folio.2"));
        if (c.before) {
          // The starting items are made in a child of their own, before any fault is armed, so
          // their writes are not among those counted.
          ASSERT_EQ(testing_support::InChild([&](int) {
                      ProfileCache own = 0;
                      if (!c.before(f, &own)) _exit(3);
                      PrfClose(static_cast<HINI>(own));
                    }),
                    "");
        }
        bool stopped = false;
        testing_support::InChild(
            [&](int) {
              ProfileCache own = 0;
              // Armed inside the child, so the count ends with that process and the retry in the
              // parent runs undisturbed.
              dos::FaultArm(n);
              c.command(f, &own);
            },
            &stopped);
        ASSERT_EQ(CardProfileOpen(&ini, kCard), 0);
        std::multiset<std::string> names;
        // Only agreement is asked here, not which names stand, since a stop may fall between two
        // items.
        EXPECT_EQ(Disagreements(h(), f, &names), "");
        ASSERT_TRUE(c.command(f, &ini)) << "the retry";
        names.clear();
        EXPECT_EQ(Disagreements(h(), f, &names), "") << "after the retry";
        EXPECT_EQ(names, c.after) << "after the retry";
        if (!stopped) break;  // the command ran whole: every write was stopped before once
      }
    }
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
  // The value is a filler of four zero bytes, as these tests look at keys only. A failed ASSERT in
  // here leaves this helper, not the test that called it.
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

// Keys come in the order they were put, 5, 1, 10, not sorted. What is still to come stays in the
// caller's text, separated by tabs.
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
  // The last key has been handed out, yet the pass is still open: the text is empty and the flag
  // 1. Only the next call returns 1 and clears the flag, which makes the call after it start anew.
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

// A key whose read returns false is passed over within the same call, so the first call skips "1",
// delivers "2" and leaves "3".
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
  // Here "3" fails and the keys run out inside the call, which returns 1 with the flag still set.
  // The next call finds the text empty and returns 1 again, this time clearing the flag; a caller
  // that stops at the first 1 has to reset the flag before a new pass.
  EXPECT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 1);
  EXPECT_EQ(keys, String(""));
  EXPECT_EQ(started, 1) << "the failing path leaves the flag";
  EXPECT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 1);
  EXPECT_EQ(started, 0);
  ASSERT_EQ(ListCursorNext(h, "app", &started, &keys, onlyTwo), 0) << "a new pass";
}

TEST_F(CursorTest, LongListIsWalkedWholeAndInOrder) {
  constexpr int kKeys = 40000;
  // Groups the 40000 puts into one update rather than having each stand alone.
  ASSERT_TRUE(PrfBeginUpdate(h));
  for (int i = 1; i <= kKeys; ++i) Put("big", GuiStr(1000000 + i));
  ASSERT_TRUE(PrfEndUpdate(h, true));
  short started = 0;
  String keys;
  // The keys run from 1000001 to 1040000, seven digits each, so with the tabs the list is 319999
  // characters long, well beyond what a 16-bit length could hold.
  int expected = 1000001;
  int count = 0;
  bool inOrder = true;
  while (ListCursorNext(h, "big", &started, &keys, [&](const String& key) {
           inOrder = inOrder && key == GuiStr(expected);
           ++expected;
           return true;
         }) == 0) {
    ++count;
    // Checked after the last key too, when the remaining text is empty but must not be null.
    ASSERT_FALSE(keys.IsNull());
  }
  EXPECT_EQ(count, kKeys);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(keys, String(""));
}

// The remaining-keys text belongs to the caller, so the cursor may not go on from a place
// remembered from the call before: after 1000001 the next key would be 1000002, but the replaced
// text must yield 1000007 and 1000009 and then end.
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
