// The link to a shared postdated item: Repeat on an unlinked event opens the postdated item
// dialog and its OK links the event; Repeat on a linked event unlinks it and keeps the item.
#include "posting/Settings.h"
#include "posting/settings/SettingsData.h"
#include "reminders/tests/Fixture.h"

namespace reminders_test {
namespace {

// Each test stores its posts and events first, then opens the window, selects a line by index and
// presses a button. Where the postdated item dialog opens, the test answers it with WM_COMMAND
// messages and runs the event queue. Results are read in two places, the stored event's hPost (0
// means no link) and the window's check box and lines, so a change that reaches only one of them
// fails.
constexpr USHORT kPostName = 3046;  // the dialog's list of set-ups

class RepeatTest : public RemindersFixture {
 protected:
  // An ASSERT that fails returns from the test at once and can leave the dialog open, so it is
  // cancelled here before the fixture takes down the rest.
  void TearDown() override {
    if (const HWND dlg = PostDialogWindow()) WinSendMsg(dlg, WM_COMMAND, DID_CANCEL, 0);
    RemindersFixture::TearDown();
  }
  // Chooses the set-up in the open dialog's list, as picking it from the drop-down list does.
  static void Choose(std::int32_t post) {
    // The dialog must already be open. The button rule is run explicitly after the selection,
    // before a test relies on OK.
    PostDialogSelect(post);
    PostDialogButtonRule();
    pmtest::ProcessEvents(20);
  }
};

TEST_F(RepeatTest, RepeatOnAnUnlinkedEventLinksTheItemChosenWithOk) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t h = AddEvent("Choir", {year_, 6, 1});
  ASSERT_TRUE(OpenWindow());
  ASSERT_EQ(Lines().size(), 1u);
  ASSERT_TRUE(ClickLine(0));
  ASSERT_TRUE(Enabled(kRepeat));
  EXPECT_FALSE(Checked(kRepeat));
  ASSERT_TRUE(Press(kRepeat));
  EXPECT_FALSE(Checked(kRepeat)) << "the box waits for the dialog's answer";
  const HWND dlg = PostDialogWindow();
  ASSERT_NE(dlg, 0u);
  // Opening the dialog must store nothing; the link is written only after OK.
  EXPECT_EQ(Stored(h).hPost, 0);
  Choose(weekly);
  ASSERT_TRUE(WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)));
  WinSendMsg(dlg, WM_COMMAND, DID_OK, 0);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(PostDialogWindow(), 0u);
  EXPECT_EQ(Stored(h).hPost, weekly);
  EXPECT_TRUE(Checked(kRepeat));
  // Steps of 7 days from 1 June give 1 + 4 * 7 = 29 as the last date; the next, 36, is past June's
  // 30 days.
  EXPECT_EQ(Lines().size(), 5u) << "1, 8, 15, 22 and 29 June";
}

TEST_F(RepeatTest, CancelLinksNothing) {
  AddPost("Weekly", 7, 0);
  const std::int32_t h = AddEvent("Choir", {year_, 6, 1});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ClickLine(0));
  ASSERT_TRUE(Press(kRepeat));
  ASSERT_NE(PostDialogWindow(), 0u);
  WinSendMsg(PostDialogWindow(), WM_COMMAND, DID_CANCEL, 0);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(Stored(h).hPost, 0);
  EXPECT_FALSE(Checked(kRepeat));
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(RepeatTest, RepeatOnALinkedEventUnlinksItAndKeepsTheItem) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t h = AddEvent("Choir", {year_, 6, 1}, weekly);
  ASSERT_TRUE(OpenWindow());
  ASSERT_EQ(Lines().size(), 5u);
  ASSERT_TRUE(ClickLine(0));
  ASSERT_TRUE(Checked(kRepeat));
  ASSERT_TRUE(Press(kRepeat));
  EXPECT_EQ(PostDialogWindow(), 0u) << "no dialog to unlink";
  EXPECT_EQ(Stored(h).hPost, 0);
  EXPECT_FALSE(Checked(kRepeat));
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_TRUE(PostExists(weekly)) << "the item stays in folio.0\\posts.dat";
}

TEST_F(RepeatTest, AnAnswerWhileARepeatLineIsSelectedLinksNothing) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t monthly = AddPost("Monthly", 0, 1);
  const std::int32_t h = AddEvent("Choir", {year_, 6, 1}, weekly);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ClickLine(1));
  // The answer is sent straight to the window, with no dialog open. It carries monthly, not the
  // weekly already linked, so a wrongly accepted answer would show in hPost.
  WinSendMsg(Dlg(), UM_POSTDATE_SET, static_cast<MPARAM>(monthly), 0);
  EXPECT_EQ(Stored(h).hPost, weekly);
  EXPECT_FALSE(Checked(kRepeat));
}

TEST_F(RepeatTest, EditRepetitionOpensTheDialogOnTheLinkedItem) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t monthly = AddPost("Monthly", 0, 1);
  const std::int32_t h = AddEvent("Choir", {year_, 6, 1}, weekly);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ClickLine(0));
  ASSERT_TRUE(Enabled(kEditRepetition));
  ASSERT_TRUE(Press(kEditRepetition));
  const HWND dlg = PostDialogWindow();
  ASSERT_NE(dlg, 0u);
  _WINDOW& names = *PostDialog()->Control(kPostName);
  // A list with no selection has no item whose handle could be compared, so this is checked first.
  ASSERT_NE(names.Selection(), LIT_NONE);
  EXPECT_EQ(names.GetItemHandle(names.Selection()), weekly);
  // Choosing a different item proves that OK replaces an existing link.
  Choose(monthly);
  WinSendMsg(dlg, WM_COMMAND, DID_OK, 0);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(Stored(h).hPost, monthly);
}

}  // namespace
}  // namespace reminders_test
