// The graph build over a fixture card: the items' month amounts, the signs of credit-card
// records, transfers between chosen accounts, the budgets of the categories grouping, and the
// month graph recomputed from the detail lines.
#include <QChart>
#include <QChartView>
#include <QWidget>

#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/tests/GraphsFixture.h"
#include "common/Amounts.h"
#include "store/ProfileRecords.h"

namespace graphs_test {
namespace {

Scaled S(const char* text) { return *Scaled::Parse(text); }

class Build : public GraphsFixture {
 protected:
  // The window on card 1, every account chosen, grouped by categories.
  void Built(short month, short year, short months) {
    ProfileHandle ini{String(kGraphsProfile)};
    const short categories = kGroupCategories;
    PrfPutStruct(ini.get(), "Graphs", "LastOption", &categories, 2, 1);
    ini.Close();
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(month, year, months)));
    WaitBuilt();
  }
  static const GRAPHRECORD* Item(std::int32_t handle) {
    auto it = Tables().cnRecords.find(handle);
    return it == Tables().cnRecords.end() ? nullptr : it->second;
  }
  static _GRAPHLINE LineOf(const char* payee, const char* account) {
    for (const _GRAPHLINE& l : Lines())
      if (l.szPayee.str() == payee && l.szAccount.str() == account) return l;
    ADD_FAILURE() << "no line of " << payee << " in " << account;
    return {};
  }
};

TEST_F(Build, AmountsOfOneItemAndMonthAddUpInItsRecord) {
  BuildTablesReset();
  GraphAmountsAdd(3, "Food", 5, S("10.50"), 2);
  GraphAmountsAdd(3, "Food", 5, S("-0.25"), 2);
  const GraphAmountsRecord* r = GraphAmountsOf(2, 5);
  ASSERT_NE(r, nullptr);
  char bytes[GraphAmountsRecord::kSize];
  r->encode(bytes);
  const GraphAmountsRecord back = GraphAmountsRecord::decode(bytes);
  for (int slot : {0, 3}) {
    EXPECT_EQ(GuiStrTrim(GuiStrFromField(bytes + 66 + slot * 33, 33)).str(), "10.25") << slot;
    EXPECT_EQ(back.counts[slot], 2) << slot;
  }
  EXPECT_EQ(GuiStrTrim(GuiStrFromField(bytes + 66 + 1 * 33, 33)).str(), "0");
  EXPECT_EQ(back.counts[1], 0);
  EXPECT_EQ(back.item.str(), "Food");
  EXPECT_EQ(back.series, 2);
  EXPECT_EQ(GraphAmountsOf(1, 5), nullptr) << "another series keeps its own records";
}

TEST_F(Build, ACreditCardChargeCountsNegativeInItsCategoryAndAsExpenseWithout) {
  const auto n = Accounts({{"Bank"}, {"Visa", kAccountCreditCard}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(n[1], {{2024, 3, 5, "3000", "Grocer", food}, {2024, 3, 9, "2000", "Kiosk"}});
  Built(3, 2024, 1);
  const _GRAPHLINE grocer = LineOf("Grocer", "Visa");
  EXPECT_EQ(grocer.iAmount, Scaled(-3000)) << "turned round in its category";
  EXPECT_EQ(grocer.sSeries, kCategoryExpense);
  EXPECT_EQ(grocer.hItem, food);
  const _GRAPHLINE kiosk = LineOf("Kiosk", "Visa");
  EXPECT_EQ(kiosk.iAmount, Scaled(2000)) << "without category: not negated";
  EXPECT_EQ(kiosk.sSeries, 2) << "and expense";
  EXPECT_EQ(kiosk.hItem, -2);
  EXPECT_EQ(Graphs().ActualCounts[1][0], 2);
  ASSERT_NE(Item(food), nullptr);
  EXPECT_EQ(std::string(Item(food)->Amount), ScaledToDollar(Scaled(-3000), 1).str());
}

TEST_F(Build, ATransferBetweenChosenAccountsShowsItsAmountAndCountsInNoSeries) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  Write(n[0], {{2024, 3, 5, "-5000", "Move", 0, n[1]}});
  Built(3, 2024, 1);
  for (const char* account : {"Bank", "Savings"}) {
    const _GRAPHLINE l = LineOf("Move", account);
    EXPECT_TRUE(l.iAmount.IsZero()) << account;
    EXPECT_NE(l.szAmount.str(), "0") << account << ": the amount is shown";
  }
  for (const auto& row : Graphs().ActualCounts) EXPECT_EQ(row[0], 0);
  for (const auto& row : Graphs().ActualAmounts) EXPECT_TRUE(row[0].IsZero());
  const GRAPHRECORD* toSavings = Item(kTransferCategoryBase + n[1]);
  const GRAPHRECORD* toBank = Item(kTransferCategoryBase + n[0]);
  ASSERT_NE(toSavings, nullptr);
  ASSERT_NE(toBank, nullptr);
  EXPECT_EQ(std::string(toSavings->Amount), ScaledToDollar(Scaled(-5000), 1).str()) << "each side's item adds it";
  EXPECT_EQ(std::string(toBank->Amount), ScaledToDollar(Scaled(5000), 1).str());
}

TEST_F(Build, WeeklyBudgetsCountTheMonthsWeekdaysAndAWindowFromJanuaryTakesJanuaryTwice) {
  Accounts({{"Bank"}});
  const std::int32_t gone = Category("Aaa", kCategoryExpense);
  const std::int32_t rent = Category("Bbb", kCategoryExpense);
  const std::int32_t pay = Category("Pay", kCategoryIncome);
  Budget(rent, {40000, 40000, 40000, 40000, 40000, 40000, 40000, 40000, 40000, 40000, 40000, 40000}, 1, 5);
  Budget(pay, {111, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Budget(gone, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  {
    ProfileHandle card;
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, gone, 0), 0);
  }
  Built(1, 2024, 13);
  const auto& b = Graphs().BudgetAmounts;
  EXPECT_EQ(b[1][2], Scaled(40000)) << "February 2024 has four Fridays";
  EXPECT_EQ(b[1][3], DecimalPointToWhole(Scaled(50000))) << "March 2024 has five";
  EXPECT_EQ(b[0][1], Scaled(111));
  EXPECT_EQ(b[0][13], Scaled(111)) << "January of the next year from the same budget";
  EXPECT_EQ(b[0][0], Scaled(222));
  EXPECT_NE(Item(rent), nullptr) << "a category after a deleted one keeps its item";
  EXPECT_EQ(Item(gone), nullptr) << "the deleted one is passed over";
}

TEST_F(Build, TheScratchTablesStayInTheProgram) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(n[0], {{2024, 3, 5, "-1250", "Grocer", food}});
  Hooks().inBuild = [] {
    // Another graphs program clearing its scratch applications meanwhile.
    ProfileHandle other{String(kGraphsProfile)};
    for (const char* app : {"InfoHandles", "CNrecords", "GraphAmounts1", "GraphAmounts2", "GraphAmounts3"})
      PrfDeleteApp(other.get(), app);
  };
  Built(3, 2024, 1);
  const GraphAmountsRecord* r = GraphAmountsOf(2, food);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->amounts[1], Scaled(-1250));
  ProfileHandle ini{String(kGraphsProfile)};
  EXPECT_TRUE(PrfKeyNames(ini.get(), "CNrecords").empty()) << "no record reference is stored in 4 bytes";
}

TEST_F(Build, AnAncestryThatLoopsEndsAtTheRepeatedLevel) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t child = Category("Home:Repairs", kCategoryExpense);
  std::int32_t top = 0;
  {
    ProfileHandle card;
    _CATEGORY c;
    c.hCat = child;
    short deleted = 0;
    ASSERT_EQ(CategoryRead(card.cache(), kCard, &c, 0, &deleted), 0);
    top = c.hParent;
    // The stored top level names the child as its parent: a loop of two levels.
    ProfileHandle raw{CardProfileName(kCard)};
    char bytes[CategoryRecord::kSize];
    ASSERT_EQ(PrfGetStruct(raw.get(), kCategoryApp, HandleKey(top), bytes, CategoryRecord::kSize, 1), 0);
    CategoryRecord r = CategoryRecord::decode(bytes);
    r.parent = child;
    r.encode(bytes);
    ASSERT_EQ(PrfPutStruct(raw.get(), kCategoryApp, HandleKey(top), bytes, CategoryRecord::kSize, 1), 0);
  }
  Write(n[0], {{2024, 3, 5, "-4000", "Plumber", child}});
  Built(3, 2024, 1);
  ASSERT_NE(Item(child), nullptr);
  ASSERT_NE(Item(top), nullptr);
  EXPECT_EQ(std::string(Item(top)->Amount), ScaledToDollar(Scaled(-4000), 1).str()) << "each level once";
  EXPECT_EQ(std::string(Item(child)->Amount), ScaledToDollar(Scaled(-4000), 1).str());
}

class Refresh : public GraphsFixture {
 protected:
  void SetUp() override {
    GraphsFixture::SetUp();
    Accounts({{"Bank"}});
    ASSERT_TRUE(Open({"1", "0", "0"}));
    WaitBuilt();
    Graphs().GraphMonthCount = 2;
    Graphs().GraphMonths[0] = {1, 2024};
    Graphs().GraphMonths[1] = {2, 2024};
    Graphs().NationalDigits = 2;
    C(kDetailList)->DeleteAll();
    DetailListItem(0, nullptr, kDetailHeader, kListShown);
  }
  static void Line(short month, std::int32_t item, long long amount, short series) {
    _GRAPHLINE l;
    l.sYear = 2024, l.sMonth = month, l.sDay = 1;
    l.szItem = GuiStr(item);
    l.hItem = item;
    l.iAmount = Scaled(amount);
    l.sSeries = series;
    DetailListItem(kDetailInsert, &l, kDetailRead, kListShown);
  }
  static double Value(int series, int p) { return Graphs().MonthGraphItems[series * 13 + p].value; }
};

TEST_F(Refresh, ItemTotalsGoByTheirSignAndAreScaledByTheNationalDigits) {
  Line(1, 7, -100, 2);
  Line(1, 7, -150, 2);
  Line(2, 8, 400, 2);   // an expense code with a positive total
  Line(2, 9, -300, 1);  // an income code with a negative one
  Line(2, 10, 0, 1);    // a transfer between chosen accounts
  MonthGraphRefresh();
  EXPECT_DOUBLE_EQ(Value(1, 0), 2.5) << "-250 in January adds 2.5 to the expense bars";
  EXPECT_DOUBLE_EQ(Value(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(Value(0, 1), 4.0);
  EXPECT_DOUBLE_EQ(Value(1, 1), 3.0);
  const auto& a = Graphs().ActualAmounts;
  EXPECT_EQ(a[1][1], Scaled(-250));
  EXPECT_EQ(a[1][0], Scaled(-250) + Scaled(400)) << "the item of series 2 stays in it";
  EXPECT_EQ(Graphs().ActualCounts[1][1], 2);
  EXPECT_EQ(Graphs().ActualCounts[0][0] + Graphs().ActualCounts[1][0], 4) << "the zero line is not counted";
}

TEST_F(Refresh, AMonthWithMoreThan250ItemsKeepsEveryLine) {
  for (int i = 1; i <= 300; ++i) Line(1, i, 100, 3);
  MonthGraphRefresh();
  EXPECT_DOUBLE_EQ(Value(0, 0), 300.0);
  EXPECT_EQ(Graphs().ActualAmounts[0][1], Scaled(30000));
  EXPECT_EQ(Graphs().ActualCounts[0][1], 300);
}

TEST_F(Refresh, AListOfMoreThan32767LinesIsReadToItsEnd) {
  std::vector<std::string> texts;
  for (int i = 0; i < 33000; ++i) {
    _GRAPHLINE l;
    l.sYear = 2024, l.sMonth = 2, l.sDay = 1;
    l.szItem = "x";
    l.hItem = 4;
    l.iAmount = Scaled(1);
    l.sSeries = 1;
    texts.push_back(DetailLineText(&l).str());
  }
  std::vector<const char*> pointers;
  for (const auto& t : texts) pointers.push_back(t.c_str());
  LBOXINFO info;
  info.ulItemCount = static_cast<ULONG>(pointers.size());
  WinSendMsg(C(kDetailList)->Handle(), LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info),
             reinterpret_cast<MPARAM>(pointers.data()));
  ASSERT_EQ(DetailLineCount(kListShown), 33001);
  MonthGraphRefresh();
  EXPECT_EQ(Graphs().ActualCounts[0][2], 33000);
  EXPECT_EQ(Graphs().ActualAmounts[0][2], Scaled(33000));
  _GRAPHLINE last;
  EXPECT_EQ(DetailListItem(33000, &last, kDetailRead, kListShown), 0) << "an index past 32,767";
  EXPECT_EQ(last.hItem, 4);
}

class Pointer : public Build {
 protected:
  // The middle of a bar of a graph drawn in its window, in the frame's client coordinates.
  static POINTL BarMiddle(USHORT graph, int s, int sets, int i, double value) {
    QWidget* w = pmtest::WidgetOf(C(graph)->Handle());
    auto* v = w->findChild<QChartView*>();
    const double x = i - kGraphBarWidth / 2 + (s + 0.5) * kGraphBarWidth / sets;
    const QPointF inChart = v->chart()->mapToPosition(QPointF(x, value / 2), v->chart()->series().value(0));
    const QPoint inParent = v->mapTo(w->parentWidget(), v->mapFromScene(v->chart()->mapToScene(inChart)));
    return POINTL{inParent.x(), w->parentWidget()->height() - 1 - inParent.y()};
  }
  void Show() {
    WinShowWindow(Frame1().Handle(), TRUE);
    WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
    WinInvalidateRect(Frame1().Handle(), nullptr, TRUE);
    pmtest::ProcessEvents(100);
  }
};

TEST_F(Pointer, TheMonthBarsNameTheirYearFromTheStoredFirstMonth) {
  Accounts({{"Bank"}});
  Built(12, 1997, 13);
  for (int i = 0; i < 13; ++i) Graphs().MonthGraphItems[i].value = 10 + i, Graphs().MonthGraphItems[13 + i].value = 5;
  Show();
  const struct { int item; std::string want; } cases[] = {{0, "December 1997 (10 / 5)"}, {1, "January 1998 (11 / 5)"}};
  for (const auto& c : cases) {
    const POINTL p = BarMiddle(kMonthGraph, 1, 2, c.item, 5);
    QWidget* client = pmtest::WidgetOf(C(kMonthGraph)->Handle())->parentWidget();
    EXPECT_EQ(client->childAt(QPoint(p.x, client->height() - 1 - p.y)), nullptr)
        << "no panel or graph takes the pointer from the window";
    Frame1MouseMove(p.x, p.y);
    EXPECT_EQ(C(kUpperLabel)->GetText().str(), c.want);
  }
  Frame1MouseMove(1, 1);
  EXPECT_EQ(C(kUpperLabel)->GetText().str(), "");
}

TEST_F(Pointer, ANegativeItemBarTurnsItsLabelDarkRed) {
  Accounts({{"Bank"}});
  Built(1, 2024, 3);
  GraphsState& g = Graphs();
  g.ItemGraphSetCount = 2;
  g.ItemGraphSets[0].description = "Rent";
  g.ItemGraphSets[1].description = "Pay";
  g.ItemGraphItems[0].value = -5;
  g.ItemGraphItems[1].value = 7;
  C(kDetailList)->Hide();
  C(kItemGraph)->Show();
  C(kItemLabel)->Show();
  Show();
  const struct { int set; double value; LONG colour; std::string text; } cases[] = {
      {0, -5, 0x800000, "Rent (-5)"}, {1, 7, 0, "Pay (7)"}};
  for (const auto& c : cases) {
    const POINTL p = BarMiddle(kItemGraph, c.set, 2, 0, c.value);
    Frame1MouseMove(p.x, p.y);
    EXPECT_EQ(C(kItemLabel)->GetText().str(), c.text);
    EXPECT_EQ(C(kItemLabel)->GetProperty(kPropForeground), c.colour) << c.text;
  }
}

TEST_F(Pointer, AResizeAfterWideningGivesTheLeftPanelAThirdAgain) {
  Accounts({{"Bank"}});
  Built(1, 2024, 3);
  Show();
  for (int i = 0; i < 3; ++i) WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kPanelWiden, PBN_CLICKED), 0);
  WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 960, 600, SWP_SIZE);
  pmtest::ProcessEvents(50);
  RECTL client{};
  WinQueryWindowRect(Frame1().Handle(), &client);
  EXPECT_EQ(C(kLeftPanel)->GetProperty(kPropWidth), (client.xRight - client.xLeft) / 3);
}

}  // namespace
}  // namespace graphs_test
