/*
 * Checks how records turn into lines of the editor's list and back, and what the list's commands
 * do to them. CNShowData makes a line from a record and returns its number, LineOf finds the line
 * for that number, and CNGetData fills a record from it again. The other tests cover the cheque
 * number proposal, which also looks at unsaved lines, and the panel of attribute boxes, which acts
 * on the selected line. Selection is the state these share, so a test sets it before a command or
 * a click. Memorized entries are written straight to the store and read back from there.
 */
#include "posting/tests/EditorFixture.h"
#include "store/Memorized.h"

using posting_test::EditorFixture;

namespace {

// Opens the editor and leaves the message box log as the opening left it, so a test that counts
// boxes has to clear the log itself.
class EditorLines : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ASSERT_EQ(Open(), 0);
  }
};

}  // namespace

// The first three parts go to the first three strings and the text after the last tab goes to the
// last one. "a\tb" therefore fills first and last only, and a text without a tab is all last.
TEST(ParseEntryText, SplitsAtTabs) {
  struct Case {
    const char* text;
    const char *first, *second, *third, *last;
  } cases[] = {
      {"03/10/2024\t101\tShop\t-12.50", "03/10/2024", "101", "Shop", "-12.50"},
      {"a\tb\tc\td\te", "a", "b", "c", "e"},  // the fourth part is dropped
      {"only", "keep", "keep", "keep", "only"},
      {"a\tb", "a", "keep", "keep", "b"},
      {"\t\t\t", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that a part missing from the text can be told from an empty one: a
    // missing part leaves "keep", while three tabs alone overwrite all four with nothing.
    String first("keep"), second("keep"), third("keep"), last("keep");
    ParseEntryText(c.text, &first, &second, &third, &last);
    EXPECT_EQ(first.str(), c.first) << c.text;
    EXPECT_EQ(second.str(), c.second) << c.text;
    EXPECT_EQ(third.str(), c.third) << c.text;
    EXPECT_EQ(last.str(), c.last) << c.text;
  }
  _LBITEMS items;
  ParseSubItemText1d0("one\ttwo\tthree", &items);
  EXPECT_EQ(items.first.str(), "one");
  EXPECT_EQ(items.second.str(), "two");
}

// Takes a record with most of its fields set through a line and back, so that a field forgotten in
// either direction shows up as a difference.
TEST_F(EditorLines, ARecordGoesIntoALineAndComesBackWhole) {
  // The blanks around the payee are deliberate input: the line's text must show the name without
  // them.
  _REC r = Rec(2024, 3, 10, "-1250", "  Grocer  ");
  r.lhRec = 77;
  r.lCheq = 0;
  r.hCode = atm_;
  r.hClass = home_class_;
  r.hLinkAcct = savings_;
  r.lhLink = 88;
  r.bCleared = 1;
  r.bTax = 1;
  r.bVoid = 1;
  r.hPost = 5;
  r.sFlag = -3;
  RecSetText(r.szMemo, "memo");
  // Also writes to the record passed in: its category is filled from the linked account, which the
  // check below relies on.
  const std::int32_t line = CNShowData(0, 0, &r);
  ASSERT_NE(line, 0);
  EXPECT_EQ(r.hCat, kMaxRecordHandle + savings_) << "a transfer's category names its account";
  const _ENTRYLINE* l = LineOf(line);
  // The second column shows the code's name because the record has no cheque number, and the
  // amount stands in national form, -12.50 for the stored -1250.
  EXPECT_EQ(std::string(l->text), "03/10/2024\tATM\tGrocer\t-12.50");
  _REC back;
  // Set before the call, because CNGetData does not fill in the account and must leave this value
  // alone.
  back.hAccount = bank_;
  CNGetData(line, &back);
  EXPECT_EQ(back.lhRec, 77);
  EXPECT_EQ(back.hCode, atm_);
  EXPECT_EQ(back.hClass, home_class_);
  EXPECT_EQ(back.hLinkAcct, savings_);
  EXPECT_EQ(back.lhLink, 88);
  EXPECT_EQ(back.hCat, kMaxRecordHandle + savings_);
  EXPECT_EQ(GuiStrTrim(RecText(back.szPayee)).str(), "Grocer");
  EXPECT_EQ(GuiStrTrim(RecText(back.szAmount)).str(), "-1250");
  EXPECT_EQ(GuiStrTrim(RecText(back.szMemo)).str(), "memo");
  EXPECT_EQ(back.sYear, 2024);
  EXPECT_EQ(back.sMonth, 3);
  EXPECT_EQ(back.sDay, 10);
  EXPECT_EQ(back.bCleared, 1);
  EXPECT_EQ(back.bTax, 1);
  EXPECT_EQ(back.bVoid, 1);
  EXPECT_EQ(back.hPost, 5);
  EXPECT_EQ(back.sFlag, -3);
  EXPECT_EQ(back.hAccount, bank_) << "the caller's account is kept";

  // A split line with a transfer asks its parent to rewrite the mirror.
  _REC split = Rec(2024, 3, 10, "-250", "Part");
  split.hLinkAcct = savings_;
  // The first argument is the number of the parent line; 0 there, as above, makes a transaction of
  // its own.
  const std::int32_t child = CNShowData(line, 0, &split);
  EXPECT_EQ(ParentOf(LineOf(child)), LineOf(line));
  EXPECT_EQ(LineOf(line)->bUpdateLink, 1);
}

// An unsaved line that holds exactly the number the store would propose takes it: each
// such line moves the proposal on by one, so no number is proposed twice.
TEST_F(EditorLines, AnUnsavedLineHoldingTheNextNumberMovesTheProposalOn) {
  CardLastCheque(100);
  struct Step {
    std::int32_t typed, proposed;
  };
  // With 100 as the last number used, the proposal starts at 101. A line with 101 moves it to 102
  // and one with 102 to 103, while a line with 100 changes nothing, since that number lies behind
  // the proposal.
  for (const Step& s : {Step{101, 102}, Step{102, 103}, Step{100, 103}}) {
    _REC r = Rec(2024, 3, 10, "-1", "Cheque");
    r.lCheq = s.typed;
    CNShowData(0, 0, &r);
    EXPECT_EQ(ChequeFindNext(), s.proposed) << "after a line holding " << s.typed;
  }
}

TEST_F(EditorLines, ChequeProposalsPassTheUnsavedLines) {
  _FOLDER folder;
  folder.hFolder = kCard;
  ProfileCache folders = 0;
  ASSERT_EQ(FolderRead(&folders, &folder), 0);
  // Despite its name the field holds the highest number used, so 100 here leads to the proposal
  // 101.
  folder.lNextCheque = 100;
  ASSERT_EQ(FolderWrite(&folders, &folder), 0);
  PrfClose(static_cast<HINI>(folders));
  EXPECT_EQ(ChequeFindNext(), 101);
  // The numbers 101, 103 and 50 leave 102 unused and add one far below the rest. The proposal must
  // go by the highest, which gives 104.
  for (std::int32_t cheque : {101, 103, 50}) {
    _REC r = Rec(2024, 3, 10, "-1", "Cheque");
    r.lCheq = cheque;
    CNShowData(0, 0, &r);
  }
  EXPECT_EQ(ChequeFindNext(), 104) << "past the highest unsaved number; the gap is not offered";
  Entry().wTransMain.Unload();
  EXPECT_EQ(ChequeFindNext(), 0) << "no editor, no card";
  // Works after the editor is closed, since card and account are passed in; a card handle of 0 is
  // answered with -1.
  EXPECT_EQ(ChequeMarkUsed(kCard, bank_, 90), 0);
  EXPECT_EQ(ChequeMarkUsed(0, bank_, 90), -1);
  // The handle from the first reading was closed, so the variable goes back to 0 before it is used
  // to open the profile again.
  folders = 0;
  ASSERT_EQ(FolderRead(&folders, &folder), 0);
  PrfClose(static_cast<HINI>(folders));
  EXPECT_EQ(folder.lNextCheque, 100) << "a lower number leaves the highest used";
}

// Two memorized split lines are set up below "Market"; removing the line "Fruit" in the editor may
// mark only the one of that name.
TEST_F(EditorLines, RemovingASplitLineDeletesTheMemorizedSplitOfThatName) {
  _MEMORIZED mem;
  mem.szMem = "Market";
  ASSERT_EQ(MemWrite(&cache_, kCard, &mem), 0);
  for (const char* name : {"Fruit", "Bread"}) {
    _MEMORIZED s;
    s.szMem = name;
    s.hParent = mem.handle;
    ASSERT_EQ(MemWrite(&cache_, kCard, &s), 0);
  }
  WinCheckButton(Dlg(), kMemorize, 0);
  // The payee's memorized split lines are not taken.
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  Enter("03/10/2024", "Market", "", "100.00");
  Enter("", "Fruit", "", "60.00", kMenuAsSplit);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The transaction is deselected, so that Remove acts on the split line alone and leaves its
  // parent in the list.
  SelectLine(lines[0], false);
  SelectLine(lines[1], true);
  Cmd(kMenuRemove);
  EXPECT_EQ(Lines().size(), 1u);
  // The walk also returns deleted entries along with their flag, so the removed split line is
  // expected with a 1 and not expected to be absent.
  std::vector<std::pair<std::string, short>> splits;
  _MEMORIZED s;
  short started = 0;
  String keys;
  while (MemsListSplits(&cache_, kCard, mem.handle, &s, &started, &keys) == 0)
    splits.emplace_back(GuiStrTrim(s.szMem).str(), s.bDeleted);
  // The split line entered was memorized under its parent's memorized transaction too.
  EXPECT_EQ(splits, (std::vector<std::pair<std::string, short>>{{"Fruit", 1}, {"Bread", 0}, {"Fruit", 0}}));
  EXPECT_FALSE(On(kRemove)) << "nothing selected any more";
}

// Nine boxes share a panel that shows four, so the first visible one ranges from 0 to 5. Paging
// goes from 0 to 3 and then stops at 5; paging up from there lands on 3 again, not on 2.
TEST_F(EditorLines, ThePanelScrollsFourBoxesAtATime) {
  auto shown = [] {
    std::vector<USHORT> out;
    // Walks the ids from the first box to the last, which needs them to be consecutive and in the
    // order of the panel.
    for (USHORT id = kPostdate; id <= kTransferCard; ++id)
      if (WinIsWindowVisible(WinWindowFromID(Dlg(), id))) out.push_back(id);
    return out;
  };
  auto scroll = [](USHORT command) { WinSendMsg(Dlg(), WM_VSCROLL, kPanelScroll, MPFROM2SHORT(0, command)); };
  EXPECT_EQ(shown(), (std::vector<USHORT>{kPostdate, kUpdateLink, kUseSplitSum, kTax}));
  scroll(SB_LINEUP);
  EXPECT_EQ(shown(), (std::vector<USHORT>{kPostdate, kUpdateLink, kUseSplitSum, kTax})) << "nothing above 0";
  scroll(SB_PAGEDOWN);
  EXPECT_EQ(shown(), (std::vector<USHORT>{kTax, kHide, kDeleted, kCleared}));
  scroll(SB_PAGEDOWN);
  EXPECT_EQ(shown(), (std::vector<USHORT>{kDeleted, kCleared, kVoided, kTransferCard}));
  scroll(SB_LINEDOWN);
  EXPECT_EQ(shown(), (std::vector<USHORT>{kDeleted, kCleared, kVoided, kTransferCard})) << "nothing below 5";
  scroll(SB_PAGEUP);
  EXPECT_EQ(shown(), (std::vector<USHORT>{kTax, kHide, kDeleted, kCleared}));
  SWP tax{}, hide{};
  WinQueryWindowPos(WinWindowFromID(Dlg(), kTax), &tax);
  WinQueryWindowPos(WinWindowFromID(Dlg(), kHide), &hide);
  // In Presentation Manager y grows upwards from the bottom, so the box below has the smaller y,
  // less by its own height.
  EXPECT_EQ(hide.y, tax.y - hide.cy) << "each box directly under the one before";
  scroll(SB_PAGEUP);
  EXPECT_EQ(shown(), (std::vector<USHORT>{kPostdate, kUpdateLink, kUseSplitSum, kTax}));
}

TEST_F(EditorLines, AttributeBoxesSetTheSelectedLine) {
  Enter("03/10/2024", "Shop", "1.00", "");
  _ENTRYLINE* line = Lines()[0];
  ASSERT_EQ(FirstSelected(), line);
  // Pairs a box with the line's column it sets, as a pointer to member, so one loop serves all
  // four.
  struct Case {
    USHORT id;
    LONG _ENTRYLINE::*column;
  } cases[] = {{kTax, &_ENTRYLINE::bTax}, {kDeleted, &_ENTRYLINE::bDeleted}, {kCleared, &_ENTRYLINE::bCleared},
               {kVoided, &_ENTRYLINE::bVoid}};
  for (const Case& c : cases) {
    // The state is set first and the click is reported after it: the line takes over what the box
    // shows, 1 or 0, rather than flipping its own value.
    WinCheckButton(Dlg(), c.id, 1);
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(c.id, BN_CLICKED), 0);
    EXPECT_EQ(line->*c.column, 1) << c.id;
    WinCheckButton(Dlg(), c.id, 0);
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(c.id, BN_CLICKED), 0);
    EXPECT_EQ(line->*c.column, 0) << c.id;
  }
  WinCheckButton(Dlg(), kCleared, 1);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kCleared, BN_CLICKED), 0);
  Cmd(kMenuSave);
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].bCleared, 1) << "saving stores what the box set";
}

// The split lines sum to 50.00, and removing the one of 30.00 must bring the transaction down to
// 20.00 at once, in the amount and in the text shown.
TEST_F(EditorLines, RemovingASplitOfASummedTransactionLowersItsAmount) {
  WinCheckButton(Dlg(), kMemorize, 0);
  Enter("03/10/2024", "Market", "", "100.00");
  _ENTRYLINE* top = Lines()[0];
  Enter("", "Fruit", "", "30.00", kMenuAsSplit);
  Enter("", "Bread", "", "20.00", kMenuAsSplit);
  LineSelected(top);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUseSplitSum, BN_CLICKED), 0);
  EXPECT_EQ(Amount(top), "-5000");
  // The selection moves from the transaction to its first split line, or Remove would apply to the
  // transaction.
  SelectLine(top, false);
  SelectLine(Lines()[1], true);
  Cmd(kMenuRemove);
  EXPECT_EQ(Amount(top), "-2000") << "the sum of the split lines left";
  EXPECT_NE(std::string(top->text).find("-20.00"), std::string::npos);
  SelectLine(top, true);
  LineSelected(top);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUseSplitSum, BN_CLICKED), 0);
  EXPECT_EQ(Amount(top), "-10000") << "the transaction's own amount comes back exactly";
}

TEST_F(EditorLines, SwitchingUpdateLinkOffIsAsked) {
  _REC r = Rec(2024, 3, 10, "-100", "Move");
  // A record number, a linked account and a link number together make this a stored transfer with
  // a mirror, the case in which the box is enabled.
  r.lhRec = 5;
  r.hLinkAcct = savings_;
  r.lhLink = 9;
  const std::int32_t id = CNShowData(0, 0, &r);
  _ENTRYLINE* line = LineOf(id);
  line->bUpdateLink = 1;
  SelectLine(line, true);
  LineSelected(line);
  ASSERT_TRUE(On(kUpdateLink)) << "a stored transfer with a mirror";
  EXPECT_EQ(WinQueryButtonCheckstate(Dlg(), kUpdateLink), 1);
  // Cleared so that the counts that follow are of the questions this box asks.
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUpdateLink, BN_CLICKED), 0);
  EXPECT_EQ(line->bUpdateLink, 1) << "No keeps it on";
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(178));
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUpdateLink, BN_CLICKED), 0);
  EXPECT_EQ(line->bUpdateLink, 0);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kUpdateLink, BN_CLICKED), 0);
  EXPECT_EQ(line->bUpdateLink, 1) << "switching on asks nothing";
  // Three clicks but two boxes: the two attempts to switch off asked, the switching on did not.
  EXPECT_EQ(pmtest::MessageBoxes().size(), 2u);
}
