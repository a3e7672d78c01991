/*
 * Checks what RecordRead makes of a record fetched by its handle: the stored fields, the link and
 * category of a transfer, and the handle of the entry before it in date order. The tests make
 * accounts and store records under handles they choose themselves, then read into a fresh _REC
 * whose lhRec selects the record. Values planted in other fields show what a read leaves alone.
 */
#include "store/RecordRead.h"

#include <filesystem>

#include "store/tests/TransactionFixture.h"

namespace {

using txn_testing::Text;
using txn_testing::TransactionFixture;

class RecordReadTest : public TransactionFixture {};

TEST_F(RecordReadTest, ReadsEveryStoredFieldByHandle) {
  const short bank = MakeAccount("Bank", kAccountBank);
  _REC r = Rec(bank, 2024, 9, 5, "-1234");
  // The handle is chosen here rather than handed out, so the read below can ask for it by number.
  // The numeric fields get differing values (123, 7, 44, 3, 12, -2), which makes a mix-up between
  // them visible; -2 also covers the sign.
  r.lhRec = 95240;
  r.lCheq = 123;
  r.hCode = 7;
  RecSetText(r.szPayee, "   Grocer");
  RecSetText(r.szBalance, "500");
  r.hCat = 44;
  r.hClass = 3;
  RecSetText(r.szMemo, "weekly");
  r.bSplit = 1;
  r.bCleared = 1;
  r.bTax = 1;
  r.bVoid = 1;
  r.hPost = 12;
  r.sFlag = -2;
  Put(r);

  _REC got;
  got.lhRec = 95240;
  got.hAccount = 42;  // left as the caller set it
  ASSERT_EQ(RecordRead(File(bank), Info(bank), kCard, &got), 0);
  EXPECT_EQ(got.hAccount, 42);
  EXPECT_EQ(got.sYear, 2024);
  EXPECT_EQ(got.sMonth, 9);
  EXPECT_EQ(got.sDay, 5);
  EXPECT_EQ(got.lCheq, 123);
  EXPECT_EQ(got.hCode, 7);
  EXPECT_EQ(Text(got.szPayee), "Grocer") << "leading blanks are lost";
  EXPECT_EQ(Text(got.szAmount), "-1234");
  EXPECT_EQ(Text(got.szBalance), "500");
  EXPECT_EQ(got.hCat, 44);
  EXPECT_EQ(got.hClass, 3);
  EXPECT_EQ(Text(got.szMemo), "weekly");
  EXPECT_EQ(got.bSplit, 1);
  EXPECT_EQ(got.bCleared, 1);
  EXPECT_EQ(got.bTax, 1);
  EXPECT_EQ(got.bDeleted, 0);
  EXPECT_EQ(got.bVoid, 1);
  EXPECT_EQ(got.hPost, 12);
  EXPECT_EQ(got.sFlag, -2);
  EXPECT_EQ(got.lhPrev, 0) << "the first record in date order";
}

TEST_F(RecordReadTest, RefusesAndReportsHandlesItCannotRead) {
  const short bank = MakeAccount("Bank", kAccountBank);
  _REC got;
  got.lhRec = 0;
  // The planted year stays in place through both calls, so the second check covers the failed
  // lookup as well as the refusal.
  got.sYear = 77;
  EXPECT_EQ(RecordRead(File(bank), Info(bank), kCard, &got), kStoreRefused);
  EXPECT_EQ(got.sYear, 77) << "untouched";
  // The account holds no records, so this handle passes the check that stops 0 and fails in the
  // lookup, with the index's own code instead of kStoreRefused.
  got.lhRec = 12345;
  EXPECT_EQ(RecordRead(File(bank), Info(bank), kCard, &got), isamhigh::kNoSuchKey);
  EXPECT_EQ(got.sYear, 77) << "untouched";
}

TEST_F(RecordReadTest, TransferCategoryFollowsTheOtherAccountsFile) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  // A transfer's pseudo-category is kMaxRecordHandle plus the account number. The first row stores
  // 55 and still reads kMaxRecordHandle + savings, so the value is derived from the link and not
  // taken from the record.
  struct Case {
    std::int32_t handle;
    short link;
    std::int32_t storedCat;
    short expectLink;
    std::int32_t expectLinkRec, expectCat;
    const char* why;
  } cases[] = {
      {11, savings, 55, savings, 900, kMaxRecordHandle + savings, "transfer reads its pseudo-category"},
      {12, 0, kMaxRecordHandle + 5, 0, 900, 0, "a stored pseudo-category without link reads 0"},
      {13, 7, kMaxRecordHandle + 7, 0, 0, 0, "other account without data file: link dropped, category 0"},
      {14, 0, 55, 0, 900, 55, "ordinary record keeps its category"},
  };
  for (const Case& c : cases) {
    _REC r = Rec(bank, 2024, 1, 1, "10");
    r.lhRec = c.handle;
    r.hLinkAcct = c.link;
    // The same linked record is stored in all rows, so the 0 expected for handle 13 can only come
    // from the read dropping the link.
    r.lhLink = 900;
    r.hCat = c.storedCat;
    Put(r);
  }
  for (const Case& c : cases) {
    _REC got;
    got.lhRec = c.handle;
    ASSERT_EQ(RecordRead(File(bank), Info(bank), kCard, &got), 0) << c.why;
    EXPECT_EQ(got.hLinkAcct, c.expectLink) << c.why;
    EXPECT_EQ(got.lhLink, c.expectLinkRec) << c.why;
    EXPECT_EQ(got.hCat, c.expectCat) << c.why;
  }
}

TEST_F(RecordReadTest, PreviousEntryIsTheNearestBeforeItInDateOrder) {
  const short bank = MakeAccount("Bank", kAccountBank);
  // One day with cheques 1 and 2 and a deposit ("000000000a" sorts after cheque 2), and a
  // record of the day before.
  _REC before = Rec(bank, 2024, 3, 4, "5");
  before.lhRec = 100;
  Put(before);
  _REC c1 = Rec(bank, 2024, 3, 5, "-1");
  c1.lhRec = 101;
  c1.lCheq = 1;
  Put(c1);
  _REC c2 = Rec(bank, 2024, 3, 5, "-2");
  c2.lhRec = 102;
  c2.lCheq = 2;
  Put(c2);
  _REC dep = Rec(bank, 2024, 3, 5, "50");
  dep.lhRec = 103;
  Put(dep);
  struct Case {
    // Record 100 has nothing before it and reads 0. Record 101 reaches back over the day boundary
    // to 100, while 102 and 103 find their predecessor within the same day.
    std::int32_t handle, prev;
  } cases[] = {{100, 0}, {101, 100}, {102, 101}, {103, 102}};
  for (const Case& c : cases) {
    _REC got;
    got.lhRec = c.handle;
    ASSERT_EQ(RecordRead(File(bank), Info(bank), kCard, &got), 0);
    EXPECT_EQ(got.lhPrev, c.prev) << "record " << c.handle;
  }
}

}  // namespace
