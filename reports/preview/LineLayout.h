#pragma once
// Where the texts of a report line go, on paper and in the preview alike. Columns are counted
// in character cells of the page's font (a cell is the font's average character width), but a
// column is as wide as its widest text measures in that font, not as its characters count: a
// proportional font draws "Kitchen Warehouse" wider than seventeen cells, and a column placed
// by characters ran into the next one. The category takes the room the columns before it leave
// up to the cleared mark and the amount; where the page has too little, the memo, account and
// description give some of theirs first. A text is cut, ending in "…", only where its column
// has no room for it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"
#include "reports/RunState.h"

// Texts measured in a presentation space's current font, in cells cellWidth pels wide.
struct TextMeasure {
  HPS hps = 0;
  std::int32_t cellWidth = 0;
  std::int32_t Pels(std::string_view text) const;
  std::int32_t Cells(std::string_view text) const;
  // The text whole when it takes at most cells cells, else its longest start that does with
  // "…" after it; empty when not even that fits.
  std::string Fit(const std::string& text, std::int32_t cells) const;
};

// The characters of a UTF-8 text, and its first n of them.
int Utf8Characters(std::string_view s);
std::string Utf8First(std::string_view s, int n);
// A text longer than width characters as its first width - 3 characters and "..." (a column
// the Adjust dialog made narrower than its texts); below 3, what fits of the text alone.
String PrintCut(const String& text, short width);

enum LayoutColumn : int { kColDate, kColCode, kColInfo, kColMemo, kColAcct, kColCat, kColClr, kColAmount, kColumnCount };

// What decides the columns of a report: its type, the page's columns, the columns shown and
// the widths in characters the line array measured or the Adjust dialog set.
struct PageSetup {
  short type = kReportTransactions;
  std::int32_t cols = 0;
  bool shown[kColumnCount] = {};     // the amount is always shown
  short chars[kColumnCount] = {};    // Code, Payee, Memo, Cat, Acct as the array's widths; 0: uncut
};

// The columns of one report on one page: where each starts for a line without indent, and how
// many cells it has. Made once per report and font (MeasureColumns walks every line).
struct ColumnPlan {
  PageSetup setup;
  std::int32_t start[kColumnCount] = {};
  std::int32_t cells[kColumnCount] = {};
  // The cells every text needs at its widest, before the page's room was shared out.
  std::int32_t need[kColumnCount] = {};
};

inline constexpr std::int32_t kColumnGap = 3;  // cells between two columns

// The widest text of each column, measured, over the lines that show columns (the heading line
// among them); a text first cut to its column's characters as it is drawn.
void MeasureColumns(const TextMeasure& m, std::span<const _REPORTLINE> lines, ColumnPlan* plan);
// Shares the page out among the measured columns.
void PlaceColumns(ColumnPlan* plan);
inline ColumnPlan PlanColumns(const TextMeasure& m, const PageSetup& setup, std::span<const _REPORTLINE> lines) {
  ColumnPlan plan;
  plan.setup = setup;
  MeasureColumns(m, lines, &plan);
  PlaceColumns(&plan);
  return plan;
}

// A text of a line at a column: left-aligned from it, right-aligned ending at it, or centred.
struct PlacedText {
  enum Align : short { kLeft, kCentre, kRight };
  std::int32_t col;
  std::string text;
  Align align = kLeft;
};
// A rule on the line's baseline from one column to another.
struct PlacedRule {
  std::int32_t from, to;
};
struct LinePlacement {
  std::vector<PlacedText> texts;
  std::vector<PlacedRule> rules;
};

// The texts and rules of a line by its state: an ordinary line (a Budgets line in that
// report), a total line, a total rule, a fill line of the last page, the heading's rule; the
// title lines, breaks and page headings are the caller's.
LinePlacement PlaceLine(const ColumnPlan& plan, const TextMeasure& m, const _REPORTLINE& l);
// The blank rules of a fill line of the Transactions report's last page, one per column.
LinePlacement PlaceFill(const ColumnPlan& plan);
// A text centred on the page (a title line).
LinePlacement PlaceCentred(const ColumnPlan& plan, const TextMeasure& m, const std::string& text);
// A page heading's row: the printed-on text at its left, the title centred between, the page
// counter ending at the last column; the title moves right or is cut where they meet.
LinePlacement PlaceHeadingRow(const ColumnPlan& plan, const TextMeasure& m, const std::string& left,
                              const std::string& title, const std::string& right);
