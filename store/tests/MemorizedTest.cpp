/*
 * Stores memorized transactions in a card's profile and checks what writing, reading, recalling,
 * listing and deleting them leave there. A record lies under "mems" by its handle, a name index
 * leads from a name to the handle of a top-level record, and each parent has an application of its
 * own listing its split lines. The tests look into these places directly as well as through the
 * Mem functions, since a change to one has to keep the others in step. The last tests make the
 * profile refuse changes and read the error log.
 */
#include "store/Memorized.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

// The 6 has to agree with the folio.6 path that the refusal tests hand to RefuseChanges.
class MemorizedTest : public store_test::CardTest<6, true> {
 protected:
  // Parent 0 makes a top-level record, another value a split line of that parent. The handle
  // returned is the one MemWrite put into the structure; for a top-level name already stored it is
  // the stored record's.
  std::int32_t Write(const char* name, int amount, std::int32_t parent = 0, short tax = 0) {
    _MEMORIZED m;
    m.szMem = name;
    m.iAmount = Scaled(amount);
    m.hParent = parent;
    m.bTax = tax;
    EXPECT_EQ(MemWrite(&ini, kCard, &m), 0) << name;
    return m.handle;
  }
  // A failed read fails the test, so a call that drops the result still checks that the record
  // exists.
  _MEMORIZED Read(std::int32_t handle) {
    _MEMORIZED m;
    m.handle = handle;
    EXPECT_EQ(MemRead(&ini, kCard, &m), 0) << handle;
    return m;
  }
  // Counts the keys of an application. The names come separated by tabs, so two keys hold one tab
  // and n starts at 1; an empty or null list has to be caught first, or it would count as one key.
  std::size_t Count(const String& app) {
    const String keys = PrfGetKeys(h(), app);
    if (keys.IsEmpty()) return 0;
    std::size_t n = 1;
    for (char c : keys.str()) n += c == '\t';
    return n;
  }
  // Gives 0 for a name that is not indexed, which cannot be mistaken for a record, as handle 0 is
  // refused on reading.
  std::int32_t Indexed(const char* name) {
    std::int32_t v = 0;
    return NameIndexGetLong(h(), kMemIndexApp, name, &v) ? v : 0;
  }
};

TEST_F(MemorizedTest, StoredRecordOf108Bytes) {
  _MEMORIZED m;
  m.szMem = "Rent";
  m.lCheq = 1001;
  m.hCode = 7;
  m.iAmount = Scaled(mpz_class(-125050), 2);
  m.hCat = 1219240;
  m.hClass = 9;
  m.szMemo = "monthly";
  m.bTax = 1;
  ASSERT_EQ(MemWrite(&ini, kCard, &m), 0);
  char raw[MemRecord::kSize];
  // Reads the bytes past MemRead, so that a mistake made alike in writing and reading cannot hide.
  ASSERT_EQ(PrfGetStruct(h(), "mems", HandleKey(m.handle), raw, MemRecord::kSize, 1), 0);
  EXPECT_EQ(GetLong(raw + 0), 0);
  EXPECT_EQ(GetLong(raw + 4), 1001);
  EXPECT_EQ(GetLong(raw + 8), 7);
  // Texts are padded with blanks to a fixed width: 4 letters and 29 blanks make 33 bytes, from 12
  // up to 45, where the amount starts.
  EXPECT_EQ(std::string(raw + 12, 33), "Rent" + std::string(29, ' '));
  // The amount is stored as text: -125050 with two decimals becomes "-1250.50", 8 characters and
  // 14 blanks, which fill 45 to 66. The zero byte follows at 67.
  EXPECT_EQ(std::string(raw + 45, 22), "-1250.50" + std::string(14, ' '));
  EXPECT_EQ(raw[67], '\0');
  EXPECT_EQ(GetLong(raw + 68), 1219240);
  EXPECT_EQ(GetLong(raw + 72), 9);
  EXPECT_EQ(std::string(raw + 76, 26), "monthly" + std::string(19, ' '));
  EXPECT_EQ(GetShort(raw + 102), 0);
  EXPECT_EQ(GetShort(raw + 104), 2) << "tax bit";
  EXPECT_EQ(GetShort(raw + 106), 0);
  const _MEMORIZED back = Read(m.handle);
  EXPECT_EQ(back.szMem, String("Rent"));
  EXPECT_EQ(back.iAmount, m.iAmount);
  EXPECT_EQ(back.szMemo, String("monthly"));
  EXPECT_EQ(back.bTax, 1);
  EXPECT_EQ(back.bDeleted, 0);
}

TEST_F(MemorizedTest, TransferReadsAsTheAccountsCategory) {
  _MEMORIZED m;
  m.szMem = "To savings";
  m.hLinkAcct = 3;
  m.hCat = 4444;
  ASSERT_EQ(MemWrite(&ini, kCard, &m), 0);
  // A linked account decides the category on reading: account 3 gives 1300000003, and the 4444 set
  // by the caller does not come back.
  EXPECT_EQ(Read(m.handle).hCat, 1300000000 + 3);
}

// A null, empty or blank name is replaced by the memo, with the memo's leading blanks kept. If the
// memo is blank too, the default name gets a number, and each further nameless record takes the
// next one, from 1 to 3 here.
TEST_F(MemorizedTest, NamelessTransactionsAreNamed) {
  const String unnamed = StrFromTable(kMemDefaultNameText);
  ASSERT_EQ(unnamed, String("Unnamed"));
  struct Case {
    const char* name;
    const char* memo;
    std::string expected;
  } cases[] = {
      {"", "  coffee", "  coffee"},
      {"  ", nullptr, "Unnamed:1"},
      {nullptr, "", "Unnamed:2"},
      {"", "   ", "Unnamed:3"},
  };
  for (const Case& k : cases) {
    _MEMORIZED m;
    m.szMem = k.name;
    m.szMemo = k.memo;
    ASSERT_EQ(MemWrite(&ini, kCard, &m), 0);
    EXPECT_EQ(m.szMem, String(k.expected));
    // The index holds the trimmed name: "  coffee" is found under "coffee".
    EXPECT_EQ(Indexed(GuiStrTrim(String(k.expected)).c_str()), m.handle) << k.expected;
  }
}

// A new memorized transaction under a stored name keeps the stored one: the caller's values
// are dropped, the caller's structure gets the stored record, its split lines stay.
TEST_F(MemorizedTest, TakenNameKeepsTheStoredTransaction) {
  const std::int32_t old = Write("Groceries", 100, 0, 1);
  const std::int32_t split1 = Write("Food", 60, old);
  const std::int32_t split2 = Write("Soap", 40, old);
  // A last argument of 0 only marks the record as deleted, while 1 removes it. The marked record
  // keeps its handle, index entry and split lines, so the write below can find and revive it.
  ASSERT_EQ(MemDelete(&ini, kCard, old, 0), 0);

  _MEMORIZED m;
  // The leading blank does not make it a different name.
  m.szMem = " Groceries";
  m.iAmount = Scaled(250);
  m.hCode = 12;
  m.szMemo = "weekly";
  ASSERT_EQ(MemWrite(&ini, kCard, &m), 0);
  EXPECT_EQ(m.handle, old);
  EXPECT_EQ(m.szMem, String("Groceries"));
  EXPECT_EQ(m.iAmount, Scaled(100)) << "the caller's structure holds the stored record";
  EXPECT_EQ(m.hCode, 0);
  EXPECT_TRUE(GuiStrTrim(m.szMemo).IsEmpty());
  EXPECT_EQ(m.bTax, 1);
  EXPECT_EQ(m.bDeleted, 0);
  const _MEMORIZED stored = Read(old);
  EXPECT_EQ(stored.iAmount, Scaled(100));
  EXPECT_EQ(stored.hCode, 0);
  EXPECT_EQ(stored.bDeleted, 0) << "revived";
  EXPECT_EQ(stored.bTax, 1) << "the stored tax flag";
  for (std::int32_t kept : {split1, split2}) EXPECT_EQ(Read(kept).hParent, old) << kept;
  EXPECT_EQ(Count(MemSplitApplication(old)), 2u);
  // The parent and its two split lines all lie in "mems".
  EXPECT_EQ(Count("mems"), 3u) << "no new record";
  EXPECT_EQ(Indexed("Groceries"), old);

  // A memorized transfer comes back with the account's transfer category.
  _MEMORIZED transfer;
  transfer.szMem = "To savings";
  transfer.hLinkAcct = 3;
  // The comma runs MemWrite first and then yields the handle it set.
  const std::int32_t link = (MemWrite(&ini, kCard, &transfer), transfer.handle);
  _MEMORIZED again;
  again.szMem = "To savings";
  again.hCat = 77;
  ASSERT_EQ(MemWrite(&ini, kCard, &again), 0);
  EXPECT_EQ(again.handle, link);
  EXPECT_EQ(again.hCat, kMaxRecordHandle + 3);
}

// The transaction editor recalls by name: a split line never answers for a top-level
// transaction, nor does writing one overwrite a top-level transaction of its name.
TEST_F(MemorizedTest, SplitLinesNeverAnswerARecall) {
  const std::int32_t fuel = Write("Fuel", 50);
  const std::int32_t trip = Write("Trip", 80);
  // The name is already taken by a top-level record, but the parent makes this a split line, so it
  // gets a handle of its own.
  const std::int32_t line = Write("Fuel", 30, trip);
  EXPECT_NE(line, fuel) << "a split line is a record of its own";
  EXPECT_EQ(Read(fuel).iAmount, Scaled(50));
  EXPECT_EQ(Read(line).hParent, trip);

  _MEMORIZED q;
  q.szMem = "Fuel";
  ASSERT_EQ(MemGetFromName(&ini, kCard, &q), 0);
  EXPECT_EQ(q.handle, fuel);
  EXPECT_EQ(q.hParent, 0);

  // A name only a split line has is not found at all.
  Write("Tolls", 20, trip);
  _MEMORIZED tolls;
  tolls.szMem = "Tolls";
  // A marker value: a recall that finds nothing returns 1 and leaves the caller's handle alone.
  tolls.handle = -4;
  EXPECT_EQ(MemGetFromName(&ini, kCard, &tolls), 1);
  EXPECT_EQ(tolls.handle, -4);

  // Data of an earlier writer may have the index point to a split line: the top-level
  // transaction of the name is still the one recalled.
  ASSERT_EQ(NameIndexPutLong(h(), kMemIndexApp, "Fuel", line), 0);
  _MEMORIZED again;
  again.szMem = "Fuel";
  ASSERT_EQ(MemGetFromName(&ini, kCard, &again), 0);
  EXPECT_EQ(again.handle, fuel);
  // And a new top-level write of that name finds the top-level one, not the line.
  const std::int32_t rewritten = Write("Fuel", 55);
  EXPECT_EQ(rewritten, fuel);
  EXPECT_EQ(Read(fuel).iAmount, Scaled(50)) << "the stored transaction stands";
  EXPECT_EQ(Read(line).iAmount, Scaled(30));
  EXPECT_EQ(Read(line).hParent, trip);
}

TEST_F(MemorizedTest, RemovingTakesTheSplitLinesAlong) {
  const std::int32_t parent = Write("Shopping", 100);
  const std::int32_t a = Write("Hardware", 60, parent);
  const std::int32_t b = Write("Garden", 40, parent);
  const std::int32_t other = Write("Other", 5);
  EXPECT_EQ(Count(MemSplitApplication(parent)), 2u);
  // A split line alone leaves its parent and its parent's list.
  ASSERT_EQ(MemDelete(&ini, kCard, b, 1), 0);
  EXPECT_EQ(Count(MemSplitApplication(parent)), 1u);
  Read(parent);
  // Brings the parent's list back to two lines, so the removal below has more than one to take
  // along.
  const std::int32_t c = Write("Paint", 10, parent);

  ASSERT_EQ(MemDelete(&ini, kCard, parent, 1), 0);
  EXPECT_EQ(Count("mems"), 1u) << "only the unrelated transaction is left";
  Read(other);
  for (std::int32_t gone : {parent, a, c}) {
    _MEMORIZED m;
    m.handle = gone;
    EXPECT_EQ(MemRead(&ini, kCard, &m), 1) << gone;
  }
  EXPECT_EQ(Indexed("Shopping"), 0);
  EXPECT_EQ(Indexed("Other"), other);
  // Asks for null, which Count could not tell from an empty list.
  EXPECT_TRUE(PrfGetKeys(h(), MemSplitApplication(parent)).IsNull());
  EXPECT_EQ(MemDelete(&ini, kCard, parent, 1), 1) << "nothing to remove";
  EXPECT_EQ(MemDelete(&ini, kCard, parent, 0), 1);
}

TEST_F(MemorizedTest, MarkKeepsTaxAndAWriteRevives) {
  const std::int32_t taxed = Write("Donation", 10, 0, 1);
  const std::int32_t plain = Write("Lunch", 10);
  // Marking twice shows that the deleted bit is set, not added or toggled: the flags stay 3 and 1.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(MemDelete(&ini, kCard, taxed, 0), 0);
    ASSERT_EQ(MemDelete(&ini, kCard, plain, 0), 0);
  }
  char raw[MemRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "mems", HandleKey(taxed), raw, MemRecord::kSize, 1), 0);
  // Tax is 2 and deleted is 1, so a taxed record that is marked holds 3.
  EXPECT_EQ(GetShort(raw + MemRecord::kFlags), 3);
  ASSERT_EQ(PrfGetStruct(h(), "mems", HandleKey(plain), raw, MemRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw + MemRecord::kFlags), 1);
  _MEMORIZED m = Read(taxed);
  EXPECT_EQ(m.bDeleted, 1);
  m.bTax = 0;
  // The structure still says bDeleted 1, yet the write clears that bit. With the tax taken off as
  // well, the flags go from 3 to 0.
  ASSERT_EQ(MemWrite(&ini, kCard, &m), 0);
  ASSERT_EQ(PrfGetStruct(h(), "mems", HandleKey(taxed), raw, MemRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw + MemRecord::kFlags), 0);
}

TEST_F(MemorizedTest, ListsReturnEveryRecord) {
  const std::int32_t parent = Write("Pay", 1000);
  Write("Tax", -200, parent);
  const std::int32_t marked = Write("Old", 1);
  ASSERT_EQ(MemDelete(&ini, kCard, marked, 0), 0);
  // started and keys carry the position from one call to the next, so a listing has to begin with
  // started at 0. The second loop uses them again without a reset, which relies on a finished
  // listing leaving them ready for a new one.
  short started = 0;
  String keys;
  _MEMORIZED m;
  std::set<std::string> names;
  while (MemsList(&ini, kCard, &m, &started, &keys) == 0) names.insert(m.szMem.str());
  // Split lines and marked records are listed too; a caller that wants neither has to look at
  // hParent and bDeleted.
  EXPECT_EQ(names, (std::set<std::string>{"Pay", "Tax", "Old"}));
  names.clear();
  while (MemsListSplits(&ini, kCard, parent, &m, &started, &keys) == 0) names.insert(m.szMem.str());
  EXPECT_EQ(names, (std::set<std::string>{"Tax"}));
  EXPECT_EQ(MemsListSplits(&ini, kCard, marked, &m, &started, &keys), 1) << "no split lines";
  EXPECT_EQ(MemsListSplits(&ini, 0, parent, &m, &started, &keys), 1);
}

TEST_F(MemorizedTest, ArgumentResults) {
  _MEMORIZED m;
  m.szMem = "X";
  // A folder of 0 gives -1 from a write but 1 from reading, recalling and listing, so a caller
  // should test for nonzero rather than for one value.
  EXPECT_EQ(MemWrite(&ini, 0, &m), -1);
  EXPECT_EQ(MemRead(&ini, 0, &m), 1);
  m.handle = 0;
  EXPECT_EQ(MemRead(&ini, kCard, &m), 1);
  EXPECT_EQ(MemDelete(&ini, kCard, 0, 1), 1);
  EXPECT_EQ(MemGetFromName(&ini, 0, &m), 1);
}

// A removal the profile refuses part way reports it, and nothing of it is kept.
TEST_F(MemorizedTest, RefusedRemovalKeepsEverything) {
  const std::int32_t parent = Write("Bills", 90);
  const std::int32_t line = Write("Power", 90, parent);
  // A removal deletes from all three of these. Each pass has another one refuse, so the failure
  // comes at a different step, and whatever was deleted before it has to be back afterwards.
  for (const String& app : {MemSplitApplication(parent), String(kMemIndexApp), String("mems")}) {
    store_test::RefuseChanges(home.file("folio.6/accts.dat"), app.str(), store_test::Refuse::kDeletes);
    EXPECT_EQ(MemDelete(&ini, kCard, parent, 1), 1) << app.str();
    EXPECT_EQ(Read(parent).szMem, String("Bills")) << app.str();
    EXPECT_EQ(Read(line).hParent, parent) << app.str();
    EXPECT_EQ(Indexed("Bills"), parent) << app.str();
    EXPECT_EQ(Count(MemSplitApplication(parent)), 1u) << app.str();
  }
}

}  // namespace

namespace {

TEST_F(MemorizedTest, RefusedWriteKeepsWhatWasThere) {
  const std::int32_t parent = Write("Car", 70);
  const std::int32_t line = Write("Oil", 70, parent);
  store_test::RefuseChanges(home.file("folio.6/accts.dat"), "mems", store_test::Refuse::kWrites);
  _MEMORIZED m;
  m.szMem = "Car";
  m.iAmount = Scaled(5);
  EXPECT_EQ(MemWrite(&ini, kCard, &m), 1);
  EXPECT_EQ(Read(parent).iAmount, Scaled(70));
  EXPECT_EQ(Read(line).hParent, parent) << "the split lines of the stored record stay";
  _MEMORIZED fresh;
  fresh.szMem = "Bus";
  // A new name takes the path without a stored record. The index must not gain an entry for a
  // record that was never stored.
  EXPECT_EQ(MemWrite(&ini, kCard, &fresh), 1);
  EXPECT_EQ(Indexed("Bus"), 0);
}

TEST(MemorizedLog, SplitListLogsItsRefusals) {
  testing_support::TempHome home;
  HINI settings = PrfOpen("qdhub.ini");
  // The setting has to be stored before the calls below, whose log lines the test looks for. The
  // size of 2 passed along is that of this short.
  short on = 1;
  ASSERT_EQ(PrfPutStruct(settings, "Debug", "Debug", &on, 2, 1), 0);
  PrfClose(settings);
  ProfileCache ini = 0;
  short started = 0;
  String keys;
  _MEMORIZED m;
  // Folder 0 fails the check of the argument, while 9 passes it and fails at opening the profile;
  // each leaves a log line of its own.
  EXPECT_EQ(MemsListSplits(&ini, 0, 5, &m, &started, &keys), 1);
  EXPECT_EQ(MemsListSplits(&ini, 9, 5, &m, &started, &keys), 1) << "folio.9 does not exist";
  const std::string log = testing_support::ReadFileBytes(home.file("qderror.log"));
  EXPECT_NE(log.find("MemsListSplits : hFolder < 1\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("MemsListSplits : PrfOpen == 0\r\n"), std::string::npos) << log;
}

}  // namespace
