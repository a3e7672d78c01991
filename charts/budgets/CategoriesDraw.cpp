// The categories container's rows as the budget window draws them: the row's text at the
// left, its amount at the right end, in the row's colour (income dark green, expense dark
// red, summaries black) or white on grey while selected. The amounts are worked out at each
// draw from what the last build and BudgetTotalsLoad left in Graphs().
#include <algorithm>
#include <string>

#include "charts/budgets/Budgets.h"
#include "charts/budgets/CategoriesList.h"
#include "charts/graphs/Container.h"
#include "common/Amounts.h"

namespace {

constexpr LONG kIncomeColour = 0x008000, kExpenseColour = 0x800000, kPlainColour = 0x000000;
constexpr LONG kSelectedBack = 0x808080, kSelectedText = 0xFFFFFF, kBack = 0xFFFFFF;

// Month entries 1 to GraphMonthCount of a series; never beyond the 13 the arrays hold.
template <typename Entry>
Scaled MonthsSum(Entry entry) {
  Scaled sum(0);
  const int months = std::clamp<int>(Graphs().GraphMonthCount, 0, 13);
  for (int i = 0; i < months; ++i) sum += entry(i + 1);
  return sum;
}

Scaled SummaryAmount(LONG handle) {
  const auto& actual = Graphs().ActualAmounts;
  const auto& budget = Graphs().BudgetAmounts;
  switch (handle) {
    case kSumIncome: return actual[0][0];
    case kSumExpense: return actual[1][0];
    case kSumBudgets: return MonthsSum([&](int k) { return budget[0][k]; }) - MonthsSum([&](int k) { return budget[1][k]; });
    case kSumVariance:
      return MonthsSum([&](int k) { return actual[0][k] - budget[0][k]; }) -
             MonthsSum([&](int k) { return -actual[1][k] - budget[1][k]; });
    default: return actual[0][0] + actual[1][0];
  }
}

// Characters, not bytes: a national separator may take more than one byte.
LONG CharacterCount(const std::string& text) {
  return static_cast<LONG>(std::count_if(text.begin(), text.end(),
                                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

LONG CharWidth(HPS hps) {
  if (Graphs().ListCharWidth > 0) return Graphs().ListCharWidth;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  return fm.lAveCharWidth > 0 ? fm.lAveCharWidth : 6;
}

void Text(HPS hps, LONG x, LONG y, const String& text) {
  const POINTL at{x, y};
  GpiCharStringAt(hps, &at, static_cast<LONG>(text.str().size()), text.c_str());
}

// The row's name cut, with "...", to end a character before the amount: a long summary name
// ("Budget (Income / Expense)") is never drawn over its amount.
String Fitted(HPS hps, const std::string& text, LONG room) {
  const auto Width = [&](const std::string& t) { return GpiQueryTextWidth(hps, static_cast<LONG>(t.size()), t.c_str()); };
  if (Width(text) <= room) return String(text);
  std::string cut = text;
  while (!cut.empty()) {
    unsigned char last = 0;
    do {  // one character: its continuation bytes, then its first byte
      last = static_cast<unsigned char>(cut.back());
      cut.pop_back();
    } while (!cut.empty() && (last & 0xC0) == 0x80);
    if (Width(cut + "...") <= room) break;
  }
  return String(cut + "...");
}

void DottedFrame(HPS hps, const RECTL& box) {
  GpiSetColor(hps, kPlainColour);
  GpiSetLineType(hps, LINETYPE_DOT);
  const POINTL from{box.xLeft, box.yBottom}, to{box.xRight - 1, box.yTop - 1};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
  GpiSetLineType(hps, LINETYPE_DEFAULT);
}

}  // namespace

String BudCategoryAmount(const BUDCATRECORD& row) {
  if (row.hRec >= 1) {
    const GRAPHRECORD* r = BudGraphRecord(row.hRec);
    return String(r && r->Amount ? r->Amount : "");
  }
  const bool unsigned_ = row.hRec == kSumIncome || row.hRec == kSumExpense;
  return ScaledToDollar(SummaryAmount(row.hRec), unsigned_ ? kAmountMagnitude : kAmountSigned);
}

LONG BudCategoryColour(const BUDCATRECORD& row) {
  if (row.hRec == kSumIncome) return kIncomeColour;
  if (row.hRec == kSumExpense) return kExpenseColour;
  if (row.hRec < 1) return kPlainColour;
  const GRAPHRECORD* r = BudGraphRecord(row.hRec);
  if (!r) return kPlainColour;
  return r->Kind == 1 ? kIncomeColour : r->Kind == 2 ? kExpenseColour : kPlainColour;
}

MRESULT DLG_BudCategoryDraw(HPS hps, ULONG part, BUDCATRECORD* record, const RECTL& rect) {
  if (part != CMA_TEXT || !record) return 0;
  const String text(record->core.pszTree ? record->core.pszTree : "");
  const String amount = BudCategoryAmount(*record);
  _WINDOW* container = DLG_Bud().Control(kBudCategories);
  const LONG width = container ? container->GetProperty(kPropWidth) : rect.xRight - rect.xLeft;
  const LONG x = rect.xLeft, y = rect.yBottom, h = rect.yTop - rect.yBottom;
  const RECTL band{x, y, x + width, y + h};
  const LONG saved = GpiSavePS(hps);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const bool selected = (record->core.flRecordAttr & CRA_SELECTED) != 0;
  WinFillRect(hps, &band, selected ? kSelectedBack : kBack);
  GpiSetColor(hps, selected ? kSelectedText : BudCategoryColour(*record));
  GpiSetBackColor(hps, selected ? kSelectedBack : kBack);
  const LONG amountAt = width - (CharacterCount(amount.str()) + 3) * CharWidth(hps);
  Text(hps, x, y + 3, amount.IsEmpty() ? text : Fitted(hps, text.str(), amountAt - x - CharWidth(hps)));
  Text(hps, amountAt, y + 3, amount);
  if (record->core.flRecordAttr & CRA_CURSORED) DottedFrame(hps, band);
  GpiRestorePS(hps, saved);
  return 1;
}
