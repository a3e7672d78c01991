// Restoring an archive into its account, and what a restore that fails part-way leaves.
#include <algorithm>
#include <functional>

#include "store/AccountSet.h"
#include "store/Categories.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

// Compares the account before an archive run, after it and after the restore. Restored records get
// new handles, so the comparison goes by content, through Shapes.
class RestoreTest : public YearFixture {
 protected:
  // The account's records without their handles ("date amount balance payee parent"):
  // split lines name their parent's payee.
  std::vector<std::string> Shapes() {
    // In Mixed the first split line begins "2024-2-5 3000 - Split one of Parent c0v0". The dash
    // stands where a top record has its balance, so balances of split lines are not compared.
    std::vector<std::string> out;
    const auto all = Records();
    for (const _REC& r : all) {
      // A split line whose parent is not among the records keeps "top", so a lost parent shows up
      // as a difference.
      std::string parent = "top";
      for (const _REC& p : all)
        if (r.lhParent != 0 && p.lhRec == r.lhParent) parent = "of " + GuiStrTrim(RecText(p.szPayee)).str();
      out.push_back(std::to_string(r.sYear) + "-" + std::to_string(r.sMonth) + "-" + std::to_string(r.sDay) + " " +
                    GuiStrTrim(RecText(r.szAmount)).str() + " " +
                    (r.lhParent ? std::string("-") : GuiStrTrim(RecText(r.szBalance)).str()) + " " +
                    GuiStrTrim(RecText(r.szPayee)).str() + " " + parent + " c" +
                    std::to_string(r.bCleared) + "v" + std::to_string(r.bVoid) + "f" + std::to_string(r.sFlag));
    }
    // Records of one date with equal keys come in the index's order, not the order written.
    std::sort(out.begin(), out.end());
    return out;
  }
  _REC ReadLine(std::int32_t handle) { return programs_testing::ReadRecord(file_, &info_, account_, handle); }
  std::size_t BalanceForwardCount() {
    std::size_t n = 0;
    for (const _REC& r : Records()) n += r.sFlag == kBalanceForwardFlag;
    return n;
  }
  void Mixed() {
    Write({2023, 12, 1, "4000"});
    Write({2024, 1, 5, "1000"});
    const std::int32_t parent = Write({2024, 2, 5, "5000"}, "Parent", 0, 1);
    Write({2024, 2, 5, "3000", 0}, "Split one", parent);
    Write({2024, 2, 5, "2000", 0}, "Split two", parent);
    Write({2024, 3, 5, "500", 1, 1}, "Voided");
    Write({2024, 4, 5, "-700"});
    Write({2024, 6, 1, "80", 0}, "Open");
    Write({2025, 1, 1, "300"});
    Sum();
  }
};

// The full round trip: the run leaves one balance-forward record in place of what it took, and the
// restore removes it again together with the archive.
TEST_F(RestoreTest, CreateThenRestoreGivesTheAccountBackUnderNewHandles) {
  Mixed();
  const auto before = Shapes();
  const Scaled endBefore = Account().iEnd;
  std::vector<std::int32_t> oldHandles;
  for (const _REC& r : Records()) oldHandles.push_back(r.lhRec);
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  ASSERT_EQ(BalanceForwardCount(), 1u);
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Shapes(), before);
  EXPECT_EQ(BalanceForwardCount(), 0u);
  // The account's end balance is kept apart from the records, so equal shapes alone would not
  // prove it.
  EXPECT_EQ(Account().iEnd, endBefore);
  EXPECT_FALSE(FileExists(Path(2024)));
  // The names profile serves all archives of the account and goes with the last one, here the only
  // one.
  EXPECT_FALSE(FileExists(ArchiveNamesPath(kCard, account_)));
}

// The names profile still holds "Rent" after the code is deleted, and the restore makes the code
// from it. The test follows the handle in the restored record to its name, since the handle itself
// may differ from the old one.
TEST_F(RestoreTest, ACodeDeletedMeanwhileIsMadeAgainByName) {
  std::int32_t code = 0;
  ASSERT_EQ(CodeWrite(&cache_, kCard, &code, "Rent"), 0);
  Write({2024, 1, 5, "1000"}, "Landlord", 0, 0, code);
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  ASSERT_EQ(CodeDelete(&cache_, kCard, code, 1), 0);
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  const auto top = TopRecords();
  ASSERT_EQ(top.size(), 1u);
  String name;
  short deleted = 0;
  ASSERT_EQ(CodeRead(&cache_, kCard, top[0].hCode, &name, &deleted), 0);
  EXPECT_EQ(name, String("Rent"));
}

// No code is made for 4711, and the profile is removed before the restore. With no name to look
// up, the record keeps the number it was archived with.
TEST_F(RestoreTest, WithoutTheNameProfileHandlesStayAsArchived) {
  Write({2024, 1, 5, "1000"}, "Landlord", 0, 0, 4711);
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  std::filesystem::remove(FileSystemPath(ArchiveNamesPath(kCard, account_)));
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(TopRecords().at(0).hCode, 4711);
}

// Two runs of one year go into the same archive, and a single restore brings back the records of
// both.
TEST_F(RestoreTest, AnArchiveOfTwoRunsComesBackWholeAndBothBalanceForwardsGo) {
  Mixed();
  const auto before = Shapes();
  ASSERT_EQ(Create(2024, 1), ArchiveOutcome::kDone);  // to the end of February
  // The first run already took January, so nothing is left up to its end and no further
  // balance-forward record is made.
  ASSERT_EQ(Create(2024, 0), ArchiveOutcome::kNothing);
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Shapes(), before);
  EXPECT_EQ(BalanceForwardCount(), 0u);
}

// The second run ends earlier in the year than the first. It finds a record only because one dated
// 10 January is written after the first run, and so the year holds two balance-forward records at
// once.
TEST_F(RestoreTest, TwoBalanceForwardsOfTheYearBothGoWhenTheirRecordsComeBack) {
  Write({2024, 1, 5, "1000"});
  Write({2024, 3, 5, "2000"});
  Write({2024, 8, 5, "40"});
  Sum();
  ASSERT_EQ(Create(2024, 2), ArchiveOutcome::kDone);  // to the end of March
  Write({2024, 1, 10, "500"});
  Sum();
  // Taken after the late record of 500 is summed; an earlier value would be 500 short of the
  // restored account.
  const Scaled endBefore = Account().iEnd;
  ASSERT_EQ(Create(2024, 0), ArchiveOutcome::kDone);  // to the end of January
  ASSERT_EQ(BalanceForwardCount(), 2u);
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(BalanceForwardCount(), 0u);
  EXPECT_EQ(TopRecords().size(), 4u);
  EXPECT_EQ(Account().iEnd, endBefore);
  // The last record's balance is 1000 + 500 + 2000 + 40 = 3540. A balance-forward record left
  // behind would be counted on top of the records it stood for.
  EXPECT_EQ(GuiStrTrim(RecText(TopRecords().back().szBalance)), String("3540"));
}

// Restoring 2024 must leave alone what belongs to 2023: its balance-forward record, and the names
// profile, which its archive still needs. Deleting the 2023 archive, then the last one, takes the
// profile away.
TEST_F(RestoreTest, AnotherYearsArchiveKeepsTheNameProfileAndItsBalanceForward) {
  Write({2023, 5, 5, "100"});
  Write({2024, 5, 5, "200"});
  ASSERT_EQ(Create(2023), ArchiveOutcome::kDone);
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_TRUE(FileExists(ArchiveNamesPath(kCard, account_)));
  EXPECT_EQ(BalanceForwardCount(), 1u);
  EXPECT_EQ(TopRecords().at(0).sYear, 2023);
  EXPECT_TRUE(ArchiveDelete(Target(2023)));
  EXPECT_FALSE(FileExists(ArchiveNamesPath(kCard, account_)));
  EXPECT_EQ(BalanceForwardCount(), 1u);  // Delete leaves the account as it is
}

// The 2024 run leaves a balance-forward record of 0 and the 2025 run one of 900. Emptied to no
// bytes, the 2024 archive has no records to give back; the restore still succeeds, and removes the
// record of 0 because nothing is lost with it.
TEST_F(RestoreTest, AnEmptyArchiveRemovesOnlyABalanceForwardLeftAtZero) {
  Write({2024, 2, 1, "0"});
  Write({2025, 2, 1, "900"});
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  ASSERT_EQ(Create(2025), ArchiveOutcome::kDone);
  testing_support::WriteFileBytes(FilePath(2024), "");
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  const auto top = TopRecords();
  ASSERT_EQ(top.size(), 1u);
  // What remains is the balance-forward record of 2025, with its 900.
  EXPECT_EQ(top[0].sYear, 2025);
  EXPECT_EQ(GuiStrTrim(RecText(top[0].szAmount)), String("900"));
  EXPECT_FALSE(FileExists(Path(2024)));
}

// The archive is written by hand and holds a single split line; its parent 54 is nowhere in the
// file. The restore clears both the parent and the split mark, so the record does not hang on a
// handle that leads nowhere.
TEST_F(RestoreTest, ASplitBlockAtTheStartComesBackAsATopRecord) {
  _REC split;
  split.lhRec = 55;
  split.lhParent = 54;
  split.sYear = 2024;
  split.sMonth = 4;
  split.sDay = 4;
  split.bCleared = 1;
  RecSetText(split.szAmount, "250");
  RecSetText(split.szPayee, "Orphan");
  std::array<std::byte, ArchiveBlock::kSize> buf{};
  BlockFromRecord(split, account_).encode(buf);
  // The length is passed along because the block is binary and a zero byte would otherwise end the
  // string.
  testing_support::WriteFileBytes(FilePath(2024), std::string(reinterpret_cast<const char*>(buf.data()), buf.size()));
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  const auto all = Records();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].lhParent, 0);
  EXPECT_EQ(all[0].bSplit, 0);
}

// A split line that moves money to another account: its mirror there kept naming the archived
// line. Restored, the line keeps its transfer and the mirror names the restored line; a
// mirror removed meanwhile, or one that names another record now, leaves the line without a
// link and the mirror as it is.
struct MirrorCase {
  const char* name;
  // Runs between the archive run and the restore, with the other account's file open. It gets the
  // mirror as it was read before the archive run.
  std::function<void(_REC& mirror, short file, AInfo* info, ProfileCache card)> meanwhile;
  // Whether the restored line and its mirror should name each other afterwards.
  bool linked;
};

// Runs the same transfer once for each thing that can happen to the mirror while the line is
// archived.
class RestoreTransferLine : public RestoreTest, public ::testing::WithParamInterface<MirrorCase> {};

// Archives a split of -3000 with a category line of -1000 and a transfer line of -2000 to a second
// account, changes the mirror there as the case says, restores, and checks both ends of the link.
TEST_P(RestoreTransferLine, PointsAtItsMirrorAgainWhileTheMirrorNamesIt) {
  const MirrorCase& c = GetParam();
  const short savings = programs_testing::MakeAccount(&cache_, {"Savings"});
  const std::int32_t food = programs_testing::MakeCategory(&cache_, "Food", 2);
  programs_testing::RecordRow parent{2024, 4, 2, "-3000", "Shop"};
  parent.cleared = 1;
  parent.split = 1;
  const std::int32_t top = programs_testing::WriteRecord(file_, &info_, cache_, account_, parent);
  programs_testing::RecordRow one{2024, 4, 2, "-1000", "Groceries"}, two{2024, 4, 2, "-2000", "Put aside"};
  one.parent = two.parent = top;
  one.cat = food;
  // Writing a line with linkTo also makes the mirror in the savings account; the line's lhLink
  // leads to it.
  two.linkTo = savings;
  programs_testing::WriteRecord(file_, &info_, cache_, account_, one);
  const std::int32_t line = programs_testing::WriteRecord(file_, &info_, cache_, account_, two);
  Sum();
  AccountSet other(kCard, savings);
  _REC mirror = programs_testing::ReadRecord(other.file(), other.info(), savings, ReadLine(line).lhLink);
  ASSERT_EQ(mirror.hLinkAcct, account_);
  ASSERT_EQ(mirror.lhLink, line);
  // The second account is closed around the archive run and the restore, as the fixture does with
  // its own account.
  other.Close();

  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  // The one record left is the balance-forward record.
  ASSERT_EQ(Records().size(), 1u) << "the split and its lines are archived";
  other.Open(kCard, savings);
  c.meanwhile(mirror, other.file(), other.info(), other.profile());
  // Read after the change, so that the later checks show what the restore did to the mirror and
  // not what the case did.
  const _REC mirrorBefore = programs_testing::ReadRecord(other.file(), other.info(), savings, mirror.lhRec);
  other.Close();
  ASSERT_EQ(Restore(2024), ArchiveOutcome::kDone);

  _REC restored;
  // The line has a new handle, so it is looked up by its payee.
  for (const _REC& r : Records())
    if (GuiStrTrim(RecText(r.szPayee)) == String("Put aside")) restored = r;
  // Handle 0 means that no such line was found; a parent of 0 would mean it came back as a top
  // record.
  ASSERT_NE(restored.lhRec, 0);
  ASSERT_NE(restored.lhParent, 0);
  other.Open(kCard, savings);
  const _REC mirrorAfter = programs_testing::ReadRecord(other.file(), other.info(), savings, mirror.lhRec);
  if (c.linked) {
    EXPECT_EQ(restored.hLinkAcct, savings);
    EXPECT_EQ(restored.lhLink, mirror.lhRec);
    // A transfer's category is derived from the other account's number, so it has to fit the link
    // just checked.
    EXPECT_EQ(restored.hCat, kTransferCategoryBase + savings) << "the line reads as its transfer";
    EXPECT_EQ(mirrorAfter.lhLink, restored.lhRec);
    EXPECT_EQ(mirrorAfter.hLinkAcct, account_);
  } else {
    EXPECT_EQ(restored.hLinkAcct, 0);
    EXPECT_EQ(restored.lhLink, 0);
    EXPECT_EQ(mirrorAfter.lhRec, mirrorBefore.lhRec);
    EXPECT_EQ(mirrorAfter.lhLink, mirrorBefore.lhLink) << "a mirror that names another record is left";
  }
  // The amount and balance in the other account stay as they were in every case: a restore mends
  // the link and does not book the transfer again.
  EXPECT_EQ(GuiStrTrim(RecText(mirrorAfter.szAmount)), GuiStrTrim(RecText(mirrorBefore.szAmount)));
  EXPECT_EQ(GuiStrTrim(RecText(mirrorAfter.szBalance)), GuiStrTrim(RecText(mirrorBefore.szBalance)));
}

INSTANTIATE_TEST_SUITE_P(
    Mirrors, RestoreTransferLine,
    ::testing::Values(MirrorCase{"asArchived", [](_REC&, short, AInfo*, ProfileCache) {}, true},
                      MirrorCase{"removed",
                                 [](_REC& m, short file, AInfo* info, ProfileCache card) {
                                   _REC r = m;
                                   ASSERT_EQ(RecordDelete(file, info, card, programs_testing::kCard, &r, kDeleteRemove), 0);
                                 },
                                 false},
                      MirrorCase{"namingAnotherRecord",
                                 [](_REC& m, short file, AInfo* info, ProfileCache card) {
                                   _REC r = programs_testing::ReadRecord(file, info, m.hAccount, m.lhRec);
                                   r.hAccount = m.hAccount;
                                   // The mirror still names this account but no longer the
                                   // archived line, so a check of the account alone would wrongly
                                   // link it.
                                   r.lhLink = 4711;
                                   ASSERT_EQ(RecordWrite(file, info, card, programs_testing::kCard, &r, 0), 0);
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<MirrorCase>& i) { return std::string(i.param.name); });

// A failed restore takes back what it wrote: the archive still holds every record, so a
// retry writes each once.
TEST_F(RestoreTest, ARestoreThatFailsPartWayLeavesTheAccountAsArchivedAndARetryWritesEachOnce) {
  Mixed();
  const auto before = Shapes();
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  const auto archived = Shapes();
  const std::int64_t size = Size(2024);
  // Counted from 0 the records are the January one, the parent, the first split line and then this
  // one.
  ArchiveFaultPoints().restoreWrite = [](std::int32_t record) { return record == 3; };  // the second split
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kFailed);
  // Compared with the state after the archive run, not before it: the balance-forward record must
  // still be there and no restored record beside it.
  EXPECT_EQ(Shapes(), archived);
  EXPECT_EQ(Size(2024), size);
  // The retry needs the names profile, so a failed restore must not remove it.
  EXPECT_TRUE(FileExists(ArchiveNamesPath(kCard, account_)));
  ArchiveFaultPoints().restoreWrite = nullptr;
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Shapes(), before);
}

// The archive goes only once the account holds everything: a balance-forward record that
// cannot be removed, or an archive that cannot be, takes the restored records back out and
// leaves the balance-forward record and the archive as they were; a retry then gives every
// record back once.
class RestoreStepFails : public RestoreTest, public ::testing::WithParamInterface<const char*> {};

// Both faults strike after the records have been written back, one at the balance-forward record,
// the other at the archive file. The account and the archive must then be as the archive run left
// them.
TEST_P(RestoreStepFails, AndLeavesAccountAndArchiveAgreeing) {
  const std::string step = GetParam();
  Mixed();
  const auto before = Shapes();
  const Scaled endBefore = Account().iEnd;
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  const auto archived = Shapes();
  const std::int64_t size = Size(2024);
  std::int32_t forward = 0;
  for (const _REC& r : TopRecords())
    if (r.sFlag == kBalanceForwardFlag) forward = r.lhRec;
  // The fault answers to the balance-forward record's handle alone, so the restored records can
  // still be removed when the restore takes them back.
  if (step == "forward")
    ArchiveFaultPoints().recordRemove = [forward](std::int32_t h) { return h == forward; };
  else
    ArchiveFaultPoints().archiveRemove = [] { return true; };
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kFailed);
  EXPECT_EQ(Shapes(), archived);
  EXPECT_EQ(BalanceForwardCount(), 1u);
  EXPECT_EQ(Size(2024), size);
  // The end balance is the same with the records archived or restored, because the balance-forward
  // record carries their sum.
  EXPECT_EQ(Account().iEnd, endBefore);
  ArchiveFaultPoints() = ArchiveFaults{};
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Shapes(), before);
  EXPECT_EQ(BalanceForwardCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Step, RestoreStepFails, ::testing::Values("forward", "archive"));

// An archive holding a block it never writes is refused whole: the account gains nothing and
// the archive stays. The edges of each field: the marks 3 and 4, the split marks 1 and 2, the
// last day of February, an amount of digits and one with a letter.
struct BlockCase {
  // The marks and the split are characters as the archive stores them, not numbers. The day falls
  // in February 2024, a leap year, so 29 is a date and 30 is not.
  const char* what;
  char clearedTax, deletedVoid, split;
  short day;
  const char* amount;
  bool readable;
};

class RestoreDamaged : public RestoreTest, public ::testing::WithParamInterface<BlockCase> {};

// Puts a good block before the one under test. A restore that checked blocks only as it wrote them
// would leave the good one in the account, which the check for no records would catch.
TEST_P(RestoreDamaged, BlockIsTakenOrTheArchiveRefusedWhole) {
  const BlockCase& c = GetParam();
  _REC good;
  good.lhRec = 20;
  good.sYear = 2024;
  good.sMonth = 2;
  good.sDay = 1;
  RecSetText(good.szAmount, "100");
  RecSetText(good.szPayee, "Good");
  // Starts as a copy of the good block, so the two differ in just the handle and the fields of the
  // case.
  ArchiveBlock odd = BlockFromRecord(good, account_);
  odd.lhRec = 21;
  odd.sClearedTax = c.clearedTax;
  odd.sDeletedVoid = c.deletedVoid;
  odd.bSplit = c.split;
  odd.sDay = c.day;
  odd.szAmount = String(c.amount);
  std::string bytes;
  for (const ArchiveBlock& b : {BlockFromRecord(good, account_), odd}) {
    std::array<std::byte, ArchiveBlock::kSize> buf{};
    b.encode(buf);
    bytes.append(reinterpret_cast<const char*>(buf.data()), buf.size());
  }
  testing_support::WriteFileBytes(FilePath(2024), bytes);
  // The check of a single block is asked directly as well, so a failure tells whether the check or
  // the restore is wrong.
  EXPECT_EQ(ArchiveBlockReadable(odd), c.readable);
  if (!c.readable) {
    EXPECT_EQ(Restore(2024), ArchiveOutcome::kDamaged);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Size(2024), static_cast<std::int64_t>(bytes.size()));
    return;
  }
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  // Counts split lines too, so it holds for the case with split mark 1.
  EXPECT_EQ(Records().size(), 2u);
}

// Each refused case has one bad field and is otherwise readable, so the refusal can be put down to
// that field.
INSTANTIATE_TEST_SUITE_P(
    Fields, RestoreDamaged,
    ::testing::Values(BlockCase{"marks3", '3', '3', '0', 29, "250", true},
                      BlockCase{"clearedTax4", '4', '0', '0', 29, "250", false},
                      BlockCase{"deletedVoid4", '0', '4', '0', 29, "250", false},
                      BlockCase{"markBlank", ' ', '0', '0', 29, "250", false},
                      BlockCase{"split2", '0', '0', '2', 29, "250", false},
                      BlockCase{"february30", '0', '0', '0', 30, "250", false},
                      BlockCase{"negative", '1', '2', '1', 29, "-250", true},
                      BlockCase{"letter", '0', '0', '0', 29, "25a", false},
                      BlockCase{"minusAlone", '0', '0', '0', 29, "-", false}),
    [](const ::testing::TestParamInfo<BlockCase>& i) { return std::string(i.param.what); });

// A mark digit outside the archive's four sets no mark instead of a bit of it.
TEST(RecordFromBlockTest, MarksOutsideZeroToThreeSetNone) {
  ArchiveBlock b;
  b.sClearedTax = '3';
  b.sDeletedVoid = '2';
  _REC r = RecordFromBlock(b, 1);
  EXPECT_EQ(r.bCleared, 1);
  EXPECT_EQ(r.bTax, 1);
  EXPECT_EQ(r.bDeleted, 0);
  EXPECT_EQ(r.bVoid, 1);
  b.sClearedTax = '5';
  b.sDeletedVoid = '7';
  r = RecordFromBlock(b, 1);
  EXPECT_EQ(r.bCleared + r.bTax + r.bDeleted + r.bVoid, 0);
}

}  // namespace
}  // namespace yearfiles_test
