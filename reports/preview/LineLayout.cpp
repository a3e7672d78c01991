#include "reports/preview/LineLayout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pm/pmgpi.h"
#include "reports/builders/WorkFiles.h"

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr const char* kRuleText = "---";
// The least a column keeps when the page is too narrow for every text whole.
constexpr std::int32_t kColumnFloor = 10;
constexpr std::int32_t kClearedRule = 4;  // cells of the short rule an unreconciled line asks for
constexpr std::int32_t kTotalRule = 33, kTotalLabel = 13, kTotalText = 48;

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
bool Rule(const char* s) { return std::strcmp(s, kRuleText) == 0; }

// The lines whose texts stand in the columns: not the titles, totals, rules, blank lines,
// breaks and page headings, which are placed by rules of their own.
bool ShowsColumns(short state) {
  switch (state) {
    case kLineTitle:
    case kLineSubtitle:
    case kLineTotalRule:
    case kLineTotal:
    case kLineBlank:
    case kLinePageBreak:
    case kLinePageHeading: return false;
    default: return true;
  }
}

// The texts of a line by column.
struct LineTexts {
  const char* at[kColumnCount];
};
LineTexts TextsOf(const _REPORTLINE& l) {
  return {{l.szDate, l.szCode, l.szInfo, l.szMemo, l.szAcct, l.szCat, l.szClr, l.szAmount}};
}

// A text as its column's characters let it be drawn: a column the Adjust dialog made narrower
// cuts its texts, but never a number (a cheque number sets no width, and "1000" for "10001"
// would be another cheque), an amount, a date, a month or a mark.
std::string Capped(const PageSetup& s, int col, const char* text) {
  const bool budget = s.type == kReportBudgets;
  const bool cut = col == kColCode || (!budget && (col == kColInfo || col == kColMemo || col == kColAcct || col == kColCat));
  if (!cut || s.chars[col] <= 0) return text;
  if (col == kColCode && WorkFileNumber(text) != 0) return text;
  return PrintCut(String(text), s.chars[col]).str();
}

// An ordinary line's cleared column: shown when chosen, and always where a line asks for its
// short rule (the unreconciled report's tick boxes), which its measured need marks by its sign.
bool ClearedShown(const ColumnPlan& p) { return p.setup.shown[kColClr] || p.need[kColClr] < 0; }
std::int32_t ClearedCells(const ColumnPlan& p) { return std::max(std::abs(p.need[kColClr]), kClearedRule); }

void PlaceOrdinaryColumns(ColumnPlan* plan) {
  const PageSetup& s = plan->setup;
  const std::int32_t amount = std::max<std::int32_t>(plan->need[kColAmount], 1);
  plan->cells[kColAmount] = amount;
  plan->start[kColAmount] = s.cols;
  std::int32_t right = s.cols - amount;
  if (ClearedShown(*plan)) {
    plan->cells[kColClr] = ClearedCells(*plan);
    plan->start[kColClr] = right - kColumnGap - plan->cells[kColClr];
    right = plan->start[kColClr];
  }
  const std::int32_t limit = right - kColumnGap;  // the first cell the left columns may not reach
  static constexpr int kLeft[] = {kColDate, kColCode, kColInfo, kColMemo, kColAcct};
  // A column no line fills (the Summary's account) takes no room, not even its gap.
  const auto takesRoom = [&](int c) { return s.shown[c] && plan->need[c] > 0; };
  std::int32_t used = 1;
  for (int c : kLeft) {
    plan->cells[c] = takesRoom(c) ? plan->need[c] : 0;
    if (takesRoom(c)) used += plan->cells[c] + kColumnGap;
  }
  // The room the category wants (its widest), or, without it, the gap after the last column.
  std::int32_t wanted = s.shown[kColCat] ? plan->need[kColCat] : -kColumnGap;
  std::int32_t missing = used + wanted - limit;
  const auto give = [&](std::int32_t& cells, std::int32_t most) {
    const std::int32_t n = std::max<std::int32_t>(0, std::min({missing, most, cells - std::min(cells, kColumnFloor)}));
    cells -= n;
    missing -= n;
  };
  // The memo and the account give first; then the description and the category, a cell at a
  // time from the wider, so that neither is cut far while the other stands whole; the code last.
  give(plan->cells[kColMemo], missing);
  give(plan->cells[kColAcct], missing);
  while (missing > 0) {
    const bool infoWider = s.shown[kColInfo] && plan->cells[kColInfo] > kColumnFloor &&
                           (!s.shown[kColCat] || wanted <= kColumnFloor || plan->cells[kColInfo] >= wanted);
    if (infoWider) give(plan->cells[kColInfo], 1);
    else if (s.shown[kColCat] && wanted > kColumnFloor) give(wanted, 1);
    else break;
  }
  give(plan->cells[kColCode], missing);
  std::int32_t x = 1;
  for (int c : kLeft) {
    plan->start[c] = x;
    if (takesRoom(c)) x += plan->cells[c] + kColumnGap;
  }
  plan->start[kColCat] = x;
  plan->cells[kColCat] = s.shown[kColCat] ? std::max<std::int32_t>(0, limit - x) : 0;
}

// Budgets: the category and its type at the left, the month label, then the budget, the
// actual and the difference, each ending at its column, spread over the rest of the page.
void PlaceBudgetColumns(ColumnPlan* plan) {
  const PageSetup& s = plan->setup;
  std::int32_t x = 1;
  for (int c : {kColCode, kColDate}) {
    plan->start[c] = x;
    plan->cells[c] = s.shown[c] ? plan->need[c] : 0;
    if (s.shown[c]) x += plan->cells[c] + kColumnGap;
  }
  const std::int32_t label = plan->need[kColClr];
  const std::int32_t a[] = {plan->need[kColInfo], plan->need[kColMemo], plan->need[kColCat]};
  const auto ends = [&](std::int32_t spread, std::int32_t* r) {
    r[2] = s.cols;
    r[1] = r[2] - std::max(a[2] + kColumnGap, spread);
    r[0] = r[1] - std::max(a[1] + kColumnGap, spread);
    return r[0] - a[0] - kColumnGap - label;  // where the month label starts
  };
  std::int32_t r[3];
  std::int32_t labelAt = ends(s.cols / 6, r);
  if (labelAt < x) labelAt = ends(0, r);
  if (labelAt < x && s.shown[kColCode]) {
    // The category's column gives what the amounts need, down to its floor.
    const std::int32_t give = std::min(x - labelAt, plan->cells[kColCode] - std::min(plan->cells[kColCode], kColumnFloor));
    plan->cells[kColCode] -= give;
    plan->start[kColDate] -= give;
    x -= give;
  }
  if (labelAt < x) {
    // A page too narrow for the figures: they move right, off the page, rather than over the texts.
    const std::int32_t push = x - labelAt;
    for (std::int32_t& e : r) e += push;
    labelAt = x;
  }
  plan->start[kColClr] = labelAt;
  plan->cells[kColClr] = label;
  const int amounts[] = {kColInfo, kColMemo, kColCat};
  for (int i = 0; i < 3; ++i) {
    plan->start[amounts[i]] = r[i];
    plan->cells[amounts[i]] = a[i];
  }
}

void Add(LinePlacement& out, std::int32_t col, std::string text, PlacedText::Align align = PlacedText::kLeft) {
  if (!Blank(text)) out.texts.push_back({col, std::move(text), align});
}

LinePlacement PlaceOrdinary(const ColumnPlan& p, const TextMeasure& m, const _REPORTLINE& l) {
  LinePlacement out;
  const PageSetup& s = p.setup;
  const LineTexts t = TextsOf(l);
  const bool cleared = ClearedShown(p);
  const std::int32_t right = (cleared ? p.start[kColClr] : s.cols - p.cells[kColAmount]) - l.nRight;
  const std::int32_t limit = right - kColumnGap;
  // Each column starts its line's indent further right than the one before it.
  std::int32_t indent = 0;
  for (int c : {kColDate, kColCode, kColInfo, kColMemo, kColAcct, kColCat}) {
    if (!s.shown[c]) continue;
    indent += l.nIndent;
    const std::int32_t at = p.start[c] + indent;
    const std::int32_t room = std::min(c == kColCat ? limit - at : p.cells[c], limit - at);
    Add(out, at, m.Fit(Capped(s, c, t.at[c]), room));
  }
  if (Rule(l.szClr)) out.rules.push_back({p.start[kColClr] - l.nRight, p.start[kColClr] - l.nRight + ClearedCells(p)});
  else if (s.shown[kColClr]) Add(out, p.start[kColClr] - l.nRight, l.szClr);
  Add(out, s.cols - l.nRight, l.szAmount, PlacedText::kRight);
  return out;
}

LinePlacement PlaceBudget(const ColumnPlan& p, const TextMeasure& m, const _REPORTLINE& l) {
  LinePlacement out;
  const PageSetup& s = p.setup;
  const std::int32_t n = l.nIndent;
  if (s.shown[kColCode]) Add(out, p.start[kColCode] + n, m.Fit(Capped(s, kColCode, l.szCode), p.cells[kColCode]));
  if (s.shown[kColDate]) Add(out, p.start[kColDate] + n, m.Fit(l.szDate, p.cells[kColDate]));
  if (Rule(l.szInfo)) {
    // The rule under a category's months runs from the budget's column to the difference's end.
    out.rules.push_back({p.start[kColInfo] - p.cells[kColInfo] + n, p.start[kColCat] + n});
  } else {
    Add(out, p.start[kColClr] + n, l.szClr);
    Add(out, p.start[kColInfo] + n, l.szInfo, PlacedText::kRight);
  }
  if (!Rule(l.szMemo)) Add(out, p.start[kColMemo] + n, l.szMemo, PlacedText::kRight);
  if (!Rule(l.szCat)) Add(out, p.start[kColCat] + n, l.szCat, PlacedText::kRight);
  return out;
}

// A total line: its label, its second text further right, its amount at the end; the second
// text moves left, and then is cut, rather than run into the amount or off the page.
LinePlacement PlaceTotal(const ColumnPlan& p, const TextMeasure& m, const _REPORTLINE& l) {
  LinePlacement out;
  const std::int32_t right = p.setup.cols - l.nRight;
  const bool amount = !Blank(l.szAmount);
  const std::int32_t limit = amount ? right - m.Cells(l.szAmount) - kColumnGap : right;
  const std::int32_t labelAt = kTotalLabel + l.nIndent;
  const std::int32_t label = Blank(l.szCode) ? 0 : m.Cells(l.szCode);
  std::int32_t labelEnd = limit;
  if (!Blank(l.szInfo)) {
    const std::int32_t first = labelAt + label + (label > 0 ? kColumnGap : 0);
    std::int32_t at = std::max(kTotalText + 2 * l.nIndent, first);
    if (at + m.Cells(l.szInfo) > limit) at = std::max(first, limit - m.Cells(l.szInfo));
    Add(out, at, m.Fit(l.szInfo, limit - at));
    labelEnd = at - kColumnGap;
  }
  if (label > 0) Add(out, labelAt, m.Fit(l.szCode, labelEnd - labelAt));
  if (amount) Add(out, right, l.szAmount, PlacedText::kRight);
  return out;
}

std::int32_t CentredColumn(const ColumnPlan& plan, const TextMeasure& m, const std::string& text) {
  return std::max<std::int32_t>(0, plan.setup.cols / 2 - m.Cells(text) / 2);
}

}  // namespace

std::int32_t TextMeasure::Pels(std::string_view text) const {
  if (!hps || text.empty()) return 0;
  return GpiQueryTextWidth(hps, static_cast<LONG>(text.size()), std::string(text).c_str());
}

std::int32_t TextMeasure::Cells(std::string_view text) const {
  // Without a measured font a character takes a cell.
  if (!hps || cellWidth <= 0) return Utf8Characters(text);
  return (Pels(text) + cellWidth - 1) / cellWidth;
}

std::string TextMeasure::Fit(const std::string& text, std::int32_t cells) const {
  if (Cells(text) <= cells) return text;
  // From the characters that could fit, fewer until the start and the ellipsis do.
  for (int n = std::min<int>(Utf8Characters(text) - 1, std::max(cells, 0)); n > 0; --n) {
    std::string start = Utf8First(text, n);
    start.erase(start.find_last_not_of(' ') + 1);
    if (start.empty()) break;
    if (Cells(start + kEllipsis) <= cells) return start + kEllipsis;
  }
  return {};
}

int Utf8Characters(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}

std::string Utf8First(std::string_view s, int n) {
  std::size_t at = 0;
  for (int seen = 0; at < s.size(); ++at) {
    if (!Continuation(static_cast<unsigned char>(s[at]))) {
      if (seen == n) break;
      ++seen;
    }
  }
  return std::string(s.substr(0, at));
}

String PrintCut(const String& text, short width) {
  const std::string& s = text.str();
  if (Utf8Characters(s) <= width) return text;
  // A column narrower than the dots takes what fits of the text alone.
  if (width < 3) return String(Utf8First(s, std::max<short>(width, 0)));
  return String(Utf8First(s, width - 3) + "...");
}

void MeasureColumns(const TextMeasure& m, std::span<const _REPORTLINE> lines, ColumnPlan* plan) {
  const PageSetup& s = plan->setup;
  const bool budget = s.type == kReportBudgets;
  // A text of n characters takes at most n times the widest character: most texts need no
  // measuring once a column's widest is known.
  LONG widest = 0;
  if (m.hps) {
    FONTMETRICS fm;
    if (GpiQueryFontMetrics(m.hps, sizeof fm, &fm)) widest = fm.lMaxCharInc;
  }
  std::int32_t need[kColumnCount] = {};
  bool clearedRule = false;
  for (const _REPORTLINE& l : lines) {
    if (!ShowsColumns(l.nState)) continue;
    const LineTexts t = TextsOf(l);
    for (int c = 0; c < kColumnCount; ++c) {
      const char* text = t.at[c];
      if (Rule(text)) {
        clearedRule = clearedRule || c == kColClr;
        continue;
      }
      const std::size_t bytes = std::strlen(text);
      if (bytes == 0 || (widest > 0 && m.cellWidth > 0 && static_cast<std::int64_t>(bytes) * widest <= std::int64_t{need[c]} * m.cellWidth))
        continue;
      if (Blank(text)) continue;
      need[c] = std::max(need[c], m.Cells(Capped(s, c, text)));
    }
  }
  for (int c = 0; c < kColumnCount; ++c) plan->need[c] = need[c];
  // A rule asked for in the cleared column of an ordinary line keeps that column: marked by
  // its sign, so that the cells stay what the texts need.
  if (clearedRule && !budget) plan->need[kColClr] = -std::max(need[kColClr], kClearedRule);
}

void PlaceColumns(ColumnPlan* plan) {
  if (plan->setup.type == kReportBudgets) PlaceBudgetColumns(plan);
  else PlaceOrdinaryColumns(plan);
}

LinePlacement PlaceLine(const ColumnPlan& plan, const TextMeasure& m, const _REPORTLINE& l) {
  const std::int32_t cols = plan.setup.cols;
  switch (l.nState) {
    case kLineTotalRule: {
      LinePlacement out;
      out.rules.push_back({cols - kTotalRule - l.nRight, cols - l.nRight});
      return out;
    }
    case kLineTotal: return PlaceTotal(plan, m, l);
    case kLineHeading: {
      LinePlacement out = plan.setup.type == kReportBudgets ? PlaceBudget(plan, m, l) : PlaceOrdinary(plan, m, l);
      out.rules.push_back({l.nIndent + 1, cols - l.nRight});
      return out;
    }
    default: return plan.setup.type == kReportBudgets ? PlaceBudget(plan, m, l) : PlaceOrdinary(plan, m, l);
  }
}

LinePlacement PlaceFill(const ColumnPlan& p) {
  LinePlacement out;
  for (int c : {kColDate, kColCode, kColInfo, kColMemo, kColAcct, kColCat})
    if (p.setup.shown[c] && p.cells[c] > 0) out.rules.push_back({p.start[c], p.start[c] + p.cells[c]});
  if (ClearedShown(p)) out.rules.push_back({p.start[kColClr], p.start[kColClr] + kClearedRule});
  out.rules.push_back({p.setup.cols - p.cells[kColAmount], p.setup.cols});
  return out;
}

LinePlacement PlaceCentred(const ColumnPlan& plan, const TextMeasure& m, const std::string& text) {
  LinePlacement out;
  Add(out, CentredColumn(plan, m, text), text);
  return out;
}

LinePlacement PlaceHeadingRow(const ColumnPlan& plan, const TextMeasure& m, const std::string& left,
                              const std::string& title, const std::string& right) {
  LinePlacement out;
  const std::int32_t cols = plan.setup.cols;
  Add(out, 1, left);
  Add(out, cols, right, PlacedText::kRight);
  if (Blank(title)) return out;
  const std::int32_t from = Blank(left) ? 0 : 1 + m.Cells(left) + kColumnGap;
  const std::int32_t to = Blank(right) ? cols : cols - m.Cells(right) - kColumnGap;
  const std::int32_t at = std::max(from, CentredColumn(plan, m, title));
  Add(out, at, m.Fit(title, to - at));
  return out;
}
