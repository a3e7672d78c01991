#include "store/Transfers.h"

#include <algorithm>

#include "store/Balances.h"
#include "store/Exchange.h"
#include "store/RecordDelete.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "platform/prf/Prf.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/tests/TransactionFixture.h"

namespace {

using txn_testing::Text;
using txn_testing::TransactionFixture;

TEST(AmountsReverseOnLink, SameKindFlipsTheSign) {
  // Rows and columns: bank, credit card, cash, asset, liability, investment.
  const short table[6][6] = {
      {1, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 1, 0}, {1, 0, 1, 1, 0, 0},
      {1, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0},
  };
  for (short a = 0; a < 6; ++a)
    for (short b = 0; b < 6; ++b)
      EXPECT_EQ(AmountsReverseOnLink(a, b), table[a][b]) << "types " << a << " and " << b;
  EXPECT_EQ(AmountsReverseOnLink(9, 9), 0) << "unknown types belong to no kind";
}

class TransfersTest : public TransactionFixture {
 protected:
  short Write(_REC& r) { return RecordWrite(File(r.hAccount), Info(r.hAccount), cache_, kCard, &r, 1); }
  _REC ReadBack(short account, std::int32_t handle) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = account;
    EXPECT_EQ(RecordRead(File(account), Info(account), kCard, &r), 0);
    return r;
  }
};

TEST_F(TransfersTest, MirrorSignFollowsTheKindsOfTheTwoAccounts) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short bank2 = MakeAccount("Savings", kAccountBank);
  const short cash = MakeAccount("Cash", kAccountCash);
  const short card = MakeAccount("Visa", kAccountCreditCard);
  const short card2 = MakeAccount("Amex", kAccountCreditCard);
  const short invest = MakeAccount("Shares", kAccountInvestment);
  struct Case {
    short from, to;
    const char* amount;
    const char* mirror;
    const char* why;
  } cases[] = {
      {bank, bank2, "-10000", "10000", "bank to bank: opposite sign"},
      {bank, cash, "-500", "500", "bank to cash: opposite sign"},
      {bank, card, "-10000", "-10000", "bank to credit card keeps the sign"},
      {card, card2, "2500", "-2500", "credit card to credit card flips"},
      {bank, invest, "-700", "-700", "investment keeps the sign"},
  };
  for (const Case& c : cases) {
    _REC r = Rec(c.from, 2024, 6, 1, c.amount);
    r.hLinkAcct = c.to;
    RecSetText(r.szPayee, "Transfer");
    ASSERT_EQ(Write(r), 0) << c.why;
    ASSERT_GT(r.lhLink, 0) << c.why;
    EXPECT_EQ(r.hLinkAcct, c.to) << c.why;
    const _REC m = ReadBack(c.to, r.lhLink);
    EXPECT_EQ(Text(m.szAmount), c.mirror) << c.why;
    EXPECT_EQ(m.hLinkAcct, c.from) << c.why << ": mirror points back to the account";
    EXPECT_EQ(m.lhLink, r.lhRec) << c.why << ": mirror points back to the record";
    EXPECT_EQ(m.hCat, kMaxRecordHandle + c.from) << c.why;
    EXPECT_EQ(Text(m.szPayee), "Transfer") << c.why;
    const _REC back = ReadBack(c.from, r.lhRec);
    EXPECT_EQ(back.lhLink, m.lhRec) << c.why;
    EXPECT_EQ(back.hCat, kMaxRecordHandle + c.to) << c.why;
  }
}

TEST_F(TransfersTest, NewMirrorIsCountedUnclearedAndBalanced) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  _REC earlier = Rec(savings, 2024, 1, 1, "1000");
  ASSERT_EQ(RecordWrite(File(savings), Info(savings), cache_, kCard, &earlier, 0), 0);
  _REC r = Rec(bank, 2024, 6, 1, "-100");
  r.bCleared = 1;  // cleared here; the mirror starts uncleared
  r.hLinkAcct = savings;
  ASSERT_EQ(Write(r), 0);
  const std::int32_t mirror = r.lhLink;
  EXPECT_EQ(Counter(savings, 2024), 2);
  EXPECT_TRUE(Uncleared(savings, mirror));
  EXPECT_EQ(StoredBalance(savings, mirror), "1100") << "AccountSum ran from its date";
  EXPECT_EQ(Account(savings).iEnd, Scaled(1100));
  EXPECT_EQ(Journal(savings, mirror), (std::vector<short>{1, 2024, 2024}));
}

TEST_F(TransfersTest, StoredMirrorKeepsItsOwnFlagsAndFollowsEdits) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  _REC r = Rec(bank, 2024, 6, 1, "-100");
  r.hLinkAcct = savings;
  ASSERT_EQ(Write(r), 0);
  // The user clears the mirror in its own account.
  _REC m = ReadBack(savings, r.lhLink);
  m.bCleared = 1;
  ASSERT_EQ(RecordWrite(File(savings), Info(savings), cache_, kCard, &m, 0), 0);
  EXPECT_EQ(Account(savings).iFor, Scaled(100));
  ClearJournal(savings);

  // A memo edit of the originating record: rewritten and journaled, still cleared, no sum.
  RecSetText(r.szMemo, "rent");
  ASSERT_EQ(Write(r), 0);
  m = ReadBack(savings, r.lhLink);
  EXPECT_EQ(m.bCleared, 1);
  EXPECT_EQ(Text(m.szMemo), "rent");
  EXPECT_EQ(Journal(savings, m.lhRec), (std::vector<short>{1, 2024, 2024}));
  EXPECT_EQ(JournalCount(savings), 1) << "no AccountSum pass";
  EXPECT_EQ(Account(savings).iFor, Scaled(100));

  // Another year: the mirror moves with it, its account is summed again from the earlier
  // date, and its entry still says which year's page the line leaves.
  _REC later = Rec(savings, 2024, 9, 1, "40");
  ASSERT_EQ(Write(later), 0);
  _REC from = m;
  AccountSum(File(savings), Info(savings), cache_, kCard, &from);
  ASSERT_EQ(Text(ReadBack(savings, later.lhRec).szBalance), "140");
  ClearJournal(savings);
  r.sYear = 2025;
  ASSERT_EQ(Write(r), 0);
  m = ReadBack(savings, r.lhLink);
  EXPECT_EQ(m.sYear, 2025);
  EXPECT_EQ(m.bCleared, 1);
  EXPECT_EQ(Journal(savings, m.lhRec), (std::vector<short>{1, 2025, 2024}));
  EXPECT_EQ(Text(ReadBack(savings, later.lhRec).szBalance), "40") << "summed from the mirror's old date";
  EXPECT_EQ(Text(ReadBack(savings, m.lhRec).szBalance), "140");
  EXPECT_EQ(Account(savings).iFor, Scaled(100)) << "the cleared mirror alone";

  // An amount change: the mirror's amount leaves and re-enters the forward balance.
  RecSetText(r.szAmount, "-250");
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Account(savings).iFor, Scaled(250));
  EXPECT_EQ(Account(savings).iEnd, Scaled(290));

  // Voiding the originating record voids the mirror and rebalances its account.
  r.bVoid = 1;
  ASSERT_EQ(Write(r), 0);
  m = ReadBack(savings, r.lhLink);
  EXPECT_EQ(m.bVoid, 1);
  EXPECT_EQ(Account(savings).iFor, Scaled(0));
  EXPECT_EQ(Account(savings).iEnd, Scaled(40));
  r.bVoid = 0;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Account(savings).iFor, Scaled(250)) << "un-voided: added once";
}

// A transfer moved across a year's end moves its mirror's count in the other account's year
// counters too, both ways (as the next open's recount counts them).
TEST_F(TransfersTest, AMirrorMovedToAnotherYearMovesItsYearCount) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  // A year no record was ever counted in has no counter: it counts none.
  const auto count = [&](short account, short year) { return std::max(Counter(account, year), 0); };
  _REC r = Rec(bank, 2024, 12, 31, "-100");
  r.hLinkAcct = savings;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(count(savings, 2024), 1);
  EXPECT_EQ(count(savings, 2025), 0);
  r.sYear = 2025, r.sMonth = 1, r.sDay = 1;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(ReadBack(savings, r.lhLink).sYear, 2025);
  EXPECT_EQ(count(savings, 2024), 0) << "left its old year";
  EXPECT_EQ(count(savings, 2025), 1) << "counted in its new year";
  EXPECT_EQ(count(bank, 2024), 0);
  EXPECT_EQ(count(bank, 2025), 1);
  r.sYear = 2024, r.sMonth = 12, r.sDay = 31;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(count(savings, 2024), 1) << "and back";
  EXPECT_EQ(count(savings, 2025), 0);
  r.sMonth = 1, r.sDay = 1;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(count(savings, 2024), 1) << "within one year";
}

TEST_F(TransfersTest, MirrorInAnotherCurrencyIsConverted) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short euro = MakeAccount("Euro", kAccountBank, 2);
  HINI h = PrfOpen(kSettingsProfile);
  String rate[1] = {"2.00"};
  PrfPutString(h, kCurrencyRatesApp, "2", rate, 1);
  PrfClose(h);
  _REC r = Rec(bank, 2024, 6, 1, "-1001");
  r.hLinkAcct = euro;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(Text(ReadBack(euro, r.lhLink).szAmount), "500") << "-10.01 / 2 = -5.005: toward zero, sign flipped";
  EXPECT_EQ(Text(r.szAmount), "-1001") << "the originating record keeps its amount";
}

TEST_F(TransfersTest, ALinkToAnAccountThatIsGoneIsDropped) {
  const short bank = MakeAccount("Bank", kAccountBank);
  _REC r = Rec(bank, 2024, 6, 1, "-100");
  r.hLinkAcct = 55;
  ASSERT_EQ(Write(r), 0);
  EXPECT_EQ(r.hLinkAcct, 0);
  EXPECT_EQ(r.lhLink, 0);
  EXPECT_EQ(Field(Stored(bank, r.lhRec), TransRecord::kLinkAccount), "0");
}

TEST_F(TransfersTest, MirrorIsRemovedWhenTheRecordCannotBeWritten) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  // A record that exists already and cannot be rewritten: another open holds it locked.
  _REC r = Rec(bank, 2024, 6, 1, "-100");
  ASSERT_EQ(RecordWrite(File(bank), Info(bank), cache_, kCard, &r, 0), 0);
  short other = 0;
  AInfo otherInfo{};
  ProfileCache otherCache = 0;
  ASSERT_EQ(RecordOpenFile(&other, &otherInfo, &otherCache, kCard, bank), 0);
  recio::Buffer b = recio::WithHandle(r.lhRec);
  ASSERT_EQ(GETINDEXRECORD(other, b.data(), 11), 0);

  r.hLinkAcct = savings;  // becomes a transfer: a new mirror is made first
  ASSERT_EQ(SSETMOD(File(bank), 0, 0), 0);  // a set that does not wait: refused at once
  EXPECT_EQ(Write(r), isamhigh::kLockedElsewhere);
  CLOSEINDEXFILE(other);
  PrfClose(static_cast<HINI>(otherCache));

  int mirrors = 0;
  recio::Buffer any = recio::Blank();
  while (recio::Fwd(recio::AlternateFile(Info(savings), kAltDate), any) == 0) ++mirrors;
  EXPECT_EQ(mirrors, 0) << "no mirror is left pointing at a record that was not written";
  EXPECT_EQ(Counter(savings, 2024), 0);
  EXPECT_TRUE(PrfGetKeys(Card(), AccountApplication(kCard, savings, kUnclearedSuffix)).IsEmpty());
  EXPECT_EQ(Account(savings).iEnd, Scaled(0));
}

// A transfer's other side may lie in a year archive while the handle it had is given to an
// unrelated record of the other account. A delete, a void or an amount change of this side
// follows the link only to a record that links back: the unrelated one stays as it was, and
// the ordinary transfer still changes both sides.
TEST_F(TransfersTest, TheOtherSideIsChangedOnlyWhenItLinksBack) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  enum Other { kLinksBack, kUnrelated, kUnrelatedLinkingElsewhere, kGone };
  enum Action { kMark, kRemove, kVoid, kAmount };
  const auto apply = [&](Action action, _REC& r) -> short {
    if (action == kMark || action == kRemove) {
      _REC d;
      d.lhRec = r.lhRec;
      d.hAccount = bank;
      return RecordDelete(File(bank), Info(bank), cache_, kCard, &d, action == kMark ? short(1) : short(-1));
    }
    if (action == kVoid) r.bVoid = 1;
    else RecSetText(r.szAmount, "-250");
    return Write(r);
  };
  std::int16_t day = 1;
  for (const Other other : {kLinksBack, kUnrelated, kUnrelatedLinkingElsewhere, kGone}) {
    for (const Action action : {kMark, kRemove, kVoid, kAmount}) {
      const std::string why = "other side " + std::to_string(other) + ", action " + std::to_string(action);
      _REC r = Rec(bank, 2024, 6, day++, "-100");
      r.hLinkAcct = savings;
      ASSERT_EQ(Write(r), 0) << why;
      const std::int32_t handle = r.lhLink;
      if (other != kLinksBack) {  // its side archived: the handle free, or taken again
        recio::Buffer b = recio::WithHandle(handle);
        ASSERT_EQ(recio::Get(File(savings), b, kTransKeyLength), 0) << why;
        ASSERT_EQ(recio::Delete(File(savings), b, kTransKeyLength), 0) << why;
      }
      if (other == kUnrelated || other == kUnrelatedLinkingElsewhere) {
        _REC u = Rec(savings, 2024, 6, 1, "7");
        u.lhRec = handle;
        RecSetText(u.szPayee, "Unrelated");
        if (other == kUnrelatedLinkingElsewhere) {  // a transfer to this account, of another record
          u.hLinkAcct = bank;
          u.lhLink = r.lhRec + 1000;
        }
        Put(u);
      }
      const std::string before = Stored(savings, handle);
      ASSERT_EQ(apply(action, r), 0) << why;
      const std::string own = Stored(bank, r.lhRec);
      switch (action) {
        case kRemove: EXPECT_TRUE(own.empty()) << why; break;
        case kMark: EXPECT_EQ(Field(own, TransRecord::kDeletedVoid), "1") << why; break;
        case kVoid:
        case kAmount: {
          const _REC back = ReadBack(bank, r.lhRec);
          EXPECT_EQ(back.bVoid, action == kVoid ? 1 : 0) << why;
          EXPECT_EQ(Text(back.szAmount), action == kAmount ? "-250" : "-100") << why;
          EXPECT_EQ(back.lhLink, handle) << why << ": the link kept for the archive's return";
          break;
        }
      }
      const std::string after = Stored(savings, handle);
      if (other != kLinksBack) {
        EXPECT_EQ(after, before) << why << ": the record of that handle is no part of the transfer";
        continue;
      }
      switch (action) {
        case kMark: EXPECT_EQ(Field(after, TransRecord::kDeletedVoid), "1") << why; break;
        case kRemove: EXPECT_EQ(Field(after, TransRecord::kLinkRecord), "0") << why; break;
        case kVoid: EXPECT_EQ(ReadBack(savings, handle).bVoid, 1) << why; break;
        case kAmount: EXPECT_EQ(Text(ReadBack(savings, handle).szAmount), "250") << why; break;
      }
    }
  }
}

TEST_F(TransfersTest, RecordWriteLinkRefusals) {
  const short bank = MakeAccount("Bank", kAccountBank);
  const short savings = MakeAccount("Savings", kAccountBank);
  _REC m = Rec(savings, 2024, 2, 30, "5");
  m.hLinkAcct = bank;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, kCard, &m), -1) << "30 February";
  m = Rec(savings, 0, 1, 1, "5");
  m.hLinkAcct = bank;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, kCard, &m), -1) << "new, year 0";
  m = Rec(savings, 2024, 1, 1, "5");
  m.hLinkAcct = 77;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, kCard, &m), kStoreRefused);
  m.hLinkAcct = bank;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, 0, &m), kStoreRefused);
  m.lhRec = 999;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, kCard, &m), isamhigh::kNoSuchKey);

  // A stored mirror with year 0: written outside importing mode, refused inside it.
  _REC r = Rec(bank, 2024, 3, 1, "-10");
  r.hLinkAcct = savings;
  ASSERT_EQ(RecordWrite(File(bank), Info(bank), cache_, kCard, &r, 1), 0);
  _REC stored = Rec(savings, 0, 3, 1, "10");
  stored.lhRec = r.lhLink;
  stored.hLinkAcct = bank;
  stored.lhLink = r.lhRec;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, kCard, &stored), 0);
  AccountSetImporting(1);
  stored.lhRec = r.lhLink;
  EXPECT_EQ(RecordWriteLink(File(savings), Info(savings), cache_, kCard, &stored), -1);
  AccountSetImporting(0);
}

}  // namespace

namespace {

// A new transfer is two writes, the mirror first. A program stopped between them (killed,
// power gone) leaves a mirror whose record never came: the source account's book takes that
// mirror back when it opens the account, and leaves a mirror whose record was written.
TEST_F(TransfersTest, ALoneMirrorOfATransferNeverWrittenIsTakenBackWhenTheBookOpens) {
  const short bank = MakeAccount("Bank", kAccountBank), card = MakeAccount("Visa", kAccountCreditCard);
  _REC t = Rec(bank, 2024, 3, 4, "-40000");
  t.hLinkAcct = card;
  t.hCat = kMaxRecordHandle + card;
  ASSERT_EQ(Write(t), 0);
  const HINI ini = Card();
  const String app = AccountApplication(kCard, bank, ".linkpending");
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(ini, app.c_str(), nullptr, &size) && size > 0) << "no note after a whole write";
  _REC kept = Rec(bank, 2024, 3, 5, "-100");
  kept.hLinkAcct = card;
  kept.hCat = kMaxRecordHandle + card;
  ASSERT_EQ(Write(kept), 0);
  _REC sum = Rec(card, 2024, 1, 1, "0");
  ASSERT_EQ(AccountSum(File(card), Info(card), cache_, kCard, &sum), 0);
  const Scaled owedBoth = Account(card).iEnd;

  // As the state after a stop between the writes: the record gone, the note left. A second
  // note names a record that was written (a stop after it, before the note went).
  recio::Buffer b = recio::WithHandle(t.lhRec);
  ASSERT_EQ(recio::Delete(File(bank), b, kTransKeyLength), 0);
  const std::string lone = std::to_string(card) + " " + std::to_string(t.lhLink);
  const std::string whole = std::to_string(card) + " " + std::to_string(kept.lhLink);
  PrfWriteProfileString(ini, app.c_str(), std::to_string(t.lhRec).c_str(), lone.c_str());
  PrfWriteProfileString(ini, app.c_str(), std::to_string(kept.lhRec).c_str(), whole.c_str());

  short file = 0;
  AInfo info;
  ProfileCache opener = 0;
  ASSERT_EQ(RecordOpenFile(&file, &info, &opener, kCard, bank), 0);
  AccountStoppedSaveFinish(file, &info, &opener, kCard, bank);  // as the account's book opens it
  _REC m;
  m.hAccount = card;
  m.lhRec = t.lhLink;
  EXPECT_NE(RecordRead(File(card), Info(card), kCard, &m), 0) << "the lone mirror is taken back";
  m.lhRec = kept.lhLink;
  EXPECT_EQ(RecordRead(File(card), Info(card), kCard, &m), 0) << "a mirror whose record exists stays";
  EXPECT_NE(Account(card).iEnd, owedBoth);
  EXPECT_EQ(Account(card).iEnd, Scaled(-100)) << "the card is summed without the lone mirror";
  size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(ini, app.c_str(), nullptr, &size) && size > 0) << "both notes are done";
  CLOSEINDEXFILE(file);
  if (opener != 0) PrfClose(static_cast<HINI>(opener));
}

}  // namespace
