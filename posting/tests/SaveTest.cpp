/*
 * Runs the editor's save command against a real record store and checks what reaches the store,
 * what stays in the window and what another window is told. Lines get into the list by typing, by
 * handing over a stored record's handle or, for a write that must fail, directly. After kMenuSave
 * a closed window means that the whole list was saved, while an open one still holds the unsaved
 * lines. Amounts and balances are text in hundredths, debits negative, so a typed debit of 60.00
 * is stored as "-6000".
 */
#include "posting/tests/EditorFixture.h"
#include "store/RecordSupport.h"
#include "store/tests/WindowProgram.h"

using posting_test::EditorFixture;
using store_testing::Received;
using store_testing::WindowProgram;

namespace {

class Save : public EditorFixture {
 protected:
  std::string Balance(std::int32_t handle) { return GuiStrTrim(RecText(Stored(handle).szBalance)).str(); }
  // Totals the card from 1901, before the date of any record used here, so that every balance
  // stored so far becomes right. A failed ASSERT in this helper returns from the helper alone; the
  // calling test runs on.
  void SumAll() {
    OpenFiles();
    _REC from;
    from.hAccount = bank_;
    from.sYear = 1901;
    from.sMonth = 1;
    from.sDay = 1;
    ASSERT_EQ(AccountSum(file_, &info_, cache_, kCard, &from), 0);
  }
  // A line whose date no record may carry: its write fails in the record store.
  static void AddUnwritable(std::int32_t parentLine, const char* payee) {
    _REC r = Rec(2024, 2, 30, "-100", payee);
    // Goes straight into the list instead of through the entry fields. A parent of 0 gives a line
    // of its own; the id of a line puts the new one under it as a split.
    CNShowData(parentLine, 0, &r);
  }
};

}  // namespace

// The move goes from 10 to 20 March and the new line is dated 15 March. Totalling from either of
// the dates being written would pass over the record of 11 March, so the save has to remember the
// date the moved record had before.
TEST_F(Save, MovedAndNewRecordsTotalFromTheEarliestDateBetweenTimerMessages) {
  _REC opening = Rec(2024, 3, 1, "100000", "Opening");
  Store(opening);
  _REC moved = Rec(2024, 3, 10, "-10000", "Moved");
  const std::int32_t movedHandle = Store(moved);
  SumAll();
  // Written after the last totalling, so its stored balance is only its own amount: only a
  // totalling from 10 March on puts it right.
  _REC between = Rec(2024, 3, 11, "700", "Between");
  const std::int32_t betweenHandle = Store(between);
  // Guards the premise: were this already 100700, the check after the save would pass without any
  // totalling.
  ASSERT_EQ(Balance(betweenHandle), "700");

  // A separate window under this title collects the timer messages. It has to be ready before the
  // save, which sends them.
  WindowProgram book("QD [Household] [Bank]", home_.file("book.txt"));
  ASSERT_TRUE(book.ready());
  ASSERT_EQ(Open(kTransEdit), 0);
  ASSERT_EQ(RecordReceiveEdit(kCard, bank_, movedHandle), 0);
  Set(kDate, "03/20/2024");
  Cmd(kMenuChange);
  SelectLine(FirstSelected(), false);
  Enter("03/15/2024", "New", "", "5.00");
  ASSERT_EQ(Lines().size(), 2u);
  Cmd(kMenuSave);

  EXPECT_EQ(Dlg(), 0u) << "a save that wrote every line closes the window";
  EXPECT_EQ(Stored(movedHandle).sDay, 20);
  EXPECT_EQ(Balance(betweenHandle), "100700") << "totalled from 10 March, the date before the move";
  const auto records = StoredRecords();
  // Opening, Between, New and Moved, in date order. A fifth record would mean that the move had
  // written a copy instead of rewriting the record under its handle.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(GuiStrTrim(RecText(records[2].szPayee)).str(), "New");
  // Traced in date order: 100000 + 700 = 100700, less 500 is 100200, less 10000 is 90200.
  EXPECT_EQ(GuiStrTrim(RecText(records[2].szBalance)).str(), "100200");
  EXPECT_EQ(GuiStrTrim(RecText(records[3].szBalance)).str(), "90200");

  std::vector<unsigned long> timer;
  // The messages may arrive after the save has returned, so this polls. The list is rebuilt on
  // every try, or messages already seen would be counted twice.
  ASSERT_TRUE(pmtest::WaitFor([&] {
    timer.clear();
    for (const Received& r : book.received())
      if (r.msg == UM_TIMER_ENABLE) timer.push_back(r.mp1);
    return timer.size() >= 2;
  }));
  EXPECT_EQ(timer, (std::vector<unsigned long>{0, 1})) << "the book's timer off before the writes, on after";
}

TEST_F(Save, SplitsAreWrittenWithFlagZeroUnderTheirParent) {
  ASSERT_EQ(Open(), 0);
  Set(kNumber, "120");
  Enter("03/10/2024", "Market", "", "100.00");
  Enter("", "Fruit", "", "60.00", kMenuAsSplit);
  Enter("", "Bread", "", "40.00", kMenuAsSplit);
  ASSERT_EQ(Lines().size(), 3u);
  Cmd(kMenuSave);
  EXPECT_EQ(Dlg(), 0u);
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  // The flag is 1 on the parent alone; a split line carries 0 and points to its parent through
  // lhParent.
  EXPECT_EQ(records[0].bSplit, 1);
  const auto splits = StoredSplits(records[0].lhRec);
  ASSERT_EQ(splits.size(), 2u);
  for (const _REC& s : splits) {
    EXPECT_EQ(s.bSplit, 0);
    EXPECT_EQ(s.lhParent, records[0].lhRec);
  }
  EXPECT_EQ(GuiStrTrim(RecText(splits[0].szAmount)).str(), "-6000");
  _FOLDER folder;
  folder.hFolder = kCard;
  // FolderRead leaves the profile it opened in this cache, so the test closes it.
  ProfileCache folders = 0;
  ASSERT_EQ(FolderRead(&folders, &folder), 0);
  PrfClose(static_cast<HINI>(folders));
  EXPECT_EQ(folder.lNextCheque, 120) << "a bank account's cheque marks its number as used";
}

// The save stops at the line that fails: First is written and leaves the list, while Third stays
// unwritten although nothing is wrong with it.
TEST_F(Save, AFailedLineStaysWithEveryUnsavedLineAndIsNamed) {
  ASSERT_EQ(Open(), 0);
  Enter("03/10/2024", "First", "1.00", "");
  AddUnwritable(0, "Broken");
  Enter("03/12/2024", "Third", "3.00", "");
  // Emptied so that the count of one below covers the save's own message and nothing earlier.
  pmtest::ClearMessageBoxes();
  Cmd(kMenuSave);
  ASSERT_NE(Dlg(), 0u) << "the window stays open with what was not saved";
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(String(lines[0]->payee).str(), "Broken");
  EXPECT_EQ(String(lines[1]->payee).str(), "Third");
  EXPECT_EQ(FirstSelected(), lines[0]) << "the failed line is selected";
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_NE(pmtest::MessageBoxes()[0].text.find("Broken"), std::string::npos) << "the message names the line";
  // A result of 0 from rfind at position 0 means that the message begins with this text.
  EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(Text(16), 0), 0u);
  EXPECT_TRUE(On(kSave)) << "another save can be tried";
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(GuiStrTrim(RecText(records[0].szPayee)).str(), "First");
  EXPECT_EQ(GuiStrTrim(RecText(records[0].szBalance)).str(), "100") << "what was written is totalled";

  // Once the line is put right, the rest is saved.
  SelectLine(lines[0], true);
  LineOpen(lines[0]);
  Set(kDate, "03/11/2024");
  Cmd(kMenuChange);
  Cmd(kMenuSave);
  EXPECT_EQ(Dlg(), 0u);
  // First, Broken and Third; a fourth would show that the second save had written First again.
  EXPECT_EQ(StoredRecords().size(), 3u);
}

TEST_F(Save, AFailedSplitLeavesNoParentPromisingSplitsItLacks) {
  ASSERT_EQ(Open(), 0);
  Enter("03/10/2024", "Market", "", "100.00");
  AddUnwritable(LineId(Lines()[0]), "Bad part");
  Cmd(kMenuSave);
  ASSERT_NE(Dlg(), 0u);
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  // A split needs its parent's handle, so the parent is written before it is known whether the
  // split can be. The flag must therefore end at 0 when no split follows.
  EXPECT_EQ(records[0].bSplit, 0) << "the parent was written, its split line was not";
  EXPECT_TRUE(StoredSplits(records[0].lhRec).empty());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u) << "the parent stays with its unsaved split line";
  EXPECT_EQ(lines[0]->lhRec, records[0].lhRec) << "a new save rewrites the parent, not a copy";
}

TEST_F(Save, RemovedStoredLinesAndSplitsAreDeletedOnSave) {
  _REC gone = Rec(2024, 3, 5, "-500", "Gone");
  const std::int32_t goneHandle = Store(gone);
  _REC parent = Rec(2024, 3, 6, "-300", "Parent");
  parent.bSplit = 1;
  const std::int32_t parentHandle = Store(parent);
  std::int32_t splitHandles[2];
  int k = 0;
  for (const char* amount : {"-100", "-200"}) {
    _REC s = Rec(2024, 3, 6, amount, "Part");
    s.lhParent = parentHandle;
    splitHandles[k++] = Store(s);
  }
  ASSERT_EQ(Open(kTransEdit), 0);
  ASSERT_EQ(RecordReceiveEdit(kCard, bank_, goneHandle), 0);
  ASSERT_EQ(RecordReceiveEdit(kCard, bank_, parentHandle), 0);
  auto lines = Lines();
  // Gone, Parent and the two splits, which come along when their parent is handed over.
  ASSERT_EQ(lines.size(), 4u);
  // The selection left by the handover is cleared first, so that the removal takes the Gone line
  // alone.
  SelectLine(FirstSelected(), false);
  SelectLine(lines[0], true);
  Cmd(kMenuRemove);
  lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The list is now Parent, -100, -200, so index 2 is the second split.
  SelectLine(lines[2], true);
  Cmd(kMenuRemove);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_NE(Stored(goneHandle).lhRec, 0) << "nothing happens to the account before the save";
  Cmd(kMenuSave);
  EXPECT_EQ(Dlg(), 0u);
  // Reading a deleted handle gives a record whose lhRec is 0.
  EXPECT_EQ(Stored(goneHandle).lhRec, 0) << "the removed transaction is deleted";
  EXPECT_EQ(Stored(splitHandles[1]).lhRec, 0) << "the removed split line is deleted";
  const auto splits = StoredSplits(parentHandle);
  ASSERT_EQ(splits.size(), 1u);
  EXPECT_EQ(splits[0].lhRec, splitHandles[0]);
  // One split is left, so the parent keeps its flag.
  EXPECT_EQ(Stored(parentHandle).bSplit, 1);
}

TEST_F(Save, AnEmptyListStillPairsTheTimerMessages) {
  WindowProgram book("QD [Household] [Bank]", home_.file("book.txt"));
  ASSERT_TRUE(book.ready());
  ASSERT_EQ(Open(), 0);
  Cmd(kMenuSave);
  EXPECT_EQ(Dlg(), 0u);
  std::vector<unsigned long> timer;
  ASSERT_TRUE(pmtest::WaitFor([&] {
    timer.clear();
    for (const Received& r : book.received())
      if (r.msg == UM_TIMER_ENABLE) timer.push_back(r.mp1);
    return timer.size() >= 2;
  }));
  EXPECT_EQ(timer, (std::vector<unsigned long>{0, 1}));
  EXPECT_TRUE(StoredRecords().empty());
}

// Removing a stored line marks its record for deletion at the next save. Handing the record over
// again has to cancel that mark, or the save would delete a record that the list shows.
TEST_F(Save, ARecordHandedOverAgainAfterItsRemovalIsKept) {
  _REC r = Rec(2024, 3, 5, "-500", "Back");
  const std::int32_t handle = Store(r);
  ASSERT_EQ(Open(kTransEdit), 0);
  ASSERT_EQ(RecordReceiveEdit(kCard, bank_, handle), 0);
  Cmd(kMenuRemove);
  ASSERT_TRUE(Lines().empty());
  ASSERT_EQ(RecordReceiveEdit(kCard, bank_, handle), 0);
  Cmd(kMenuSave);
  EXPECT_EQ(Dlg(), 0u);
  EXPECT_EQ(Stored(handle).lhRec, handle);
}
