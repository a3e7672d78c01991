// Recall memorized: chosen fields of a memorized transaction go into the selected record and
// its line.
#include "common/PickList.h"
#include "common/tests/WindowDriver.h"
#include "ledger/tests/BookFixture.h"
#include "store/CodesClasses.h"
#include "store/Memorized.h"
#include "store/RecordRead.h"

namespace ledger_test {
namespace {

// Sends command 2037 to the frame of a book with one memorized transaction, then checks the stored
// record and its list line. Book() writes the data, loads the page and leaves the first line as
// the sole selection. A WindowDriver, made before Recall(), works the pick list once Up() finds
// its window, and the action queued by that step answers the dialog behind it.
class MemRecall : public BookFixture {
 protected:
  void TearDown() override {
    // The loader and update threads get up to 20 seconds to end before the base class tears the
    // book down; the wait's result is not checked.
    pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && !bLoadRequested; }, 20000);
    BookFixture::TearDown();
  }
  static std::string T(const String& s) {
    std::string t = s.str();
    // For text of blanks alone find_last_not_of gives npos, npos + 1 wraps to 0, and the whole
    // string is erased.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  std::int32_t Book() {
    MakeCard();
    MakeAccount();
    CodeWrite(&cache_, kCard, &code_, "Rent");
    _MEMORIZED m;
    m.szMem = "Landlord";
    m.hCode = code_;
    m.iAmount = Scaled(-90000);
    m.szMemo = "monthly";
    EXPECT_EQ(MemWrite(&cache_, kCard, &m), 0);
    const auto h = Write(2025, 2, 2, "-100", "Someone");
    Write(2025, 3, 3, "-100", "Later");
    Sum();
    EXPECT_TRUE(OpenBook());
    ShowAndLoad();
    const HWND list = ListOnShow();
    // Loading leaves the last line current, so the selection is cleared before the first line, the
    // February record, is selected.
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(0), static_cast<MPARAM>(TRUE));
    return h;
  }
  static bool Up() { return PickListWindow() != 0; }
  // Picks the first memorized transaction; the dialog that follows gets the action.
  static common_test::WindowDriver::Step PickFirst(std::function<void(HWND)> dialog) {
    // The action is captured by value because the step runs after PickFirst has returned.
    return [dialog] {
      pmtest::QueueDialogAction(dialog);
      PickFirstNow();
    };
  }
  static void PickFirstNow() {
    const HWND list = WinWindowFromID(PickListWindow(), 3002);
    WinSendMsg(list, LM_SELECTITEM, 0, TRUE);
    WinSendMsg(PickListWindow(), WM_CONTROL, MPFROM2SHORT(3002, LN_ENTER), list);
  }
  static void Recall() { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2037, 0), 0); }
  std::int32_t code_ = 0;
};

TEST_F(MemRecall, TheDialogsFirstStateTakesEverythingButTheCodeAndRebalances) {
  const auto h = Book();
  // Both start at the opposite of the expected value, so the test fails if the dialog action never
  // runs.
  bool numberChecked = true, payeeChecked = false;
  common_test::WindowDriver driver(Up, {PickFirst([&](HWND d) {
    // QD_LOOK: a picture of the dialog, for a look on a real display.
    if (const char* look = std::getenv("QD_LOOK")) pmtest::SaveGrab(d, std::string(look) + "-memrecall.png");
    numberChecked = WinQueryButtonCheckstate(d, 3040) != 0;
    payeeChecked = WinQueryButtonCheckstate(d, 3041) != 0;
    pmtest::Click(d, DID_OK);
  })});
  Recall();
  EXPECT_FALSE(numberChecked);
  EXPECT_TRUE(payeeChecked);
  const _REC r = Stored(h);
  EXPECT_EQ(T(RecText(r.szPayee)), "Landlord");
  EXPECT_EQ(T(RecText(r.szAmount)), "-90000");
  EXPECT_EQ(T(RecText(r.szMemo)), "monthly");
  EXPECT_EQ(r.hCode, 0);
  // This is the account's first record, so its balance equals its new amount: -90000 in place of
  // -100.
  EXPECT_EQ(T(RecText(r.szBalance)), "-90000");
  _LEDGERLINE* line = Lines(ListOnShow())[0];
  EXPECT_EQ(std::string(line->szPayee), "Landlord");
  EXPECT_EQ(std::string(line->szMemo), "monthly");
}

TEST_F(MemRecall, NumberAloneTakesTheCodeAndCancelChangesNothing) {
  const auto h = Book();
  {
    common_test::WindowDriver driver(Up, {PickFirst([](HWND d) { pmtest::Click(d, DID_CANCEL); })});
    Recall();
  }
  EXPECT_EQ(T(RecText(Stored(h).szPayee)), "Someone");
  common_test::WindowDriver driver(Up, {PickFirst([](HWND d) {
    // With the other five boxes cleared, a change to payee or amount could not be blamed on the
    // dialog's first state.
    for (USHORT id : {3041, 3042, 3043, 3044, 3045}) WinCheckButton(d, id, 0);
    WinCheckButton(d, 3040, 1);
    pmtest::Click(d, DID_OK);
  })});
  Recall();
  const _REC r = Stored(h);
  EXPECT_EQ(r.hCode, code_);
  EXPECT_EQ(T(RecText(r.szPayee)), "Someone");
  EXPECT_EQ(T(RecText(r.szAmount)), "-100");
  EXPECT_EQ(std::string(Lines(ListOnShow())[0]->szNumber), "Rent");
}

}  // namespace
}  // namespace ledger_test
