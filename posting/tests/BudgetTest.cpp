// The editor's budget dialog: the accounts offered, and the month and year figures of the
// typed category against its budget.
#include <memory>

#include "posting/tests/EditorFixture.h"
#include "store/Budgets.h"
#include "store/RecordSupport.h"

namespace {
using namespace posting_test;

constexpr USHORT kAccounts = 3125, kTypes = 3087, kSelectAll = 3137, kDeselectAll = 3138, kYearSpin = 3140,
                 kNoYear = 3141, kMonthGroup = 3142, kMonthBudget = 3144, kMonthActual = 3146, kMonthDiffLabel = 3147,
                 kMonthDiff = 3148, kMonthForecast = 3157, kYearBudget = 3151, kYearActual = 3153, kYearDiff = 3155,
                 kYearForecastLabel = 3158, kYearForecast = 3159, kRefresh = 3100, kGraphs = 3042;

class Budget : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    pmtest::ClearMessageBoxes();
    auto add = [&](short y, short m, short d, const char* amount, std::int32_t cat, short voided = 0,
                   short deleted = 0, std::int32_t post = 0) {
      _REC r = Rec(y, m, d, amount, "Shop");
      r.hCat = cat;
      r.bVoid = voided;
      r.bDeleted = deleted;
      r.hPost = post;
      Store(r);
    };
    add(2024, 3, 2, "-10000", food_);
    add(2024, 3, 5, "-5000", food_, 1);        // voided: no money moved
    add(2024, 3, 6, "-2000", food_, 0, 1);     // deleted
    add(2024, 3, 7, "-3000", food_, 0, 0, 4);  // made by a postdated item
    add(2024, 2, 9, "-1000", food_);           // the year, not the month
    add(2023, 3, 2, "-7000", food_);           // another year
    add(2024, 3, 3, "-900", rent_);            // another category
    if (file_ > 0) CLOSEINDEXFILE(file_);
    file_ = 0;
  }
  void SaveBudget(short year, short frequency, short weekday, std::initializer_list<std::pair<int, long>> months) {
    _BUDGET b;
    b.hCat = food_;
    b.sYear = year;
    b.sFrequency = frequency;
    b.sDayOfWeek = weekday;
    for (auto [m, amount] : months) b.iBudget[m - 1] = Scaled(amount);
    ASSERT_EQ(BudgetWrite(&cache_, kCard, &b), 0);
  }
  // The editor with the category chosen and the amounts typed.
  void Type(const char* date, const char* credit, const char* debit) {
    ASSERT_EQ(Open(), 0);
    _WINDOW* cats = Entry().wTransMain.Control(kCategory);
    for (LONG i = 0; i < cats->ItemCount(); ++i)
      if (cats->GetItemHandle(i) == food_) cats->Select(i);
    Set(kDate, date);
    Set(kCredit, credit);
    Set(kDebit, debit);
  }
  static void Run(std::function<void(HWND)> action) {
    pmtest::QueueDialogAction(std::move(action));
    WinSendMsg(Dlg(), WM_COMMAND, kGraphs, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  static void Press(HWND d, USHORT id) {
    pmtest::Click(d, id);
    pmtest::ProcessEvents();
  }
  static std::string T(HWND d, USHORT id) { return WinQueryWindowString(WinWindowFromID(d, id)); }
  static bool On(HWND d, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(d, id)) != 0; }
  static ULONG Colour(HWND d, USHORT id) {
    ULONG found = 0, v = 0xFFFFFFFF;
    WinQueryPresParam(WinWindowFromID(d, id), PP_FOREGROUNDCOLOR, 0, &found, sizeof v, &v, 0);
    return v;
  }
};

}  // namespace

TEST_F(Budget, AWeeklyBudgetCountsFiveQuartersInAMonthOfFiveWeekdays) {
  // Fridays: five in March 2024, four in April.
  SaveBudget(0, 1, 5, {{3, 40000}, {4, 40000}});
  Type("03/13/2024", "10.00", "25.00");
  Run([](HWND d) {
    EXPECT_EQ(T(d, kMonthBudget), "0.00") << "nothing computed before Refresh";
    Press(d, kRefresh);
    EXPECT_EQ(T(d, kMonthGroup), Text(1968) + " - " + Text(24) + " 2024");
    EXPECT_EQ(T(d, kMonthBudget), "500.00");
    EXPECT_EQ(T(d, kMonthActual), "125.00") << "100.00 stored and 25.00 typed; voided, deleted, postdated left out";
    EXPECT_EQ(T(d, kMonthDiff), "375.00");
    EXPECT_EQ(T(d, kMonthDiffLabel), Text(295) + ":");
    EXPECT_EQ(Colour(d, kMonthDiff), 0x000000u);
    EXPECT_EQ(T(d, kYearBudget), "900.00");
    EXPECT_EQ(T(d, kYearActual), "135.00");
    EXPECT_EQ(T(d, kYearDiff), "765.00");
    // Friday 15 March is the third Friday of five: 125.00 / 3 x 2 more, made whole.
    EXPECT_EQ(T(d, kMonthForecast), "292.00");
    EXPECT_TRUE(On(d, kMonthForecast));
    EXPECT_TRUE(On(d, kYearForecast));
    Press(d, DID_CANCEL);
  });
}

TEST_F(Budget, AMonthlyBudgetHasNoMonthForecastAndAnOverspentExpenseShowsDarkRed) {
  SaveBudget(2024, 0, 0, {{3, 5000}});
  SaveBudget(0, 0, 0, {{3, 100000}});
  Type("03/13/2024", "", "25.00");
  Run([](HWND d) {
    Press(d, kNoYear);
    EXPECT_TRUE(On(d, kYearSpin)) << "a year of its own";
    Press(d, kRefresh);
    EXPECT_EQ(T(d, kMonthBudget), "50.00") << "the budget of 2024, not the one of every year";
    EXPECT_EQ(T(d, kMonthDiff), "-75.00");
    EXPECT_EQ(T(d, kMonthDiffLabel), Text(296) + ":");
    EXPECT_EQ(Colour(d, kMonthDiff), 0x800000u);
    EXPECT_EQ(T(d, kMonthForecast), "---");
    EXPECT_FALSE(On(d, kMonthForecast));
    // The latest counted record is of March: 135.00 over three months, nine more to come.
    EXPECT_EQ(T(d, kYearForecast), "-490.00");
    EXPECT_EQ(T(d, kYearForecastLabel), Text(1967) + " (" + Text(296) + "):");
    EXPECT_EQ(Colour(d, kYearForecast), 0x800000u);
    Press(d, kNoYear);
    EXPECT_FALSE(On(d, kYearSpin));
    Press(d, kRefresh);
    EXPECT_EQ(T(d, kMonthBudget), "1,000.00") << "None: the budget of every year";
    EXPECT_EQ(Colour(d, kMonthDiff), 0x000000u);
    Press(d, DID_CANCEL);
  });
}

TEST_F(Budget, TheAccountsListAndItsButtons) {
  Type("03/13/2024", "", "25.00");
  Run([](HWND d) {
    const HWND list = WinWindowFromID(d, kAccounts);
    ASSERT_EQ(WinQueryLboxCount(list), 2);
    EXPECT_EQ(WinQueryLboxItemString(list, 0), "Bank");
    EXPECT_EQ(WinQueryLboxItemString(list, 1), "Savings");
    EXPECT_EQ(WinQueryLboxItemString(WinWindowFromID(d, kTypes), 1), std::to_string(kAccountBank));
    EXPECT_EQ(WinSendMsg(list, LM_QUERYSELECTION, LIT_FIRST, 0), 0u) << "the editor's own account";
    EXPECT_TRUE(On(d, kRefresh));
    EXPECT_EQ(WinQueryButtonCheckstate(d, kNoYear), 1);
    EXPECT_FALSE(On(d, kYearSpin));
    Press(d, kDeselectAll);
    EXPECT_FALSE(On(d, kRefresh));
    Press(d, kSelectAll);
    EXPECT_TRUE(On(d, kRefresh));
    // The graphs start without the window waiting: the button rests until its timer.
    Press(d, kGraphs);
    EXPECT_FALSE(On(d, kGraphs));
    WinSendMsg(d, WM_TIMER, 1, 0);
    EXPECT_TRUE(On(d, kGraphs));
    WinSendMsg(d, WM_CLOSE, 0, 0);
  });
  EXPECT_NE(Dlg(), 0u) << "the editor stays";
}

TEST_F(Budget, TheLineBeingChangedCountsOnlyWhenItsStoredRecordDoes) {
  SaveBudget(0, 0, 0, {{3, 40000}});
  // A line of this category and year in change: its stored amount is replaced by the typed one.
  ASSERT_EQ(Open(), 0);
  _WINDOW* cats = Entry().wTransMain.Control(kCategory);
  for (LONG i = 0; i < cats->ItemCount(); ++i)
    if (cats->GetItemHandle(i) == food_) cats->Select(i);
  struct Case {
    std::int32_t lhRec, cat;
    USHORT year;
    LONG voided;
    const char* actual;
  };
  const Case cases[] = {
      {0, 0, 2024, 0, "125.00"},   // never stored: nothing to take out
      {7, -1, 2024, 0, "25.00"},   // stored, this category and year: its 100.00 is replaced
      {7, 0, 2024, 0, "125.00"},   // another category
      {7, -1, 2023, 0, "125.00"},  // another year
      {7, -1, 2024, 1, "125.00"},  // voided: never counted
  };
  for (const Case& c : cases) {
    Enter("03/02/2024", "Shop", "", "100.00");
    _ENTRYLINE* line = Lines().back();
    line->lhRec = c.lhRec;
    line->hCat = c.cat == -1 ? food_ : rent_;
    line->date.year = c.year;
    line->bVoid = c.voided;
    for (_ENTRYLINE* l : Lines()) SelectLine(l, l == line);
    WinEnableControl(Dlg(), kChange, TRUE);
    for (LONG i = 0; i < cats->ItemCount(); ++i)
      if (cats->GetItemHandle(i) == food_) cats->Select(i);
    Set(kDate, "03/13/2024");
    Set(kDebit, "25.00");
    auto shown = std::make_shared<std::string>();
    Run([shown](HWND d) {
      Press(d, kRefresh);
      *shown = T(d, kMonthActual);
      Press(d, DID_CANCEL);
    });
    EXPECT_EQ(*shown, c.actual) << "lhRec " << c.lhRec << " year " << c.year << " voided " << c.voided;
    RemoveLine(line);
  }
}

// The actuals count as the graphs count them: a card's charge (its positive amount, the
// Charge typed in its editor) is money spent, a foreign account's amounts in the domestic
// currency: the bank's 100.00, the card's stored 20.00 and typed 10.00, and 30.00 euros at
// 1.5 are 175.00 spent on food in March.
TEST_F(Budget, ACardsChargesAreSpentAndAForeignAccountCountsInTheDomesticCurrency) {
  programs_testing::MakeCurrency(1, "Euro", "1.5");
  const short visa = programs_testing::MakeAccount(&cache_, {.name = "Visa", .type = kAccountCreditCard});
  const short euro = programs_testing::MakeAccount(&cache_, {.name = "Euro", .currency = 1});
  programs_testing::WriteRecords(visa, {{.y = 2024, .m = 3, .d = 4, .amount = "2000", .cat = food_}});
  programs_testing::WriteRecords(euro, {{.y = 2024, .m = 3, .d = 8, .amount = "-3000", .cat = food_}});
  SaveBudget(0, 0, 0, {{3, 20000}});
  ASSERT_EQ(Open(kTransNew, 0, visa), 0);
  _WINDOW* cats = Entry().wTransMain.Control(kCategory);
  for (LONG i = 0; i < cats->ItemCount(); ++i)
    if (cats->GetItemHandle(i) == food_) cats->Select(i);
  Set(kDate, "03/13/2024");
  Set(kCredit, "10.00");
  Set(kDebit, "");
  Run([](HWND d) {
    Press(d, kSelectAll);
    Press(d, kRefresh);
    EXPECT_EQ(T(d, kMonthActual), "175.00");
    EXPECT_EQ(T(d, kMonthDiff), "25.00") << "200.00 budgeted";
    Press(d, DID_CANCEL);
  });
}
