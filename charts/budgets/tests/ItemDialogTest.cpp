// The budget item dialog as a user meets it: the average of the ticked months, Recall of a
// year's actual amounts, the month colours of a weekly budget, Refresh of a stored year, the
// fields left with an amount typed, the copies, Save (and a save the store refuses), and the
// dialog opened from the categories list with and without graphed months.
#include <cstring>

#include <QApplication>

#include "charts/budgets/tests/BudgetsFixture.h"
#include "charts/budgets/tests/CategoryRows.h"
#include "common/Amounts.h"
#include "common/WinPos.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"
#include "store/AccountSet.h"
#include "store/ProfileRecords.h"
#include "store/RecordWrite.h"

namespace budgets_test {
namespace {

class ItemDialog : public BudgetsFixture {
 protected:
  void SetUp() override {
    BudgetsFixture::SetUp();
    account_ = Accounts({{"Current"}})[0];
    food_ = Category("Food", kCategoryExpense);
    pay_ = Category("Salary", kCategoryIncome);
  }

  // The dialog loaded and filled for a category as the categories list's opener fills it:
  // the category, the budget of the budget year.
  void ItemOpen(std::int32_t hCat) {
    _WINDOW& d = DLG_BudItem();
    if (!d.Handle()) {
      d.Set(nullptr, kDlgBudItem, "Dialog", BudItemProc);
      ASSERT_TRUE(d.Load(DLG_Bud().Handle() ? &DLG_Bud() : &Frame1()));
    }
    I(kBudItemCategory)->SetText(GuiStr(hCat));
    DLG_BudItemRefresh();
    WinShowWindow(d.Handle(), TRUE);
    pmtest::ProcessEvents(0);
  }

  static _WINDOW* I(USHORT id) { return DLG_BudItem().Control(id); }
  static HWND Dlg() { return DLG_BudItem().Handle(); }
  static std::string Text(USHORT id) { return I(id)->GetText().str(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)) != 0; }
  static bool Ticked(int month) { return I(ItemMonthTick(month))->GetCheck() != 0; }
  static void Click(USHORT id) {
    ASSERT_TRUE(pmtest::Click(Dlg(), id)) << id;
    pmtest::ProcessEvents(0);
  }
  static void Month(int month, const std::string& text) { I(ItemMonthField(month))->SetText(String(text)); }
  static std::vector<std::string> Months() {
    std::vector<std::string> out;
    for (int m = 1; m <= 12; ++m) out.push_back(Text(ItemMonthField(m)));
    return out;
  }
  static std::vector<bool> Ticks() {
    std::vector<bool> out;
    for (int m = 1; m <= 12; ++m) out.push_back(Ticked(m));
    return out;
  }
  static LONG LabelColour(int month) { return I(ItemMonthLabel(month))->GetProperty(kPropForeground); }
  static void RecallYear(int year) { GuiSpinSetValue(I(kBudItemRecallYear), year); }
  // Focus into the field and out again, as Tab moves it.
  static void Leave(USHORT id) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), id));
    pmtest::AwaitActivation();  // the focus moves within a window only once it is active
    pmtest::ProcessEvents(0);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kBudItemRefresh));
    pmtest::ProcessEvents(0);
  }

  // An amount as the national settings show it, from one written with "." and no grouping.
  static std::string Shown(std::string text, const char* decimal) {
    for (char& c : text)
      if (c == '.') c = *decimal;
    return text;
  }

  // One record of the category in the account, with the marks a test gives it.
  void Record(short y, short m, const char* amount, std::int32_t hCat, short voided = 0, std::int32_t post = 0) {
    AccountSet set(kCard, account_);
    ASSERT_TRUE(set.IsOpen());
    _REC r;
    r.hAccount = account_;
    r.sYear = y, r.sMonth = m, r.sDay = 10;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, "Shop");
    r.hCat = hCat;
    r.bVoid = voided;
    r.hPost = post;
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0) << amount;
  }

  // What the store holds for the category: the year's record's size, frequency and weekday.
  struct Stored {
    ULONG recordSize = 0;
    _BUDGET budget;
  };
  static Stored StoredBudget(std::int32_t hCat, short year) {
    Stored s;
    ProfileHandle card;
    s.budget.hCat = hCat;
    s.budget.sYear = year;
    if (BudgetRead(card.cache(), kCard, &s.budget) != 0) return s;
    s.recordSize = PrfGetSize(static_cast<HINI>(*card.cache()), BudgetApplication(hCat), HandleKey(year));
    return s;
  }

  short account_ = 0;
  std::int32_t food_ = 0, pay_ = 0;
};

// The averages keep the cents: rounding them to whole units misstated a budget by up to half
// a unit (these cases once expected 100.00 and 101.00).
TEST_F(ItemDialog, TheAverageOfTheTickedMonthsIsTheirMagnitudeToTheCent) {
  struct Case {
    std::vector<std::pair<int, const char*>> ticked;  // month, amount typed
    const char* average;
  } cases[] = {
      {{{1, "100.00"}, {2, "200.00"}, {3, "0.00"}}, "100.00"},
      {{{1, "100.00"}, {2, "100.50"}}, "100.25"},
      {{{1, "100.00"}, {2, "101.04"}}, "100.52"},
      {{{1, "0.01"}, {2, "0.00"}}, "0.01"},                // half a cent rounds away from zero
      {{{1, "0.01"}, {2, "0.00"}, {3, "0.00"}}, "0.00"},  // a third of a cent rounds down
      {{{1, "0.02"}, {2, "0.00"}, {3, "0.00"}}, "0.01"},  // two thirds round up
      {{{1, "-30.00"}, {2, "-10.00"}}, "20.00"},   // refunds: the magnitude
      {{{5, "0.00"}}, "0.00"},
  };
  for (const char* decimal : {".", ","}) {
    common_test::SetNationalAll(*decimal == '.' ? "," : ".", decimal, 2);
    Built(1, 2024, 12);
    ItemOpen(food_);
    for (const auto& c : cases) {
      const std::string name = std::string(c.average) + " under \"" + decimal + "\"";
      for (int m = 1; m <= 12; ++m)
        if (Ticked(m)) Click(ItemMonthTick(m));
      for (const auto& [month, amount] : c.ticked) {
        Month(month, Shown(amount, decimal));
        Click(ItemMonthTick(month));
      }
      EXPECT_EQ(Text(kBudItemTickedAverage), Shown(c.average, decimal)) << name;
      EXPECT_TRUE(Enabled(kBudItemTickedAverage)) << name;
      EXPECT_TRUE(Enabled(kBudItemAverageCopy)) << name;
    }
    for (int m = 1; m <= 12; ++m)
      if (Ticked(m)) Click(ItemMonthTick(m));
    EXPECT_EQ(Text(kBudItemTickedAverage), Shown("0.00", decimal)) << "the last tick taken off";
    EXPECT_FALSE(Enabled(kBudItemTickedAverage));
    EXPECT_FALSE(Enabled(kBudItemAverageCopy));
    DLG_BudItem().Unload();
    Frame1().Unload();
  }
}

TEST_F(ItemDialog, AWeeklyBudgetCountsAFiveWeekdayMonthAsFourWeeksAndColoursIt) {
  Built(1, 2024, 12);
  ItemOpen(food_);
  // March 2024 holds five Saturdays, April four.
  RecallYear(2024);
  Click(kBudItemWeekly);
  ASSERT_TRUE(Enabled(kBudItemWeekday));
  EXPECT_EQ(I(kBudItemWeekday)->Selection(), 6) << "Saturday unless another day is chosen";
  Month(3, "500.00");
  Month(4, "400.00");
  Click(ItemMonthTick(3));
  Click(ItemMonthTick(4));
  EXPECT_EQ(Text(kBudItemTickedAverage), "400.00") << "March's 500.00 counts as 400.00";
  Click(kBudItemMonthly);
  EXPECT_EQ(Text(kBudItemTickedAverage), "450.00") << "a monthly budget counts March whole";
  EXPECT_FALSE(Enabled(kBudItemWeekday));
  EXPECT_FALSE(Enabled(kBudItemOnLabel));
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(LabelColour(m), kBudItemMonthColour) << "monthly, month " << m;

  // The colours follow the budget year's calendar: 2024 has five Saturdays in March, June,
  // August and November.
  I(kBudItemNone)->SetCheck(0);
  GuiSpinSetValue(I(kBudItemYear), 2024);
  Click(kBudItemWeekly);
  for (int m = 1; m <= 12; ++m) {
    const bool five = m == 3 || m == 6 || m == 8 || m == 11;
    EXPECT_EQ(LabelColour(m), five ? kBudItemFiveWeekColour : kBudItemMonthColour) << "weekly, month " << m;
  }
}

TEST_F(ItemDialog, RecallPutsAYearsActualAmountsIntoTheMonthsAndTicksThoseWithAny) {
  Record(2024, 3, "-2500", food_);
  Record(2024, 3, "-1000", food_);
  Record(2024, 4, "500", food_);       // a refund
  Record(2023, 5, "-7000", food_);     // another year
  Record(2024, 6, "-9900", food_, 1);  // void
  Record(2024, 7, "-8800", food_, 0, 4);  // a postdated item's
  Record(2024, 8, "-6600", pay_);      // another category
  Built(1, 2024, 12);
  ItemOpen(food_);
  RecallYear(2024);
  Click(kBudItemRecall);
  std::vector<std::string> months(12, "0.00");
  months[2] = "35.00";
  months[3] = "-5.00";
  EXPECT_EQ(Months(), months) << "money spent shows positive, a refund negative";
  std::vector<bool> ticks(12, false);
  ticks[2] = ticks[3] = true;
  EXPECT_EQ(Ticks(), ticks);
  EXPECT_EQ(Text(kBudItemTickedAverage), "15.00") << "|35.00 - 5.00| / 2";
  EXPECT_TRUE(Enabled(kBudItemAverageCopy));
  EXPECT_EQ(DLG_BudItem().GetProperty(kPropPointer), SPTR_ARROW) << "the wait pointer goes";

  // An income category keeps the sign of its records.
  Record(2024, 2, "120000", pay_);
  ItemOpen(pay_);
  Click(kBudItemRecall);
  EXPECT_EQ(Text(ItemMonthField(2)), "1,200.00");
  EXPECT_EQ(Text(ItemMonthField(8)), "-66.00");

  // With no accounts chosen for the graphs nothing is read.
  PrfDeleteApp(Graphs().hIniGraphs, "GraphAccounts");
  ItemOpen(food_);
  Click(kBudItemRecall);
  EXPECT_EQ(Months(), std::vector<std::string>(12, "0.00"));
  EXPECT_EQ(Ticks(), std::vector<bool>(12, false));
  EXPECT_FALSE(Enabled(kBudItemTickedAverage));
  EXPECT_FALSE(Enabled(kBudItemAverageCopy));
}

// The recalled actuals count as the graphs count: a card's charge is money spent, a refund on
// it money back, a foreign account's amounts in the domestic currency at its rate.
TEST_F(ItemDialog, RecallCountsACardsChargesAsSpentAndAForeignAccountInTheDomesticCurrency) {
  programs_testing::MakeCurrency(1, "Euro", "1.5");
  const auto n = Accounts({{"Visa", kAccountCreditCard}, {.name = "Euro", .currency = 1}});
  Record(2024, 3, "-1000", food_);
  programs_testing::WriteRecords(n[0], {{.y = 2024, .m = 3, .d = 11, .amount = "2500", .cat = food_},
                                        {.y = 2024, .m = 4, .d = 11, .amount = "-300", .cat = food_}});
  programs_testing::WriteRecords(n[1], {{.y = 2024, .m = 3, .d = 12, .amount = "-2000", .cat = food_},
                                        {.y = 2024, .m = 5, .d = 12, .amount = "-7", .cat = food_}});
  Built(1, 2024, 12);
  ItemOpen(food_);
  RecallYear(2024);
  Click(kBudItemRecall);
  std::vector<std::string> months(12, "0.00");
  months[2] = "65.00";  // 10.00 + 25.00 charged + 20.00 euros at 1.5
  months[3] = "-3.00";  // the card's refund
  months[4] = "0.10";   // 0.07 euros: 0.105, the 5 dropped
  EXPECT_EQ(Months(), months);
}

TEST_F(ItemDialog, RefreshShowsTheStoredYearOrTheClearedRecord) {
  // Frequency and weekday are the category's, for all its years.
  BudgetOfYear(food_, 2025, Every(4000), 1, 2);  // weekly on Tuesday
  BudgetOfYear(pay_, 2026, Every(1500), 0, 3);   // monthly: the weekday is not shown
  Built(1, 2024, 12);
  struct Case {
    std::int32_t hCat;
    short year;
    const char* amount;
    bool weekly;
    SHORT weekday;
  } cases[] = {{food_, 2025, "40.00", true, 2}, {pay_, 2026, "15.00", false, 6}, {food_, 2027, "0.00", false, 6}};
  for (const auto& c : cases) {
    ItemOpen(c.hCat);
    Click(ItemMonthTick(1));
    I(kBudItemNone)->SetCheck(0);
    GuiSpinSetValue(I(kBudItemYear), c.year);
    Click(kBudItemRefresh);
    EXPECT_EQ(Months(), std::vector<std::string>(12, c.amount)) << c.year;
    EXPECT_EQ(I(kBudItemWeekly)->GetCheck() != 0, c.weekly) << c.year;
    EXPECT_EQ(I(kBudItemMonthly)->GetCheck() != 0, !c.weekly) << c.year;
    EXPECT_EQ(I(kBudItemWeekday)->Selection(), c.weekday) << c.year;
    EXPECT_EQ(Text(kBudItemWeekday), T(34 + c.weekday)) << c.year;
    EXPECT_EQ(Enabled(kBudItemWeekday), c.weekly) << c.year;
    EXPECT_EQ(Ticks(), std::vector<bool>(12, false)) << c.year << ": Refresh unticks";
    EXPECT_FALSE(Enabled(kBudItemTickedAverage)) << c.year;
    EXPECT_FALSE(Enabled(kBudItemAverageCopy)) << c.year;
  }
}

TEST_F(ItemDialog, AFieldLeftShowsItsAmountAMonthWithItsSignAnAverageWithout) {
  Built(1, 2024, 12);
  ItemOpen(food_);
  struct Case {
    USHORT field;
    const char* typed;
    const char* shown;
  } cases[] = {
      {ItemMonthField(1), "12.3", "12.30"},      {ItemMonthField(7), "-5", "-5.00"},
      {ItemMonthField(12), "abc", "0.00"},       {kBudItemPeriodAverage, "-5", "5.00"},
      {kBudItemTickedAverage, "-5", "5.00"},        {ItemMonthField(2), "1234.5", "1,234.50"},
  };
  I(kBudItemPeriodAverage)->Enable();
  I(kBudItemTickedAverage)->Enable();
  for (const auto& c : cases) {
    I(c.field)->SetText(c.typed);
    Leave(c.field);
    EXPECT_EQ(Text(c.field), c.shown) << c.field << " with " << c.typed;
  }
  EXPECT_EQ(Text(kBudItemTickedAverage), "5.00") << "leaving a month does not recompute the average";
}

TEST_F(ItemDialog, TheCopiesFillEveryMonthAndOnlyThePeriodsTakesTheTicks) {
  Built(1, 2024, 12);
  ItemOpen(food_);
  I(kBudItemPeriodAverage)->SetText("100.00");
  I(kBudItemPeriodCopy)->Enable();
  Month(1, "30.00");
  Month(2, "50.00");
  Click(ItemMonthTick(1));
  Click(ItemMonthTick(2));
  Click(kBudItemAverageCopy);
  EXPECT_EQ(Months(), std::vector<std::string>(12, "40.00"));
  EXPECT_TRUE(Ticked(1) && Ticked(2)) << "the ticks stay";
  Click(kBudItemPeriodCopy);
  EXPECT_EQ(Months(), std::vector<std::string>(12, "100.00"));
  EXPECT_EQ(Ticks(), std::vector<bool>(12, false));
  EXPECT_FALSE(Enabled(kBudItemAverageCopy));
  EXPECT_EQ(Text(kBudItemTickedAverage), "40.00") << "the average keeps its text";
}

TEST_F(ItemDialog, SaveWritesTheYearsRecordAndTheCategorysFrequencyThenCloses) {
  Built(1, 2024, 12);
  struct Case {
    const char* name;
    bool none;
    short year;
    bool weekly;
    SHORT weekday;  // chosen before the frequency
    short storedYear, frequency, storedWeekday;
  } cases[] = {
      {"None, monthly", true, 2025, false, 2, 0, 0, 6},
      {"2025, weekly on Tuesday", false, 2025, true, 2, 2025, 1, 2},
      {"2026, monthly after a weekday", false, 2026, false, 4, 2026, 0, 6},
  };
  for (const auto& c : cases) {
    ItemOpen(food_);
    I(kBudItemNone)->SetCheck(c.none ? 1 : 0);
    GuiSpinSetValue(I(kBudItemYear), c.year);
    Click(kBudItemWeekly);
    I(kBudItemWeekday)->Select(c.weekday);
    pmtest::ProcessEvents(0);
    if (!c.weekly) Click(kBudItemMonthly);
    for (int m = 1; m <= 12; ++m) Month(m, std::to_string(m) + ".25");
    Click(kBudItemSave);
    EXPECT_EQ(DLG_BudItem().Handle(), 0u) << c.name << ": Save closes";
    const Stored s = StoredBudget(food_, c.storedYear);
    EXPECT_EQ(s.recordSize, BudgetRecord::kSize) << c.name;
    EXPECT_EQ(s.budget.sFrequency, c.frequency) << c.name;
    EXPECT_EQ(s.budget.sDayOfWeek, c.storedWeekday) << c.name;
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(s.budget.iBudget[m - 1], Scaled(m * 100 + 25)) << c.name << " " << m;
  }
  EXPECT_TRUE(WinPosRead(kBudItemPosName).has_value()) << "the position is kept";
}

// The twelve months typed by keys alone, Tab after each, Enter at the end: every amount is
// stored in its month. Tab once stopped on the next month's tick box, which took every
// second amount typed.
TEST_F(ItemDialog, TwelveMonthsTypedByKeysAloneAreEveryOneStored) {
  const struct {
    const char* name;
    const char* thousands;
    const char* decimal;
  } settings[] = {{"en_US", ",", "."}, {"de_DE", ".", ","}};
  for (const auto& n : settings) {
    common_test::SetAmounts(n.thousands, n.decimal, 2);
    Built(1, 2024, 12);
    ItemOpen(food_);
    const short year = DLG_BudItemYear();
    // From the dialog's first control, Tab until the focus is in January's amount.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kBudItemNone));
    pmtest::AwaitActivation();
    int tabs = 0;
    while (WinQueryFocus(HWND_DESKTOP) != WinWindowFromID(Dlg(), ItemMonthField(1)) && tabs++ < 40) {
      ASSERT_TRUE(pmtest::TypeKey(VK_TAB));
      pmtest::ProcessEvents(0);
    }
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(Dlg(), ItemMonthField(1))) << n.name;
    for (int m = 1; m <= 12; ++m) {
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(Dlg(), ItemMonthField(m))) << n.name << ": Tab reached month " << m;
      // 1000 + m units and m cents, typed with the national decimal point: "1001,01".
      for (char ch : std::to_string(1000 + m) + n.decimal + (m < 10 ? "0" : "") + std::to_string(m))
        ASSERT_TRUE(pmtest::TypeChar(ch));
      ASSERT_TRUE(pmtest::TypeKey(VK_TAB));
      pmtest::ProcessEvents(0);
    }
    ASSERT_TRUE(pmtest::TypeKey(VK_NEWLINE)) << "Enter: the default button, Save";
    pmtest::ProcessEvents(0);
    EXPECT_EQ(Dlg(), 0u) << n.name << ": saved and closed";
    const Stored s = StoredBudget(food_, year);
    EXPECT_EQ(s.recordSize, BudgetRecord::kSize) << n.name;
    for (int m = 1; m <= 12; ++m)
      EXPECT_EQ(s.budget.iBudget[m - 1], Scaled((1000 + m) * 100 + m)) << n.name << ": month " << m;
    if (Dlg()) DLG_BudItem().Unload();
  }
}

TEST_F(ItemDialog, SaveWhileTheVarianceIsShownRefillsTheOpenZoomWindow) {
  Write(account_, {{2024, 3, 4, "-12000", "Grocer", food_}});
  Built(1, 2024, 3);
  struct Case {
    const char* name;
    String shown;  // the budget graph's title: what the budget window shows
    const char* zoomBudget, *zoomTotal;
  } cases[] = {
      {"the variance summary", BudgetChartTitle(kSumVariance, String()), "300.00", "300.00"},
      {"a category", StrFromTable(kBudTextBudget) + " - Food", "100.00", "100.00"},
  };
  for (const auto& c : cases) {
    BudgetOfYear(food_, 0, Every(10000));
    BudgetTotalsLoad();
    BudgetZoomShow(kSeriesExpense, 2);
    ASSERT_EQ(DLG_BudZoom().Control(kZoomRows)->GetProperty(kPropRecordCount), 2) << c.name << ": Food and the total";
    Budgets().BudgetChart.design.title = c.shown;
    ItemOpen(food_);
    Month(3, "300.00");
    Click(kBudItemSave);
    EXPECT_EQ(Budgets().BudgetChart.design.title, c.shown) << c.name << ": the budget window shows it again";
    EXPECT_EQ(Graphs().BudgetAmounts[1][3], Scaled(30000)) << c.name << ": the budget totals are recomputed";
    ASSERT_NE(DLG_BudZoom().Handle(), 0u) << c.name;
    const HWND rows = WinWindowFromID(DLG_BudZoom().Handle(), kZoomRows);
    auto* food = reinterpret_cast<ZOOMRECORD*>(WinSendMsg(rows, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    ASSERT_NE(food, nullptr) << c.name;
    EXPECT_EQ(food->hCat, food_) << c.name;
    EXPECT_STREQ(food->Budget, c.zoomBudget) << c.name << ": refilled only while the variance is shown";
    auto* total = reinterpret_cast<ZOOMRECORD*>(WinSendMsg(rows, CM_QUERYRECORD, reinterpret_cast<MPARAM>(food),
                                                           MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    ASSERT_NE(total, nullptr) << c.name;
    EXPECT_STREQ(total->Budget, c.zoomTotal) << c.name;
    DLG_BudZoom().Unload();
  }
}

// A month's amount the national settings do not read is refused with its reason, the dialog
// open and nothing stored ("3,20" groups no thousand); left, the field keeps it as typed.
TEST_F(ItemDialog, AMonthThatDoesNotReadIsRefusedAndNothingIsStored) {
  Built(1, 2024, 12);
  ItemOpen(food_);
  Month(3, "3,20");
  Leave(ItemMonthField(3));
  EXPECT_EQ(Text(ItemMonthField(3)), "3,20") << "not shown as 320.00";
  pmtest::ClearMessageBoxes();
  Click(kBudItemSave);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, AmountTypedRefusal(String("3,20"), AmountTyped::kBadGroups).str());
  ASSERT_NE(DLG_BudItem().Handle(), 0u) << "the dialog stays open";
  EXPECT_EQ(StoredBudget(food_, 0).recordSize, 0u) << "nothing was stored";
  Month(3, "3.20");
  Click(kBudItemSave);
  EXPECT_EQ(DLG_BudItem().Handle(), 0u);
  EXPECT_EQ(StoredBudget(food_, 0).budget.iBudget[2], Scaled(320));
}

TEST_F(ItemDialog, ABudgetTheStoreRefusesIsSaidAndStaysTypedInTheOpenDialog) {
  Built(1, 2024, 12);
  struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"no category", [] { I(kBudItemCategory)->SetText("0"); }},
      {"no card", [] { Graphs().hFolder = 0; }},
  };
  for (const auto& c : cases) {
    Graphs().hFolder = kCard;
    ItemOpen(food_);
    Month(3, "77.00");
    c.spoil();
    Graphs().BudgetAmounts[1][3] = Scaled(4242);  // what the budget window shows now
    pmtest::ClearMessageBoxes();
    Click(kBudItemSave);
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, T(kBudItemTextNotSaved)) << c.name;
    EXPECT_TRUE(boxes[0].style & MB_ERROR) << c.name;
    ASSERT_NE(DLG_BudItem().Handle(), 0u) << c.name << ": the dialog stays open";
    EXPECT_EQ(Text(ItemMonthField(3)), "77.00") << c.name << ": what was typed stays";
    EXPECT_EQ(Graphs().BudgetAmounts[1][3], Scaled(4242)) << c.name << ": the budget window is not recomputed";
  }
  Graphs().hFolder = kCard;
  EXPECT_EQ(StoredBudget(food_, 0).recordSize, 0u) << "nothing was stored";
  Click(kBudItemClose);
  EXPECT_EQ(DLG_BudItem().Handle(), 0u) << "Close ends it without writing";
  EXPECT_EQ(StoredBudget(food_, 0).recordSize, 0u);
}

// Opened from the budget window's categories list: the caption names the graphed period and
// the average divides the category's total by the graphed months, of which there may be none.
TEST_F(ItemDialog, FromTheCategoriesListThePeriodIsNamedAndWithoutMonthsNoAverage) {
  Write(account_, {{2024, 11, 5, "-30000", "Grocer", food_}});
  Built(11, 2024, 3);
  OpenBudgets();
  BUDCATRECORD* row = CategoryRow(food_, true);
  if (!row) GTEST_SKIP() << "the categories list lists no categories in this build";
  struct Case {
    const char* name;
    short months;
    std::string caption;
    bool average;
  } cases[] = {
      {"three months", 3, T(288) + " (11/2024 - 1/2025)", true},
      {"no graphed months", 0, T(288), false},
      {"three months again", 3, T(288) + " (11/2024 - 1/2025)", true},
  };
  for (const auto& c : cases) {
    Graphs().GraphMonthCount = c.months;
    CategorySelect(row);
    DLG_BudItemOpen(-1);
    ASSERT_NE(Dlg(), 0u) << c.name;
    EXPECT_EQ(Text(kBudItemCategory), std::to_string(food_)) << c.name;
    EXPECT_EQ(Text(kBudItemPeriodGroup), c.caption) << c.name;
    EXPECT_EQ(Enabled(kBudItemPeriodAverage), c.average) << c.name;
    EXPECT_EQ(Enabled(kBudItemPeriodCopy), c.average) << c.name;
    if (c.average) {
      EXPECT_EQ(Text(kBudItemPeriodAverage), "100.00") << c.name << ": 300.00 over three months";
    }
  }
}

// Right-clicking a category of the running budget window: the dialog comes up as the window
// that takes the input (the modal budget window kept every click and key before), takes a
// typed amount, and Escape ends it with the budget window still running.
TEST_F(ItemDialog, OverTheRunningBudgetWindowTheDialogTakesInputAndEscapeEndsIt) {
  Built(1, 2024, 12);
  bool itemRan = false, budgetRan = false;
  pmtest::QueueDialogAction([&](HWND bud) {
    budgetRan = true;
    BUDCATRECORD* row = CategoryRow(food_, true);
    ASSERT_NE(row, nullptr);
    pmtest::QueueDialogAction([&](HWND item) {
      itemRan = true;
      EXPECT_EQ(item, Dlg());
      EXPECT_EQ(QApplication::activeModalWidget(), pmtest::WidgetOf(item)) << "the dialog, not the budget window, is on top";
      EXPECT_TRUE(pmtest::TypeText(item, ItemMonthField(3), "12.50"));
      EXPECT_EQ(Text(ItemMonthField(3)), "12.50");
      testing_support::PauseForALook();
      EXPECT_TRUE(pmtest::SendKey(item, ItemMonthField(3), VK_ESC));
      pmtest::ProcessEvents(0);
    });
    WinSendMsg(bud, WM_CONTROL, MPFROM2SHORT(kBudCategories, CN_CONTEXTMENU), reinterpret_cast<MPARAM>(&row->core));
    EXPECT_TRUE(itemRan) << "the dialog ran its own loop";
    EXPECT_EQ(Dlg(), 0u) << "Escape ended the dialog";
    EXPECT_NE(DLG_Bud().Handle(), 0u) << "and left the budget window";
    DLG_Bud().Dismiss(0);
  });
  BudgetWindowRun();
  EXPECT_TRUE(budgetRan);
  EXPECT_TRUE(itemRan);
}

// 85.40 spent over 13 graphed months is 6.57 a month, not a whole 7.00.
TEST_F(ItemDialog, ThePeriodsAverageKeepsTheCents) {
  Write(account_, {{2024, 11, 5, "-8540", "Grocer", food_}});
  Built(11, 2024, 13);
  OpenBudgets();
  BUDCATRECORD* row = CategoryRow(food_, true);
  if (!row) GTEST_SKIP() << "the categories list lists no categories in this build";
  ASSERT_EQ(Graphs().GraphMonthCount, 13);
  CategorySelect(row);
  DLG_BudItemOpen(-1);
  ASSERT_NE(Dlg(), 0u);
  EXPECT_EQ(Text(kBudItemPeriodAverage), "6.57");
}

TEST_F(ItemDialog, NoneTakesTheBudgetYearAwayAndTheDialogOpensOnTheProgramsYear) {
  struct Case {
    short budgetYear;
    bool none;
    LONG shownYear;
  } cases[] = {{0, true, GuiYear(GuiNow())}, {2019, false, 2019}};
  Built(1, 2024, 12);
  for (const auto& c : cases) {
    Graphs().BudgetYear = c.budgetYear;
    ItemOpen(food_);
    EXPECT_EQ(I(kBudItemNone)->GetCheck() != 0, c.none) << c.budgetYear;
    EXPECT_EQ(GuiSpinValue(I(kBudItemYear)), c.shownYear) << c.budgetYear;
    EXPECT_EQ(Enabled(kBudItemYear), !c.none) << c.budgetYear;
    EXPECT_EQ(GuiSpinValue(I(kBudItemRecallYear)), GuiYear(GuiNow()) - 1) << "the recall year: last year";
    Click(kBudItemNone);
    EXPECT_EQ(Enabled(kBudItemYear), c.none) << c.budgetYear << ": the tick turned";
    DLG_BudItem().Unload();
  }
}

TEST_F(ItemDialog, HelpShowsTheDialogsPanel) {
  Built(1, 2024, 12);
  ItemOpen(food_);
  ASSERT_NE(Graphs().hwndHelp, 0u);
  Click(kBudItemHelp);
  EXPECT_EQ(pmtest::LastHelpPanel(), static_cast<ULONG>(kHelpBudgetItem));
}

// Over the graphs window the dialog opens inside the screen's free area on a small screen and
// a large one, and its texts (its two year fields' too) fit there.
TEST_F(ItemDialog, TheDialogOpensInsideTheScreenAndItsTextsFit) {
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    SCOPED_TRACE(screen.Name());
    testing_support::ScreenOfSize on(screen);
    Built(1, 2024, 12);
    ItemOpen(food_);
    EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "");
    const auto misfits = testing_support::WhatDoesNotFit(Dlg(), screen.Name());
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    DLG_BudItem().Unload();
    Frame1().Unload();
  }
}

TEST_F(ItemDialog, PicturesUnderEnglishAndGermanSettingsFitTheirTexts) {
  Record(2024, 3, "-2500", food_);
  Record(2024, 5, "-123456", food_);
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    const std::string lang = german ? "de" : "en";
    Built(11, 2024, 13);
    ItemOpen(food_);
    I(kBudItemPeriodGroup)->SetText(T(288) + " (11/2024 - 11/2025)");
    I(kBudItemRecallGroup)->SetText(T(288) + "...");
    I(kBudItemPeriodAverage)->SetText(ScaledToDollar(Scaled(95000), 0));
    DLG_BudItem().SetText(T(287) + " - Household:Food");
    RecallYear(2024);
    Click(kBudItemRecall);
    Click(kBudItemWeekly);
    const auto misfits = testing_support::WhatDoesNotFit(Dlg(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(Dlg(), "budget-item-" + lang);
    testing_support::PauseForALook();
    DLG_BudItem().Unload();
    Frame1().Unload();
  }
}

}  // namespace
}  // namespace budgets_test
