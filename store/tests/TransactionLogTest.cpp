// The log lines of the transaction functions, with the debug switch on.
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/RecordDelete.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"
#include "store/Uncleared.h"
#include "store/tests/TransactionFixture.h"

namespace {

using txn_testing::TransactionFixture;

// Writes the switch and closes the settings profile before any account is made, so each call a
// test logs runs with the switch already stored.
class TransactionLogTest : public TransactionFixture {
 protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    const HINI h = PrfOpen(kSettingsProfile);
    // A short, to match the one value of two bytes that PrfPutStruct is told to store.
    short on = 1;
    PrfPutStruct(h, "Debug", "Debug", &on, 2, 1);
    PrfClose(h);
    bank_ = MakeAccount("Bank", kAccountBank);
  }
  // Reads the file afresh on each call, so it shows the lines written up to that moment.
  std::string Log() const { return testing_support::ReadFileBytes(home_.file(kErrorLogName)); }
  short bank_ = 0;
};

TEST_F(TransactionLogTest, FailuresNameTheFunctionTheCallAndTheCode) {
  // Each row pairs a call with the text it must leave in the log. The last three walk rows and the
  // sum use key data whose sFile is 120, a file that is not open, to make the index call itself
  // fail.
  struct Case {
    const char* line;
    std::function<short()> call;
    // Kept apart from the line, since the two need not agree: a link to the missing account 66 is
    // logged, yet the record is still written and the result is 0.
    short result;
  } cases[] = {
      {"RecordWrite : pRec->sYear/pRec->sMonth/pRec->sDay == 2024/0/5",
       [&] { _REC r = Rec(bank_, 2024, 0, 5, "1"); return RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 0); }, -1},
      {"RecordWrite : pRec->sYear/pRec->sMonth/pRec->sDay == 2023/2/29",
       [&] { _REC r = Rec(bank_, 2023, 2, 29, "1"); return RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 0); }, -1},
      {"RecordWrite : GetIndexRecordUnlocked (orig) == -25",
       [&] { _REC r = Rec(bank_, 2024, 1, 5, "1"); r.lhRec = 5; return RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 0); }, -25},
      {"RecordWrite : AccountRead (for link) != 0",
       [&] { _REC r = Rec(bank_, 2024, 1, 5, "1"); r.hLinkAcct = 66; return RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 1); }, 0},
      {"RecordRead : GetIndexRecordUnlocked == -25",
       [&] { _REC r; r.lhRec = 9; return RecordRead(File(bank_), Info(bank_), kCard, &r); }, -25},
      {"RecordDelete : GetIndexRecordUnlocked == -25",
       [&] { _REC r; r.lhRec = 9; r.hAccount = bank_; return RecordDelete(File(bank_), Info(bank_), cache_, kCard, &r, 1); }, -25},
      {"RecordsListFwd : SetIndexPointerBefore == -24",
       [&] { AInfo none{}; none.key[0].sFile = 120; _REC r; short s = 0; return RecordsListFwd(0, &none, kCard, &r, &s); }, -24},
      {"RecordsListBck : SetIndexPointerAfter == -24",
       [&] { AInfo none{}; none.key[0].sFile = 120; _REC r; short s = 0; return RecordsListBck(0, &none, kCard, &r, &s); }, -24},
      {"RecordsListCode : ReadIndexFwdEqualUnlocked == -24",
       [&] { AInfo none{}; none.key[2].sFile = 120; _REC r; r.hCode = 3; short s = 0; return RecordsListCode(0, &none, kCard, &r, &s); }, -24},
      {"AccountSum : SetIndexPointerBefore == -24",
       [&] { AInfo none{}; none.key[0].sFile = 120; _REC r = Rec(bank_, 2024, 1, 1, "0"); return AccountSum(File(bank_), &none, cache_, kCard, &r); }, -24},
      {"RecordsListUncleared : hFolder == 0",
       [&] { _REC r; r.hAccount = bank_; short s = 0; String k; return RecordsListUncleared(File(bank_), Info(bank_), cache_, 0, &r, &s, &k); }, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.result) << c.line;
    // The log is not emptied between rows, so each row needs a text that no earlier row could have
    // written.
    EXPECT_NE(Log().find(c.line), std::string::npos) << "missing: " << c.line;
  }
}

TEST_F(TransactionLogTest, ASetOfLongerRecordsIsRefusedBeforeAnyCall) {
  AInfo info{};
  // Has to come before OPENINDEXFILE, which is given these key definitions.
  TransKeysFill(&info);
  // Records of 300 bytes, where the transaction functions work with images of TransRecord::kSize,
  // 213 bytes.
  const short set = OPENINDEXFILE("9", "folio.1", 300, 0, 11, &info);
  ASSERT_GT(set, 0);
  _REC r;
  short s = 0;
  EXPECT_EQ(RecordsListFwd(set, &info, kCard, &r, &s), isamhigh::kInvalidArgument);
  EXPECT_NE(Log().find("RecordsListFwd : SetIndexPointerBefore == -40"), std::string::npos);
  // The set holds no records, so a plain lookup of handle 5 would end in -25 as in the table
  // above. Getting kInvalidArgument shows that the record length is judged first.
  r.lhRec = 5;
  EXPECT_EQ(RecordRead(set, &info, kCard, &r), isamhigh::kInvalidArgument);
  CLOSEINDEXFILE(set);
}

TEST_F(TransactionLogTest, EndsOfWalksAreNotLogged) {
  _REC r;
  short s = 0;
  // The new account is empty, so the very first step already meets the end of the index.
  EXPECT_EQ(RecordsListFwd(File(bank_), Info(bank_), kCard, &r, &s), isamhigh::kEndOfIndex);
  r.hCode = 4;
  EXPECT_NE(RecordsListCode(File(bank_), Info(bank_), kCard, &r, &s), 0);
  EXPECT_NE(RecordListSplits(File(bank_), Info(bank_), kCard, 4, &r, &s), 0);
  const std::string log = Log();
  // This prefix covers both RecordsListFwd and RecordsListCode. RecordListSplits is spelled
  // without the s and needs its own search.
  EXPECT_EQ(log.find("RecordsList"), std::string::npos) << log;
  EXPECT_EQ(log.find("RecordListSplits"), std::string::npos) << log;
}

}  // namespace
