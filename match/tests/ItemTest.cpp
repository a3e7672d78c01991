// The credit and debit items: the entry dialog as a user fills it, the categories it makes
// on the way, the numbers and texts it stores, the new balance a new item moves, changing
// and deleting an item, and Recalculate over the items and the records.
#include "match/ItemDialog.h"
#include "platform/gui/window/guikit.h"
#include "match/tests/MatchFixture.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Memorized.h"

namespace match_test {
namespace {

class Items : public MatchFixture {
 protected:
  static String App() { return RecApplication(kItemsSuffix); }
  static std::vector<std::string> Stored(LONG n) {
    String texts[5];
    if (PrfGetString(Rec().hRecIni, App(), GuiStr(n), texts, 5) != 0) return {};
    return {texts[0].str(), texts[1].str(), texts[2].str(), texts[3].str(), texts[4].str()};
  }
  static std::vector<std::string> Keys() {
    std::vector<std::string> out;
    for (const String& k : PrfKeyNames(Rec().hRecIni, App())) out.push_back(k.str());
    return out;
  }
  // One item typed into the open dialog and added; the dialog stays open for the next.
  static void Type(HWND dlg, const char* description, const char* amount, bool debit = false,
                   const char* category = "", const char* code = "") {
    pmtest::TypeText(dlg, kDescription, description);
    if (*code) DLG_RecItem().Control(kCode)->SetText(code);
    if (*category) pmtest::TypeText(dlg, kCategory, category);
    pmtest::TypeText(dlg, kAmount, amount);
    pmtest::Click(dlg, debit ? kDebit : kCredit);
    Press(dlg, kItemAddButton);
  }
  // A button pressed and what it posts carried out.
  static void Press(HWND dlg, USHORT id) {
    pmtest::Click(dlg, id);
    pmtest::ProcessEvents(0);
  }
  // The dialog for new items, run from button 3006 with what the user does in it.
  static void AddItems(std::function<void(HWND)> typing) {
    pmtest::QueueDialogAction([typing](HWND dlg) {
      typing(dlg);
      pmtest::Click(dlg, kItemCloseButton);
    });
    WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kItemAdd, 0), 0);
  }
  _CATEGORY CategoryNamed(const char* name, short type) {
    ProfileHandle card;
    _CATEGORY c;
    c.szCat = name;
    c.sCatType = type;
    if (CategoryGetFromName(card.cache(), kCard, &c) != 0) c.hCat = 0;
    return c;
  }
};

TEST_F(Items, CategoriesTypedAreFoundMadeOrRefused) {
  const struct {
    const char* typed;
    USHORT answer;          // to the income question, 0: none expected
    const char* made;       // the category made, "" none
    short type;
    const char* listed;     // the Category list's new line
    std::int32_t box;       // the text of the one box shown, 0 none
  } cases[] = {
      {"Fees -", 0, "Fees", kCategoryExpense, "Fees -", 0},
      {"Salary +", 0, "Salary", kCategoryIncome, "Salary +", 0},
      {"[Visa]", 0, "", 0, "", kTextBracketed},
      {"Gifts", MBID_YES, "Gifts", kCategoryIncome, "Gifts +", kTextIncomeQuestion},
      {"Rent", MBID_NO, "Rent", kCategoryExpense, "Rent -", kTextIncomeQuestion},
  };
  ASSERT_TRUE(Open());
  for (const auto& c : cases) {
    const LONG before = C(kItems)->ItemCount();
    pmtest::ClearMessageBoxes();
    if (c.answer) pmtest::QueueMessageBoxAnswer(c.answer);
    std::vector<std::string> list;
    AddItems([&](HWND dlg) {
      // A description of its own: the one of an earlier case is memorized by now, and
      // leaving it would recall that case's category over the one typed here.
      Type(dlg, (std::string("Item for ") + c.typed).c_str(), "1.00", true, c.typed);
      _WINDOW* cats = DLG_RecItem().Control(kCategory);
      for (LONG i = 0; i < cats->ItemCount(); ++i) list.push_back(cats->GetItemText(i).str());
    });
    const auto boxes = pmtest::MessageBoxes();
    if (c.box == 0) {
      EXPECT_TRUE(boxes.empty()) << c.typed;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.typed;
      EXPECT_NE(boxes[0].text.find(StrFromTable(c.box).str()), std::string::npos) << c.typed;
      if (c.box == kTextIncomeQuestion) {
        EXPECT_EQ(boxes[0].text, std::string(c.made) + "\n\n" + StrFromTable(c.box).str());
      }
    }
    if (*c.made) {
      const _CATEGORY made = CategoryNamed(c.made, c.type);
      EXPECT_GT(made.hCat, 0) << c.typed;
      EXPECT_NE(std::find(list.begin(), list.end(), c.listed), list.end()) << c.typed;
      ASSERT_EQ(C(kItems)->ItemCount(), before + 1) << c.typed;
      EXPECT_EQ(Stored(C(kItems)->GetItemHandle(before))[2], std::to_string(made.hCat)) << c.typed;
    } else {
      EXPECT_EQ(C(kItems)->ItemCount(), before) << c.typed << ": nothing stored";
      EXPECT_EQ(Keys().size(), static_cast<std::size_t>(before)) << c.typed;
    }
  }
}

TEST_F(Items, ADebitIsStoredAsFiveTextsAndMovesTheNewBalance) {
  std::int32_t charges = 0;
  {
    ProfileHandle card;
    for (const char* name : {"Books", "Charges", "Travel"}) {
      _CATEGORY c;
      c.szCat = name;
      c.sCatType = kCategoryExpense;
      ASSERT_EQ(CategoryWrite(card.cache(), kCard, &c), 0);
      if (c.szCat == "Charges") charges = c.hCat;
    }
  }
  const std::string category = std::to_string(charges);
  ASSERT_TRUE(Open());
  C(kNewBalance)->SetText("100.00");
  AddItems([](HWND dlg) {
    pmtest::TypeText(dlg, kDescription, "Bank fee");
    const SHORT at = DLG_RecItem().Control(kCategory)->SearchItem("Charges -", 0);
    ASSERT_GE(at, 0) << "the card's expense categories listed with their sign";
    DLG_RecItem().Control(kCategory)->Select(at);
    pmtest::TypeText(dlg, kAmount, "4.50");
    pmtest::Click(dlg, kDebit);
    Press(dlg, kItemAddButton);
    EXPECT_EQ(DLG_RecItem().Control(kAmount)->GetText().str(), "") << "emptied for the next item";
  });
  ASSERT_EQ(C(kItems)->ItemCount(), 1);
  const LONG n = C(kItems)->GetItemHandle(0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Stored(n), (std::vector<std::string>{"0", "Bank fee", category, "450", "1"}));
  EXPECT_EQ(PrfGetSize(Rec().hRecIni, App(), GuiStr(n)), ("0Bank fee" + category + "4501").size() + 5)
      << "each text NUL-ended, no final NUL";
  EXPECT_EQ(Text(kNewBalance), "95.50");
  EXPECT_EQ(C(kItems)->GetItemText(0).str(), "Bank fee, 4.50");
}

TEST_F(Items, ANewItemTakesTheSmallestFreeNumber) {
  ASSERT_TRUE(Open());
  AddItems([](HWND dlg) {
    for (const char* d : {"One", "Two", "Three"}) Type(dlg, d, "1.00");
  });
  ASSERT_EQ(Keys(), (std::vector<std::string>{"1", "2", "3"}));
  C(kItems)->Select(1);
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kItemDelete, 0), 0);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "3"}));
  EXPECT_FALSE(C(kItemDelete)->IsEnabled());
  AddItems([](HWND dlg) {
    Type(dlg, "Four", "1.00");
    Type(dlg, "Five", "1.00");
  });
  std::vector<LONG> handles;
  for (LONG i = 0; i < C(kItems)->ItemCount(); ++i) handles.push_back(C(kItems)->GetItemHandle(i));
  EXPECT_EQ(handles, (std::vector<LONG>{1, 3, 2, 4}));
  EXPECT_EQ(Stored(2)[1], "Four");
  EXPECT_EQ(Stored(4)[1], "Five");
}

TEST_F(Items, ChangingOrDeletingAnItemLeavesTheNewBalance) {
  ASSERT_TRUE(Open());
  C(kNewBalance)->SetText("100.00");
  AddItems([](HWND dlg) { Type(dlg, "Interest", "2.00"); });
  ASSERT_EQ(Text(kNewBalance), "102.00");
  C(kItems)->Select(0);
  std::string addLabel, descLabel;
  pmtest::QueueDialogAction([&](HWND dlg) {
    addLabel = DLG_RecItem().Control(kItemAddButton)->GetText().str();
    descLabel = DLG_RecItem().Control(kDescLabel)->GetText().str();
    EXPECT_EQ(DLG_RecItem().Control(kAmount)->GetText().str(), "2.00");
    EXPECT_EQ(DLG_RecItem().Control(kDescription)->GetText().str(), "Interest");
    DLG_RecItem().Control(kAmount)->SetText("3.00");
    Press(dlg, kItemAddButton);  // stores and closes
  });
  WinSendMsg(FRec().Handle(), WM_CONTROL, MPFROM2SHORT(kItems, LN_ENTER), 0);
  EXPECT_EQ(descLabel.find(':'), std::string::npos) << "labels without a colon while changing";
  EXPECT_NE(addLabel.find(StrFromTable(kTextChange).str().substr(1)), std::string::npos);
  EXPECT_EQ(Stored(1)[3], "300");
  EXPECT_EQ(C(kItems)->ItemCount(), 1);
  EXPECT_EQ(C(kItems)->GetItemText(0).str(), "Interest, 3.00");
  EXPECT_EQ(Text(kNewBalance), "102.00") << "a change moves nothing";
  C(kItems)->Select(0);
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kItemDelete, 0), 0);
  EXPECT_EQ(C(kItems)->ItemCount(), 0);
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Text(kNewBalance), "102.00") << "a deletion moves nothing";
}

// The store refusing the item: no line, and the new balance stays where the list is.
TEST_F(Items, AnItemTheProfileRefusesMovesNothing) {
  ASSERT_TRUE(Open());
  C(kNewBalance)->SetText("100.00");
  const HINI kept = Rec().hRecIni;
  Rec().hRecIni = 0;
  AddItems([](HWND dlg) { Type(dlg, "Interest", "2.00"); });
  Rec().hRecIni = kept;
  EXPECT_EQ(C(kItems)->ItemCount(), 0);
  EXPECT_EQ(Text(kNewBalance), "100.00");
}

std::vector<std::string> Letters(const std::string& text) {
  std::vector<std::string> out;
  for (char c : text) out.emplace_back(1, c);
  return out;
}

// Typing on past a completion replaces the completed part: "Bank fee" typed with "Bean There
// Coffee" memorized stays "Bank fee"; a name typed whole is completed to the item; a text
// that stops inside an item's name keeps the rest offered, selected.
TEST_F(Items, TypingOnPastACompletionKeepsWhatWasTyped) {
  {
    ProfileHandle card;
    for (const char* name : {"Bean There Coffee", "Bank charges"}) {
      _MEMORIZED mem;
      mem.szMem = name;
      mem.iAmount = Scaled(-350);
      ASSERT_EQ(MemWrite(card.cache(), kCard, &mem), 0);
    }
  }
  ASSERT_TRUE(Open());
  const struct { const char* typed; const char* shown; } cases[] = {
      {"Bank fee", "Bank fee"}, {"bean", "Bean There Coffee"}, {"Bank ch", "Bank charges"}, {"Zed", "Zed"}};
  std::vector<std::string> shown;
  AddItems([&](HWND dlg) {
    // Typed in one burst, and a letter at a time with each change handled in between.
    for (bool burst : {true, false})
      for (const auto& c : cases) {
        DLG_RecItem().Control(kDescription)->SetText("");
        pmtest::ProcessEvents(0);
        for (const std::string& piece : burst ? std::vector<std::string>{c.typed} : Letters(c.typed)) {
          pmtest::TypeText(dlg, kDescription, piece);
          pmtest::ProcessEvents(0);
        }
        shown.push_back(DLG_RecItem().Control(kDescription)->GetText().str());
      }
  });
  std::vector<std::string> expected;
  for (int twice = 0; twice < 2; ++twice)
    for (const auto& c : cases) expected.push_back(c.shown);
  EXPECT_EQ(shown, expected);
}

TEST_F(Items, LeavingADescriptionRecallsItsMemorizedTransaction) {
  std::int32_t code = 0;
  _CATEGORY rent;
  {
    ProfileHandle card;
    ASSERT_EQ(CodeWrite(card.cache(), kCard, &code, "SO"), 0);
    rent.szCat = "Rent";
    rent.sCatType = kCategoryExpense;
    ASSERT_EQ(CategoryWrite(card.cache(), kCard, &rent), 0);
    _MEMORIZED mem;
    mem.szMem = "Landlord";
    mem.hCode = code;
    mem.hCat = rent.hCat;
    mem.iAmount = Scaled(-95000);
    ASSERT_EQ(MemWrite(card.cache(), kCard, &mem), 0);
  }
  ASSERT_TRUE(Open());
  std::vector<std::string> shown;
  AddItems([&](HWND dlg) {
    _WINDOW& d = DLG_RecItem();
    const SHORT at = d.Control(kDescription)->SearchItem("Landlord", 0);
    ASSERT_GE(at, 0);
    d.Control(kDescription)->Select(at);
    pmtest::SendKey(dlg, kDescription, VK_TAB);  // the focus leaves Description
    pmtest::ProcessEvents(0);
    for (USHORT id : {kCode, kCategory, kAmount}) shown.push_back(d.Control(id)->GetText().str());
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"SO", "Rent -", "950.00"}));
}

// A description typed anew is no memorized transaction: leaving it recalls nothing, whatever
// item the box holds current.
TEST_F(Items, ANewDescriptionRecallsNothing) {
  {
    ProfileHandle card;
    _MEMORIZED mem;
    mem.szMem = "Landlord";
    mem.iAmount = Scaled(-95000);
    ASSERT_EQ(MemWrite(card.cache(), kCard, &mem), 0);
  }
  ASSERT_TRUE(Open());
  AddItems([](HWND dlg) {
    Type(dlg, "Coffee", "3.00");
    Type(dlg, "Tea", "2.00");
  });
  ASSERT_EQ(C(kItems)->ItemCount(), 2);
  EXPECT_EQ(Stored(1), (std::vector<std::string>{"0", "Coffee", "0", "300", "0"}));
  EXPECT_EQ(Stored(2), (std::vector<std::string>{"0", "Tea", "0", "200", "0"}));
}

TEST_F(Items, EnterInABoxGoesOnToTheNextFieldAndAddsOnlyFromTheAmount) {
  ASSERT_TRUE(Open());
  AddItems([](HWND dlg) {
    pmtest::TypeText(dlg, kDescription, "Interest");
    pmtest::TypeText(dlg, kAmount, "1.25");
    pmtest::SendKey(dlg, kCode, VK_ENTER);
    pmtest::ProcessEvents(0);
    EXPECT_EQ(C(kItems)->ItemCount(), 0) << "Enter in Code adds nothing";
    pmtest::SendKey(dlg, kAmount, VK_ENTER);
    pmtest::ProcessEvents(0);
    EXPECT_EQ(C(kItems)->ItemCount(), 1) << "Enter in Amount adds";
  });
}

TEST_F(Items, AddIsEnabledByADescriptionAndAnAmountOtherThanZero) {
  ASSERT_TRUE(Open());
  const struct { const char* description; const char* amount; bool enabled; } cases[] = {
      {"Fee", "1.00", true}, {"", "1.00", false}, {"  ", "1.00", false}, {"Fee", "0.00", false},
      {"Fee", "", false}, {"Fee", "-2", true}};
  for (const auto& c : cases) {
    bool enabled = false;
    AddItems([&](HWND dlg) {
      if (*c.description) pmtest::TypeText(dlg, kDescription, c.description);
      if (*c.amount) pmtest::TypeText(dlg, kAmount, c.amount);
      enabled = DLG_RecItem().Control(kItemAddButton)->IsEnabled();
    });
    EXPECT_EQ(enabled, c.enabled) << "'" << c.description << "' '" << c.amount << "'";
  }
}

// Credit and Debit are two picture buttons standing for one choice: the one clicked is
// down, the other up; a click on the one down leaves it down; Add keeps them as they are.
TEST_F(Items, TheTypeButtonsAreOneChoiceOfTwoPictureButtons) {
  ASSERT_TRUE(Open());
  std::vector<std::string> seen;
  AddItems([&](HWND dlg) {
    for (USHORT id : {kCredit, kDebit}) EXPECT_EQ(WinQueryClassName(WinWindowFromID(dlg, id)), GUI_PICBUTTON) << id;
    auto state = [&](const char* step) {
      seen.push_back(std::string(step) + " " + std::to_string(DLG_RecItem().Control(kCredit)->GetCheck()) +
                     std::to_string(DLG_RecItem().Control(kDebit)->GetCheck()));
    };
    state("start");
    Press(dlg, kDebit);
    state("debit");
    Press(dlg, kDebit);
    state("debit again");
    Press(dlg, kCredit);
    state("credit");
    Press(dlg, kDebit);
    pmtest::TypeText(dlg, kDescription, "Fee");
    pmtest::TypeText(dlg, kAmount, "2.00");
    Press(dlg, kItemAddButton);
    state("added");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"start 10", "debit 01", "debit again 01", "credit 10", "added 01"}));
  ASSERT_EQ(C(kItems)->ItemCount(), 1);
  EXPECT_EQ(Stored(C(kItems)->GetItemHandle(0))[4], "1") << "stored as a debit";
}

// A fee added as a debit item shows in the debits panel with the marked debits, as it does
// in the cleared balance: the previous balance and the two panels make that balance.
TEST_F(Items, AnAddedFeeShowsInTheDebitsPanel) {
  Write({{2024, 2, 1, "10000", "Salary"}, {2024, 2, 2, "-4000", "Shop"}});
  ASSERT_TRUE(Open());
  C(kPrevBalance)->SetText("200.00");
  UnclearedMarkToggle(1, 1);
  ASSERT_EQ(RecTool(kMarkedDebits)->GetText().str(), "40.00");
  AddItems([](HWND dlg) {
    Type(dlg, "Bank fee", "4.50", true);
    Type(dlg, "Refund", "1.25", false);
  });
  pmtest::ProcessEvents(0);
  EXPECT_EQ(RecTool(kMarkedDebits)->GetText().str(), "44.50");
  EXPECT_EQ(RecTool(kMarkedCredits)->GetText().str(), "1.25");
  EXPECT_EQ(RecTool(kClearedBalance)->GetText().str(), "156.75") << "200.00 + 1.25 - 44.50";
}

// Escape in the item dialog closes the dialog alone: the reconcile window and its marks stay.
TEST_F(Items, EscapeClosesTheItemDialogAndNotTheWindow) {
  Write({{2024, 2, 1, "10000", "Salary"}});
  ASSERT_TRUE(Open());
  UnclearedMarkToggle(0, 1);
  bool closedAlone = false;
  pmtest::QueueDialogAction([&](HWND dlg) {
    pmtest::SendKey(dlg, kDescription, VK_ESC);
    pmtest::ProcessEvents(0);
    closedAlone = true;
  });
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kItemAdd, 0), 0);
  pmtest::ProcessEvents(0);
  EXPECT_TRUE(closedAlone);
  EXPECT_EQ(DLG_RecItem().Handle(), 0u) << "the dialog ended";
  ASSERT_NE(FRec().Handle(), 0u) << "the reconcile window stays";
  EXPECT_TRUE(WinIsWindowVisible(FRec().Handle()));
  EXPECT_EQ(MarkOf(0), 1) << "and keeps its marks";
  // The window's own Escape (its Close accelerator), should the keyboard still be with it.
  pmtest::QueueDialogAction([&](HWND) {
    WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdClose, CMDSRC_ACCELERATOR), 0);
    pmtest::ProcessEvents(0);
  });
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kItemAdd, 0), 0);
  pmtest::ProcessEvents(0);
  EXPECT_EQ(DLG_RecItem().Handle(), 0u);
  ASSERT_NE(FRec().Handle(), 0u) << "the window's Escape closed the dialog alone";
  EXPECT_EQ(MarkOf(0), 1);
}

TEST_F(Items, RecalculateIsTheBalanceOnTheStatementDatePlusCreditsLessDebits) {
  Write({{2024, 3, 1, "10000", "Salary"}, {2024, 3, 31, "-2000", "On the day"}, {2024, 4, 1, "-3000", "Day after"}});
  ASSERT_TRUE(Open());
  AddItem(1, "500", false);
  AddItem(2, "150", true);
  // Without a from-date the walk starts on 1 January of the clock's year.
  const struct { const char* statement; const char* from; short year; const char* expected; } cases[] = {
      {"03/31/2024", "03/01/2024", 2024, "83.50"},   // 100 - 20 + 5 - 1.50
      {"03/30/2024", "03/01/2024", 2024, "103.50"},  // the day's record not yet
      {"04/01/2024", "03/01/2024", 2024, "53.50"},
      {"02/28/2024", "03/01/2024", 2024, "3.50"},    // before the from-date: C - D
      {"03/31/2024", "", 2024, "83.50"},
      // Once asserted as 3.50: the base was taken only from the from-date on, so a from-date
      // after the statement date lost the balance of the records before it.
      {"03/31/2024", "", 2025, "83.50"},
  };
  for (const auto& c : cases) {
    const short year = c.year;
    GuiSetClock([year] { return GuiDateTime(year, 6, 1); });
    C(kStatementDate)->SetText(c.statement);
    RecTool(kToolFromDate)->SetText(c.from);
    WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kRecalc, 0), 0);
    EXPECT_EQ(Text(kNewBalance), c.expected) << c.statement << " from '" << c.from << "' in " << c.year;
  }
}

// Everything cleared from January to March leaves 150.00; the one uncleared record lies in
// May. A statement date between the two stands on the cleared balance, at the load and at
// Recalculate, and on the statement's day itself the record counts; deleted, void and
// postdated records and split lines give no balance.
TEST_F(Items, TheBaseIsTheBalanceOnTheStatementDateBeforeTheEarliestUnclearedRecord) {
  Write({{2024, 1, 10, "20000", "Salary", 1}, {2024, 2, 10, "-2500", "Shop", 1}, {2024, 3, 31, "-2500", "Rent", 1},
         {2024, 4, 2, "-999", "Gone", 1, 1}, {2024, 4, 3, "-888", "Voided", 1, 0, 1},
         {2024, 5, 5, "-1000", "Phone"}});
  Reconciled(2024, 3, 31);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(kStatementDate), "04/30/2024");
  EXPECT_EQ(Text(kNewBalance), "150.00") << "proposed at the load";
  AddItem(1, "500", false);
  const struct { const char* statement; const char* expected; } cases[] = {
      {"04/30/2024", "155.00"}, {"03/31/2024", "155.00"}, {"03/30/2024", "180.00"},
      {"05/04/2024", "155.00"}, {"05/05/2024", "145.00"}, {"01/09/2024", "5.00"},
      {"12/31/2025", "145.00"}, {"not a date", "5.00"},
  };
  for (const auto& c : cases) {
    C(kStatementDate)->SetText(c.statement);
    WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kRecalc, 0), 0);
    EXPECT_EQ(Text(kNewBalance), c.expected) << c.statement;
  }
  // A day the calendar does not have is refused, the balance left as it was.
  pmtest::ClearMessageBoxes();
  C(kStatementDate)->SetText("04/31/2024");
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kRecalc, 0), 0);
  EXPECT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(Text(kNewBalance), "5.00");
}

}  // namespace
}  // namespace match_test
