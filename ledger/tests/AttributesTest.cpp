// Attributes: marks of the selected records set in one go, split lines following the
// deleted and voided marks, and the balance total from the earliest date touched.
#include "common/CommonWindows.h"
#include "ledger/tests/BookFixture.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

class Attributes : public BookFixture {
 protected:
  // Idle also waits for bLoadRequested, which the base teardown's own wait does not look at.
  void TearDown() override {
    pmtest::WaitFor([] { return Idle(); }, 20000);
    BookFixture::TearDown();
  }
  // Sent, not posted: the call returns after the dialog has ended, so its answer must be queued
  // beforehand and the results can be read straight after.
  static void Attribs() { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2040, 0), 0); }
  // Takes a copy, so the caller's record keeps its lhRec; the handle of the stored record is the
  // return value.
  std::int32_t WriteRec(_REC r) {
    r.hAccount = account_;
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  // Cuts the blanks that pad the field. For a field of blanks alone find_last_not_of gives npos,
  // npos + 1 wraps to 0 and the whole text is erased.
  static std::string Balance(const _REC& r) {
    std::string b = RecText(r.szBalance).str();
    b.erase(b.find_last_not_of(' ') + 1);
    return b;
  }
};

constexpr USHORT kTax = 3033, kDeleted = 3037, kVoided = 3038, kCleared = 3039;

TEST_F(Attributes, OneRecordOffersItsMarksAndUncheckingTaxWritesItAndTheLine) {
  MakeCard();
  MakeAccount();
  _REC r;
  r.sYear = 2025, r.sMonth = 3, r.sDay = 12, r.bTax = 1;
  RecSetText(r.szAmount, "100");
  const auto h = WriteRec(r);
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  SelectOnly({0});
  // Neither 0 nor 1, so the check below fails if the dialog never came up.
  USHORT shown = 9;
  pmtest::QueueDialogAction([&](HWND d) {
    shown = WinQueryButtonCheckstate(d, kTax);
    WinCheckButton(d, kTax, 0);
    pmtest::Click(d, DID_OK);
  });
  Attribs();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Stored(h).bTax, 0);
  // The stored record and the line in the list are separate copies, and both must have lost the
  // mark.
  EXPECT_EQ(Lines(ListOnShow())[0]->bTax, 0);
  EXPECT_TRUE(Frame.Control(kTimer)->IsEnabled());
}

TEST_F(Attributes, SeveralRecordsChangeOnlyTheMarkCheckedAndTotalFromTheEarliestDate) {
  MakeCard();
  MakeAccount();
  const auto a = Write(2025, 3, 12, "100");
  const auto b = Write(2025, 1, 3, "200");
  const auto c = Write(2025, 6, 20, "300");
  // Write has no parameter for the tax mark, so the record is read back whole and written again
  // with bTax set. That gives the selection mixed tax marks.
  _REC t;
  t.lhRec = b;
  t.hAccount = account_;
  ASSERT_EQ(RecordRead(file_, &info_, kCard, &t), 0);
  t.bTax = 1;
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &t, 0), 0);
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  SelectOnly({0, 1, 2});
  // Only the voided box is touched; the deleted and tax marks must come through as each record had
  // them.
  pmtest::QueueDialogAction([&](HWND d) {
    WinCheckButton(d, kVoided, 1);
    pmtest::Click(d, DID_OK);
  });
  Attribs();
  for (auto h : {a, b, c}) {
    const _REC s = Stored(h);
    EXPECT_EQ(s.bVoid, 1);
    EXPECT_EQ(s.bDeleted, 0);
    EXPECT_EQ(s.bTax, h == b ? 1 : 0);
  }
  // Voided records count for nothing: every balance from 3 January on is 0.
  EXPECT_EQ(Balance(Stored(c)), "0");
}

TEST_F(Attributes, ADeletedMarkReachesTheSplitLinesButClearedDoesNot) {
  MakeCard();
  MakeAccount();
  _REC top;
  top.sYear = 2025, top.sMonth = 2, top.sDay = 2, top.bSplit = 1;
  RecSetText(top.szAmount, "300");
  // The top record is written first because its handle goes into lhParent of both split lines,
  // whose 100 and 200 make up its 300.
  const auto h = WriteRec(top);
  std::vector<std::int32_t> splits;
  for (const char* amount : {"100", "200"}) {
    _REC s;
    s.sYear = 2025, s.sMonth = 2, s.sDay = 2, s.lhParent = h;
    RecSetText(s.szAmount, amount);
    splits.push_back(WriteRec(s));
  }
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  // Just the top line is selected, so a mark found on a split line can only have come through its
  // parent.
  SelectOnly({0});
  pmtest::QueueDialogAction([&](HWND d) {
    WinCheckButton(d, kDeleted, 1);
    WinCheckButton(d, kCleared, 1);
    pmtest::Click(d, DID_OK);
  });
  Attribs();
  EXPECT_EQ(Stored(h).bDeleted, 1);
  EXPECT_EQ(Stored(h).bCleared, 1);
  for (auto s : splits) {
    EXPECT_EQ(Stored(s).bDeleted, 1);
    EXPECT_EQ(Stored(s).bCleared, 0);
  }
}

TEST_F(Attributes, ACancelledDialogAndAHiddenLineWriteNothing) {
  MakeCard();
  MakeAccount();
  _REC r;
  // The negative flag is what sets this record apart from the other. Both are selected below, yet
  // this one must stay unmarked.
  r.sYear = 2025, r.sMonth = 3, r.sDay = 12, r.sFlag = -5;
  RecSetText(r.szAmount, "100");
  const auto hidden = WriteRec(r);
  const auto open = Write(2025, 4, 1, "50");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  Settle();
  SelectOnly({0, 1});
  pmtest::QueueDialogAction([&](HWND d) {
    WinCheckButton(d, kCleared, 1);
    pmtest::Click(d, DID_CANCEL);
  });
  Attribs();
  EXPECT_EQ(Stored(open).bCleared, 0);
  // The same action on the same selection, now ended with OK, shows that it was the cancel that
  // kept the first one from writing.
  pmtest::QueueDialogAction([&](HWND d) {
    WinCheckButton(d, kCleared, 1);
    pmtest::Click(d, DID_OK);
  });
  Attribs();
  EXPECT_EQ(Stored(open).bCleared, 1);
  EXPECT_EQ(Stored(hidden).bCleared, 0);
}

}  // namespace
}  // namespace ledger_test
