// The year archives window driven as a user drives it: its texts and period list, the
// button states that follow the archive, the commands with their status line and beep,
// the confirmations, help by focus, and its templates fitting every face.
#include "platform/gui/core/Date.h"
#include "platform/testing/TemplateFit.h"
#include "store/Categories.h"
#include "store/CategoryMoves.h"
#include "store/Frame.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

// Presses the buttons of the year archives window and checks what the user sees and what happens
// on disk. The fixture fixes the clock in 2025, so archiving 2024 raises no question unless a test
// moves the clock. A typical test prepares records or an archive file, opens the window, queues
// the answer to the coming message box, presses a button and then compares status line, tones,
// button states and file. The order matters, as a box takes the answer queued before it appears.
// These two tones, in this order, are the signal of success.
const std::vector<dos::Tone> kBeep = {{1100, 75}, {1200, 50}};

class WindowTest : public YearFixture {
 protected:
  // A day after the year 2024 the tests archive: that year has ended.
  void SetUp() override {
    YearFixture::SetUp();
    // Replaces the clock for the whole program, so TearDown has to reset it or later tests would
    // go on living in June 2025.
    GuiSetClock([] { return GuiDateTime(2025, 6, 15, 10); });
  }
  void TearDown() override {
    GuiResetClock();
    YearFixture::TearDown();
  }
  std::string ListItem(SHORT i) { return ArcsWindow()[kArcsPeriod].GetItemText(i).str(); }
  // True only if all three are enabled. NoArchiveButtons is not its opposite: with a mixture of
  // enabled and disabled buttons both give false, so a test for either catches a button left
  // behind.
  bool ArchiveButtons() { return Enabled(kArcsRestore) && Enabled(kArcsShow) && Enabled(kArcsDelete); }
  // A button pressed as with the mouse; its command arrives posted.
  static bool Press(USHORT id) {
    // The click only posts the command, and the processing of events that follows carries it out,
    // message box included. When Press returns the results can be checked; the value returned says
    // just whether the click succeeded.
    const bool clicked = pmtest::Click(Dlg(), id);
    pmtest::ProcessEvents(100);
    return clicked;
  }
  bool NoArchiveButtons() { return !Enabled(kArcsRestore) && !Enabled(kArcsShow) && !Enabled(kArcsDelete); }
};

// A merge of Fuel into Food a stopped category editor left noted is finished when the window
// starts, before any line shows a category: the record follows to Food, and Fuel is gone.
TEST_F(WindowTest, AMergeAStoppedCategoryEditorLeftIsFinishedAtTheStart) {
  const std::int32_t fuel = programs_testing::MakeCategory("Fuel", kCategoryExpense);
  const std::int32_t food = programs_testing::MakeCategory("Food", kCategoryExpense);
  const std::int32_t handle = programs_testing::WriteRecord(
      file_, &info_, cache_, account_, {.y = 2024, .m = 3, .d = 1, .amount = "-500", .cat = fuel});
  // The fixture's own file and profile are closed before the profile is opened again here and by
  // the window.
  CloseSet();
  ProfileCache p = 0;
  ASSERT_EQ(CardProfileOpen(&p, kCard), 0);
  ASSERT_TRUE(PrfBeginUpdate(static_cast<HINI>(p)));
  // Notes the merge without carrying it out, as an editor stopped halfway would leave it. The note
  // is written within an update, which the next call ends by keeping the change.
  CategoryMoveNote(static_cast<HINI>(p), fuel, food, true);
  ASSERT_TRUE(PrfEndUpdate(static_cast<HINI>(p), true));
  PrfClose(static_cast<HINI>(p));
  // Confirms the starting point; without a pending merge the check after opening would prove
  // nothing.
  ASSERT_TRUE(CategoryMovePending(kCard));
  ASSERT_TRUE(OpenWindow(2024));
  EXPECT_FALSE(CategoryMovePending(kCard));
  EXPECT_EQ(programs_testing::StoredRecord(account_, handle).hCat, food);
  // The handle was closed above, so it is cleared before the read below, which may open a profile
  // and leave its handle here.
  p = 0;
  _CATEGORY gone;
  gone.hCat = fuel;
  short deleted = 0;
  EXPECT_NE(CategoryRead(&p, kCard, &gone, 1, &deleted), 0) << "Fuel went with the merge";
  if (p) PrfClose(static_cast<HINI>(p));
}

TEST_F(WindowTest, ShowsTheYearThePeriodListAndNoArchive) {
  ASSERT_TRUE(OpenWindow(2024));
  char title[128] = {};
  WinQueryWindowText(Dlg(), sizeof title, title);
  EXPECT_STREQ(title, "Archives - Current");
  EXPECT_EQ(ItemText(kArcsYear), "2024");
  EXPECT_EQ(ItemText(kArcsStatus), "");
  _WINDOW& period = ArcsWindow()[kArcsPeriod];
  // Eleven months and the whole year. January is missing because a period runs up to the start of
  // the month chosen, and nothing of the year lies before January.
  ASSERT_EQ(period.ItemCount(), 12);
  EXPECT_EQ(ListItem(0), "February");
  EXPECT_EQ(ListItem(10), "December");
  EXPECT_EQ(ListItem(11), "<Whole year>");
  EXPECT_EQ(period.Selection(), 11);
  EXPECT_TRUE(Enabled(kArcsCreate));
  EXPECT_TRUE(NoArchiveButtons());
  // Every label has its own mnemonic letter.
  std::string letters;
  for (USHORT id : {kArcsPeriodLabel, kArcsCreate, kArcsRestore, kArcsShow, kArcsDelete, USHORT(DID_CANCEL), kArcsHelp}) {
    const std::string t = ItemText(id);
    const auto at = t.find('~');
    ASSERT_NE(at, std::string::npos) << t;
    // The letter after the tilde is the mnemonic. It is compared in lower case, so that "C" and
    // "c" count as the same key.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[at + 1])));
    EXPECT_EQ(letters.find(c), std::string::npos) << t;
    letters.push_back(c);
  }
  EXPECT_EQ(YearFiles().book, 0u);
}

TEST_F(WindowTest, AnExistingArchiveShowsItsPathAndEnablesItsButtons) {
  // An empty file is enough: the path and the buttons depend on the file being there, not on its
  // content.
  testing_support::WriteFileBytes(FilePath(2024), "");
  ASSERT_TRUE(OpenWindow(2024));
  EXPECT_EQ(ItemText(kArcsStatus), "folio.1/1_2024.drc") << "the path as the system writes it";
  EXPECT_TRUE(ArchiveButtons());
  EXPECT_TRUE(Enabled(kArcsCreate));
}

TEST_F(WindowTest, CreateArchivesBeepsAndShowsThePath) {
  Write({2024, 1, 5, "1000"});
  Write({2024, 5, 5, "2000"});
  Sum();
  ASSERT_TRUE(OpenWindow(2024));
  // The list starts at February, so index 2 is April.
  ArcsWindow()[kArcsPeriod].Select(2);  // April: up to the end of March
  dos::ToneRecorder tones;
  ASSERT_TRUE(Press(kArcsCreate));
  EXPECT_EQ(tones.take(), kBeep);
  EXPECT_EQ(ItemText(kArcsStatus), "folio.1/1_2024.drc") << "the path as the system writes it";
  EXPECT_TRUE(ArchiveButtons());
  // Only the January record lies before April. The one of 5 May stays in the account, so the
  // archive holds one block.
  EXPECT_EQ(ArchiveReadBlocks(Path(2024)).size(), 1u);
}

// A year that has not ended (the last day of the year, or a year still to come) is archived
// only when the user says Yes; the question names the year and No is its default answer. A
// year ended the day before is archived without a question.
TEST_F(WindowTest, CreateAsksBeforeArchivingAYearThatHasNotEnded) {
  // The border lies at midnight: at 23:59 on 31 December the question still comes, and on 1
  // January it does not.
  const struct Case {
    const char* what;
    double today;
    USHORT answer;  // 0: none given, the default button
    bool asked, archived;
  } cases[] = {
      {"the last day of the year, answered by the default", GuiDateTime(2024, 12, 31, 23, 59), 0, true, false},
      {"the last day of the year, answered No", GuiDateTime(2024, 12, 31, 12), MBID_NO, true, false},
      {"the last day of the year, answered Yes", GuiDateTime(2024, 12, 31, 12), MBID_YES, true, true},
      {"a year still to come", GuiDateTime(2023, 3, 1), 0, true, false},
      {"the first day after the year", GuiDateTime(2025, 1, 1), 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts without the records and the archive of the round before, which might have
    // been archived or left in place.
    Reopen();
    for (const _REC& r : Records()) {
      // A copy, since the records listed are constant and the deletion needs the account filled
      // in.
      _REC gone = r;
      gone.hAccount = account_;
      // Parts of a split are passed over; only records that stand on their own are handed to the
      // deletion.
      if (r.lhParent != 0) continue;
      ASSERT_EQ(RecordDelete(file_, &info_, cache_, kCard, &gone, kDeleteRemove), 0);
    }
    // Does nothing when there is no file, as in the first round.
    std::filesystem::remove(FilePath(2024));
    Write({2024, 3, 5, "1000"});
    Sum();
    // Overrides the clock of SetUp. The time is copied into the lambda, which goes on being called
    // after this statement.
    GuiSetClock([t = c.today] { return t; });
    ASSERT_TRUE(OpenWindow(2024));
    pmtest::ClearMessageBoxes();
    // With nothing queued the box takes its default button, which is how the cases with 0 show
    // what Enter would do.
    if (c.answer) pmtest::QueueMessageBoxAnswer(c.answer);
    dos::ToneRecorder tones;
    ASSERT_TRUE(Press(kArcsCreate));
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(boxes[0].text, "Archives - 2024: the year has not ended yet. Archive its records all the same?");
      EXPECT_EQ(boxes[0].title, "Quondar");
      // The second button of a Yes/No box is No, so this style makes No the default.
      EXPECT_EQ(boxes[0].style & (MB_YESNO | MB_DEFBUTTON2), MB_YESNO | MB_DEFBUTTON2);
      EXPECT_EQ(boxes[0].answer, c.answer ? c.answer : USHORT(MBID_NO));
    }
    EXPECT_EQ(FileExists(Path(2024)), c.archived);
    // The beep comes exactly when the year was archived; a refused question leaves the window
    // silent.
    EXPECT_EQ(tones.take().empty(), !c.archived);
    EXPECT_EQ(c.archived ? ArchiveButtons() : NoArchiveButtons(), true);
    CloseWindow();
  }
}

TEST_F(WindowTest, AFailedBalanceForwardShowsTheFailureWithoutTheBeep) {
  Write({2024, 1, 5, "1000"});
  ASSERT_TRUE(OpenWindow(2024));
  // Makes the write of the balance forward fail. The checks below then show that no archive file
  // is left behind and that the buttons stay disabled.
  ArchiveFaultPoints().balanceForwardWrite = [] { return true; };
  dos::ToneRecorder tones;
  ASSERT_TRUE(Press(kArcsCreate));
  EXPECT_TRUE(tones.take().empty());
  EXPECT_EQ(ItemText(kArcsStatus), StrFromTable(kTextFailed).str());
  EXPECT_FALSE(FileExists(Path(2024)));
  EXPECT_TRUE(NoArchiveButtons());
}

TEST_F(WindowTest, RestoreAsksFirstAndCancelChangesNothing) {
  Write({2024, 1, 5, "1000"});
  CloseSet();
  // Makes the archive without the window, so that the test starts at the restore.
  ASSERT_EQ(ArchiveCreate(Target(2024), kWholeYearItem, [](const String&) {}), ArchiveOutcome::kDone);
  ASSERT_TRUE(OpenWindow(2024));
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_CANCEL);
  ASSERT_TRUE(Press(kArcsRestore));
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Restore: Archives - 2024.");
  EXPECT_EQ(boxes[0].title, "Quondar");
  // The mask includes both bits that would move the default to another button. As neither is set,
  // the first button, OK, is the default.
  EXPECT_EQ(boxes[0].style & (MB_OKCANCEL | MB_WARNING | MB_DEFBUTTON2 | MB_DEFBUTTON3), MB_OKCANCEL | MB_WARNING)
      << "OK is the default: Enter restores";
  EXPECT_TRUE(FileExists(Path(2024)));

  pmtest::QueueMessageBoxAnswer(MBID_OK);
  dos::ToneRecorder tones;
  ASSERT_TRUE(Press(kArcsRestore));
  EXPECT_EQ(tones.take(), kBeep);
  // A restore that succeeds uses up the archive: the file is gone, and with it the path in the
  // status line and the three buttons.
  EXPECT_FALSE(FileExists(Path(2024)));
  EXPECT_TRUE(NoArchiveButtons());
  EXPECT_EQ(ItemText(kArcsStatus), "");
}

// The question's default button is what Enter answers: OK for Restore, which the user asked
// for and can take back by archiving again; Cancel for Delete, which loses the records.
TEST_F(WindowTest, EnterRestoresTheYearButKeepsAnArchiveFromDelete) {
  Write({2024, 1, 5, "1000"});
  CloseSet();
  ASSERT_EQ(ArchiveCreate(Target(2024), kWholeYearItem, [](const String&) {}), ArchiveOutcome::kDone);
  ASSERT_TRUE(OpenWindow(2024));
  struct Case {
    USHORT button;
    ULONG answer;  // the default button's, taken when nobody answers otherwise
    bool archiveAfter;
  };
  // Delete comes first because its default keeps the archive, which the restore then needs. No
  // answer is queued, so both boxes fall back on their default button.
  for (const Case& c : {Case{kArcsDelete, MBID_CANCEL, true}, Case{kArcsRestore, MBID_OK, false}}) {
    pmtest::ClearMessageBoxes();
    ASSERT_TRUE(Press(c.button)) << c.button;
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << c.button;
    EXPECT_EQ(pmtest::MessageBoxes()[0].answer, c.answer) << c.button;
    EXPECT_EQ(FileExists(Path(2024)), c.archiveAfter) << c.button;
  }
}

TEST_F(WindowTest, AFailedRestoreShowsTheFailureWithoutTheBeepAndKeepsTheArchive) {
  Write({2024, 1, 5, "1000"});
  Write({2024, 1, 6, "1000"});
  CloseSet();
  ASSERT_EQ(ArchiveCreate(Target(2024), kWholeYearItem, [](const String&) {}), ArchiveOutcome::kDone);
  ASSERT_TRUE(OpenWindow(2024));
  // The fault strikes only the write numbered 1, so the two archived records are there to give the
  // restore more than one write.
  ArchiveFaultPoints().restoreWrite = [](std::int32_t record) { return record == 1; };
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  dos::ToneRecorder tones;
  ASSERT_TRUE(Press(kArcsRestore));
  EXPECT_TRUE(tones.take().empty());
  EXPECT_EQ(ItemText(kArcsStatus), StrFromTable(kTextFailed).str());
  EXPECT_TRUE(ArchiveButtons());
}

// A damaged archive is refused with its own text: no beep, the archive kept, the account
// without a record of it.
TEST_F(WindowTest, ADamagedArchiveIsRefusedWithItsTextAndKept) {
  Write({2024, 1, 5, "1000"});
  CloseSet();
  ASSERT_EQ(ArchiveCreate(Target(2024), kWholeYearItem, [](const String&) {}), ArchiveOutcome::kDone);
  std::string bytes = testing_support::ReadFileBytes(FilePath(2024));
  ASSERT_EQ(bytes.size(), ArchiveBlock::kSize);
  // Changes one byte to a state that the archive does not use. The length stays that of a whole
  // block, so the refusal comes from the content and not from the size.
  bytes[ArchiveBlock::kClearedTax] = '7';
  testing_support::WriteFileBytes(FilePath(2024), bytes);
  const std::size_t before = Records().size();
  ASSERT_TRUE(OpenWindow(2024));
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  dos::ToneRecorder tones;
  ASSERT_TRUE(Press(kArcsRestore));
  EXPECT_TRUE(tones.take().empty());
  EXPECT_EQ(ItemText(kArcsStatus), StrFromTable(kTextDamaged).str());
  EXPECT_TRUE(ArchiveButtons());
  // The file is compared byte by byte and the records are counted, so a restore that stopped
  // halfway would show on either side.
  EXPECT_EQ(testing_support::ReadFileBytes(FilePath(2024)), bytes);
  EXPECT_EQ(Records().size(), before);
}

TEST_F(WindowTest, DeleteAsksAndOkRemovesTheArchive) {
  testing_support::WriteFileBytes(FilePath(2024), std::string(132, '\0'));
  ASSERT_TRUE(OpenWindow(2024));
  pmtest::ClearMessageBoxes();
  // Cancel first and OK second in the same window, so the first answer is shown to leave the
  // archive there for the second.
  pmtest::QueueMessageBoxAnswer(MBID_CANCEL);
  ASSERT_TRUE(Press(kArcsDelete));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, "Delete the archive of the year - 2024.");
  EXPECT_TRUE(FileExists(Path(2024)));
  EXPECT_TRUE(ArchiveButtons());
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  ASSERT_TRUE(Press(kArcsDelete));
  EXPECT_FALSE(FileExists(Path(2024)));
  EXPECT_TRUE(NoArchiveButtons());
  EXPECT_EQ(ItemText(kArcsStatus), "");
}

TEST_F(WindowTest, HelpFollowsTheFocus) {
  ASSERT_TRUE(OpenWindow(2024));
  ASSERT_NE(YearFiles().hwndHelp, 0u);
  // Create has a panel of its own, while the period list and Cancel share the general one.
  const struct { USHORT id; ULONG panel; } cases[] = {
      {kArcsCreate, 1329}, {kArcsPeriod, 1328}, {USHORT(DID_CANCEL), 1328}};
  for (const auto& c : cases) {
    // The focus is set before help is asked for, since the panel is chosen by the focused control.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), c.id));
    WinSendMsg(Dlg(), WM_HELP, c.id, 0);
    EXPECT_EQ(pmtest::LastHelpPanel(), c.panel) << c.id;
  }
  // Delete is disabled without an archive and could not take the focus. The file has to exist
  // before the window opens again, as that is when the buttons are set.
  testing_support::WriteFileBytes(FilePath(2024), "");
  CloseWindow();
  ASSERT_TRUE(OpenWindow(2024));
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kArcsDelete));
  ASSERT_TRUE(pmtest::SendKey(Dlg(), kArcsDelete, VK_F1));
  EXPECT_EQ(pmtest::LastHelpPanel(), 1332u);
}

TEST_F(WindowTest, BadArgumentsOrAMissingAccountEndTheProgramSilently) {
  // A year of 0, an account handle of 0 and an account that does not exist. In each case the
  // program ends with exit code 0 and never reports itself as started.
  for (const auto& [year, account] : std::vector<std::pair<short, std::string>>{{0, ""}, {2024, "0"}, {2024, "9"}}) {
    ASSERT_TRUE(OpenWindow(year, "0", account));
    EXPECT_FALSE(YearFiles().started);
    EXPECT_EQ(GuiExitCode(), 0);
    CloseWindow();
  }
}

TEST_F(WindowTest, TemplatesFitEveryFace) {
  ArcsRegister();
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"qdyearfiles"});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

TEST_F(WindowTest, Picture) {
  testing_support::WriteFileBytes(FilePath(2024), "");
  ASSERT_TRUE(OpenWindow(2024));
  // QD_LOOK_OUT names the picture's file; without it the picture goes into the test's own home
  // directory. QD_LOOK_WAIT, if set, keeps the window handling events for longer, so that it can
  // be looked at.
  const char* out = std::getenv("QD_LOOK_OUT");
  EXPECT_TRUE(pmtest::SaveGrab(Dlg(), out ? out : (home_.root() / "arcs.png").string()));
  if (std::getenv("QD_LOOK_WAIT")) pmtest::ProcessEvents(std::atoi(std::getenv("QD_LOOK_WAIT")));
}

}  // namespace
}  // namespace yearfiles_test
