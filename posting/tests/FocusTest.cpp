/*
 * Checks how the editor follows the input focus: field colours, hints, date and amount handling,
 * type-ahead, dropped lists, mouse clicks and context help. Some tests only send the dialog the
 * notification a control would send, which tests the editor's reaction by itself; others move the
 * real focus or click, and then let events run before they look. In both ways the editor records
 * the field last entered in idLastFocus, and keys sent to the dialog are treated according to that
 * field.
 */
#include "platform/testing/TemplateFit.h"
#include "posting/tests/EditorFixture.h"
#include "store/Memorized.h"

using posting_test::EditorFixture;

namespace {

class Focus : public EditorFixture {
 protected:
  // The payee is memorized before the editor opens so that its payee list holds "Grocer". The help
  // instance is created first as well, because its handle is passed in the call that opens the
  // editor.
  void SetUp() override {
    EditorFixture::SetUp();
    _MEMORIZED mem;
    mem.szMem = "Grocer";
    ASSERT_EQ(MemWrite(&cache_, kCard, &mem), 0);
    help_ = WinCreateHelpInstance(0, nullptr);
    ASSERT_EQ(TransInvoke(kCard, bank_, kTransNew, "", nullptr, static_cast<std::int32_t>(help_), 0), 0);
  }
  void TearDown() override {
    // The editor is unloaded in the base TearDown, so the help instance it was given outlives it.
    EditorFixture::TearDown();
    if (help_) WinDestroyHelpInstance(help_);
  }
  // Tells the dialog that a control gained or lost the focus without moving the real focus.
  static void Notify(USHORT id, USHORT code) { WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(id, code), 0); }
  // The colour starts at 0 and stays so when the control has no background colour set.
  static LONG Background(USHORT id) {
    ULONG colour = 0, found = 0;
    WinQueryPresParam(WinWindowFromID(Dlg(), id), PP_BACKGROUNDCOLOR, 0, &found, sizeof colour, &colour, 0);
    return static_cast<LONG>(colour);
  }
  static void Key(USHORT vk) {
    // Sent to the dialog and not to a field, so the editor decides by the last field entered what
    // the key does. The virtual key sits in the high half of the second parameter, with the
    // character in the low half left at 0.
    WinSendMsg(Dlg(), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, vk));
  }
  HWND help_ = 0;
};

}  // namespace

TEST_F(Focus, TheFocusedFieldIsWhiteAndShowsItsHint) {
  struct Case {
    USHORT id;
    std::string hint;
  } cases[] = {{kDate, Text(104)},
               {kCredit, Text(108) + " / " + Text(123)},
               {kDebit, Text(109) + " / " + Text(124)},
               {kMemo, Text(115)}};
  for (const Case& c : cases) {
    Notify(c.id, EN_SETFOCUS);
    EXPECT_EQ(Entry().idLastFocus, c.id);
    EXPECT_EQ(T(kStatusField), c.hint) << c.id;
    // Goes through all entry fields, so it also shows that the field of the previous case has gone
    // back to grey.
    for (USHORT f : kEntryFields) EXPECT_EQ(Background(f), f == c.id ? kWhite : kGrey) << c.id << " / " << f;
  }
  Notify(kMemo, EN_KILLFOCUS);
  EXPECT_EQ(Background(kMemo), kGrey);
}

// The hint is the focused field's: when the focus moves on to the list of lines (its
// mnemonic, Alt+9), the last field's hint does not stay behind.
TEST_F(Focus, TheListTakingTheFocusLeavesNoFieldsHint) {
  Notify(kDate, EN_SETFOCUS);
  ASSERT_EQ(T(kStatusField), Text(104));
  const HWND list = WinWindowFromID(Dlg(), kList);
  // The real focus is moved here, because the list's own entry is what has to clear the hint.
  WinSetFocus(HWND_DESKTOP, list);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(T(kStatusField), "") << "no hint of the date field once the list has the focus";
}

TEST_F(Focus, LeavingAnAmountFieldShowsItFormattedWithoutSign) {
  // Whichever column an amount stands in gives its sign, so "-5" is shown as 5.00. Grouping and
  // decimals follow the national settings: 1234.5 becomes 1,234.50.
  for (auto [typed, shown] : {std::pair{"12", "12.00"}, {"-5", "5.00"}, {"1234.5", "1,234.50"}}) {
    Set(kCredit, typed);
    Notify(kCredit, EN_KILLFOCUS);
    EXPECT_EQ(T(kCredit), shown) << typed;
  }
}

TEST_F(Focus, AnEmptyDateFieldGetsTodayOrTheSelectedLinesDate) {
  // No line is selected yet, so the empty date is filled from the fixed clock; once a line is
  // selected below, its date is used instead.
  Set(kDate, "");
  Notify(kMemo, EN_SETFOCUS);
  EXPECT_EQ(T(kDate), "03/25/2024");
  Enter("03/10/2024", "Shop", "1.00", "");
  SelectLine(Lines()[0], true);
  Set(kDate, "");
  // Cleared so that an old hint cannot be mistaken for a new one in the check below.
  Set(kStatusField, "");
  Notify(kMemo, EN_SETFOCUS);
  EXPECT_EQ(T(kDate), "03/10/2024");
  EXPECT_EQ(T(kStatusField), "") << "with the date taken from the line, no hint follows";
}

TEST_F(Focus, UpAndDownStepTheDateExceptOnASplitLine) {
  Notify(kDate, EN_SETFOCUS);
  // 2024 is a leap year: one step up from 28 February gives the 29th, and two steps down from
  // there give the 27th.
  Set(kDate, "02/28/2024");
  Key(VK_UP);
  EXPECT_EQ(T(kDate), "02/29/2024");
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(T(kDate), "02/27/2024");
  Enter("03/10/2024", "Market", "", "10.00");
  // Entered while the first line is the selection, so it becomes that line's split and stands at
  // index 1.
  Enter("", "Part", "", "4.00", kMenuAsSplit);
  // The parent is deselected first, leaving the split as the only selected line when Up is
  // pressed.
  SelectLine(Lines()[0], false);
  SelectLine(Lines()[1], true);
  Notify(kDate, EN_SETFOCUS);
  Set(kDate, "03/10/2024");
  Key(VK_UP);
  EXPECT_EQ(T(kDate), "03/10/2024") << "split lines keep their parent's date";
  // For a combination box the editor takes the dropping of its list as the entry, where a plain
  // field sends EN_SETFOCUS.
  Notify(kPayee, CBN_SHOWLIST);
  const std::string before = T(kDate);
  Key(VK_UP);
  EXPECT_EQ(T(kDate), before) << "Up in another field is not the date's";
}

TEST_F(Focus, EnterInTheMemoAppendsAndInOtherFieldsMovesOn) {
  Set(kPayee, "Shop");
  Set(kCredit, "2.00");
  Notify(kMemo, EN_SETFOCUS);
  Key(VK_ENTER);
  pmtest::ProcessEvents(50);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(String(Lines()[0]->payee).str(), "Shop");
  Notify(kPayee, CBN_SHOWLIST);
  Set(kPayee, "Other");
  // Payee and amount are both filled in, so a missing second line is due to the field Enter was
  // pressed in and not to incomplete input.
  Set(kCredit, "2.00");
  Key(VK_ENTER);
  pmtest::ProcessEvents(50);
  EXPECT_EQ(Lines().size(), 1u) << "Enter in the payee field does not append";
}

TEST_F(Focus, TypeAheadCompletesFromThePayeeList) {
  Notify(kPayee, CBN_SHOWLIST);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kPayee));
  Set(kPayee, "gro");
  // The cursor stands behind the third letter. The text already ends in the "o" that the key
  // message reports, so the match is made on "gro"; "groo" would not fit "Grocer".
  WinSendDlgItemMsg(Dlg(), kPayee, EM_SETSEL, MPFROM2SHORT(3, 3), 0);
  WinSendMsg(Dlg(), WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('o', 0));
  EXPECT_EQ(T(kPayee), "Grocer") << "the item as the list writes it";
  // Without a match the key gets its ordinary handling: the text stays as typed.
  Set(kPayee, "xy");
  WinSendDlgItemMsg(Dlg(), kPayee, EM_SETSEL, MPFROM2SHORT(2, 2), 0);
  WinSendMsg(Dlg(), WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('z', 0));
  // Only the start of the text is compared, so it does not matter whether the "z" itself was
  // added.
  EXPECT_EQ(T(kPayee).rfind("xy", 0), 0u);
  EXPECT_NE(T(kPayee), "Grocer");
  Set(kPayee, "gro");
  WinSendMsg(Dlg(), WM_CHAR, MPFROM2SHORT(KC_CHAR | KC_ALT, 1), MPFROM2SHORT('c', 0));
  EXPECT_NE(T(kPayee), "Grocer") << "with Alt the keys are the menu's";
}

// Entering a combination box drops its list down; the typing still goes into its field.
TEST_F(Focus, EnteringACombinationBoxDropsItsListAndTheFieldKeepsTheTyping) {
  for (USHORT id : {kPayee, kCategory}) {
    const HWND box = WinWindowFromID(Dlg(), id);
    // Starting from the date field makes the next call a real change of focus, and it lets the
    // test see the list closed beforehand.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kDate));
    EXPECT_FALSE(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0)) << id;
    WinSetFocus(HWND_DESKTOP, box);
    pmtest::ProcessEvents(20);
    EXPECT_EQ(Entry().idLastFocus, id);
    EXPECT_TRUE(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0)) << id << " drops its list on entry";
    Set(id, "");
    ASSERT_TRUE(pmtest::TypeChar('q'));
    EXPECT_EQ(T(id).rfind("q", 0), 0u) << id << ": " << T(id);
    // Closes the list again so that it is not still down when the next box is tried.
    WinSendMsg(box, CBM_SHOWLIST, 0, 0);
  }
}

// A click into a combination box's field (the button going down on it, as the mouse sends
// it) gives the box the focus, as a click into an entry field does: the Payee box once
// stayed without it, the focus left where it was.
TEST_F(Focus, AClickOnACombinationBoxGivesItTheFocus) {
  for (USHORT id : {kNumber, kPayee, kCategory, kClass}) {
    const HWND box = WinWindowFromID(Dlg(), id);
    // The focus is put on the memo first and checked, otherwise a box that already had it would
    // pass without the click doing anything.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kMemo));
    pmtest::ProcessEvents(20);
    ASSERT_NE(WinQueryFocus(HWND_DESKTOP), box) << id;
    WinSendMsg(box, WM_BUTTON1DOWN, MPFROM2SHORT(4, 4), 0);
    WinSendMsg(box, WM_BUTTON1UP, MPFROM2SHORT(4, 4), 0);
    pmtest::ProcessEvents(20);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), box) << id;
    EXPECT_EQ(Entry().idLastFocus, id) << "the editor heard of the entry";
    if (id == kPayee) testing_support::PauseForALook();
    WinSendMsg(box, CBM_SHOWLIST, 0, 0);
  }
}

// With a box's list dropped (entering it drops it), a click into the next box closes the list
// and lands in that box: the list once swallowed the click, and the focus stayed behind.
TEST_F(Focus, AClickOnABoxWhileAnotherBoxsListIsDownGoesToTheBoxClicked) {
  struct Case {
    // The last pair ends in the memo, a plain entry field, so the click is also tried on a target
    // that has no list.
    USHORT from, to;
  } cases[] = {{kNumber, kPayee}, {kPayee, kCategory}, {kCategory, kPayee}, {kPayee, kMemo}};
  for (const Case& c : cases) {
    const HWND from = WinWindowFromID(Dlg(), c.from), to = WinWindowFromID(Dlg(), c.to);
    // The way through the date field makes entering the first box a fresh entry, which is what
    // drops its list.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kDate));
    WinSetFocus(HWND_DESKTOP, from);
    pmtest::ProcessEvents(20);
    ASSERT_TRUE(WinSendMsg(from, CBM_ISLISTSHOWING, 0, 0)) << c.from << " dropped its list";
    // The click is aimed at a place on the screen and not sent to the control, so the dropped list
    // has the chance to get in its way.
    ASSERT_TRUE(pmtest::ClickOnScreen(Dlg(), c.to));
    pmtest::ProcessEvents(20);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), to) << c.from << " -> " << c.to;
    EXPECT_EQ(Entry().idLastFocus, c.to) << c.from << " -> " << c.to;
    EXPECT_FALSE(WinSendMsg(from, CBM_ISLISTSHOWING, 0, 0)) << c.from << "'s list closed";
    WinSendMsg(to, CBM_SHOWLIST, 0, 0);
  }
}

TEST_F(Focus, ContextHelpFollowsTheFocus) {
  struct Case {
    USHORT id;
    ULONG panel;
  } cases[] = {{kDate, 1040}, {kCredit, 1043}, {kMemo, 1047}, {kAppend, 1345}, {kTax, 1119}};
  for (const Case& c : cases) {
    const HWND w = WinWindowFromID(Dlg(), c.id);
    // A disabled control cannot take the focus, so each one is enabled first whatever state the
    // editor left it in.
    WinEnableWindow(w, TRUE);
    WinSetFocus(HWND_DESKTOP, w);
    // The request goes to the dialog and names no control, so the panel has to be chosen from the
    // focus.
    WinSendMsg(Dlg(), WM_HELP, 0, 0);
    EXPECT_EQ(pmtest::LastHelpPanel(), c.panel) << c.id;
  }
}
