// Event entry as a user types it: create, change, open and delete, the buttons each step
// enables, and a date that does not read refused with the fields as typed.
#include "reminders/tests/Fixture.h"

namespace reminders_test {
namespace {

class EntryTest : public RemindersFixture {
 protected:
  // Empties the field first, so the typed keys replace the old text instead of adding to it. The
  // ASSERT leaves only this helper: the calling test records the failure and goes on.
  void Type(USHORT id, const std::string& text) {
    SetText(id, "");
    ASSERT_TRUE(pmtest::TypeText(Dlg(), id, text)) << text;
  }
  // Gives LIT_NONE when no line is selected, so callers check for that before they use the result
  // as an index.
  SHORT Selected() { return RemindWindow().Control(kEvents)->Selection(); }
};

TEST_F(EntryTest, CreateWithAnEmptyDateStoresTodayAndSelectsTheNewLine) {
  AddEvent("Older", Ahead(-3));
  ASSERT_TRUE(OpenWindow());
  EXPECT_FALSE(Enabled(kCreate));
  Type(kTitle, "Dentist");
  EXPECT_TRUE(Enabled(kCreate));
  // The date field opens with today's date in it, so it has to be overwritten with blanks for the
  // empty case to be reached at all.
  SetText(kDate, "   ");
  ASSERT_TRUE(Press(kCreate));
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  const _EVENT& made = events[1];
  EXPECT_EQ(made.szTitle.str(), "Dentist");
  EXPECT_EQ(made.dDate, Today()) << "today at 0:00";
  EXPECT_EQ(made.hPost, 0);
  // Creating switches the view: Show goes down and the June button, down since the start, comes
  // up.
  EXPECT_TRUE(ButtonDown(kShow));
  EXPECT_FALSE(ButtonDown(MonthButton(6)));
  const SHORT at = Selected();
  ASSERT_NE(at, LIT_NONE);
  EXPECT_EQ(LineAt(at)->handle, made.handle);
  EXPECT_EQ(Text(kTitle), "");
  EXPECT_TRUE(Enabled(kDelete));
  // The new line is selected but not opened; Change is enabled once a double click has loaded an
  // event into the fields.
  EXPECT_FALSE(Enabled(kChange));
}

TEST_F(EntryTest, ADateThatDoesNotReadIsRefusedWithTheFieldsAsTyped) {
  const std::int32_t kept = AddEvent("Kept", Ahead(2));
  ASSERT_TRUE(OpenWindow());
  // 31/31/2026 and 02/30/2026 name no day whichever of the two numbers is the month, and 13/01 has
  // no year.
  for (const char* bad : {"soon", "31/31/2026", "02/30/2026", "13/01"}) {
    Type(kTitle, "Party");
    SetText(kDate, bad);
    // Emptied in each round, so that the count of one below belongs to this date alone.
    pmtest::ClearMessageBoxes();
    ASSERT_TRUE(Press(kCreate)) << bad;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << bad;
    EXPECT_EQ(boxes[0].text, StrFromTable(kTextBadDate).str()) << bad;
    EXPECT_EQ(boxes[0].title, "Quondar") << bad;
    EXPECT_EQ(boxes[0].style & MB_ERROR, MB_ERROR) << bad;
    EXPECT_EQ(Text(kTitle), "Party") << bad;
    EXPECT_EQ(Text(kDate), bad) << bad;
    EXPECT_EQ(Events().size(), 1u) << bad << ": nothing stored";
  }
  // Change refuses it the same way and keeps the stored date.
  ASSERT_TRUE(ClickLine(0, true));
  // Opening the line replaces the "Party" that the last refused Create left in the field.
  EXPECT_EQ(Text(kTitle), "Kept");
  ASSERT_TRUE(Enabled(kChange));
  SetText(kDate, "no date");
  pmtest::ClearMessageBoxes();
  ASSERT_TRUE(Press(kChange));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  // AddEvent stores the day at 0:00, so the untouched date equals the plain date number without an
  // hour.
  EXPECT_EQ(Stored(kept).dDate, GuiDateTime(Ahead(2).y, Ahead(2).m, Ahead(2).d));
  EXPECT_EQ(Text(kDate), "no date");
}

TEST_F(EntryTest, ChangeKeepsTheLinkAndRewritesTitleAndDate) {
  const std::int32_t monthly = AddPost("Monthly", 0, 1);
  const std::int32_t h = AddEvent("Rent", Ahead(3), monthly);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ClickLine(0, true));
  EXPECT_TRUE(Checked(kRepeat));
  EXPECT_TRUE(Enabled(kEditRepetition));
  Type(kTitle, "Rent due");
  SetText(kDate, Date(Ahead(5)));
  ASSERT_TRUE(Press(kChange));
  // Read back under the old handle: Change rewrites the event in place, whereas Refresh gives a
  // moved event a new handle.
  const _EVENT e = Stored(h);
  EXPECT_EQ(e.szTitle.str(), "Rent due");
  EXPECT_EQ(e.dDate, Today() + 5);
  EXPECT_EQ(e.hPost, monthly);
  // An empty title is refused.
  ASSERT_TRUE(ClickLine(0, true));
  SetText(kTitle, "");
  pmtest::ClearMessageBoxes();
  // Press tells only that the click went through, so the refusal is read from the message box and
  // the stored title.
  ASSERT_TRUE(Press(kChange));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(kTextEmptyTitle).str());
  EXPECT_EQ(Stored(h).szTitle.str(), "Rent due");
}

TEST_F(EntryTest, DeleteOnARepeatLineRemovesTheEventWithAllItsRepeats) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t choir = AddEvent("Choir", {year_, 6, 1}, weekly);
  const std::int32_t other = AddEvent("Other", {year_, 6, 20});
  ASSERT_TRUE(OpenWindow());
  ASSERT_EQ(Lines().size(), 6u);  // 1, 8, 15, 20, 22, 29 June
  ASSERT_TRUE(ClickLine(1));
  EXPECT_FALSE(Enabled(kDelete)) << "a repeat line names no stored event";
  EXPECT_FALSE(Enabled(kRepeat));
  // No keeps everything.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  // Delete is disabled on a repeat line and cannot be clicked, so its command is sent straight to
  // the window. WinSendMsg returns after the command is handled, so no events need processing
  // before the list is read.
  WinSendMsg(Dlg(), WM_COMMAND, kDelete, 0);
  EXPECT_EQ(Lines().size(), 6u);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  WinSendMsg(Dlg(), WM_COMMAND, kDelete, 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].handle, other);
  // Stored sets the handle to 0 when the event cannot be read, which is how a deleted event shows
  // here.
  EXPECT_EQ(Stored(choir).handle, 0);
  EXPECT_TRUE(PostExists(weekly)) << "the postdated item stays";
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(Enabled(kDelete)) << "the line selected after the delete is the event's own";
  // The last line deleted: nothing to delete, repeat or refresh.
  ASSERT_TRUE(Press(kDelete));
  EXPECT_TRUE(Lines().empty());
  for (USHORT id : {kDelete, kRepeat, kEditRepetition, kRefresh}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Events().empty());
}

TEST_F(EntryTest, OpeningARepeatLineJumpsToTheEventItRepeats) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t h = AddEvent("Choir", {year_, 5, 6}, weekly);
  ASSERT_TRUE(OpenWindow());
  ASSERT_GT(Lines().size(), 2u);
  // Queued before the double click, because the question comes up while that click is being
  // handled.
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  // The weekly lines run 6, 13, 20, 27 May and on to the end of June, so index 3 is the repeat of
  // 27 May. The fields must then show 6 May, the date of the stored event.
  ASSERT_TRUE(ClickLine(3, true));
  EXPECT_EQ(Text(kTitle), "Choir");
  EXPECT_EQ(Text(kDate), Date({year_, 5, 6}));
  const SHORT at = Selected();
  ASSERT_NE(at, LIT_NONE);
  EXPECT_EQ(LineAt(at)->handle, h);
  EXPECT_TRUE(Enabled(kChange));
}

TEST_F(EntryTest, TheTitleFieldTakesThirtyCharacters) {
  ASSERT_TRUE(OpenWindow());
  // One character over the limit: the 31st is dropped and the first thirty stay.
  Type(kTitle, std::string(31, 'x'));
  EXPECT_EQ(Text(kTitle), std::string(30, 'x'));
}

}  // namespace
}  // namespace reminders_test
