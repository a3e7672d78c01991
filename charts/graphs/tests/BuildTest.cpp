// The graph build over a fixture card: the items' month amounts, the signs of credit-card
// records, transfers between chosen accounts, the budgets of the categories grouping, and the
// month graph recomputed from the detail lines.
#include <QChart>
#include <QChartView>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/tests/GraphsFixture.h"
#include "common/Amounts.h"
#include "common/tests/NationalFixture.h"
#include "platform/testing/TemplateFit.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/Frame.h"
#include "store/ProfileRecords.h"
#include "store/RecordWrite.h"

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
  // A split transaction and its lines (amount and category each).
  static void Split(short account, short y, short m, short d, const char* own,
                    const std::vector<std::pair<const char*, std::int32_t>>& lines) {
    AccountSet set(kCard, account);
    ASSERT_TRUE(set.IsOpen());
    _REC parent;
    parent.hAccount = account;
    parent.sYear = y, parent.sMonth = m, parent.sDay = d;
    RecSetText(parent.szAmount, own);
    RecSetText(parent.szPayee, "Split");
    parent.bSplit = 1;
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &parent, 0), 0);
    for (const auto& [amount, cat] : lines) {
      _REC line = parent;
      line.lhRec = 0;
      line.bSplit = 0;
      line.lhParent = parent.lhRec;
      line.hCat = cat;
      RecSetText(line.szAmount, amount);
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &line, 0), 0);
    }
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
  // Kept positive, the charge lowered the expense series it was counted in.
  EXPECT_EQ(kiosk.iAmount, Scaled(-2000)) << "without category: turned round as well";
  EXPECT_EQ(kiosk.sSeries, 2) << "and expense";
  EXPECT_EQ(kiosk.hItem, -2);
  EXPECT_EQ(Graphs().ActualCounts[1][0], 2);
  ASSERT_NE(Item(food), nullptr);
  EXPECT_EQ(std::string(Item(food)->Amount), ScaledToDollar(Scaled(-3000), 1).str());
}

// Each account type's charge and payment, with and without a category: the side it counts
// on and the signed amount it adds there (expense negative, income positive).
TEST_F(Build, CardAndLiabilityAmountsCountOnTheirSideWithTheBanksSign) {
  const auto n = Accounts({{"Bank"}, {"Visa", kAccountCreditCard}, {"Loan", kAccountLiability},
                           {"House", kAccountAsset}, {"Fund", kAccountInvestment}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t refund = Category("Refund", kCategoryIncome);
  const struct { int account; const char* amount; const char* payee; std::int32_t cat; long long want; short series; } cases[] = {
      {0, "-2500", "Bank spends", 0, -2500, 2},        {0, "4000", "Bank earns", 0, 4000, 1},
      {1, "2500", "Visa charge", 0, -2500, 2},         {1, "-4000", "Visa payment", 0, 4000, 1},
      {1, "700", "Visa food", food, -700, 2},          {1, "-300", "Visa refund", refund, 300, 1},
      {2, "1200", "Loan charge", 0, -1200, 2},         {2, "-900", "Loan repaid", 0, 900, 1},
      {3, "-100", "House spends", 0, -100, 2},         {4, "-800", "Fund spends", 0, -800, 2},
      {4, "600", "Fund earns", 0, 600, 1},             {4, "500", "Fund cost", food, 500, 2},
  };
  for (const auto& c : cases) Write(n[c.account], {{2024, 2, 10, c.amount, c.payee, c.cat}});
  Built(2, 2024, 1);
  const char* names[] = {"Bank", "Visa", "Loan", "House", "Fund"};
  Scaled income, expense;
  for (const auto& c : cases) {
    const _GRAPHLINE l = LineOf(c.payee, names[c.account]);
    EXPECT_EQ(l.iAmount, Scaled(c.want)) << c.payee;
    EXPECT_EQ(l.sSeries, c.series) << c.payee;
    (c.series == 1 ? income : expense) += Scaled(c.want);
  }
  EXPECT_EQ(Graphs().ActualAmounts[0][1], income);
  EXPECT_EQ(Graphs().ActualAmounts[1][1], expense);
}

// A foreign account is graphed in the domestic currency, its amounts multiplied by its rate
// (the worth of one of its units), as the desk shows its balance and a report in the domestic
// currency its records: a Euro account at 1.5 earning 150.00 graphs 225.00 beside a bank's
// 100.00; -0.07 becomes -0.10 (-0.105, a dropped 5 drops); a currency without a stored
// rate, and a card, stand as they are, the card on its own side.
TEST_F(Build, AForeignAccountIsGraphedInTheDomesticCurrency) {
  programs_testing::MakeCurrency(1, "Euro", "1.5");
  const auto n = Accounts({{"Bank"},
                           {.name = "Euro", .currency = 1},
                           {.name = "Pounds", .currency = 2},
                           {.name = "Euro card", .type = kAccountCreditCard, .currency = 1}});
  const std::int32_t salary = Category("Salary", kCategoryIncome), food = Category("Food", kCategoryExpense);
  Write(n[0], {{2024, 3, 5, "10000", "Pay", salary}});
  Write(n[1], {{2024, 3, 6, "15000", "Pay", salary}, {2024, 3, 7, "-7", "Snack", food}});
  Write(n[2], {{2024, 3, 8, "500", "Pay", salary}});
  Write(n[3], {{2024, 3, 9, "2000", "Snack", food}});
  Built(3, 2024, 1);
  const struct { const char* payee; const char* account; long long want; } cases[] = {
      {"Pay", "Bank", 10000}, {"Pay", "Euro", 22500}, {"Snack", "Euro", -10}, {"Pay", "Pounds", 500},
      {"Snack", "Euro card", -3000}};
  for (const auto& c : cases) EXPECT_EQ(LineOf(c.payee, c.account).iAmount, Scaled(c.want)) << c.payee << " " << c.account;
  EXPECT_EQ(Graphs().ActualAmounts[0][1], Scaled(10000 + 22500 + 500));
  EXPECT_EQ(Graphs().ActualAmounts[1][1], Scaled(-10 - 3000));
  EXPECT_EQ(Graphs().MonthGraphItems[0].value, 330.0) << "the income bar";
  EXPECT_EQ(Graphs().MonthGraphItems[13].value, 30.1) << "the expense bar";
}

// The month totals of a card's accounts over a window that crosses the year's end, against
// sums made here from the fixture's own records: a card, a liability, a split transaction,
// transfers between chosen accounts, records on the window's first and last days and just
// outside it, and the same months of other years.
TEST_F(Build, MonthTotalsOfACardAreTheSumsOfItsRecordsToTheCent) {
  const auto n = Accounts({{"Bank"}, {"Visa", kAccountCreditCard}, {"Loan", kAccountLiability}, {"Savings"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t fuel = Category("Fuel", kCategoryExpense);
  const std::int32_t pay = Category("Pay", kCategoryIncome);
  struct Rec { int account; short y, m, d; long long amount; std::int32_t cat; int linkTo; };
  const std::vector<Rec> records = {
      {0, 2024, 10, 31, -1111, food, -1},  // the day before the window
      {0, 2024, 11, 1, 250001, pay, -1},   // its first day
      {0, 2024, 11, 30, -4599, food, -1},
      {1, 2024, 11, 15, 2500, 0, -1},      // a card charge without category
      {1, 2024, 12, 1, -4000, 0, -1},      // a card payment without category
      {1, 2024, 12, 31, 1999, fuel, -1},   // the last day of the year
      {2, 2025, 1, 1, 30000, 0, -1},       // a liability's charge on the new year's first day
      {2, 2025, 1, 20, -12345, food, -1},
      {0, 2024, 12, 5, -50000, 0, 3},      // to Savings: both chosen, counts nowhere
      {0, 2025, 1, 10, -7000, 0, 1},       // a payment of the card from the bank: the same
      {0, 2025, 1, 31, -1, food, -1},      // the window's last day
      {0, 2025, 2, 1, -2222, food, -1},    // the day after it
      {0, 2023, 11, 15, -3333, food, -1},  // the window's months in other years
      {0, 2026, 1, 15, -4444, food, -1},
  };
  for (const Rec& r : records) {
    Entry e{r.y, r.m, r.d, nullptr, "Line", r.cat, static_cast<short>(r.linkTo >= 0 ? n[r.linkTo] : 0)};
    const std::string amount = std::to_string(r.amount);
    e.amount = amount.c_str();
    Write(n[r.account], {e});
  }
  // Split transactions: their lines count; under Use split sum the own line keeps what the
  // lines leave of it (nothing on the bank's, 10.00 on the card's, which is turned round).
  Split(n[0], 2024, 12, 24, "-8888", {{"-6666", food}, {"-2222", fuel}});
  Split(n[1], 2025, 1, 31, "5000", {{"3000", food}, {"1000", fuel}});
  Built(11, 2024, 3);

  // The sums: a card's and a liability's amounts turned round; the side by the category, or
  // without one by the sign; records outside the window and transfers between chosen
  // accounts left out; the split's lines in place of the split.
  std::vector<Rec> counted = records;
  counted.push_back({0, 2024, 12, 24, -6666, food, -1});
  counted.push_back({0, 2024, 12, 24, -2222, fuel, -1});
  counted.push_back({1, 2025, 1, 31, 3000, food, -1});
  counted.push_back({1, 2025, 1, 31, 1000, fuel, -1});
  counted.push_back({1, 2025, 1, 31, 5000 - 3000 - 1000, 0, -1});  // the own line's rest
  const std::pair<short, short> months[] = {{2024, 11}, {2024, 12}, {2025, 1}};
  std::array<std::array<long long, 4>, 2> want{};
  std::array<std::map<std::int32_t, long long>, 3> items;  // a month's item totals: the bars go by their sign
  for (const Rec& r : counted) {
    if (r.linkTo >= 0) continue;
    int p = -1;
    for (int i = 0; i < 3; ++i)
      if (months[i] == std::pair{r.y, r.m}) p = i;
    if (p < 0) continue;
    const bool turned = r.account == 1 || r.account == 2;
    const long long value = turned ? -r.amount : r.amount;
    const int side = r.cat == pay ? 0 : r.cat != 0 ? 1 : value < 0 ? 1 : 0;
    want[side][p + 1] += value;
    want[side][0] += value;
    items[p][r.cat != 0 ? r.cat : -1 - side] += value;
  }
  const auto& got = Graphs().ActualAmounts;
  for (int side = 0; side < 2; ++side)
    for (int p = 0; p <= 3; ++p)
      EXPECT_EQ(got[side][p], Scaled(want[side][p])) << (side ? "expense" : "income") << " at " << p;
  for (int p = 0; p < 3; ++p) {
    long long up = 0, down = 0;
    for (const auto& [item, total] : items[p]) (total < 0 ? down : up) += total;
    EXPECT_EQ(Graphs().MonthGraphItems[p].value, (Scaled(up) / Scaled(100)).ToDouble()) << "income bar " << p;
    EXPECT_EQ(Graphs().MonthGraphItems[13 + p].value, (Scaled(-down) / Scaled(100)).ToDouble()) << "expense bar " << p;
  }
  EXPECT_EQ(want[1][2], -1999 - 6666 - 2222) << "the fixture's own figure for December";
  EXPECT_EQ(want[1][1], -4599 - 2500) << "and November's, with the card's charge";
  EXPECT_EQ(want[1][3], -30000 + 12345 - 1 - 3000 - 1000 - 1000) << "and January's, the card's split and its rest";
}

// The build's sums in plain numbers give way to exact ones at the first amount past 64 bits
// or of another scale: each case's category (a leaf under a top level of its own), its item's
// month amounts, the container records of both levels and the expense series are the exact
// sums of its records, scale included, as the amounts' own addition gives them.
TEST_F(Build, SumsEitherSideOfSixtyFourBitsAndAcrossScalesAreExact) {
  const auto n = Accounts({{"Bank"}});
  const struct {
    const char* what;
    std::vector<std::pair<short, const char*>> amounts;  // month, amount
  } cases[] = {
      {"up to the largest 64-bit sum", {{11, "9223372036854775806"}, {12, "1"}}},
      {"one past it and back", {{11, "9223372036854775807"}, {11, "1"}, {12, "-5"}}},
      {"down to the smallest", {{11, "-9223372036854775807"}, {12, "-1"}}},
      {"one below it", {{11, "-9223372036854775808"}, {11, "-1"}}},
      {"mixed scales", {{11, "1.25"}, {11, "3"}, {12, "0.5"}, {12, "-0.125"}}},
      {"decimals after a zero amount", {{12, "0"}, {12, "2.50"}}},
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> levels;  // top, leaf
  std::array<Scaled, 3> expense{};
  int day = 1;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string top = "Case " + std::to_string(i);
    const std::int32_t leaf = Category((top + ":Leaf").c_str(), kCategoryExpense);
    ProfileHandle card;
    _CATEGORY c;
    c.hCat = leaf;
    short deleted = 0;
    ASSERT_EQ(CategoryRead(card.cache(), kCard, &c, 0, &deleted), 0);
    levels.emplace_back(c.hParent, leaf);
    for (const auto& [month, amount] : cases[i].amounts) {
      Write(n[0], {{2024, month, static_cast<short>(day++), amount, cases[i].what, leaf}});
      expense[0] += S(amount);
      expense[month - 10] += S(amount);
    }
  }
  Built(11, 2024, 2);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::array<Scaled, 3> want{};
    for (const auto& [month, amount] : cases[i].amounts) {
      want[0] += S(amount);
      want[month - 10] += S(amount);
    }
    const auto [top, leaf] = levels[i];
    const GraphAmountsRecord* r = GraphAmountsOf(kCategoryExpense, leaf);
    ASSERT_NE(r, nullptr) << cases[i].what;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(r->amounts[p].ToString(), want[p].ToString()) << cases[i].what << " at " << p;
    for (std::int32_t h : {top, leaf}) {
      ASSERT_NE(Item(h), nullptr) << cases[i].what;
      EXPECT_EQ(std::string(Item(h)->Amount), ScaledToDollar(want[0], 1).str()) << cases[i].what;
    }
  }
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(Graphs().ActualAmounts[1][p].ToString(), expense[p].ToString()) << p;
    EXPECT_EQ(Graphs().ActualAmounts[0][p].ToString(), "0") << p;
  }
}

// Split transactions on the window's first and last days whose lines add up past 64 bits or
// in decimals: under Use split sum the own line keeps exactly what its lines leave of it.
TEST_F(Build, ASplitsOwnLineAtTheWindowsEdgesKeepsTheExactRestOfItsLines) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t fuel = Category("Fuel", kCategoryExpense);
  Write(n[0], {{2024, 10, 31, "-7", "Before", food}});
  Split(n[0], 2024, 11, 1, "-9223372036854775808", {{"-9223372036854775807", food}, {"-5", fuel}});
  Split(n[0], 2024, 12, 31, "9223372036854775807", {{"9223372036854775806", food}, {"1.5", fuel}});
  Write(n[0], {{2025, 1, 1, "-9", "After", food}});
  Built(11, 2024, 2);
  std::map<std::string, std::vector<std::string>> byDay;  // "month/day" -> the lines' amounts
  for (const _GRAPHLINE& l : Lines()) byDay[std::to_string(l.sMonth) + "/" + std::to_string(l.sDay)].push_back(l.iAmount.ToString());
  for (auto& [day, amounts] : byDay) std::sort(amounts.begin(), amounts.end());
  const std::map<std::string, std::vector<std::string>> want = {
      {"11/1", {"-5", "-9223372036854775807", "4"}},
      {"12/31", {"-0.5", "1.5", "9223372036854775806"}},
  };
  EXPECT_EQ(byDay, want);
  // The rests have no category: 4 counts as income, -0.5 as expense.
  EXPECT_EQ(Graphs().ActualAmounts[1][1].ToString(), "-9223372036854775812");
  EXPECT_EQ(Graphs().ActualAmounts[0][1].ToString(), "4");
  EXPECT_EQ(Graphs().ActualAmounts[1][2].ToString(), "9223372036854775807.0");
}

// A window without a counted record: no line, no item amounts and every series 0.
TEST_F(Build, AnEmptyWindowLeavesEverySumAtZero) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(n[0], {{2024, 10, 31, "-7", "Before", food}, {2025, 1, 1, "9", "After", food}});
  Built(11, 2024, 2);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(GraphAmountsOf(kCategoryExpense, food), nullptr);
  ASSERT_NE(Item(food), nullptr) << "the category's item stands without lines";
  EXPECT_EQ(std::string(Item(food)->Amount), ScaledToDollar(Scaled(0), 1).str());
  for (const auto& row : Graphs().ActualAmounts)
    for (const Scaled& a : row) EXPECT_EQ(a.ToString(), "0");
}
// A split under each choice of the accounts dialog: its lines in place of it (a blank amount
// as 0) or, without splits, the split alone; a transfer line only with linking; under Use
// split sum its own line keeps what all its lines leave of it.
struct SplitChoice {
  short splits, linking, splitSum;
  std::size_t lines;
  long long total;
  const char* why;
};
class BuildSplits : public Build, public ::testing::WithParamInterface<SplitChoice> {};

TEST_P(BuildSplits, ASplitsLinesGoByTheSplitLinkingAndSplitSumChoices) {
  const SplitChoice& c = GetParam();
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t fuel = Category("Fuel", kCategoryExpense);
  {
    AccountSet set(kCard, n[0]);
    ASSERT_TRUE(set.IsOpen());
    _REC parent;
    parent.hAccount = n[0];
    parent.sYear = 2024, parent.sMonth = 3, parent.sDay = 10;
    RecSetText(parent.szAmount, "-9000");
    RecSetText(parent.szPayee, "Split");
    parent.bSplit = 1;
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &parent, 0), 0);
    const struct {
      const char* amount;
      std::int32_t cat;
      short link;
    } lines[] = {{"-5000", food, 0}, {"", fuel, 0}, {"-3000", 0, n[1]}};
    for (const auto& l : lines) {
      _REC line = parent;
      line.lhRec = 0;
      line.bSplit = 0;
      line.lhParent = parent.lhRec;
      line.hCat = l.cat;
      line.hLinkAcct = l.link;
      line.lhLink = l.link ? 1 : 0;
      RecSetText(line.szAmount, l.amount);
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &line, 0), 0);
    }
  }
  Graphs().OptSplits = c.splits;
  Graphs().OptLinking = c.linking;
  Graphs().OptUseSplitSum = c.splitSum;
  Built(3, 2024, 1);
  std::size_t count = 0;
  Scaled total(0);
  for (const _GRAPHLINE& l : Lines()) {
    if (l.szPayee.str() != "Split") continue;
    ++count;
    total += l.iAmount;
  }
  EXPECT_EQ(count, c.lines) << c.why;
  EXPECT_EQ(total.Text().str(), Scaled(c.total).Text().str()) << c.why;
  EXPECT_EQ(Graphs().ActualAmounts[1][1].Text().str(), Scaled(c.total).Text().str()) << c.why << ": the month's expense";
}

INSTANTIATE_TEST_SUITE_P(
    Choices, BuildSplits,
    ::testing::Values(SplitChoice{1, 1, 1, 4, -5000 + 0 + 0 - 1000, "every line and the rest"},
                      SplitChoice{1, 0, 1, 3, -5000 + 0 - 1000, "no transfer line; the rest still counts it"},
                      SplitChoice{1, 1, 0, 4, -5000 + 0 + 0 - 9000, "the split whole beside its lines"},
                      SplitChoice{0, 1, 1, 1, -9000, "the split alone"},
                      SplitChoice{0, 0, 0, 1, -9000, "the split alone, whatever else is chosen"}));

// The account editor's opening record is the balance the account started with: no income.
TEST_F(Build, TheOpeningRecordIsNotGraphed) {
  const auto n = Accounts({{"Bank"}, {"Visa", kAccountCreditCard}});
  const std::string opening = T(652);
  const std::int32_t gift = Category("Gift", kCategoryIncome);
  Write(n[0], {{2024, 3, 1, "100000", opening.c_str()}, {2024, 3, 2, "2500", "Interest"},
               {2024, 3, 3, "700", opening.c_str()}});  // a later record of that name counts
  Write(n[1], {{2024, 3, 1, "-5000", opening.c_str(), gift}});  // with a category: a record like any
  Built(3, 2024, 1);
  EXPECT_EQ(Graphs().ActualAmounts[0][1], Scaled(2500 + 700 + 5000));
  EXPECT_EQ(Graphs().ActualAmounts[1][1], Scaled(0));
  EXPECT_EQ(Graphs().ActualCounts[0][1], 3);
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

// A transfer whose other account has no data file reads as a record without link or
// category; the build looks for that file once a walk, so a file that goes or comes back
// between two builds shows in the second.
TEST_F(Build, ATransferCountsAsOneOnlyWhileItsOtherAccountsFileIsThere) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  Write(n[0], {{2024, 3, 5, "-5000", "Move", 0, n[1]}, {2024, 3, 6, "-700", "Later", 0, n[1]}});
  const std::filesystem::path file = FileSystemPath(FolderDirectory(kCard) + String("\\") + GuiStr(n[1]) + String(".DTA"));
  const std::filesystem::path away = file.string() + ".away";
  ASSERT_TRUE(std::filesystem::exists(file));
  struct Case {
    bool there;
    std::int32_t item;
    long long graphed;  // the line's graph amount
    int expenses;       // the expense series' count
    const char* why;
  } cases[] = {
      {true, kTransferCategoryBase + n[1], 0, 0, "a transfer between chosen accounts"},
      {false, -2, -5000, 2, "the file gone: no link, no category, an expense"},
      {true, kTransferCategoryBase + n[1], 0, 0, "the file back: a transfer again"},
  };
  bool built = false;
  for (const Case& c : cases) {
    if (c.there && !std::filesystem::exists(file)) std::filesystem::rename(away, file);
    if (!c.there && std::filesystem::exists(file)) std::filesystem::rename(file, away);
    if (!built) {
      Built(3, 2024, 1);
      built = true;
    } else {
      WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdRefresh), 0);
      WaitBuilt();
    }
    const _GRAPHLINE l = LineOf("Move", "Bank");
    EXPECT_EQ(l.hItem, c.item) << c.why;
    EXPECT_EQ(l.iAmount, Scaled(c.graphed)) << c.why;
    EXPECT_EQ(Graphs().ActualCounts[1][0], c.expenses) << c.why;
  }
  if (!std::filesystem::exists(file)) std::filesystem::rename(away, file);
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
  }
  // The stored top level names the child as its parent: a loop of two levels.
  ASSERT_NO_FATAL_FAILURE(StoredParent(top, child));
  Write(n[0], {{2024, 3, 5, "-4000", "Plumber", child}});
  Built(3, 2024, 1);
  ASSERT_NE(Item(child), nullptr);
  ASSERT_NE(Item(top), nullptr);
  EXPECT_EQ(std::string(Item(top)->Amount), ScaledToDollar(Scaled(-4000), 1).str()) << "each level once";
  EXPECT_EQ(std::string(Item(child)->Amount), ScaledToDollar(Scaled(-4000), 1).str());
}

// The categories are read once a build: a level renamed and its parent marked between two
// builds show in the second as they then stand.
TEST_F(Build, ACategoryChangedBetweenBuildsShowsAsItThenStands) {
  const auto n = Accounts({{"Bank"}});
  const std::int32_t child = Category("Home:Repairs", kCategoryExpense);
  Write(n[0], {{2024, 3, 5, "-4000", "Plumber", child}});
  Built(3, 2024, 1);
  ASSERT_NE(Item(child), nullptr);
  EXPECT_STREQ(Item(child)->FullName, "Home:Repairs");
  EXPECT_EQ(LineOf("Plumber", "Bank").szItem.str(), "Home:Repairs");
  std::int32_t home = 0;
  {
    ProfileHandle card;
    _CATEGORY c;
    c.hCat = child;
    ASSERT_EQ(CategoryRead(card.cache(), kCard, &c, 0, nullptr), 0);
    home = c.hParent;
    c.szCat = "Home:Fixes";
    ASSERT_EQ(CategoryWrite(card.cache(), kCard, &c), 0);
    ASSERT_EQ(CategoryDelete(card.cache(), kCard, home, 0), 0);
  }
  ASSERT_NE(Item(home), nullptr);
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdRefresh), 0);
  WaitBuilt();
  ASSERT_NE(Item(child), nullptr);
  EXPECT_STREQ(Item(child)->FullName, "Fixes");
  EXPECT_STREQ(Item(child)->Title, "Fixes");
  EXPECT_EQ(LineOf("Plumber", "Bank").szItem.str(), "Fixes");
  EXPECT_EQ(Item(home), nullptr) << "the marked parent has no item";
}

// The shown list's texts below its header, as they stand.
std::vector<std::string> ShownTexts() {
  std::vector<std::string> out;
  for (const DetailListLine& l : DetailListLines(kListShown))
    if (l.first.rfind("00000000\t", 0) != 0) out.push_back(l.first);
  return out;
}

// The build keeps its lines' texts in one buffer until they are in the list: the list shows
// its own copies once the buffer is freed, and a rebuild frees the old buffer under the list
// that shows it. A window without records, a split whose parent is the account's last
// record or the window's last before later records, and the lines of both.
TEST_F(Build, TheListKeepsItsLinesAfterTheBuildsBufferIsFreed) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  const std::int32_t food = Category("Food", kCategoryExpense), fuel = Category("Fuel", kCategoryExpense);
  Write(n[0], {{2024, 3, 1, "-1000", "Grocer", food}, {2024, 3, 9, "-2000", "Garage", fuel}});
  Write(n[1], {{2024, 3, 2, "-500", "Baker", food}, {2024, 5, 1, "-700", "Later", food}});
  // The last record of Bank (last in the account) and of Savings' window (a record after it).
  for (short account : {n[0], n[1]}) {
    const std::int32_t parent = programs_testing::WriteRecords(
        account, {{.y = 2024, .m = 3, .d = 30, .amount = "-3000", .payee = "Split", .split = 1}})[0];
    programs_testing::WriteRecords(account, {{.y = 2024, .m = 3, .d = 30, .amount = "-1250", .payee = "Split", .parent = parent, .cat = food},
                                             {.y = 2024, .m = 3, .d = 30, .amount = "-1750", .payee = "Split", .parent = parent, .cat = fuel}});
  }
  Built(3, 2024, 1);
  EXPECT_TRUE(Tables().pendingLines.Empty()) << "freed once the list has the lines";
  std::multiset<std::tuple<std::string, std::string, std::string>> got, want = {
      {"Grocer", "Bank", "Food"},   {"Garage", "Bank", "Fuel"},   {"Split", "Bank", "Food"},
      {"Split", "Bank", "Fuel"},    {"Baker", "Savings", "Food"}, {"Split", "Savings", "Food"},
      {"Split", "Savings", "Fuel"}};
  for (const _GRAPHLINE& l : Lines())
    if (!l.iAmount.IsZero()) got.insert({l.szPayee.str(), l.szAccount.str(), l.szItem.str()});
  EXPECT_EQ(got, want);
  const std::vector<std::string> first = ShownTexts();
  ASSERT_EQ(first.size(), 9u) << "the seven, and each split's own line of nothing left";
  for (const std::string& t : first) EXPECT_EQ(t.find('\0'), std::string::npos);
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdRefresh), 0);
  WaitBuilt();
  EXPECT_EQ(ShownTexts(), first) << "the rebuild's lines, the same texts in the same order";
  EXPECT_TRUE(Tables().pendingLines.Empty());
  // A window of no records: the header alone, nothing pending.
  Frame1().Unload();
  Graphs() = GraphsState{};
  Built(1, 2020, 2);
  EXPECT_TRUE(ShownTexts().empty());
  EXPECT_EQ(DetailLineCount(kListShown), 1) << "the header";
  EXPECT_TRUE(Tables().pendingLines.Empty());
}

// Under German amounts a line shows its amount as the amount function does.
TEST_F(Build, ALinesAmountUnderGermanAmountsIsTheAmountFunctions) {
  common_test::SetNationalAll(".", ",", 2, ".", "1");
  const auto n = Accounts({{"Bank"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(n[0], {{2024, 3, 1, "-123456", "Grocer", food}, {2024, 3, 2, "99", "Refund", food}});
  Built(3, 2024, 1);
  const struct { const char* payee; long long units; const char* shown; } cases[] = {
      {"Grocer", -123456, "-1.234,56"}, {"Refund", 99, "0,99"}};
  for (const auto& c : cases) {
    const _GRAPHLINE l = LineOf(c.payee, "Bank");
    EXPECT_EQ(l.szAmount.str(), ScaledToDollar(Scaled(c.units), kAmountSigned).str()) << c.payee;
    EXPECT_EQ(l.szAmount.str(), c.shown) << c.payee;
    EXPECT_EQ(l.iAmount, Scaled(c.units)) << c.payee;
  }
  common_test::SetNationalAll(",", ".", 2);
}

// The month graph after a build comes from the sums the build kept of its lines: it is the
// graph a pass over the shown lines gives, in every grouping, for lines of both signs under
// one item (a description whose month total turns negative), lines of no amount, transfers
// between chosen accounts and lines outside the window's first and last month's edges.
TEST_F(Build, TheMonthGraphAfterABuildIsTheOneItsLinesGive) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  const std::int32_t food = Category("Food", kCategoryExpense), pay = Category("Pay", kCategoryIncome);
  Write(n[0], {{2024, 1, 1, "-1250", "Grocer", food},
               {2024, 1, 31, "500", "Grocer", 0},
               {2024, 1, 15, "-700", "Grocer", 0},
               {2024, 2, 1, "0", "Nothing", food},
               {2024, 2, 10, "300000", "Employer", pay},
               {2024, 2, 12, "-4000", "Employer", pay},
               {2024, 2, 20, "-2500", "To savings", 0, n[1]},
               {2024, 3, 31, "-999", "Grocer", food},
               {2024, 4, 1, "-5", "After", food}});
  Write(n[1], {{2024, 3, 1, "77", "Interest", 0}, {2023, 12, 31, "-3", "Before", 0}});
  for (short grouping : {kGroupCategories, kGroupDescription, kGroupCodes, kGroupClasses}) {
    if (Frame1().Handle()) {
      Frame1().Unload();
      Graphs() = GraphsState{};
    }
    StoreGrouping(grouping);
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2024, 3)));
    WaitBuilt();
    const GraphsState built = Graphs();
    std::vector<double> bars;
    for (const GraphDataItem& item : built.MonthGraphItems) bars.push_back(item.value);
    ASSERT_GT(DetailLineCount(kListShown), 8) << grouping;
    MonthGraphRefresh();
    const GraphsState& again = Graphs();
    for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(again.MonthGraphItems[i].value, bars[i]) << grouping << " bar " << i;
    EXPECT_EQ(again.ActualAmounts, built.ActualAmounts) << grouping;
    EXPECT_EQ(again.ActualCounts, built.ActualCounts) << grouping;
    EXPECT_NE(bars[13], 0.0) << grouping << " January's expense";
  }
}

// The walk is read on a thread of its own and handed over in batches: whatever the batch, the
// build counts every record once, in the walk's order, with its own split lines. The records
// of the first account come one a cheque number so that their order is known: the split ones
// stand first and last in a batch, a void and a deleted one between, and the window's first
// and last days are each met.
struct WalkCase {
  std::size_t batch;
  int records;  // counted records of the first account
};

class BuildWalk : public Build, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // What a line shows: account, payee, day and amount.
  using Shown = std::tuple<std::string, std::string, short, short, std::string>;
  struct Planned {
    std::vector<programs_testing::RecordRow> rows;
    std::vector<Shown> lines;                  // those the build should show
    std::array<long long, 2> sums{}, counts{};  // the expense of November and December
  };
  // Texts the rows point at, kept for the test's length.
  const char* Keep(std::string text) { return kept_.emplace_back(std::move(text)).c_str(); }
  void Counted(Planned& p, const char* account, short m, short d, const char* payee, long long amount) {
    p.lines.emplace_back(account, payee, m, d, std::to_string(amount));
    p.sums[m == 11 ? 0 : 1] += amount;
    ++p.counts[m == 11 ? 0 : 1];
  }
  // A split of its own amount and two lines, each counted (the own line keeps the rest).
  void SplitRow(Planned& p, const char* account, short m, short d, std::int32_t cheque, const std::string& payee,
                std::int32_t cat) {
    p.rows.push_back({.y = 2024, .m = m, .d = d, .amount = "-1000", .payee = Keep(payee), .split = 1, .cat = cat,
                      .cheque = cheque});
    const short parent = static_cast<short>(p.rows.size());
    Counted(p, account, m, d, Keep(payee), -500);
    for (const auto& [amount, tail] : {std::pair{-300, "a"}, std::pair{-200, "b"}}) {
      p.rows.push_back({.y = 2024, .m = m, .d = d, .amount = Keep(std::to_string(amount)),
                        .payee = Keep(payee + tail), .cat = cat, .splitOf = parent});
      Counted(p, account, m, d, Keep(payee + tail), amount);
    }
  }
  std::deque<std::string> kept_;
};

TEST_P(BuildWalk, EveryRecordArrivesOnceInOrderWhateverTheBatch) {
  const WalkCase c = GetParam();
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Planned bank, savings;
  bank.rows.push_back({.y = 2024, .m = 10, .d = 31, .amount = "-7", .payee = "Before", .cat = food});
  for (int k = 0; k < c.records; ++k) {
    // Nondecreasing days from November 1 (the first) to December 31 (the last).
    const int at = c.records > 1 ? k * 60 / (c.records - 1) : 0;
    const short m = at < 30 ? 11 : 12, d = static_cast<short>(at < 30 ? at + 1 : at - 29);
    const std::size_t place = static_cast<std::size_t>(k) % c.batch;
    const std::string payee = "P" + std::to_string(k);
    if (place == 0 || place == c.batch - 1) {
      SplitRow(bank, "Bank", m, d, k + 1, payee, food);
    } else {
      bank.rows.push_back({.y = 2024, .m = m, .d = d, .amount = Keep(std::to_string(-(k + 1))), .payee = Keep(payee),
                           .cat = food, .cheque = k + 1});
      Counted(bank, "Bank", m, d, Keep(payee), -(k + 1));
    }
    if (k == c.records / 2) {
      bank.rows.push_back({.y = 2024, .m = m, .d = d, .amount = "-11", .payee = "Void", .voided = 1, .cat = food});
      bank.rows.push_back({.y = 2024, .m = m, .d = d, .amount = "-13", .payee = "Deleted", .deleted = 1, .cat = food});
    }
  }
  bank.rows.push_back({.y = 2025, .m = 1, .d = 1, .amount = "-9", .payee = "After", .cat = food});
  SplitRow(savings, "Savings", 11, 1, 0, "Opening split", food);
  savings.rows.push_back({.y = 2024, .m = 12, .d = 31, .amount = "-17", .payee = "Last", .cat = food});
  Counted(savings, "Savings", 12, 31, "Last", -17);
  programs_testing::WriteRecords(n[0], bank.rows);
  programs_testing::WriteRecords(n[1], savings.rows);
  Hooks().readBatch = c.batch;
  Built(11, 2024, 2);

  std::vector<Shown> want = bank.lines, got;
  want.insert(want.end(), savings.lines.begin(), savings.lines.end());
  for (const _GRAPHLINE& l : Lines())
    got.emplace_back(l.szAccount.str(), l.szPayee.str(), l.sMonth, l.sDay, l.iAmount.ToString());
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want) << "batch " << c.batch;
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(Graphs().ActualAmounts[1][m + 1], Scaled(bank.sums[m] + savings.sums[m])) << "month " << m + 1;
    EXPECT_EQ(Graphs().ActualCounts[1][m + 1], bank.counts[m] + savings.counts[m]) << "month " << m + 1;
  }
}

// A batch of one; two and three (every record, then two of three, at a batch's edge); the
// build's own batch over three of them and a part.
INSTANTIATE_TEST_SUITE_P(Batches, BuildWalk,
                         ::testing::Values(WalkCase{1, 5}, WalkCase{2, 9}, WalkCase{3, 14}, WalkCase{256, 3 * 256 + 5}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return "Batch" + std::to_string(info.param.batch); });

// A stop asked while the walk runs ends the reader and the build at once: the records
// counted before it are the last, in the first account or at a batch's edge alike, and the
// second account is not walked.
TEST_F(Build, AStopAskedMidWalkEndsBothThreadsWithNoRecordCountedAfter) {
  const auto n = Accounts({{"Bank"}, {"Savings"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  std::vector<Entry> entries;
  for (int k = 0; k < 40; ++k) entries.push_back({2024, 3, static_cast<short>(1 + k % 28), "-100", "Walked", food});
  Write(n[0], entries);
  Write(n[1], {{2024, 3, 1, "-5", "Other account", food}});
  for (int stopAt : {1, 4, 5, 39}) {
    std::atomic<int> added{0};
    Hooks().readBatch = 4;
    Hooks().recordAdded = [&] {
      if (++added == stopAt) BuildStopAsked() = true;
    };
    if (!loaded_) {
      Built(3, 2024, 1);
    } else {
      WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdRefresh), 0);
      WaitBuilt();
    }
    EXPECT_EQ(added.load(), stopAt) << "no record counted after the stop";
    EXPECT_EQ(static_cast<int>(Lines().size()), stopAt);
    EXPECT_EQ(Graphs().ActualCounts[1][1], stopAt);
    for (const _GRAPHLINE& l : Lines()) EXPECT_EQ(l.szAccount.str(), "Bank") << stopAt;
  }
}

// Nothing to hand over: no record at all, records only outside the window, or only void and
// deleted ones inside it.
TEST_F(Build, AWalkWithNothingToCountLeavesNoLineAndNoSum) {
  const auto n = Accounts({{"Empty"}, {"Outside"}, {"Skipped"}});
  const std::int32_t food = Category("Food", kCategoryExpense);
  Write(n[1], {{2024, 10, 31, "-7", "Before", food}, {2025, 1, 1, "-9", "After", food}});
  programs_testing::WriteRecords(n[2], {{.y = 2024, .m = 11, .d = 1, .amount = "-11", .voided = 1, .cat = food},
                                        {.y = 2024, .m = 12, .d = 31, .amount = "-13", .deleted = 1, .cat = food}});
  Hooks().readBatch = 1;
  Built(11, 2024, 2);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(GraphAmountsOf(kCategoryExpense, food), nullptr);
  for (const auto& row : Graphs().ActualCounts)
    for (std::int32_t count : row) EXPECT_EQ(count, 0);
  for (const auto& row : Graphs().ActualAmounts)
    for (const Scaled& a : row) EXPECT_EQ(a.ToString(), "0");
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

TEST_F(Refresh, TheBarsAreSummedExactlyAndDrawnOnlyAtTheEnd) {
  Line(1, 7, 12345678, 1);  // Salary 123,456.78
  Line(1, 8, 49, 1);        // Bonus 0.49
  Line(2, 9, -99999999, 2);
  Line(2, 10, -1, 2);
  MonthGraphRefresh();
  EXPECT_EQ(Value(0, 0), Scaled(*Scaled::Parse("123457.27")).ToDouble());
  EXPECT_EQ(Value(1, 1), 1000000.0);
  EXPECT_EQ(Graphs().ActualAmounts[0][1], Scaled(12345727));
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
  const struct { int item; std::string want; } cases[] = {{0, "December 1997 (10.00 / 5.00)"}, {1, "January 1998 (11.00 / 5.00)"}};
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

// The bars' figures whole to the cent and in the national form, as every amount is shown:
// 12,345.67 is never cut to the six digits of a double's text (12,345.70).
TEST_F(Pointer, TheMonthLabelShowsTheBarsWholeInTheNationalForm) {
  struct Case {
    const char *thousands, *decimal, *income, *expense, *want;
  } cases[] = {
      {",", ".", "123457.27", "1000000.01", "February 2024 (123,457.27 / 1,000,000.01)"},
      {",", ".", "12345.67", "0.01", "February 2024 (12,345.67 / 0.01)"},
      // Doubles a hair below their cents (0.29 is 0.28999...): shown as the cents they are.
      {",", ".", "4.35", "0.29", "February 2024 (4.35 / 0.29)"},
      {".", ",", "2529.17", "1418.25", "February 2024 (2.529,17 / 1.418,25)"},
      {".", ",", "99999999.99", "0", "February 2024 (99.999.999,99 / 0,00)"},
  };
  Accounts({{"Bank"}});
  Built(1, 2024, 3);
  Show();
  for (const Case& c : cases) {
    common_test::SetAmounts(c.thousands, c.decimal, 2);
    Graphs().MonthGraphItems[1].value = Scaled(*Scaled::Parse(c.income)).ToDouble();
    Graphs().MonthGraphItems[13 + 1].value = Scaled(*Scaled::Parse(c.expense)).ToDouble();
    WinInvalidateRect(Frame1().Handle(), nullptr, TRUE);
    pmtest::ProcessEvents(50);
    const POINTL p = BarMiddle(kMonthGraph, 0, 2, 1, std::max(Graphs().MonthGraphItems[1].value, 0.02));
    Frame1MouseMove(p.x, p.y);
    EXPECT_EQ(C(kUpperLabel)->GetText().str(), c.want);
    if (std::string(c.decimal) == ",") testing_support::SavePicture(Frame1().Handle(), "graphs-bar-hint-de");
  }
  common_test::SetAmounts(",", ".", 2);
}

TEST_F(Pointer, ThePictureButtonsRiseUnderThePointerAndFallBesideIt) {
  Accounts({{"Bank"}});
  Built(1, 2024, 3);
  Show();
  for (USHORT id : {kUpperToggle, kPanelNarrow, kPanelWiden}) {
    EXPECT_EQ(C(id)->GetProperty(kPropPicRaised), 0) << id;
    WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(id, PBN_POINTEROVER), static_cast<MPARAM>(C(id)->Handle()));
    EXPECT_EQ(C(id)->GetProperty(kPropPicRaised), 1) << id;
  }
  Frame1MouseMove(1, 1);
  for (USHORT id : {kUpperToggle, kPanelNarrow, kPanelWiden}) EXPECT_EQ(C(id)->GetProperty(kPropPicRaised), 0) << id;
}

TEST_F(Pointer, ANegativeItemBarTurnsItsLabelDarkRed) {
  Accounts({{"Bank"}});
  Built(1, 2024, 3);
  GraphsState& g = Graphs();
  g.ItemGraphSetCount = 2;
  g.ItemGraphSets[0].description = "Rent";
  g.ItemGraphSets[1].description = "Pay";
  g.ItemGraphItems[0].value = -5;
  g.ItemGraphItems[1].value = 7.05;
  C(kDetailList)->Hide();
  C(kItemGraph)->Show();
  C(kItemLabel)->Show();
  Show();
  const struct { int set; double value; LONG colour; std::string text; } cases[] = {
      {0, -5, 0x800000, "Rent (-5.00)"}, {1, 7.05, 0, "Pay (7.05)"}};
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
