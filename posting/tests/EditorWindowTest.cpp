/*
 * Checks the editor window from opening to closing: its labels and lists, the messages it
 * exchanges with other windows, the records it takes over for editing, and the questions it asks
 * before unsaved lines are dropped. Most tests open the editor through the fixture, act on its
 * controls and compare texts, lines and message boxes. For the exchange of records a small local
 * window plays the caller and answers the editor's request from two globals, which a test has to
 * set before it opens the editor.
 */
#include <algorithm>
#include <filesystem>

#include <QImage>

#include "posting/tests/EditorFixture.h"
#include "store/tests/WindowProgram.h"

using posting_test::EditorFixture;
using store_testing::Received;
using store_testing::WindowProgram;

namespace {

class EditorWindow : public EditorFixture {};

// Keeps the order of arrival, so the first element is the earliest message of that kind.
std::vector<Received> Of(const std::vector<Received>& all, unsigned long msg) {
  std::vector<Received> out;
  for (const Received& r : all)
    if (r.msg == msg) out.push_back(r);
  return out;
}

// A local caller window that hands one stored record over when asked.
std::int32_t g_handOver = 0;
// Both globals outlive a test, so a test that counts or hands over sets them itself first.
int g_readyCount = 0;
// The record is handed over while the editor's message is still being handled, so the line is
// already in the list when Open returns. Card 1 and account 1 are written out here and fit only
// the card and the bank account, the first ones SetUp creates.
MRESULT CallerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_ENTRY_READY) {
    ++g_readyCount;
    if (g_handOver) RecordReceiveEdit(1, 1, g_handOver);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
// The test that calls this has to destroy the window.
HWND MakeCaller() {
  WinRegisterClass(0, "posting_test_caller", CallerProc, 0, 0);
  return WinCreateWindow(HWND_DESKTOP, "posting_test_caller", "caller", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
}

}  // namespace

TEST_F(EditorWindow, BankAccountLabelsNumberListAndSortedCategories) {
  // Comes before Open so that the number list can start with the following number, 101, ahead of
  // the code ATM.
  CardLastCheque(100);
  ASSERT_EQ(Open(), 0);
  ASSERT_NE(Dlg(), 0u);
  EXPECT_EQ(WinQueryWindowString(Dlg()), Text(102) + " - Bank");
  // The tilde marks the mnemonic character, so "~4." makes Alt+4 the key for this field.
  EXPECT_EQ(T(kCreditLabel), "~4. " + Text(118));
  EXPECT_EQ(T(kDebitLabel), "~5. " + Text(119));
  EXPECT_EQ(T(kDateLabel), "~1. " + Text(138));
  EXPECT_EQ(T(kPayeeLabel), "~3. " + Text(106));
  EXPECT_EQ(T(kDate), "03/25/2024") << "today in the national form";
  EXPECT_EQ(Items(kNumber), (std::vector<std::string>{"101", "ATM"})) << "the next cheque number leads the codes";
  EXPECT_EQ(Items(kCategory), (std::vector<std::string>{"Food -", "Rent -", "Salary +", "[Savings]"}))
      << "categories with their type mark, then the other accounts; the served one is left out";
  EXPECT_EQ(Items(kClass), (std::vector<std::string>{"Home"}));
  EXPECT_FALSE(On(kSave));
  EXPECT_FALSE(On(kChange));
  EXPECT_TRUE(On(kAppend));
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kMemorize), 1) << "no stored setting: Memorize is on";
  // TransInvokedBy reports the card and account being served; after the editor is unloaded below
  // it must report zeros again.
  short card = 0, account = 0;
  TransInvokedBy(&card, &account);
  EXPECT_EQ(card, kCard);
  EXPECT_EQ(account, bank_);
  pmtest::ProcessEvents(50);  // the labels find their mnemonic partners
  // The directory has to exist before the picture is saved into it.
  std::filesystem::create_directories(QD_TEST_DIR);
  EXPECT_TRUE(pmtest::SaveGrab(Dlg(), std::string(QD_TEST_DIR) + "/qdposting_editor.png"));
  Entry().wTransMain.Unload();
  TransInvokedBy(&card, &account);
  EXPECT_EQ(card, 0);
  EXPECT_EQ(account, 0);
}

// A card's positive amounts are its charges, a liability's its increases; what is paid out
// of cash is a payment, as in a bank (never a card's "Charge").
TEST_F(EditorWindow, AmountLabelsFollowTheAccountType) {
  // The two numbers are entries of the text table. Cash pairs its own credit text 122 with 119,
  // the debit text of a bank account.
  struct Case {
    short type;
    std::int32_t credit, debit;
  } cases[] = {{kAccountCreditCard, 120, 121}, {kAccountCash, 122, 119}, {kAccountAsset, 123, 124},
               {kAccountLiability, 123, 124}, {kAccountInvestment, 108, 109}};
  for (const Case& c : cases) {
    // The type number in the name keeps the account names distinct within the one card.
    const short account = MakeAccount(("Account " + std::to_string(c.type)).c_str(), c.type);
    ASSERT_EQ(Open(kTransNew, 0, account), 0);
    EXPECT_EQ(T(kCreditLabel), "~4. " + Text(c.credit)) << "type " << c.type;
    EXPECT_EQ(T(kDebitLabel), "~5. " + Text(c.debit)) << "type " << c.type;
    if (c.type == kAccountCreditCard || c.type == kAccountCash) {
      EXPECT_TRUE(pmtest::SaveGrab(Dlg(), std::string(QD_TEST_DIR) + "/qdposting_editor_type" + std::to_string(c.type) + ".png"));
    }
    EXPECT_EQ(Items(kNumber), (std::vector<std::string>{"ATM"})) << "only a bank account proposes a cheque number";
    // Without this the next turn would meet an editor that is still open, and Open would return 1
    // instead of 0.
    Entry().wTransMain.Unload();
  }
}

TEST_F(EditorWindow, ReadyMessagesArePostedToTheCallerAndTheDesk) {
  // The editor finds its partners by window title, so both must be up under exactly these titles
  // before Open is called.
  WindowProgram desk("QD [" + Text(kDeskTitleText) + "]", home_.file("desk.txt"));
  WindowProgram book("QD [Household] [Bank]", home_.file("book.txt"));
  ASSERT_TRUE(desk.ready());
  ASSERT_TRUE(book.ready());
  // No caller given: the editor finds the account's book by its title.
  ASSERT_EQ(Open(), 0);
  // With kind 1 in the low half and 1 in the high half the value is 0x00010001, or 65537.
  const unsigned long readyParam = MPFROM2SHORT(kChildKindEntry, 1);
  // Posted messages can arrive after Open has returned, so the test waits until both logs show
  // one.
  ASSERT_TRUE(pmtest::WaitFor([&] { return !Of(desk.received(), UM_CHILD_READY).empty() &&
                                           !Of(book.received(), UM_CHILD_READY).empty(); }));
  for (const auto* who : {&desk, &book}) {
    const auto got = Of(who->received(), UM_CHILD_READY);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].mp1, readyParam) << "kind 1 in the low half, 1 in the high half";
    EXPECT_EQ(got[0].mp2, 0u);
  }
  EXPECT_TRUE(Of(book.received(), UM_ENTRY_READY).empty()) << "opened for entry, the book is not asked for records";
}

TEST_F(EditorWindow, AnEditTellsTheCallerOnceAndTakesItsRecord) {
  // A debit of 2500 hundredths, which has to appear below as 25.00 in the debit field and without
  // its sign.
  _REC r = Rec(2024, 3, 10, "-2500", "Grocer");
  r.hCat = food_;
  g_handOver = Store(r);
  g_readyCount = 0;
  const HWND caller = MakeCaller();
  ASSERT_EQ(Open(kTransEdit, caller), 0);
  // Checked with no event processing in between, so the request has to reach the caller during
  // Open itself.
  EXPECT_EQ(g_readyCount, 1) << "one UM_ENTRY_READY, so the records come over once";
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->lhRec, g_handOver);
  EXPECT_EQ(T(kPayee), "Grocer") << "a single record is loaded into the fields";
  EXPECT_EQ(T(kDebit), "25.00");
  EXPECT_EQ(T(kCategory), "Food -");
  EXPECT_TRUE(On(kChange));
  EXPECT_TRUE(On(kSave));

  // A second Edit for the same account adds to the open editor.
  EXPECT_EQ(Open(kTransEdit, caller), 1);
  EXPECT_EQ(g_readyCount, 2);
  // The caller handed over the same handle again, and it makes a second line; a record already in
  // the list is not filtered out.
  EXPECT_EQ(Lines().size(), 2u);
  // A caller of another account is not asked for records, and cannot hand them over.
  g_handOver = 0;
  // Right card but wrong account; the next call has the right account but card 2. Both return 1
  // and leave the count at 2, because card and account must match together.
  EXPECT_EQ(TransInvoke(kCard, savings_, kTransEdit, "", nullptr, 0, static_cast<std::int32_t>(caller)), 1);
  EXPECT_EQ(g_readyCount, 2);
  EXPECT_EQ(TransInvoke(2, bank_, kTransEdit, "", nullptr, 0, static_cast<std::int32_t>(caller)), 1)
      << "the account number alone matching is not enough";
  EXPECT_EQ(g_readyCount, 2);
  pmtest::ClearMessageBoxes();
  // Handing over a record for Savings while the editor serves Bank returns 1, shows one message
  // box and leaves the two lines as they were.
  EXPECT_EQ(RecordReceiveEdit(kCard, savings_, r.lhRec), 1);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(195));
  EXPECT_EQ(Lines().size(), 2u);
  WinDestroyWindow(caller);
}

TEST_F(EditorWindow, RefusedCardsAndAccountsOpenNothing) {
  pmtest::ClearMessageBoxes();
  // A zero card and a zero account are refused separately, each with its own message: text 88 for
  // the card, 89 for the account.
  EXPECT_EQ(TransInvoke(0, bank_, kTransNew, "", nullptr, 0, 0), 1);
  EXPECT_EQ(TransInvoke(kCard, 0, kTransNew, "", nullptr, 0, 0), 1);
  EXPECT_EQ(Dlg(), 0u);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Text(88));
  EXPECT_EQ(boxes[1].text, Text(89));
  EXPECT_EQ(boxes[0].title, "Quondar");
}

TEST_F(EditorWindow, RecordWithSplitsComesOverAsATree) {
  _REC parent = Rec(2024, 3, 10, "-100", "Market");
  // The parent is flagged as split and stored first, because its handle is what the splits refer
  // to in lhParent. The parts -60 and -40 add up to the parent's -100.
  parent.bSplit = 1;
  const std::int32_t handle = Store(parent);
  for (const char* amount : {"-60", "-40"}) {
    _REC s = Rec(2024, 3, 10, amount, "Part");
    s.lhParent = handle;
    Store(s);
  }
  // No caller is given, so the record is not requested but handed over directly by the next line.
  ASSERT_EQ(Open(kTransEdit), 0);
  ASSERT_EQ(RecordReceiveEdit(kCard, bank_, handle), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The list is flat with the parent in front of its splits, and the links between the lines give
  // the tree.
  EXPECT_EQ(FirstChild(lines[0]), lines[1]);
  EXPECT_EQ(ParentOf(lines[2]), lines[0]);
  EXPECT_EQ(Amount(lines[1]), "-60");
  EXPECT_FALSE(On(kChange)) << "three lines: nothing is loaded into the fields";
  EXPECT_EQ(T(kPayee), "");
}

#include <QFontMetrics>
#include <QWidget>

TEST_F(EditorWindow, EveryTextFitsItsControl) {
  ASSERT_EQ(Open(), 0);
  pmtest::ProcessEvents(20);
  struct Item {
    USHORT id;
    int extra;  // room the control takes besides its text: a check box's box, a button's border
  };
  std::vector<Item> items;
  for (USHORT id : {kDateLabel, kNumberLabel, kPayeeLabel, kCreditLabel, kDebitLabel, kCategoryLabel, kClassLabel,
                    kMemoLabel, kListLabel})
    items.push_back({id, 0});
  for (USHORT id : {kSave, kAppend, kAsSplit, kChange, kRemove, kForeign, kEditPost, kMemorize}) items.push_back({id, 8});
  // Relies on the ids from kPostdate to kTransferCard being consecutive; a control numbered in
  // between is measured too.
  for (USHORT id = kPostdate; id <= kTransferCard; ++id) items.push_back({id, 22});
  for (const Item& item : items) {
    QWidget* w = pmtest::WidgetOf(WinWindowFromID(Dlg(), item.id));
    ASSERT_NE(w, nullptr) << item.id;
    std::string text = T(item.id);
    // The mnemonic tilde is not drawn, so it must not count towards the width.
    std::erase(text, '~');
    // Measured in the control's own font, so a change of font is taken into account as well as a
    // change of text.
    const int needed = QFontMetrics(w->font()).horizontalAdvance(QString::fromUtf8(text.c_str())) + item.extra;
    EXPECT_LE(needed, w->width()) << item.id << " \"" << text << "\"";
  }
}

// Esc typed in a field: the question about unsaved lines comes only when a line was
// entered; fields typed into but never entered, or a zero line declined, close at once.
TEST_F(EditorWindow, EscAsksAboutUnsavedLinesOnlyWhenALineWasEntered) {
  struct Case {
    const char* name;
    const char* debit;     // typed into the debit field
    USHORT zeroAnswer;     // the answer to the zero amount question, 0: not asked
    bool asked;            // the question about unsaved lines came (answered No)
  };
  const Case cases[] = {
      {"nothing typed", "", 0, false},
      {"Enter on empty fields, the zero line declined as Esc declines it", "", MBID_NO, false},
      {"a line entered", "1.00", 0, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(), 0) << c.name;
    pmtest::ClearMessageBoxes();
    // An empty string means that nothing is typed, so only the third case fills the debit field.
    if (*c.debit) {
      ASSERT_TRUE(pmtest::TypeText(Dlg(), kDebit, c.debit)) << c.name;
    }
    // The first case skips Enter altogether. In the second, Enter in the memo meets a zero amount
    // and the question is answered No; in the third it enters a line of 1.00.
    if (*c.debit || c.zeroAnswer) {
      // The answer has to be waiting before the key is sent, because the question comes up while
      // the key is being handled. The same holds for the queued answer before Esc.
      if (c.zeroAnswer) pmtest::QueueMessageBoxAnswer(c.zeroAnswer);
      ASSERT_TRUE(pmtest::SendKey(Dlg(), kMemo, VK_ENTER)) << c.name;
      pmtest::ProcessEvents();
    }
    if (c.asked) pmtest::QueueMessageBoxAnswer(MBID_NO);
    ASSERT_TRUE(pmtest::SendKey(Dlg(), kDate, VK_ESC)) << c.name;
    pmtest::ProcessEvents();
    std::vector<std::string> texts;
    for (const auto& b : pmtest::MessageBoxes()) texts.push_back(b.text);
    // Only text 216 is counted, since the zero amount question may be among the boxes as well.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Text(216)), c.asked ? 1 : 0) << c.name;
    EXPECT_EQ(Dlg() != 0, c.asked) << c.name << ": the window stays only when No kept the lines";
    if (Dlg()) {
      EXPECT_EQ(Lines().size(), 1u) << c.name;
      // Unloading closes the editor without the question, so the next case starts with an empty
      // one.
      Entry().wTransMain.Unload();
    }
  }
}

TEST_F(EditorWindow, CancelAsksBeforeDroppingUnsavedLines) {
  ASSERT_EQ(Open(), 0);
  pmtest::ClearMessageBoxes();
  Cmd(kMenuCancel);
  EXPECT_EQ(Dlg(), 0u) << "an empty list closes at once";
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  ASSERT_EQ(Open(), 0);
  Enter("03/10/2024", "Shop", "1.00", "");
  // No keeps both the window and its line; the same command answered Yes further down closes the
  // editor and drops the line.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Cmd(kMenuCancel);
  ASSERT_NE(Dlg(), 0u);
  EXPECT_EQ(Lines().size(), 1u);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(216));
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Cmd(kMenuCancel);
  EXPECT_EQ(Dlg(), 0u);
  // Read from the account file after the editor is gone, so this shows what was stored and not
  // what the list held.
  EXPECT_TRUE(StoredRecords().empty()) << "nothing is written";
}
