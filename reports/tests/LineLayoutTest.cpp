// Where the texts of a report line go, by the widths their texts take: the columns sharing
// the page, the Budgets report's figures, total lines, page heading rows and texts cut with an
// ellipsis. Measured by characters (no font: a character a cell), so that every figure can be
// counted by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reports/preview/LineLayout.h"

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
const TextMeasure kByCharacters{};

_REPORTLINE Line(short state, std::initializer_list<std::pair<int, const char*>> texts, short indent = 0, short right = 0) {
  _REPORTLINE l;
  l.nState = state;
  l.nIndent = indent;
  l.nRight = right;
  char* fields[] = {l.szDate, l.szCode, l.szInfo, l.szMemo, l.szAcct, l.szCat, l.szClr, l.szAmount};
  const std::size_t sizes[] = {sizeof l.szDate, sizeof l.szCode, sizeof l.szInfo, sizeof l.szMemo,
                               sizeof l.szAcct, sizeof l.szCat,  sizeof l.szClr,  sizeof l.szAmount};
  for (char* f : fields) std::strcpy(f, " ");
  for (const auto& [col, text] : texts) std::snprintf(fields[col], sizes[col], "%s", text);
  return l;
}

// The placed text that begins with start; nullptr when none does.
const PlacedText* Find(const LinePlacement& p, const std::string& start) {
  for (const PlacedText& t : p.texts)
    if (t.text.rfind(start, 0) == 0) return &t;
  return nullptr;
}

TEST(LineLayout, ATextIsCutWithAnEllipsisOnlyWhereItHasNoRoom) {
  const struct {
    std::string text;
    std::int32_t cells;
    std::string shown;
  } cases[] = {
      {"Household:Kitchen", 17, "Household:Kitchen"},          // just fits
      {"Household:Kitchen", 16, std::string("Household:Kitch") + kEllipsis},  // one short: 15 and the ellipsis
      {"Household Kitchen", 11, std::string("Household") + kEllipsis},       // no blank before the ellipsis
      {"\xC3\x84rger und M\xC3\xBChe", 6, std::string("\xC3\x84rger") + kEllipsis},  // whole characters
      {"Rent", 2, std::string("R") + kEllipsis},
      {"Rent", 1, ""},  // not even a letter and the ellipsis
      {"Rent", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kByCharacters.Fit(c.text, c.cells), c.shown) << c.text << " in " << c.cells;
}

// The cleared column ends a gap before the widest amount; the category takes the cells up to
// a gap before it. Where the page is too narrow the memo and then the account give of theirs,
// then the description and the category a cell at a time from the wider, the code last, none
// below ten cells; the date never gives.
TEST(LineLayout, ColumnsShareThePageAndTheCategoryTakesWhatIsLeft) {
  const struct {
    std::int32_t cols;
    bool clr;
    std::int32_t code, info, memo, acct, cat, amount;  // the cells each needs
    std::int32_t clrStart, catStart, catCells, memoCells, infoCells;
  } cases[] = {
      // 1 + 10+3 + 4+3 + 20+3 + 15+3 + 7+3 = 72; the mark 3 + 4 cells before the amount's 12
      {130, true, 4, 20, 15, 7, 30, 12, 111, 72, 108 - 72, 15, 20},  // room: up to a gap before the mark
      {130, false, 4, 20, 15, 7, 30, 12, 0, 72, 115 - 72, 15, 20},   // no mark: up to the amount
      {124, true, 4, 20, 15, 7, 30, 12, 105, 72, 30, 15, 20},        // just whole: nobody gives
      {123, true, 4, 20, 15, 7, 30, 12, 104, 71, 30, 14, 20},        // one short: the memo gives one
      {119, true, 4, 20, 15, 7, 30, 12, 100, 67, 30, 10, 20},        // five: the memo down to its floor
      {118, true, 4, 20, 15, 7, 30, 12, 99, 67, 29, 10, 20},         // six: the category, the wider, gives
      {100, true, 4, 20, 15, 7, 30, 12, 81, 62, 16, 10, 15},         // 24: the two even out
      {100, true, 4, 20, 15, 7, 12, 12, 81, 66, 12, 10, 19},         // a category of 12 keeps it
  };
  for (const auto& c : cases) {
    PageSetup s;
    s.type = kReportTransactions;
    s.cols = c.cols;
    for (int col : {kColDate, kColCode, kColInfo, kColMemo, kColAcct, kColCat, kColAmount}) s.shown[col] = true;
    s.shown[kColClr] = c.clr;
    ColumnPlan plan;
    plan.setup = s;
    const std::int32_t need[] = {10, c.code, c.info, c.memo, c.acct, c.cat, 3, c.amount};
    std::copy(std::begin(need), std::end(need), plan.need);
    PlaceColumns(&plan);
    const std::string what = std::to_string(c.cols) + (c.clr ? " clr" : "");
    if (c.clr) {
      EXPECT_EQ(plan.start[kColClr], c.clrStart) << what;
    }
    EXPECT_EQ(plan.start[kColDate], 1) << what;
    EXPECT_EQ(plan.start[kColCat], c.catStart) << what;
    EXPECT_EQ(plan.cells[kColCat], c.catCells) << what;
    EXPECT_EQ(plan.cells[kColMemo], c.memoCells) << what;
    EXPECT_EQ(plan.cells[kColInfo], c.infoCells) << what;
  }
}


// Budgets: the category and its type at the left, the month label before the budget, the three
// figures ending at their columns, a sixth of the page apart where the page has the room; the
// category's column gives what the figures need, down to ten cells. The month label never
// stands over a budget ("2,5Dec:00").
TEST(LineLayout, BudgetFiguresEndAtTheirColumnsAndTheMonthLabelStandsBeforeThem) {
  const struct {
    std::int32_t cols;
    std::int32_t code, dateStart, label, budget, actual, difference;
  } cases[] = {
      // 1 + 42+3 + 7+3 = 56; 130 / 6 = 21 apart: 130, 109, 88; the label 88 - 13 - 3 - 6 = 66
      {130, 42, 46, 66, 88, 109, 130},
      // 100 / 6 = 16: the label would start at 36; packed, at 46 - 10 with the category's ten
      {100, 32, 36, 46, 68, 83, 100},
      {110, 42, 46, 56, 78, 93, 110},  // packed, the label just after the type: nobody gives
      {109, 41, 45, 55, 77, 92, 109},  // one short: the category gives one
  };
  for (const auto& c : cases) {
    PageSetup s;
    s.type = kReportBudgets;
    s.cols = c.cols;
    for (int col : {kColCode, kColDate, kColInfo, kColMemo, kColCat, kColClr, kColAmount}) s.shown[col] = true;
    ColumnPlan plan;
    plan.setup = s;
    const std::int32_t need[] = {7, 42, 13, 12, 0, 14, 6, 0};
    std::copy(std::begin(need), std::end(need), plan.need);
    PlaceColumns(&plan);
    const std::string what = std::to_string(c.cols);
    EXPECT_EQ(plan.cells[kColCode], c.code) << what;
    EXPECT_EQ(plan.start[kColDate], c.dateStart) << what;
    EXPECT_EQ(plan.start[kColClr], c.label) << what;
    EXPECT_EQ(plan.start[kColInfo], c.budget) << what;
    EXPECT_EQ(plan.start[kColMemo], c.actual) << what;
    EXPECT_EQ(plan.start[kColCat], c.difference) << what;
    // A month's line: label, then its budget ending at its column, never over each other.
    const LinePlacement p = PlaceLine(plan, kByCharacters,
                                      Line(kLineDetail, {{kColClr, "Dec:"}, {kColInfo, "2,500,000.00"}, {kColMemo, "1,234.56"}, {kColCat, "-2,498,765.44"}}));
    const PlacedText* label = Find(p, "Dec:");
    const PlacedText* budget = Find(p, "2,500,000.00");
    ASSERT_TRUE(label && budget) << what;
    EXPECT_LE(label->col + 4, budget->col - 12) << what;
    EXPECT_EQ(budget->align, PlacedText::kRight);
    // The rule under the months runs from the budget's first cell to the difference's end.
    const LinePlacement rule = PlaceLine(plan, kByCharacters, Line(kLineDetail, {{kColInfo, "---"}, {kColMemo, "---"}, {kColCat, "---"}}));
    ASSERT_EQ(rule.rules.size(), 1u);
    EXPECT_EQ(rule.rules[0].from, c.budget - 13) << what;
    EXPECT_EQ(rule.rules[0].to, c.difference) << what;
    EXPECT_TRUE(rule.texts.empty());
  }
}

// Subtotal lines are indented and end 25 columns short: the category of such a line is cut
// before the cleared mark of its own line, and the mark and the amount move left with it.
TEST(LineLayout, AnIndentedLineCutsItsCategoryBeforeItsOwnMark) {
  PageSetup s;
  s.cols = 80;
  for (int col : {kColDate, kColCat, kColClr, kColAmount}) s.shown[col] = true;
  ColumnPlan plan;
  plan.setup = s;
  const std::int32_t need[] = {10, 0, 0, 0, 0, 30, 3, 10};
  std::copy(std::begin(need), std::end(need), plan.need);
  PlaceColumns(&plan);
  // 80 - 10 - 3 - 4 = 63 the mark; the category from 14 up to 60.
  ASSERT_EQ(plan.start[kColClr], 63);
  const struct {
    short indent, right;
    std::string category;
    std::int32_t markAt, amountAt;
  } cases[] = {
      {0, 0, "Shopping:Household:Kitchen", 63, 80},  // 26 in 46 cells
      {3, 0, "Shopping:Household:Kitchen", 63, 80},  // date at 4, the category at 20: 40 cells
      {3, 25, std::string("Shopping:House") + kEllipsis, 38, 55},  // 35 - 20: 15 cells
      {0, 25, std::string("Shopping:Household:K") + kEllipsis, 38, 55},  // 35 - 14: 21 cells
  };
  for (const auto& c : cases) {
    const LinePlacement p = PlaceLine(plan, kByCharacters,
                                      Line(kLineDetail, {{kColDate, "03/15/2024"}, {kColCat, "Shopping:Household:Kitchen"}, {kColClr, "-s-"}, {kColAmount, "[-1,500.00]"}}, c.indent, c.right));
    const PlacedText* cat = Find(p, "Shop");
    const PlacedText* mark = Find(p, "-s-");
    const PlacedText* amount = Find(p, "[-1,500.00]");
    ASSERT_TRUE(cat && mark && amount) << c.indent << " " << c.right;
    EXPECT_EQ(cat->text, c.category) << c.indent << " " << c.right;
    EXPECT_EQ(mark->col, c.markAt);
    EXPECT_EQ(amount->col, c.amountAt);
    EXPECT_LE(cat->col + kByCharacters.Cells(cat->text) + kColumnGap, mark->col) << c.indent << " " << c.right;
  }
}

// A number in the code column is never cut to the column's characters (a cheque 10001 under the
// four letters of "Code" was shown as 1000), an amount never; a text of a column the Adjust
// dialog narrowed is cut with dots. The short rule an unreconciled line asks for keeps the
// cleared column when the column is not chosen.
TEST(LineLayout, NumbersAndAmountsStandWholeAndTheTickRuleKeepsItsColumn) {
  PageSetup s;
  s.cols = 100;
  for (int col : {kColDate, kColCode, kColInfo, kColAmount}) s.shown[col] = true;
  s.chars[kColCode] = 4;
  s.chars[kColInfo] = 8;
  const _REPORTLINE lines[] = {
      Line(kLineHeading, {{kColDate, "Date"}, {kColCode, "Code"}, {kColInfo, "Description"}, {kColAmount, "Amount"}}),
      Line(kLineDetail, {{kColDate, "03/02/2024"}, {kColCode, "10001"}, {kColInfo, "City Rent Office"}, {kColClr, "---"}, {kColAmount, "-1,234,567.89"}}),
  };
  const ColumnPlan plan = PlanColumns(kByCharacters, s, lines);
  EXPECT_EQ(plan.need[kColCode], 5) << "the cheque number, whole";
  EXPECT_EQ(plan.need[kColInfo], 8) << "as the Adjust dialog cut it";
  EXPECT_EQ(plan.cells[kColAmount], 13);
  const LinePlacement p = PlaceLine(plan, kByCharacters, lines[1]);
  EXPECT_NE(Find(p, "10001"), nullptr);
  EXPECT_NE(Find(p, "City ..."), nullptr);
  EXPECT_NE(Find(p, "-1,234,567.89"), nullptr);
  // 100 - 13 - 3 - 4: the rule where the cleared mark would stand.
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.rules[0].from, 80);
  EXPECT_EQ(p.rules[0].to, 84);
}

// A total line: the label at column 13, the second text at 48 or after the label, moved left
// rather than into the amount or off the page, and cut only where even that leaves no room.
TEST(LineLayout, ATotalLinesSecondTextMovesLeftBeforeItIsCut) {
  const std::string period = "03/01/2024 - 03/31/2024";
  const std::string numbers(32, '9');  // as long as the description holds
  const struct {
    std::int32_t cols;
    std::string label, info, amount;
    short indent, right;
    std::int32_t infoAt;
    std::string infoShown;
    std::int32_t labelAt;
  } cases[] = {
      {100, "Period:", period, "", 0, 0, 48, period, 13},
      {100, "Period:", period, "", 2, 0, 52, period, 15},                              // the indent twice
      {100, "Numbers used twice or more, listed:", "3", "", 0, 0, 51, "3", 13},        // after the label
      {80, "Missing numbers:", numbers, "", 0, 0, 48, numbers, 13},                    // just ends at 80
      {70, "Missing numbers:", numbers, "", 0, 0, 38, numbers, 13},                    // left, to end at 70
      {60, "Missing numbers:", numbers, "", 0, 0, 32, numbers.substr(0, 27) + kEllipsis, 13},  // and cut
      {100, "Account:", "Current", "1,107,622.94", 0, 0, 48, "Current", 13},
      {100, "Total:", numbers, "1,107,622.94", 0, 25, 28, numbers, 13},                // before the amount at 75
  };
  for (const auto& c : cases) {
    PageSetup s;
    s.cols = c.cols;
    ColumnPlan plan;
    plan.setup = s;
    const LinePlacement p = PlaceLine(plan, kByCharacters,
                                      Line(kLineTotal, {{kColCode, c.label.c_str()}, {kColInfo, c.info.c_str()}, {kColAmount, c.amount.c_str()}}, c.indent, c.right));
    const PlacedText* info = Find(p, c.info.substr(0, 1));
    const PlacedText* label = Find(p, c.label.substr(0, 3));
    const std::string what = c.label + " " + std::to_string(c.cols);
    ASSERT_TRUE(info && label) << what;
    EXPECT_EQ(label->col, c.labelAt) << what;
    EXPECT_EQ(info->col, c.infoAt) << what;
    EXPECT_EQ(info->text, c.infoShown) << what;
    if (!c.amount.empty()) {
      const PlacedText* amount = Find(p, c.amount);
      ASSERT_NE(amount, nullptr);
      EXPECT_EQ(amount->col, c.cols - c.right);
      EXPECT_LE(info->col + kByCharacters.Cells(info->text) + kColumnGap, amount->col - 12) << what;
    } else {
      EXPECT_LE(info->col + kByCharacters.Cells(info->text), c.cols) << what;
    }
  }
}

// The fill lines of the Transactions report's last page: a blank rule under every column,
// the short one of the cleared mark and one as wide as the widest amount.
TEST(LineLayout, AFillLineRulesEveryColumnOfThePage) {
  PageSetup s;
  s.cols = 100;
  for (int col : {kColDate, kColInfo, kColCat, kColClr, kColAmount}) s.shown[col] = true;
  ColumnPlan plan;
  plan.setup = s;
  const std::int32_t need[] = {10, 0, 20, 0, 0, 15, 3, 12};
  std::copy(std::begin(need), std::end(need), plan.need);
  PlaceColumns(&plan);
  const LinePlacement p = PlaceFill(plan);
  // 1 + 10 + 3: the description from 14 to 34, the category from 37 to the mark's gap at 78.
  const std::vector<std::pair<std::int32_t, std::int32_t>> want = {{1, 11}, {14, 34}, {37, 78}, {81, 85}, {88, 100}};
  ASSERT_EQ(p.rules.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(p.rules[i].from, want[i].first) << i;
    EXPECT_EQ(p.rules[i].to, want[i].second) << i;
  }
  EXPECT_TRUE(p.texts.empty());
}

// The heading row of a page: the printed-on text at its left, the page counter at its end, the
// title centred, or moved right of the printed-on text, or cut before the counter.
TEST(LineLayout, ThePageHeadingsTitleKeepsClearOfTheDateAndThePageCounter) {
  const std::string left = "Printed on: 1 March 2026 - 9:05am", right = "Page 1 of 3", title = "Household accounts";
  const struct {
    std::int32_t cols;
    std::int32_t at;  // -1: no title
    std::string shown;
  } cases[] = {
      {100, 41, title},  // centred: 50 - 9
      {80, 37, title},   // centred at 31 it met the date: after it, 1 + 33 + 3
      {70, 37, title},   // to 70 - 11 - 3 = 56: 18 cells from 37, whole
      {66, 37, std::string("Household acco") + kEllipsis},  // 15 cells
      {50, -1, ""},      // none between the two
  };
  for (const auto& c : cases) {
    PageSetup s;
    s.cols = c.cols;
    ColumnPlan plan;
    plan.setup = s;
    const LinePlacement p = PlaceHeadingRow(plan, kByCharacters, left, title, right);
    ASSERT_NE(Find(p, "Printed"), nullptr);
    ASSERT_NE(Find(p, "Page"), nullptr);
    EXPECT_EQ(Find(p, "Page")->col, c.cols);
    const PlacedText* t = Find(p, "House");
    if (c.at < 0) {
      EXPECT_EQ(t, nullptr) << c.cols;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.cols;
    EXPECT_EQ(t->col, c.at) << c.cols;
    EXPECT_EQ(t->text, c.shown) << c.cols;
  }
}

}  // namespace
