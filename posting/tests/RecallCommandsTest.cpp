// Recall by payee and F3, the record lock key and hiding, the statement imports' Cancel,
// drops of records, transfers to another card, the pick lists and item rewrites.
#include <atomic>
#include <thread>

#include "platform/testing/TemplateFit.h"
#include "posting/tests/EditorFixture.h"
#include "posting/Settings.h"
#include "store/Memorized.h"
#include "store/Posts.h"
#include "store/RecordDelete.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

using posting_test::EditorFixture;

namespace {

// Opens the editor for a test and offers ways to put memorized transactions into the store. The
// editor has to be opened again before it knows entries written that way, which is what Reopen is
// for.
class Recall : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    pmtest::ClearMessageBoxes();
    ASSERT_EQ(Open(), 0);
  }
  // Chooses a payee of the list and presses Enter on it.
  static void RecallPayee(const std::string& name) {
    // Selects the item, sets the field's text and then reports Enter, in this order: the recall
    // goes by the selected item, and a name that is only typed recalls nothing.
    _WINDOW* payees = Entry().wTransMain.Control(kPayee);
    // Searched with case counting, so the item found is exactly the payee asked for; an index
    // below 0 means it is not in the list.
    const SHORT i = payees->SearchItem(name, LSS_CASESENSITIVE);
    ASSERT_GE(i, 0) << name;
    payees->Select(i);
    Set(kPayee, name);
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kPayee, CBN_ENTER), 0);
  }
  // Writes a memorized transaction straight to the store and returns the handle that MemWrite put
  // into the record. The amount is in hundredths with a debit negative, so -80000 is a debit of
  // 800.00.
  std::int32_t Memorize(const char* name, std::int32_t cheque, std::int32_t cat, std::int64_t amount) {
    _MEMORIZED mem;
    mem.szMem = name;
    mem.lCheq = cheque;
    mem.hCat = cat;
    mem.iAmount = Scaled(amount);
    mem.szMemo = "from memory";
    EXPECT_EQ(MemWrite(&cache_, kCard, &mem), 0);
    return mem.handle;
  }
  // A memorized split line of 50.00 under the memorized transaction parent.
  std::int32_t MemorizeSplit(std::int32_t parent, const char* name, std::int32_t cheque) {
    _MEMORIZED split;
    split.szMem = name;
    // The parent's handle is what makes this a split line; without it the entry would count as a
    // transaction and appear among the payees.
    split.hParent = parent;
    split.lCheq = cheque;
    split.iAmount = Scaled(-5000);
    EXPECT_EQ(MemWrite(&cache_, kCard, &split), 0);
    return split.handle;
  }
  void Reopen() {
    Entry().wTransMain.Unload();
    ASSERT_EQ(Open(), 0);
  }
  // "Market" with one split line "Fruit", the editor opened again to know them.
  std::int32_t MarketWithFruit() {
    const std::int32_t market = Memorize("Market", 0, 0, -10000);
    _MEMORIZED fruit;
    fruit.szMem = "Fruit";
    fruit.hParent = market;
    fruit.iAmount = Scaled(-5000);
    EXPECT_EQ(MemWrite(&cache_, kCard, &fruit), 0);
    Reopen();
    return market;
  }
};

}  // namespace

TEST_F(Recall, TemplatesFitEveryFace) {
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"qdposting"});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

// Two lines carry the same payee, and the recall must take the later one, with its amount,
// category and memo. Only the number differs: it is proposed anew. The second half checks that F3
// undoes a recall once.
TEST_F(Recall, PayeeEnterTakesTheLatestLineWithThatPayee) {
  Set(kCategory, "Food -");
  Enter("03/10/2024", "Grocer", "", "12.00");
  Set(kNumber, "1050");
  Set(kCategory, "Rent -");
  Set(kMemo, "later one");
  Enter("03/11/2024", "Grocer", "", "30.00");
  ASSERT_EQ(Lines()[1]->lCheq, 1050);
  ASSERT_EQ(Lines().size(), 2u);
  // Read before the recall, so the number in the field is compared with the proposal of that
  // moment.
  const std::int32_t next = ChequeFindNext();
  RecallPayee("Grocer");
  EXPECT_EQ(T(kDebit), "30.00") << "the last line in the list";
  EXPECT_EQ(T(kCredit), "");
  EXPECT_EQ(T(kCategory), "Rent -");
  EXPECT_EQ(T(kMemo), "later one");
  EXPECT_EQ(T(kNumber), std::to_string(next)) << "a bank cheque gets the next number, not 1050";
  EXPECT_EQ(Entry().bMemRecalled, 1);

  // F3 puts back the seven fields as they were before the recall.
  Set(kNumber, "");
  Set(kPayee, "Grocer");
  // Values unlike those of the recalled line go in beforehand, some of them empty, so that putting
  // back blanks is checked as well as putting back texts.
  Set(kCredit, "1.00");
  Set(kDebit, "");
  Set(kCategory, "");
  Set(kClass, "x");
  Set(kMemo, "typed");
  RecallPayee("Grocer");
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kMemo));
  // Set by hand together with the focus, so that the editor takes the memo field as the last one
  // used when the key arrives.
  Entry().idLastFocus = kMemo;
  WinSendMsg(Dlg(), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_F3));
  EXPECT_EQ(T(kNumber), "");
  EXPECT_EQ(T(kCredit), "1.00");
  EXPECT_EQ(T(kDebit), "");
  EXPECT_EQ(T(kCategory), "");
  EXPECT_EQ(T(kClass), "x");
  EXPECT_EQ(T(kMemo), "typed");
  EXPECT_EQ(Entry().bMemRecalled, 0);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  // The first F3 used up the saved fields and cleared the recall flag, so the second has to answer
  // with text 213 and change nothing.
  WinSendMsg(Dlg(), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_F3));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << "a second undo has nothing to put back";
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(213));
}

// The counterpart of the bank account's recall: on a credit card account the number of the
// recalled line, 1050, comes back unchanged and no new one is proposed.
TEST_F(Recall, ACreditCardLineKeepsItsChequeNumber) {
  const short card = MakeAccount("Visa", kAccountCreditCard);
  // The new account did not exist when the editor was opened, so it is closed and opened again on
  // that account.
  Entry().wTransMain.Unload();
  ASSERT_EQ(Open(kTransNew, 0, card), 0);
  Set(kNumber, "1050");
  Enter("03/10/2024", "Grocer", "", "12.00");
  RecallPayee("Grocer");
  EXPECT_EQ(T(kNumber), "1050");
}

// Recalls from the store instead of the list. A negative amount goes to the debit field and a
// positive one to the credit field, and a category value that stands for an account comes back as
// that account's transfer item.
TEST_F(Recall, MemorizedTransactionsFillTheFields) {
  _ACCOUNT bank;
  bank.hAccount = bank_;
  ASSERT_EQ(AccountRead(&cache_, kCard, &bank), 0);
  // The account's last used number is 200, so the memorized -1 turns into 201 in the first case.
  bank.lNextCheque = 200;
  ASSERT_EQ(AccountWrite(&cache_, kCard, &bank), 0);
  Entry().bChequesByCard = 0;
  Memorize("Landlord", -1, rent_, -80000);
  Memorize("Employer", 0, salary_, 250000);
  Memorize("Saver", 0, 1300000000 + savings_, -5000);
  Reopen();
  // Set again because the editor was opened anew in between; the numbers then follow the account
  // and not the card.
  Entry().bChequesByCard = 0;
  struct Case {
    const char* payee;
    const char *number, *credit, *debit, *category;
  } cases[] = {
      {"Landlord", "201", "", "800.00", "Rent -"},  // -1: the next free cheque number
      {"Employer", "", "2,500.00", "", "Salary +"},  // 0: none
      {"Saver", "", "", "50.00", "[Savings]"},
  };
  for (const Case& c : cases) {
    // Emptied for each payee. A number left from the case before would count as typed and be kept,
    // which would hide what this recall fills in.
    for (USHORT id : {kNumber, kCredit, kDebit, kCategory, kMemo}) Set(id, "");
    RecallPayee(c.payee);
    EXPECT_EQ(T(kNumber), c.number) << c.payee;
    EXPECT_EQ(T(kCredit), c.credit) << c.payee;
    EXPECT_EQ(T(kDebit), c.debit) << c.payee;
    EXPECT_EQ(T(kCategory), c.category) << c.payee;
    EXPECT_EQ(T(kMemo), "from memory") << c.payee;
  }
  _WINDOW* cats = Entry().wTransMain.Control(kCategory);
  // The transfer was the last case of the table, so the selection it left is the one looked at
  // here.
  const SHORT s = cats->Selection();
  ASSERT_GE(s, 0);
  EXPECT_EQ(cats->GetItemHandle(s), savings_) << "the account's transfer item is selected";

  // With the field filled, the memorized -1 must not replace 77 by the next free number.
  Set(kNumber, "77");
  RecallPayee("Landlord");
  EXPECT_EQ(T(kNumber), "77") << "a number the user typed stays";

  _CATEGORY food;
  food.hCat = food_;
  // The category is deleted before the entry naming it is written, so the recall meets a handle
  // whose category is no longer offered.
  ASSERT_EQ(CategoryDelete(&cache_, kCard, food_, 0), 0);
  Memorize("Deli", 0, food_, -100);
  Reopen();
  // Text put in beforehand, so that an empty field afterwards shows the recall cleared it and did
  // not merely skip it.
  Set(kCategory, "typed");
  RecallPayee("Deli");
  EXPECT_EQ(T(kCategory), "") << "a deleted category is not shown";
}

TEST_F(Recall, ATypedPayeeThatWasNotChosenRecallsNothing) {
  Memorize("Landlord", 0, rent_, -80000);
  Reopen();
  // The text alone then names the payee, with no item selected. Enter must leave the typed 3.00 in
  // place although a memorized "Landlord" exists.
  Entry().wTransMain.Control(kPayee)->DeselectAll();
  Set(kPayee, "Landlord");
  Set(kDebit, "3.00");
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kPayee, CBN_ENTER), 0);
  EXPECT_EQ(T(kDebit), "3.00");
  EXPECT_EQ(Entry().bMemRecalled, 0);
}

// A release on the window's own surface is matched to a box by column and row, so a click near a
// box still reaches it, while one in the gap between two boxes must not.
TEST_F(Recall, AButtonReleaseOnTheWindowFocusesTheBoxOfThatColumnAndRow) {
  SWP number{}, payee{}, category{}, debit{}, date{};
  WinQueryWindowPos(WinWindowFromID(Dlg(), kNumber), &number);
  WinQueryWindowPos(WinWindowFromID(Dlg(), kPayee), &payee);
  WinQueryWindowPos(WinWindowFromID(Dlg(), kCategory), &category);
  WinQueryWindowPos(WinWindowFromID(Dlg(), kDebit), &debit);
  WinQueryWindowPos(WinWindowFromID(Dlg(), kDate), &date);
  Entry().idLastFocus = kDate;
  // The middle between the right edge of the number box and the left edge of the payee box. The
  // check is made only if the gap is wider than one unit, as otherwise no point lies between them.
  const LONG between = (number.x + number.cx + payee.x) / 2;
  if (payee.x > number.x + number.cx + 1) {
    EntryPointerHit(between, date.y + 1);
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(Dlg(), kPayee)) << "between two boxes";
  }
  // Takes x from the category box and y from the debit box, so it lies in the category's column at
  // the height of another box.
  EntryPointerHit(category.x + 2, debit.y + 1);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  // A combination box may pass the focus to the entry field inside it, so the focused window's
  // parent counts as well.
  EXPECT_TRUE(focus == WinWindowFromID(Dlg(), kCategory) || WinQueryWindow(focus, QW_PARENT) == WinWindowFromID(Dlg(), kCategory));
}

// ---- The key of a hidden line ----

namespace {

// Sets a digit and then reports the end of spinning, as a user's turn of the button would, so that
// the dialog reacts to the new value.
void Spin(HWND d, USHORT id, LONG value) {
  WinSendDlgItemMsg(d, id, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(value), 0);
  WinSendMsg(d, WM_CONTROL, MPFROM2SHORT(id, SPBN_ENDSPIN), 0);
}
// Builds the dialog action for a key of three digits. The values are copied into it, but okEnabled
// is a pointer, so the variable behind it has to live until the dialog has run.
auto KeyAction(LONG d1, LONG d2, LONG d3, USHORT button, bool* okEnabled = nullptr) {
  return [=](HWND d) {
    Spin(d, 3163, d1);
    Spin(d, 3164, d2);
    Spin(d, 3165, d3);
    // Read before the click, since the click may close the dialog and with it the button.
    if (okEnabled) *okEnabled = WinIsWindowEnabled(WinWindowFromID(d, DID_OK)) != 0;
    pmtest::Click(d, button);
  };
}

}  // namespace

// The three digits are read as one number and negated, so 1, 0, 0 gives -100 and 0, 4, 2 gives
// -42. Cancel gives 0 whatever the digits are. With 0, 0, 7 the confirm button stays disabled.
TEST_F(Recall, TheLockKeyIsMinusItsThreeDigits) {
  struct Case {
    LONG d1, d2, d3;
    USHORT button;
    short result;
    bool enabled;
  } cases[] = {{1, 0, 0, DID_OK, -100, true}, {0, 4, 2, DID_OK, -42, true}, {0, 0, 7, DID_CANCEL, 0, false},
               {9, 9, 9, DID_CANCEL, 0, true}};
  for (const Case& c : cases) {
    bool enabled = false;
    pmtest::QueueDialogAction(KeyAction(c.d1, c.d2, c.d3, c.button, &enabled));
    EXPECT_EQ(RecordLock(&Entry().wTransMain, 0), c.result) << c.d1 << c.d2 << c.d3;
    EXPECT_EQ(enabled, c.enabled) << c.d1 << c.d2 << c.d3;
  }
  pmtest::QueueDialogAction([](HWND d) {
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, DID_OK)).find(Text(917).substr(1)) != std::string::npos ||
                  WinQueryWindowString(WinWindowFromID(d, DID_OK)).find('~') != std::string::npos,
              true);
    // Goes to 5 and back to 0, because a button that was never enabled would look the same as one
    // disabled again.
    Spin(d, 3163, 5);
    Spin(d, 3163, 0);
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, DID_OK))) << "back to 0 disables the confirm button again";
    pmtest::Click(d, DID_CANCEL);
  });
  EXPECT_EQ(RecordUnlock(&Entry().wTransMain, 0), 0);
}

// The line keeps its key as a negative number, -123 for 1, 2, 3, and 0 means it is not hidden. The
// same box hides and shows: the first click asks for a new key, a later one asks for the key again
// and compares.
TEST_F(Recall, AHiddenLineShowsOnlyWithItsKey) {
  Enter("03/10/2024", "Secret", "", "5.00");
  _ENTRYLINE* line = Lines()[0];
  ASSERT_EQ(FirstSelected(), line);
  // Only reports the click and does not touch the box, so a tick seen afterwards was set by the
  // editor itself.
  auto clickHide = [] { WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kHide, BN_CLICKED), 0); };
  pmtest::QueueDialogAction(KeyAction(1, 2, 3, DID_CANCEL));
  clickHide();
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kHide), 0) << "cancelled: nothing changes";
  EXPECT_EQ(line->bHidden, 0);
  pmtest::QueueDialogAction(KeyAction(1, 2, 3, DID_OK));
  clickHide();
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kHide), 1);
  EXPECT_EQ(line->bHidden, -123);
  // The same digits in reverse, so the order has to count and not just which digits were chosen.
  pmtest::QueueDialogAction(KeyAction(3, 2, 1, DID_OK));
  clickHide();
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(919));
  EXPECT_EQ(line->bHidden, -123) << "a wrong key keeps it hidden";
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kHide), 1);
  pmtest::QueueDialogAction(KeyAction(1, 2, 3, DID_OK));
  clickHide();
  EXPECT_EQ(line->bHidden, 0);
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kHide), 0);
}

// ---- Statement imports and Cancel ----

namespace {

// Both flags are shared by the import's thread and the test, which polls one and sets the other,
// so they are atomic.
std::atomic<int> g_imported{0};
std::atomic<bool> g_release{false};

// A statement reader: one line per statement transaction while no stop is asked.
void SlowReader() {
  // The first two rounds add a line each. The third waits in steps of 5 ms until the test releases
  // it or a stop is asked, which keeps the import running for as long as the test needs.
  for (int i = 0; i < 1000; ++i) {
    if (Entry().bImportStop) return;
    if (i < 2) {
      _REC r;
      // Taken from the open editor, so the lines belong to the account it shows.
      r.hAccount = Entry().hAccount;
      r.sYear = 2024;
      r.sMonth = 3;
      r.sDay = static_cast<short>(i + 1);
      RecSetText(r.szAmount, "-100");
      RecSetText(r.szPayee, "Statement");
      CNShowData(0, 0, &r);
      ++g_imported;
    }
    if (i < 2) continue;
    while (!g_release && !Entry().bImportStop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A release ends the reader here after its two lines; a stop goes on to the next round, where
    // the check at the top returns.
    if (g_release) return;
  }
}

}  // namespace

// Cancel during an import may not ask at once. It sets the stop flag, the reader returns, and the
// question follows when the thread has ended; with No the window and the lines imported so far
// stay.
TEST_F(Recall, CancelDuringAnImportWaitsForItsEndThenAsks) {
  // Both readers are replaced in this test, so the installed ones are kept and put back at its
  // end.
  const auto ofx = Entry().importOfx, qif = Entry().importQif;
  Entry().importOfx = nullptr;
  Entry().importQif = nullptr;
  Cmd(kMenuImportOfx);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << "no reader installed: the user is told";
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(1963));
  pmtest::ClearMessageBoxes();

  g_imported = 0;
  g_release = false;
  Entry().importOfx = SlowReader;
  // Must not be run: the command below arrives while the first import is active, and a call here
  // fails the test.
  Entry().importQif = [] { ADD_FAILURE() << "a second import started"; };
  Cmd(kMenuImportOfx);
  // Two lines have arrived and the reader now waits, so the commands that follow are sure to meet
  // a running import.
  ASSERT_TRUE(pmtest::WaitFor([] { return g_imported == 2; }));
  Cmd(kMenuImportQif);  // one import at a time
  Cmd(kMenuCancel);
  EXPECT_EQ(Entry().bImportStop, 1);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "no question while the import runs";
  EXPECT_NE(Dlg(), 0u);
  // Nothing has been asked up to here, so the answer can still be queued before WaitFor lets the
  // import end and the question appear.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  ASSERT_TRUE(pmtest::WaitFor([] { return !pmtest::MessageBoxes().empty(); }));
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(216));
  EXPECT_EQ(pmtest::MessageBoxes()[0].id, 5016u);
  // Back to 0, or the next reader would return in its first round without a line.
  EXPECT_EQ(Entry().bImportStop, 0);
  EXPECT_TRUE(Entry().ThreadImport.IsNull());
  ASSERT_NE(Dlg(), 0u) << "No keeps the window";
  EXPECT_EQ(Lines().size(), 2u) << "and the imported lines";

  // A later import runs normally; after it ends Cancel asks at once.
  g_imported = 0;
  // Set before the start, so this reader adds its two lines and ends without waiting; with the two
  // kept from before that makes four.
  g_release = true;
  Entry().importQif = SlowReader;
  Cmd(kMenuImportQif);
  ASSERT_TRUE(pmtest::WaitFor([] { return Entry().ThreadImport.IsNull(); }));
  EXPECT_EQ(Lines().size(), 4u);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Cmd(kMenuCancel);
  EXPECT_EQ(Dlg(), 0u);
  Entry().importOfx = ofx;
  Entry().importQif = qif;
}

namespace {

// A statement reader that hands two lines over, waits to be let go, then hands two more.
void TwoThenTwo() {
  // Sends two batches of two lines, with days 1 and 2 and then 3 and 4, and waits between them.
  // The test can act when half the lines have arrived.
  for (int part = 0; part < 2; ++part) {
    std::vector<_REC> batch;
    for (int i = 0; i < 2; ++i) {
      _REC r;
      r.hAccount = Entry().hAccount;
      r.sYear = 2024;
      r.sMonth = 4;
      r.sDay = static_cast<short>(part * 2 + i + 1);
      RecSetText(r.szAmount, "-100");
      RecSetText(r.szPayee, "Statement");
      batch.push_back(r);
    }
    // WinSendMsg returns only when the window has handled the message, so passing the address of
    // this local vector is valid for as long as it is needed.
    WinSendMsg(EntryDlg(), UM_IMPORT_LINES, 0, reinterpret_cast<MPARAM>(&batch));
    // Counted after the batch has been handed over, so a test that sees 2 knows the first message
    // was dealt with.
    g_imported += 2;
    while (part == 0 && !g_release && !Entry().bImportStop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

// A Save asked while an import still hands lines over is made when the import has ended:
// it writes every line the import brought, none is left to a window already closed.
TEST_F(Recall, SaveDuringAnImportIsMadeAtItsEndWithEveryLine) {
  const auto ofx = Entry().importOfx;
  g_imported = 0;
  g_release = false;
  Entry().importOfx = TwoThenTwo;
  Cmd(kMenuImportOfx);
  ASSERT_TRUE(pmtest::WaitFor([] { return g_imported == 2; }));
  ASSERT_TRUE(pmtest::WaitFor([] { return Lines().size() == 2; }));
  // Given between the two batches. Written at once, it would store two lines and close the window
  // the other two are still to be sent to.
  Cmd(kMenuSave);
  EXPECT_NE(Dlg(), 0u) << "the window stays while the import runs";
  EXPECT_TRUE(StoredRecords().empty()) << "nothing written before the import's end";
  EXPECT_FALSE(On(kSave)) << "the Save is under way";
  // Lets the second batch through; the thread then ends, and the Save that was put off runs.
  g_release = true;
  ASSERT_TRUE(pmtest::WaitFor([] { return Entry().ThreadImport.IsNull() && Dlg() == 0; }))
      << "the save is made and closes the window";
  EXPECT_EQ(StoredRecords().size(), 4u) << "every imported line is written";
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  Entry().importOfx = ofx;
}

// With a line in the list closing asks first, and after No the window stays. Once the lines are
// removed the same wish to leave needs no question.
TEST_F(Recall, CancelWithAnEmptyListClosesAtOnce) {
  Enter("03/10/2024", "Shop", "1.00", "");
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  WinSendMsg(Dlg(), WM_CLOSE, 0, 0);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << "the title bar's close asks like Cancel";
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(216));
  ASSERT_NE(Dlg(), 0u);
  while (_ENTRYLINE* l = FirstTop()) RemoveLine(l);
  // Drops the question asked for the close, so that the check at the end sees only what Cancel
  // raises.
  pmtest::ClearMessageBoxes();
  Cmd(kMenuCancel);
  EXPECT_EQ(Dlg(), 0u);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

// The calculator is a function that can be exchanged, called with the window it runs over. An
// empty result means no result and leaves the field alone; any other text goes into the field
// whose button was pressed.
TEST_F(Recall, CalculatorResultsReplaceTheAmountAndSettingsAreReported) {
  const auto calculator = Entry().calculator;
  _WINDOW* owner = nullptr;
  Set(kCredit, "5.00");
  // With the calculator program open the calculator gives an empty text: the typed amount stays.
  Entry().calculator = [&](_WINDOW* w) {
    owner = w;
    return String("");
  };
  Cmd(kCreditCalc);
  EXPECT_EQ(T(kCredit), "5.00");
  EXPECT_EQ(owner, &Entry().wTransMain) << "run over the editor";
  Entry().calculator = [](_WINDOW*) { return String("7.25"); };
  Cmd(kDebitCalc);
  EXPECT_EQ(T(kDebit), "7.25");
  // The installed calculator is put back, so that the replacement does not outlast this test.
  Entry().calculator = calculator;
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

// The category list is emptied while the settings notebook is open and filled again when it
// closes. The action runs inside the notebook, the only time at which the empty list can be seen.
TEST_F(Recall, SettingsOpenTheNotebookOnceAndTheListsComeBack) {
  ASSERT_FALSE(Items(kCategory).empty());
  auto during = std::make_shared<std::vector<std::string>>();
  std::atomic<bool> ran{false};
  // Reads the list, asks for a second notebook and closes the first. The closing comes last, so
  // that the second request does meet a running notebook.
  pmtest::QueueDialogAction([&, during](HWND frame) {
    *during = Items(kCategory);
    Cmd(kMenuSettings);  // a second one while it runs: nothing
    ran = true;
    WinSendMsg(frame, WM_CLOSE, 0, 0);
  });
  Cmd(kMenuSettings);
  ASSERT_TRUE(pmtest::WaitFor([&] { return ran && !SettingsNotebookRunning(); }, 15000));
  // The wait above needed ran to be set, so this is what the action read and not the vector's
  // first empty state.
  EXPECT_TRUE(during->empty()) << "the lists are empty while the notebook runs";
  EXPECT_FALSE(Items(kCategory).empty()) << "filled again at its end";
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  // The single queued action was used up, by the one notebook that opened.
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
}

// A set-up named like the payee is stored first, and the dialog opened for the line must find and
// select it. The dialog does not block the editor, so the test can look at its controls and click
// the editor's box again.
TEST_F(Recall, PostdateOpensThePostdatedItemDialogForTheLine) {
  ProfileCache c = 0;
  _POST rent;
  rent.szPost = "Rent";
  // Writing fills in the set-up's handle, which is what the dialog's selected item is compared
  // with.
  ASSERT_EQ(PostWrite(&c, kCard, &rent), 0);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  Enter("03/10/2024", "Rent", "", "500.00");
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kPostdate, BN_CLICKED), 0);
  const HWND dlg = PostDialogWindow();
  ASSERT_NE(dlg, 0u);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "no 'not installed' message";
  EXPECT_EQ(WinQueryWindow(dlg, QW_OWNER), Dlg());
  EXPECT_EQ(WinQueryWindowString(WinWindowFromID(dlg, 3077)), "0");
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 3078), 1) << "the choice goes into the editor's line";
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 3079), 0);
  _WINDOW* names = PostDialog()->Control(3046);
  ASSERT_GE(names->Selection(), 0) << "the payee names a set-up";
  EXPECT_EQ(names->GetItemHandle(names->Selection()), rent.hPost);
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dlg, 3047))) << "Add";
  EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)));
  // Another click while it is open opens no second one.
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kPostdate, BN_CLICKED), 0);
  // The same window handle after the second click shows that the open dialog was kept, not
  // replaced by another.
  EXPECT_EQ(PostDialogWindow(), dlg);
  PostDialog()->Unload();

  // Change postdate selection opens it on the line's own item.
  Lines()[0]->hPost = rent.hPost;
  // Opens the dialog from the item the line already has, so the selection must come from the
  // line's handle here.
  Cmd(kEditPost);
  ASSERT_NE(PostDialogWindow(), 0u);
  EXPECT_EQ(WinQueryWindowString(WinWindowFromID(PostDialogWindow(), 3046)), "Rent");
  EXPECT_EQ(PostDialog()->Control(3046)->GetItemHandle(PostDialog()->Control(3046)->Selection()), rent.hPost);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  PostDialog()->Unload();
}

TEST_F(Recall, TheMemorizeToggleShowsItsStateAsAHint) {
  WinCheckButton(Dlg(), kMemorize, 1);
  // Moves the pointer over the toggle by notification. The hint in the status field depends on the
  // button's state, so it is read once switched on and once switched off.
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kMemorize, PBN_POINTEROVER), 0);
  EXPECT_EQ(T(kStatusField), Text(155));
  WinCheckButton(Dlg(), kMemorize, 0);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kMemorize, PBN_POINTEROVER), 0);
  EXPECT_EQ(T(kStatusField), Text(133));
  OWNERITEM item{};
  item.idItem = PBD_FOCUSFRAME;
  // A reply of 1 tells the control that its owner has dealt with this part of the drawing; 0
  // leaves it to the control. The focus frame is taken over and the text is not.
  EXPECT_EQ(WinSendMsg(Dlg(), WM_DRAWITEM, kMemorize, reinterpret_cast<MPARAM>(&item)), 1u);
  item.idItem = PBD_TEXT;
  EXPECT_EQ(WinSendMsg(Dlg(), WM_DRAWITEM, kMemorize, reinterpret_cast<MPARAM>(&item)), 0u);
}

// An entry dated 12/31/2023 cannot be postdated and gets text 157. The rest uses a made-up item
// number to check the two other ways: detaching through the ticked box, and editing an item that
// is not there.
TEST_F(Recall, PostdatingALineOfLastYearIsRefused) {
  Enter("12/31/2023", "Old", "", "1.00");
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kPostdate, BN_CLICKED), 0);
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, Text(157));
  EXPECT_EQ(pmtest::MessageBoxes().back().id, 5010u);
  _ENTRYLINE* line = Lines()[0];
  line->hPost = 9;
  // Ticked to match the item the line now has, so the click means taking the item off and needs no
  // dialog.
  WinCheckButton(Dlg(), kPostdate, 1);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kPostdate, BN_CLICKED), 0);
  EXPECT_EQ(line->hPost, 0) << "a ticked box detaches the item without a dialog";
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kPostdate), 0);
  line->hPost = 9;
  pmtest::ClearMessageBoxes();
  Cmd(kEditPost);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(177)) << "an item that cannot be read";
}

// ---- Drops ----

namespace {

// Plays the source of a drag: it describes records by their number, with the card as container
// name and the account as source name, all as text. Over asks the editor's list whether it would
// take them, and Drop hands them over.
struct Drag {
  PDRAGINFO info = nullptr;
  Drag(const char* card, const char* account, std::vector<ULONG> ids, USHORT operation) {
    info = DrgAllocDraginfo(static_cast<ULONG>(ids.size()));
    for (ULONG i = 0; i < ids.size(); ++i) {
      DRAGITEM it;
      it.ulItemID = ids[i];
      // Strings travel as handles in a drag, so they are registered here and released in the
      // destructor.
      it.hstrContainerName = DrgAddStrHandle(card);
      it.hstrSourceName = DrgAddStrHandle(account);
      DrgSetDragitem(info, &it, sizeof it, i);
    }
    info->usOperation = operation;
  }
  ~Drag() {
    // The string handles go first, because they are reached through the drag information that the
    // next call frees.
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
  }
  MRESULT Over() const {
    CNRDRAGINFO di;
    di.pDragInfo = info->hDragInfo;
    return WinSendMsg(EntryDlg(), WM_CONTROL, MPFROM2SHORT(kList, CN_DRAGAFTER), reinterpret_cast<MPARAM>(&di));
  }
  // Sends the drop without asking Over first, so the drop itself has to check where the records
  // come from.
  void Drop() const {
    CNRDRAGINFO di;
    di.pDragInfo = info->hDragInfo;
    WinSendMsg(EntryDlg(), WM_CONTROL, MPFROM2SHORT(kList, CN_DROP), reinterpret_cast<MPARAM>(&di));
  }
};

}  // namespace

// Three answers are told apart. The own card and account with a copy or the default operation are
// accepted; a move, a link, another account or another card gives DOR_NODROPOP; a card of 0 or a
// record number of 0 gives DOR_NODROP.
TEST_F(Recall, OnlyCopyDropsFromTheSameAccountAreTaken) {
  const std::string bank = std::to_string(bank_), savings = std::to_string(savings_);
  struct Case {
    std::string card, account;
    ULONG id;
    USHORT operation;
    USHORT reply;
  } cases[] = {
      {"1", bank, 5, DO_DEFAULT, DOR_DROP}, {"1", bank, 5, DO_COPY, DOR_DROP},
      {"1", bank, 5, DO_MOVE, DOR_NODROPOP}, {"1", bank, 5, DO_LINK, DOR_NODROPOP},
      {"1", savings, 5, DO_COPY, DOR_NODROPOP}, {"2", bank, 5, DO_COPY, DOR_NODROPOP},
      {"0", bank, 5, DO_COPY, DOR_NODROP}, {"1", bank, 0, DO_COPY, DOR_NODROP},
  };
  for (const Case& c : cases) {
    Drag d(c.card.c_str(), c.account.c_str(), {c.id}, c.operation);
    const MRESULT r = d.Over();
    EXPECT_EQ(SHORT1FROMMP(r), c.reply) << c.card << "/" << c.account << " op " << c.operation;
    if (c.reply == DOR_DROP) {
      // The second half of the reply names the operation to be carried out, so a default drag must
      // come back as a copy.
      EXPECT_EQ(SHORT2FROMMP(r), DO_COPY);
    }
  }
}

// Prepares a plain record, one with two split lines, a transfer and a deleted one, then drops all
// four by their handles. Expected are 1 + 3 + 1 lines and none for the deleted record.
TEST_F(Recall, ADropAddsTheRecordsWithTheirSplitLines) {
  _REC a = Rec(2024, 3, 1, "-1000", "First");
  _REC b = Rec(2024, 3, 2, "-3000", "Second");
  // Marks the record as having split lines; their own records point back to it through lhParent,
  // set below once its handle is known.
  b.bSplit = 1;
  const std::int32_t ha = Store(a), hb = Store(b);
  for (const char* amount : {"-1000", "-2000"}) {
    _REC s = Rec(2024, 3, 2, amount, "part");
    s.lhParent = hb;
    Store(s);
  }
  _REC t = Rec(2024, 3, 3, "-500", "Moved");
  t.hLinkAcct = savings_;
  t.hAccount = bank_;
  ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &t, 1), 0);
  _REC gone = Rec(2024, 3, 4, "-1", "Gone");
  const std::int32_t hg = Store(gone);
  // Read back in full before the deletion, which is given the stored record and not the one built
  // above.
  _REC g = Stored(hg);
  ASSERT_EQ(RecordDelete(file_, &info_, cache_, kCard, &g, kDeleteRemove), 0);

  {
    // From another account the same handles are other records: nothing is taken.
    Drag other("1", std::to_string(savings_).c_str(), {static_cast<ULONG>(ha)}, DO_COPY);
    other.Drop();
    EXPECT_TRUE(Lines().empty());
  }
  Drag d("1", std::to_string(bank_).c_str(),
         {static_cast<ULONG>(ha), static_cast<ULONG>(hb), static_cast<ULONG>(hg), static_cast<ULONG>(t.lhRec)}, DO_COPY);
  d.Drop();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 5u) << "two plain, one with two split lines; the deleted one skipped";
  EXPECT_EQ(std::string(lines[0]->payee), "First");
  EXPECT_EQ(std::string(lines[1]->payee), "Second");
  EXPECT_EQ(ParentOf(lines[2]), lines[1]);
  EXPECT_EQ(ParentOf(lines[3]), lines[1]);
  EXPECT_EQ(std::string(lines[4]->payee), "Moved");
  EXPECT_EQ(lines[4]->bUpdateLink, 1) << "a transfer updates its link";
  // The line keeps the number of the record it came from, so it still refers to that stored
  // record.
  EXPECT_EQ(lines[0]->lhRec, ha);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "a record deleted meanwhile is passed over silently";
  EXPECT_TRUE(On(kSave));
  Drag again("1", std::to_string(bank_).c_str(), {static_cast<ULONG>(ha)}, DO_DEFAULT);
  again.Drop();
  ASSERT_EQ(Lines().size(), 6u) << "the same record dropped again gives a second line";
  EXPECT_EQ(Lines()[5]->lhRec, ha);
}

// ---- Transfers to another card ----

namespace {

// Adds cards as targets beside the one being edited. "Office" has access 3 and two accounts,
// "Closed door" has access 0, and "Piggy" has access 1 and no accounts; the tests expect 0 to be
// left out and 1 to take credits only.
class CardTransfer : public Recall {
 protected:
  void SetUp() override {
    Recall::SetUp();
    other_ = MakeCard("Office", 3);
    MakeCard("Closed door", 0);
    creditsOnly_ = MakeCard("Piggy", 1);
    ProfileCache c = 0;
    _ACCOUNT a;
    a.szAccount = "Petty cash";
    a.sType = kAccountCash;
    ASSERT_EQ(AccountWrite(&c, other_, &a), kStoreOk);
    petty_ = a.hAccount;
    _ACCOUNT v;
    v.szAccount = "Card";
    v.sType = kAccountCreditCard;
    ASSERT_EQ(AccountWrite(&c, other_, &v), kStoreOk);
    visa_ = v.hAccount;
    if (c != 0) PrfClose(static_cast<HINI>(c));
  }
  short MakeCard(const char* name, short access) {
    // The card's directory is made before its folder entry is written. The counter starts at 2 and
    // goes up by one for each card made.
    std::filesystem::create_directory(home_.file("folio." + std::to_string(next_card_)));
    ++next_card_;
    _FOLDER f;
    f.szFolder = name;
    f.sAccess = access;
    ProfileCache c = 0;
    EXPECT_EQ(FolderWrite(&c, &f), kStoreOk);
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return f.hFolder;
  }
  // Reads an account of another card straight from its files, with handles of its own that it
  // closes again, so it also works after the editor has saved and closed.
  std::vector<_REC> OtherRecords(short account) {
    std::vector<_REC> out;
    short file = 0;
    AInfo info;
    ProfileCache c = 0;
    EXPECT_EQ(RecordOpenFile(&file, &info, &c, other_, account), 0);
    _REC r;
    r.hAccount = account;
    short started = 0;
    while (RecordsListFwd(file, &info, other_, &r, &started) == 0) out.push_back(r);
    if (file > 0) CLOSEINDEXFILE(file);
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return out;
  }
  // Ticks the transfer box for the selected line and picks the card and account shown.
  std::vector<std::string> Choose(const std::string& card, const std::string& account) {
    // Held by a shared pointer because the action gets copies of what it captures; the cards it
    // notes down must still reach this function.
    auto offered = std::make_shared<std::vector<std::string>>();
    pmtest::QueueDialogAction([=](HWND d) {
      const HWND cards = WinWindowFromID(d, 3082);
      for (LONG i = 0; i < WinQueryLboxCount(cards); ++i) offered->push_back(WinQueryLboxItemString(cards, i));
      for (LONG i = 0; i < WinQueryLboxCount(cards); ++i)
        if (WinQueryLboxItemString(cards, i) == card) pmtest::ClickItem(d, 3082, static_cast<int>(i));
      // Looked at only after the card was clicked, because the account list is filled from the
      // chosen card.
      const HWND accounts = WinWindowFromID(d, 3084);
      for (LONG i = 0; i < WinQueryLboxCount(accounts); ++i)
        if (WinQueryLboxItemString(accounts, i) == account) pmtest::ClickItem(d, 3084, static_cast<int>(i));
      pmtest::Click(d, DID_OK);
    });
    // The dialog runs within this call, so the list of offered cards is complete when it is
    // returned.
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kTransferCard, BN_CLICKED), 0);
    return *offered;
  }
  short other_ = 0, creditsOnly_ = 0, petty_ = 0, visa_ = 0;
  int next_card_ = 2;
};

}  // namespace

// The mirror turns the sign round here: -5000 in the bank becomes 5000 in the cash account.
// Category, class and linked account stay 0 in the mirror although the line itself has a category.
TEST_F(CardTransfer, ADebitBecomesACreditInTheOtherCardsAccount) {
  Set(kCategory, "Food -");
  Enter("03/10/2024", "Cash out", "", "50.00");
  _ENTRYLINE* line = Lines()[0];
  // Enabled by hand, so the test does not depend on the conditions under which the editor offers
  // this box.
  WinEnableControl(Dlg(), kTransferCard, TRUE);
  EXPECT_EQ(Choose("Office", "Petty cash"), (std::vector<std::string>{"Office", "Piggy"}))
      << "never the own card, nor one that takes no entries; credits-only for a debit here";
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kTransferCard), 1);
  EXPECT_EQ(line->hTransFolder, other_);
  EXPECT_EQ(line->hTransAccount, petty_);
  EXPECT_EQ(std::string(line->transAccount), "Petty cash");
  Cmd(kMenuSave);
  EXPECT_EQ(Dlg(), 0u);
  auto mirrors = OtherRecords(petty_);
  ASSERT_EQ(mirrors.size(), 1u);
  EXPECT_EQ(GuiStrTrim(RecText(mirrors[0].szPayee)).str(), ">> Cash out");
  EXPECT_EQ(RecAmount(mirrors[0]), Scaled(5000)) << "a credit of 50.00";
  EXPECT_EQ(mirrors[0].hCat, 0);
  EXPECT_EQ(mirrors[0].hClass, 0);
  EXPECT_EQ(mirrors[0].hLinkAcct, 0);
  EXPECT_EQ(mirrors[0].sDay, 10);
  _ACCOUNT petty;
  petty.hAccount = petty_;
  ProfileCache c = 0;
  ASSERT_EQ(AccountRead(&c, other_, &petty), 0);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  EXPECT_EQ(GuiStrTrim(RecText(OtherRecords(petty_)[0].szBalance)).str(), "5000") << "the other account is totalled";
}

TEST_F(CardTransfer, SplitMirrorsPointToTheNewParentAndKeepTheirSigns) {
  Enter("03/10/2024", "", "", "30.00");
  Enter("", "one", "", "10.00", kMenuAsSplit);
  Enter("", "two", "", "20.00", kMenuAsSplit);
  SelectLine(Lines()[0], true);
  WinEnableControl(Dlg(), kTransferCard, TRUE);
  Choose("Office", "Card");
  Cmd(kMenuSave);
  auto mirrors = OtherRecords(visa_);
  ASSERT_EQ(mirrors.size(), 3u);
  const _REC* parent = nullptr;
  // The mirrors are found by their links and not by their position: the one without a parent is
  // the transaction, the others must point to its new number in this account.
  for (const _REC& r : mirrors)
    if (r.lhParent == 0) parent = &r;
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(GuiStrTrim(RecText(parent->szPayee)).str(), ">> " + Text(214)) << "a blank payee";
  EXPECT_EQ(RecAmount(*parent), Scaled(-3000)) << "bank to credit card keeps the sign";
  EXPECT_EQ(parent->bSplit, 1);
  // Adds up the split mirrors, -1000 and -2000, to compare them with the -3000 of the
  // transaction's mirror.
  Scaled sum;
  for (const _REC& r : mirrors)
    if (r.lhParent != 0) {
      EXPECT_EQ(r.lhParent, parent->lhRec);
      sum = sum + RecAmount(r);
    }
  EXPECT_EQ(sum, Scaled(-3000)) << "the split mirrors add up to the mirror";
}

TEST_F(CardTransfer, UntickingKeepsTheNamesButWritesNoMirror) {
  Enter("03/10/2024", "Cash out", "", "50.00");
  WinEnableControl(Dlg(), kTransferCard, TRUE);
  Choose("Office", "Petty cash");
  // The second click takes the tick away. The account name stays in the line, so saving must not
  // take a name alone as the order to write a mirror.
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kTransferCard, BN_CLICKED), 0);
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kTransferCard), 0);
  EXPECT_EQ(std::string(Lines()[0]->transAccount), "Petty cash");
  Cmd(kMenuSave);
  EXPECT_TRUE(OtherRecords(petty_).empty());
}

// A credit here is a debit on the other side. "Piggy" takes credits only and drops out, which
// leaves "Office" as the one card offered.
TEST_F(CardTransfer, ACreditLineIsOfferedOnlyCardsTakingDebits) {
  Enter("03/10/2024", "Cash in", "50.00", "");
  WinEnableControl(Dlg(), kTransferCard, TRUE);
  pmtest::QueueDialogAction([](HWND d) {
    const HWND cards = WinWindowFromID(d, 3082);
    EXPECT_EQ(WinQueryLboxCount(cards), 1);
    pmtest::Click(d, DID_CANCEL);
  });
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kTransferCard, BN_CLICKED), 0);
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kTransferCard), 0) << "cancelled";
  EXPECT_EQ(Lines()[0]->hTransFolder, 0);
}

// ---- Pick lists, memorized split lines, item rewrites ----

TEST_F(Recall, PickListsOfTheCard) {
  // Fills a single list box with classes, accounts, categories and memorized entries in turn and
  // compares the contents. A deleted class and a closed account are prepared first, to see which
  // calls show or leave out such items.
  ProfileCache c = 0;
  std::int32_t gone = 0;
  ASSERT_EQ(ClassWrite(&c, kCard, &gone, "Gone"), 0);
  ASSERT_EQ(ClassDelete(&c, kCard, gone, 0), 0);
  _ACCOUNT closed;
  closed.szAccount = "Old";
  closed.bClosed = 1;
  ASSERT_EQ(AccountWrite(&c, kCard, &closed), kStoreOk);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  // The class field's list serves as the place to read into; what it held before does not matter
  // here.
  _WINDOW* list = Entry().wTransMain.Control(kClass);
  ClassesReadList(list, 1);
  // With 1 as its second argument the call lists the deleted class and leaves out "Home", which is
  // still in use.
  EXPECT_EQ(Items(kClass), (std::vector<std::string>{"Gone"}));
  list->DeleteAll();
  AccountsReadList(list, kCard, 1);
  // Neither the account being edited nor the closed one appears, which leaves the savings account.
  EXPECT_EQ(Items(kClass), (std::vector<std::string>{"[Savings]"}));
  // The list is not emptied before this call, yet only the two expense categories are expected, so
  // the reader has to replace the account left there.
  CategoriesReadList(list, kCategoryExpense, 1, 0, 1, 0);
  EXPECT_EQ(Items(kClass), (std::vector<std::string>{"Food -", "Rent -"}));

  const std::int32_t market = Memorize("Market", 0, 0, -100);
  Memorize("Apple", 0, 0, -100);
  for (auto [name, deleted] : {std::pair{"Fruit", 0}, {"Bread", 1}, {"Cheese", 0}}) {
    _MEMORIZED s;
    s.szMem = name;
    s.hParent = market;
    ASSERT_EQ(MemWrite(&cache_, kCard, &s), 0);
    if (deleted) {
      ASSERT_EQ(MemDelete(&cache_, kCard, s.handle, 0), 0);
    }
  }
  list->DeleteAll();
  // Transactions come in order of name, with the split lines after their own one and indented by
  // five blanks. "Bread" was deleted and is missing.
  MemorizedReadList(list, 0, 1);
  const auto items = Items(kClass);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], "Apple");
  EXPECT_EQ(items[1], "Market");
  // The order of the two split lines among themselves is left open, so either one is accepted.
  EXPECT_TRUE((items[2] == "     Fruit" && items[3] == "     Cheese") || (items[3] == "     Fruit" && items[2] == "     Cheese"))
      << items[2] << "|" << items[3];
  list->DeleteAll();
  MemorizedReadList(list, 1, 0);
  EXPECT_TRUE(Items(kClass).empty()) << "a deleted split line of a live transaction is not listed";
  MemorizedRereadList(kCard);
  EXPECT_EQ(Items(kPayee), (std::vector<std::string>{"Apple", "Market"}));
}

// Entering a payee whose memorized transaction has split lines asks what to do with them. OK adds
// those not deleted below the new line; the other button removes them from the store and adds
// none.
TEST_F(Recall, MemorizedSplitLinesAreAddedOrDeletedOnRequest) {
  const std::int32_t market = Memorize("Market", 0, 0, -10000);
  for (auto [name, deleted, cheque] : {std::tuple{"Fruit", 0, -1}, {"Bread", 1, 0}, {"Cheese", 0, 0}}) {
    const std::int32_t split = MemorizeSplit(market, name, cheque);
    if (deleted) {
      ASSERT_EQ(MemDelete(&cache_, kCard, split, 0), 0);
    }
  }
  Reopen();
  std::string question;
  pmtest::QueueDialogAction([&](HWND d) {
    // Taken out as a copy while the dialog is open and compared after Enter has returned, since
    // the control is gone by then.
    question = WinQueryWindowString(WinWindowFromID(d, 3130));
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, 3132)), std::to_string(market));
    pmtest::Click(d, DID_OK);
  });
  Enter("03/10/2024", "Market", "", "100.00");
  EXPECT_EQ(question, Text(206));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u) << "the deleted split line is not added";
  EXPECT_EQ(ParentOf(lines[1]), lines[0]);
  EXPECT_EQ(lines[1]->lCheq + lines[2]->lCheq, 0) << "a split line takes no cheque number, -1 none either";

  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, 3048); });
  Enter("03/11/2024", "Market", "", "100.00");
  // The three lines of the first round and the new transaction, without any split line.
  EXPECT_EQ(Lines().size(), 4u) << "Delete adds nothing";
  _MEMORIZED s;
  short started = 0;
  String keys;
  // The first call already finds nothing, so even "Bread", which was only marked as deleted
  // before, is gone.
  EXPECT_NE(MemsListSplits(&cache_, kCard, market, &s, &started, &keys), 0) << "and removes them for good";
}

// A cheque's number is its transaction's. Whatever put a number into the number field (the
// next cheque's number a recall proposes, the opened line's own, one typed), a split line
// entered with As Split takes none, and the next cheque's number stays where the cheque left
// it; the cheque itself keeps the number typed for it.
TEST_F(Recall, ASplitLineTakesNoChequeNumberWhateverTheNumberFieldHolds) {
  // The three ways a number gets into the field lead to one expectation, so they form one table:
  // what fills the field, and what it must show before As Split is used.
  struct Case {
    const char* name;
    std::function<void()> fill;  // puts a number into the field before As Split
    const char* shown;           // the number the field then shows
  };
  const Case cases[] = {
      {"the next cheque's, from recalling the cheque's payee", [] { RecallPayee("Smith"); }, "103"},
      {"the cheque's own, from the line opened", [] { LineOpen(FirstTop()); }, "102"},
      {"one typed", [] { Set(kNumber, "555"); }, "555"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the case with an empty list. The last cheque number is set after it, so that 102 is
    // next again and the transaction entered below leads to 103.
    Reopen();
    CardLastCheque(101);
    Set(kNumber, "102");
    Enter("03/10/2024", "Smith", "", "100.00");
    ASSERT_EQ(Lines().size(), 1u);
    ASSERT_EQ(Lines()[0]->lCheq, 102);
    ASSERT_EQ(ChequeFindNext(), 103);
    // As Split needs a selected transaction to hang the new line on, and opening or recalling also
    // starts from it.
    SelectLine(FirstTop(), true);
    c.fill();
    // Makes sure the field does hold a number; with an empty one the check on the split line would
    // pass without proving anything.
    ASSERT_EQ(T(kNumber), c.shown);
    Set(kCategory, "Food -");
    Enter("", "Smith", "", "30.00", kMenuAsSplit);
    ASSERT_EQ(Lines().size(), 2u);
    ASSERT_EQ(ParentOf(Lines()[1]), Lines()[0]);
    EXPECT_EQ(Lines()[1]->lCheq, 0);
    EXPECT_EQ(Lines()[0]->lCheq, 102);
    EXPECT_EQ(ChequeFindNext(), 103) << "no split line moved the numbering on";
    EXPECT_EQ(T(kNumber), "") << "the next split line starts with an empty number";
    EXPECT_EQ(T(kDebit), "70.00") << "the rest proposed";
  }
}

// Memorized split lines come back without a cheque number, whether memorized with one or
// with -1 (the next cheque's number), which a split line would otherwise take for itself.
TEST_F(Recall, MemorizedSplitLinesComeBackWithoutAChequeNumber) {
  CardLastCheque(101);
  // The transaction has -1 and so would take the next number by itself, but 102 is typed for it.
  // One split line has -1 and the other 77, the two kinds that must both come back as 0.
  const std::int32_t market = Memorize("Market", -1, 0, -10000);
  for (auto [name, cheque] : {std::pair{"Fruit", -1}, {"Wine", 77}}) MemorizeSplit(market, name, cheque);
  Reopen();
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_OK); });
  Set(kNumber, "102");
  Enter("03/10/2024", "Market", "", "100.00");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->lCheq, 102);
  EXPECT_EQ(lines[1]->lCheq, 0) << GuiStrTrim(String(lines[1]->payee)).str();
  EXPECT_EQ(lines[2]->lCheq, 0) << GuiStrTrim(String(lines[2]->payee)).str();
  // Only the transaction's 102 counts. A split line that used its -1 would have moved the proposal
  // on to 104.
  EXPECT_EQ(ChequeFindNext(), 103);
}

TEST_F(Recall, TheSplitsQuestionOpensTheNotebookAndStillWaitsForItsAnswer) {
  MarketWithFruit();
  std::atomic<bool> notebookSeen{false};
  bool editAfter = true, stillOpen = false;
  // The notebook's own loop gets the second queued action; it is closed from there.
  pmtest::QueueDialogAction([&](HWND d) {
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, 3131)));
    // Queued from inside the first action, just before the button that opens the notebook, so it
    // is the notebook's window that it meets and closes.
    pmtest::QueueDialogAction([&](HWND frame) {
      notebookSeen = true;
      WinSendMsg(frame, WM_CLOSE, 0, 0);
    });
    pmtest::Click(d, 3131);
    pmtest::ProcessEvents();
    // Waits until the notebook was seen and has ended again, so that the state read next is the
    // question's after its return.
    EXPECT_TRUE(pmtest::WaitFor([&] { return notebookSeen && !SettingsNotebookRunning(); }, 15000));
    stillOpen = WinIsWindow(0, d) != 0;
    editAfter = WinIsWindowEnabled(WinWindowFromID(d, 3131)) != 0;
    // Ends the question that was left open; without it Enter would not come back.
    pmtest::SendKey(d, DID_OK, VK_ESC);
  });
  Enter("03/10/2024", "Market", "", "100.00");
  EXPECT_TRUE(stillOpen) << "Edit... leaves the question open";
  EXPECT_FALSE(editAfter) << "no second notebook from the same question";
  EXPECT_EQ(Lines().size(), 1u) << "Esc is Cancel: no split lines";
  pmtest::QueueDialogAction([](HWND d) { pmtest::SendKey(d, DID_OK, VK_NEWLINE); });
  Enter("03/11/2024", "Market", "", "100.00");
  // One line from the first round, where Esc added nothing, and now the transaction with its split
  // line "Fruit".
  EXPECT_EQ(Lines().size(), 3u) << "Enter is Add";
}

// The notebook opened from the question shows the memorized transaction it asks about:
// selected on the list page under the Memorized root, its split lines open below it.
TEST_F(Recall, TheNotebookFromTheSplitsQuestionSelectsTheTransactionAskedAbout) {
  // Bakery and Zoo sort before and after Market, so a notebook that simply selected its first or
  // last entry would be noticed.
  Memorize("Bakery", 0, 0, -2000);
  Memorize("Zoo", 0, 0, -3000);
  MarketWithFruit();
  std::atomic<bool> notebookSeen{false};
  std::string selected, parent, child;
  bool expanded = false;
  pmtest::QueueDialogAction([&](HWND d) {
    pmtest::QueueDialogAction([&](HWND frame) {
      const HWND tree = WinWindowFromID(SettingsPage(0), 3034);
      auto* r = reinterpret_cast<RECORDCORE*>(
          WinSendMsg(tree, CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), CRA_SELECTED));
      // The container answers 0 when no record has the emphasis and -1 when the query fails, so
      // both are ruled out before the pointer is used. The same holds for the parent and the child
      // below.
      if (r && reinterpret_cast<MPARAM>(r) != static_cast<MPARAM>(-1)) {
        // The texts are copied into strings here because the records belong to the notebook, which
        // is closed at the end of this action.
        selected = r->pszTree;
        expanded = (r->flRecordAttr & CRA_EXPANDED) != 0;
        auto* up = reinterpret_cast<RECORDCORE*>(WinSendMsg(tree, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_PARENT, 0)));
        if (up && reinterpret_cast<MPARAM>(up) != static_cast<MPARAM>(-1)) parent = up->pszTree;
        auto* down = reinterpret_cast<RECORDCORE*>(WinSendMsg(tree, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_FIRSTCHILD, 0)));
        if (down && reinterpret_cast<MPARAM>(down) != static_cast<MPARAM>(-1)) child = down->pszTree;
      }
      notebookSeen = true;
      WinSendMsg(frame, WM_CLOSE, 0, 0);
    });
    pmtest::Click(d, 3131);
    pmtest::ProcessEvents();
    EXPECT_TRUE(pmtest::WaitFor([&] { return notebookSeen && !SettingsNotebookRunning(); }, 15000));
    pmtest::SendKey(d, DID_OK, VK_ESC);
  });
  Enter("03/10/2024", "Market", "", "100.00");
  EXPECT_EQ(selected, "Market");
  EXPECT_EQ(parent, "Memorized");
  EXPECT_TRUE(expanded) << "its split lines show";
  EXPECT_EQ(child, "Fruit");
}

// One record in each of two accounts uses the same class. Removing the reference must reach both,
// although only one of the accounts is open in the editor.
TEST_F(Recall, ItemRewritesClearTheReferenceInEveryAccount) {
  OpenFiles();
  _REC a = Rec(2024, 3, 1, "-100", "a");
  a.hClass = home_class_;
  Store(a);
  short file = 0;
  AInfo info;
  ProfileCache c = 0;
  ASSERT_EQ(RecordOpenFile(&file, &info, &c, kCard, savings_), 0);
  _REC b = Rec(2024, 3, 2, "-200", "b");
  b.hAccount = savings_;
  b.hClass = home_class_;
  ASSERT_EQ(RecordWrite(file, &info, c, kCard, &b, 0), 0);
  // The second account's file and profile are closed before the rewrite and opened again after it,
  // so the record checked later is read afresh.
  CLOSEINDEXFILE(file);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  // The second argument says what kind of item the handle is: 2 clears the class, while 1 is no
  // known kind and has to leave the record alone.
  EXPECT_EQ(ItemUpdateRecords(home_class_, 1, 1), 0) << "an unknown kind writes nothing";
  EXPECT_EQ(Stored(a.lhRec).hClass, home_class_);
  EXPECT_EQ(ItemUpdateRecords(home_class_, 2, 1), 0);
  EXPECT_EQ(Stored(a.lhRec).hClass, 0);
  file = 0;
  c = 0;
  ASSERT_EQ(RecordOpenFile(&file, &info, &c, kCard, savings_), 0);
  _REC back;
  back.hAccount = savings_;
  back.lhRec = b.lhRec;
  ASSERT_EQ(RecordRead(file, &info, kCard, &back), 0);
  EXPECT_EQ(back.hClass, 0) << "the other account's record too";
  CLOSEINDEXFILE(file);
  if (c != 0) PrfClose(static_cast<HINI>(c));
}

// Moves from field to field with real key strokes and expects the next in the list, so that a
// button or list standing between them in the window must be passed over.
TEST_F(Recall, TabRunsThroughTheFieldsOnly) {
  const USHORT order[] = {kDate, kNumber, kPayee, kCredit, kDebit, kCategory, kClass, kMemo};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), order[i]));
    // The focus change has to be worked off before the key is typed, or the key could reach the
    // window focused before.
    pmtest::ProcessEvents();
    ASSERT_TRUE(pmtest::TypeKey(VK_TAB));
    pmtest::ProcessEvents();
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    const HWND next = WinWindowFromID(Dlg(), order[i + 1]);
    EXPECT_TRUE(focus == next || WinQueryWindow(focus, QW_PARENT) == next)
        << "Tab from " << order[i] << " reached " << WinQueryWindowUShort(focus, QWS_ID);
  }
}

TEST_F(Recall, EnterTypedInThePayeeBoxRecallsTheChosenItem) {
  Memorize("Landlord", 0, rent_, -80000);
  Reopen();
  _WINDOW* payees = Entry().wTransMain.Control(kPayee);
  // "Landlord" is the only payee, so index 0 is its item. Unlike RecallPayee, the test then types
  // the Enter key instead of sending the notification.
  payees->Select(0);
  Set(kPayee, "Landlord");
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kPayee));
  pmtest::ProcessEvents();
  ASSERT_TRUE(pmtest::TypeKey(VK_ENTER));
  pmtest::ProcessEvents(50);
  EXPECT_EQ(T(kDebit), "800.00");
}

TEST_F(CardTransfer, TheOtherCardsAccessCodeMustMatchExactly) {
  ProfileCache c = 0;
  _FOLDER office;
  office.hFolder = other_;
  ASSERT_EQ(FolderRead(&c, &office), 0);
  office.szAccessCode = "Key7";
  ASSERT_EQ(FolderWrite(&c, &office), kStoreOk);
  // The store itself is asked first, to show that it tells "Key7" from "key7"; the dialog is then
  // held to the same strictness.
  ASSERT_EQ(FolderCheckAccessCode(&c, other_, "Key7"), kStoreOk);
  ASSERT_NE(FolderCheckAccessCode(&c, other_, "key7"), kStoreOk);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  Enter("03/10/2024", "Cash out", "", "50.00");
  WinEnableControl(Dlg(), kTransferCard, TRUE);
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::ClickItem(d, 3082, 0);  // "Office"
    pmtest::ClickItem(d, 3084, 0);
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, DID_OK)));
    EXPECT_EQ(WinQueryLboxItemString(WinWindowFromID(d, 3082), 0), "Office");
    // A blank at the end, another case and an empty code: each click on OK must be refused and
    // leave the dialog open for the next try.
    for (const char* wrong : {"Key7 ", "key7", ""}) {
      WinSetDlgItemText(d, 3086, wrong);
      pmtest::Click(d, DID_OK);
      pmtest::ProcessEvents();
      EXPECT_NE(WinWindowFromID(d, 3086), 0u) << "the dialog stays open for '" << wrong << "'";
    }
    WinSetDlgItemText(d, 3086, "Key7");
    pmtest::Click(d, DID_OK);
  });
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kTransferCard, BN_CLICKED), 0);
  std::vector<std::string> texts;
  for (const auto& b : pmtest::MessageBoxes()) texts.push_back(b.text);
  // Three refusals for the three wrong codes and nothing further, so the right code was taken
  // without a message.
  EXPECT_EQ(texts, (std::vector<std::string>(3, Text(180))));
  EXPECT_EQ(Lines()[0]->hTransFolder, other_);
}

// Goes through the whole drag, in contrast to the tests that send the two notifications
// themselves: the list is asked first and gets the drop only if it agreed.
TEST_F(Recall, ARealDragOnTheListDropsOnlyFromTheOwnAccount) {
  _REC a = Rec(2024, 3, 1, "-1000", "First");
  const std::int32_t ha = Store(a);
  const HWND list = WinWindowFromID(Dlg(), kList);
  RECTL r{};
  WinQueryWindowRect(list, &r);
  POINTL mid{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  // The drop point is given in desktop coordinates, so the middle of the list is converted from
  // the list's own.
  WinMapWindowPoints(list, HWND_DESKTOP, &mid, 1);
  auto drag = [&](short account, USHORT keys) {
    PDRAGINFO di = DrgAllocDraginfo(1);
    DRAGITEM it;
    it.hwndItem = Dlg();
    it.ulItemID = static_cast<ULONG>(ha);
    it.hstrContainerName = DrgAddStrHandle("1");
    it.hstrSourceName = DrgAddStrHandle(std::to_string(account).c_str());
    DrgSetDragitem(di, &it, sizeof it, 0);
    // Queued before the drag begins, because DrgDrag does not return until the objects are dropped
    // or the drag is given up. The keys choose the operation: Ctrl copies and Shift moves.
    DrgTestQueueDrop(list, mid.x, mid.y, keys);
    const HWND target = DrgDrag(Dlg(), di, nullptr, 0, VK_ENDDRAG, nullptr);
    DrgFreeDraginfo(di);
    return target;
  };
  EXPECT_EQ(drag(savings_, KC_CTRL), 0u) << "another account's records are refused";
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(drag(bank_, KC_SHIFT), 0u) << "a move is refused";
  // The returned window is the one that took the drop, so the list itself is expected here and 0
  // for the two refusals above.
  EXPECT_EQ(drag(bank_, KC_CTRL), list);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->lhRec, ha);
}

// OK follows the account and not the card: it is off at first, stays off after a card is picked,
// comes on with an account and goes off again when a card without accounts is chosen.
TEST_F(CardTransfer, OkWaitsForAnAccountOfTheChosenCard) {
  Enter("03/10/2024", "Cash out", "", "50.00");
  WinEnableControl(Dlg(), kTransferCard, TRUE);
  pmtest::QueueDialogAction([](HWND d) {
    const HWND ok = WinWindowFromID(d, DID_OK);
    const HWND accounts = WinWindowFromID(d, 3084);
    EXPECT_FALSE(WinIsWindowEnabled(ok));
    pmtest::ClickItem(d, 3082, 0);  // "Office": two open accounts
    EXPECT_EQ(WinQueryLboxCount(accounts), 2);
    EXPECT_EQ(WinQueryLboxItemString(accounts, 0), "Card") << "ascending by name";
    EXPECT_EQ(WinQueryLboxItemString(WinWindowFromID(d, 3087), 0), std::to_string(kAccountCreditCard))
        << "the type list keeps step with the accounts";
    EXPECT_FALSE(WinIsWindowEnabled(ok)) << "a card alone is not a transfer";
    pmtest::ClickItem(d, 3084, 1);
    EXPECT_TRUE(WinIsWindowEnabled(ok));
    // Choosing another card must also drop the account picked before, or OK would stay enabled
    // with an account of "Office".
    pmtest::ClickItem(d, 3082, 1);  // "Piggy": no accounts
    EXPECT_EQ(WinQueryLboxCount(accounts), 0) << "only the second card's accounts";
    EXPECT_FALSE(WinIsWindowEnabled(ok));
    WinSendMsg(d, WM_CLOSE, 0, 0);
  });
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kTransferCard, BN_CLICKED), 0);
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kTransferCard), 0) << "closing is cancelling";
  EXPECT_EQ(Lines()[0]->hTransFolder, 0);
}

TEST_F(Recall, OneEnterInTheShownListChoosesThePayeeAndRecallsIt) {
  struct Key {
    USHORT vk;
    USHORT mods;
  };
  // Alt+Down opens the list, Down then moves to the first payee, and Enter or Esc ends it in one
  // of two ways.
  constexpr Key kShow{VK_DOWN, KC_ALT}, kNext{VK_DOWN, 0}, kEnter{VK_ENTER, 0}, kEsc{VK_ESC, 0};
  struct Case {
    const char* name;
    const char* typed;  // typed into the payee field first
    std::vector<Key> keys;
    const char* debit;  // the debit field afterwards
  };
  // One Enter in the open list both chooses the payee and recalls it. After Esc the item passed
  // over does not count as chosen, and neither does a name that was only typed, so the debit field
  // stays empty in those two cases.
  const Case cases[] = {
      {"Enter on the item of the shown list", "", {kShow, kNext, kEnter}, "800.00"},
      {"the list closed with Esc, then Enter", "", {kShow, kNext, kEsc, kEnter}, ""},
      {"a typed payee and Enter, no item chosen", "Landlord", {kEnter}, ""},
  };
  Memorize("Landlord", 0, rent_, -80000);
  for (const Case& c : cases) {
    // Opened afresh for each case, so that no recalled amount or selection is carried over into
    // the next.
    Reopen();
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kPayee));
    pmtest::ProcessEvents();
    if (*c.typed) {
      ASSERT_TRUE(pmtest::TypeText(Dlg(), kPayee, c.typed)) << c.name;
    }
    for (const Key& k : c.keys) {
      ASSERT_TRUE(pmtest::TypeKey(k.vk, k.mods)) << c.name;
      pmtest::ProcessEvents();
    }
    EXPECT_EQ(T(kDebit), c.debit) << c.name;
    // Whatever the keys were, the list must be closed again at the end; one left open would take
    // the next keys for itself.
    EXPECT_EQ(WinSendDlgItemMsg(Dlg(), kPayee, CBM_ISLISTSHOWING, 0, 0), MRESULT(FALSE)) << c.name;
  }
}
