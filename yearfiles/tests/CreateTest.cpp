// Creating and updating a year archive: which records move, the blocks they leave, the
// balance-forward record in their place, and what a failure leaves behind.
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

class CreateTest : public YearFixture {
 protected:
  // Ten cleared records of 2024, one of them voided with 5.00, the nine others 100.00; one
  // record of 2025 after them.
  void TenRecords() {
    for (short m = 1; m <= 8; ++m) Write({2024, m, 5, "1000"});
    Write({2024, 9, 5, "2000"});
    Write({2024, 10, 5, "500", 1, 1});
    later_ = Write({2025, 1, 10, "300"});
    Sum();
  }
  std::string BalanceOf(std::int32_t handle) {
    for (const _REC& r : Records())
      if (r.lhRec == handle) return GuiStrTrim(RecText(r.szBalance)).str();
    return "missing";
  }
  std::vector<_REC> BalanceForwards() {
    std::vector<_REC> out;
    for (const _REC& r : Records())
      if (r.sFlag == kBalanceForwardFlag) out.push_back(r);
    return out;
  }
  std::int32_t later_ = 0;
};

TEST_F(CreateTest, WholeYearMovesTheClearedRecordsAndLeavesOneBalanceForward) {
  TenRecords();
  const std::string laterBalance = BalanceOf(later_);
  const Scaled endBefore = Account().iEnd;
  std::vector<std::int32_t> handles;
  for (const _REC& r : TopRecords())
    if (r.sYear == 2024) handles.push_back(r.lhRec);

  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);

  ASSERT_EQ(Size(2024), 1320);
  const auto blocks = ArchiveReadBlocks(Path(2024));
  ASSERT_EQ(blocks.size(), 10u);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].lhRec, handles[i]);
    EXPECT_EQ(blocks[i].hAccount, account_);
    EXPECT_EQ(blocks[i].sYear, 2024);
    EXPECT_EQ(blocks[i].sClearedTax, '1');
    EXPECT_EQ(blocks[i].lhParent, 0);
  }
  EXPECT_EQ(blocks[9].sDeletedVoid, '2');
  EXPECT_EQ(GuiStrTrim(blocks[9].szAmount), String("500"));

  const auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(bf[0].bCleared, 1);
  EXPECT_EQ(bf[0].sYear, 2024);
  EXPECT_EQ(bf[0].sMonth, 12);
  EXPECT_EQ(bf[0].sDay, 31);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("10000"));
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szPayee)), String("Archives - 2024"));
  EXPECT_EQ(TopRecords().size(), 2u);  // the balance-forward record and the one of 2025
  EXPECT_EQ(BalanceOf(later_), laterBalance);
  EXPECT_EQ(Account().iEnd, endBefore);
  EXPECT_TRUE(FileExists(ArchiveNamesPath(kCard, account_)));
}

TEST_F(CreateTest, ARecordWithSplitLinesGivesParentAndSplitsWithTheParentsDate) {
  const std::int32_t parent = Write({2024, 3, 15, "5000"}, "Parent", 0, 1);
  const std::int32_t s1 = Write({2024, 3, 15, "3000", 0}, "Split one", parent);
  const std::int32_t s2 = Write({2024, 3, 15, "2000", 0}, "Split two", parent);
  Sum();
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  const auto blocks = ArchiveReadBlocks(Path(2024));
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].lhRec, parent);
  EXPECT_EQ(blocks[0].bSplit, '1');
  EXPECT_EQ(blocks[1].lhRec, s1);
  EXPECT_EQ(blocks[2].lhRec, s2);
  for (int i : {1, 2}) {
    EXPECT_EQ(blocks[i].lhParent, parent);
    EXPECT_EQ(blocks[i].sMonth, 3);
    EXPECT_EQ(blocks[i].sDay, 15);
  }
  const auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("5000"));  // the parent once
  EXPECT_EQ(Records().size(), 1u);  // split lines went with their parent
}

TEST_F(CreateTest, MarchItemDatesTheRecordAtTheEndOfFebruaryAndAnUpdateKeepsItsHandle) {
  Write({2024, 1, 10, "1000"});
  const std::int32_t open = Write({2024, 2, 10, "2500", 0});
  Write({2024, 3, 1, "700"});
  Sum();
  EXPECT_EQ(Create(2024, 1), ArchiveOutcome::kDone);
  auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(bf[0].sMonth, 2);
  EXPECT_EQ(bf[0].sDay, 29);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("1000"));
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szPayee)), String("Archives - To: March, 2024"));
  const std::int32_t handle = bf[0].lhRec;

  // The February record is cleared now; the update runs to the end of April.
  _REC r;
  for (const _REC& x : Records())
    if (x.lhRec == open) r = x;
  r.hAccount = account_;
  r.bCleared = 1;
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
  EXPECT_EQ(Create(2024, 3), ArchiveOutcome::kDone);
  bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(bf[0].lhRec, handle);
  EXPECT_EQ(bf[0].sMonth, 4);
  EXPECT_EQ(bf[0].sDay, 30);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("4200"));
  const auto blocks = ArchiveReadBlocks(Path(2024));
  ASSERT_EQ(blocks.size(), 3u);  // the second run's blocks follow the first run's
  EXPECT_EQ(blocks[1].lhRec, open);
}

TEST_F(CreateTest, RecordsThatDoNotQualifyStayAndTheScanEndsAtThePeriod) {
  const std::int32_t uncleared = Write({2024, 1, 5, "100", 0});
  Write({2024, 1, 6, "200"});
  const std::int32_t posted = Write({2024, 1, 7, "300"}, "Posted", 0, 0, 0, 5);
  const std::int32_t march = Write({2024, 3, 1, "400"});
  Sum();
  EXPECT_EQ(Create(2024, 1), ArchiveOutcome::kDone);  // up to the end of February
  std::vector<std::int32_t> left;
  for (const _REC& r : TopRecords())
    if (r.sFlag != kBalanceForwardFlag) left.push_back(r.lhRec);
  EXPECT_EQ(left, (std::vector<std::int32_t>{uncleared, posted, march}));
  EXPECT_EQ(Size(2024), 132);
}

TEST_F(CreateTest, NothingQualifyingLeavesAnEmptyArchiveAndNoBalanceForward) {
  Write({2024, 3, 1, "400", 0});
  Sum();
  EXPECT_EQ(Create(2024, 0), ArchiveOutcome::kNothing);
  EXPECT_TRUE(FileExists(Path(2024)));
  EXPECT_EQ(Size(2024), 0);
  EXPECT_TRUE(BalanceForwards().empty());
  EXPECT_EQ(Records().size(), 1u);
}

// A record leaves the account whole: when a split line's block cannot be written, the
// parent's block is taken off again and the scan ends there.
TEST_F(CreateTest, ABlockThatCannotBeWrittenKeepsItsWholeRecordInTheAccount) {
  const std::int32_t first = Write({2024, 1, 5, "1000"});
  const std::int32_t parent = Write({2024, 2, 5, "5000"}, "Parent", 0, 1);
  Write({2024, 2, 5, "3000", 0}, "Split one", parent);
  Write({2024, 2, 5, "2000", 0}, "Split two", parent);
  Write({2024, 3, 5, "700"});
  Sum();
  const Scaled endBefore = Account().iEnd;
  ArchiveFaultPoints().blockWrite = [](std::int32_t block) { return block == 2; };  // the second split
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  const auto blocks = ArchiveReadBlocks(Path(2024));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].lhRec, first);
  EXPECT_EQ(Size(2024), 132);
  std::size_t splits = 0;
  bool parentLeft = false;
  for (const _REC& r : Records()) {
    if (r.lhParent == parent) ++splits;
    if (r.lhRec == parent) parentLeft = true;
  }
  EXPECT_TRUE(parentLeft);
  EXPECT_EQ(splits, 2u);
  const auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("1000"));
  EXPECT_EQ(Account().iEnd, endBefore);
}

// Handles of removed records are given out again: an update must not remove a record that
// only shares its handle with a block of an earlier run.
TEST_F(CreateTest, TheRemovalPassTakesOutOnlyWhatThisRunWrote) {
  Write({2024, 1, 5, "1000"});
  Write({2024, 1, 6, "1100"});
  EXPECT_EQ(Create(2024, 1), ArchiveOutcome::kDone);
  std::vector<std::int32_t> fresh;
  for (int i = 0; i < 3; ++i) fresh.push_back(Write({2024, 5, static_cast<short>(10 + i), "50", 0}));
  Write({2024, 1, 20, "900"});
  EXPECT_EQ(Create(2024, 1), ArchiveOutcome::kDone);
  std::vector<std::int32_t> left;
  for (const _REC& r : TopRecords())
    if (r.sFlag != kBalanceForwardFlag) left.push_back(r.lhRec);
  EXPECT_EQ(left, fresh);
  EXPECT_EQ(ArchiveReadBlocks(Path(2024)).size(), 3u);
}

TEST_F(CreateTest, AFailedBalanceForwardWriteLeavesAccountAndArchiveAsTheyWere) {
  Write({2024, 1, 5, "1000"});
  EXPECT_EQ(Create(2024, 1), ArchiveOutcome::kDone);
  Write({2024, 1, 8, "600"});
  const std::size_t before = Records().size();
  const std::int64_t sizeBefore = Size(2024);
  ArchiveFaultPoints().balanceForwardWrite = [] { return true; };
  EXPECT_EQ(Create(2024), ArchiveOutcome::kFailed);
  EXPECT_EQ(Records().size(), before);
  EXPECT_EQ(Size(2024), sizeBefore);
  EXPECT_EQ(GuiStrTrim(RecText(BalanceForwards().at(0).szAmount)), String("1000"));
}

TEST_F(CreateTest, AFailedFirstRunRemovesTheArchiveItMade) {
  Write({2024, 1, 5, "1000"});
  ArchiveFaultPoints().balanceForwardWrite = [] { return true; };
  EXPECT_EQ(Create(2024), ArchiveOutcome::kFailed);
  EXPECT_FALSE(FileExists(Path(2024)));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(CreateTest, ADamagedTailIsCutBeforeBlocksAreAppended) {
  testing_support::WriteFileBytes(FilePath(2024), std::string(150, '\0'));
  Write({2024, 1, 5, "1000"});
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Size(2024), 264);
  EXPECT_EQ(ArchiveReadBlocks(Path(2024)).back().sDay, 5);
}

// An update to an earlier period makes a second balance-forward record; a later update that
// meets both carries their amounts into one, so no amount counts twice.
TEST_F(CreateTest, AnUpdateThatMeetsTwoBalanceForwardsMergesThem) {
  Write({2024, 1, 5, "1000"});
  Write({2024, 3, 5, "2000"});
  EXPECT_EQ(Create(2024, 2), ArchiveOutcome::kDone);  // to the end of March
  Write({2024, 1, 10, "500"});
  EXPECT_EQ(Create(2024, 0), ArchiveOutcome::kDone);  // to the end of January
  ASSERT_EQ(BalanceForwards().size(), 2u);
  later_ = Write({2024, 6, 1, "100"});
  Sum();
  const Scaled endBefore = Account().iEnd;
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  const auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("3600"));
  EXPECT_EQ(bf[0].sMonth, 12);
  EXPECT_EQ(Account().iEnd, endBefore);
  EXPECT_EQ(TopRecords().size(), 1u);
}

// A record that cannot be taken out of the account stops the run: it and the records after it
// stay in the account and leave the archive and the balance-forward amount again, so a
// restore gives every record back once.
TEST_F(CreateTest, ARecordThatCannotBeRemovedStopsTheRunWithAccountAndArchiveAgreeing) {
  const std::int32_t first = Write({2024, 1, 5, "1000"});
  const std::int32_t parent = Write({2024, 2, 5, "5000"}, "Parent", 0, 1);
  Write({2024, 2, 5, "3000", 0}, "Split one", parent);
  Write({2024, 2, 5, "2000", 0}, "Split two", parent);
  const std::int32_t stuck = Write({2024, 3, 5, "700"});
  const std::int32_t last = Write({2024, 4, 5, "40"});
  Sum();
  const Scaled endBefore = Account().iEnd;
  ArchiveFaultPoints().recordRemove = [stuck](std::int32_t h) { return h == stuck; };
  EXPECT_EQ(Create(2024), ArchiveOutcome::kFailed);
  const auto blocks = ArchiveReadBlocks(Path(2024));
  ASSERT_EQ(blocks.size(), 4u);  // the first record, the parent and its two split lines
  EXPECT_EQ(blocks[0].lhRec, first);
  EXPECT_EQ(blocks[1].lhRec, parent);
  std::vector<std::int32_t> left;
  for (const _REC& r : TopRecords())
    if (r.sFlag != kBalanceForwardFlag) left.push_back(r.lhRec);
  EXPECT_EQ(left, (std::vector<std::int32_t>{stuck, last}));
  const auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("6000"));
  EXPECT_EQ(Account().iEnd, endBefore);
  ArchiveFaultPoints().recordRemove = nullptr;
  ASSERT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(TopRecords().size(), 4u);
  EXPECT_EQ(Records().size(), 6u);
  EXPECT_EQ(Account().iEnd, endBefore);
}

// With nothing removed, the run is taken back whole: a first run leaves no archive and no
// balance-forward record, an update leaves both as they were.
TEST_F(CreateTest, ARunThatRemovesNothingLeavesAccountAndArchiveAsTheyWere) {
  const std::int32_t first = Write({2024, 1, 5, "1000"});
  Sum();
  ArchiveFaultPoints().recordRemove = [first](std::int32_t h) { return h == first; };
  EXPECT_EQ(Create(2024), ArchiveOutcome::kFailed);
  EXPECT_FALSE(FileExists(Path(2024)));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].lhRec, first);

  ArchiveFaultPoints().recordRemove = nullptr;
  ASSERT_EQ(Create(2024, 0), ArchiveOutcome::kDone);  // to the end of January
  const _REC bfBefore = BalanceForwards().at(0);
  const std::int64_t sizeBefore = Size(2024);
  const std::int32_t later = Write({2024, 1, 20, "300"});
  Sum();
  const Scaled endBefore = Account().iEnd;
  ArchiveFaultPoints().recordRemove = [later](std::int32_t h) { return h == later; };
  EXPECT_EQ(Create(2024), ArchiveOutcome::kFailed);
  EXPECT_EQ(Size(2024), sizeBefore);
  const auto bf = BalanceForwards();
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(bf[0].lhRec, bfBefore.lhRec);
  EXPECT_EQ(bf[0].sMonth, bfBefore.sMonth);
  EXPECT_EQ(bf[0].sDay, bfBefore.sDay);
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szAmount)), String("1000"));
  EXPECT_EQ(GuiStrTrim(RecText(bf[0].szPayee)), GuiStrTrim(RecText(bfBefore.szPayee)));
  EXPECT_EQ(Account().iEnd, endBefore);
}

TEST_F(CreateTest, TheNameProfileKeepsTheCardsNames) {
  std::int32_t code = 0;
  ASSERT_EQ(CodeWrite(&cache_, kCard, &code, "Rent"), 0);
  Write({2024, 1, 5, "1000"}, "Payee", 0, 0, code);
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  const HINI names = PrfOpen(ArchiveNamesPath(kCard, account_));
  String name;
  EXPECT_EQ(PrfGetString(names, "Codes", GuiStr(code), &name, 1), 0);
  EXPECT_EQ(name, String("Rent"));
  PrfClose(names);
}

}  // namespace
}  // namespace yearfiles_test
