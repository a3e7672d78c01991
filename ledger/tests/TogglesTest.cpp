// The date button and the Tax, Deleted, Cleared and Voided toggles under the ledger.
#include "common/Calendar.h"
#include "common/tests/WindowDriver.h"
#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

// Drives the date button and the toggles by window messages, then reads the stored records back to
// see which of them changed. Book3 writes three records dated 5 May 2025, can give the middle one
// a flag before the book opens, and selects all three. Calendar actions and message box answers
// are set up before the notification is sent, because the sent message runs the whole exchange
// before it returns.
class Toggles : public BookFixture {
 protected:
  void TearDown() override {
    // Background work may still be using the book, so it gets up to 20 seconds to finish before
    // the base class takes the fixture down.
    pmtest::WaitFor([] { return Idle(); }, 20000);
    BookFixture::TearDown();
  }
  static bool Pressed(USHORT id) { return WinSendMsg(WinWindowFromID(Frame.Handle(), id), BM_QUERYCHECK, 0, 0) != 0; }
  // A click on a toggle: its state flips, then its notification reaches the book.
  static void Click(USHORT id) {
    // The new state is the opposite of the present one: a pressed button is sent 0, a raised one
    // 1.
    WinSendMsg(WinWindowFromID(Frame.Handle(), id), BM_SETCHECK, Pressed(id) ? 0 : 1, 0);
    WinSendMsg(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(id, 0), 0);
  }
  static void ChooseDay(int n) {
    const CalendarGrid& g = Calendar().grid;
    // Rows and columns count from 1. A cell with the right number is passed over unless it is
    // owner-drawn, and the first match ends the search.
    for (int r = 1; r <= kCalendarRows; ++r)
      for (int c = 1; c <= kCalendarColumns; ++c)
        if (g.at(r, c).ownerDraw && GuiStrTrim(g.at(r, c).text) == GuiStr(n)) {
          CalendarEnterCell(r, c);
          return;
        }
    ADD_FAILURE() << "day " << n << " is not shown";
  }
  static void Esc() { WinSendMsg(Calendar().frame, WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_ESC)); }
  static bool CalendarUp() { return Calendar().frame != 0; }
  std::int32_t h_[3] = {};
  void Book3(short hiddenFlag = 0) {
    MakeCard();
    MakeAccount();
    for (int i = 0; i < 3; ++i) h_[i] = Write(2025, 5, 5, "100");
    if (hiddenFlag != 0) {
      _REC r;
      r.lhRec = h_[1];
      r.hAccount = account_;
      // The whole record is read first, so that writing it back changes sFlag and keeps the date
      // and amount.
      ASSERT_EQ(RecordRead(file_, &info_, kCard, &r), 0);
      r.sFlag = hiddenFlag;
      ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    }
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    Settle();
    // The lines must be loaded before they can be selected, hence the wait for the book to settle
    // first.
    SelectOnly({0, 1, 2});
  }
};

TEST_F(Toggles, TheDateButtonMovesTheSelectedRecordsButNotAHiddenOne) {
  Book3(-9);
  common_test::WindowDriver driver(CalendarUp, {[] { ChooseDay(7); }});
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  WinSendMsg(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(kDateChange, 0), 0);
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  // Three lines are selected, but the question counts 2: the record with flag -9 is left out of
  // the count as well as the change.
  EXPECT_EQ(pmtest::MessageBoxes().back().text, StrFromTable(929).str() + " (2)?");
  EXPECT_EQ(Stored(h_[0]).sDay, 7);
  EXPECT_EQ(Stored(h_[1]).sDay, 5);
  EXPECT_EQ(Stored(h_[2]).sDay, 7);
  EXPECT_FALSE(Pressed(kDateChange));
  EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(Frame.Handle(), kDateChange)));
}

TEST_F(Toggles, AnUnchangedDateAsksNothing) {
  Book3();
  common_test::WindowDriver driver(CalendarUp, {Esc});
  WinSendMsg(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(kDateChange, 0), 0);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(Stored(h_[0]).sDay, 5);
}

TEST_F(Toggles, ClearedGoesOnEverySelectedRecordButAHiddenOne) {
  Book3(-9);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Click(kToggleCleared);
  // Here the question counts all 3 selected lines, unlike the date button's, although the hidden
  // record is again left unchanged.
  EXPECT_EQ(pmtest::MessageBoxes().back().text, StrFromTable(930).str() + " (3)?");
  EXPECT_EQ(Stored(h_[0]).bCleared, 1);
  EXPECT_EQ(Stored(h_[1]).bCleared, 0);
  EXPECT_EQ(Stored(h_[2]).bCleared, 1);
  EXPECT_TRUE(Pressed(kToggleCleared));
  EXPECT_TRUE(Frame.Control(kTimer)->IsEnabled());
}

TEST_F(Toggles, AnsweringNoPutsTheButtonBack) {
  Book3();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Click(kToggleCleared);
  // Click had already pressed the button before the question came, so a raised button shows that
  // the book reset it.
  EXPECT_FALSE(Pressed(kToggleCleared));
  EXPECT_EQ(Stored(h_[0]).bCleared, 0);
}

TEST_F(Toggles, DeletedReachesTheSplitLinesAndClearedDoesNot) {
  MakeCard();
  MakeAccount();
  _REC top;
  top.hAccount = account_;
  top.sYear = 2025, top.sMonth = 2, top.sDay = 2, top.bSplit = 1;
  RecSetText(top.szAmount, "300");
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &top, 0), 0);
  _REC s;
  s.hAccount = account_;
  // The split line points to its parent by handle, so the parent has to be written first.
  s.sYear = 2025, s.sMonth = 2, s.sDay = 2, s.lhParent = top.lhRec;
  RecSetText(s.szAmount, "300");
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &s, 0), 0);
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  // Just the parent line is selected; a change to the split line can therefore come only through
  // its parent.
  SelectOnly({0});
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Click(kToggleCleared);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Click(kToggleDeleted);
  EXPECT_EQ(Stored(top.lhRec).bCleared, 1);
  EXPECT_EQ(Stored(top.lhRec).bDeleted, 1);
  EXPECT_EQ(Stored(s.lhRec).bCleared, 0);
  EXPECT_EQ(Stored(s.lhRec).bDeleted, 1);
}

}  // namespace
}  // namespace ledger_test
