// Rewriting one field of the selected records: flags, hiding and showing under a key, the
// transfer mark and the link to a postdated item.
#include <map>

#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"
#include "posting/Posting.h"
#include "posting/Settings.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

class Flags : public BookFixture {
 protected:
  // Records are rewritten and reloaded in the background, so the fixture is taken down after that
  // work has ended or 20 s have passed.
  void TearDown() override {
    pmtest::WaitFor([] { return Idle(); }, 20000);
    BookFixture::TearDown();
  }
  static void Command(USHORT id) { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(id, 0), 0); }
  // Reads the whole record before writing it back, so the flag is the one field that changes. The
  // account's files are closed and opened again first, which leaves file_, info_ and cache_ fit
  // for later use.
  void SetFlagStored(std::int32_t h, short flag) {
    CloseSet();
    ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
    _REC r;
    r.hAccount = account_;
    r.lhRec = h;
    ASSERT_EQ(RecordRead(file_, &info_, kCard, &r), 0);
    r.sFlag = flag;
    ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
  }
  // Three records; the book loaded with all three selected.
  void Book3(std::vector<short> flags = {0, 0, 0}) {
    MakeCard();
    MakeAccount();
    // One record each on 5 January, February and March, so the lines stand in the order of h_. The
    // first payee begins with the transfer mark ">>".
    for (int i = 0; i < 3; ++i) h_[i] = Write(2025, static_cast<short>(i + 1), 5, "100", i == 0 ? ">>Rent" : "Shop");
    Sum();
    // The flags are stored after the totals and before the book opens, so the loader already meets
    // the hidden records.
    for (int i = 0; i < 3; ++i)
      if (flags[static_cast<std::size_t>(i)] != 0) SetFlagStored(h_[i], flags[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(OpenBook());
    PostingStart();  // the libraries' start, as the program's main routine has them
    ShowAndLoad();
    Settle();
    SelectAll();
  }
  static void SelectAll() { SelectOnly({0, 1, 2}); }
  // Builds the action that fills in the key dialog: it sets the three spin buttons, reports the
  // end of each spin so that the dialog takes the value, and presses the button given.
  static auto Key(LONG d1, LONG d2, LONG d3, USHORT button = DID_OK) {
    return [=](HWND d) {
      for (auto [id, v] : {std::pair<USHORT, LONG>{3163, d1}, {3164, d2}, {3165, d3}}) {
        WinSendDlgItemMsg(d, id, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(v), 0);
        WinSendMsg(d, WM_CONTROL, MPFROM2SHORT(id, SPBN_ENDSPIN), 0);
      }
      pmtest::Click(d, button);
    };
  }
  std::int32_t h_[3] = {};
};

TEST_F(Flags, AChosenFlagGoesOnEverySelectedRecordButHiddenOnes) {
  Book3({0, -42, 0});
  // A negative flag marks a hidden record and holds its key, so writing 5 over -42 would reveal
  // the record and lose the key.
  WinSendMsg(Frame.Handle(), UM_FLAG_CHOSEN, static_cast<MPARAM>(5), 0);
  EXPECT_EQ(Stored(h_[0]).sFlag, 5);
  EXPECT_EQ(Stored(h_[1]).sFlag, -42);  // stays hidden
  EXPECT_EQ(Stored(h_[2]).sFlag, 5);
  EXPECT_TRUE(Frame.Control(kTimer)->IsEnabled());
  Settle();
  for (_LEDGERLINE* l : Lines(ListOnShow())) EXPECT_EQ(l->sFlag, l->lhRec == h_[1] ? -42 : 5);
}

TEST_F(Flags, HideGivesTheKeyToRecordsNotHiddenAndACancelledKeyDoesNothing) {
  Book3({0, -7, 0});
  pmtest::QueueDialogAction(Key(0, 0, 0, DID_CANCEL));
  Command(2045);
  EXPECT_EQ(Stored(h_[0]).sFlag, 0);
  // The action is queued before the command, because the dialog runs inside it. The digits 1, 2, 3
  // are stored as -(100 + 20 + 3) = -123.
  pmtest::QueueDialogAction(Key(1, 2, 3));
  Command(2045);
  EXPECT_EQ(Stored(h_[0]).sFlag, -123);
  EXPECT_EQ(Stored(h_[1]).sFlag, -7);  // keeps its own key
  EXPECT_EQ(Stored(h_[2]).sFlag, -123);
}

TEST_F(Flags, ShowRevealsOnlyTheRecordsHiddenUnderTheKeyGiven) {
  Book3({-123, -7, -123});
  // 999 matches neither 123 nor 7, so nothing is revealed and message 919 appears.
  pmtest::QueueDialogAction(Key(9, 9, 9));  // a wrong key
  Command(2046);
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, StrFromTable(919).str());
  EXPECT_EQ(Stored(h_[0]).sFlag, -123);
  pmtest::QueueDialogAction(Key(1, 2, 3));
  Command(2046);
  EXPECT_EQ(Stored(h_[0]).sFlag, 0);
  EXPECT_EQ(Stored(h_[1]).sFlag, -7);  // hidden under another key: stays hidden
  EXPECT_EQ(Stored(h_[2]).sFlag, 0);
}

TEST_F(Flags, ClearTransferDropsTheMarkAndRewritesAnUnmarkedRecordUnchanged) {
  Book3();
  SelectOnly({0});
  Command(2044);
  // With ">>" gone the text moves to the front, and the blank after "Rent" shows that nothing of
  // the old text is left right behind it.
  EXPECT_EQ(RecText(Stored(h_[0]).szPayee).str().substr(0, 5), "Rent ");
  SelectOnly({1});
  const _REC before = Stored(h_[1]);
  Command(2044);
  EXPECT_EQ(RecText(Stored(h_[1]).szPayee).str(), RecText(before.szPayee).str());
  Settle();
  EXPECT_EQ(std::string(Lines(ListOnShow())[0]->szPayee).substr(0, 4), "Rent");
}

TEST_F(Flags, APostdatedItemChosenLinksTheFirstSelectedRecordOnly) {
  Book3();
  // The first line is left unselected, so "first" has to mean the first selected line, h_[1], and
  // not the first of the page.
  SelectOnly({1, 2});
  WinSendMsg(Frame.Handle(), UM_POSTDATE_SET, static_cast<MPARAM>(77), 0);
  EXPECT_EQ(Stored(h_[1]).hPost, 77);
  EXPECT_EQ(Stored(h_[2]).hPost, 0);
  EXPECT_EQ(Stored(h_[0]).hPost, 0);
}

TEST_F(Flags, PostdateOnAHiddenLineOpensNothing) {
  Book3({-5, 0, 0});
  SelectOnly({0});
  Command(2043);
  EXPECT_EQ(PostDialogWindow(), 0u);
}

}  // namespace
}  // namespace ledger_test
